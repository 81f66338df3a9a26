/*
 * Finds the serial devices of a Linux system, maps COM names to them and runs an open port on a
 * worker thread. Open resolves the name, sets up the terminal and starts the worker; Run then does
 * the reading, writing and closing of the descriptor and reports events through the callback.
 * Other threads ask for work by setting a flag and then calling Wake, in that order, which
 * interrupts the worker's poll. endMutex_ covers the closing of the descriptor, the received-byte
 * counts taken with a read, and ended_. After a received block the worker reads no more until
 * RxDone.
 */
#include "platform/serial.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

// While this is set, its list replaces the scan of /dev, also for the COM names resolved from it.
std::function<std::vector<std::string>()>& TestDeviceList()
{
    static std::function<std::vector<std::string>()> list;
    return list;
}

// Numbers k of the entries /dev/<prefix><k>, ascending.
std::vector<int> DeviceNumbers(const char* prefix)
{
    std::vector<int> numbers;
    const size_t plen = std::strlen(prefix);
    if (DIR* d = opendir("/dev")) {
        while (dirent* e = readdir(d)) {
            const char* n = e->d_name;
            if (std::strncmp(n, prefix, plen) != 0 || n[plen] == '\0')
                continue;
            bool digits = true;
            for (const char* p = n + plen; *p; ++p)
                digits = digits && *p >= '0' && *p <= '9';
            // At most six digits, so the number fits an int. A prefix of ttyS takes "ttyS12" as 12
            // and skips "ttyS" and "ttySAC0".
            if (digits && std::strlen(n + plen) < 7)
                numbers.push_back(std::atoi(n + plen));
        }
        closedir(d);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The kernel creates ttyS nodes for every possible 8250 port; only those whose UART type is
// known have hardware behind them.
bool HasUart(int k)
{
    const std::string sys = "/sys/class/tty/ttyS" + std::to_string(k);
    std::ifstream type(sys + "/type");
    int t = 0;
    // A readable type decides by itself, 0 meaning no UART; the device entry is looked at only
    // when no number can be read.
    if (type >> t)
        return t != 0;
    return access((sys + "/device").c_str(), F_OK) == 0;
}

// B0 stands for a rate not in the table; Open refuses it.
speed_t SpeedOfBaud(int baud)
{
    switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 1152000: return B1152000;
    case 1500000: return B1500000;
    case 2000000: return B2000000;
    default: return B0;
    }
}

tcflag_t CharSize(uint8_t byteSize)
{
    switch (byteSize) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    case 8: return CS8;
    default: return 0;
    }
}

// The monotonic clock does not jump when the wall clock is set, so the read interval and the
// write-done time stay right.
int64_t NowMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Pseudo-terminals and some adapters have no modem lines: that is "no modem events".
bool NoModemLines(int err) { return err == ENOTTY || err == EINVAL; }

} // namespace

unsigned TermiosSpeed(int baud) { return unsigned(SpeedOfBaud(baud)); }

std::vector<std::string> SystemSerialDevices()
{
    if (TestDeviceList())
        return TestDeviceList()();
    std::vector<std::string> out;
    // The order matters: COM numbers are positions in this list, USB adapters first. With ttyUSB0,
    // ttyUSB3 and ttyS0 present, COM2 is ttyUSB3 and COM3 is ttyS0, and plugging in another
    // adapter shifts the numbers behind it.
    for (const char* prefix : {"ttyUSB", "ttyACM"})
        for (int k : DeviceNumbers(prefix))
            out.push_back(std::string("/dev/") + prefix + std::to_string(k));
    for (int k : DeviceNumbers("ttyS"))
        if (HasUart(k))
            out.push_back("/dev/ttyS" + std::to_string(k));
    return out;
}

void SetSystemSerialDevicesForTests(std::function<std::vector<std::string>()> list)
{
    TestDeviceList() = std::move(list);
}

std::string ResolveComPortName(const std::string& name)
{
    // "COM" in either case and one to five digits, the first not 0: "com12" passes, "COM0",
    // "COM01" and "/dev/ttyS0" give an empty result.
    if (name.size() < 4 || name.size() > 8)
        return {};
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return {};
    if (name[3] < '1' || name[3] > '9')
        return {};
    for (size_t i = 4; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return {};
    const int n = std::atoi(name.c_str() + 3);
    const std::string var = "TQ527_COM" + std::to_string(n);
    // A non-empty environment variable such as TQ527_COM3 names the device for COM3 directly, and
    // the device list is not consulted.
    if (const char* over = std::getenv(var.c_str()); over && *over)
        return over;
    const std::vector<std::string> devices = SystemSerialDevices();
    // COM numbers start at 1, the list at 0; a number beyond the list gives an empty name.
    return size_t(n) <= devices.size() ? devices[size_t(n) - 1] : std::string();
}

Tserial_event::Tserial_event()
{
    // An eventfd keeps its count until it is read, so a Wake sent while the worker is busy still
    // ends its next poll. Several wakes merge into one.
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

Tserial_event::~Tserial_event()
{
    // Close waits only for a limited time; the join below waits as long as it takes, since the
    // thread uses the members and wakeFd_.
    Close();
    // The worker touches this object; it has been told to stop and ends promptly.
    if (thread_.joinable())
        thread_.join();
    if (wakeFd_ >= 0)
        close(wakeFd_);
}

void Tserial_event::Wake()
{
    const uint64_t one = 1;
    if (wakeFd_ >= 0)
        (void)!write(wakeFd_, &one, sizeof one);
}

// Returns true once the worker has set ended_ and its thread is joined. On a timeout the thread
// stays joinable, so a later call can try again. Called from the callback it can only time out,
// because ended_ is set after the last report.
bool Tserial_event::WaitForWorkerEnd(int ms)
{
    std::unique_lock<std::mutex> lock(endMutex_);
    if (!endCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return ended_; }))
        return false;
    lock.unlock();
    if (thread_.joinable())
        thread_.join();
    return true;
}

int Tserial_event::Open(const char* name, int baud, int parity, uint8_t byteSize, bool modemEvents)
{
    // A port still open is closed first; one whose worker does not end stays its worker's.
    Close();
    if (thread_.joinable() && !WaitForWorkerEnd(0))
        return OPEN_PORT_FAILED;
    if (!name || !*name)
        return OPEN_NO_NAME;

    portName_ = ResolveComPortName(name);
    baud_ = baud;
    parity_ = parity;
    modemEvents_ = modemEvents;
    if (portName_.empty())
        return OPEN_PORT_FAILED;
    // O_NONBLOCK keeps open() from waiting for a carrier and the worker's reads and writes from
    // blocking; O_NOCTTY keeps the port from becoming the controlling terminal.
    const int fd = open(portName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return OPEN_PORT_FAILED;
    // No sharing: another program (or another open here) that holds the port makes it "in use".
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return OPEN_PORT_FAILED;
    }
    // Exclusive for this process too; a terminal that refuses it is not taken.
    if (ioctl(fd, TIOCEXCL) != 0) {
        close(fd);
        return OPEN_PORT_FAILED;
    }

    int result = OPEN_OK;
    if (modemEvents_) {
        int status = 0;
        if (ioctl(fd, TIOCMGET, &status) != 0 && !NoModemLines(errno))
            result = OPEN_EVENT_MASK_FAILED;
    }
    // The read interval is timed by the worker with poll(); nothing to set for step 2.
    termios tio {};
    const speed_t speed = SpeedOfBaud(baud);
    const tcflag_t size = CharSize(byteSize);
    if (tcgetattr(fd, &tio) != 0 || speed == B0 || size == 0 || parity < 0 || parity > 2) {
        // Parity is 0 for none, 1 for odd, 2 for even; anything else is refused before the
        // terminal is changed.
        result = OPEN_STATE_FAILED;
    } else {
        cfmakeraw(&tio);
        tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
        // CLOCAL ignores the carrier line, so a dropped carrier does not hang up the terminal;
        // CREAD turns the receiver on.
        tio.c_cflag |= size | CLOCAL | CREAD;
        if (parity == 1)
            tio.c_cflag |= PARENB | PARODD;
        else if (parity == 2)
            tio.c_cflag |= PARENB;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK);
        // With INPCK on and both IGNPAR and PARMRK off, a byte with a parity error arrives as a
        // zero byte and is not dropped.
        if (parity != 0)
            tio.c_iflag |= INPCK;
        // With VMIN at 0 an empty read could return 0, which Run takes for a hang-up; at 1 it
        // fails with EAGAIN.
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
        termios check {};
        // The rate is read back: a device that cannot run at it keeps its old rate quietly.
        if (tcsetattr(fd, TCSANOW, &tio) != 0 || tcgetattr(fd, &check) != 0 || cfgetospeed(&check) != speed ||
            cfgetispeed(&check) != speed) {
            result = OPEN_STATE_FAILED;
        } else {
            int lines = TIOCM_DTR | TIOCM_RTS;
            ioctl(fd, TIOCMBIS, &lines); // refused by pseudo-terminals; nothing depends on it
            if (tcflush(fd, TCIOFLUSH) != 0)
                result = OPEN_STATE_FAILED;
        }
    }
    if (wakeFd_ < 0)
        result = OPEN_NO_EVENT;
    if (result != OPEN_OK) {
        // Exclusive mode belongs to the terminal and not to this descriptor, so it is lifted
        // before closing.
        ioctl(fd, TIOCNXCL);
        close(fd);
        return result;
    }

    // The session state is reset before the thread exists, so the worker starts with these values
    // and no lock is needed for them.
    fd_ = fd;
    stopRequest_ = false;
    readRequest_ = false;
    rxHeld_ = 0; // a block of the last session that was never taken
    rxTotal_ = 0;
    txTotal_ = 0;
    lastWriteDoneMs_ = 0;
    writeInProgress_ = false;
    // Wakes left from the last session are read away.
    uint64_t drain = 0;
    (void)!read(wakeFd_, &drain, sizeof drain);
    {
        std::lock_guard<std::mutex> lock(endMutex_);
        // Cleared before the thread starts; done afterwards it could wipe out the end of a worker
        // that stops at once.
        ended_ = false;
    }
    running_ = true;
    thread_ = std::thread(SerialThreadProc, this);
    return OPEN_OK;
}

void Tserial_event::Close()
{
    if (!thread_.joinable())
        return;
    running_ = false;
    // Set before Wake, or the worker could wake, find nothing to do and sleep again.
    stopRequest_ = true;
    Wake();
    WaitForWorkerEnd(kCloseWaitMs);
}

bool Tserial_event::WorkerActive() const
{
    std::lock_guard<std::mutex> lock(endMutex_);
    return !ended_;
}

int Tserial_event::InputWaiting() const
{
    // Under the lock with which the worker closes the descriptor and counts what it reads.
    std::lock_guard<std::mutex> lock(endMutex_);
    if (ended_ || fd_ < 0)
        return 0;
    int n = 0;
    if (ioctl(fd_, FIONREAD, &n) != 0)
        n = 0;
    // Bytes still in the terminal plus those already read but not yet released by RxDone: 10 and 5
    // give 15.
    return n + rxHeld_.load();
}

Tserial_event::InputCounts Tserial_event::Input() const
{
    std::lock_guard<std::mutex> lock(endMutex_);
    InputCounts c;
    // The total stays readable after the worker has ended, until the next Open sets it to 0.
    c.read = rxTotal_;
    if (ended_ || fd_ < 0)
        return c;
    if (ioctl(fd_, FIONREAD, &c.tty) != 0)
        c.tty = 0;
    c.held = rxHeld_.load();
    return c;
}

void Tserial_event::SetReadInterval(int ms) { readInterval_ = std::max(1, ms); }

// The worker picks the size up when it starts a block, so a change does not affect the block being
// filled.
void Tserial_event::SetRxSize(int size) { rxSize_ = std::clamp(size, 1, kRxBufferSize); }

void Tserial_event::RxDone()
{
    // Cleared before the read is armed: the worker counts the next block only after that.
    rxHeld_ = 0;
    readRequest_ = true;
    Wake();
}

void Tserial_event::Send(const void* data, int length)
{
    // Refused calls are dropped without a report, including one made while a send is under way. A
    // length of 0 is accepted.
    if (!data || length < 0 || length >= kTxBufferSize || writeInProgress_.load())
        return;
    std::memcpy(txBuffer_, data, size_t(length));
    txLength_ = length;
    // The release store pairs with the acquire load in Run, so the worker sees the buffer and the
    // length complete. The buffer must stay untouched until the flag is cleared.
    writeInProgress_.store(true, std::memory_order_release);
    Wake();
}

// Called from Run, so the callback runs on the worker thread, and with endMutex_ free, so it may
// call InputWaiting or Input. While it runs, the port is not served.
void Tserial_event::Report(int code)
{
    if (callback_)
        callback_(this, code);
}

// Each round takes up new requests, writes what it can, sleeps in ppoll, then reads and checks the
// modem lines. Requests are looked at after the wake count was drained, so none is lost between
// two rounds.
void Tserial_event::Run()
{
    bool readPending = false;
    bool writing = false;
    int rxGot = 0;
    int rxBlock = 1;
    int64_t lastByteMs = 0;
    int txOffset = 0;
    int modemStatus = 0;
    bool modemLines = false;
    // The state at the start is only the reference for later changes; a carrier already present is
    // not reported.
    if (modemEvents_)
        modemLines = ioctl(fd_, TIOCMGET, &modemStatus) == 0;

    Report(SERIAL_CONNECTED);
    // Arms the first read; later ones are armed by RxDone.
    readRequest_ = true;

    for (;;) {
        if (stopRequest_.load())
            break;
        if (!readPending && readRequest_.exchange(false)) {
            readPending = true;
            rxGot = 0;
            rxBlock = rxSize_.load();
        }
        if (!writing && writeInProgress_.load(std::memory_order_acquire)) {
            writing = true;
            txOffset = 0;
        }

        bool failed = false;
        if (writing) {
            // A partial write moves txOffset on and the rest follows when POLLOUT says there is
            // room. EAGAIN and EINTR count as nothing written yet.
            const ssize_t n = write(fd_, txBuffer_ + txOffset, size_t(txLength_ - txOffset));
            if (n > 0)
                txOffset += int(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                failed = true;
            if (!failed && txOffset >= txLength_) {
                // The terminal may still hold some of it: those leave at the baud rate.
                int queued = 0;
                if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued < 0)
                    queued = 0;
                // Ten bits per byte and 1000 ms per second give the factor 10000, rounded up: 96
                // bytes queued at 9600 baud add 100 ms, one byte adds 2 ms.
                lastWriteDoneMs_ = NowMs() + (int64_t(queued) * 10000 + baud_ - 1) / std::max(1, baud_);
                txTotal_ += uint64_t(txLength_);
                writing = false;
                // Cleared before the report, so the callback can call Send for the next block.
                writeInProgress_.store(false);
                Report(SERIAL_DATA_SENT);
            }
        }
        if (failed)
            break;

        // Errors and hang-up are reported even with no events asked for, so an unplugged adapter
        // is noticed while idle. POLLIN is asked for only with a read pending; otherwise waiting
        // bytes would end the poll again and again.
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd_, 0, 0}};
        if (readPending)
            fds[1].events |= POLLIN;
        if (writing)
            fds[1].events |= POLLOUT;
        int timeout = -1;
        // Sleeps for what is left of the quiet time after the last byte: with an interval of 20 ms
        // and a byte 5 ms ago, 15 ms. Before the first byte there is no limit.
        if (readPending && rxGot > 0)
            timeout = int(std::max<int64_t>(0, lastByteMs + readInterval_.load() - NowMs()));
        // Modem line changes do not wake the poll, so they are looked at no more than about 50 ms
        // apart while the loop is idle.
        if (modemLines)
            timeout = timeout < 0 ? 50 : std::min(timeout, 50);
        timespec ts {timeout / 1000, (timeout % 1000) * 1000000L};
        const int r = ppoll(fds, 2, timeout < 0 ? nullptr : &ts, nullptr);
        if (r < 0 && errno != EINTR)
            break;
        if (r > 0 && (fds[0].revents & POLLIN)) {
            uint64_t v = 0;
            (void)!read(wakeFd_, &v, sizeof v);
        }
        const short rev = r > 0 ? fds[1].revents : 0;
        if (rev & (POLLERR | POLLHUP | POLLNVAL))
            break; // the adapter was unplugged or the other side went away

        bool complete = false;
        if (readPending && (rev & POLLIN)) {
            ssize_t n = 0;
            {
                // Taken from the descriptor and counted in one step for InputWaiting.
                std::lock_guard<std::mutex> lock(endMutex_);
                n = read(fd_, rxBuffer_ + rxGot, size_t(rxBlock - rxGot));
                if (n > 0) {
                    rxHeld_ = rxGot + int(n);
                    rxTotal_ += uint64_t(n);
                }
            }
            if (n > 0) {
                rxGot += int(n);
                lastByteMs = NowMs();
                complete = rxGot >= rxBlock;
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                break; // end of file on a tty: hung up
            }
        }
        // A block also ends, short of its size, once the line has been quiet for the read
        // interval.
        if (readPending && rxGot > 0 && !complete && NowMs() >= lastByteMs + readInterval_.load())
            complete = true;
        if (complete) {
            readPending = false;
            // Set before the report, so the callback finds the length of the block in rxBuffer_.
            rxCount_ = rxGot;
            // The block stays counted in rxHeld_ until its taker calls RxDone: until then
            // neither the descriptor nor the taker would show it.
            Report(SERIAL_DATA_ARRIVAL); // the callback re-arms the read with RxDone
        }

        if (modemLines) {
            int status = 0;
            if (ioctl(fd_, TIOCMGET, &status) == 0) {
                // Ring is reported only as the line rises, carrier on both changes.
                if ((status & TIOCM_RI) && !(modemStatus & TIOCM_RI))
                    Report(SERIAL_RING);
                if ((status ^ modemStatus) & TIOCM_CD)
                    Report((status & TIOCM_CD) ? SERIAL_CD_ON : SERIAL_CD_OFF);
                modemStatus = status;
            }
        }
    }

    running_ = false;
    {
        // Closed under the lock, so InputWaiting and Input do not query a descriptor that is gone
        // or that its number now belongs to another file.
        std::lock_guard<std::mutex> lock(endMutex_);
        ioctl(fd_, TIOCNXCL);
        close(fd_);
        fd_ = -1;
    }
    // A send cut short gets no SERIAL_DATA_SENT; the disconnect report is its end.
    writeInProgress_ = false;
    Report(SERIAL_DISCONNECTED);
    {
        std::lock_guard<std::mutex> lock(endMutex_);
        // Set after the last report, so whoever waited for the end gets no further callback from
        // this session.
        ended_ = true;
    }
    endCv_.notify_all();
}

void SerialThreadProc(void* port) { static_cast<Tserial_event*>(port)->Run(); }
