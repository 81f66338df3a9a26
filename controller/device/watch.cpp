/*
 * Packs the watch list into consecutive 3-byte entries: kind, then index, low byte first.
 */
#include "controller/device/watch.h"

#include "common/byteorder.h"

void WatchListBytes(const WatchEntry list[kWatchEntries], uint8_t out[kWatchListSize])
{
    for (int i = 0; i < kWatchEntries; ++i) {
        out[3 * i] = list[i].Kind;
        WriteU16LE(list[i].Index, out + 3 * i + 1);
    }
}
