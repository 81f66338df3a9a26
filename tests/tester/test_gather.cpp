// The Modbus master on a cable that hands answers over in pieces, as USB converters do, and
// with requests asked for faster than the bus answers them. The master runs on a clock of
// the test's own, so pieces far apart cost no time.
#include "tester/modbus.h"
#include "tests/fixtures/modbus_slave.h"
#include "tests/tester/master_fakes.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace tester;
using namespace tester_test;

namespace {
// One exchange: the request the master sends and the answer the slave gives.
struct Exchange {
    const char* what;
    std::function<void(CModbus&)> ask;
    Bytes answer;
    QString status; // what the answer shows
};

QString Status(const Bytes& answer)
{
    return answer.size() == 5 ? ExceptionText(answer[2]) : QString::fromUtf8(kStatusOk);
}

std::vector<Exchange> Exchanges()
{
    uint8_t w[16];
    const Bytes write6(w, w + BuildWriteRequest(w, 1, 1003, 1));
    std::vector<Exchange> list = {
        {"read of one register", [](CModbus& m) { m.ReadRegisters(1, 1000, 1); }, WithCrc({1, 3, 2, 0, 1}), {}},
        {"read of two registers",
         [](CModbus& m) { m.ReadRegisters(1, 1084, 2); },
         WithCrc({1, 3, 4, 0, 0, 0x3F, 0x80}),
         {}},
        {"0x06 write", [](CModbus& m) { m.WriteRegister(1, 1003, 1); }, write6, {}},
        {"0x10 write", [](CModbus& m) { m.WriteDInt(1, 1100, -5); }, WithCrc({1, 0x10, 0x04, 0x4C, 0, 2}), {}},
        {"exception to a read", [](CModbus& m) { m.ReadRegisters(1, 1200, 2); }, WithCrc({1, 0x83, 2}), {}},
        {"exception to a 0x06 write", [](CModbus& m) { m.WriteRegister(1, 1003, 9); }, WithCrc({1, 0x86, 3}), {}},
        {"exception to a 0x10 write", [](CModbus& m) { m.WriteReal(1, 1028, 0); }, WithCrc({1, 0x90, 2}), {}},
    };
    for (Exchange& e : list)
        e.status = Status(e.answer);
    return list;
}

// A master on the test's clock, fed with pieces of the wire at given times.
class Wire {
public:
    FakeLink link;
    FakeView view;
    CModbus modbus{link, view};
    int64_t now = 1000;

    Wire()
    {
        modbus.SetClock([this] { return now; });
        link.deliver = [this](const Bytes& b, int64_t at) { modbus.ReceiveFrame(b.data(), int(b.size()), at); };
    }
    // The cable is pulled and plugged in again (or the link closed and opened).
    void Replug()
    {
        modbus.LinkClosed();
        modbus.LinkOpened();
    }
    // Time passes with nothing on the wire; the master's timer comes when due.
    void Idle(int64_t ms)
    {
        for (const int64_t end = now + ms; now < end;) {
            ++now;
            modbus.CheckAnswerTime();
        }
    }
    // A read before, behind a converter that echoes or not, as in a session: the master
    // learns which converter it is on. What it showed is forgotten.
    void Learn(bool echo)
    {
        modbus.ReadRegisters(1, 1000, 1);
        if (echo)
            At(now + 2, link.sent.back());
        At(now + 10, WithCrc({1, 3, 2, 0, 0}));
        link.sent.clear();
        link.good = 0;
        view = FakeView();
    }
    void At(int64_t ms, const Bytes& piece)
    {
        now = std::max(now, ms);
        modbus.CheckAnswerTime(); // the master's timer, had it come due
        modbus.ReceiveFrame(piece.data(), int(piece.size()));
    }
    int ReadErrors() const
    {
        int n = 0;
        for (const ResponseFields& f : view.responses)
            n += f.status == QString::fromUtf8(kStatusReadError);
        return n;
    }
    QStringList RxLines() const { return view.lines.filter(QStringLiteral("Rx: ")); }
};

QString RxLine(const Bytes& b) { return QStringLiteral("Rx: ") + HexBytes(b.data(), int(b.size())); }

// What one exchange must come to, however its answer was cut: the answer taken once,
// nothing failed, one monitor line for the echo (when there is one) and one for the answer.
void ExpectAnsweredOnce(const Wire& w, const Exchange& e, const Bytes& echo)
{
    ASSERT_EQ(w.ReadErrors(), 0);
    ASSERT_EQ(w.view.responses.size(), 1u);
    EXPECT_EQ(w.view.responses.back().status, e.status);
    EXPECT_EQ(w.link.good, e.answer.size() == 5 ? 0 : 1);
    EXPECT_TRUE(w.modbus.BusFree());
    QStringList lines;
    if (!echo.empty())
        lines << RxLine(echo);
    lines << RxLine(e.answer);
    EXPECT_EQ(w.RxLines(), lines);
}
} // namespace

TEST(AnswerLength, ByTheRequestsFunctionAndCount)
{
    uint8_t r[16];
    struct Case {
        const char* what;
        int requestLength;
        Bytes got;
        int length;
    };
    const int read2 = BuildReadRequest(r, 1, 1084, 2);
    const Bytes readRequest(r, r + read2);
    const Case cases[] = {
        {"nothing yet", read2, {}, 0},          {"one byte", read2, {1}, 0},
        {"a read answer", read2, {1, 3}, 9},    {"an exception", read2, {1, 0x83}, 5},
        {"another function", read2, {1, 4}, 0}, {"a request too short to tell", 1, {1, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ExpectedAnswerLength(r, c.requestLength, c.got.data(), int(c.got.size())), c.length);
    }
    // A register count from the wire never makes a frame longer than the buffer takes.
    BuildReadRequest(r, 1, 0, 0xFFFF);
    const Bytes got{1, 3};
    EXPECT_EQ(ExpectedAnswerLength(r, 8, got.data(), 2), 255);
    const int w = BuildWrite32Request(r, 1, 1100, 7);
    const Bytes writeAnswer{1, 0x10};
    EXPECT_EQ(ExpectedAnswerLength(r, w, writeAnswer.data(), 2), 8);
    BuildWriteRequest(r, 1, 1003, 1);
    const Bytes write6{1, 6};
    EXPECT_EQ(ExpectedAnswerLength(r, 8, write6.data(), 2), 8);

    // The echo of the request is told from an answer that begins the same way.
    const GatherResult prefix = CutGathered(readRequest.data(), read2, readRequest.data(), 5, true);
    EXPECT_EQ(prefix.cut, GatherCut::More);
    const GatherResult echo = CutGathered(readRequest.data(), read2, readRequest.data(), read2, true);
    EXPECT_EQ(echo.cut, GatherCut::Echo);
    EXPECT_EQ(echo.length, read2);
    const GatherResult noEcho = CutGathered(readRequest.data(), read2, readRequest.data(), read2, false);
    EXPECT_EQ(noEcho.cut, GatherCut::More); // an answer of 9 bytes
    const Bytes stray{1, 4, 0};
    const GatherResult s = CutGathered(readRequest.data(), read2, stray.data(), 3, true);
    EXPECT_EQ(s.cut, GatherCut::Stray);
    EXPECT_EQ(s.length, 3);
}

TEST(AnswerInPieces, EverySplitOfEveryAnswerIsTakenOnce)
{
    for (const Exchange& e : Exchanges()) {
        for (const bool withEcho : {false, true}) {
            Bytes echo;
            {
                Wire probe;
                e.ask(probe.modbus);
                echo = withEcho ? probe.link.sent.back() : Bytes{};
            }
            Bytes wire = echo;
            wire.insert(wire.end(), e.answer.begin(), e.answer.end());
            // Two pieces at every split point, and every byte on its own; pieces 0 to 20 ms apart.
            std::vector<std::vector<size_t>> cuts;
            for (size_t at = 1; at < wire.size(); ++at)
                cuts.push_back({at});
            std::vector<size_t> each;
            for (size_t at = 1; at < wire.size(); ++at)
                each.push_back(at);
            cuts.push_back(each);
            for (const std::vector<size_t>& cut : cuts) {
                for (const int gapMs : {0, 3, 20}) {
                    SCOPED_TRACE(std::string(e.what) + (withEcho ? " behind an echo" : "") + ", cut at "
                                 + std::to_string(cut.front()) + " into " + std::to_string(cut.size() + 1) + " pieces "
                                 + std::to_string(gapMs) + " ms apart");
                    Wire w;
                    // Byte by byte 20 ms apart would outlast the answer time-out.
                    if (int64_t(cut.size()) * gapMs + 5 >= w.modbus.AnswerTimeoutMs)
                        continue;
                    w.Learn(withEcho);
                    e.ask(w.modbus);
                    size_t from = 0;
                    int64_t t = w.now + 5;
                    for (size_t i = 0; i <= cut.size(); ++i, t += gapMs) {
                        const size_t to = i < cut.size() ? cut[i] : wire.size();
                        w.At(t, Bytes(wire.begin() + long(from), wire.begin() + long(to)));
                        from = to;
                    }
                    ExpectAnsweredOnce(w, e, echo);
                    if (::testing::Test::HasFailure())
                        return;
                }
            }
        }
    }
}

TEST(AnswerInPieces, ConvertersLatencyAtEveryLineSpeed)
{
    for (const Exchange& e : Exchanges()) {
        for (const int latency : {1, 16}) {
            for (const double baud : {9600.0, 19200.0, 38400.0, 57600.0, 115200.0}) {
                // The answer starts anywhere within a tick of the converter's timer.
                for (int phase = 0; phase < latency; ++phase) {
                    SCOPED_TRACE(std::string(e.what) + ", latency " + std::to_string(latency) + " ms at "
                                 + std::to_string(int(baud)) + " baud, phase " + std::to_string(phase));
                    Wire w;
                    w.Learn(false);
                    e.ask(w.modbus);
                    // The request takes its time on the line, the controller answers 2 ms after it.
                    const int64_t start = w.now + phase + int64_t(8 * 10000.0 / baud) + 2;
                    for (const WirePiece& p : ConverterPieces(e.answer, start, baud, latency))
                        w.At(p.atMs, p.bytes);
                    ExpectAnsweredOnce(w, e, {});
                    if (::testing::Test::HasFailure())
                        return;
                }
            }
        }
    }
}

TEST(AnswerInPieces, BytesBeyondTheAnswerOrAfterItsTimeOutAreShownAndDropped)
{
    const Bytes answer = WithCrc({1, 3, 2, 0, 7});
    {
        SCOPED_TRACE("beyond the answer, in the same piece");
        Wire w;
        w.modbus.ReadRegisters(1, 1000, 1);
        Bytes more = answer;
        more.push_back(0x55);
        w.At(w.now + 5, more);
        EXPECT_EQ(w.link.good, 1);
        EXPECT_EQ(w.RxLines(), QStringList({RxLine(answer), RxLine({0x55})}));
        EXPECT_FALSE(w.modbus.AwaitingAnswer());
    }
    {
        SCOPED_TRACE("the answer's time-out ends with a piece of it");
        Wire w;
        w.modbus.ReadRegisters(1, 1000, 1);
        w.At(w.now + 5, Bytes(answer.begin(), answer.begin() + 3));
        w.now += w.modbus.AnswerTimeoutMs;
        w.modbus.CheckAnswerTime();
        // Checked once, as it came.
        EXPECT_EQ(w.ReadErrors(), 1);
        EXPECT_EQ(w.RxLines(), QStringList({RxLine(Bytes(answer.begin(), answer.begin() + 3))}));
        EXPECT_FALSE(w.modbus.AwaitingAnswer());
        // The rest comes late: shown, and taken for nothing.
        w.At(w.now + 1, Bytes(answer.begin() + 3, answer.end()));
        EXPECT_EQ(w.link.good, 0);
        EXPECT_EQ(w.RxLines().size(), 2);
    }
    {
        SCOPED_TRACE("the time-out comes due while the master is busy: the late piece is not the answer");
        Wire w;
        w.modbus.ReadRegisters(1, 1000, 1);
        w.At(w.now + w.modbus.AnswerTimeoutMs, answer);
        EXPECT_EQ(w.link.good, 0);
        EXPECT_EQ(w.RxLines(), QStringList({RxLine(answer)}));
    }
}

TEST(OneRequestOnTheBus, RequestsAskedForMeanwhileLeaveWhenTheAnswerIsIn)
{
    Wire w;
    const Bytes readAnswer = WithCrc({1, 3, 4, 0, 0, 0x3F, 0x80});
    // The bus is free: the request leaves at once.
    w.modbus.ReadRegisters(1, 1020, 2);
    ASSERT_EQ(w.link.sent.size(), 1u);
    EXPECT_FALSE(w.modbus.BusFree());
    // Asked for while it waits: a write and another read wait their turn, in order.
    w.modbus.WriteDInt(1, 1036, 9);
    w.modbus.ReadRegisters(1, 1084, 2);
    EXPECT_EQ(w.link.sent.size(), 1u);
    // The first piece of the answer does not free the bus; the whole answer does.
    w.At(w.now + 10, Bytes(readAnswer.begin(), readAnswer.begin() + 4));
    EXPECT_EQ(w.link.sent.size(), 1u);
    w.At(w.now + 16, Bytes(readAnswer.begin() + 4, readAnswer.end()));
    ASSERT_EQ(w.link.sent.size(), 2u);
    EXPECT_EQ(w.link.sent[1][1], 0x10);
    EXPECT_EQ(w.link.good, 1);
    // The answer is shown for its own register, though another read waits behind it.
    ASSERT_EQ(w.view.values.size(), 1u);
    EXPECT_EQ(w.view.values[0].address, 1020);

    // No answer comes to the write: the read leaves once its time-out has ended and the
    // line stayed silent after it.
    w.now += w.modbus.AnswerTimeoutMs - 1;
    w.modbus.CheckAnswerTime();
    EXPECT_EQ(w.link.sent.size(), 2u);
    w.now += 1;
    w.modbus.CheckAnswerTime();
    EXPECT_EQ(w.link.sent.size(), 2u);
    EXPECT_FALSE(w.modbus.BusFree());
    w.now += w.modbus.SilenceAfterTimeOutMs;
    w.modbus.CheckAnswerTime();
    ASSERT_EQ(w.link.sent.size(), 3u);
    EXPECT_EQ(w.link.sent[2], (Bytes{1, 3, 0x04, 0x3C, 0, 2, w.link.sent[2][6], w.link.sent[2][7]}));
    w.At(w.now + 10, readAnswer);
    ASSERT_EQ(w.view.values.size(), 2u);
    EXPECT_EQ(w.view.values[1].address, 1084);
    EXPECT_TRUE(w.modbus.BusFree());
    EXPECT_EQ(w.ReadErrors(), 0);

    // A failed answer frees the bus as well.
    w.modbus.ReadRegisters(1, 1020, 2);
    w.modbus.ReadRegisters(1, 1022, 2);
    Bytes bad = readAnswer;
    bad[3] ^= 1;
    w.At(w.now + 10, bad);
    EXPECT_EQ(w.link.sent.size(), 5u);

    // A request that cannot be written does not hold up those behind it.
    w.link.connected = false;
    w.now += w.modbus.AnswerTimeoutMs + w.modbus.SilenceAfterTimeOutMs;
    w.modbus.CheckAnswerTime();
    w.modbus.ReadRegisters(1, 1000, 1);
    EXPECT_TRUE(w.modbus.BusFree());
}

namespace {
Bytes Sent(int length, const uint8_t* frame) { return Bytes(frame, frame + length); }
Bytes ReadFrame(uint16_t address, uint16_t count)
{
    uint8_t f[16];
    return Sent(BuildReadRequest(f, 1, address, count), f);
}
Bytes Write32Frame(uint16_t address, uint32_t value)
{
    uint8_t f[16];
    return Sent(BuildWrite32Request(f, 1, address, value), f);
}
QString NotSentLine(const char* why, const Bytes& frame)
{
    return QString::fromUtf8(why) + HexBytes(frame.data(), int(frame.size()));
}

// M1_ACC holds 11.0 and M1_DEC 22.0 (REAL, low word first).
const uint16_t kAcc = 1036, kDec = 1044;
const Bytes kAccData{0, 0, 0x41, 0x30}, kDecData{0, 0, 0x41, 0xB0};
const Bytes kAccAnswer = WithCrc({1, 3, 4, 0, 0, 0x41, 0x30}), kDecAnswer = WithCrc({1, 3, 4, 0, 0, 0x41, 0xB0});
const Bytes kTrailing{0xAA, 0xBB, 0xCC};

Bytes Joined(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A few requests and what came back on the wire, and what the user must see of them.
struct Session {
    const char* what;
    std::function<void(Wire&)> run;
    std::vector<std::pair<uint16_t, Bytes>> values; // register and data of reads, in the order shown
    QString status;                                 // the status field at the end
    QStringList lines;                              // the monitor (requests are the link's)
};
} // namespace

TEST(OneRequestOnTheBus, EveryAnswerIsTakenForItsOwnRequestAndNothingGoesUnsaid)
{
    const QString ok = QString::fromUtf8(kStatusOk);
    const QString notSent = QString::fromUtf8(kStatusNotSentNoLink);
    uint8_t w6[16];
    const Bytes write6 = Sent(BuildWriteRequest(w6, 1, 1003, 1), w6);
    const Bytes refused6 = Sent(BuildWriteRequest(w6, 1, 1003, 9), w6);
    const Bytes exception3 = WithCrc({1, 0x86, 3});
    const Bytes readType = ReadFrame(1000, 1), typeAnswer = WithCrc({1, 3, 2, 0, 1});
    QStringList eightWritesDropped;
    for (uint32_t v = 2; v <= 8; ++v)
        eightWritesDropped << NotSentLine(kLineNotSentNoLink, Write32Frame(kAcc, v));
    auto rx = [](const Bytes& b) { return RxLine(b); };

    const Session sessions[] = {
        {"echo learned, then a converter without echo after a replug: the 0x06 answer is the answer",
         [&](Wire& w) {
             w.Learn(true);
             w.Replug();
             w.modbus.WriteRegister(1, 1003, 1);
             w.modbus.ReadRegisters(1, 1000, 1);
             w.At(w.now + 10, write6);
             w.Idle(w.modbus.AnswerTimeoutMs);
             ASSERT_EQ(w.link.sent.size(), 2u);
             w.At(w.now + 10, typeAnswer);
         },
         {{1000, {0, 1}}},
         ok,
         {rx(write6), rx(typeAnswer)}},
        {"no echo learned, then a converter with echo after a replug: a refused 0x06 write shows the exception",
         [&](Wire& w) {
             w.Learn(false);
             w.Replug();
             w.modbus.WriteRegister(1, 1003, 9);
             w.modbus.ReadRegisters(1, 1000, 1);
             w.At(w.now + 2, refused6);
             // The read waits for what follows the echo: it would meet it on the bus.
             w.At(w.now + 30, Bytes(exception3.begin(), exception3.begin() + 2));
             ASSERT_EQ(w.link.sent.size(), 1u);
             w.At(w.now + 2, Bytes(exception3.begin() + 2, exception3.end()));
             EXPECT_EQ(w.view.status, ExceptionText(3));
             ASSERT_EQ(w.link.sent.size(), 2u);
             w.Idle(100);
         },
         {},
         ExceptionText(3),
         {rx(refused6), rx(exception3)}},
        {"echo learned, then the same converter after a replug: the echo is set aside again",
         [&](Wire& w) {
             w.Learn(true);
             w.Replug();
             w.modbus.ReadRegisters(1, 1000, 1);
             w.At(w.now + 2, readType);
             w.At(w.now + 10, typeAnswer);
         },
         {{1000, {0, 1}}},
         ok,
         {rx(readType), rx(typeAnswer)}},
        {"a late answer with a read behind it, by arrival time: taken for neither",
         [&](Wire& w) {
             w.modbus.ReadRegisters(1, kAcc, 2);
             w.modbus.ReadRegisters(1, kDec, 2);
             const int64_t sent = w.now;
             w.Idle(w.modbus.AnswerTimeoutMs + 79);
             // The bus is held for the late answer.
             ASSERT_EQ(w.link.sent.size(), 1u);
             w.At(sent + 380, kAccAnswer);
             ASSERT_EQ(w.link.sent.size(), 2u);
             EXPECT_EQ(w.link.sent[1], ReadFrame(kDec, 2));
             w.At(w.now + 10, kDecAnswer);
         },
         {{kDec, kDecData}},
         ok,
         {rx(kAccAnswer), rx(kDecAnswer)}},
        {"a late answer with a read behind it, handled after the time-out came due",
         [&](Wire& w) {
             w.modbus.ReadRegisters(1, kAcc, 2);
             w.modbus.ReadRegisters(1, kDec, 2);
             const int64_t sent = w.now;
             w.now = sent + w.modbus.AnswerTimeoutMs;
             w.At(sent + 380, kAccAnswer);
             ASSERT_EQ(w.link.sent.size(), 2u);
             w.At(w.now + 10, kDecAnswer);
         },
         {{kDec, kDecData}},
         ok,
         {rx(kAccAnswer), rx(kDecAnswer)}},
        {"an answer on time with a read behind it, handled late: the master's timer comes first",
         [&](Wire& w) {
             w.modbus.ReadRegisters(1, kAcc, 2);
             w.modbus.ReadRegisters(1, kDec, 2);
             const int64_t sent = w.now;
             w.link.inbox.push_back({kAccAnswer, sent + 20});
             w.now = sent + 400;
             w.modbus.CheckAnswerTime();
             ASSERT_EQ(w.link.sent.size(), 2u);
             w.At(w.now + 10, kDecAnswer);
         },
         {{kAcc, kAccData}, {kDec, kDecData}},
         ok,
         {rx(kAccAnswer), rx(kDecAnswer)}},
        {"an answer on time with a read behind it, handled late: the piece comes first",
         [&](Wire& w) {
             w.modbus.ReadRegisters(1, kAcc, 2);
             w.modbus.ReadRegisters(1, kDec, 2);
             const int64_t sent = w.now;
             w.now = sent + 400;
             w.modbus.ReceiveFrame(kAccAnswer.data(), int(kAccAnswer.size()), sent + 20);
             ASSERT_EQ(w.link.sent.size(), 2u);
             w.At(w.now + 10, kDecAnswer);
         },
         {{kAcc, kAccData}, {kDec, kDecData}},
         ok,
         {rx(kAccAnswer), rx(kDecAnswer)}},
        {"an answer in two pieces, the second handled after the time-out came due",
         [&](Wire& w) {
             w.modbus.ReadRegisters(1, kAcc, 2);
             w.modbus.ReadRegisters(1, kDec, 2);
             const int64_t sent = w.now;
             w.At(sent + 280, Bytes(kAccAnswer.begin(), kAccAnswer.begin() + 5));
             w.link.inbox.push_back({Bytes(kAccAnswer.begin() + 5, kAccAnswer.end()), sent + 296});
             w.now = sent + 420;
             w.modbus.CheckAnswerTime();
             w.At(w.now + 10, kDecAnswer);
         },
         {{kAcc, kAccData}, {kDec, kDecData}},
         ok,
         {rx(kAccAnswer), rx(kDecAnswer)}},
        {"an answer later than the hold after its time-out: not taken for the next write",
         [&](Wire& w) {
             w.modbus.WriteRegister(1, 1003, 1);
             w.modbus.WriteRegister(1, 1003, 2); // the same register, another value
             w.modbus.WriteRegister(1, 1004, 1); // another register
             w.modbus.WriteDInt(1, kAcc, 1);
             w.modbus.WriteDInt(1, kDec, 1);
             w.modbus.ReadRegisters(1, kAcc, 1);
             w.modbus.ReadRegisters(1, kAcc, 2);
             // Each request's answer comes after the next request left: none is taken.
             for (size_t i = 1; i < 7; ++i) {
                 w.Idle(w.modbus.AnswerTimeoutMs + w.modbus.SilenceAfterTimeOutMs);
                 ASSERT_EQ(w.link.sent.size(), i + 1);
                 const Bytes& before = w.link.sent[i - 1];
                 w.At(w.now + 5, before[1] == 0x03 ? WithCrc({1, 3, 2, 0, 9})
                                                   : WithCrc(Bytes(before.begin(), before.begin() + 6)));
             }
             // The one-register answer is shorter than the two-register read's: the rest is waited for.
             w.Idle(w.modbus.AnswerTimeoutMs);
         },
         {},
         QString(),
         {rx(write6), rx(WithCrc({1, 6, 0x03, 0xEB, 0, 2})), rx(WithCrc({1, 6, 0x03, 0xEC, 0, 1})),
          rx(WithCrc({1, 0x10, 0x04, 0x0C, 0, 2})), rx(WithCrc({1, 0x10, 0x04, 0x14, 0, 2})),
          rx(WithCrc({1, 3, 2, 0, 9}))}},
        {"bytes beyond a good answer, in the same piece",
         [&](Wire& w) {
             w.modbus.ReadRegisters(1, kAcc, 2);
             w.At(w.now + 20, Joined(kAccAnswer, kTrailing));
         },
         {{kAcc, kAccData}},
         ok,
         {rx(kAccAnswer), rx(kTrailing)}},
        {"bytes beyond a good answer, in a later piece",
         [&](Wire& w) {
             w.modbus.ReadRegisters(1, kAcc, 2);
             w.At(w.now + 20, kAccAnswer);
             w.At(w.now + 20, kTrailing);
         },
         {{kAcc, kAccData}},
         ok,
         {rx(kAccAnswer), rx(kTrailing)}},
        {"bytes beyond a good answer, in a later piece while the next read waits for its answer",
         [&](Wire& w) {
             w.modbus.ReadRegisters(1, kAcc, 2);
             w.modbus.ReadRegisters(1, kDec, 2);
             w.At(w.now + 20, kAccAnswer);
             w.At(w.now + 20, Bytes(kTrailing.begin(), kTrailing.begin() + 1));
             w.At(w.now + 1, Joined(Bytes(kTrailing.begin() + 1, kTrailing.end()), kDecAnswer));
         },
         {{kAcc, kAccData}, {kDec, kDecData}},
         ok,
         {rx(kAccAnswer), rx(kTrailing), rx(kDecAnswer)}},
        {"two quick reads: each answer fills its own register",
         [&](Wire& w) {
             w.modbus.ReadRegisters(1, kAcc, 2);
             w.modbus.ReadRegisters(1, kDec, 2);
             w.At(w.now + 20, kAccAnswer);
             w.At(w.now + 20, kDecAnswer);
         },
         {{kAcc, kAccData}, {kDec, kDecData}},
         ok,
         {rx(kAccAnswer), rx(kDecAnswer)}},
        {"the cable pulled with writes queued: each that stays unsent says so",
         [&](Wire& w) {
             for (uint32_t v = 1; v <= 8; ++v)
                 w.modbus.WriteDInt(1, kAcc, int32_t(v));
             w.link.connected = false;
             w.modbus.LinkClosed();
             EXPECT_TRUE(w.modbus.BusFree());
         },
         {},
         notSent,
         eightWritesDropped},
        {"the cable pulled with writes queued, noticed when the next one is written",
         [&](Wire& w) {
             for (uint32_t v = 1; v <= 8; ++v)
                 w.modbus.WriteDInt(1, kAcc, int32_t(v));
             w.link.connected = false;
             w.Idle(w.modbus.AnswerTimeoutMs + w.modbus.SilenceAfterTimeOutMs);
             EXPECT_TRUE(w.modbus.BusFree());
         },
         {},
         notSent,
         eightWritesDropped},
        {"a request asked for on a closed link",
         [&](Wire& w) {
             w.link.connected = false;
             w.modbus.ReadRegisters(1, 1000, 1);
         },
         {},
         notSent,
         {NotSentLine(kLineNotSentNoLink, readType)}},
        {"a request asked for beyond the queue's bound",
         [&](Wire& w) {
             for (size_t i = 0; i <= CModbus::kMaxQueuedRequests; ++i)
                 w.modbus.ReadRegisters(1, kAcc, 2);
             EXPECT_EQ(w.modbus.QueuedRequests(), CModbus::kMaxQueuedRequests);
             EXPECT_TRUE(w.view.lines.isEmpty());
             w.modbus.ReadRegisters(1, kDec, 2);
             EXPECT_EQ(w.modbus.QueuedRequests(), CModbus::kMaxQueuedRequests);
         },
         {},
         QString::fromUtf8(kStatusNotSentQueueFull),
         {NotSentLine(kLineNotSentQueueFull, ReadFrame(kDec, 2))}},
    };
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.what);
        Wire w;
        session.run(w);
        std::vector<std::pair<uint16_t, Bytes>> values;
        for (const FakeView::Value& v : w.view.values)
            if (v.function == 3) // the display shows reads only
                values.emplace_back(v.address, v.data);
        EXPECT_EQ(values, session.values);
        EXPECT_EQ(w.view.status, session.status);
        EXPECT_EQ(w.view.lines, session.lines);
        EXPECT_EQ(w.ReadErrors(), 0);
        if (session.status == ok && !session.values.empty()) {
            // A good answer's function and data stand.
            const ResponseFields last = w.view.responses.empty() ? ResponseFields{} : w.view.responses.back();
            EXPECT_EQ(last.function, QStringLiteral("3"));
            EXPECT_EQ(last.data,
                      QStringLiteral("  ")
                          + HexBytes(session.values.back().second.data(), int(session.values.back().second.size())));
        }
    }
}
