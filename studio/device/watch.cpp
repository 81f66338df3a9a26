/*
 * Holds the watch list and its values, and packs each entry into three bytes: kind, then index,
 * low byte first.
 */
#include "studio/device/watch.h"

#include "common/byteorder.h"

WatchEntry WatchList[kWatchEntries];
float WatchValues[kWatchEntries];

void WatchListBytes(uint8_t out[kWatchListSize])
{
    for (int i = 0; i < kWatchEntries; ++i) {
        out[3 * i] = WatchList[i].Kind;
        WriteU16LE(WatchList[i].Index, out + 3 * i + 1);
    }
}
