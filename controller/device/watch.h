#pragma once
#include <cstdint>

// The program editor's watch list: twelve entries, each 3 bytes in the watch poll.
constexpr int kWatchEntries = 12;
constexpr int kWatchListSize = 3 * kWatchEntries;

// One watched register or user variable of the program editor's watch list.
struct WatchEntry {
    static constexpr uint8_t kUserVariable = 0xFD;
    uint8_t Kind = 0;     // kUserVariable, or the code of a device register
    uint16_t Index = 0;   // variable index, or the register's index
};
