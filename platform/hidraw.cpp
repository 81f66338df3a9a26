// HID devices on Linux: hidraw nodes found with libudev, hot-plug from a udev monitor
// watched on the UI thread's event loop.
#include "platform/hidraw.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libudev.h>
#include <linux/hidraw.h>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Owns two descriptors, the node and an eventfd, and closes both. Read polls them together, which
// lets Cancel on another thread end the wait without touching the node.
class HidrawConnection : public HidConnection {
public:
    HidrawConnection(int fd, int cancelFd, HidReportLengths lengths)
        : fd_(fd), cancelFd_(cancelFd), lengths_(lengths)
    {
    }
    ~HidrawConnection() override
    {
        close(fd_);
        close(cancelFd_);
    }
    int OutputReportLength() override { return lengths_.output; }
    int InputReportLength() override { return lengths_.input; }

    int Write(const uint8_t* data, size_t length) override
    {
        // A signal that interrupts the call before anything is written is no failure, so the write
        // is repeated.
        ssize_t n;
        do
            n = write(fd_, data, length);
        while (n < 0 && errno == EINTR);
        // A report goes whole or not at all: a refused or short write is a failure.
        return n == ssize_t(length) ? int(n) : -1;
    }

    int Read(uint8_t* buffer, size_t size, int timeoutMs) override
    {
        // There must be room for the ID and at least one byte of data, since a 0 may have to go in
        // front.
        if (size < 2)
            return -1;
        pollfd fds[2] = {{fd_, POLLIN, 0}, {cancelFd_, POLLIN, 0}};
        const int r = poll(fds, 2, timeoutMs);
        // An interrupted wait counts as a timeout; the caller simply reads again.
        if (r < 0)
            return errno == EINTR ? 0 : -1;
        // Looked at before the data, so a steady stream of reports cannot hold off a Cancel.
        // Reading the eventfd sets its counter back to 0; without that, each later Read would end
        // at once.
        if (fds[1].revents & POLLIN) {
            uint64_t v = 0;
            (void)!read(cancelFd_, &v, sizeof v);
            return 0;
        }
        // Checked before POLLIN, so an unplugged node ends the reading even if poll also marks it
        // readable.
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return -1;
        if (!(fds[0].revents & POLLIN))
            return 0;
        // Without report IDs hidraw gives the report alone: put the ID 0 in front, as the
        // reports of numbered devices have theirs.
        const size_t skip = lengths_.usesReportIds ? 0 : 1;
        // With a 64-byte report and no IDs, the data lands at buffer[1] and the result is 65. With
        // IDs, the report starts at buffer[0] and its own length is returned.
        const ssize_t n = read(fd_, buffer + skip, size - skip);
        // The node is open without blocking, so EAGAIN means there is nothing to read after all,
        // not that the device is gone.
        if (n < 0)
            return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
        if (n == 0)
            return 0;
        if (skip)
            buffer[0] = 0;
        return int(n + ssize_t(skip));
    }

    void Cancel() override
    {
        // The counter keeps its value until it is read, so a Cancel made just before Read begins
        // is not lost, and several in a row end only one Read.
        const uint64_t one = 1;
        (void)!write(cancelFd_, &one, sizeof one);
    }

private:
    int fd_;
    int cancelFd_;
    HidReportLengths lengths_;
};

std::string Attr(udev_device* d, const char* name)
{
    // The returned text belongs to the udev device, so it is copied before the caller releases
    // that device. A null device or a missing attribute gives an empty string.
    const char* v = d ? udev_device_get_sysattr_value(d, name) : nullptr;
    return v ? std::string(v) : std::string();
}

// Gives the digits at the end of a path as a number: /dev/hidraw12 gives 12, and a path without
// trailing digits gives -1. Sorting by it puts hidraw2 before hidraw10, which a comparison of the
// text would not.
int NodeNumber(const std::string& path)
{
    size_t i = path.size();
    while (i > 0 && path[i - 1] >= '0' && path[i - 1] <= '9')
        --i;
    return i < path.size() ? std::atoi(path.c_str() + i) : -1;
}

class UdevHidBackend : public HidBackend {
public:
    UdevHidBackend()
        : udev_(udev_new())
    {
    }
    ~UdevHidBackend() override
    {
        // Goes before the monitor, whose descriptor it watches. If the application object has
        // already deleted it, the QPointer is null and the delete does nothing.
        delete notifier_;
        if (monitor_)
            udev_monitor_unref(monitor_);
        if (udev_)
            udev_unref(udev_);
    }

    std::vector<HidDeviceInfo> Enumerate() override
    {
        std::vector<HidDeviceInfo> out;
        if (!udev_)
            return out;
        udev_enumerate* e = udev_enumerate_new(udev_);
        udev_enumerate_add_match_subsystem(e, "hidraw");
        udev_enumerate_scan_devices(e);
        udev_list_entry* entry;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e))
        {
            udev_device* dev = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
            if (!dev)
                continue;
            HidDeviceInfo info;
            if (const char* node = udev_device_get_devnode(dev))
                info.path = node;
            // A parent belongs to its child device: it is not released here and must not be used
            // after dev is.
            udev_device* hid = udev_device_get_parent_with_subsystem_devtype(dev, "hid", nullptr);
            if (const char* id = hid ? udev_device_get_property_value(hid, "HID_ID") : nullptr) {
                unsigned bus = 0, vendor = 0, product = 0;
                // HID_ID holds bus, vendor and product in hexadecimal: 0003:00001234:00005678
                // gives vendor 0x1234 and product 0x5678. If it is missing or has another form,
                // both IDs stay 0.
                if (std::sscanf(id, "%x:%x:%x", &bus, &vendor, &product) == 3) {
                    info.vendorId = uint16_t(vendor);
                    info.productId = uint16_t(product);
                }
            }
            // Without a USB parent, as with a Bluetooth device, this is null and the product name
            // stays empty.
            udev_device* usb = udev_device_get_parent_with_subsystem_devtype(dev, "usb", "usb_device");
            info.productName = Attr(usb, "product");
            if (!info.path.empty())
                out.push_back(info);
            udev_device_unref(dev);
        }
        udev_enumerate_unref(e);
        std::sort(out.begin(), out.end(), [](const HidDeviceInfo& a, const HidDeviceInfo& b) {
            return NodeNumber(a.path) < NodeNumber(b.path);
        });
        return out;
    }

    std::unique_ptr<HidConnection> Open(const std::string& path) override
    {
        const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        HidReportLengths lengths;
        int size = 0;
        // If the descriptor cannot be read, the node is still opened, with lengths of 0 and no
        // report IDs. The upper bound is the size of the value array in desc.
        if (ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE) {
            hidraw_report_descriptor desc {};
            // The kernel takes from this field how many bytes to copy, so it must be set before
            // the call.
            desc.size = uint32_t(size);
            if (ioctl(fd, HIDIOCGRDESC, &desc) == 0)
                lengths = ParseHidReportDescriptor(desc.value, desc.size);
        }
        return MakeHidrawConnection(fd, lengths);
    }

    int AddChangeHandler(std::function<void()> handler) override
    {
        StartMonitor();
        const int id = nextId_++;
        handlers_[id] = std::move(handler);
        return id;
    }

    void RemoveChangeHandler(int id) override { handlers_.erase(id); }

private:
    void StartMonitor()
    {
        // Without an application object there is no event loop to watch the socket. The handler is
        // stored all the same, and the next AddChangeHandler tries again.
        if (monitor_ || !udev_ || !QCoreApplication::instance())
            return;
        // The "udev" source sends an event after udev has processed its rules, so the node's
        // permissions are already set when a handler opens it.
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (!monitor_)
            return;
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr);
        if (udev_monitor_enable_receiving(monitor_) < 0) {
            udev_monitor_unref(monitor_);
            // Back to null, so a later AddChangeHandler can start over.
            monitor_ = nullptr;
            return;
        }
        notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read,
                                        QCoreApplication::instance());
        QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { OnMonitor(); });
    }

    void OnMonitor()
    {
        udev_device* dev = udev_monitor_receive_device(monitor_);
        if (!dev)
            return;
        const char* action = udev_device_get_action(dev);
        // Worked out before the release below, because action points into dev. Other actions, such
        // as "change" or "bind", do not alter the list of devices.
        const bool change = action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0);
        udev_device_unref(dev);
        if (!change)
            return;
        // A handler may re-enumerate and so change nothing here but the devices it holds.
        const auto handlers = handlers_;
        for (const auto& h : handlers)
            h.second();
    }

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    QPointer<QSocketNotifier> notifier_; // owned by the application object
    std::map<int, std::function<void()>> handlers_;
    int nextId_ = 0;
};

} // namespace

// Takes over fd in every case: when the eventfd cannot be made, fd is closed here and the result
// is null.
std::unique_ptr<HidConnection> MakeHidrawConnection(int fd, HidReportLengths lengths)
{
    const int cancelFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (cancelFd < 0) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<HidrawConnection>(fd, cancelFd, lengths);
}

std::unique_ptr<HidBackend> MakeUdevHidBackend() { return std::make_unique<UdevHidBackend>(); }
