#include "studio/link/linkcore.h"

#include "common/byteorder.h"
#include "platform/timers.h"
#include "studio/link/ccomhid.h"
#include "studio/link/ccomserial.h"
#include "studio/link/payload.h"

#include <chrono>

namespace {
// Over a transport without resends, how long polling stays off after a command that no
// acknowledgement has followed: as long as the COM port's wait with its four resends.
constexpr int kPollResumeMs = 500;
constexpr uint8_t kDeviceInfoRequest = 0x00;
// A resend waits this much longer, a few times at most, while bytes are coming in.
constexpr int kResendDelayMs = 20;
constexpr int kMaxResendDelays = 5;
constexpr int kResendMs = 100;
constexpr int kResends = 4;
// Poll ticks without a reply before the link counts as gone (about 1.5 s).
constexpr int kSilentTicks = 30;
constexpr int kProbeFrames = 4;

int64_t SteadyNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

TLinkCore::TLinkCore(CComSerial* serial, CComHID* hid, QObject* parent)
    : QObject(parent), serial_(serial), hid_(hid)
{
    TimerCom.setInterval(20);
    TimeCheckConnection.setInterval(200);
    TimerReadData.setInterval(50);
    TimerTimeout.setInterval(kResendMs);
    TimerTimeout.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    TimerPollResume.setInterval(kPollResumeMs);
    TimerPollResume.setSingleShot(true);
    connect(&TimerCom, &QTimer::timeout, this, &TLinkCore::TimerComTimer);
    connect(&TimeCheckConnection, &QTimer::timeout, this, &TLinkCore::TimeCheckConnectionTimer);
    connect(&TimerReadData, &QTimer::timeout, this, &TLinkCore::TimerReadDataTimer);
    connect(&TimerTimeout, &QTimer::timeout, this, &TLinkCore::TimerTimeoutTimer);
    connect(&TimerPollResume, &QTimer::timeout, this, &TLinkCore::TimerPollResumeTimer);
    if (hid_)
        SeenHidArrivals = hid_->Arrivals();
}

TLinkCore::~TLinkCore()
{
    for (QTimer* t : {&TimerCom, &TimeCheckConnection, &TimerReadData, &TimerTimeout, &TimerPollResume})
        t->stop();
}

void TLinkCore::SetTransports(CComSerial* serial, CComHID* hid)
{
    serial_ = serial;
    hid_ = hid;
    if (hid_)
        SeenHidArrivals = hid_->Arrivals();
}

void TLinkCore::Connect(bool serial, const QString& portName, int baud)
{
    UsbDisconnected = false;
    RxStream.Clear();
    bool opened = false;
    if (serial) {
        serial_->Close();
        ComType = 1;
        opened = serial_->Open(portName, baud) != 0;
        if (opened) {
            SwitchOn(TimerCom);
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
}

void TLinkCore::Disconnect()
{
    const bool wasOnline = Online;
    StopWaitAndPolling();
    if (serial_->IsOpen())
        serial_->Close();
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
    const bool open = ComType == 0 ? hid_->Open != 0 : serial_->IsOpen();
    // A controller plugged in anew counts as newly opened even when the check never saw
    // it gone, and it ends a "Disconnect" over USB.
    const bool arrived = hid_->Arrivals() != SeenHidArrivals;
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
        SwitchOn(TimerReadData);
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
    const int64_t at = serial_->BlockTimeMs() ? serial_->BlockTimeMs() : SteadyNowMs();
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
    if (Online)
        SwitchOn(TimerReadData);
}

void TLinkCore::ArmPollResume()
{
    if (ComType == 0 || AckWait != kAckWaiting)
        TimerPollResume.start();
}

void TLinkCore::ArmWait(uint8_t code)
{
    ResendDelays = 0;
    AckWaitCode = code;
    AckWait = kAckWaiting;
    EmergencyWait = false;
    ++WaitSerial;
}

void TLinkCore::GiveUpWait()
{
    TimerTimeout.stop();
    TimerPollResume.stop();
    AckWait = kAckGivenUp;
    EmergencyWait = false;
    // Polling comes back, so the display goes on and the watchdog sees a dead link.
    if (Online)
        SwitchOn(TimerReadData);
    emit RequestNotAnswered(AckWaitCode);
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
            ArmWait(payload[0]);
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
        if (!hid_->Open || UsbDisconnected)
            return false;
        TimerReadData.stop();
        if (SendObserver)
            SendObserver(QByteArray(reinterpret_cast<const char*>(p), length), true);
        ArmWait(p[0]);
        const bool sent = hid_->Send(p, length);
        TimerPollResume.start();
        return sent;
    }
    if (!Online || !serial_->IsOpen())
        return false;
    TimerReadData.stop();
    TimerPollResume.stop();
    if (SendObserver)
        SendObserver(QByteArray(reinterpret_cast<const char*>(p), length), true);
    const int n = BuildSerialFrame(p, length, SerialTxFrame, int(sizeof SerialTxFrame));
    if (n == 0 || !serial_->SendPriority(SerialTxFrame, n))
        return false;
    // It becomes the request waited for: the resends are its own from now on.
    SerialTxLength = uint8_t(n);
    ResendsLeft = kResends;
    ArmWait(p[0]);
    EmergencyWait = true;
    SearchState = kSearchWaitingAck;
    TimerTimeout.start(kResendMs);
    return true;
}

void TLinkCore::Serial_SendFrame(const void* payload, int length, bool wait)
{
    if (!Online)
        return;
    const auto* p = static_cast<const uint8_t*>(payload);
    if (!wait) {
        // Built aside, so that a frame without wait never replaces the one a wait resends.
        uint8_t frame[sizeof SerialTxFrame];
        if (const int n = BuildSerialFrame(p, length, frame, int(sizeof frame)))
            serial_->Send(frame, n);
        return;
    }
    const int n = BuildSerialFrame(p, length, SerialTxFrame, int(sizeof SerialTxFrame));
    if (n == 0)
        return;
    SerialTxLength = uint8_t(n);
    ResendsLeft = kResends;
    ArmWait(p[0]);
    SearchState = kSearchWaitingAck;
    serial_->Send(SerialTxFrame, SerialTxLength);
    // Restarted, not just switched on: a wait that replaces a running one gets its own full
    // period, or its frame is resent before the reply can come and the command runs twice.
    TimerTimeout.start(kResendMs);
}

void TLinkCore::Serial_SendSearchFrame(const void* payload, int length)
{
    uint8_t frame[sizeof SerialTxFrame];
    if (const int n = BuildSerialFrame(static_cast<const uint8_t*>(payload), length, frame, int(sizeof frame)))
        serial_->Send(frame, n);
}

bool TLinkCore::Serial_CheckRxFrame(const char* data, unsigned length) const
{
    return CheckSerialFrame(reinterpret_cast<const uint8_t*>(data), length);
}

void TLinkCore::Serial_SetRxSize(int size) { serial_->SetRxSize(size); }

void TLinkCore::Serial_DevAcked()
{
    AckWait = kAckNone;
    EmergencyWait = false;
    TimerTimeout.stop();
    TimerPollResume.stop();
}

void TLinkCore::TimerTimeoutTimer()
{
    // A reply that has come but waits in the event queue is taken first: resending what
    // was answered runs the command twice. Its handling may have started the next wait,
    // which has its own full period.
    const unsigned serial = WaitSerial;
    serial_->DeliverPending();
    if (WaitSerial != serial)
        return;
    if (AckWait != kAckWaiting) {
        TimerTimeout.stop();
        return;
    }
    // The period counts from when the frame went out, not from when it was handed to the
    // port: a busy machine may write it late.
    const int64_t sinceWrite = SteadyNowMs() - serial_->LastWriteDoneMs();
    if (serial_->WriteInProgress() && ResendDelays < kMaxResendDelays) {
        ++ResendDelays;
        TimerTimeout.start(kResendDelayMs);
        return;
    }
    if (sinceWrite < kResendMs - 2) {
        TimerTimeout.start(int(kResendMs - sinceWrite));
        return;
    }
    // Bytes on their way (not read yet, or a frame partway in): the reply may be among
    // them. It is given a little longer before the request goes out again.
    if (ResendDelays < kMaxResendDelays && (serial_->InputWaiting() > 0 || RxStream.Pending() > 0)) {
        ++ResendDelays;
        TimerTimeout.start(kResendDelayMs);
        return;
    }
    ResendDelays = 0;
    TimerTimeout.start(kResendMs);
    if (ResendsLeft != 0) {
        --ResendsLeft;
        if (EmergencyWait)
            serial_->SendPriority(SerialTxFrame, SerialTxLength);
        else
            serial_->Send(SerialTxFrame, SerialTxLength);
        return;
    }
    GiveUpWait();
}

bool TLinkCore::OpenSearchPort()
{
    serial_->Close();
    RxStream.Clear();
    const int port = SearchPortIndex - 1; // the index has moved past the port tried
    if (port < 0 || port >= PortNames.size() || SearchBaudIndex >= Bauds.size())
        return false;
    emit SearchChoice(port, SearchBaudIndex);
    if (!serial_->Open(PortNames[port], Bauds[SearchBaudIndex]))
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
        serial_->Close();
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
