/*
 * Reads single values out of status blocks that Assign copies whole, so each getter decodes its
 * bytes anew on every call. Block offsets are one less than reply offsets, as the code byte is not
 * stored.
 */
#include "controller/device/devstatus.h"

#include "common/byteorder.h"

#include <cstring>

void sDevStatus::Assign(const uint8_t* block) { std::memcpy(Bytes, block, kSize); }

uint16_t sDevStatus::DriveOutputs() const { return ReadU16LE(Bytes + 3); }

// The mask wraps the index into 0 to 3, so 4 reads encoder 0.
int32_t sDevStatus::EncoderCount(int index) const { return int32_t(ReadU32LE(Bytes + 5 + 4 * (index & 3))); }

float sDevStatus::EncoderPosition(int index) const { return ReadF32LE(Bytes + 21 + 4 * (index & 3)); }

bool sDevStatus::Input(int n) const
{
    if (n < 1 || n > 20)
        return false;
    // IN12 is bit 3 of byte 38: 11 / 8 = 1, 11 % 8 = 3.
    return Bytes[37 + (n - 1) / 8] >> ((n - 1) % 8) & 1;
}

bool sDevStatus::Output(int n) const
{
    if (n < 1 || n > 8)
        return false;
    return Bytes[41] >> (8 - n) & 1;
}

uint16_t sDevStatus::AnalogInput(int index) const { return ReadU16LE(Bytes + 45 + 2 * (index & 1)); }

uint16_t sDevStatus::ProgramCounter() const { return ReadU16LE(Bytes + 59); }

void sAxisStatus::Assign(const uint8_t* block) { std::memcpy(Bytes, block, kSize); }

float sAxisStatus::Speed(int axis) const { return ReadF32LE(Bytes + Offset(axis) + 1); }

float sAxisStatus::Position(int axis) const { return ReadF32LE(Bytes + Offset(axis) + 5); }
