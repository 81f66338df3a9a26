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

// The tester's Modbus RTU master: builds and sends requests one at a time and checks each
// answer once. A converter hands the bytes of an answer over in pieces, so the pieces are
// gathered until the answer's length is in (behind the request's echo, if the converter
// gives one) or the answer time-out ends. A request asked for while another waits for its
// answer leaves when that answer is in or timed out: on the half-duplex bus two would
// collide. Frames that do not answer the request (a late answer, bytes beyond the answer)
// are shown in the monitor; those that fail the check also show the read error.
// Runs on the UI thread only.
class CModbus {
public:
    static constexpr uint8_t kCheckFailed = 0xFF;

    CModbus(ModbusLink& link, TesterView& view);

    // How long a request waits for its answer.
    int AnswerTimeoutMs = 300;
    // The clock in milliseconds (steady; tests pass their own).
    void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

    uint8_t RxLength = 0;
    uint8_t TxFrame[256] = {};
    uint8_t RxFrame[256] = {};
    uint32_t FrameLength = 0;

    void ReadRegisters(uint8_t slave, uint16_t address, uint16_t count);
    void WriteRegister(uint8_t slave, uint16_t address, uint16_t value);
    void WriteReal(uint8_t slave, uint16_t address, uint32_t bits);
    void WriteDInt(uint8_t slave, uint16_t address, int32_t value);

    // One chunk read by the link.
    void ReceiveFrame(const uint8_t* bytes, int count);
    // Ends the exchange whose answer time-out has passed: what was gathered is checked once
    // and the next request asked for leaves. The master's timer calls it; a clock of the
    // tests' own is served by calling it after moving the clock on.
    void CheckAnswerTime();
    // Checks RxFrame[0..RxLength): 0 accepted, the exception code of a 5-byte frame, or
    // kCheckFailed. `data` points into RxFrame after a frame that passed, else is null.
    uint8_t CheckFrame(uint8_t& slave, uint8_t& function, uint8_t& third, const uint8_t*& data, int& dataCount);

    // A request went out and neither its answer nor its time-out has come yet; also while
    // the rest of the answer window is listened to after a reply that repeated a 0x06
    // request byte for byte, as long as it is not known whether the converter echoes (it
    // may be the echo, and the controller's exception may still follow).
    bool AwaitingAnswer() const;
    // No request waits for its answer and none waits to leave.
    bool BusFree() const { return !AwaitingAnswer() && queue_.empty(); }

private:
    struct Request {
        std::vector<uint8_t> frame;
        uint8_t slave;
        uint8_t function;
        uint16_t address;
        uint16_t count;
    };
    void Send(int length, const uint8_t* frame, uint8_t slave, uint8_t function, uint16_t address, uint16_t count);
    // Writes the request; false when it could not be written.
    bool Transmit(const Request& r);
    // Sends the requests asked for meanwhile until one is on the wire.
    void SendQueued();
    void EndExchange();
    enum class Outcome { Failed, Answer, Other };
    // Checks one frame (or whatever bytes came) and shows the outcome; only while
    // `mayAnswer` can it be taken as the answer.
    Outcome CheckChunk(const uint8_t* bytes, int count, bool mayAnswer);
    bool ReadQueued() const;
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
    uint64_t exchange_ = 0; // counts requests written
    // Whether the converter gives each request back before its answer, as the exchanges so
    // far tell: those of reads and 32-bit writes, whose echo differs from their answer, and
    // a 0x06 reply followed by a second one.
    enum class Echo { Unknown, Yes, No };
    Echo converterEcho_ = Echo::Unknown;
    // Bytes of the answer gathered so far.
    uint8_t gathered_[256] = {};
    int gatheredCount_ = 0;
    // Requests asked for while the bus was busy, in the order asked.
    std::deque<Request> queue_;
};

} // namespace tester
