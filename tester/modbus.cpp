#include "tester/modbus.h"

#include "common/crc16.h"
#include "platform/colorcodes.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace tester {

const char* const kStatusOk = "OK";
const char* const kStatusReadError = "Błąd odczytu danych. Spróbuj ponownie.";
const char* const kStatusNotSentNoLink = "Brak połączenia - zapytanie nie zostało wysłane.";
const char* const kStatusNotSentQueueFull = "Zbyt wiele zapytań w kolejce - zapytanie nie zostało wysłane.";
const char* const kLineNotSentNoLink = "Nie wysłano (brak połączenia): ";
const char* const kLineNotSentQueueFull = "Nie wysłano (pełna kolejka): ";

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

int ExpectedAnswerLength(const uint8_t* request, int requestLength, const uint8_t* got, int n)
{
    if (n < 2 || requestLength < 2)
        return 0;
    const uint8_t function = request[1];
    if (got[1] == uint8_t(function | 0x80))
        return 5;
    if (got[1] != function)
        return 0;
    switch (function) {
    case 0x03: {
        if (requestLength < 6)
            return 0;
        const int count = request[4] << 8 | request[5];
        return std::min(5 + 2 * count, 255); // the longest frame the receive buffer takes
    }
    case 0x06:
    case 0x10: return 8;
    default: return 0;
    }
}

GatherResult CutGathered(const uint8_t* request, int requestLength, const uint8_t* got, int n, bool echoPossible)
{
    if (n <= 0 || requestLength < 2)
        return {GatherCut::More, 0};
    if (echoPossible && std::memcmp(got, request, size_t(std::min(n, requestLength))) == 0) {
        // A frame that repeats the request so far may still become its echo. Should the
        // answer itself begin so, it is taken when the answer time-out ends.
        if (n >= requestLength)
            return {GatherCut::Echo, requestLength};
        return {GatherCut::More, 0};
    }
    const int length = ExpectedAnswerLength(request, requestLength, got, n);
    if (length > 0 && n >= length)
        return {GatherCut::Frame, length};
    if (length == 0 && n >= 2) {
        // Up to where the answer (or the echo) may begin: the slave's address followed by
        // the request's function, as an answer or as an exception, or by nothing yet.
        const uint8_t function = request[1];
        int cut = 1;
        while (cut < n
               && !(got[cut] == request[0]
                    && (cut + 1 == n || got[cut + 1] == function || got[cut + 1] == uint8_t(function | 0x80))))
            ++cut;
        return {GatherCut::Stray, cut};
    }
    return {GatherCut::More, 0};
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

namespace {
int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

CModbus::CModbus(ModbusLink& link, TesterView& view)
    : link_(link)
    , view_(view)
    , clock_(SteadyMs)
{
    answerTimer_.setSingleShot(true);
    answerTimer_.setTimerType(Qt::PreciseTimer);
    answerTimer_.callOnTimeout([this] { CheckAnswerTime(); });
}

void CModbus::Send(int length, const uint8_t* frame, uint8_t slave, uint8_t function, uint16_t address, uint16_t count)
{
    Request r{std::vector<uint8_t>(frame, frame + length), slave, function, address, count};
    CheckAnswerTime();
    if (!BusFree() && queue_.size() >= kMaxQueuedRequests) {
        ReportNotSent(r, NotSent::QueueFull);
        return;
    }
    queue_.push_back(std::move(r));
    SendQueued();
}

bool CModbus::Transmit(const Request& r)
{
    pending_ = Pending{};
    hold_ = Hold{};
    gatheredCount_ = 0;
    const int length = std::min(int(r.frame.size()), int(sizeof TxFrame));
    std::memcpy(TxFrame, r.frame.data(), size_t(length));
    // Taken before the write: nothing read after this moment came before the request.
    const int64_t sentAt = Now();
    transmitting_ = true;
    const bool sent = link_.Send(TxFrame, length);
    transmitting_ = false;
    if (!sent)
        return false;
    pending_.active = true;
    pending_.slave = r.slave;
    pending_.function = r.function;
    pending_.address = r.address;
    pending_.count = r.count;
    pending_.length = length;
    pending_.sentAt = sentAt;
    ArmTimer();
    return true;
}

void CModbus::SendQueued()
{
    while (!pending_.active && !hold_.active && !queue_.empty()) {
        const Request r = std::move(queue_.front());
        queue_.pop_front();
        if (!Transmit(r)) {
            // The link is gone: neither this request nor those behind it can go out.
            ReportNotSent(r, NotSent::NoLink);
            DropQueued(NotSent::NoLink);
        }
    }
}

void CModbus::ReportNotSent(const Request& r, NotSent why)
{
    const bool noLink = why == NotSent::NoLink;
    view_.AppendMonitorLine(QString::fromUtf8(noLink ? kLineNotSentNoLink : kLineNotSentQueueFull)
                                + HexBytes(r.frame.data(), int(r.frame.size())),
                            kTxLineColor);
    view_.ShowStatus(QString::fromUtf8(noLink ? kStatusNotSentNoLink : kStatusNotSentQueueFull), clError);
}

void CModbus::DropQueued(NotSent why)
{
    std::deque<Request> dropped;
    dropped.swap(queue_);
    for (const Request& r : dropped)
        ReportNotSent(r, why);
}

void CModbus::LinkOpened()
{
    converterEcho_ = Echo::Unknown;
    pending_.active = false;
    hold_ = Hold{};
    gatheredCount_ = 0;
    answerTimer_.stop();
}

void CModbus::LinkClosed()
{
    LinkOpened();
    // A close while a request is being written is told by the writer, in the order asked.
    if (!transmitting_)
        DropQueued(NotSent::NoLink);
}

void CModbus::EndExchange()
{
    pending_.active = false;
    gatheredCount_ = 0;
    answerTimer_.stop();
    SendQueued();
}

void CModbus::ReadRegisters(uint8_t slave, uint16_t address, uint16_t count)
{
    uint8_t f[16];
    Send(BuildReadRequest(f, slave, address, count), f, slave, 0x03, address, count);
}

void CModbus::WriteRegister(uint8_t slave, uint16_t address, uint16_t value)
{
    uint8_t f[16];
    Send(BuildWriteRequest(f, slave, address, value), f, slave, 0x06, address, 1);
}

void CModbus::WriteReal(uint8_t slave, uint16_t address, uint32_t bits)
{
    uint8_t f[16];
    Send(BuildWrite32Request(f, slave, address, bits), f, slave, 0x10, address, 2);
}

void CModbus::WriteDInt(uint8_t slave, uint16_t address, int32_t value)
{
    uint8_t f[16];
    Send(BuildWrite32Request(f, slave, address, uint32_t(value)), f, slave, 0x10, address, 2);
}

bool CModbus::AwaitingAnswer() const { return pending_.active && Now() - pending_.sentAt < AnswerTimeoutMs; }

void CModbus::ArmTimer()
{
    int64_t due = 0;
    if (pending_.active)
        due = pending_.sentAt + AnswerTimeoutMs;
    else if (hold_.active)
        due = hold_.lastHeard + SilenceAfterTimeOutMs;
    else {
        answerTimer_.stop();
        return;
    }
    answerTimer_.start(int(std::clamp<int64_t>(due - Now(), 0, std::max(AnswerTimeoutMs, SilenceAfterTimeOutMs) + 1)));
}

void CModbus::CheckAnswerTime()
{
    if (!pending_.active && !hold_.active)
        return;
    // What the link read before now counts by when it arrived, so it goes in first.
    link_.DeliverReceived();
    if (pending_.active && Now() - pending_.sentAt >= AnswerTimeoutMs)
        TimeOut();
    if (hold_.active && Now() - hold_.lastHeard >= SilenceAfterTimeOutMs)
        EndHold();
    if (pending_.active || hold_.active)
        ArmTimer();
}

void CModbus::TimeOut()
{
    const bool answered = pending_.echoTaken;
    // A 0x06 reply taken as the answer and nothing after it: the converter gives no echo.
    if (answered && gatheredCount_ == 0)
        converterEcho_ = Echo::No;
    // Whatever came of the answer is checked once, whole or not.
    if (gatheredCount_ > 0) {
        uint8_t frame[sizeof gathered_];
        const int n = gatheredCount_;
        std::memcpy(frame, gathered_, size_t(n));
        gatheredCount_ = 0;
        CheckAnswer(frame, n);
    }
    const bool late = pending_.active && !answered;
    pending_.active = false;
    gatheredCount_ = 0;
    if (late) {
        // The answer may still come: the next request would meet it on the bus.
        hold_.active = true;
        hold_.lastHeard = pending_.sentAt + AnswerTimeoutMs;
        return;
    }
    EndExchange();
}

void CModbus::EndHold()
{
    hold_.active = false;
    if (gatheredCount_ > 0)
        ShowRx(gathered_, gatheredCount_);
    gatheredCount_ = 0;
    EndExchange();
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

bool CModbus::TakeAsAnswer(uint8_t slave, uint8_t function, uint8_t third, bool exception)
{
    if (!pending_.active || slave != pending_.slave)
        return false;
    const bool repeatsRequest = FrameLength == 8 && std::memcmp(RxFrame, TxFrame, 8) == 0;
    if (pending_.echoTaken) {
        // Behind a converter with local echo the reply taken was the echo: the controller's
        // exception is the answer. Its good reply, a second copy of the request, only
        // confirms what is shown.
        if (exception && function == (pending_.function | 0x80)) {
            pending_.active = false;
            converterEcho_ = Echo::Yes;
            return true;
        }
        if (repeatsRequest) {
            pending_.active = false;
            converterEcho_ = Echo::Yes;
        }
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
        // The answer to a 0x06 write repeats it: address and value.
        case 0x06: fits = repeatsRequest; break;
        case 0x10: fits = FrameLength == 8 && address == pending_.address && count == pending_.count; break;
        default: break;
        }
    }
    if (fits) {
        // Whether a reply equal to a 0x06 request is an echo only the converter can tell:
        // while that is not known, the rest of the answer window is listened to.
        if (function == 0x06 && !pending_.echoCut && converterEcho_ == Echo::Unknown)
            pending_.echoTaken = true;
        else
            pending_.active = false;
        // An answer to a read or a 32-bit write that came without the request before it.
        if (pending_.function != 0x06 && !pending_.echoCut)
            converterEcho_ = Echo::No;
    }
    return fits;
}

void CModbus::ShowRx(const uint8_t* bytes, int count)
{
    if (!view_.RxPreviewOn())
        return;
    // No line longer than the longest frame.
    for (int at = 0; at < count; at += 255)
        view_.AppendMonitorLine(QStringLiteral("Rx: ") + HexBytes(bytes + at, std::min(count - at, 255)), kRxLineColor);
}

CModbus::Outcome CModbus::CheckAnswer(const uint8_t* bytes, int count)
{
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
    const uint16_t address = pending_.address;
    const bool answer = valid && TakeAsAnswer(slave, function, third, exception);

    if (answer && !exception) {
        link_.CountGoodResponse();
        view_.ShowRegisterValue(address, function, third, data, dataCount);
    }
    const Outcome outcome = !valid ? Outcome::Failed : answer ? Outcome::Answer : Outcome::Other;
    if (!view_.RxPreviewOn())
        return outcome;
    view_.AppendMonitorLine(QStringLiteral("Rx: ") + HexBytes(RxFrame, n), kRxLineColor);
    if (valid && !answer)
        return outcome;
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
    return outcome;
}

bool CModbus::EchoPossible() const
{
    // A 0x06 request's echo is its good answer: it is set aside only behind a converter
    // known to echo.
    return !pending_.echoCut && !pending_.echoTaken && (pending_.function != 0x06 || converterEcho_ == Echo::Yes);
}

void CModbus::ReceiveFrame(const uint8_t* bytes, int count, int64_t arrivedMs)
{
    const int n = std::max(count, 0);
    if (pending_.active && arrivedMs - pending_.sentAt >= AnswerTimeoutMs) {
        // The answer window ended before these bytes came, however late they are handled.
        // Should the next request leave at once, these bytes came before it.
        TimeOut();
        if (hold_.active)
            GatherLate(bytes, n, arrivedMs);
        else
            ShowRx(bytes, n);
        return;
    }
    if (pending_.active) {
        // Bytes that were in before the request left cannot answer it.
        if (arrivedMs < pending_.sentAt)
            ShowRx(bytes, n);
        else
            GatherAnswer(bytes, n);
    } else if (hold_.active) {
        GatherLate(bytes, n, arrivedMs);
    } else {
        ShowRx(bytes, n);
    }
}

void CModbus::GatherAnswer(const uint8_t* bytes, int n)
{
    while (n > 0) {
        const int take = std::min(n, int(sizeof gathered_) - gatheredCount_);
        std::memcpy(gathered_ + gatheredCount_, bytes, size_t(take));
        gatheredCount_ += take;
        bytes += take;
        n -= take;
        while (pending_.active) {
            const GatherResult r = CutGathered(TxFrame, pending_.length, gathered_, gatheredCount_, EchoPossible());
            if (r.cut == GatherCut::More)
                break;
            uint8_t frame[sizeof gathered_];
            std::memcpy(frame, gathered_, size_t(r.length));
            gatheredCount_ -= r.length;
            std::memmove(gathered_, gathered_ + r.length, size_t(gatheredCount_));
            if (r.cut == GatherCut::Frame) {
                // A whole frame that fails the check ends the exchange too: the bus is free.
                if (CheckAnswer(frame, r.length) == Outcome::Failed)
                    pending_.active = false;
                continue;
            }
            if (r.cut == GatherCut::Echo) {
                pending_.echoCut = true;
                converterEcho_ = Echo::Yes;
            }
            ShowRx(frame, r.length);
        }
        if (!pending_.active) {
            // Bytes beyond the answer answer nothing: the answer stands.
            std::vector<uint8_t> rest(gathered_, gathered_ + gatheredCount_);
            rest.insert(rest.end(), bytes, bytes + n);
            gatheredCount_ = 0;
            ShowRx(rest.data(), int(rest.size()));
            EndExchange();
            return;
        }
        if (gatheredCount_ == int(sizeof gathered_)) {
            // A buffer full of bytes that begin no answer: checked once, and the wait ends.
            CheckAnswer(gathered_, gatheredCount_);
            pending_.active = false;
            gatheredCount_ = 0;
            EndExchange();
            return;
        }
    }
}

void CModbus::GatherLate(const uint8_t* bytes, int n, int64_t arrivedMs)
{
    hold_.lastHeard = std::max(hold_.lastHeard, arrivedMs);
    while (n > 0 && hold_.active) {
        const int take = std::min(n, int(sizeof gathered_) - gatheredCount_);
        std::memcpy(gathered_ + gatheredCount_, bytes, size_t(take));
        gatheredCount_ += take;
        bytes += take;
        n -= take;
        bool passed = false;
        while (!passed) {
            const GatherResult r = CutGathered(TxFrame, pending_.length, gathered_, gatheredCount_, EchoPossible());
            if (r.cut == GatherCut::More)
                break;
            if (r.cut == GatherCut::Echo)
                pending_.echoCut = true;
            // The late answer has passed: shown, and taken for nothing.
            passed = r.cut == GatherCut::Frame;
            ShowRx(gathered_, r.length);
            gatheredCount_ -= r.length;
            std::memmove(gathered_, gathered_ + r.length, size_t(gatheredCount_));
        }
        if (passed || gatheredCount_ == int(sizeof gathered_)) {
            std::vector<uint8_t> rest(gathered_, gathered_ + gatheredCount_);
            rest.insert(rest.end(), bytes, bytes + n);
            gatheredCount_ = 0;
            ShowRx(rest.data(), int(rest.size()));
            EndHold();
            return;
        }
    }
    if (hold_.active)
        ArmTimer();
}

} // namespace tester
