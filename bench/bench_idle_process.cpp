// The studio left alone as a process, not connected, its main window shown: the share of a
// core it takes and how often it wakes, against the bare main window running the same
// periodic timers with nothing to do (the wake-ups alone, whose cost is the platform's: the
// event loop, the kernel, the machine). The ratio is our code's part; the share is against
// the goal of 0.3 % of a core.
#include "childprocess.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <thread>

namespace {
using namespace childprocess;
constexpr double kGoalShare = 0.3;
const int kSettleMs = benchmain::Pick(3000, 500);
const int kMeasureMs = benchmain::Pick(10000, 1000);
const int kPairs = benchmain::Pick(2, 1);
// The studio's timers that run when it is not connected: the link's send tick (20 ms) and
// connection check (200 ms), the X/Y view's trace (20 ms), the main window's read-outs, the
// I/O preview and the upload window's display (50 ms each).
const std::vector<std::string> kIdleTimersMs{"20", "200", "20", "50", "50", "50"};

double CpuNs(pid_t pid)
{
    clockid_t clock;
    timespec ts{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &ts) != 0)
        return 0;
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

// Times its threads went to sleep: each one a wake-up later.
long Sleeps(pid_t pid)
{
    long sum = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(tasks.c_str());
    if (!d)
        return 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream status(tasks + "/" + e->d_name + "/status");
        std::string key;
        long value;
        while (status >> key) {
            if (key == "voluntary_ctxt_switches:" && status >> value) {
                sum += value;
                break;
            }
        }
    }
    closedir(d);
    return sum;
}

struct Idle {
    double share = 0;   // % of one core
    double wakeups = 0; // per second
    bool ok = false;    // ran the whole time
};

Idle Measure(const std::string& program, const std::vector<std::string>& args)
{
    Idle r;
    Child c = Spawn(program, args);
    if (c.pid <= 0)
        return r;
    std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
    const double cpu0 = CpuNs(c.pid);
    const long sleeps0 = Sleeps(c.pid);
    const long long t0 = NowNs();
    std::this_thread::sleep_for(std::chrono::milliseconds(kMeasureMs));
    const double cpu1 = CpuNs(c.pid);
    const long sleeps1 = Sleeps(c.pid);
    const double wall = double(NowNs() - t0);
    // A child that ended early has no clock to read: its figures would be nonsense.
    r.ok = cpu0 > 0 && cpu1 >= cpu0 && waitpid(c.pid, nullptr, WNOHANG) == 0;
    Finish(c, true);
    r.share = (cpu1 - cpu0) / wall * 100.0;
    r.wakeups = double(sleeps1 - sleeps0) / (wall / 1e9);
    return r;
}

void BM_IdleProcessNotConnected(benchmark::State& state)
{
    const std::string bin = BinFolder();
    QTemporaryDir folder; // no user's settings
    std::vector<double> bare, studio, bareWake, studioWake;
    std::vector<std::string> bareArgs{"idle"};
    bareArgs.insert(bareArgs.end(), kIdleTimersMs.begin(), kIdleTimersMs.end());
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            const Idle b = Measure(bin + "/startup_bare", bareArgs);
            const Idle s = Measure(bin + "/startup_studio", {folder.path().toStdString(), "idle"});
            if (!b.ok || !s.ok) {
                state.SkipWithError("a program did not stay running while measured");
                return;
            }
            bare.push_back(b.share);
            studio.push_back(s.share);
            bareWake.push_back(b.wakeups);
            studioWake.push_back(s.wakeups);
        }
    }
    const double b = Median(bare), s = Median(studio);
    state.counters["bare_pct"] = b;
    state.counters["studio_pct"] = s;
    state.counters["ratio"] = b > 0 ? s / b : 0;
    state.counters["studio_pct_to_goal"] = s / kGoalShare;
    state.counters["bare_wakeups_s"] = Median(bareWake);
    state.counters["studio_wakeups_s"] = Median(studioWake);
}

BENCHMARK(BM_IdleProcessNotConnected)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace

int main(int argc, char** argv) { return childprocess::RunOnOwnDisplay(argc, argv); }
