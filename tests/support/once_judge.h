#pragma once
// Whether each command reached the simulated controller as often as the protocol allows,
// judged by a recorded timeline rather than by the count alone: a busy machine may hold a
// controller's thread long enough that a request is rightly sent again. The controller
// records when it read each request and wrote each answer (offsets in its two byte
// streams); the link tells each resend decision (when its frame left, what had come). An
// extra execution is accepted only when the copy before it had left a full period before the
// resend and no byte of that copy's answer (nor of an earlier copy's) had reached the
// studio's side; any other extra execution fails with its timeline.
//
// Also: stalls of the COM port's worker on demand, as a busy machine stalls it, in the two
// places where a resend must wait: a frame just written, and a block holding an answer.
#include "platform/serial.h"
#include "controller/core/studiocore.h"
#include "controller/link/ccomserial.h"
#include "controller/link/linkcore.h"
#include "controller/link/serialframe.h"
#include "tests/fixtures/sim_controller.h"

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class WorkerStalls;

class ExecutionJudge {
public:
    // Watches from now on, beside the observers already set. Made while no wait is open.
    ExecutionJudge(const SimController& sim, TLinkCore& link)
        : sim_(sim)
        , link_(link)
        , from_(sim.Timeline().size())
        , oldSend_(link.SendObserver)
        , oldResend_(link.ResendObserver)
    {
        link.SendObserver = [this](const QByteArray& p, bool wait) {
            handed_.push_back({std::vector<uint8_t>(p.begin(), p.end()), NowMs()});
            if (oldSend_)
                oldSend_(p, wait);
        };
        link.ResendObserver = [this](const TLinkCore::ResendDecision& d) {
            decisions_.push_back(d);
            lastDecisionMs_ = d.atMs;
            if (d.outcome == TLinkCore::ResendDecision::Resent || d.outcome == TLinkCore::ResendDecision::GaveUp)
                ++resolutions_;
            if (oldResend_)
                oldResend_(d);
        };
    }
    ~ExecutionJudge();
    // The link's decisions end the stalls of `stalls` while this lives.
    void Serve(WorkerStalls& stalls);
    ExecutionJudge(const ExecutionJudge&) = delete;
    ExecutionJudge& operator=(const ExecutionJudge&) = delete;

    static bool IsPoll(uint8_t code) { return code == 0x0A || code == 0x0B || code == 0x0E || code == 0x0F; }
    static int64_t NowMs()
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

    struct Verdict {
        bool ok = true;
        int accepted = 0; // extra executions the protocol allowed
        std::map<uint8_t, int> acceptedByCode;
        std::string report; // the timeline of each one that failed
    };
    // To be asked once the controller has read all that was sent (a later poll's reply came).
    // On a clean link every request sent is also taken; on a lossy one only extras are judged.
    Verdict Judge(bool cleanLink = true) const
    {
        using Exchange = SimController::Exchange;
        using Key = std::vector<uint8_t>;
        const std::vector<Exchange> all = sim_.Timeline();
        std::map<Key, int> executed, handed, acceptedResends;
        std::map<Key, std::vector<const TLinkCore::ResendDecision*>> resends;
        for (size_t i = from_; i < all.size(); ++i)
            if (all[i].taken && !all[i].request.empty() && !IsPoll(all[i].request[0]))
                ++executed[all[i].request];
        for (const Handed& h : handed_)
            if (!h.payload.empty() && !IsPoll(h.payload[0]))
                ++handed[h.payload];
        Verdict v;
        for (const TLinkCore::ResendDecision& d : decisions_) {
            if (d.outcome != TLinkCore::ResendDecision::Resent)
                continue;
            // The request of the copy it repeats (by its offset), or else by its code and argument.
            const auto repeated = std::find_if(all.begin(), all.end(),
                                               [&](const Exchange& e) { return d.end != 0 && e.requestEnd == d.end; });
            Key key{d.code};
            if (repeated != all.end()) {
                key = repeated->request;
            } else {
                for (const auto& [k, n] : executed)
                    if (k[0] == d.code && (k.size() < 2 || k[1] == d.argument))
                        key = k;
            }
            resends[key].push_back(&d);
            if (Allowed(d, key, all))
                ++acceptedResends[key];
        }
        for (const auto& [key, n] : executed) {
            const int extra = n - handed[key];
            if (extra == 0 || (extra < 0 && !cleanLink))
                continue;
            if (extra > 0 && extra <= acceptedResends[key]) {
                v.accepted += extra;
                v.acceptedByCode[key.empty() ? 0 : key[0]] += extra;
                continue;
            }
            v.ok = false;
            v.report += Timeline(key, n, handed[key], resends[key], all);
        }
        for (const auto& [key, n] : handed) {
            if (cleanLink && executed.count(key) == 0) {
                v.ok = false;
                v.report += Timeline(key, 0, n, resends[key], all);
            }
        }
        return v;
    }

    // What the link decided and the controller read and answered in the last `ms`
    // milliseconds: for a test's message when a command did not end as it should.
    std::string Recent(int64_t ms = 3000) const
    {
        const int64_t since = NowMs() - ms;
        std::ostringstream out;
        out << "\n";
        static const char* const kOutcome[] = {"held: not left", "held: bytes unread", "resent", "given up"};
        for (const TLinkCore::ResendDecision& d : decisions_)
            if (d.atMs >= since && (d.outcome >= TLinkCore::ResendDecision::Resent || &d == &decisions_.back()))
                out << "  " << d.atMs << " link: " << std::hex << int(d.code) << std::dec << " " << kOutcome[d.outcome]
                    << (d.written ? ", left at " + std::to_string(d.writtenMs) : std::string(", not left")) << ", "
                    << d.inputWaiting << " unread\n";
        for (const SimController::Exchange& e : sim_.Timeline())
            if (e.readMs >= since && !IsPoll(e.request.empty() ? 0 : e.request[0]))
                out << "  " << e.readMs << " controller read " << Hex(e.request) << (e.taken ? "" : " (lost)")
                    << (e.answered ? ", answered at " + std::to_string(e.answerMs) : std::string(", not answered"))
                    << "\n";
        return out.str();
    }

    // For a worker stalled on demand (any thread): when the link last looked at a wait whose
    // period had run out, and how many waits it resent or gave up.
    int64_t LastDecisionMs() const { return lastDecisionMs_.load(); }
    unsigned Resolutions() const { return resolutions_.load(); }

private:
    struct Handed {
        std::vector<uint8_t> payload;
        int64_t ms;
    };
    static std::string Hex(const std::vector<uint8_t>& key)
    {
        std::ostringstream out;
        for (size_t i = 0; i < std::min<size_t>(key.size(), 4); ++i)
            out << (i ? " " : "") << std::hex << int(key[i]);
        return out.str();
    }
    // Each resend of the key that was not allowed, with the copies of its wait as the
    // controller read and answered them.
    std::string Timeline(const std::vector<uint8_t>& key, int executed, int handed,
                         const std::vector<const TLinkCore::ResendDecision*>& resends,
                         const std::vector<SimController::Exchange>& all) const
    {
        std::ostringstream out;
        out << "\n[" << Hex(key) << "] taken " << executed << " times, sent " << handed << ", resent " << resends.size()
            << " (ms of the steady clock; offsets in the bytes each way)\n";
        int shown = 0;
        for (const TLinkCore::ResendDecision* d : resends) {
            if (Allowed(*d, key, all) || ++shown > 5)
                continue;
            for (const Handed& h : handed_)
                if (h.payload == key && h.ms <= d->atMs && h.ms > d->atMs - 2000)
                    out << "  " << h.ms << " handed to the port\n";
            out << "  " << d->atMs << " resent: the copy before "
                << (d->written ? "left at " + std::to_string(d->writtenMs) : std::string("had not left"))
                << ", the wait's copies end at " << d->firstEnd << ".." << d->end << ", " << d->inputReached
                << " bytes had come, " << d->inputWaiting << " unread\n";
            for (const SimController::Exchange& e : all) {
                if (e.request != key || e.readMs < d->atMs - 2000 || e.readMs > d->atMs + 2000)
                    continue;
                out << "    " << e.readMs << " read by the controller, ending at " << e.requestEnd;
                if (e.answered)
                    out << "; answer written at " << e.answerMs << ", from byte " << e.answerStart;
                out << "\n";
            }
        }
        return out.str();
    }
    // The copy before had left a full period earlier, and no byte of the wait's answers had come.
    static bool Allowed(const TLinkCore::ResendDecision& d, const std::vector<uint8_t>& key,
                        const std::vector<SimController::Exchange>& all)
    {
        const bool found = std::any_of(all.begin(), all.end(), [&](const SimController::Exchange& e) {
            return d.end != 0 && e.requestEnd == d.end;
        });
        if (!found || !d.written || d.atMs - d.writtenMs < TLinkCore::kResendMs)
            return false;
        for (const SimController::Exchange& e : all)
            if (e.request == key && e.requestEnd >= d.firstEnd && e.requestEnd <= d.end && e.answered
                && e.answerStart < d.inputReached)
                return false;
        return true;
    }

    const SimController& sim_;
    TLinkCore& link_;
    size_t from_;
    WorkerStalls* stalls_ = nullptr;
    std::function<void(const QByteArray&, bool)> oldSend_;
    std::function<void(const TLinkCore::ResendDecision&)> oldResend_;
    std::vector<Handed> handed_;
    std::vector<TLinkCore::ResendDecision> decisions_;
    std::atomic<int64_t> lastDecisionMs_{0};
    std::atomic<unsigned> resolutions_{0};
};

// Stalls of the studio's COM-port worker, as a busy machine's scheduler stalls it: after the
// next frame written (before it reports the write), or holding the next block that carries a
// command's answer (before it hands it on). A stall lasts until the link has looked at the
// waiting command for kLookMs past the stall's start (or resent or given it up), at most
// kMaxMs.
class WorkerStalls {
public:
    static constexpr int kLookMs = 250;
    static constexpr int kMaxMs = 500; // well within the link's kHoldMs, also on a busy machine

    // Installs the stalls in the port object's callback for the link of `studio`; the port
    // must be closed (made before connecting).
    explicit WorkerStalls(StudioCore& studio)
        : studio_(studio)
    {
        SerialPortObject().SetCallback([this](Tserial_event* p, int code) { Event(p, code); });
    }
    // The link is disconnected and the callback goes back to the transport's own.
    ~WorkerStalls()
    {
        studio_.Disconnect();
        SerialPortObject().SetCallback(
            [serial = studio_.Link().Serial()](Tserial_event* p, int code) { serial->SerialEvent(p, code); });
    }
    WorkerStalls(const WorkerStalls&) = delete;
    WorkerStalls& operator=(const WorkerStalls&) = delete;

    // The judge whose link's decisions end a stall (none: no stalls).
    void Use(const ExecutionJudge* judge)
    {
        std::lock_guard<std::mutex> lock(mutex_); // not while a stall looks at the judge
        judge_ = judge;
    }
    void StallAfterNextWrite() { write_ = judge_.load() != nullptr; }
    void StallOnNextAnswer() { answer_ = judge_.load() != nullptr; }
    int Stalls() const { return stalls_.load(); }

private:
    static bool HoldsAnAnswer(const char* data, int length)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(data);
        for (int i = 0; i + 2 < length; ++i) {
            const int n = p[i + 1] + 4;
            if (p[i] == kFrameStart && i + n <= length && !ExecutionJudge::IsPoll(p[i + 2])
                && CheckSerialFrame(p + i, size_t(n)))
                return true;
        }
        return false;
    }
    void Event(Tserial_event* p, int code)
    {
        if (code == Tserial_event::SERIAL_DATA_SENT && write_.exchange(false))
            Stall();
        if (code == Tserial_event::SERIAL_DATA_ARRIVAL && answer_.load() && HoldsAnAnswer(p->RxBuffer(), p->RxCount())
            && answer_.exchange(false))
            Stall();
        studio_.Link().Serial()->SerialEvent(p, code);
    }
    void Stall()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const ExecutionJudge* judge = judge_.load();
        if (!judge)
            return;
        ++stalls_;
        const int64_t start = ExecutionJudge::NowMs();
        const unsigned resolved = judge->Resolutions();
        // Polled: the link tells on the UI thread, and nothing wakes this one.
        while (ExecutionJudge::NowMs() - start < kMaxMs && judge->LastDecisionMs() < start + kLookMs
               && judge->Resolutions() == resolved)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    StudioCore& studio_;
    std::atomic<const ExecutionJudge*> judge_{nullptr};
    std::atomic<bool> write_{false};
    std::atomic<bool> answer_{false};
    std::atomic<int> stalls_{0};
    std::mutex mutex_;
};

inline ExecutionJudge::~ExecutionJudge()
{
    if (stalls_)
        stalls_->Use(nullptr);
    link_.SendObserver = oldSend_;
    link_.ResendObserver = oldResend_;
}

inline void ExecutionJudge::Serve(WorkerStalls& stalls)
{
    stalls_ = &stalls;
    stalls.Use(this);
}
