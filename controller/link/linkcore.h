#pragma once
#include "controller/link/serialframe.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CComHID;
class CComSerial;

// What the link needs of a COM port: the real transport (CComSerial) or a test's fake, which
// takes the frames in memory and feeds the replies back through TLinkCore::Receive.
class ILinkPort {
public:
    virtual ~ILinkPort() = default;
    virtual bool Open(const QString& portName, int baud) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual void SetRxSize(int size) = 0;
    // Writes one frame, or queues it behind the write in progress. Its ticket (0: not taken).
    virtual uint64_t Send(const uint8_t* frame, int length) = 0;
    // Written at once or right after the write in progress; 0 while the port is closed.
    virtual uint64_t SendPriority(const uint8_t* frame, int length) = 0;
    // Frames still queued behind the write in progress that `drop` picks never leave.
    virtual void DropQueued(const std::function<bool(const uint8_t* frame, int length)>& drop) = 0;
    // What became of a frame, by its ticket.
    struct FrameWrite {
        enum State : uint8_t { Gone, Queued, Writing, Written };
        State state = Gone; // Gone: dropped, lost with the port, or written long ago
        int64_t doneMs = 0; // Written: when its last byte left, on the link's clock
        uint64_t end = 0;   // Written: bytes written since the port opened, its own included
    };
    virtual FrameWrite Written(uint64_t ticket) const = 0;
    // What has come since the port opened: `reached` bytes to this side (read or still in the
    // terminal), `waiting` of them not handed over yet (in the terminal, in the reader's
    // block, or on their way to Receive).
    struct Input {
        uint64_t reached = 0;
        int waiting = 0;
    };
    virtual Input Incoming() const = 0;
    // Hands over at once the blocks read but not yet delivered.
    virtual void DeliverPending() = 0;
    // During a delivery: when the block was read, on the link's clock (0: not known).
    virtual int64_t BlockTimeMs() const = 0;
};

// The link's time: the steady clock, or a test's virtual one. A test that drives the timer
// handlers itself learns from TimerStarted when one of the link's timers was (re)started.
class ILinkClock {
public:
    virtual ~ILinkClock() = default;
    virtual int64_t NowMs() const = 0;
    virtual void TimerStarted(QTimer& timer) { (void)timer; }
};

// The studio's one link to the controller, without windows: the transport in use, frames and
// the acknowledgement wait with its resends, the poll tick and the watchdog, the port search
// and probe, and the link state. Everything runs on the UI thread. The studio core owns it and
// takes its replies and poll ticks; the connection dialog is a view of it.
class TLinkCore : public QObject {
    Q_OBJECT
public:
    // The transports are the caller's and outlive the link.
    TLinkCore(CComSerial* serial, CComHID* hid, QObject* parent = nullptr);
    ~TLinkCore() override;
    void SetTransports(CComSerial* serial, CComHID* hid);
    CComSerial* Serial() const { return serial_; }
    CComHID* Hid() const { return hid_; }
    // Tests: the COM port and the clock the link works with (nullptr: the real ones).
    void SetPort(ILinkPort* port);
    void SetClock(ILinkClock* clock);
    ILinkPort& Port() const { return *port_; }
    ILinkClock& Clock() const { return *clock_; }

    // The connection dialog's choices: the ports and rates the search tries, in order, and
    // the transport (a COM port or USB).
    void Configure(const QStringList& ports, const QList<int>& bauds, bool serial);
    // What the link is doing, for the views.
    struct LinkStatus {
        int state = kLinkPortClosed; // LinkState
        bool online = false;
        bool serial = false; // a COM port, not USB
        bool polling = false;
        bool waiting = false;     // a request waits for its answer (the STOP's included)
        uint8_t wait = kAckNone;  // the current wait: none, waiting, or given up after its resends
        uint8_t waitCode = 0;     // the request of the current (or last) wait
        int search = kSearchIdle; // the step of the port search and probe
    };
    LinkStatus Status() const;

    // The search and probe steps and the connection check begin to run.
    void Start();
    // Every timer of the link stops: the search, the check, polling and the resends.
    void Halt();
    // Polling comes back (a reply that acknowledged its command); it keeps its phase when it runs.
    void ResumePolling();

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
    void TimerEmergencyTimer();      // resends of the emergency stop

    // Senders. All but SendData stop polling first; the reply that acknowledges restarts it.
    void SendData(const void* payload, int length);
    void SendDataAck(const void* payload, int length);
    void SendCmd(uint8_t code);
    void SendCmdNoAck(uint8_t code);
    void SendCmdByte(uint8_t code, uint8_t argument);
    void SendCmdLong(uint8_t code, int32_t value);
    // A frame whose sender resends it on its own (the upload's): polling stops as for a
    // command, and no wait of the link is armed for it.
    void SendDataPaced(const void* payload, int length);
    // The emergency stop: never dropped. During another frame's write it leaves right after
    // it; over USB it leaves at once. It has a wait and resends of its own: it neither
    // displaces the wait of another request nor is displaced by one, and the wait it
    // interrupted goes on after it. Polling stops as for any command. False when there is
    // no link.
    bool SendEmergency(const void* payload, int length);
    // The waits of the requests that the emergency stop supersedes end unanswered, without
    // resends and without a report: what would set the drives moving again after the stop.
    void DropWaits(const std::function<bool(uint8_t code)>& superseded);
    // Their frames still queued behind a frame being written never leave.
    void DropQueued(const std::function<bool(uint8_t code)>& superseded);

    // Serial framing and acknowledgement wait.
    void Serial_SendFrame(const void* payload, int length, bool wait);
    void Serial_SendSearchFrame(const void* payload, int length);
    bool Serial_CheckRxFrame(const char* data, unsigned length) const;
    void Serial_SetRxSize(int size);
    // Ends the acknowledgement wait; the newest wait it had displaced goes on, with a full
    // period and the resends it had left.
    void Serial_DevAcked();

    // Every payload that leaves passes here, to the transport in use; `wait` arms the
    // acknowledgement wait.
    void Route(const uint8_t* payload, int length, bool wait);
    // One received block or report.
    void Receive(const char* data, int length);
    // One reply payload, copied into the zero-filled 63-byte buffer, to ReplyReceived.
    void Deliver(const uint8_t* payload, size_t length);
    bool Waiting() const { return AckWait == kAckWaiting; }
    bool EmergencyWaiting() const { return EmergencyAck == kAckWaiting; }

    // The requests waiting for their replies, oldest first: the emergency stop's, the current
    // wait (unless its reply is in hand) and the waits it displaced.
    enum class WaitKind { Emergency, Current, Held };
    struct PendingWait {
        uint8_t code = 0;
        uint8_t argument = 0; // byte 1 of the request (0 for a one-byte request)
        unsigned generation = 0;
        WaitKind kind = WaitKind::Current;
    };
    std::vector<PendingWait> PendingWaits() const;
    // The reply in hand answers the wait of this generation: the emergency stop's and a
    // displaced one end now; the current one is marked answered and ends by Serial_DevAcked
    // (a request the reply's action sends meanwhile takes its place instead of holding it).
    void AnswerWait(unsigned generation);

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

    // A wait's period has run out (over a COM port): what the link knew and what it did.
    struct ResendDecision {
        enum Outcome : uint8_t {
            HeldUnwritten, // its frame, or an earlier copy, is still queued or being written
            HeldForInput,  // bytes have come that are not read yet: the answer may be among them
            Resent,
            GaveUp, // after its resends, or held longer than kHoldMs
        };
        Outcome outcome = Resent;
        int64_t atMs = 0; // on the link's clock
        uint8_t code = 0;
        uint8_t argument = 0;
        bool emergency = false;
        bool written = false; // its latest copy has left
        int64_t writtenMs = 0;
        // Where its first and its latest copy end in the bytes written since the port opened
        // (0: not known).
        uint64_t firstEnd = 0;
        uint64_t end = 0;
        uint64_t inputReached = 0; // bytes come to this side since the port opened
        int inputWaiting = 0;      // of them not read yet, and bytes of a frame partway in
    };
    std::function<void(const ResendDecision&)> ResendObserver;
    // A copy is resent a full period after it has left, never while it (or an earlier copy)
    // is still on this side, and never while bytes that have come are unread. A copy that has
    // not left after kHoldMs, or bytes still unread kHoldMs after the period ran out, end the
    // wait unanswered instead: a wait ends at the latest kHoldMs after each copy's period
    // would have.
    static constexpr int kResendMs = 100;
    static constexpr int kHoldMs = 1000;

    // The current wait's identity (PendingWait::generation).
    unsigned CurrentWaitGeneration() const { return AckWaitGeneration; }
    // Counts the waits armed: the dispatcher tells a wait that a reply's own action has
    // just started from the one the reply came for.
    unsigned WaitsArmed() const { return WaitSerial; }
    static constexpr size_t kMaxHeldWaits = 8;

signals:
    // A reply in its zero-filled 63-byte buffer, valid during the call.
    void ReplyReceived(const uint8_t* payload);
    // The poll tick: the dispatcher sends the next poll request.
    void PollDue();
    // The link state to show (LinkState's values, and kLinkNotFound after a search).
    void LinkStateShown(int state);
    // A wait gave up after its resends (over USB: when polling came back); `generation`
    // is its identity (PendingWait::generation).
    void RequestNotAnswered(uint8_t code, unsigned generation);
    // The emergency stop was not acknowledged after its resends, or the link went first.
    void EmergencyNotAnswered();
    // The link went while online: the port closed, the cable was pulled, "Disconnect".
    void LinkLost();
    // The search: started over `ports` ports; trying a port and rate; how far it has come.
    void SearchStarted(int ports);
    void SearchChoice(int portIndex, int baudIndex);
    void SearchProgress(int value);

private:
    int SearchState = kSearchIdle;
    int LinkState = kLinkPortClosed;
    bool Online = false;
    uint8_t ComType = 0; // 0 USB HID, 1 COM port

    int RxSilenceTicks = 0;
    int LastOpenFlag = 0;
    int LastShownLinkState = 0;
    uint8_t AckWait = kAckNone; // the current wait; over USB too, without resends
    // Code of the request whose acknowledgement is awaited.
    uint8_t AckWaitCode = 0;
    unsigned WaitSerial = 0; // WaitsArmed
    // Over a COM port: the latest copy of a wait's frame and when it left; a resend is
    // decided from these.
    struct CopyTiming {
        uint64_t ticket = 0;
        int64_t handedMs = 0;    // given to the port
        int64_t writtenMs = 0;   // left (0: not yet known)
        bool written = false;    // the port told it left (not: dropped, or gone with the port)
        int64_t restartMs = 0;   // the period counts from here at the earliest
        int64_t holdSinceMs = 0; // held for unread bytes since (0: not held)
        uint64_t firstEnd = 0;
        uint64_t end = 0;
    };
    // A wait displaced by a newer one before its reply came: it goes on, with the resends it
    // had left, once the newer one has ended. Oldest first; bounded.
    struct HeldWait {
        std::vector<uint8_t> frame; // over a COM port: what is resent
        uint8_t code = 0;
        uint8_t argument = 0;
        int resendsLeft = 0;
        unsigned generation = 0;
        CopyTiming timing;
    };
    std::vector<HeldWait> HeldWaits;
    // The COM port's bytes, cut into frames.
    SerialFrameStream RxStream;
    int ResendsLeft = 0;
    CopyTiming TxTiming; // the current wait's
    int ProbeFramesLeft = 0;

    // Children of the link, each named as its member: a test's clock finds them and runs
    // them on its own time.
    QTimer TimerCom{this};
    QTimer TimeCheckConnection{this};
    QTimer TimerReadData{this};
    QTimer TimerTimeout{this};
    QTimer TimerPollResume{this};
    QTimer TimerEmergency{this};

    // Where the search stands in the ports and rates.
    int SearchPortIndex = 0;
    int SearchBaudIndex = 0;
    int ProbeMode = 0;
    int SearchPortCount = 0;
    uint8_t SerialTxFrame[256] = {}; // the frame of the current wait; a resend repeats it
    uint8_t SerialTxLength = 0;
    // Byte 1 of the request whose acknowledgement is awaited.
    uint8_t AckWaitArgument = 0;
    // The current wait's reply is in hand (AnswerWait): it is not held when a new one comes.
    bool AckAnswered = false;
    unsigned AckWaitGeneration = 0;
    // The emergency stop's own wait.
    uint8_t EmergencyAck = kAckNone;
    uint8_t EmergencyFrame[kPayloadSize + 4] = {};
    uint8_t EmergencyLength = 0;
    uint8_t EmergencyCode = 0;
    uint8_t EmergencyArgument = 0;
    int EmergencyResendsLeft = 0;
    CopyTiming EmergencyTiming;
    unsigned EmergencyGeneration = 0;
    // After "Disconnect" over USB: reports are dropped until a connect or a new arrival.
    bool UsbDisconnected = false;
    unsigned SeenHidArrivals = 0;
    QStringList PortNames;
    QList<int> Bauds;
    // After a sender stopped polling: when no serial wait will bring it back, polling
    // resumes after a while unless a reply has done so.
    void ArmPollResume();
    // Arms the wait for a request (both transports); over a COM port `frame` is what is
    // resent. A current wait not answered yet is held.
    void ArmWait(const uint8_t* payload, int length, const uint8_t* frame, int frameLength);
    // The newest held wait becomes the current one again, with a full period.
    void ResumeHeldWait();
    // The wait ends without an answer: the dispatcher is told, a held wait goes on, and
    // polling comes back when nothing waits any more.
    void GiveUpWait();
    // The emergency stop's wait is over: the wait it interrupted goes on.
    void EndEmergencyWait();
    // A copy was handed to the port (ticket 0: not taken).
    void Handed(CopyTiming& t, uint64_t ticket, bool first);
    // What a wait's period-end comes to; `recheckMs` when it is held.
    enum class Verdict { Hold, Resend, GiveUp };
    Verdict DecideResend(CopyTiming& t, bool resendsLeft, uint8_t code, uint8_t argument, bool emergency,
                         int& recheckMs);
    // Polling may run: no wait is open.
    bool NothingWaits() const;
    bool OpenSearchPort();
    void StopWaitAndPolling();
    void StartTimer(QTimer& timer, int ms);
    void SwitchOnTimer(QTimer& timer);
    int64_t NowMs() const { return clock_->NowMs(); }

    CComSerial* serial_;
    CComHID* hid_;
    std::unique_ptr<ILinkPort> serialPort_; // the real port over serial_
    ILinkPort* port_ = nullptr;
    ILinkClock* clock_ = nullptr;
    unsigned generations_ = 0; // identities of the waits
    unsigned waitChanges_ = 0; // the current wait was armed, ended or resumed
};
