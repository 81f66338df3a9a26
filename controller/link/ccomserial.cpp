#include "controller/link/ccomserial.h"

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
        priority_ = {};
        queue_.clear();
        inFlight_.clear();
        written_.clear();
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

void CComSerial::Send(const void* data, int length) { Enqueue(data, length, false); }

bool CComSerial::SendPriority(const void* data, int length) { return Enqueue(data, length, true) != 0; }

uint64_t CComSerial::Enqueue(const void* data, int length, bool priority)
{
    if (!open_.load() || !data || length <= 0 || length >= Tserial_event::kTxBufferSize)
        return 0;
    uint64_t ticket = 0;
    {
        // A frame that finds the port busy waits its turn instead of being dropped: a
        // command given while a poll goes out must still reach the controller.
        std::lock_guard<std::mutex> lock(priorityMutex_);
        if (!priority && queue_.size() >= kQueueLimit)
            return 0;
        const auto* p = static_cast<const uint8_t*>(data);
        ticket = ++tickets_;
        if (priority)
            priority_ = {ticket, std::vector<uint8_t>(p, p + length)};
        else
            queue_.push_back({ticket, std::vector<uint8_t>(p, p + length)});
    }
    FlushPriority();
    return ticket;
}

CComSerial::FrameWrite CComSerial::Written(uint64_t ticket) const
{
    std::lock_guard<std::mutex> lock(priorityMutex_);
    FrameWrite w;
    if (ticket == 0)
        return w;
    if (std::find(inFlight_.begin(), inFlight_.end(), ticket) != inFlight_.end()) {
        w.state = FrameWrite::Writing;
    } else if (ticket == priority_.ticket
               || std::any_of(queue_.begin(), queue_.end(), [ticket](const Frame& f) { return f.ticket == ticket; })) {
        w.state = FrameWrite::Queued;
    } else {
        for (auto it = written_.rbegin(); it != written_.rend(); ++it) {
            if (it->ticket == ticket) {
                w.state = FrameWrite::Written;
                w.doneMs = it->doneMs;
                w.end = it->end;
                break;
            }
        }
    }
    return w;
}

void CComSerial::DropQueued(const std::function<bool(const uint8_t* frame, int length)>& drop)
{
    std::lock_guard<std::mutex> lock(priorityMutex_);
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [&](const Frame& f) { return drop(f.bytes.data(), int(f.bytes.size())); }),
                 queue_.end());
}

void CComSerial::FlushPriority()
{
    // The worker clears its write flag before it reports the write done, and both sides
    // look under the lock: each frame leaves exactly once, the priority frame first.
    std::lock_guard<std::mutex> lock(priorityMutex_);
    if (port_->WriteInProgress())
        return;
    Frame next;
    if (priority_.ticket != 0) {
        next = std::move(priority_);
        priority_ = {};
    } else if (!queue_.empty()) {
        next = std::move(queue_.front());
        queue_.pop_front();
    } else {
        return;
    }
    inFlight_.push_back(next.ticket);
    port_->Send(next.bytes.data(), int(next.bytes.size()));
}

bool CComSerial::WriteInProgress() const { return open_.load() && port_->WriteInProgress(); }

CComSerial::InputState CComSerial::Input() const
{
    InputState in;
    if (!open_.load())
        return in;
    // The port object first: a block it lets go of has been counted here before.
    const Tserial_event::InputCounts c = port_->Input();
    in.reached = c.read + uint64_t(c.tty);
    in.waiting = c.tty + c.held + undelivered_.load();
    return in;
}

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
        priority_ = {};
        queue_.clear();
        inFlight_.clear(); // never finished
        break;
    }
    case Tserial_event::SERIAL_DATA_SENT: {
        const int64_t done = port->LastWriteDoneMs();
        lastWriteDoneMs_ = done;
        {
            std::lock_guard<std::mutex> lock(priorityMutex_);
            // The port object writes one frame at a time, in the order handed.
            if (!inFlight_.empty()) {
                written_.push_back({inFlight_.front(), done, port->TxTotal()});
                inFlight_.pop_front();
                if (written_.size() > kWrittenKept)
                    written_.pop_front();
            }
        }
        FlushPriority();
        break;
    }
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
