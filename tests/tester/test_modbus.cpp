// The Modbus RTU master alone: request frames, the response check and what a chunk shows.
#include "common/crc16.h"
#include "platform/colorcodes.h"
#include "tester/modbus.h"
#include "tests/tester/master_fakes.h"

#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace tester;

namespace {
using namespace tester_test;

class MasterTest : public ::testing::Test {
protected:
    FakeLink link;
    FakeView view;
    CModbus modbus{link, view};
    int64_t now = 1000; // the master's clock, ms
    void SetUp() override
    {
        modbus.SetClock([this] { return now; });
    }
    void Receive(const Bytes& b) { modbus.ReceiveFrame(b.data(), int(b.size())); }
    // The answer time-out of the request on the wire ends, and the line stays silent until
    // the bus is free again.
    void TimeOut()
    {
        now += modbus.AnswerTimeoutMs;
        modbus.CheckAnswerTime();
        now += modbus.SilenceAfterTimeOutMs;
        modbus.CheckAnswerTime();
    }
};
} // namespace

TEST(ModbusFrames, WorkedFramesAndChecksum)
{
    EXPECT_EQ(ModbusCrc16(reinterpret_cast<const uint8_t*>("123456789"), 9), 0x374B);
    uint8_t f[256];
    int n = BuildReadRequest(f, 1, 1000, 1);
    EXPECT_EQ(Bytes(f, f + n), (Bytes{0x01, 0x03, 0x03, 0xE8, 0x00, 0x01, 0x04, 0x7A}));
    float one = 1.0f;
    uint32_t bits;
    std::memcpy(&bits, &one, 4);
    n = BuildWrite32Request(f, 1, 1084, bits);
    EXPECT_EQ(Bytes(f, f + n), (Bytes{0x01, 0x10, 0x04, 0x3C, 0x00, 0x02, 0x04, 0x00, 0x00, 0x3F, 0x80, 0xD2, 0x7E}));
    EXPECT_EQ(WithCrc({0x01, 0x03, 0x04, 0x00, 0x00, 0x3F, 0x80}), (Bytes{0x01, 0x03, 0x04, 0x00, 0x00, 0x3F, 0x80, 0xEA, 0x63}));
    EXPECT_EQ(WithCrc({0x01, 0x83, 0x02}), (Bytes{0x01, 0x83, 0x02, 0xC0, 0xF1}));
}

TEST(ModbusFrames, RequestLayouts)
{
    uint8_t f[256];
    // 0x06: value big-endian; 0x10: low word first, each word big-endian.
    int n = BuildWriteRequest(f, 5, 1014, 0x0102);
    EXPECT_EQ(Bytes(f, f + 6), (Bytes{0x05, 0x06, 0x03, 0xF6, 0x01, 0x02}));
    EXPECT_EQ(n, 8);
    n = BuildWrite32Request(f, 126, 1100, 0x11223344u);
    EXPECT_EQ(Bytes(f, f + 11), (Bytes{0x7E, 0x10, 0x04, 0x4C, 0x00, 0x02, 0x04, 0x33, 0x44, 0x11, 0x22}));
    EXPECT_EQ(n, 13);
    const uint16_t crc = ModbusCrc16(f, 11);
    EXPECT_EQ(f[11], crc >> 8);
    EXPECT_EQ(f[12], crc & 0xFF);
    EXPECT_EQ(HexBytes(f, 2), QStringLiteral("7E  10  "));
}

TEST_F(MasterTest, GoodAnswersShowOkAndTheirData)
{
    modbus.ReadRegisters(1, 1084, 2);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_TRUE(modbus.AwaitingAnswer());
    Receive({0x01, 0x03, 0x04, 0x00, 0x00, 0x3F, 0x80, 0xEA, 0x63});
    EXPECT_FALSE(modbus.AwaitingAnswer());
    ASSERT_EQ(view.values.size(), 1u);
    EXPECT_EQ(view.values[0].function, 3);
    EXPECT_EQ(view.values[0].data, (Bytes{0x00, 0x00, 0x3F, 0x80}));
    EXPECT_EQ(link.good, 1);
    ASSERT_EQ(view.responses.size(), 1u);
    EXPECT_EQ(view.responses[0].function, QStringLiteral("3"));
    EXPECT_EQ(view.responses[0].status, QStringLiteral("OK"));
    EXPECT_EQ(view.responses[0].statusColor, uint32_t(clOk));
    EXPECT_EQ(view.responses[0].data, QStringLiteral("  00  00  3F  80  "));
    EXPECT_EQ(view.lines.last(), QStringLiteral("Rx: 01  03  04  00  00  3F  80  EA  63  "));

    // The answer to a 0x06 write is its echo: three bytes follow the third one.
    modbus.WriteRegister(1, 1003, 1);
    Receive(link.sent.back());
    EXPECT_EQ(view.responses.back().status, QStringLiteral("OK"));
    EXPECT_EQ(view.responses.back().data, QStringLiteral("  EB  00  01  "));
    EXPECT_EQ(view.values.size(), 2u); // passed on; the display ignores function 6
    TimeOut();                         // the rest of the answer window of a 0x06 write, for an exception after an echo

    modbus.WriteDInt(1, 1100, -5);
    Receive(WithCrc({0x01, 0x10, 0x04, 0x4C, 0x00, 0x02}));
    EXPECT_EQ(view.responses.back().status, QStringLiteral("OK"));
    EXPECT_EQ(link.good, 3);
}

TEST_F(MasterTest, ExceptionsShowTheirTextAndAreNoGoodResponse)
{
    struct Case {
        uint8_t code;
        const char* text;
    };
    const Case cases[] = {
        {1, "Błąd MODBUS 1 - nieobsługiwana funkcja."},
        {2, "Błąd MODBUS 2 - przekroczony adres rejestrów."},
        {3, "Błąd MODBUS 3 - przekroczony zakres rejestrów."},
        {4, "Błąd MODBUS 4 - przekroczona wartość."},
        {6, "Błąd MODBUS 6 - nieznany kod błędu."},
        {0, "Błąd MODBUS 0 - nieznany kod błędu."},
        {0xFF, "Błąd MODBUS 255 - nieznany kod błędu."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A good answer first: an unknown code must not leave its "OK" standing.
        modbus.ReadRegisters(1, 1000, 1);
        Receive(WithCrc({0x01, 0x03, 0x02, 0x00, 0x01}));
        ASSERT_EQ(view.responses.back().status, QStringLiteral("OK"));
        modbus.ReadRegisters(1, 1200, 1);
        Receive(WithCrc({0x01, 0x83, c.code}));
        EXPECT_EQ(view.responses.back().function, QStringLiteral("131"));
        EXPECT_EQ(view.responses.back().status, QString::fromUtf8(c.text));
        EXPECT_EQ(view.responses.back().statusColor, uint32_t(clError));
        EXPECT_EQ(view.responses.back().data, QStringLiteral("  "));
    }
    EXPECT_EQ(link.good, int(std::size(cases))); // only the good answers count
    EXPECT_EQ(view.values.size(), std::size(cases));
}

TEST_F(MasterTest, FailedChecksShowTheBytesThatCame)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool readError;
    };
    const Case cases[] = {
        {"short, until the time-out", {0x01, 0x03, 0x02, 0x00}, true},
        {"bad CRC", {0x01, 0x03, 0x02, 0x00, 0x01, 0x00, 0x00}, true},
        // Bytes that answer nothing, and no bytes at all, leave the fields as they were.
        {"bytes that begin no answer", {0x07, 0x07, 0x07}, false},
        {"nothing", {}, false},
    };
    modbus.ReadRegisters(1, 1000, 1);
    Receive(WithCrc({0x01, 0x03, 0x02, 0x00, 0x07})); // fills the buffer with older bytes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        modbus.ReadRegisters(1, 1000, 1);
        const size_t shown = view.responses.size();
        if (!c.bytes.empty())
            Receive(c.bytes);
        TimeOut();
        if (!c.readError) {
            EXPECT_EQ(view.responses.size(), shown);
            continue;
        }
        ASSERT_EQ(view.responses.size(), shown + 1);
        EXPECT_EQ(view.responses.back().status, QString::fromUtf8(kStatusReadError));
        EXPECT_EQ(view.responses.back().statusColor, uint32_t(clError));
        EXPECT_EQ(view.lines.last(), QStringLiteral("Rx: ") + HexBytes(c.bytes.data(), int(c.bytes.size())));
    }
    EXPECT_EQ(link.good, 1);
    EXPECT_EQ(view.values.size(), 1u);

    // A response split over two reads is one answer.
    modbus.ReadRegisters(1, 1084, 2);
    const Bytes whole = {0x01, 0x03, 0x04, 0x00, 0x00, 0x3F, 0x80, 0xEA, 0x63};
    const size_t shown = view.responses.size();
    Receive(Bytes(whole.begin(), whole.begin() + 4));
    now += 20;
    Receive(Bytes(whole.begin() + 4, whole.end()));
    ASSERT_EQ(view.responses.size(), shown + 1);
    EXPECT_EQ(view.responses.back().status, QString::fromUtf8(kStatusOk));
    EXPECT_EQ(view.lines.last(), QStringLiteral("Rx: ") + HexBytes(whole.data(), int(whole.size())));
}

TEST_F(MasterTest, FramesThatDoNotAnswerTheRequestOnlyReachTheMonitor)
{
    // The echo of a read (a converter with local echo) has the right slave and function.
    modbus.ReadRegisters(1, 1000, 1);
    const Bytes echo = link.sent.back();
    Receive(echo);
    EXPECT_TRUE(view.responses.empty());
    EXPECT_TRUE(view.values.empty());
    EXPECT_EQ(view.lines.last(), QStringLiteral("Rx: 01  03  03  E8  00  01  04  7A  "));
    Receive(WithCrc({0x01, 0x03, 0x02, 0x00, 0x01}));
    ASSERT_EQ(view.values.size(), 1u);
    EXPECT_EQ(link.good, 1);

    Receive(WithCrc({0x01, 0x03, 0x02, 0x00, 0x01})); // a second answer: nothing is pending
    // Another slave, another function, an exception of another function.
    modbus.ReadRegisters(1, 1020, 2);
    for (const Bytes& b : {WithCrc({0x02, 0x03, 0x04, 0, 0, 0, 1}), WithCrc({0x01, 0x04, 0x04, 0, 0, 0, 1}),
                           WithCrc({0x01, 0x86, 0x02})})
        Receive(b);
    EXPECT_TRUE(modbus.AwaitingAnswer());
    // The wrong size: shorter than the answer, so it is waited for until the time-out.
    Receive(WithCrc({0x01, 0x03, 0x02, 0, 1}));
    EXPECT_EQ(view.lines.size(), 6);
    TimeOut();
    // The echo of a 0x10 write is longer than its answer.
    modbus.WriteDInt(1, 1020, 7);
    Receive(link.sent.back());
    EXPECT_EQ(view.values.size(), 1u);
    EXPECT_EQ(view.responses.size(), 1u);
    EXPECT_EQ(link.good, 1);
    EXPECT_EQ(view.lines.size(), 8);
    TimeOut();

    // A request that could not be written awaits nothing.
    link.connected = false;
    modbus.ReadRegisters(1, 1000, 1);
    EXPECT_FALSE(modbus.AwaitingAnswer());
    Receive(WithCrc({0x01, 0x03, 0x02, 0x00, 0x01}));
    EXPECT_EQ(link.good, 1);
}

TEST_F(MasterTest, RxPreviewOffStillFeedsTheDisplay)
{
    view.rxPreview = false;
    modbus.ReadRegisters(1, 1009, 1);
    Receive(WithCrc({0x01, 0x03, 0x02, 0x00, 0x05}));
    Receive({0x01});
    EXPECT_EQ(view.values.size(), 1u);
    EXPECT_EQ(link.good, 1);
    EXPECT_TRUE(view.lines.isEmpty());
    EXPECT_TRUE(view.responses.empty());
}

TEST_F(MasterTest, AnswerTimeOutEndsTheWait)
{
    modbus.ReadRegisters(1, 1000, 1);
    now += modbus.AnswerTimeoutMs - 1;
    EXPECT_TRUE(modbus.AwaitingAnswer());
    now += 1;
    EXPECT_FALSE(modbus.AwaitingAnswer());
    // An answer after its time-out is shown and dropped.
    Receive(WithCrc({0x01, 0x03, 0x02, 0x00, 0x01}));
    EXPECT_EQ(link.good, 0);
    EXPECT_TRUE(view.responses.empty());
    EXPECT_EQ(view.lines.size(), 1);
}

TEST_F(MasterTest, OversizedChunkIsCutToTheBuffer)
{
    const Bytes big(1000, 0xAB);
    // Every byte reaches the monitor, in lines no longer than a frame.
    auto bytesShown = [&] {
        int bytes = 0;
        for (const QString& line : view.lines) {
            EXPECT_LE(line.size(), 4 + 255 * 4);
            bytes += int(line.size() - 4) / 4;
        }
        return bytes;
    };
    // Nothing waits.
    Receive(big);
    EXPECT_EQ(bytesShown(), 1000);
    // While an answer is awaited they answer nothing either.
    modbus.ReadRegisters(1, 1000, 1);
    Receive(big);
    TimeOut();
    EXPECT_EQ(bytesShown(), 2000);
    EXPECT_TRUE(view.responses.empty());
}

TEST_F(MasterTest, ExceptionAfterAnEchoedWriteIsTheAnswer)
{
    modbus.WriteRegister(1, 1003, 2);
    const Bytes echo = link.sent.back();
    // The echo looks like the good reply and is shown as one ...
    Receive(echo);
    ASSERT_EQ(view.responses.size(), 1u);
    EXPECT_EQ(view.responses.back().status, QString::fromUtf8(kStatusOk));
    EXPECT_TRUE(modbus.AwaitingAnswer());
    // ... but the controller's refusal that follows is the answer.
    Receive(WithCrc({0x01, 0x86, 0x03}));
    ASSERT_EQ(view.responses.size(), 2u);
    EXPECT_EQ(view.responses.back().function, QStringLiteral("134"));
    EXPECT_EQ(view.responses.back().status, ExceptionText(3));
    EXPECT_FALSE(modbus.AwaitingAnswer());

    // Once the converter is known to echo, the echo is set aside and the controller's own
    // reply, a second copy of the request, is the answer.
    modbus.WriteRegister(1, 1003, 1);
    Receive(link.sent.back());
    EXPECT_EQ(view.responses.size(), 2u);
    Receive(link.sent.back());
    EXPECT_FALSE(modbus.AwaitingAnswer());
    ASSERT_EQ(view.responses.size(), 3u);
    EXPECT_EQ(view.responses.back().status, QString::fromUtf8(kStatusOk));
    // An exception of another slave or function, or after the time-out, is no answer.
    modbus.WriteRegister(1, 1003, 1);
    Receive(link.sent.back());
    Receive(WithCrc({0x02, 0x86, 0x03}));
    Receive(WithCrc({0x01, 0x83, 0x03}));
    EXPECT_TRUE(modbus.AwaitingAnswer());
    now += modbus.AnswerTimeoutMs;
    Receive(WithCrc({0x01, 0x86, 0x03}));
    EXPECT_EQ(view.responses.size(), 3u);
    EXPECT_EQ(view.responses.back().status, QString::fromUtf8(kStatusOk));
}

TEST_F(MasterTest, ConverterWithoutEchoFreesTheBusAtTheWritesAnswer)
{
    // Not known yet: a reply equal to the 0x06 request may be an echo, the window is listened to.
    modbus.WriteRegister(1, 1003, 1);
    Receive(link.sent.back());
    EXPECT_EQ(view.responses.back().status, QString::fromUtf8(kStatusOk));
    EXPECT_FALSE(modbus.BusFree());
    TimeOut();
    // A read answered without its echo tells: the next 0x06 answer ends the exchange.
    modbus.ReadRegisters(1, 1000, 1);
    Receive(WithCrc({0x01, 0x03, 0x02, 0x00, 0x01}));
    modbus.WriteRegister(1, 1003, 2);
    modbus.ReadRegisters(1, 1000, 1); // asked for meanwhile
    Receive(link.sent.back());
    EXPECT_EQ(view.responses.back().status, QString::fromUtf8(kStatusOk));
    ASSERT_EQ(link.sent.size(), 4u);
    EXPECT_EQ(link.sent.back()[1], 0x03);
}

TEST_F(MasterTest, WholeFrameWithABadChecksumEndsTheWait)
{
    modbus.ReadRegisters(1, 1020, 2);
    Bytes bad = WithCrc({0x01, 0x03, 0x04, 0, 0, 0x3F, 0x80});
    bad.back() ^= 0x01;
    // A piece of a frame does not: more may come.
    Receive(Bytes(bad.begin(), bad.begin() + 4));
    EXPECT_TRUE(modbus.AwaitingAnswer());
    Receive(Bytes(bad.begin() + 4, bad.end()));
    EXPECT_FALSE(modbus.AwaitingAnswer());
    EXPECT_EQ(view.responses.back().status, QString::fromUtf8(kStatusReadError));
    EXPECT_EQ(link.good, 0);
    // A corrupted exception (its slave and function intact) ends it too.
    modbus.WriteRegister(1, 1003, 1);
    Receive({0x01, 0x86, 0x03, 0x00, 0x00});
    EXPECT_FALSE(modbus.AwaitingAnswer());
}
