#pragma once
#include "controller/device/commands.h"

#include <cstdint>

// One watched register or user variable of the program editor's watch list.
struct WatchEntry {
    static constexpr uint8_t kUserVariable = 0xFD;
    uint8_t Kind = 0;     // kUserVariable, or the code of a device register
    uint16_t Index = 0;   // variable index, or the register's index
};

// The list as it travels in the watch poll: 3 bytes per entry, the index little-endian.
void WatchListBytes(const WatchEntry list[kWatchEntries], uint8_t out[kWatchListSize]);
