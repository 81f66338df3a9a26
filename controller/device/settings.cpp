/*
 * Converts the settings blocks between structs and packed little-endian bytes. Each Read and its
 * Write must use the same offsets, or values would shift on a round trip. No length is passed, so
 * the caller must supply a whole block: 30 bytes for an axis, 3 for an input, 8 for an analog
 * input and 5 for a port.
 */
#include "controller/device/settings.h"

#include "common/byteorder.h"

void sAxisSettings::Read(const uint8_t* p)
{
    Unit = p[0];
    // The fields follow one another without padding: Unit takes byte 0, so Gear fills bytes 1 to 4
    // and Acc starts at 5.
    Gear = ReadF32LE(p + 1);
    Acc = ReadF32LE(p + 5);
    Dec = ReadF32LE(p + 9);
    Vel = ReadF32LE(p + 13);
    MotResol = ReadU16LE(p + 17);
    EncResol = ReadU16LE(p + 19);
    EncOffset = ReadU16LE(p + 21);
    HomeMode = p[23];
    LimitMode = p[24];
    InKL = p[25];
    InKR = p[26];
    PosCtrlMode = p[27];
    ErrCtrlMode = p[28];
    Kp = p[29];
}

void sAxisSettings::Write(uint8_t* p) const
{
    p[0] = Unit;
    WriteF32LE(Gear, p + 1);
    WriteF32LE(Acc, p + 5);
    WriteF32LE(Dec, p + 9);
    WriteF32LE(Vel, p + 13);
    WriteU16LE(MotResol, p + 17);
    WriteU16LE(EncResol, p + 19);
    WriteU16LE(EncOffset, p + 21);
    p[23] = HomeMode;
    p[24] = LimitMode;
    p[25] = InKL;
    p[26] = InKR;
    p[27] = PosCtrlMode;
    p[28] = ErrCtrlMode;
    p[29] = Kp;
}

void sInputSettings::Read(const uint8_t* p)
{
    Filter = p[0];
    Level = p[1];
    Int = p[2];
}

void sInputSettings::Write(uint8_t* p) const
{
    p[0] = Filter;
    p[1] = Level;
    p[2] = Int;
}

void sAnalogSettings::Read(const uint8_t* p)
{
    LoVal = ReadF32LE(p);
    HiVal = ReadF32LE(p + 4);
}

void sAnalogSettings::Write(uint8_t* p) const
{
    WriteF32LE(LoVal, p);
    WriteF32LE(HiVal, p + 4);
}

void sCommSettings::Read(const uint8_t* p)
{
    // The rate travels as an unsigned 32-bit word and is cast back to signed here; Write does the
    // reverse.
    Baud = int32_t(ReadU32LE(p));
    ID = p[4];
}

void sCommSettings::Write(uint8_t* p) const
{
    WriteU32LE(uint32_t(Baud), p);
    p[4] = ID;
}
