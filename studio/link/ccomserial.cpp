#include "studio/link/ccomserial.h"

#include "platform/serial.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include <algorithm>
#include <chrono>

namespace {
int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

Tserial_event& SerialPortObject()
{
    static Tserial_event port;
    return port;
}

CComSerial::CComSerial(int baud, Tserial_event* port)
    : port_(port ? port : &SerialPortObject()), baud_(baud)
{
    port_->SetCallback([this](Tserial_event* p, int code) { SerialEvent(p, code); });
}

CComSerial::~CComSerial()
{
    Close();
    port_->SetCallback(nullptr);
}

int CComSerial::Open(const QString& portName, int baud)
{
    if (open_.load())
        return 0;
    portName_ = portName;
    baud_ = baud;
    port_->SetRxSize(67);
    port_->SetReadInterval(kReadIntervalMs);
    {
        std::lock_guard<std::mutex> lock(priorityMutex_);
        priority_.clear();
        queue_.clear();
    }
    ++session_;
    const QByteArray name = portName.toLocal8Bit();
    // Set before the worker starts, so that a worker that ends at once leaves it clear.
    open_ = true;
    if (port_->Open(name.constData(), baud, 0, 8, false) != Tserial_event::OPEN_OK) {
        open_ = false;
        return 0;
    }
    return 1;
}

void CComSerial::Close()
{
    if (open_.load())
        port_->Close();
    ++session_;
}

void CComSerial::SetRxSize(int size) { port_->SetRxSize(size); }

void CComSerial::Send(const void* data, int length)
{
    if (!open_.load() || !data || length <= 0 || length >= Tserial_event::kTxBufferSize)
        return;
    {
        // A frame that finds the port busy waits its turn instead of being dropped: a
        // command given while a poll goes out must still reach the controller.
        std::lock_guard<std::mutex> lock(priorityMutex_);
        if (queue_.size() >= kQueueLimit)
            return;
        const auto* p = static_cast<const uint8_t*>(data);
        queue_.emplace_back(p, p + length);
    }
    FlushPriority();
}

bool CComSerial::SendPriority(const void* data, int length)
{
    if (!open_.load() || !data || length <= 0 || length >= Tserial_event::kTxBufferSize)
        return false;
    {
        std::lock_guard<std::mutex> lock(priorityMutex_);
        const auto* p = static_cast<const uint8_t*>(data);
        priority_.assign(p, p + length);
    }
    FlushPriority();
    return true;
}

void CComSerial::DropQueued(const std::function<bool(const uint8_t* frame, int length)>& drop)
{
    std::lock_guard<std::mutex> lock(priorityMutex_);
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [&](const std::vector<uint8_t>& f) { return drop(f.data(), int(f.size())); }),
                 queue_.end());
}

void CComSerial::FlushPriority()
{
    // The worker clears its write flag before it reports the write done, and both sides
    // look under the lock: each frame leaves exactly once, the priority frame first.
    std::lock_guard<std::mutex> lock(priorityMutex_);
    if (port_->WriteInProgress())
        return;
    if (!priority_.empty()) {
        port_->Send(priority_.data(), int(priority_.size()));
        priority_.clear();
    } else if (!queue_.empty()) {
        port_->Send(queue_.front().data(), int(queue_.front().size()));
        queue_.pop_front();
    }
}

bool CComSerial::WriteInProgress() const { return open_.load() && port_->WriteInProgress(); }

int CComSerial::InputWaiting() const
{
    if (!open_.load())
        return 0;
    // The port object first: a block it lets go of has been counted here before.
    const int port = port_->InputWaiting();
    return port + undelivered_.load();
}

void CComSerial::DeliverPending() { QCoreApplication::sendPostedEvents(&context_, QEvent::MetaCall); }

void CComSerial::SerialEvent(Tserial_event* port, int code)
{
    switch (code) {
    case Tserial_event::SERIAL_CONNECTED:
        open_ = true;
        break;
    case Tserial_event::SERIAL_DISCONNECTED: {
        open_ = false;
        std::lock_guard<std::mutex> lock(priorityMutex_);
        priority_.clear();
        queue_.clear();
        break;
    }
    case Tserial_event::SERIAL_DATA_SENT:
        lastWriteDoneMs_ = SteadyMs();
        FlushPriority();
        break;
    case Tserial_event::SERIAL_DATA_ARRIVAL: {
        if (!open_.load())
            return; // not re-armed: the port is going away
        const QByteArray block(port->RxBuffer(), port->RxCount());
        const unsigned session = session_.load();
        const int64_t at = SteadyMs();
        // Counted before it is posted and before the port object forgets it (RxDone below).
        undelivered_ += int(block.size());
        QMetaObject::invokeMethod(
            &context_,
            [this, block, session, at] {
                undelivered_ -= int(block.size());
                if (session == session_.load() && OnReceive) {
                    blockTimeMs_ = at;
                    OnReceive(block.constData(), int(block.size()));
                    blockTimeMs_ = 0;
                }
            },
            Qt::QueuedConnection);
        port->RxDone();
        break;
    }
    default:
        break;
    }
}
