#include "common/crc16.h"

#include <array>

namespace {

struct CrcTables {
    std::array<uint8_t, 256> lo{};
    std::array<uint8_t, 256> hi{};
    CrcTables()
    {
        for (unsigned i = 0; i < 256; ++i) {
            unsigned v = i;
            for (int b = 0; b < 8; ++b)
                v = (v & 1) ? (v >> 1) ^ 0xA001u : (v >> 1);
            lo[i] = static_cast<uint8_t>(v & 0xFF);
            hi[i] = static_cast<uint8_t>(v >> 8);
        }
    }
};

const CrcTables& Tables()
{
    static const CrcTables t;
    return t;
}

} // namespace

uint16_t ModbusCrc16(const uint8_t* data, size_t length)
{
    const CrcTables& t = Tables();
    uint8_t a = 0xFF;
    uint8_t b = 0xFF;
    for (size_t k = 0; k < length; ++k) {
        const uint8_t i = data[k] ^ a;
        a = t.lo[i] ^ b;
        b = t.hi[i];
    }
    return static_cast<uint16_t>((a << 8) | b);
}
