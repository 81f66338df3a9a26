// The tester's frame monitor: the cost of one line once the monitor is full (every new
// line drops the oldest) against the cost of a line while it is still filling up. The
// ratio is the figure to watch; it must stay within 1.2.
#include "platform/application.h"
#include "tester/framemonitor.h"
#include "tester/modbus.h"
#include "tester/tfmain.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {
using tester::TFrameMonitor;

const uint8_t kRequest[] = {0x01, 0x03, 0x04, 0x3C, 0x00, 0x02, 0x04, 0xF5};
const uint8_t kAnswer[] = {0x01, 0x03, 0x04, 0x00, 0x00, 0x3F, 0x80, 0xEA, 0x63};

// Appends `pairs` request and answer lines, drawing after each pair as the cyclic read's
// timer lets the window do.
void AppendPairs(TFrameMonitor& m, int pairs)
{
    const QString tx = QStringLiteral("Tx: ") + tester::HexBytes(kRequest, sizeof kRequest);
    const QString rx = QStringLiteral("Rx: ") + tester::HexBytes(kAnswer, sizeof kAnswer);
    for (int i = 0; i < pairs; ++i) {
        m.AppendLine(tx, tester::kTxLineColor);
        m.AppendLine(rx, tester::kRxLineColor);
        QApplication::processEvents();
    }
}

double NsPerLine(TFrameMonitor& m, int pairs)
{
    const auto t0 = std::chrono::steady_clock::now();
    AppendPairs(m, pairs);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / (2.0 * pairs);
}

constexpr int kLines = tester::TFMain::kMonitorLines;
constexpr int kPairs = 400;

// A line while the monitor fills: from a fifth to a third of its limit.
void BM_MonitorLineBeforeLimit(benchmark::State& state)
{
    TFrameMonitor m(kLines);
    m.resize(700, 190);
    m.show();
    for (auto _ : state) {
        state.PauseTiming();
        m.clear();
        AppendPairs(m, kLines / 10);
        state.ResumeTiming();
        AppendPairs(m, kPairs);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kPairs);
}

// A line at the full monitor, with the same run's line before the limit as the baseline.
void BM_MonitorLineAtFull(benchmark::State& state)
{
    TFrameMonitor m(kLines);
    m.resize(700, 190);
    m.show();
    AppendPairs(m, kLines / 2 + 10);
    for (auto _ : state)
        AppendPairs(m, kPairs);
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kPairs);

    // Medians of a few rounds: one slow round on a busy machine does not decide.
    std::vector<double> before, full;
    for (int round = 0; round < 5; ++round) {
        m.clear();
        AppendPairs(m, kLines / 10);
        before.push_back(NsPerLine(m, kPairs));
        AppendPairs(m, kLines / 2);
        full.push_back(NsPerLine(m, kPairs));
    }
    std::sort(before.begin(), before.end());
    std::sort(full.begin(), full.end());
    state.counters["ns_per_line_before_limit"] = before[2];
    state.counters["ns_per_line_at_full"] = full[2];
    state.counters["ratio_full_to_before_limit"] = full[2] / before[2];
}
} // namespace

BENCHMARK(BM_MonitorLineBeforeLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonitorLineAtFull)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
