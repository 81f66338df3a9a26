#pragma once
#include "common/byteorder.h"
#include "common/crc16.h"

#include <algorithm>
#include <array>
#include <cstdint>

// A block of fixed-size records with their count and checksum, as the program and the
// positions go to the controller and into the compiled file: the records back to back,
// then Count and Crc, each little-endian.
template <int RecordSize, int MaxRecords>
struct TImageBlock {
    using Record = std::array<uint8_t, RecordSize>;
    static constexpr int kSize = RecordSize * MaxRecords + 4;
    static_assert(sizeof(std::array<Record, MaxRecords>) == size_t(RecordSize) * MaxRecords,
                  "records must lie back to back for the checksum");

    std::array<Record, MaxRecords> Records{};
    uint16_t Count = 0;
    uint16_t Crc = 0; // ModbusCrc16 of the first Count records

    // ModbusCrc16 of the first Count records.
    uint16_t Checksum() const { return ModbusCrc16(Records[0].data(), size_t(Count) * RecordSize); }

    void Write(uint8_t* out) const // kSize bytes
    {
        for (const Record& r : Records)
            out = std::copy(r.begin(), r.end(), out);
        WriteU16LE(Count, out);
        WriteU16LE(Crc, out + 2);
    }

    void Read(const uint8_t* in)
    {
        for (Record& r : Records) {
            std::copy(in, in + RecordSize, r.begin());
            in += RecordSize;
        }
        Count = ReadU16LE(in);
        Crc = ReadU16LE(in + 2);
    }
};
