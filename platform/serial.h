#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The serial devices of the machine in their stable order: USB adapters /dev/ttyUSB<k> and
// /dev/ttyACM<k> by number, then the /dev/ttyS<k> that have a UART behind them.
std::vector<std::string> SystemSerialDevices();
// Tests put a list of their own in place of the machine's (an empty function gives it back).
void SetSystemSerialDevicesForTests(std::function<std::vector<std::string>()> list);

// The termios speed code of a baud rate (a speed_t), 0 for a rate the terminal has no code for.
unsigned TermiosSpeed(int baud);

// "COM<n>" (n from 1) to a device path: the environment variable TQ527_COM<n> when it is set,
// otherwise the n-th entry of SystemSerialDevices(). Empty when there is no such port.
std::string ResolveComPortName(const std::string& name);

// One serial port with a worker thread. The worker sleeps in poll() on the port and on an
// eventfd that wakes it for stop, read re-arm and write. What happens is reported through
// the callback by a small code; the callback runs on the worker thread.
//
// Threads: the UI thread calls Open, Close, Send, the setters and InputWaiting; the worker runs
// Run and the callback; RxDone comes from the callback or from the UI thread. Received bytes are
// counted from the moment the worker takes them from the descriptor until the consumer has
// taken their block (RxDone), so that InputWaiting never misses bytes that have come: see
// rxHeld_.
class Tserial_event {
public:
    enum Code {
        SERIAL_CONNECTED = 0,
        SERIAL_DISCONNECTED = 1,
        SERIAL_DATA_SENT = 2,
        SERIAL_DATA_ARRIVAL = 3,
        SERIAL_RING = 4,
        SERIAL_CD_ON = 5,
        SERIAL_CD_OFF = 6,
    };
    // Results of Open. Only one is returned; a later failing step replaces an earlier one.
    enum OpenResult {
        OPEN_OK = 0,
        OPEN_EVENT_MASK_FAILED = 1,
        OPEN_TIMEOUTS_FAILED = 2,
        OPEN_STATE_FAILED = 4,
        OPEN_PORT_FAILED = 8,
        OPEN_NO_NAME = 16,
        OPEN_NO_EVENT = 32,
    };
    static constexpr int kRxBufferSize = 4096;
    static constexpr int kTxBufferSize = 256;
    static constexpr int kCloseWaitMs = 2000;

    using Callback = std::function<void(Tserial_event* port, int code)>;

    Tserial_event();
    ~Tserial_event();
    Tserial_event(const Tserial_event&) = delete;
    Tserial_event& operator=(const Tserial_event&) = delete;

    // name: "COM<n>" (resolved as above). parity: 0 none, 1 odd, 2 even. byteSize 5 to 8.
    int Open(const char* name, int baud, int parity, uint8_t byteSize, bool modemEvents);
    // Stops the worker and waits for it at most kCloseWaitMs. The worker closes the port
    // itself, so a worker that is late never runs on a closed descriptor.
    void Close();

    void SetReadInterval(int ms);  // below 1 becomes 1
    void SetRxSize(int size);      // 1 to kRxBufferSize
    int ReadInterval() const { return readInterval_.load(); }
    int RxSize() const { return rxSize_.load(); }
    // Set while no worker runs.
    void SetCallback(Callback callback) { callback_ = std::move(callback); }

    // The block of the last completed read; valid in the callback of code 3 until RxDone.
    const char* RxBuffer() const { return reinterpret_cast<const char*>(rxBuffer_); }
    int RxCount() const { return rxCount_; }
    // The block has been taken (copied, or handed on): it no longer counts as waiting, and the
    // next read is armed.
    void RxDone();
    // Queues one write. Dropped while a write is in progress, for 256 bytes or more, or
    // without data.
    void Send(const void* data, int length);

    bool Running() const { return running_.load(); }
    // The worker thread has not ended yet (it may have been told to stop).
    bool WorkerActive() const;
    bool WriteInProgress() const { return writeInProgress_.load(); }
    // Bytes that have come to the port and whose block has not been taken yet: not read yet,
    // read into a block that is not complete, or in the completed block until RxDone (0 while
    // closed).
    int InputWaiting() const;
    // What has come to the port since it opened, in one look: bytes taken from the descriptor
    // (the block not yet taken included), bytes still in the terminal, and of the taken ones
    // those of the block not yet taken.
    struct InputCounts {
        uint64_t read = 0;
        int tty = 0;
        int held = 0;
    };
    InputCounts Input() const;
    // Bytes written since the port opened, and when the last write's last byte left the
    // port (steady clock, ms; what the terminal still held counted at the baud rate). Set by
    // the worker before it reports the write done.
    uint64_t TxTotal() const { return txTotal_.load(); }
    int64_t LastWriteDoneMs() const { return lastWriteDoneMs_.load(); }
    // The device path as last opened.
    const std::string& PortName() const { return portName_; }

    // The worker loop; SerialThreadProc runs it.
    void Run();

private:
    void Wake();
    bool WaitForWorkerEnd(int ms);
    void Report(int code);

    std::atomic<bool> running_{false};
    bool modemEvents_ = false;
    std::string portName_;
    int baud_ = 0;
    int parity_ = 0;

    int wakeFd_ = -1;  // eventfd: stop, start read, start write
    std::atomic<bool> stopRequest_{false};
    std::atomic<bool> readRequest_{false};
    std::thread thread_;
    // Guards ended_, the worker's close of fd_, and the move of bytes from the descriptor into
    // rxHeld_ (the worker reads and counts under it; InputWaiting asks the descriptor and reads
    // the count under it, so bytes are never between the two).
    mutable std::mutex endMutex_;
    std::condition_variable endCv_;
    bool ended_ = true;
    int fd_ = -1;

    std::atomic<bool> writeInProgress_{false};
    uint8_t rxBuffer_[kRxBufferSize] = {};
    std::atomic<int> rxSize_{1};
    std::atomic<int> readInterval_{20};
    int rxCount_ = 0;
    // Bytes of the block being read or completed and not yet taken: set by the worker under
    // endMutex_, cleared by RxDone (on whichever thread takes the block) before the next read
    // is armed, and by Open.
    std::atomic<int> rxHeld_{0};
    uint64_t rxTotal_ = 0; // under endMutex_
    std::atomic<uint64_t> txTotal_{0};
    std::atomic<int64_t> lastWriteDoneMs_{0};
    uint8_t txBuffer_[kTxBufferSize] = {};
    int txLength_ = 0;
    Callback callback_;
};

// Entry of the worker thread: runs Tserial_event::Run on the given object.
void SerialThreadProc(void* port);
