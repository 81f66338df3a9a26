/*
 * Simulates HID devices in memory. Each Open creates a Link that the device's entry and the
 * connection share: Inject queues reports into it, and the connection's Read waits on it. Writes
 * go the other way, through WriteReport, which keeps them and may inject the responder's reply.
 * Where both locks are held, the backend's mutex_ is taken first and the link's mutex second; the
 * change handlers are kept outside these locks and run from the event loop.
 */
#include "platform/hidfake.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <cstring>

// The queue between the backend and one open connection.
struct FakeHidBackend::Link {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::vector<uint8_t>> reports;
    // Set when the device is removed or the backend destroyed; it is not cleared again.
    bool gone = false;
    // Cleared by the Read that sees it, so a Cancel that comes before the Read still ends it.
    bool cancel = false;
    // Set when the connection is destroyed. The link stays in the device's entry, and this flag
    // keeps Inject from filling a queue nobody reads.
    bool closed = false;
};

namespace {
// Changes every link's state under its lock and wakes its reader.
template <class F>
void EachLink(std::vector<std::shared_ptr<FakeHidBackend::Link>>& links, F change)
{
    for (auto& l : links) {
        // The state must change under the lock the reader's wait uses; otherwise the wake-up could
        // fall between its check and its sleep and be lost.
        std::lock_guard<std::mutex> lock(l->mutex);
        change(*l);
        l->cv.notify_all();
    }
}

class FakeConnection : public HidConnection {
public:
    FakeConnection(FakeHidBackend* backend, std::string path, std::shared_ptr<FakeHidBackend::Link> link,
                   int outputLength, int inputLength)
        : backend_(backend), path_(std::move(path)), link_(std::move(link)), output_(outputLength), input_(inputLength)
    {
    }
    ~FakeConnection() override
    {
        std::lock_guard<std::mutex> lock(link_->mutex);
        link_->closed = true;
    }
    int OutputReportLength() override { return output_; }
    int InputReportLength() override { return input_; }
    int Write(const uint8_t* data, size_t length) override;
    int Read(uint8_t* buffer, size_t size, int timeoutMs) override
    {
        std::unique_lock<std::mutex> lock(link_->mutex);
        link_->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return link_->gone || link_->cancel || !link_->reports.empty(); });
        // Cancel wins over waiting reports, which stay queued for the next Read.
        if (link_->cancel) {
            link_->cancel = false;
            return 0;
        }
        // Checked before gone, so reports queued before a removal are still delivered and only
        // then does Read give -1.
        if (!link_->reports.empty()) {
            std::vector<uint8_t> r = std::move(link_->reports.front());
            link_->reports.pop_front();
            // A report longer than the buffer is cut, and the rest of it is dropped.
            const size_t n = std::min(size, r.size());
            std::memcpy(buffer, r.data(), n);
            return int(n);
        }
        return link_->gone ? -1 : 0;
    }
    void Cancel() override
    {
        std::lock_guard<std::mutex> lock(link_->mutex);
        link_->cancel = true;
        link_->cv.notify_all();
    }

    FakeHidBackend* backend_;
    std::string path_;
    std::shared_ptr<FakeHidBackend::Link> link_;
    int output_;
    int input_;
};
} // namespace

FakeHidBackend::~FakeHidBackend()
{
    // Connections may outlive the backend because they share their links; with gone set, their
    // Write returns -1 without using backend_.
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& d : devices_)
        EachLink(d.second.links, [](Link& l) { l.gone = true; });
}

std::string FakeHidBackend::Add(Device device)
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Generated paths count up from /fake/hidraw0, and the number of a removed device is not
        // used again.
        if (device.info.path.empty())
            device.info.path = "/fake/hidraw" + std::to_string(nextNode_++);
        path = device.info.path;
        order_.push_back(path);
        devices_[path].device = std::move(device);
    }
    NotifyChange();
    return path;
}

void FakeHidBackend::Remove(const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = devices_.find(path);
        // An unknown path changes nothing and reports no device change.
        if (it == devices_.end())
            return;
        EachLink(it->second.links, [](Link& l) { l.gone = true; });
        devices_.erase(it);
        order_.erase(std::remove(order_.begin(), order_.end(), path), order_.end());
    }
    NotifyChange();
}

void FakeHidBackend::Inject(const std::string& path, const std::vector<uint8_t>& report)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = devices_.find(path);
    if (it == devices_.end())
        return;
    EachLink(it->second.links, [&](Link& l) {
        if (!l.closed)
            l.reports.push_back(report);
    });
}

std::vector<std::vector<uint8_t>> FakeHidBackend::Written(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = devices_.find(path);
    return it == devices_.end() ? std::vector<std::vector<uint8_t>>() : it->second.written;
}

void FakeHidBackend::ClearWritten(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = devices_.find(path);
    if (it != devices_.end())
        it->second.written.clear();
}

void FakeHidBackend::SetResponder(const std::string& path, Responder responder)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = devices_.find(path);
    if (it != devices_.end())
        it->second.responder = std::move(responder);
}

// Counts the links whose connection still exists. A removed device gives 0, even if a connection
// to it is still held, because its entry went with it.
int FakeHidBackend::OpenCount(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = devices_.find(path);
    if (it == devices_.end())
        return 0;
    int n = 0;
    for (const auto& l : it->second.links) {
        std::lock_guard<std::mutex> ll(l->mutex);
        n += l->closed ? 0 : 1;
    }
    return n;
}

std::vector<HidDeviceInfo> FakeHidBackend::Enumerate()
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<HidDeviceInfo> out;
    // Goes by order_ to give the devices in the order they were added; the map would put
    // /fake/hidraw10 before /fake/hidraw2.
    for (const std::string& path : order_)
        out.push_back(devices_.at(path).device.info);
    return out;
}

std::unique_ptr<HidConnection> FakeHidBackend::Open(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = devices_.find(path);
    if (it == devices_.end() || !it->second.device.readWriteAccess)
        return nullptr;
    auto link = std::make_shared<Link>();
    it->second.links.push_back(link);
    return std::make_unique<FakeConnection>(this, path, link, it->second.device.outputLength,
                                            it->second.device.inputLength);
}

int FakeConnection::Write(const uint8_t* data, size_t length)
{
    {
        // This lock must end before WriteReport, whose reply reaches Inject and locks the same
        // link again; a std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(link_->mutex);
        if (link_->gone)
            return -1;
    }
    return backend_->WriteReport(path_, data, length);
}

int FakeHidBackend::AddChangeHandler(std::function<void()> handler)
{
    const int id = nextHandler_++;
    handlers_[id] = std::move(handler);
    return id;
}

void FakeHidBackend::RemoveChangeHandler(int id) { handlers_.erase(id); }

void FakeHidBackend::NotifyChange()
{
    // As the udev monitor: later, from the event loop.
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            // Iterates over a copy, so a handler may add or remove handlers without invalidating
            // the loop.
            const auto handlers = handlers_;
            for (const auto& h : handlers)
                h.second();
        },
        Qt::QueuedConnection);
}

int FakeHidBackend::WriteReport(const std::string& path, const uint8_t* data, size_t length)
{
    Responder responder;
    int inputLength = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = devices_.find(path);
        if (it == devices_.end())
            return -1;
        it->second.written.emplace_back(data, data + length);
        // Copied out so that it runs without mutex_: the responder may call the backend itself,
        // and the Inject below takes the same lock.
        responder = it->second.responder;
        inputLength = it->second.device.inputLength;
    }
    // An empty write has no report ID to skip, so it is kept but not answered.
    if (responder && length > 0) {
        if (auto reply = responder(std::vector<uint8_t>(data + 1, data + length))) {
            // A 3-byte reply with inputLength 65 becomes 65 bytes: the ID, the 3 bytes and 61
            // zeros. A 70-byte reply is not cut and makes 71. A negative inputLength counts as 0.
            std::vector<uint8_t> report(std::max(reply->size() + 1, size_t(std::max(inputLength, 0))), 0);
            report[0] = 1;
            std::copy(reply->begin(), reply->end(), report.begin() + 1);
            Inject(path, report);
        }
    }
    return int(length);
}
