#include "tester/modbus.h"

#include "common/crc16.h"
#include "platform/colorcodes.h"

#include <algorithm>
#include <cstring>

namespace tester {

const char* const kStatusOk = "OK";
const char* const kStatusReadError = "Błąd odczytu danych. Spróbuj ponownie.";

namespace {
int AppendCrc(uint8_t* f, int length)
{
    const uint16_t crc = ModbusCrc16(f, size_t(length));
    f[length] = uint8_t(crc >> 8); // the standard CRC's low byte first
    f[length + 1] = uint8_t(crc & 0xFF);
    return length + 2;
}

void PutU16BE(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v & 0xFF);
}
} // namespace

namespace {
// Slave, function, register address and one 16-bit field: the layout of 0x03 and 0x06.
int BuildWordRequest(uint8_t* f, uint8_t slave, uint8_t function, uint16_t address, uint16_t word)
{
    f[0] = slave;
    f[1] = function;
    PutU16BE(f + 2, address);
    PutU16BE(f + 4, word);
    return AppendCrc(f, 6);
}
} // namespace

int BuildReadRequest(uint8_t* f, uint8_t slave, uint16_t address, uint16_t count)
{
    return BuildWordRequest(f, slave, 0x03, address, count);
}

int BuildWriteRequest(uint8_t* f, uint8_t slave, uint16_t address, uint16_t value)
{
    return BuildWordRequest(f, slave, 0x06, address, value);
}

int BuildWrite32Request(uint8_t* f, uint8_t slave, uint16_t address, uint32_t value)
{
    f[0] = slave;
    f[1] = 0x10;
    PutU16BE(f + 2, address);
    PutU16BE(f + 4, 2);
    f[6] = 4;
    PutU16BE(f + 7, uint16_t(value & 0xFFFF));
    PutU16BE(f + 9, uint16_t(value >> 16));
    return AppendCrc(f, 11);
}

QString HexBytes(const uint8_t* bytes, int count)
{
    static const char digits[] = "0123456789ABCDEF";
    QString s;
    s.reserve(count * 4);
    for (int i = 0; i < count; ++i) {
        s += QLatin1Char(digits[bytes[i] >> 4]);
        s += QLatin1Char(digits[bytes[i] & 0x0F]);
        s += QLatin1String("  ");
    }
    return s;
}

QString ExceptionText(uint8_t code)
{
    switch (code) {
    case 1: return QStringLiteral("Błąd MODBUS 1 - nieobsługiwana funkcja.");
    case 2: return QStringLiteral("Błąd MODBUS 2 - przekroczony adres rejestrów.");
    case 3: return QStringLiteral("Błąd MODBUS 3 - przekroczony zakres rejestrów.");
    case 4: return QStringLiteral("Błąd MODBUS 4 - przekroczona wartość.");
    default: return QStringLiteral("Błąd MODBUS %1 - nieznany kod błędu.").arg(code);
    }
}

CModbus::CModbus(ModbusLink& link, TesterView& view)
    : link_(link)
    , view_(view)
{
}

void CModbus::Send(int length, uint8_t slave, uint8_t function, uint16_t address, uint16_t count)
{
    // A new request replaces the one before: whatever answers that one now comes late.
    pending_.active = false;
    if (!link_.Send(TxFrame, length))
        return;
    pending_.active = true;
    pending_.slave = slave;
    pending_.function = function;
    pending_.address = address;
    pending_.count = count;
    pending_.echoTaken = false;
    pending_.since.start();
}

void CModbus::ReadRegisters(uint8_t slave, uint16_t address, uint16_t count)
{
    Send(BuildReadRequest(TxFrame, slave, address, count), slave, 0x03, address, count);
}

void CModbus::WriteRegister(uint8_t slave, uint16_t address, uint16_t value)
{
    Send(BuildWriteRequest(TxFrame, slave, address, value), slave, 0x06, address, 1);
}

void CModbus::WriteReal(uint8_t slave, uint16_t address, uint32_t bits)
{
    Send(BuildWrite32Request(TxFrame, slave, address, bits), slave, 0x10, address, 2);
}

void CModbus::WriteDInt(uint8_t slave, uint16_t address, int32_t value)
{
    Send(BuildWrite32Request(TxFrame, slave, address, uint32_t(value)), slave, 0x10, address, 2);
}

bool CModbus::AwaitingAnswer() const
{
    return pending_.active && pending_.since.isValid() && pending_.since.elapsed() < AnswerTimeoutMs;
}

uint8_t CModbus::CheckFrame(uint8_t& slave, uint8_t& function, uint8_t& third, const uint8_t*& data, int& dataCount)
{
    data = nullptr;
    dataCount = 0;
    if (RxLength < 5) {
        RxLength = 0;
        return kCheckFailed;
    }
    const uint16_t crc = ModbusCrc16(RxFrame, size_t(RxLength - 2));
    if (RxFrame[RxLength - 2] != uint8_t(crc >> 8) || RxFrame[RxLength - 1] != uint8_t(crc & 0xFF)) {
        RxLength = 0;
        return kCheckFailed;
    }
    slave = RxFrame[0];
    function = RxFrame[1];
    third = RxFrame[2];
    FrameLength = RxLength;
    RxLength = 0;
    data = RxFrame + 3;
    dataCount = int(FrameLength) - 5;
    return FrameLength >= 6 ? 0 : third;
}

int CModbus::AnswerLength() const { return pending_.function == 0x03 ? 5 + 2 * pending_.count : 8; }

bool CModbus::TakeAsAnswer(uint8_t slave, uint8_t function, uint8_t third, bool exception)
{
    if (!pending_.active || slave != pending_.slave)
        return false;
    const bool repeatsRequest = FrameLength == 8 && std::memcmp(RxFrame, TxFrame, 8) == 0;
    if (pending_.echoTaken) {
        // Behind a converter with local echo the reply taken was the echo: the controller's
        // exception, coming within the answer window, is the answer. Its good reply, a second
        // copy of the request, only confirms what is shown.
        const bool inWindow = pending_.since.elapsed() < AnswerTimeoutMs;
        if (exception && function == (pending_.function | 0x80) && inWindow) {
            pending_.active = false;
            return true;
        }
        if (repeatsRequest || !inWindow)
            pending_.active = false;
        return false;
    }
    bool fits = false;
    if (exception) {
        fits = function == (pending_.function | 0x80);
    } else if (function == pending_.function) {
        const uint16_t address = uint16_t(RxFrame[2] << 8 | RxFrame[3]);
        const uint16_t count = uint16_t(RxFrame[4] << 8 | RxFrame[5]);
        switch (function) {
        case 0x03: fits = third == 2 * pending_.count && FrameLength == 5u + third; break;
        case 0x06: fits = FrameLength == 8 && address == pending_.address; break;
        case 0x10: fits = FrameLength == 8 && address == pending_.address && count == pending_.count; break;
        default: break;
        }
    }
    if (fits) {
        if (function == 0x06 && repeatsRequest)
            pending_.echoTaken = true;
        else
            pending_.active = false;
    }
    return fits;
}

void CModbus::ReceiveFrame(const uint8_t* bytes, int count)
{
    // A chunk comes from one read of at most 64 bytes; anything longer is cut to the buffer.
    const int n = std::clamp(count, 0, 255);
    RxLength = uint8_t(n);
    if (n > 0)
        std::memcpy(RxFrame, bytes, size_t(n));

    uint8_t slave = 0, function = 0, third = 0;
    const uint8_t* data = nullptr;
    int dataCount = 0;
    CheckFrame(slave, function, third, data, dataCount);
    // Passed the check: its data pointer is set (an exception code 0xFF looks like a failure).
    const bool valid = data != nullptr;
    // A 5-byte frame is an exception response whatever its code, 0 and 0xFF included.
    const bool exception = valid && FrameLength == 5;
    const bool answer = valid && TakeAsAnswer(slave, function, third, exception);
    // A whole frame that failed the check still ends the exchange: the bus is free again.
    if (!valid && pending_.active
        && (n >= AnswerLength() || (n == 5 && RxFrame[1] == (pending_.function | 0x80))))
        pending_.active = false;

    if (answer && !exception) {
        link_.CountGoodResponse();
        view_.ShowRegisterValue(function, third, data, dataCount);
    }
    if (!view_.RxPreviewOn())
        return;
    view_.AppendMonitorLine(QStringLiteral("Rx: ") + HexBytes(RxFrame, n), kRxLineColor);
    if (valid && !answer)
        return;
    ResponseFields f;
    if (!valid) {
        f.status = QString::fromUtf8(kStatusReadError);
        f.statusColor = clError;
    } else {
        f.function = QString::number(function);
        f.status = exception ? ExceptionText(third) : QString::fromUtf8(kStatusOk);
        f.statusColor = exception ? uint32_t(clError) : uint32_t(clOk);
        f.data = QStringLiteral("  ") + HexBytes(data, std::min<int>(third, dataCount));
    }
    view_.ShowResponse(f);
}

} // namespace tester
