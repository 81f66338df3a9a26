// Start-up of the studio as a user meets it: the process started, its 35 windows created and
// the main window's first frame painted, against a bare Qt main window started the same way in
// the same run. Both are started in turn, so that the machine's load falls on both alike, and
// each once the X server has settled after the one before; the figures are medians. Time and memory (the high-water
// mark of the resident set at the first frame) are each a ratio to the bare window, against the goals of 1.25 and 1.3.
#include "childprocess.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>

namespace {
using namespace childprocess;
const int kRuns = benchmain::Pick(9, 1);
// A start that does not reach its first frame (a display refusing a client under load) is
// started again, up to this many times, and counted.
constexpr int kTries = 3;

struct Start {
    double ms = 0;
    double mb = 0;
    bool ok = false;
};

// Starts the program and reads what its first frame reported.
Start StartOnce(const std::string& program, const std::vector<std::string>& args)
{
    Start r;
    SettleDisplay(); // each start from a quiet display, as a user's is
    const long long started = NowNs();
    Child c = Spawn(program, args);
    const std::string line = ReadLine(c);
    const bool ended = Finish(c, false);
    long long frame = 0;
    long rss = 0, hwm = 0;
    if (std::sscanf(line.c_str(), "frame_ns=%lld rss_kb=%ld hwm_kb=%ld", &frame, &rss, &hwm) == 3) {
        r.ms = double(frame - started) / 1e6;
        r.mb = double(hwm) / 1024.0;
        r.ok = ended;
    }
    return r;
}

// A start that reached its first frame, after as many tries as it took; `retried` counts the
// extra ones.
Start StartUntilOk(const std::string& program, const std::vector<std::string>& args, int& retried)
{
    Start r = StartOnce(program, args);
    for (int t = 1; t < kTries && !r.ok; ++t) {
        ++retried;
        r = StartOnce(program, args);
    }
    return r;
}

void BM_StartUpToFirstFrame(benchmark::State& state)
{
    const std::string bin = BinFolder();
    QTemporaryDir folder; // no user's settings
    std::vector<double> bareMs, bareMb, studioMs, studioMb;
    int retried = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            const Start b = StartUntilOk(bin + "/startup_bare", {}, retried);
            const Start s = StartUntilOk(bin + "/startup_studio", {folder.path().toStdString()}, retried);
            if (!b.ok || !s.ok) {
                state.SkipWithError("a start-up did not reach its first frame in three tries");
                return;
            }
            bareMs.push_back(b.ms);
            bareMb.push_back(b.mb);
            studioMs.push_back(s.ms);
            studioMb.push_back(s.mb);
        }
    }
    const double tb = Median(bareMs), ts = Median(studioMs), mb = Median(bareMb), ms = Median(studioMb);
    state.counters["bare_ms"] = tb;
    state.counters["studio_ms"] = ts;
    state.counters["time_ratio"] = ts / tb;
    state.counters["time_ratio_to_goal"] = ts / tb / 1.25;
    state.counters["bare_MB"] = mb;
    state.counters["studio_MB"] = ms;
    state.counters["mem_ratio"] = ms / mb;
    state.counters["mem_ratio_to_goal"] = ms / mb / 1.3;
    state.counters["retried_starts"] = retried;
}

BENCHMARK(BM_StartUpToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) { return childprocess::RunOnOwnDisplay(argc, argv); }
