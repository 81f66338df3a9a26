#pragma once
#include "tester/testerview.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdint>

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

extern const char* const kStatusOk;
extern const char* const kStatusReadError;

// The tester's Modbus RTU master: builds and sends requests, checks every chunk that the
// link reads and shows the outcome. Nothing waits for a response; the master only
// remembers its last request so that a frame that does not answer it (an echo of the
// request, a late answer to an earlier one) is shown in the monitor and nothing else.
class CModbus {
public:
    static constexpr uint8_t kCheckFailed = 0xFF;

    CModbus(ModbusLink& link, TesterView& view);

    // How long the cyclic read waits for an answer before it asks again.
    int AnswerTimeoutMs = 300;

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
    // Checks RxFrame[0..RxLength): 0 accepted, the exception code of a 5-byte frame, or
    // kCheckFailed. `data` points into RxFrame after a frame that passed, else is null.
    uint8_t CheckFrame(uint8_t& slave, uint8_t& function, uint8_t& third, const uint8_t*& data, int& dataCount);

    // A request went out and neither its answer nor its time-out has come yet; also while
    // the rest of the answer window is listened to after a reply that repeated a 0x06
    // request byte for byte (it may be the converter's echo, and the controller's
    // exception may still follow).
    bool AwaitingAnswer() const;

private:
    void Send(int length, uint8_t slave, uint8_t function, uint16_t address, uint16_t count);
    bool TakeAsAnswer(uint8_t slave, uint8_t function, uint8_t third, bool exception);
    // Bytes of a whole answer to the pending request (an exception is shorter).
    int AnswerLength() const;

    ModbusLink& link_;
    TesterView& view_;
    struct Pending {
        bool active = false;
        uint8_t slave = 0;
        uint8_t function = 0;
        uint16_t address = 0;
        uint16_t count = 0;
        bool echoTaken = false; // a reply equal to the 0x06 request was taken as the answer
        QElapsedTimer since;
    } pending_;
};

} // namespace tester
