// The serial frame, the payload buffer and the HID report descriptor: bytes from outside,
// always bounded.
#include "platform/hidreport.h"
#include "controller/link/serialframe.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

Bytes Frame(const Bytes& payload)
{
    uint8_t out[300];
    const int n = BuildSerialFrame(payload.data(), int(payload.size()), out, int(sizeof out));
    return Bytes(out, out + n);
}

bool Check(const Bytes& b) { return CheckSerialFrame(b.data(), b.size()); }
} // namespace

TEST(SerialFrame, DeviceInformationRequestBytes) { EXPECT_EQ(Frame({0x00}), (Bytes{0xEA, 0x01, 0x00, 0x51, 0xA4})); }

TEST(SerialFrame, PayloadsThatCannotBeFramed)
{
    uint8_t out[256];
    const Bytes big(252, 0x11);
    EXPECT_EQ(BuildSerialFrame(big.data(), 252, out, 256), 0); // would be a 256-byte frame
    EXPECT_EQ(BuildSerialFrame(big.data(), 251, out, 256), 255);
    EXPECT_EQ(BuildSerialFrame(big.data(), 10, out, 13), 0); // no room
    EXPECT_EQ(BuildSerialFrame(big.data(), -1, out, 256), 0);
}

TEST(SerialFrame, CheckTable)
{
    const Bytes good = {0xEA, 0x01, 0x00, 0x51, 0xA4};
    Bytes trailing = good;
    trailing.insert(trailing.end(), {0xEA, 0x01, 0x00});
    Bytes reply = Frame({0x0B, 1, 2, 3});
    Bytes badPayload = reply;
    badPayload[3] ^= 0x01;

    struct Case {
        const char* name;
        Bytes block;
        bool ok;
    } cases[] = {
        {"good", good, true},
        {"good reply", reply, true},
        {"trailing bytes ignored", trailing, true},
        {"swapped CRC", {0xEA, 0x01, 0x00, 0xA4, 0x51}, false},
        {"shorter than its length says", {0xEA, 0x05, 0x00, 0x51, 0xA4}, false},
        {"length byte past the block", {0xEA, 0xFF, 0x00, 0x51, 0xA4}, false},
        {"wrong start byte", {0xEB, 0x01, 0x00, 0x51, 0xA4}, false},
        {"below four bytes", {0xEA, 0x01, 0x00}, false},
        {"empty", {}, false},
        {"payload length 0", Frame({}), false},
        {"changed payload byte", badPayload, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.block), c.ok) << c.name;
}

TEST(SerialFrame, PayloadBufferIsZeroFilledAndBounded)
{
    uint8_t buffer[kPayloadSize];
    std::fill(buffer, buffer + kPayloadSize, 0xCC);
    const Bytes shortReply = {0x94};
    CopyPayload(shortReply.data(), shortReply.size(), buffer);
    EXPECT_EQ(buffer[0], 0x94);
    for (int i = 1; i < kPayloadSize; ++i)
        ASSERT_EQ(buffer[i], 0) << i;

    // A block far longer than the buffer (a read block holds up to 4096 bytes).
    Bytes longBlock(4096);
    for (size_t i = 0; i < longBlock.size(); ++i)
        longBlock[i] = uint8_t(i);
    uint8_t guarded[kPayloadSize + 8];
    std::fill(guarded, guarded + sizeof guarded, 0x5A);
    auto& inner = *reinterpret_cast<uint8_t(*)[kPayloadSize]>(guarded);
    CopyPayload(longBlock.data(), longBlock.size(), inner);
    for (int i = 0; i < kPayloadSize; ++i)
        ASSERT_EQ(guarded[i], uint8_t(i));
    for (size_t i = kPayloadSize; i < sizeof guarded; ++i)
        ASSERT_EQ(guarded[i], 0x5A) << "written past the buffer at " << i;
}

namespace {
// A vendor-defined device with 64-byte reports, as a HID controller board declares them.
Bytes Descriptor(bool withReportId)
{
    Bytes d = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01};
    if (withReportId)
        d.insert(d.end(), {0x85, 0x01});
    d.insert(d.end(), {0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x09, 0x01, 0x81, 0x02, // input 64 bytes
                       0x95, 0x40, 0x09, 0x01, 0x91, 0x02,                                           // output 64 bytes
                       0xC0});
    return d;
}
} // namespace

TEST(HidReportDescriptor, LengthsCountTheReportIdByte)
{
    const Bytes numbered = Descriptor(true);
    HidReportLengths l = ParseHidReportDescriptor(numbered.data(), numbered.size());
    EXPECT_EQ(l.input, 65);
    EXPECT_EQ(l.output, 65);
    EXPECT_TRUE(l.usesReportIds);

    const Bytes plain = Descriptor(false);
    l = ParseHidReportDescriptor(plain.data(), plain.size());
    EXPECT_EQ(l.input, 65);
    EXPECT_EQ(l.output, 65);
    EXPECT_FALSE(l.usesReportIds);
}

TEST(HidReportDescriptor, LargestOfSeveralReportsAndPushPop)
{
    const Bytes d = {
        0x75, 0x08, 0x85, 0x01, 0x95, 0x10, 0x91, 0x02, // report 1: 16 output bytes
        0xA4,                                           // push
        0x85, 0x02, 0x95, 0x30, 0x91, 0x02,             // report 2: 48 output bytes
        0xB4,                                           // pop: report 1 again
        0x95, 0x04, 0x91, 0x02,                         // report 1: 4 more
        0xB4, 0xB4,                                     // pops beyond the stack are ignored
        0xFE, 0x02, 0x10, 0xAA, 0xBB,                   // a long item is skipped
    };
    const HidReportLengths l = ParseHidReportDescriptor(d.data(), d.size());
    EXPECT_EQ(l.output, 49);
    EXPECT_EQ(l.input, 0);
}

TEST(HidReportDescriptor, DeviceBytesAreBounded)
{
    // Counts and sizes from a hostile device, an item cut short, a long item past the end.
    const Bytes huge = {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02};
    EXPECT_EQ(ParseHidReportDescriptor(huge.data(), huge.size()).input, kHidMaxReportLength);
    const Bytes cut = {0x75, 0x08, 0x95};
    EXPECT_EQ(ParseHidReportDescriptor(cut.data(), cut.size()).input, 0);
    const Bytes longPast = {0xFE, 0xF0, 0x00, 0x01};
    EXPECT_EQ(ParseHidReportDescriptor(longPast.data(), longPast.size()).output, 0);
    EXPECT_EQ(ParseHidReportDescriptor(nullptr, 0).output, 0);
}

namespace {
// Feeds blocks into a stream and collects the payloads it hands on.
struct StreamRun {
    SerialFrameStream stream;
    std::vector<Bytes> got;
    void Feed(const Bytes& block, int64_t atMs)
    {
        stream.Feed(block.data(), block.size(), atMs,
                    [this](const uint8_t* p, size_t n) { got.emplace_back(p, p + n); });
    }
};

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& b : parts)
        all.insert(all.end(), b.begin(), b.end());
    return all;
}
} // namespace

TEST(SerialFrameStream, BlocksThatEndAnywhere)
{
    Bytes poll(37, 0);
    poll[0] = 0x0B;
    Bytes settings(32, 0x11);
    settings[0] = 0x32;
    const Bytes wire = Cat({Frame(poll), Frame(settings), Frame({0x94})});
    // Every cut of the bytes into two blocks yields the same three replies.
    for (size_t cut = 0; cut <= wire.size(); ++cut) {
        SCOPED_TRACE(cut);
        StreamRun r;
        r.Feed(Bytes(wire.begin(), wire.begin() + long(cut)), 0);
        r.Feed(Bytes(wire.begin() + long(cut), wire.end()), 5);
        EXPECT_EQ(r.got, (std::vector<Bytes>{poll, settings, {0x94}}));
        EXPECT_EQ(r.stream.Pending(), 0u);
    }
    // Byte by byte: each frame is handed on at its last byte.
    StreamRun r;
    for (size_t i = 0; i < wire.size(); ++i) {
        r.Feed({wire[i]}, int64_t(i));
        const size_t expected = i + 1 >= wire.size()                                   ? 3u
                                : i + 1 >= Frame(poll).size() + Frame(settings).size() ? 2u
                                : i + 1 >= Frame(poll).size()                          ? 1u
                                                                                       : 0u;
        ASSERT_EQ(r.got.size(), expected) << i;
    }
}

TEST(SerialFrameStream, BytesThatBeginNoFrameAreSkipped)
{
    StreamRun r;
    Bytes bad = Frame({0x95});
    bad[3] ^= 0xFF;                         // a wrong checksum
    const Bytes tooLong = {0xEA, 64, 0x0A}; // longer than any reply
    const Bytes empty = {0xEA, 0x00, 0x00, 0x00};
    r.Feed(Cat({{0x13, 0x37}, bad, tooLong, empty, Frame({0x96}), {0xEA}}), 0);
    EXPECT_EQ(r.got, (std::vector<Bytes>{{0x96}}));
    EXPECT_EQ(r.stream.Pending(), 1u); // a start byte: the next block may go on from it
}

TEST(SerialFrameStream, AHalfFrameIsDroppedAfterAGap)
{
    const Bytes f = Frame({0x94, 0x01});
    StreamRun r;
    r.Feed(Bytes(f.begin(), f.begin() + 3), 0);
    // Its rest comes late (a busy reader): still one frame.
    r.Feed(Bytes(f.begin() + 3, f.end()), 100);
    EXPECT_EQ(r.got, (std::vector<Bytes>{{0x94, 0x01}}));

    // The rest never comes; after the gap the next reply is read as it is.
    r.got.clear();
    const Bytes half = Frame({0x31, 1, 2, 3, 4, 5, 6, 7});
    r.Feed(Bytes(half.begin(), half.begin() + 5), 200);
    r.Feed(Frame({0x95}), 200 + SerialFrameStream::kGapMs + 1);
    EXPECT_EQ(r.got, (std::vector<Bytes>{{0x95}}));
    EXPECT_EQ(r.stream.Pending(), 0u);
}

TEST(SerialFrameStream, AReceiverThatFeedsAgainKeepsTheOrder)
{
    // A message box shown for a reply runs an event loop in which the next block arrives.
    SerialFrameStream stream;
    std::vector<uint8_t> codes;
    bool nested = false;
    SerialFrameStream::Sink sink = [&](const uint8_t* p, size_t) {
        codes.push_back(p[0]);
        if (!nested) {
            nested = true;
            const Bytes next = Frame({0x03});
            stream.Feed(next.data(), next.size(), 1, sink);
        }
    };
    const Bytes two = Cat({Frame({0x01}), Frame({0x02})});
    stream.Feed(two.data(), two.size(), 0, sink);
    EXPECT_EQ(codes, (std::vector<uint8_t>{0x01, 0x02, 0x03}));
}
