#pragma once
// The COM link in memory: TLinkCore over a fake port and a virtual clock, with a controller
// behind it (the controller model answering after a delay, requests and replies lost by
// rule). The link's timers, and any other timer watched, fire on the virtual time that the
// test moves on; nothing sleeps, and the real timers are kept from firing meanwhile.
#include "controller/link/linkcore.h"
#include "controller/link/serialframe.h"
#include "tests/fixtures/sim_device.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <vector>

class VirtualClock : public ILinkClock {
public:
    int64_t NowMs() const override { return now_; }
    void TimerStarted(QTimer& timer) override { due_[&timer] = now_ + std::max(1, timer.interval()); }

    // A timer whose expiries this clock runs: its handler, as its timeout signal would. Its
    // own signal is blocked until Release, so that only the virtual time fires it.
    void Watch(QTimer& timer, std::function<void()> handler)
    {
        timer.blockSignals(true);
        watched_.push_back({&timer, std::move(handler)});
    }
    // A timer whose expiries emit its own timeout on the virtual time.
    void Watch(QTimer& timer)
    {
        Watch(timer, [&timer] {
            timer.blockSignals(false);
            QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
            timer.blockSignals(true);
        });
    }
    void Release()
    {
        for (const Watched& w : watched_) {
            w.timer->stop();
            w.timer->blockSignals(false);
        }
        watched_.clear();
        due_.clear();
    }
    void Step() { ++now_; }
    // Runs every watched timer that is due now. A timer switched on from outside (without
    // TimerStarted) counts from when it is first seen running.
    void FireDue()
    {
        for (size_t i = 0; i < watched_.size(); ++i) {
            QTimer& t = *watched_[i].timer;
            if (!t.isActive()) {
                due_.erase(&t);
                continue;
            }
            const auto it = due_.find(&t);
            if (it == due_.end()) {
                due_[&t] = now_ + std::max(1, t.interval());
                continue;
            }
            if (it->second > now_)
                continue;
            if (t.isSingleShot()) {
                t.stop();
                due_.erase(it);
            } else {
                it->second = now_ + std::max(1, t.interval());
            }
            watched_[i].handler();
        }
    }

private:
    struct Watched {
        QTimer* timer;
        std::function<void()> handler;
    };
    int64_t now_ = 1000000;
    std::map<QTimer*, int64_t> due_;
    std::vector<Watched> watched_;
};

// A COM port that keeps what is written; writes take no time, unless a test holds one in
// progress (Busy): then the frames queue behind it until FinishWrite. Received blocks reach
// the link at once, unless a test keeps them on this side: still in the terminal or the
// reader's block (HoldInput), or posted to the event queue (PostInput), where the link's
// DeliverPending finds them.
class FakeLinkPort : public ILinkPort {
public:
    explicit FakeLinkPort(const ILinkClock& clock)
        : clock_(clock)
    {
    }
    bool Open(const QString&, int) override { return open_ = true; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    void SetRxSize(int size) override { RxSize = size; }
    uint64_t Send(const uint8_t* frame, int length) override
    {
        if (!open_ || length <= 0)
            return 0;
        const uint64_t ticket = ++tickets_;
        if (Busy) {
            queued_.push_back({ticket, std::vector<uint8_t>(frame, frame + length)});
            return ticket;
        }
        Write(ticket, frame, length);
        return ticket;
    }
    uint64_t SendPriority(const uint8_t* frame, int length) override
    {
        if (!open_)
            return 0;
        const uint64_t ticket = ++tickets_;
        if (Busy)
            queued_.push_front({ticket, std::vector<uint8_t>(frame, frame + length)});
        else
            Write(ticket, frame, length);
        return ticket;
    }
    // The write in progress ends; the queued frames go out in order.
    void FinishWrite()
    {
        Busy = false;
        while (!queued_.empty()) {
            const Queued f = std::move(queued_.front());
            queued_.pop_front();
            Write(f.ticket, f.bytes.data(), int(f.bytes.size()));
        }
    }
    void DropQueued(const std::function<bool(const uint8_t*, int)>& drop) override
    {
        queued_.erase(std::remove_if(queued_.begin(), queued_.end(),
                                     [&](const Queued& f) { return drop(f.bytes.data(), int(f.bytes.size())); }),
                      queued_.end());
    }
    FrameWrite Written(uint64_t ticket) const override
    {
        FrameWrite w;
        if (std::any_of(queued_.begin(), queued_.end(), [ticket](const Queued& f) { return f.ticket == ticket; })) {
            w.state = FrameWrite::Queued;
        } else if (const auto it = written_.find(ticket); it != written_.end()) {
            w.state = FrameWrite::Written;
            w.doneMs = it->second.first;
            w.end = it->second.second;
        }
        return w;
    }
    Input Incoming() const override
    {
        Input in;
        in.reached = reached_;
        for (const auto& b : held_)
            in.waiting += int(b.size());
        for (const auto& b : posted_)
            in.waiting += int(b.size());
        return in;
    }
    void DeliverPending() override
    {
        while (!posted_.empty() && link_) {
            const std::vector<uint8_t> b = std::move(posted_.front());
            posted_.pop_front();
            link_->Receive(reinterpret_cast<const char*>(b.data()), int(b.size()));
        }
    }
    int64_t BlockTimeMs() const override { return 0; }

    // A block comes from the controller.
    void Arrive(TLinkCore& link, const std::vector<uint8_t>& block)
    {
        link_ = &link;
        reached_ += block.size();
        if (HoldInput || !held_.empty())
            held_.push_back(block);
        else if (PostInput)
            posted_.push_back(block);
        else
            link.Receive(reinterpret_cast<const char*>(block.data()), int(block.size()));
    }
    // What was kept on this side reaches the link.
    void ReleaseInput()
    {
        HoldInput = PostInput = false;
        for (auto* q : {&held_, &posted_}) {
            while (!q->empty() && link_) {
                const std::vector<uint8_t> b = std::move(q->front());
                q->pop_front();
                link_->Receive(reinterpret_cast<const char*>(b.data()), int(b.size()));
            }
        }
    }

    std::vector<std::vector<uint8_t>> Frames;
    std::function<void(const std::vector<uint8_t>& frame)> OnFrame;
    int RxSize = 67;
    bool Busy = false;
    bool HoldInput = false;
    bool PostInput = false;

private:
    struct Queued {
        uint64_t ticket;
        std::vector<uint8_t> bytes;
    };
    void Write(uint64_t ticket, const uint8_t* frame, int length)
    {
        txTotal_ += uint64_t(length);
        written_[ticket] = {clock_.NowMs(), txTotal_};
        Frames.emplace_back(frame, frame + length);
        if (OnFrame)
            OnFrame(Frames.back());
    }
    std::deque<Queued> queued_;
    std::map<uint64_t, std::pair<int64_t, uint64_t>> written_;
    std::deque<std::vector<uint8_t>> held_, posted_;
    const ILinkClock& clock_;
    TLinkCore* link_ = nullptr;
    bool open_ = false;
    uint64_t tickets_ = 0;
    uint64_t txTotal_ = 0;
    uint64_t reached_ = 0;
};

// The controller at the far end of the fake port.
class MemoryController {
public:
    using Bytes = std::vector<uint8_t>;
    enum Fate { Answer, LoseRequest, LoseReply };

    MemoryController(VirtualClock& clock, FakeLinkPort& port)
        : clock_(clock)
        , port_(port)
    {
        Device.SetClock([this] { return double(clock_.NowMs()) / 1000.0; });
        port.OnFrame = [this](const Bytes& frame) { Take(frame); };
    }

    // Every reply leaves this long after its request came (replies keep their order).
    int DelayMs = 30;
    // Every n-th request (counting all of them from 1) is lost; 0: none.
    int LoseEvery = 0;
    // Further losses, by the request and its number (from 1).
    std::function<Fate(const Bytes& request, int number)> Rule;
    // Replies are made but held back until ReleaseHeld: a controller that stalls.
    bool Hold = false;
    // Each reply is sent twice.
    bool Twice = false;

    SimDevice Device;
    std::vector<Bytes> Requests; // every request that came, lost or not
    std::vector<Bytes> Executed; // the requests the controller took

    int Executions(uint8_t code) const
    {
        return int(std::count_if(Executed.begin(), Executed.end(), [code](const Bytes& r) { return r[0] == code; }));
    }
    int Executions(uint8_t code, uint8_t argument) const
    {
        return int(std::count_if(Executed.begin(), Executed.end(),
                                 [&](const Bytes& r) { return r[0] == code && r.size() > 1 && r[1] == argument; }));
    }
    int Sent(uint8_t code) const
    {
        return int(std::count_if(Requests.begin(), Requests.end(), [code](const Bytes& r) { return r[0] == code; }));
    }

    void ReleaseHeld()
    {
        for (Bytes& frame : held_)
            Queue(std::move(frame));
        held_.clear();
    }
    // Replies that are due, in order, to the link: each in a block of its own, or with
    // OneBlock all that are due in one block, as replies that came back to back.
    void Deliver(TLinkCore& link)
    {
        Bytes block;
        while (!out_.empty() && out_.front().due <= clock_.NowMs()) {
            const Bytes frame = std::move(out_.front().frame);
            out_.pop_front();
            if (OneBlock) {
                block.insert(block.end(), frame.begin(), frame.end());
                continue;
            }
            port_.Arrive(link, frame);
        }
        if (!block.empty())
            port_.Arrive(link, block);
    }
    bool OneBlock = false;
    bool Idle() const { return out_.empty() && held_.empty(); }

private:
    void Take(const Bytes& frame)
    {
        if (!CheckSerialFrame(frame.data(), frame.size()))
            return;
        const Bytes request(frame.begin() + 2, frame.begin() + 2 + frame[1]);
        Requests.push_back(request);
        const int number = int(Requests.size());
        Fate fate = LoseEvery > 0 && number % LoseEvery == 0 ? LoseRequest : Answer;
        if (fate == Answer && Rule)
            fate = Rule(request, number);
        if (fate == LoseRequest)
            return;
        Executed.push_back(request);
        const std::optional<Bytes> reply = Device.Respond(request);
        if (!reply || fate == LoseReply)
            return;
        uint8_t out[260];
        const int n = BuildSerialFrame(reply->data(), int(reply->size()), out, int(sizeof out));
        for (int copy = 0; copy < (Twice ? 2 : 1); ++copy) {
            if (Hold)
                held_.emplace_back(out, out + n);
            else
                Queue(Bytes(out, out + n));
        }
    }
    void Queue(Bytes frame)
    {
        int64_t due = clock_.NowMs() + DelayMs;
        if (!out_.empty())
            due = std::max(due, out_.back().due);
        out_.push_back({due, std::move(frame)});
    }

    struct Out {
        int64_t due;
        Bytes frame;
    };
    VirtualClock& clock_;
    FakeLinkPort& port_;
    std::deque<Out> out_;
    std::vector<Bytes> held_;
};

// The link over the fake port and the virtual clock, online, with the controller behind it.
struct MemoryLink {
    VirtualClock clock;
    FakeLinkPort port{clock};
    MemoryController controller{clock, port};
    TLinkCore* link = nullptr;

    // Connects the link over the fake port as the connection dialog does (COM1 chosen,
    // "Connect"): the probe is answered, the check step brings it online and polling starts.
    // What the connection itself sent and ran is forgotten.
    void Attach(TLinkCore& l)
    {
        link = &l;
        l.Halt();
        l.SetClock(&clock);
        l.SetPort(&port);
        // The link's timers run on the virtual time, each by its own timeout signal.
        for (QTimer* t : l.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            clock.Watch(*t);
        l.Configure({QStringLiteral("COM1")}, {57600}, true);
        l.Connect(true, QStringLiteral("COM1"), 57600);
        l.Start();
        // Online, and the probe's replies and whatever they started are over.
        RunUntil([&] { return l.Status().online && l.Status().polling && !l.Status().waiting && controller.Idle(); },
                 5000);
        Run(300);
        RunUntil([&] { return l.Status().polling && !l.Status().waiting && controller.Idle(); }, 5000);
        controller.Requests.clear();
        controller.Executed.clear();
    }
    void Detach()
    {
        if (!link)
            return;
        TLinkCore& l = *link;
        l.Disconnect();
        clock.Release();
        l.SetPort(nullptr);
        l.SetClock(nullptr);
        link = nullptr;
    }
    // One virtual millisecond: the replies due arrive, what they left to the event loop runs
    // (a box shown after the reply's handling), then the timers due fire.
    void Tick()
    {
        clock.Step();
        controller.Deliver(*link);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        clock.FireDue();
    }
    void Run(int ms)
    {
        for (int i = 0; i < ms; ++i)
            Tick();
    }
    // Runs until the condition holds, at most maxMs virtual milliseconds.
    template <class Condition>
    bool RunUntil(Condition done, int maxMs)
    {
        for (int i = 0; i < maxMs; ++i) {
            if (done())
                return true;
            Tick();
        }
        return done();
    }
};
