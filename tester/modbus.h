#pragma once
#include "tester/testerview.h"

#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace tester {

// The link as the Modbus master uses it.
class ModbusLink {
public:
    virtual ~ModbusLink() = default;
    // True when the whole frame was written.
    virtual bool Send(const uint8_t* frame, int length) = 0;
    // One response taken as the answer and accepted.
    virtual void CountGoodResponse() = 0;
    // Hands over at once, to ReceiveFrame, the pieces read from the cable and not handed over
    // yet: a time-out is judged only once all that came before it is in.
    virtual void DeliverReceived() {}
};

// Request frames, built in place; each returns its length (8, 8 and 13 bytes).
int BuildReadRequest(uint8_t* frame, uint8_t slave, uint16_t address, uint16_t count);
int BuildWriteRequest(uint8_t* frame, uint8_t slave, uint16_t address, uint16_t value);
// Two registers: the low 16 bits first, each register big-endian.
int BuildWrite32Request(uint8_t* frame, uint8_t slave, uint16_t address, uint32_t value);

// Each byte as two upper-case hex digits followed by two blanks.
QString HexBytes(const uint8_t* bytes, int count);
// The status text of an exception code.
QString ExceptionText(uint8_t code);

// Where the bytes gathered since a request end. `Echo`: the request came back first (a
// converter with local echo); `Frame`: a whole frame of the answer's length; `Stray`: bytes
// that begin no answer to the request (all of them); `More`: more bytes must come (or the
// answer time-out end) before anything can be told.
enum class GatherCut { More, Echo, Frame, Stray };
struct GatherResult {
    GatherCut cut;
    int length; // bytes it takes from the start of `got`; 0 for More
};
// The length of the answer to `request` that `got` begins, by the request's function and
// register count: an exception 5 bytes, a read 5 + 2 per register, a write 8. 0 while fewer
// than two bytes came or when they begin no answer to it. Never more than 255.
int ExpectedAnswerLength(const uint8_t* request, int requestLength, const uint8_t* got, int n);
// What `got` (n bytes) holds. While `echoPossible`, bytes that repeat the request are
// awaited as its echo.
GatherResult CutGathered(const uint8_t* request, int requestLength, const uint8_t* got, int n, bool echoPossible);

extern const char* const kStatusOk;
extern const char* const kStatusReadError;
// A request that did not go out: the link is closed, or too many wait already.
extern const char* const kStatusNotSentNoLink;
extern const char* const kStatusNotSentQueueFull;
// The monitor line of a request that did not go out starts with one of these.
extern const char* const kLineNotSentNoLink;
extern const char* const kLineNotSentQueueFull;

// The tester's Modbus RTU master: builds and sends requests one at a time and checks each
// answer once. A converter hands the bytes of an answer over in pieces, so the pieces are
// gathered until the answer's length is in (behind the request's echo, if the converter
// gives one) or the answer time-out ends; the time-out is judged by when the bytes arrived,
// not by when they are handled. A request asked for while another waits for its answer
// leaves when that answer is in or timed out: on the half-duplex bus two would collide.
// After a time-out the bus is held until the late answer has passed or the line has been
// silent for a while, and an answer is taken only for the request it can belong to. Bytes
// that answer nothing (a late answer, bytes beyond the answer) reach the monitor only.
// A request that does not go out says so in the status field and the monitor.
// Runs on the UI thread only.
class CModbus {
public:
    static constexpr uint8_t kCheckFailed = 0xFF;
    // Requests that may wait for the bus; one more asked for is refused.
    static constexpr size_t kMaxQueuedRequests = 16;

    CModbus(ModbusLink& link, TesterView& view);

    // How long a request waits for its answer.
    int AnswerTimeoutMs = 300;
    // After a time-out, how long the line must have been silent before the next request
    // leaves (unless the late answer came whole before).
    int SilenceAfterTimeOutMs = 200;
    // The clock in milliseconds (steady; tests pass their own). The link stamps what it
    // reads on the same clock.
    void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

    uint8_t RxLength = 0;
    uint8_t TxFrame[256] = {};
    uint8_t RxFrame[256] = {};
    uint32_t FrameLength = 0;

    void ReadRegisters(uint8_t slave, uint16_t address, uint16_t count);
    void WriteRegister(uint8_t slave, uint16_t address, uint16_t value);
    void WriteReal(uint8_t slave, uint16_t address, uint32_t bits);
    void WriteDInt(uint8_t slave, uint16_t address, int32_t value);

    // One chunk read by the link, which arrived at `arrivedMs` on the master's clock.
    void ReceiveFrame(const uint8_t* bytes, int count, int64_t arrivedMs);
    // One chunk that arrived just now.
    void ReceiveFrame(const uint8_t* bytes, int count) { ReceiveFrame(bytes, count, Now()); }
    // Ends the exchange whose answer time-out has passed (what was gathered is checked once)
    // and the hold after it once the line was silent long enough; the next request asked
    // for then leaves. Takes what the link has read first. The master's timer calls it; a
    // clock of the tests' own is served by calling it after moving the clock on.
    void CheckAnswerTime();
    // The link was opened or closed: what was learnt of the converter is forgotten, and on
    // a close the requests that wait are dropped, each with a word.
    void LinkOpened();
    void LinkClosed();
    // Checks RxFrame[0..RxLength): 0 accepted, the exception code of a 5-byte frame, or
    // kCheckFailed. `data` points into RxFrame after a frame that passed, else is null.
    uint8_t CheckFrame(uint8_t& slave, uint8_t& function, uint8_t& third, const uint8_t*& data, int& dataCount);

    // A request went out and neither its answer nor its time-out has come yet; also while
    // the rest of the answer window is listened to after a reply that repeated a 0x06
    // request byte for byte, as long as it is not known whether the converter echoes (it
    // may be the echo, and the controller's exception may still follow).
    bool AwaitingAnswer() const;
    // No request waits for its answer or for the bus to be free, and none waits to leave.
    bool BusFree() const { return !pending_.active && !hold_.active && queue_.empty(); }
    size_t QueuedRequests() const { return queue_.size(); }

private:
    struct Request {
        std::vector<uint8_t> frame;
        uint8_t slave;
        uint8_t function;
        uint16_t address;
        uint16_t count;
    };
    enum class NotSent { NoLink, QueueFull };
    void Send(int length, const uint8_t* frame, uint8_t slave, uint8_t function, uint16_t address, uint16_t count);
    // Writes the request; false when it could not be written.
    bool Transmit(const Request& r);
    // Sends the requests asked for meanwhile, while the bus is free, until one is on the wire.
    void SendQueued();
    // Tells that a request did not go out, in the monitor and the status field.
    void ReportNotSent(const Request& r, NotSent why);
    void DropQueued(NotSent why);
    void EndExchange();
    // The answer window of the request on the wire has ended.
    void TimeOut();
    void EndHold();
    void ArmTimer();
    // The bytes gathered for the request on the wire, cut into frames.
    void GatherAnswer(const uint8_t* bytes, int n);
    // Bytes after a time-out, while the bus is held for the late answer.
    void GatherLate(const uint8_t* bytes, int n, int64_t arrivedMs);
    bool EchoPossible() const;
    enum class Outcome { Failed, Answer, Other };
    // Checks a frame that may be the answer and shows the outcome.
    Outcome CheckAnswer(const uint8_t* bytes, int count);
    // Bytes that answer nothing: a monitor line only.
    void ShowRx(const uint8_t* bytes, int count);
    bool TakeAsAnswer(uint8_t slave, uint8_t function, uint8_t third, bool exception);
    int64_t Now() const { return clock_(); }

    ModbusLink& link_;
    TesterView& view_;
    std::function<int64_t()> clock_;
    QTimer answerTimer_;
    struct Pending {
        bool active = false;
        uint8_t slave = 0;
        uint8_t function = 0;
        uint16_t address = 0;
        uint16_t count = 0;
        int length = 0;         // of the request in TxFrame
        bool echoTaken = false; // a reply equal to the 0x06 request was taken as the answer
        bool echoCut = false;   // the converter's echo of the request came and was set aside
        int64_t sentAt = 0;
    } pending_;
    // After a time-out without an answer: the request in TxFrame may still be answered late.
    struct Hold {
        bool active = false;
        int64_t lastHeard = 0; // the time-out, or the arrival of the latest late byte
    } hold_;
    // Whether the converter gives each request back before its answer, as the exchanges on
    // this connection tell: those of reads and 32-bit writes, whose echo differs from their
    // answer, and a 0x06 reply followed by a second one.
    enum class Echo { Unknown, Yes, No };
    Echo converterEcho_ = Echo::Unknown;
    // Bytes of the answer (or the late answer) gathered so far.
    uint8_t gathered_[256] = {};
    int gatheredCount_ = 0;
    // Requests asked for while the bus was busy, in the order asked.
    std::deque<Request> queue_;
    // A request is being written: a close of the link meanwhile is reported by the writer.
    bool transmitting_ = false;
};

} // namespace tester
