#include "common/crc16.h"

#include <array>

namespace {

// Four tables: Step[0][i] is one byte step of the reflected polynomial 0xA001 from the
// state i, Step[k][i] the same followed by k steps over zero bytes. With them four bytes
// go through in one round; images of 25 KB are checksummed on every compile.
struct CrcTables {
    std::array<std::array<uint16_t, 256>, 4> Step{};
    CrcTables()
    {
        for (unsigned i = 0; i < 256; ++i) {
            unsigned v = i;
            for (int b = 0; b < 8; ++b)
                v = (v & 1) ? (v >> 1) ^ 0xA001u : (v >> 1);
            Step[0][i] = static_cast<uint16_t>(v);
        }
        for (size_t k = 1; k < Step.size(); ++k)
            for (unsigned i = 0; i < 256; ++i) {
                const uint16_t v = Step[k - 1][i];
                Step[k][i] = static_cast<uint16_t>((v >> 8) ^ Step[0][v & 0xFF]);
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
    const auto& t = Tables().Step;
    unsigned crc = 0xFFFF;
    size_t k = 0;
    for (; k + 4 <= length; k += 4) {
        const unsigned x = crc ^ data[k] ^ (unsigned(data[k + 1]) << 8);
        crc = t[3][x & 0xFF] ^ t[2][x >> 8] ^ t[1][data[k + 2]] ^ t[0][data[k + 3]];
    }
    for (; k < length; ++k)
        crc = (crc >> 8) ^ t[0][(crc ^ data[k]) & 0xFF];
    // The register's low byte comes first in a frame: the result holds it in its high byte.
    return static_cast<uint16_t>(((crc & 0xFF) << 8) | (crc >> 8));
}
