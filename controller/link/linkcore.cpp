#include "controller/link/linkcore.h"

#include "common/byteorder.h"
#include "platform/timers.h"
#include "controller/link/ccomhid.h"
#include "controller/link/ccomserial.h"
#include "controller/link/payload.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {
// Over a transport without resends, how long polling stays off after a command that no
// acknowledgement has followed: as long as the COM port's wait with its four resends.
constexpr int kPollResumeMs = 500;
constexpr uint8_t kDeviceInfoRequest = 0x00;
// A resend that is held is looked at again this often.
constexpr int kRecheckMs = 20;
constexpr int kResends = 4;
// Poll ticks without a reply before the link counts as gone (about 1.5 s).
constexpr int kSilentTicks = 30;
constexpr int kProbeFrames = 4;

// Over USB nothing is resent: the emergency stop counts as unanswered after this.
constexpr int kUsbEmergencyMs = kPollResumeMs;

int64_t SteadyNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

class SteadyClock : public ILinkClock {
public:
    int64_t NowMs() const override { return SteadyNowMs(); }
};
SteadyClock g_steadyClock;

// The real COM port; its times are on the steady clock.
class ComSerialPort : public ILinkPort {
public:
    explicit ComSerialPort(CComSerial* serial)
        : s_(serial)
    {
    }
    bool Open(const QString& portName, int baud) override { return s_ && s_->Open(portName, baud) != 0; }
    void Close() override
    {
        if (s_)
            s_->Close();
    }
    bool IsOpen() const override { return s_ && s_->IsOpen(); }
    void SetRxSize(int size) override
    {
        if (s_)
            s_->SetRxSize(size);
    }
    uint64_t Send(const uint8_t* frame, int length) override { return s_ ? s_->Enqueue(frame, length, false) : 0; }
    uint64_t SendPriority(const uint8_t* frame, int length) override
    {
        return s_ ? s_->Enqueue(frame, length, true) : 0;
    }
    void DropQueued(const std::function<bool(const uint8_t*, int)>& drop) override
    {
        if (s_)
            s_->DropQueued(drop);
    }
    FrameWrite Written(uint64_t ticket) const override
    {
        FrameWrite w;
        if (!s_)
            return w;
        const CComSerial::FrameWrite c = s_->Written(ticket);
        w.state = FrameWrite::State(c.state);
        w.doneMs = c.doneMs;
        w.end = c.end;
        return w;
    }
    Input Incoming() const override
    {
        Input in;
        if (s_) {
            const CComSerial::InputState c = s_->Input();
            in.reached = c.reached;
            in.waiting = c.waiting;
        }
        return in;
    }
    void DeliverPending() override
    {
        if (s_)
            s_->DeliverPending();
    }
    int64_t BlockTimeMs() const override { return s_ ? s_->BlockTimeMs() : 0; }

private:
    CComSerial* s_;
};
} // namespace

TLinkCore::TLinkCore(CComSerial* serial, CComHID* hid, QObject* parent)
    : QObject(parent)
    , serial_(serial)
    , hid_(hid)
    , serialPort_(std::make_unique<ComSerialPort>(serial))
    , port_(serialPort_.get())
    , clock_(&g_steadyClock)
{
    TimerCom.setObjectName(QStringLiteral("TimerCom"));
    TimeCheckConnection.setObjectName(QStringLiteral("TimeCheckConnection"));
    TimerReadData.setObjectName(QStringLiteral("TimerReadData"));
    TimerTimeout.setObjectName(QStringLiteral("TimerTimeout"));
    TimerPollResume.setObjectName(QStringLiteral("TimerPollResume"));
    TimerEmergency.setObjectName(QStringLiteral("TimerEmergency"));
    TimerCom.setInterval(20);
    TimeCheckConnection.setInterval(200);
    TimerReadData.setInterval(50);
    TimerTimeout.setInterval(kResendMs);
    TimerTimeout.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    TimerPollResume.setInterval(kPollResumeMs);
    TimerPollResume.setSingleShot(true);
    TimerEmergency.setInterval(kResendMs);
    TimerEmergency.setTimerType(Qt::PreciseTimer);
    connect(&TimerCom, &QTimer::timeout, this, &TLinkCore::TimerComTimer);
    connect(&TimeCheckConnection, &QTimer::timeout, this, &TLinkCore::TimeCheckConnectionTimer);
    connect(&TimerReadData, &QTimer::timeout, this, &TLinkCore::TimerReadDataTimer);
    connect(&TimerTimeout, &QTimer::timeout, this, &TLinkCore::TimerTimeoutTimer);
    connect(&TimerPollResume, &QTimer::timeout, this, &TLinkCore::TimerPollResumeTimer);
    connect(&TimerEmergency, &QTimer::timeout, this, &TLinkCore::TimerEmergencyTimer);
    if (hid_)
        SeenHidArrivals = hid_->Arrivals();
}

TLinkCore::~TLinkCore() { Halt(); }

void TLinkCore::SetTransports(CComSerial* serial, CComHID* hid)
{
    const bool ownPort = port_ == serialPort_.get();
    serial_ = serial;
    hid_ = hid;
    serialPort_ = std::make_unique<ComSerialPort>(serial);
    if (ownPort)
        port_ = serialPort_.get();
    if (hid_)
        SeenHidArrivals = hid_->Arrivals();
}

void TLinkCore::SetPort(ILinkPort* port) { port_ = port ? port : serialPort_.get(); }

void TLinkCore::SetClock(ILinkClock* clock) { clock_ = clock ? clock : &g_steadyClock; }

void TLinkCore::StartTimer(QTimer& timer, int ms)
{
    timer.start(ms);
    clock_->TimerStarted(timer);
}

void TLinkCore::SwitchOnTimer(QTimer& timer)
{
    if (timer.isActive())
        return;
    SwitchOn(timer);
    clock_->TimerStarted(timer);
}

void TLinkCore::Configure(const QStringList& ports, const QList<int>& bauds, bool serial)
{
    PortNames = ports;
    Bauds = bauds;
    ComType = serial ? 1 : 0;
}

TLinkCore::LinkStatus TLinkCore::Status() const
{
    LinkStatus s;
    s.state = LinkState;
    s.online = Online;
    s.serial = ComType == 1;
    s.polling = TimerReadData.isActive();
    s.waiting = Waiting() || EmergencyWaiting() || !HeldWaits.empty();
    s.wait = AckWait;
    s.waitCode = AckWaitCode;
    s.search = SearchState;
    return s;
}

void TLinkCore::Start()
{
    StartTimer(TimerCom, 20);
    StartTimer(TimeCheckConnection, 200);
}

void TLinkCore::Halt()
{
    for (QTimer* t :
         {&TimerCom, &TimeCheckConnection, &TimerReadData, &TimerTimeout, &TimerPollResume, &TimerEmergency})
        t->stop();
}

void TLinkCore::ResumePolling() { SwitchOnTimer(TimerReadData); }

bool TLinkCore::NothingWaits() const { return !Waiting() && !EmergencyWaiting() && HeldWaits.empty(); }

void TLinkCore::Connect(bool serial, const QString& portName, int baud)
{
    UsbDisconnected = false;
    RxStream.Clear();
    bool opened = false;
    if (serial) {
        port_->Close();
        ComType = 1;
        opened = port_->Open(portName, baud);
        if (opened) {
            SwitchOnTimer(TimerCom);
            SearchState = kSearchProbeChosen;
        }
    } else {
        ComType = 0;
        hid_->DeviceChange();
        opened = hid_->Open != 0;
        if (opened)
            SendCmd(kDeviceInfoRequest);
    }
    LinkState = opened ? kLinkPortOpen : kLinkPortClosed;
    TimeCheckConnectionTimer();
}

void TLinkCore::StopWaitAndPolling()
{
    TimerReadData.stop();
    TimerPollResume.stop();
    TimerTimeout.stop();
    if (AckWait == kAckWaiting)
        AckWait = kAckGivenUp;
    HeldWaits.clear(); // their chains are reported as the link goes
    ++waitChanges_;
    if (EmergencyAck == kAckWaiting) {
        TimerEmergency.stop();
        EmergencyAck = kAckGivenUp;
        emit EmergencyNotAnswered();
    }
}

void TLinkCore::Disconnect()
{
    const bool wasOnline = Online;
    StopWaitAndPolling();
    if (port_->IsOpen())
        port_->Close();
    RxStream.Clear();
    SearchState = kSearchIdle;
    Online = false;
    LinkState = kLinkDisconnected;
    if (wasOnline)
        emit LinkLost();
    // The USB device stays open; what it still sends must not bring the link back.
    if (ComType == 0)
        UsbDisconnected = true;
    emit LinkStateShown(kLinkDisconnected);
}

void TLinkCore::StartSearch()
{
    if (Online)
        return;
    ComType = 1; // the search is over COM ports
    SearchState = kSearchStart;
}

void TLinkCore::TimeCheckConnectionTimer()
{
    const bool open = ComType == 0 ? hid_ && hid_->Open != 0 : port_->IsOpen();
    // A controller plugged in anew counts as newly opened even when the check never saw
    // it gone, and it ends a "Disconnect" over USB.
    const bool arrived = hid_ && hid_->Arrivals() != SeenHidArrivals;
    if (hid_)
        SeenHidArrivals = hid_->Arrivals();
    if (arrived && hid_->Open)
        UsbDisconnected = false;

    if (open && (!LastOpenFlag || (ComType == 0 && arrived))) {
        if (ComType == 0)
            SendCmd(kDeviceInfoRequest); // a device that has just opened is asked who it is
    } else if (!open && LastOpenFlag) {
        const bool wasOnline = Online;
        LinkState = kLinkDisconnected;
        Online = false;
        StopWaitAndPolling();
        if (wasOnline)
            emit LinkLost(); // a read or write under way did not finish
    } else if (LinkState == kLinkConnected && LastShownLinkState != kLinkConnected) {
        Online = true;
        // A wait still open brings polling back when it ends: polls would hold its answer up.
        if (NothingWaits())
            SwitchOnTimer(TimerReadData);
    }
    LastOpenFlag = open ? 1 : 0;
    if (LinkState != LastShownLinkState) {
        LastShownLinkState = LinkState;
        emit LinkStateShown(LinkState);
    }
}

void TLinkCore::Receive(const char* data, int length)
{
    if (!data || length < 0)
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    if (ComType != 1) {
        if (!UsbDisconnected)
            Deliver(bytes, size_t(length));
        return;
    }
    // The port's blocks end anywhere: after several replies that came without a gap, or
    // inside one. The stream hands on every whole frame as a reply of its own.
    const int64_t at = port_->BlockTimeMs() ? port_->BlockTimeMs() : NowMs();
    RxStream.Feed(bytes, size_t(length), at, [this](const uint8_t* payload, size_t n) {
        SearchState = kSearchAnswered;
        Deliver(payload, n);
    });
}

void TLinkCore::Deliver(const uint8_t* payload, size_t length)
{
    RxSilenceTicks = 0;
    LinkState = kLinkConnected;
    uint8_t buffer[kPayloadSize];
    CopyPayload(payload, length, buffer);
    if (ReceiveObserver)
        ReceiveObserver(QByteArray(reinterpret_cast<const char*>(buffer), kPayloadSize));
    emit ReplyReceived(buffer);
}

void TLinkCore::TimerReadDataTimer()
{
    emit PollDue();
    if (++RxSilenceTicks > kSilentTicks) {
        RxSilenceTicks = 0;
        LinkState = kLinkDisconnected;
    }
}

void TLinkCore::TimerPollResumeTimer()
{
    // Over USB this is where a wait ends unanswered: nothing is resent there.
    if (AckWait == kAckWaiting && ComType == 0) {
        GiveUpWait();
        return;
    }
    // A wait still open ends by its answer, its resends or its report, and polling comes
    // back then; polls meanwhile would only delay all three.
    if (Online && NothingWaits())
        SwitchOnTimer(TimerReadData);
}

void TLinkCore::ArmPollResume()
{
    if (ComType == 0 || AckWait != kAckWaiting)
        StartTimer(TimerPollResume, kPollResumeMs);
    else
        TimerPollResume.stop(); // the wait's end brings polling back
}

void TLinkCore::ArmWait(const uint8_t* payload, int length, const uint8_t* frame, int frameLength)
{
    if (AckWait == kAckWaiting && !AckAnswered) {
        // Displaced before its reply came: it goes on once the new one has ended.
        HeldWait held;
        if (ComType == 1)
            held.frame.assign(SerialTxFrame, SerialTxFrame + SerialTxLength);
        held.code = AckWaitCode;
        held.argument = AckWaitArgument;
        held.resendsLeft = ResendsLeft;
        held.generation = AckWaitGeneration;
        held.timing = TxTiming;
        HeldWaits.push_back(std::move(held));
        if (HeldWaits.size() > kMaxHeldWaits) {
            const HeldWait oldest = HeldWaits.front();
            HeldWaits.erase(HeldWaits.begin());
            emit RequestNotAnswered(oldest.code, oldest.generation);
        }
    }
    if (frame && frameLength > 0 && frameLength <= int(sizeof SerialTxFrame)) {
        std::memcpy(SerialTxFrame, frame, size_t(frameLength));
        SerialTxLength = uint8_t(frameLength);
    }
    ResendsLeft = kResends;
    TxTiming = CopyTiming();
    AckWaitCode = payload[0];
    AckWaitArgument = length > 1 ? payload[1] : 0;
    AckAnswered = false;
    AckWait = kAckWaiting;
    AckWaitGeneration = ++generations_;
    ++WaitSerial;
    ++waitChanges_;
}

void TLinkCore::ResumeHeldWait()
{
    if (HeldWaits.empty())
        return;
    HeldWait held = std::move(HeldWaits.back());
    HeldWaits.pop_back();
    if (!held.frame.empty()) {
        std::memcpy(SerialTxFrame, held.frame.data(), held.frame.size());
        SerialTxLength = uint8_t(held.frame.size());
    }
    AckWaitCode = held.code;
    AckWaitArgument = held.argument;
    AckWaitGeneration = held.generation;
    ResendsLeft = held.resendsLeft;
    TxTiming = held.timing;
    TxTiming.holdSinceMs = 0;
    AckAnswered = false;
    AckWait = kAckWaiting;
    ++waitChanges_;
    // A full period from now: its reply may still be on its way.
    TxTiming.restartMs = NowMs();
    if (ComType == 1) {
        if (!EmergencyWaiting())
            StartTimer(TimerTimeout, kResendMs);
    } else {
        StartTimer(TimerPollResume, kPollResumeMs);
    }
}

void TLinkCore::GiveUpWait()
{
    TimerTimeout.stop();
    TimerPollResume.stop();
    AckWait = kAckGivenUp;
    AckAnswered = false;
    ++waitChanges_;
    const uint8_t code = AckWaitCode;
    const unsigned generation = AckWaitGeneration;
    ResumeHeldWait();
    // Polling comes back, so the display goes on and the watchdog sees a dead link.
    if (Online && NothingWaits())
        SwitchOnTimer(TimerReadData);
    emit RequestNotAnswered(code, generation);
}

void TLinkCore::SendData(const void* payload, int length)
{
    Route(static_cast<const uint8_t*>(payload), length, false);
}

void TLinkCore::SendDataAck(const void* payload, int length)
{
    TimerReadData.stop();
    Route(static_cast<const uint8_t*>(payload), length, true);
    ArmPollResume();
}

void TLinkCore::SendDataPaced(const void* payload, int length)
{
    TimerReadData.stop();
    const auto* p = static_cast<const uint8_t*>(payload);
    if (SendObserver)
        SendObserver(QByteArray(reinterpret_cast<const char*>(p), length), true);
    if (ComType == 0) {
        if (hid_)
            hid_->Send(p, length);
    } else {
        Serial_SendFrame(p, length, false);
    }
    ArmPollResume();
}

void TLinkCore::SendCmd(uint8_t code)
{
    TimerReadData.stop();
    Route(&code, 1, true);
    ArmPollResume();
}

void TLinkCore::SendCmdNoAck(uint8_t code)
{
    TimerReadData.stop();
    Route(&code, 1, false);
    ArmPollResume();
}

void TLinkCore::SendCmdByte(uint8_t code, uint8_t argument)
{
    TimerReadData.stop();
    const uint8_t p[2] = {code, argument};
    Route(p, 2, true);
    ArmPollResume();
}

void TLinkCore::SendCmdLong(uint8_t code, int32_t value)
{
    TimerReadData.stop();
    uint8_t p[5] = {code};
    WriteU32LE(static_cast<uint32_t>(value), p + 1);
    Route(p, 5, true);
    ArmPollResume();
}

void TLinkCore::Route(const uint8_t* payload, int length, bool wait)
{
    if (SendObserver)
        SendObserver(QByteArray(reinterpret_cast<const char*>(payload), length), wait);
    if (ComType == 0) {
        // The same wait as over a COM port, without resends: it ends on the request's own
        // reply, or unanswered when polling comes back after a while.
        if (wait && length > 0)
            ArmWait(payload, length, nullptr, 0);
        if (hid_)
            hid_->Send(payload, length);
    } else {
        Serial_SendFrame(payload, length, wait);
    }
}

bool TLinkCore::SendEmergency(const void* payload, int length)
{
    const auto* p = static_cast<const uint8_t*>(payload);
    if (!p || length <= 0 || length > kPayloadSize)
        return false;
    if (ComType == 0) {
        if (!hid_ || !hid_->Open || UsbDisconnected)
            return false;
    } else if (!Online || !port_->IsOpen()) {
        return false;
    }
    TimerReadData.stop();
    if (SendObserver)
        SendObserver(QByteArray(reinterpret_cast<const char*>(p), length), true);
    if (ComType == 0) {
        if (!hid_->Send(p, length))
            return false;
        EmergencyResendsLeft = 0;
    } else {
        const int n = BuildSerialFrame(p, length, EmergencyFrame, int(sizeof EmergencyFrame));
        const uint64_t ticket = n == 0 ? 0 : port_->SendPriority(EmergencyFrame, n);
        if (ticket == 0)
            return false;
        EmergencyTiming = CopyTiming();
        Handed(EmergencyTiming, ticket, true);
        EmergencyLength = uint8_t(n);
        EmergencyResendsLeft = kResends;
        // The wait it interrupts is held meanwhile and goes on after it.
        TimerTimeout.stop();
    }
    EmergencyCode = p[0];
    EmergencyArgument = length > 1 ? p[1] : 0;
    EmergencyGeneration = ++generations_;
    EmergencyAck = kAckWaiting;
    StartTimer(TimerEmergency, ComType == 0 ? kUsbEmergencyMs : kResendMs);
    return true;
}

void TLinkCore::DropWaits(const std::function<bool(uint8_t code)>& superseded)
{
    HeldWaits.erase(
        std::remove_if(HeldWaits.begin(), HeldWaits.end(), [&](const HeldWait& h) { return superseded(h.code); }),
        HeldWaits.end());
    if (AckWait == kAckWaiting && superseded(AckWaitCode)) {
        AckWait = kAckNone;
        AckAnswered = false;
        TimerTimeout.stop();
        ++waitChanges_;
        ResumeHeldWait();
    }
}

void TLinkCore::DropQueued(const std::function<bool(uint8_t code)>& superseded)
{
    if (ComType != 1)
        return; // a report leaves at once
    port_->DropQueued([&](const uint8_t* frame, int length) {
        return length >= 3 && frame[0] == kFrameStart && frame[1] >= 1 && superseded(frame[2]);
    });
}

void TLinkCore::Serial_SendFrame(const void* payload, int length, bool wait)
{
    if (!Online)
        return;
    const auto* p = static_cast<const uint8_t*>(payload);
    // Built aside, so that a frame without wait never replaces the one a wait resends.
    uint8_t frame[sizeof SerialTxFrame];
    const int n = BuildSerialFrame(p, length, frame, int(sizeof frame));
    if (n == 0)
        return;
    if (!wait) {
        port_->Send(frame, n);
        return;
    }
    ArmWait(p, length, frame, n);
    SearchState = kSearchWaitingAck;
    Handed(TxTiming, port_->Send(SerialTxFrame, SerialTxLength), true);
    // Restarted, not just switched on: a wait that replaces a running one gets its own full
    // period, or its frame is resent before the reply can come and the command runs twice.
    // While the emergency stop waits, its end starts the period.
    if (!EmergencyWaiting())
        StartTimer(TimerTimeout, kResendMs);
}

void TLinkCore::Serial_SendSearchFrame(const void* payload, int length)
{
    uint8_t frame[sizeof SerialTxFrame];
    if (const int n = BuildSerialFrame(static_cast<const uint8_t*>(payload), length, frame, int(sizeof frame)))
        port_->Send(frame, n);
}

bool TLinkCore::Serial_CheckRxFrame(const char* data, unsigned length) const
{
    return CheckSerialFrame(reinterpret_cast<const uint8_t*>(data), length);
}

void TLinkCore::Serial_SetRxSize(int size) { port_->SetRxSize(size); }

void TLinkCore::Serial_DevAcked()
{
    AckWait = kAckNone;
    AckAnswered = false;
    TimerTimeout.stop();
    TimerPollResume.stop();
    ++waitChanges_;
    ResumeHeldWait();
}

std::vector<TLinkCore::PendingWait> TLinkCore::PendingWaits() const
{
    std::vector<PendingWait> out;
    if (EmergencyAck == kAckWaiting)
        out.push_back({EmergencyCode, EmergencyArgument, EmergencyGeneration, WaitKind::Emergency});
    for (const HeldWait& h : HeldWaits)
        out.push_back({h.code, h.argument, h.generation, WaitKind::Held});
    if (AckWait == kAckWaiting && !AckAnswered)
        out.push_back({AckWaitCode, AckWaitArgument, AckWaitGeneration, WaitKind::Current});
    std::stable_sort(out.begin(), out.end(),
                     [](const PendingWait& a, const PendingWait& b) { return a.generation < b.generation; });
    return out;
}

void TLinkCore::AnswerWait(unsigned generation)
{
    if (EmergencyAck == kAckWaiting && EmergencyGeneration == generation) {
        EmergencyAck = kAckNone;
        EndEmergencyWait();
        return;
    }
    for (auto it = HeldWaits.begin(); it != HeldWaits.end(); ++it) {
        if (it->generation == generation) {
            HeldWaits.erase(it);
            return;
        }
    }
    if (AckWait == kAckWaiting && AckWaitGeneration == generation)
        AckAnswered = true;
}

void TLinkCore::EndEmergencyWait()
{
    TimerEmergency.stop();
    // The wait the stop interrupted goes on, with a full period.
    if (AckWait == kAckWaiting && ComType == 1) {
        TxTiming.restartMs = NowMs();
        TxTiming.holdSinceMs = 0;
        StartTimer(TimerTimeout, kResendMs);
    }
}

void TLinkCore::Handed(CopyTiming& t, uint64_t ticket, bool first)
{
    t.ticket = ticket;
    t.handedMs = NowMs();
    t.writtenMs = 0;
    t.written = false;
    t.holdSinceMs = 0;
    t.end = 0;
    if (first)
        t.firstEnd = 0;
}

TLinkCore::Verdict TLinkCore::DecideResend(CopyTiming& t, bool resendsLeft, uint8_t code, uint8_t argument,
                                           bool emergency, int& recheckMs)
{
    const int64_t now = NowMs();
    ResendDecision d;
    d.atMs = now;
    d.code = code;
    d.argument = argument;
    d.emergency = emergency;
    auto tell = [&](ResendDecision::Outcome outcome) {
        if (!ResendObserver)
            return;
        d.outcome = outcome;
        d.written = t.written;
        d.writtenMs = t.writtenMs;
        d.firstEnd = t.firstEnd;
        d.end = t.end;
        ResendObserver(d);
    };
    if (t.writtenMs == 0) {
        const ILinkPort::FrameWrite w = port_->Written(t.ticket);
        if (w.state == ILinkPort::FrameWrite::Queued || w.state == ILinkPort::FrameWrite::Writing) {
            // A copy sent now would only queue behind it; the answer cannot have come.
            if (now - t.handedMs < kHoldMs) {
                tell(ResendDecision::HeldUnwritten);
                recheckMs = kRecheckMs;
                return Verdict::Hold;
            }
            tell(ResendDecision::GaveUp);
            return Verdict::GiveUp;
        }
        if (w.state == ILinkPort::FrameWrite::Written) {
            t.writtenMs = w.doneMs;
            t.written = true;
            t.end = w.end;
            if (t.firstEnd == 0)
                t.firstEnd = w.end;
        } else {
            t.writtenMs = t.handedMs; // it never left, or the port went with it
        }
    }
    const int64_t from = std::max(t.writtenMs, t.restartMs);
    if (now - from < kResendMs) {
        recheckMs = int(kResendMs - (now - from));
        return Verdict::Hold;
    }
    // Bytes that have come and are not read yet, or a frame partway in: the answer may be
    // among them, and a copy sent now would run the command again.
    const ILinkPort::Input in = port_->Incoming();
    const bool partial = RxStream.Pending() > 0 && now - RxStream.LastMs() <= SerialFrameStream::kGapMs;
    d.inputReached = in.reached;
    d.inputWaiting = in.waiting + int(RxStream.Ready()) + (partial ? int(RxStream.Pending()) : 0);
    if (d.inputWaiting > 0) {
        if (t.holdSinceMs == 0)
            t.holdSinceMs = now;
        if (now - t.holdSinceMs < kHoldMs) {
            tell(ResendDecision::HeldForInput);
            recheckMs = kRecheckMs;
            return Verdict::Hold;
        }
        tell(ResendDecision::GaveUp); // bytes keep coming that are not its answer
        return Verdict::GiveUp;
    }
    t.holdSinceMs = 0;
    tell(resendsLeft ? ResendDecision::Resent : ResendDecision::GaveUp);
    return resendsLeft ? Verdict::Resend : Verdict::GiveUp;
}

void TLinkCore::TimerEmergencyTimer()
{
    if (EmergencyAck != kAckWaiting) {
        TimerEmergency.stop();
        return;
    }
    if (ComType == 1) {
        // A reply that has come but waits in the event queue is taken first.
        const unsigned generation = EmergencyGeneration;
        port_->DeliverPending();
        if (EmergencyAck != kAckWaiting || EmergencyGeneration != generation)
            return;
        int recheckMs = kRecheckMs;
        switch (DecideResend(EmergencyTiming, EmergencyResendsLeft > 0, EmergencyCode, EmergencyArgument, true,
                             recheckMs)) {
        case Verdict::Hold: StartTimer(TimerEmergency, recheckMs); return;
        case Verdict::Resend:
            --EmergencyResendsLeft;
            Handed(EmergencyTiming, port_->SendPriority(EmergencyFrame, EmergencyLength), false);
            StartTimer(TimerEmergency, kResendMs);
            return;
        case Verdict::GiveUp: break;
        }
    }
    EmergencyAck = kAckGivenUp;
    EndEmergencyWait();
    if (Online && NothingWaits())
        SwitchOnTimer(TimerReadData);
    emit EmergencyNotAnswered();
}

void TLinkCore::TimerTimeoutTimer()
{
    // The emergency stop's wait goes first; its end starts this one's period again.
    if (EmergencyWaiting()) {
        TimerTimeout.stop();
        return;
    }
    // A reply that has come but waits in the event queue is taken first: resending what
    // was answered runs the command twice. Its handling may have started the next wait,
    // which has its own full period.
    const unsigned changes = waitChanges_;
    port_->DeliverPending();
    if (waitChanges_ != changes || EmergencyWaiting())
        return;
    if (AckWait != kAckWaiting) {
        TimerTimeout.stop();
        return;
    }
    int recheckMs = kRecheckMs;
    switch (DecideResend(TxTiming, ResendsLeft != 0, AckWaitCode, AckWaitArgument, false, recheckMs)) {
    case Verdict::Hold: StartTimer(TimerTimeout, recheckMs); return;
    case Verdict::Resend:
        --ResendsLeft;
        Handed(TxTiming, port_->Send(SerialTxFrame, SerialTxLength), false);
        StartTimer(TimerTimeout, kResendMs);
        return;
    case Verdict::GiveUp: GiveUpWait(); return;
    }
}

bool TLinkCore::OpenSearchPort()
{
    port_->Close();
    RxStream.Clear();
    const int port = SearchPortIndex - 1; // the index has moved past the port tried
    if (port < 0 || port >= PortNames.size() || SearchBaudIndex >= Bauds.size())
        return false;
    emit SearchChoice(port, SearchBaudIndex);
    if (!port_->Open(PortNames[port], Bauds[SearchBaudIndex]))
        return false;
    SetTimerInterval(TimerCom, 50);
    SearchState = kSearchProbing;
    return true;
}

void TLinkCore::TimerComTimer()
{
    switch (SearchState) {
    case kSearchStart:
        SearchPortCount = int(PortNames.size());
        emit SearchStarted(SearchPortCount);
        SetTimerInterval(TimerCom, 20);
        SearchPortIndex = 0;
        SearchBaudIndex = 0;
        emit SearchChoice(0, 0);
        SearchState = kSearchNextPort;
        break;
    case kSearchNextPort:
        ProbeMode = kProbeSearchPort;
        if (SearchPortIndex < PortNames.size()) {
            ++SearchPortIndex;
            ProbeFramesLeft = kProbeFrames;
            emit SearchProgress(SearchPortIndex);
            SearchBaudIndex = 0;
            OpenSearchPort(); // a port that does not open costs this tick; the next takes the next port
        } else {
            SearchState = kSearchNotFound;
        }
        break;
    case kSearchProbing:
        if (ProbeFramesLeft > 0) {
            --ProbeFramesLeft;
            Serial_SendSearchFrame(&kDeviceInfoRequest, 1);
        } else if (ProbeMode == kProbeChosenPort) {
            SearchState = kSearchNotFound;
        } else {
            SetTimerInterval(TimerCom, 20);
            SearchState = kSearchNextBaud;
        }
        break;
    case kSearchProbeChosen:
        ProbeFramesLeft = kProbeFrames;
        SetTimerInterval(TimerCom, 50);
        SearchState = kSearchProbing;
        ProbeMode = kProbeChosenPort;
        break;
    case kSearchAnswered:
        emit SearchProgress(0);
        break;
    case kSearchNotFound:
        emit LinkStateShown(kLinkNotFound);
        port_->Close();
        SearchState = kSearchIdle;
        break;
    case kSearchNextBaud:
        ProbeMode = kProbeSearchBaud;
        if (SearchBaudIndex + 1 < Bauds.size()) {
            ++SearchBaudIndex;
            ProbeFramesLeft = kProbeFrames;
            OpenSearchPort();
        } else {
            SearchState = kSearchNextPort;
        }
        break;
    default: // idle, or waiting for an acknowledgement
        break;
    }
}
