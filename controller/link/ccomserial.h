#pragma once
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>
#include <functional>

class Tserial_event;

// The port object of the program: one port open at a time.
Tserial_event& SerialPortObject();

// The COM-port transport: opens and closes the port object for a port name and baud rate,
// keeps the open flag, and hands every received block, as a copy, to the receive callback
// on the UI thread.
//
// Threads: the UI thread calls everything but SerialEvent, which the port's worker calls. A
// received block travels worker -> event queue -> OnReceive; at every point of the way either
// InputWaiting() counts it or DeliverPending() hands it over (see undelivered_), so a reply
// that has come is never taken for a missing one and resent.
class CComSerial {
public:
    // port: the port object to work on (the program's own when none is given).
    explicit CComSerial(int baud, Tserial_event* port = nullptr);
    virtual ~CComSerial();
    CComSerial(const CComSerial&) = delete;
    CComSerial& operator=(const CComSerial&) = delete;

    // 1 on success, 0 on failure; fails at once while the port is open.
    int Open(const QString& portName, int baud);
    void Close();
    void SetRxSize(int size);
    // Writes one frame, or queues it behind the write in progress.
    virtual void Send(const void* data, int length);
    // A frame that must not be lost (the emergency stop): written at once, or right after
    // the write in progress, ahead of any queued frame. False while the port is closed.
    virtual bool SendPriority(const void* data, int length);
    // As Send and SendPriority; the frame's ticket for Written (0: not taken).
    uint64_t Enqueue(const void* data, int length, bool priority);
    // What became of a frame by its ticket.
    struct FrameWrite {
        enum State : uint8_t { Gone, Queued, Writing, Written };
        State state = Gone; // Gone: dropped, lost with the port, or written long ago
        int64_t doneMs = 0; // Written: when its last byte left (steady clock, ms)
        uint64_t end = 0;   // Written: bytes written since the port opened, its own included
    };
    FrameWrite Written(uint64_t ticket) const;
    // What has come since the port opened: `reached` bytes to this side (read by the worker or
    // in the terminal), `waiting` of them not handed to OnReceive yet (InputWaiting).
    struct InputState {
        uint64_t reached = 0;
        int waiting = 0;
    };
    InputState Input() const;
    // Frames queued behind the write in progress that `drop` picks are not written.
    void DropQueued(const std::function<bool(const uint8_t* frame, int length)>& drop);
    // The port object's callback, on its worker thread.
    void SerialEvent(Tserial_event* port, int code);

    bool IsOpen() const { return open_.load(); }
    int Baud() const { return baud_; }
    const QString& PortName() const { return portName_; }

    // Runs on the UI thread with each received block.
    std::function<void(const char* data, int length)> OnReceive;
    // During OnReceive: when the block was read (milliseconds of the steady clock).
    int64_t BlockTimeMs() const { return blockTimeMs_; }
    // Hands over at once the blocks read but not yet delivered (before a resend, so that a
    // reply that has come is seen first).
    void DeliverPending();
    // Bytes that have come but have not reached OnReceive yet: not read, being read, or a
    // block waiting in the event queue. A reply on its way.
    int InputWaiting() const;
    // A write is still going out.
    bool WriteInProgress() const;
    // When the last write ended (steady clock, ms; 0: none yet).
    int64_t LastWriteDoneMs() const { return lastWriteDoneMs_.load(); }
    // The read interval that ends a block: short, so that a frame is handed on as soon as
    // its last byte has come; the framing finds where frames end.
    static constexpr int kReadIntervalMs = 1;

private:
    Tserial_event* port_;
    int baud_;
    QString portName_;
    std::atomic<bool> open_{false};
    // Counts opens and closes; a block read before the port was closed or opened anew is
    // not delivered after it.
    std::atomic<unsigned> session_{0};
    QObject context_;
    // Bytes of the blocks posted to the UI thread and not yet handed to OnReceive (or dropped).
    // The worker adds a block before it lets the port object forget it (RxDone); the UI thread
    // takes it off as it hands the block over. Both orders are sequentially consistent, so a
    // look at the port object and then at this sees the block in one of them.
    std::atomic<int> undelivered_{0};
    int64_t blockTimeMs_ = 0;
    std::atomic<int64_t> lastWriteDoneMs_{0};
    void FlushPriority(); // any thread
    struct Frame {
        uint64_t ticket = 0;
        std::vector<uint8_t> bytes;
    };
    mutable std::mutex priorityMutex_;
    Frame priority_;
    // Frames waiting for the write in progress, oldest first; bounded so that a port that
    // never finishes a write cannot make them pile up.
    static constexpr size_t kQueueLimit = 16;
    std::deque<Frame> queue_;
    uint64_t tickets_ = 0;
    // Handed to the port object, oldest first: the one being written, and the one written
    // whose report the worker has not finished yet.
    std::deque<uint64_t> inFlight_;
    // The frames written last, newest last; enough to outlast any wait.
    static constexpr size_t kWrittenKept = 256;
    struct Done {
        uint64_t ticket;
        int64_t doneMs;
        uint64_t end;
    };
    std::deque<Done> written_;
};
