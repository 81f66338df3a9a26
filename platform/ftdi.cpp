/*
 * Drives the tty of a USB serial cable with ioctl and poll. A device is looked up by description
 * in a freshly built list, opened without blocking and set to raw mode; the handle then serves the
 * other calls until FtClose frees it. Because reads and writes on the descriptor return at once,
 * FtRead and FtWrite poll in between, bounded by the time-outs kept in the handle. An FtEvent lets
 * a thread sleep until bytes arrive or Set is called; handle and event refer to each other, and
 * FtSetEventNotification and FtClose undo that link.
 */
#include "platform/ftdi.h"

// The kernel's termios2 gives every baud rate through one call; it cannot share a unit with
// <termios.h> or <sys/ioctl.h>, which define the older structures under the same names.
#include <asm/ioctls.h>
#include <asm/termbits.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Declared by hand, since the header that normally provides it cannot be included here.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept;

// Created by FtOpenByDescription and owned by the caller until FtClose deletes it.
struct FtDevice {
    int fd = -1;
    // Not owned. The event must outlive the registration, because closing the device writes to it.
    FtEvent* event = nullptr;
    // Set by FtSetTimeouts, on either thread; read by FtRead and FtWrite.
    std::atomic<uint32_t> readGapMs{2};
    std::atomic<uint32_t> writeMs{1000};
};

namespace {
constexpr size_t kMaxDescription = 63;
constexpr size_t kMaxSerial = 15;
constexpr int kDefaultWriteMs = 1000;

// A null text, as libudev gives for a missing attribute, becomes an empty string.
std::string Bounded(const char* text, size_t max)
{
    if (!text)
        return {};
    std::string s(text, strnlen(text, max));
    return s;
}

// Device nodes in a stable order: ttyUSB2 before ttyUSB10.
bool NodeLess(const FtDeviceInfo& a, const FtDeviceInfo& b)
{
    // Length decides before text, because as plain text ttyUSB10 would sort ahead of ttyUSB2.
    if (a.path.size() != b.path.size())
        return a.path.size() < b.path.size();
    return a.path < b.path;
}

// Climbs from each tty to the USB device that carries it; ttys without such a parent, like
// built-in serial ports, drop out.
void ListUsbTtys(std::vector<FtDeviceInfo>& out)
{
    udev* u = udev_new();
    if (!u)
        return;
    udev_enumerate* e = udev_enumerate_new(u);
    if (e) {
        udev_enumerate_add_match_subsystem(e, "tty");
        udev_enumerate_scan_devices(e);
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e))
        {
            udev_device* dev = udev_device_new_from_syspath(u, udev_list_entry_get_name(entry));
            if (!dev)
                continue;
            // The parent belongs to the child: it is not released separately.
            udev_device* usb = udev_device_get_parent_with_subsystem_devtype(dev, "usb", "usb_device");
            const char* vendor = usb ? udev_device_get_sysattr_value(usb, "idVendor") : nullptr;
            const char* node = udev_device_get_devnode(dev);
            // Five characters take in the closing null, so a longer id that merely begins with
            // 0403 does not match.
            if (vendor && node && strncasecmp(vendor, "0403", 5) == 0) {
                FtDeviceInfo info;
                info.path = node;
                info.description = Bounded(udev_device_get_sysattr_value(usb, "product"), kMaxDescription);
                info.serial = Bounded(udev_device_get_sysattr_value(usb, "serial"), kMaxSerial);
                out.push_back(info);
            }
            udev_device_unref(dev);
        }
        udev_enumerate_unref(e);
    }
    udev_unref(u);
}

bool GetTermios(int fd, termios2& t) { return ioctl(fd, TCGETS2, &t) == 0; }
bool SetTermios(int fd, const termios2& t) { return ioctl(fd, TCSETS2, &t) == 0; }

struct StdRate {
    uint32_t rate;
    unsigned code;
};
const StdRate kStdRates[] = {
    {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200}, {300, B300},
    {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800}, {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
    {460800, B460800}, {500000, B500000}, {576000, B576000}, {921600, B921600},
    {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
    {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// The rate the tty reports back.
uint32_t RateOf(const termios2& t)
{
    const unsigned code = t.c_cflag & CBAUD;
    // BOTHER means the rate stands in the speed field as a plain number; other codes are looked
    // up, and 0 is returned for one not in the table.
    if (code == BOTHER)
        return t.c_ospeed;
    for (const StdRate& r : kStdRates)
        if (r.code == code)
            return r.rate;
    return 0;
}

// The steady clock keeps a change of the system time from stretching or cutting a write deadline.
int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Waits for the device to become readable or writable; false on time-out or failure.
bool WaitFd(int fd, short events, int timeoutMs, short* revents = nullptr)
{
    pollfd p{fd, events, 0};
    int r;
    do {
        r = poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    // poll also returns a positive count for a hang-up or error alone, so callers that must tell
    // these apart test the bits.
    if (revents)
        *revents = r > 0 ? p.revents : 0;
    return r > 0;
}
} // namespace

// ---------------------------------------------------------------------------------------
FtEvent::FtEvent()
{
    // Non-blocking, so neither a full counter in Set nor an empty one in Wait can stall the
    // thread.
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

FtEvent::~FtEvent()
{
    if (wakeFd_ >= 0)
        close(wakeFd_);
}

void FtEvent::Set()
{
    const uint64_t one = 1;
    // A full counter already wakes the waiter; nothing else can fail here.
    [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
}

// The device is looked up once at the start, so one registered during a wait counts from the next
// call. Its bytes are not read here: until someone takes them, further waits return at once.
bool FtEvent::Wait(int timeoutMs)
{
    const int device = deviceFd_.load();
    pollfd p[2] = {{wakeFd_, POLLIN, 0}, {device, POLLIN, 0}};
    const nfds_t n = device >= 0 ? 2 : 1;
    int r;
    do {
        r = poll(p, n, timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r <= 0)
        return false;
    if (p[0].revents & POLLIN) {
        uint64_t count;
        // One read sets the counter back to zero, so several Sets before a wait wake it once.
        [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
FtStatus FtCreateDeviceList(std::vector<FtDeviceInfo>& devices)
{
    devices.clear();
    if (const char* extra = std::getenv("TQ527_FTDI_DEVICE"); extra && *extra) {
        struct stat st {};
        if (stat(extra, &st) == 0) {
            FtDeviceInfo info;
            info.path = extra;
            info.description = Bounded(extra, kMaxDescription);
            devices.push_back(info);
        }
    }
    std::vector<FtDeviceInfo> usb;
    ListUsbTtys(usb);
    std::sort(usb.begin(), usb.end(), NodeLess);
    devices.insert(devices.end(), usb.begin(), usb.end());
    return FT_OK;
}

// Builds the whole list to count it, so the number holds for the moment of the call only.
FtStatus FtCountDevices(uint32_t& count)
{
    std::vector<FtDeviceInfo> list;
    const FtStatus s = FtCreateDeviceList(list);
    count = uint32_t(list.size());
    return s;
}

FtStatus FtOpenByDescription(const std::string& description, FtHandle& handle)
{
    // Stays null on each failing path, so the caller is not left with an old handle.
    handle = nullptr;
    std::vector<FtDeviceInfo> list;
    FtCreateDeviceList(list);
    // The match is exact and against the bounded description: a product name over 63 bytes must be
    // given as its first 63. Among equal names the first in the list wins.
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const FtDeviceInfo& d) { return d.description == description; });
    if (it == list.end())
        return FT_DEVICE_NOT_FOUND;

    // O_NOCTTY keeps the tty from becoming the controlling terminal, O_NONBLOCK keeps open from
    // waiting for a carrier and later reads and writes from blocking, and O_CLOEXEC keeps child
    // programs from inheriting the cable.
    const int fd = open(it->path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? FT_DEVICE_NOT_FOUND : FT_DEVICE_NOT_OPENED;
    // Another program (or another tester) holding the cable keeps it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
        close(fd);
        return FT_DEVICE_NOT_OPENED;
    }
    termios2 t {};
    if (!GetTermios(fd, t)) {
        close(fd);
        return FT_DEVICE_NOT_OPENED;
    }
    // Fully raw: no line editing, no echo, no translation of bytes, no signals.
    t.c_iflag &= ~unsigned(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    t.c_oflag &= ~unsigned(OPOST);
    t.c_lflag &= ~unsigned(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~unsigned(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // CREAD turns the receiver on; CLOCAL ignores the modem lines, so a missing carrier does not
    // matter.
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    // With both at 0 a read does not wait in the driver; FtRead times the pause between bytes
    // itself.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (!SetTermios(fd, t)) {
        close(fd);
        return FT_DEVICE_NOT_OPENED;
    }
    // Made last, so the failures above have only the descriptor to release. Until FtSetTimeouts is
    // called, a 2 ms read gap and a 1000 ms write limit apply.
    handle = new FtDevice;
    handle->fd = fd;
    return FT_OK;
}

FtStatus FtSetBaudRate(FtHandle h, uint32_t baud)
{
    if (!h)
        return FT_INVALID_HANDLE;
    if (baud == 0)
        return FT_INVALID_BAUD_RATE;
    termios2 t {};
    if (!GetTermios(h->fd, t))
        return FT_IO_ERROR;
    // Stays BOTHER when the table has no match: 115200 becomes B115200, while 250000 goes through
    // the speed fields.
    unsigned code = BOTHER;
    for (const StdRate& r : kStdRates)
        if (r.rate == baud)
            code = r.code;
    // The input-rate bits are cleared too; zero there makes the input follow the output rate.
    t.c_cflag &= ~unsigned(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= code;
    t.c_ospeed = baud;
    t.c_ispeed = baud;
    if (!SetTermios(h->fd, t))
        return FT_INVALID_BAUD_RATE;
    // A driver that cannot make the rate keeps another one without saying so.
    termios2 back {};
    if (!GetTermios(h->fd, back))
        return FT_IO_ERROR;
    const uint32_t got = RateOf(back);
    // Larger minus smaller, because an unsigned difference would wrap around.
    const uint64_t diff = got > baud ? got - baud : baud - got;
    // The 3 % bound in whole numbers, in 64 bits against overflow. For 115200, 118656 read back
    // gives 3456 * 100 = 345600, equal to 115200 * 3, and passes; 118657 is refused. An unknown
    // code reads back as 0 and is refused too.
    if (diff * 100 > uint64_t(baud) * 3)
        return FT_INVALID_BAUD_RATE;
    return FT_OK;
}

FtStatus FtSetDataCharacteristics(FtHandle h, uint8_t bits, uint8_t stopBits, uint8_t parity)
{
    if (!h)
        return FT_INVALID_HANDLE;
    // Checked before the tty is touched, so a refused combination leaves the line settings as they
    // were.
    if ((bits != FT_BITS_7 && bits != FT_BITS_8) || (stopBits != FT_STOP_BITS_1 && stopBits != FT_STOP_BITS_2)
        || parity > FT_PARITY_EVEN)
        return FT_INVALID_PARAMETER;
    termios2 t {};
    if (!GetTermios(h->fd, t))
        return FT_IO_ERROR;
    t.c_cflag &= ~unsigned(CSIZE | CSTOPB | PARENB | PARODD);
    t.c_cflag |= bits == FT_BITS_8 ? CS8 : CS7;
    if (stopBits == FT_STOP_BITS_2)
        t.c_cflag |= CSTOPB;
    // PARENB alone means even parity; PARODD turns it into odd.
    if (parity != FT_PARITY_NONE)
        t.c_cflag |= PARENB | (parity == FT_PARITY_ODD ? PARODD : 0);
    return SetTermios(h->fd, t) ? FT_OK : FT_IO_ERROR;
}

FtStatus FtSetFlowControl(FtHandle h, uint16_t flow, uint8_t, uint8_t)
{
    if (!h)
        return FT_INVALID_HANDLE;
    if (flow != FT_FLOW_NONE)
        return FT_INVALID_PARAMETER; // the RS-485 cable has no handshake lines to use
    termios2 t {};
    if (!GetTermios(h->fd, t))
        return FT_IO_ERROR;
    t.c_cflag &= ~unsigned(CRTSCTS);
    // With software flow control on, the tty would take the XON and XOFF bytes out of binary data.
    t.c_iflag &= ~unsigned(IXON | IXOFF | IXANY);
    return SetTermios(h->fd, t) ? FT_OK : FT_IO_ERROR;
}

FtStatus FtPurge(FtHandle h, uint32_t mask)
{
    if (!h)
        return FT_INVALID_HANDLE;
    const bool rx = mask & FT_PURGE_RX, tx = mask & FT_PURGE_TX;
    if (!rx && !tx)
        return FT_INVALID_PARAMETER;
    // The ioctl takes one selector, not a mask, hence the separate value for both directions.
    const int which = rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH;
    return ioctl(h->fd, TCFLSH, which) == 0 ? FT_OK : FT_IO_ERROR;
}

FtStatus FtSetEventNotification(FtHandle h, uint32_t mask, FtEvent* event)
{
    if (!h)
        return FT_INVALID_HANDLE;
    // The previous event is released first, so it no longer polls this device whether a new one
    // follows or not.
    if (h->event)
        h->event->deviceFd_ = -1;
    h->event = nullptr;
    if (event && (mask & FT_EVENT_RXCHAR)) {
        event->deviceFd_ = h->fd;
        h->event = event;
    }
    return FT_OK;
}

FtStatus FtGetQueueStatus(FtHandle h, uint32_t& rxBytes)
{
    rxBytes = 0;
    if (!h)
        return FT_INVALID_HANDLE;
    int rx = 0;
    if (ioctl(h->fd, FIONREAD, &rx) != 0)
        return FT_IO_ERROR;
    if (rx <= 0) {
        // Nothing waits: a hung-up tty (cable pulled) reports it here, once and for all.
        short rev = 0;
        // The zero time-out makes this a check without waiting; poll reports hang-up and error
        // even though only POLLIN is asked for.
        if (WaitFd(h->fd, POLLIN, 0, &rev) && (rev & (POLLHUP | POLLERR | POLLNVAL)))
            return FT_IO_ERROR;
    }
    rxBytes = uint32_t(std::max(rx, 0));
    return FT_OK;
}

FtStatus FtGetStatus(FtHandle h, uint32_t& rxBytes, uint32_t& txBytes, uint32_t& events)
{
    txBytes = events = 0;
    const FtStatus s = FtGetQueueStatus(h, rxBytes);
    if (s != FT_OK)
        return s;
    int tx = 0;
    // A send queue that cannot be queried counts as empty and does not fail the call.
    if (ioctl(h->fd, TIOCOUTQ, &tx) != 0)
        tx = 0;
    txBytes = uint32_t(std::max(tx, 0));
    if (rxBytes > 0)
        events |= FT_EVENT_RXCHAR;
    return FT_OK;
}

FtStatus FtSetTimeouts(FtHandle h, uint32_t readMs, uint32_t writeMs)
{
    if (!h)
        return FT_INVALID_HANDLE;
    // A gap of 0 is kept and makes FtRead take only what is already there, whereas a write time of
    // 0 selects the default. The cap of one minute also keeps both values within poll's int.
    h->readGapMs = std::min<uint32_t>(readMs, 60000);
    h->writeMs = writeMs == 0 ? kDefaultWriteMs : std::min<uint32_t>(writeMs, 60000);
    return FT_OK;
}

// The gap starts anew after each batch of bytes, so a whole read may last longer than it. Asked
// for 8 bytes with a 2 ms gap, it returns FT_OK with got at 5 when 5 arrive and 2 ms of silence
// follow.
FtStatus FtRead(FtHandle h, uint8_t* buffer, uint32_t size, uint32_t& got)
{
    got = 0;
    if (!h)
        return FT_INVALID_HANDLE;
    while (got < size) {
        const ssize_t n = read(h->fd, buffer + got, size - got);
        if (n > 0) {
            got += uint32_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Bytes already read are handed over as a success; the failure is left for a later call to
        // meet.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return got > 0 ? FT_OK : FT_IO_ERROR;
        // Nothing waits (a raw tty returns 0 then, as a hung-up one does): the rest of the
        // bytes may still come within the gap.
        short rev = 0;
        const bool more = WaitFd(h->fd, POLLIN, int(h->readGapMs.load()), &rev);
        // Tested before POLLIN: a hung-up tty stays ready and reads 0 bytes, so the loop would
        // otherwise spin.
        if (rev & (POLLHUP | POLLERR | POLLNVAL))
            return got > 0 ? FT_OK : FT_IO_ERROR;
        if (!more || !(rev & POLLIN))
            break;
    }
    return FT_OK;
}

FtStatus FtWrite(FtHandle h, const uint8_t* data, uint32_t size, uint32_t& written)
{
    written = 0;
    if (!h)
        return FT_INVALID_HANDLE;
    // One deadline covers the whole buffer. With a limit of 1000 ms and 300 ms already used, the
    // next wait is at most 700 ms.
    const int64_t deadline = NowMs() + h->writeMs.load();
    while (written < size) {
        const ssize_t n = write(h->fd, data + written, size - written);
        if (n > 0) {
            written += uint32_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return FT_IO_ERROR;
        const int64_t left = deadline - NowMs();
        // The sign is tested before polling, since a negative time-out would wait without limit.
        if (left <= 0 || !WaitFd(h->fd, POLLOUT, int(left)))
            return FT_IO_ERROR;
    }
    // The bytes are now in the tty's queue, not necessarily on the wire yet; FtGetStatus tells how
    // many still wait.
    return FT_OK;
}

FtStatus FtClose(FtHandle h)
{
    if (!h)
        return FT_INVALID_HANDLE;
    // Unlinked before the descriptor is closed: the system may reuse its number, and a later Wait
    // would then watch some other file.
    if (h->event)
        h->event->deviceFd_ = -1;
    flock(h->fd, LOCK_UN);
    close(h->fd);
    // The handle is invalid from here on, and the caller must drop its copies.
    delete h;
    return FT_OK;
}
