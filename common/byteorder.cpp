/*
 * Packs and unpacks integers and floats byte by byte with shifts, so the result does not depend on
 * the host's byte order; no routine checks a length, so the caller must supply every byte that is
 * touched.
 */
#include "common/byteorder.h"

#include <cstring>

void WriteU32LE(uint32_t value, uint8_t* p)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

void WriteU16LE(uint16_t value, uint8_t* p)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void WriteF32LE(float value, uint8_t* p)
{
    uint32_t bits;
    // The bit pattern is copied, not converted; memcpy does this without breaking the aliasing
    // rules.
    std::memcpy(&bits, &value, 4);
    WriteU32LE(bits, p);
}

uint32_t ReadU32LE(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

float ReadF32LE(const uint8_t* p)
{
    const uint32_t bits = ReadU32LE(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

uint16_t ReadU16LE(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t ReadI16LE(const uint8_t* p) { return static_cast<int16_t>(ReadU16LE(p)); }
uint16_t ReadU16BE(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
int16_t ReadI16BE(const uint8_t* p) { return static_cast<int16_t>(ReadU16BE(p)); }

int32_t ReadI32Words(const uint8_t* p)
{
    // Bytes 00 01 00 02 give low = 1 and high = 2, so the result is 0x00020001 = 131073.
    const uint32_t low = ReadU16BE(p);
    const uint32_t high = ReadU16BE(p + 2);
    return static_cast<int32_t>((high << 16) | low);
}

float ReadF32Words(const uint8_t* p)
{
    const uint32_t bits = static_cast<uint32_t>(ReadI32Words(p));
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
