#include "tester/ftdilink.h"

#include <QByteArray>
#include <chrono>
#include <vector>

namespace tester {

namespace {
constexpr int kWaitMs = 250;   // the event wakes the reader; this only bounds a lost wake-up
constexpr uint32_t kReadSize = 64;
constexpr uint32_t kReadGapMs = 2;

int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

CFtdi::CFtdi(TesterView& view, QObject* parent)
    : QThread(parent)
    , view_(view)
    , clock_(SteadyMs)
{
}

CFtdi::~CFtdi()
{
    Terminate();
    wait();
    if (Handle)
        FtClose(Handle);
}

void CFtdi::Terminate()
{
    terminate_ = true;
    RxEvent.Set();
}

void CFtdi::Open(const QString& description, int baud)
{
    if (Connected)
        return;
    uint32_t count = 0;
    Status = FtCountDevices(count);
    DeviceCount = count;
    if (Status == FT_OK && count == 0)
        Status = FT_DEVICE_NOT_FOUND;
    // The link is connected only when every step succeeded; a failed step leaves no handle.
    FtHandle h = nullptr;
    if (Status == FT_OK)
        Status = FtOpenByDescription(description.toStdString(), h);
    if (Status == FT_OK)
        Status = baud > 0 ? FtSetBaudRate(h, uint32_t(baud)) : FT_INVALID_BAUD_RATE;
    if (Status == FT_OK)
        Status = FtSetDataCharacteristics(h, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE);
    if (Status == FT_OK)
        Status = FtSetFlowControl(h, FT_FLOW_NONE, 0, 0);
    if (Status == FT_OK)
        Status = FtPurge(h, FT_PURGE_RX | FT_PURGE_TX);
    // Set once for the life of the handle, before the reader can see it; its outcome decides nothing.
    if (Status == FT_OK)
        FtSetTimeouts(h, kReadGapMs, 0);
    if (Status != FT_OK) {
        if (h)
            FtClose(h);
        if (Status == FT_DEVICE_NOT_FOUND)
            view_.ShowNoDevice();
        else
            view_.ShowDisconnected();
        return;
    }
    {
        std::lock_guard<std::mutex> lk(handleMutex_);
        Handle = h;
        lost_ = false;
        ++generation_;
        FtSetEventNotification(Handle, FT_EVENT_RXCHAR, &RxEvent);
    }
    RxEvent.Set();
    Connected = true;
    view_.ShowConnected();
    if (linkChanged_)
        linkChanged_(true);
}

void CFtdi::Close()
{
    if (!Connected)
        return;
    Connected = false;
    {
        std::lock_guard<std::mutex> lk(handleMutex_);
        FtClose(Handle);
        Handle = nullptr;
        lost_ = false;
        ++generation_;
    }
    RxEvent.Set(); // the reader lets go of the closed device at once
    view_.ShowDisconnected();
    if (linkChanged_)
        linkChanged_(false);
}

void CFtdi::CheckStatus()
{
    if (Status == FT_DEVICE_NOT_FOUND && !Connected) {
        view_.ShowNoDevice();
    } else if (Status != FT_OK && Connected) {
        view_.ShowDisconnected();
        Close();
    } else if (Status == FT_OK && Connected) {
        view_.ShowConnected();
    }
}

bool CFtdi::Send(const uint8_t* frame, int length)
{
    bool sent = false;
    if (Connected) {
        ++TxCount;
        uint32_t written = 0;
        Status = FtWrite(Handle, frame, uint32_t(length), written);
        // A frame cut short is worse than none on the bus.
        if (Status == FT_OK && written != uint32_t(length))
            Status = FT_IO_ERROR;
        CheckStatus();
        sent = Status == FT_OK;
    } else {
        view_.ShowDisconnected();
    }
    // The monitor shows what went on the wire: a frame that was not written has no line.
    if (sent && view_.TxPreviewOn())
        view_.AppendMonitorLine(QStringLiteral("Tx: ") + HexBytes(frame, length), kTxLineColor);
    return sent;
}

void CFtdi::DataReceived(const uint8_t* bytes, int count, int64_t arrivedMs)
{
    if (receiver_)
        receiver_(bytes, count, arrivedMs);
}

void CFtdi::DeliverReceived()
{
    // A receiver that asks again meanwhile gets nothing: the chunks stay in order.
    if (delivering_)
        return;
    delivering_ = true;
    for (;;) {
        Piece p;
        {
            std::lock_guard<std::mutex> lk(inboxMutex_);
            if (inbox_.empty())
                break;
            p = std::move(inbox_.front());
            inbox_.pop_front();
        }
        DataReceived(reinterpret_cast<const uint8_t*>(p.bytes.constData()), int(p.bytes.size()), p.arrivedMs);
    }
    delivering_ = false;
}

void CFtdi::LinkLost(quint64 generation)
{
    {
        std::lock_guard<std::mutex> lk(handleMutex_);
        if (generation != generation_)
            return; // the handle that hung up is already closed
    }
    Status = FT_IO_ERROR;
    CheckStatus();
}

void CFtdi::Execute()
{
    while (!terminate_) {
        // Waiting needs no lock: a wait on a handle closed meanwhile only returns early.
        const bool woken = RxEvent.Wait(kWaitMs);
        if (terminate_)
            break;
        if (!woken)
            continue;
        std::lock_guard<std::mutex> lk(handleMutex_);
        if (!Handle || lost_)
            continue;
        // One status query and one read a wake-up: the time-outs were set at the open.
        uint32_t rx = 0;
        if (FtGetQueueStatus(Handle, rx) != FT_OK) {
            // The cable is gone: stop watching it (a hung-up tty stays readable for ever)
            // and let the UI thread close it.
            lost_ = true;
            FtSetEventNotification(Handle, 0, nullptr);
            const quint64 generation = generation_;
            QMetaObject::invokeMethod(this, [this, generation] { LinkLost(generation); }, Qt::QueuedConnection);
            continue;
        }
        if (rx == 0)
            continue;
        uint32_t got = 0;
        if (FtRead(Handle, ReadBuffer, kReadSize, got) != FT_OK || got == 0)
            continue;
        const int64_t arrivedMs = clock_();
        bool wasEmpty = false;
        {
            std::lock_guard<std::mutex> inbox(inboxMutex_);
            wasEmpty = inbox_.empty();
            inbox_.push_back({QByteArray(reinterpret_cast<const char*>(ReadBuffer), int(got)), arrivedMs});
        }
        ++RxCount;
        // One hand-over takes every chunk in by then.
        if (wasEmpty)
            QMetaObject::invokeMethod(
                this, [this] { DeliverReceived(); }, Qt::QueuedConnection);
    }
}

} // namespace tester
