#pragma once
#include <cstdint>

// User-register types, the index of the row's type box.
enum : uint8_t { kRegWord = 0, kRegInt = 1, kRegDint = 2, kRegReal = 3 };

constexpr int kUserRegCount = 15;

// A value for one user register as the user typed it: its type, the register and the value,
// `integer` for WORD, INT and DINT, `real` for REAL.
struct UserRegValue {
    uint8_t type = kRegWord;
    uint16_t address = 0;
    int32_t integer = 0;
    float real = 0;
};
