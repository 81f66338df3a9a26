#include "common/byteorder.h"
#include "common/crc16.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {
uint16_t Crc(const char* s) { return ModbusCrc16(reinterpret_cast<const uint8_t*>(s), std::strlen(s)); }
}

TEST(ModbusCrc16, CheckValues)
{
    EXPECT_EQ(Crc("123456789"), 0x374B);
    EXPECT_EQ(Crc("abc"), 0x4957);
    EXPECT_EQ(ModbusCrc16(nullptr, 0), 0xFFFF);
    // A serial frame appends the result's high byte first: the standard CRC's low byte.
    const uint8_t frame[] = {0x01, 0x03, 0x03, 0xE8, 0x00, 0x01};
    const uint16_t c = ModbusCrc16(frame, sizeof frame);
    EXPECT_EQ(c >> 8, 0x04);
    EXPECT_EQ(c & 0xFF, 0x7A);
}

// The table-driven rounds against the polynomial worked bit by bit, over every length up
// to a few rounds past the unrolled step and every alignment of the first byte.
TEST(ModbusCrc16, MatchesTheBitwiseDefinition)
{
    auto bitwise = [](const uint8_t* d, size_t n) {
        unsigned crc = 0xFFFF;
        for (size_t k = 0; k < n; ++k) {
            crc ^= d[k];
            for (int b = 0; b < 8; ++b)
                crc = (crc & 1) ? (crc >> 1) ^ 0xA001u : crc >> 1;
        }
        return uint16_t(((crc & 0xFF) << 8) | (crc >> 8));
    };
    std::vector<uint8_t> bytes(80);
    uint32_t x = 2463534242u;
    for (uint8_t& b : bytes) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = uint8_t(x);
    }
    for (size_t start = 0; start < 4; ++start)
        for (size_t n = 0; start + n <= bytes.size(); ++n)
            ASSERT_EQ(ModbusCrc16(bytes.data() + start, n), bitwise(bytes.data() + start, n)) << start << " " << n;
}

TEST(ModbusCrc16, PlacementInImagesIsLittleEndian)
{
    // An image checksum travels little-endian: for "123456789" the bytes are 4B 37,
    // while a frame over the same bytes ends 37 4B.
    uint8_t out[2];
    WriteU16LE(Crc("123456789"), out);
    EXPECT_EQ(out[0], 0x4B);
    EXPECT_EQ(out[1], 0x37);
    EXPECT_EQ(ReadU16LE(out), 0x374B);
}

TEST(ByteOrder, Writers)
{
    uint8_t b[4];
    WriteU32LE(0x11223344u, b);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 4), (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
    WriteU16LE(0xBEEF, b);
    EXPECT_EQ(b[0], 0xEF);
    EXPECT_EQ(b[1], 0xBE);
    WriteF32LE(1.0f, b);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 4), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(ReadF32LE(b), 1.0f);
    WriteF32LE(-2.5f, b);
    EXPECT_EQ(ReadF32LE(b), -2.5f);
}

TEST(ByteOrder, Readers)
{
    struct Case { std::vector<uint8_t> bytes; int i16be; unsigned u16be; int i16le; };
    const Case cases[] = {
        {{0xFF, 0xFE}, -2, 65534, -257},
        {{0x01, 0x00}, 256, 256, 1},
        {{0x80, 0x00}, -32768, 32768, 128},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadI16BE(c.bytes.data()), c.i16be);
        EXPECT_EQ(ReadU16BE(c.bytes.data()), c.u16be);
        EXPECT_EQ(ReadI16LE(c.bytes.data()), c.i16le);
    }
    const uint8_t one[] = {0x00, 0x01, 0x00, 0x00};
    const uint8_t high[] = {0x00, 0x00, 0x00, 0x01};
    const uint8_t minus[] = {0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t f1[] = {0x00, 0x00, 0x3F, 0x80};
    EXPECT_EQ(ReadI32Words(one), 1);
    EXPECT_EQ(ReadI32Words(high), 65536);
    EXPECT_EQ(ReadI32Words(minus), -1);
    EXPECT_EQ(ReadF32Words(f1), 1.0f);
}
