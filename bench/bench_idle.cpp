// The studio left alone: the cost of one tick of each of its periodic timers when nothing
// has changed since the tick before, with the main window on its manual page and, in turn,
// the I/O preview, the X/Y view and the program editor shown beside it; not connected, and
// connected with the poll running against a controller whose values stay the same. Each tick
// is the timer's timeout signal followed by the event loop's pass (the repaints it asked for
// included). Counters: microseconds per tick of each timer, the worst of them against the
// goal of 40, and the share of one core (ticks a second times their cost) against 0.3 %
// not connected and 1 % connected.
#include "platform/application.h"
#include "controller/core/studiocore.h"
#include "controller/device/commands.h"
#include "studio/windows/startup.h"
#include "editor/online/tformupload.h"
#include "editor/windows/tfkdxprog.h"
#include "studio/windows/tfmain.h"
#include "studio/windows/tfpreview.h"
#include "studio/windows/tfvisualisation.h"
#include "tests/fixtures/sim_device.h"
#include "tests/support/quiet_link.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include "benchmain.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
constexpr double kGoalTickUs = 40.0;
constexpr double kGoalIdleShare = 0.3;
constexpr double kGoalPollingShare = 1.0;

enum class Shown { Main, Preview, XY, Editor };

struct Tick {
    std::string name;
    std::function<void()> fire;
    int intervalMs;
};

// The studio as started, its windows created, every timer stopped so that only the
// benchmark fires them.
class IdleStudio {
public:
    explicit IdleStudio(bool connected, Shown shown)
    {
        SetProgramFolder(dir_.path());
        core_.Start();
        CreateStudioWindows(&core_);
        FMain->show();
        if (auto* pages = FMain->findChild<QTabWidget*>(QStringLiteral("PageControl1")))
            pages->setCurrentWidget(FMain->findChild<QWidget*>(QStringLiteral("Page_Control")));
        if (QWidget* w = StudioWindow(shown == Shown::Preview  ? "FPreview"
                                      : shown == Shown::XY     ? "FVisualisation"
                                      : shown == Shown::Editor ? "FKdxProg"
                                                               : nullptr))
            ShowWindow(w);
        if (connected)
            Connect();
        QApplication::processEvents();
        // The link's periodic timers and the windows', as they run at this moment.
        const std::pair<const char*, QTimer*> timers[] = {
            {"TimerCom", LinkTimer("TimerCom")},           {"TimeCheckConnection", LinkTimer("TimeCheckConnection")},
            {"TimerReadData", LinkTimer("TimerReadData")}, {"TimDisplay", &FPreview->TimDisplay},
            {"TimerDraw", &FVisualisation->TimerDraw},     {"UploadTimerDisplay", &FormUpload->TimerDisplay},
        };
        for (const auto& [name, t] : timers) {
            if (!t->isActive())
                continue;
            ticks_.push_back({name, [timer = t] { FireOnce(*timer); }, t->interval()});
            t->stop();
        }
        // The main window and the editor keep their timers to themselves: the handler stands
        // for the tick, and the timer goes on running (one extra tick in every 50 or 40 ms of
        // the measurement).
        ticks_.push_back({"DisplayData", [] { FMain->DisplayDataTimer(); }, 50});
        if (shown == Shown::Editor)
            ticks_.push_back({"MainTimer", [] { FKdxProg->MainTimerTimer(); }, 40});
        if (connected) {
            // Two rounds of the poll with its replies: the records hold what the controller says.
            for (int i = 0; i < 4; ++i)
                PollRound();
        }
        QApplication::processEvents();
    }
    ~IdleStudio() { DestroyStudioWindows(); }

    const std::vector<Tick>& Ticks() const { return ticks_; }

    // One poll tick and the controller's reply to what it sent.
    void PollRound()
    {
        FireOnce(*LinkTimer("TimerReadData"));
        AnswerLast();
    }
    void AnswerLast()
    {
        if (lastSent_.empty())
            return;
        if (const auto reply = device_.Respond(lastSent_)) {
            uint8_t payload[63] = {};
            std::memcpy(payload, reply->data(), std::min(reply->size(), sizeof payload));
            core_.Link().Deliver(payload, sizeof payload); // the link hears from the controller
        }
        lastSent_.clear();
    }
    static void FireOnce(QTimer& t) { QMetaObject::invokeMethod(&t, "timeout", Qt::DirectConnection); }
    // The link's own timers, by name.
    QTimer* LinkTimer(const char* name) { return core_.Link().findChild<QTimer*>(QLatin1String(name)); }

private:
    void Connect()
    {
        core_.Link().SetPort(&port_);
        core_.Link().SendObserver = [this](const QByteArray& p, bool) { lastSent_.assign(p.begin(), p.end()); };
        core_.Link().Configure({QStringLiteral("COM1")}, {57600}, true);
        core_.Link().Connect(true, QStringLiteral("COM1"), 57600);
        HearQuietly(core_.Link());               // not dispatched: no settings read in the way of the polls
        core_.Link().TimeCheckConnectionTimer(); // online: the poll is switched on, the windows told
        device_.Axes[0].position = 1234.5f;
        device_.Axes[1].position = -87.25f;
        device_.Axes[2].position = 3.0f;
    }

    QTemporaryDir dir_;
    StudioCore core_;
    QuietPort port_; // the benchmark hands the replies in
    SimDevice device_;
    std::vector<uint8_t> lastSent_;
    std::vector<Tick> ticks_;
};

void Run(benchmark::State& state, bool connected, Shown shown)
{
    IdleStudio studio(connected, shown);
    const std::vector<Tick>& ticks = studio.Ticks();
    std::vector<double> ns(ticks.size(), 0.0);
    double replyNs = 0;
    long rounds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        for (size_t i = 0; i < ticks.size(); ++i) {
            const auto start = Clock::now();
            ticks[i].fire();
            QApplication::processEvents();
            ns[i] += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        }
        if (connected) {
            // The reply to this round's poll: the same values as before.
            const auto start = Clock::now();
            studio.AnswerLast();
            QApplication::processEvents();
            replyNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        }
        ++rounds;
    }
    double worstUs = 0;
    double share = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const double us = ns[i] / double(rounds) / 1000.0;
        state.counters[ticks[i].name + "_us"] = us;
        worstUs = std::max(worstUs, us);
        share += us * (1000.0 / std::max(1, ticks[i].intervalMs)) / 1e4;
    }
    if (connected) {
        // One reply comes for each poll tick.
        const double us = replyNs / double(rounds) / 1000.0;
        state.counters["PollReply_us"] = us;
        share += us * (1000.0 / std::max(1, studio.LinkTimer("TimerReadData")->interval())) / 1e4;
    }
    state.counters["worst_tick_us"] = worstUs;
    state.counters["goal_tick_us"] = kGoalTickUs;
    state.counters["core_pct"] = share;
    state.counters["goal_core_pct"] = connected ? kGoalPollingShare : kGoalIdleShare;
    state.counters["worst_tick_ratio_to_goal"] = worstUs / kGoalTickUs;
    state.counters["core_pct_ratio_to_goal"] = share / (connected ? kGoalPollingShare : kGoalIdleShare);
}
} // namespace

void BM_IdleNotConnected_Main(benchmark::State& s) { Run(s, false, Shown::Main); }
void BM_IdleNotConnected_Preview(benchmark::State& s) { Run(s, false, Shown::Preview); }
void BM_IdleNotConnected_XY(benchmark::State& s) { Run(s, false, Shown::XY); }
void BM_IdleNotConnected_Editor(benchmark::State& s) { Run(s, false, Shown::Editor); }
void BM_IdlePolling_Main(benchmark::State& s) { Run(s, true, Shown::Main); }
void BM_IdlePolling_Preview(benchmark::State& s) { Run(s, true, Shown::Preview); }
void BM_IdlePolling_XY(benchmark::State& s) { Run(s, true, Shown::XY); }
void BM_IdlePolling_Editor(benchmark::State& s) { Run(s, true, Shown::Editor); }

BENCHMARK(BM_IdleNotConnected_Main)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleNotConnected_Preview)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleNotConnected_XY)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleNotConnected_Editor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdlePolling_Main)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdlePolling_Preview)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdlePolling_XY)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdlePolling_Editor)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmain::OffscreenUnlessGiven();
    TApplication app(argc, argv);
    return benchmain::Run(argc, argv);
}
