#pragma once
#include "studio/link/serialframe.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>

class CComHID;
class CComSerial;

// The studio's one link to the controller, without windows: the transport in use, frames and
// the acknowledgement wait with its resends, the poll tick and the watchdog, the port search
// and probe, and the link state. Everything runs on the UI thread. The connection dialog is a
// view of it; the main window's dispatcher takes its replies and poll ticks.
class TLinkCore : public QObject {
    Q_OBJECT
public:
    // The transports are the caller's and outlive the link.
    TLinkCore(CComSerial* serial, CComHID* hid, QObject* parent = nullptr);
    ~TLinkCore() override;
    void SetTransports(CComSerial* serial, CComHID* hid);
    CComSerial* Serial() const { return serial_; }
    CComHID* Hid() const { return hid_; }

    // Opens the chosen transport: a COM port by name and rate (its probe then runs on
    // TimerCom), or the USB controller (asked at once who it is).
    void Connect(bool serial, const QString& portName, int baud);
    void Disconnect();
    // The search over PortNames and Bauds starts at the next TimerCom step (not while online).
    void StartSearch();

    // Timer handlers.
    void TimeCheckConnectionTimer(); // the check step, every 200 ms
    void TimerReadDataTimer();       // the poll tick, every 50 ms while polling
    void TimerComTimer();            // search and probe steps
    void TimerTimeoutTimer();        // resends of the acknowledgement wait
    void TimerPollResumeTimer();     // polling back after a command no wait follows up

    // Senders. All but SendData stop polling first; the reply that acknowledges restarts it.
    void SendData(const void* payload, int length);
    void SendDataAck(const void* payload, int length);
    void SendCmd(uint8_t code);
    void SendCmdNoAck(uint8_t code);
    void SendCmdByte(uint8_t code, uint8_t argument);
    void SendCmdLong(uint8_t code, int32_t value);
    // The emergency stop: never dropped. During another frame's write it leaves right after
    // it, and it takes over the acknowledgement wait and its resends; over USB it leaves at
    // once. Polling stops as for any command. False when there is no link.
    bool SendEmergency(const void* payload, int length);

    // Serial framing and acknowledgement wait.
    void Serial_SendFrame(const void* payload, int length, bool wait);
    void Serial_SendSearchFrame(const void* payload, int length);
    bool Serial_CheckRxFrame(const char* data, unsigned length) const;
    void Serial_SetRxSize(int size);
    // Ends the acknowledgement wait.
    void Serial_DevAcked();

    // Every payload that leaves passes here, to the transport in use; `wait` arms the
    // acknowledgement wait.
    void Route(const uint8_t* payload, int length, bool wait);
    // One received block or report.
    void Receive(const char* data, int length);
    // One reply payload, copied into the zero-filled 63-byte buffer, to ReplyReceived.
    void Deliver(const uint8_t* payload, size_t length);
    bool Waiting() const { return AckWait == kAckWaiting; }

    // Link states (LinkState, LinkStateShown); 4 is only shown by the search.
    enum : int { kLinkPortClosed = 0, kLinkPortOpen = 1, kLinkDisconnected = 2, kLinkConnected = 3, kLinkNotFound = 4 };
    // Steps of the port search and probe (SearchState).
    enum : int {
        kSearchIdle = 0, kSearchStart = 1, kSearchNextPort = 2, kSearchProbing = 3, kSearchProbeChosen = 4,
        kSearchAnswered = 5, kSearchNotFound = 6, kSearchWaitingAck = 7, kSearchNextBaud = 8,
    };
    // What the end of a probe try leads to (ProbeMode).
    enum : int { kProbeSearchPort = 2, kProbeChosenPort = 4, kProbeSearchBaud = 8 };
    // The acknowledgement wait (AckWait).
    enum : uint8_t { kAckNone = 0, kAckWaiting = 1, kAckGivenUp = 2 };

    // Tests watch what leaves and what reaches the dispatcher (the 63-byte buffer).
    std::function<void(const QByteArray& payload, bool wait)> SendObserver;
    std::function<void(const QByteArray& payload)> ReceiveObserver;

    // The ports and rates the search tries, in order, and where it stands in them.
    QStringList PortNames;
    QList<int> Bauds;
    int SearchPortIndex = 0;
    int SearchBaudIndex = 0;

    int SearchState = kSearchIdle;
    int LinkState = kLinkPortClosed;
    bool Online = false;
    uint8_t ComType = 0; // 0 USB HID, 1 COM port

    int RxSilenceTicks = 0;
    int LastOpenFlag = 0;
    int LastShownLinkState = 0;
    uint8_t SerialTxFrame[256] = {}; // the frame of the last send with wait; a resend repeats it
    uint8_t SerialTxLength = 0;
    uint8_t AckWait = kAckNone; // over USB too, without resends
    // Code of the request whose acknowledgement is awaited; only a reply with it ends the wait.
    uint8_t AckWaitCode = 0;
    // Counts the waits armed: the dispatcher tells a wait that a reply's own action has
    // just started from the one the reply came for.
    unsigned WaitSerial = 0;
    bool EmergencyWait = false; // the wait is the emergency stop's: its resends are not dropped
    // The COM port's bytes, cut into frames.
    SerialFrameStream RxStream;
    int ResendsLeft = 0;
    int ResendDelays = 0; // times the next resend waited for bytes coming in
    // After "Disconnect" over USB: reports are dropped until a connect or a new arrival.
    bool UsbDisconnected = false;
    unsigned SeenHidArrivals = 0;
    int ProbeFramesLeft = 0;
    int ProbeMode = 0;
    int SearchPortCount = 0;

    QTimer TimerCom;
    QTimer TimeCheckConnection;
    QTimer TimerReadData;
    QTimer TimerTimeout;
    QTimer TimerPollResume;

signals:
    // A reply in its zero-filled 63-byte buffer, valid during the call.
    void ReplyReceived(const uint8_t* payload);
    // The poll tick: the dispatcher sends the next poll request.
    void PollDue();
    // The link state to show (LinkState's values, and kLinkNotFound after a search).
    void LinkStateShown(int state);
    // A wait gave up after its resends (over USB: when polling came back).
    void RequestNotAnswered(uint8_t code);
    // The link went while online: the port closed, the cable was pulled, "Disconnect".
    void LinkLost();
    // The search: started over `ports` ports; trying a port and rate; how far it has come.
    void SearchStarted(int ports);
    void SearchChoice(int portIndex, int baudIndex);
    void SearchProgress(int value);

private:
    // After a sender stopped polling: when no serial wait will bring it back, polling
    // resumes after a while unless a reply has done so.
    void ArmPollResume();
    // Arms the wait for a request (both transports); over a COM port its frame is resent.
    void ArmWait(uint8_t code);
    // The wait ends without an answer: polling comes back and the dispatcher is told.
    void GiveUpWait();
    bool OpenSearchPort();
    void StopWaitAndPolling();

    CComSerial* serial_;
    CComHID* hid_;
};
