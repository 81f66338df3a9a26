// Dispatch of the two poll replies (device status, axis status) against a plain copy of a
// received payload into its buffer: the ratio of the two is the figure to watch.
#include "platform/application.h"
#include "platform/msgbox.h"
#include "controller/core/studiocore.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"

#include <QTemporaryDir>
#include "benchmain.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>

namespace {
uint8_t g_status[63] = {0x0A, 0x0F, 42};
uint8_t g_axes[63] = {0x0B, 2};

void BM_PayloadCopyBaseline(benchmark::State& state)
{
    uint8_t buffer[63];
    for (auto _ : state) {
        std::memcpy(buffer, g_status, sizeof buffer);
        benchmark::DoNotOptimize(buffer);
    }
}

// Nanoseconds per pass of `f`, over enough passes to be stable.
template <class F>
double NsPerPass(F f, int passes)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i)
        f();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / passes;
}

void DispatchPollReplies(benchmark::State& state, StudioCore& studio)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        studio.HandleReply(g_status);
        studio.HandleReply(g_axes);
    }
    const double dispatchNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
                              / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
    // The same run's baseline, so that the figure is a ratio and not a machine's speed: the
    // copy of both payloads.
    uint8_t buffer[63];
    const double copyNs = NsPerPass(
        [&] {
            std::memcpy(buffer, g_status, sizeof buffer);
            benchmark::DoNotOptimize(buffer);
            std::memcpy(buffer, g_axes, sizeof buffer);
            benchmark::DoNotOptimize(buffer);
        },
        100000);
    state.counters["ratio_to_payload_copy"] = dispatchNs / copyNs;
}
} // namespace

BENCHMARK(BM_PayloadCopyBaseline);

int main(int argc, char** argv)
{
    benchmain::OffscreenUnlessGiven();
    TApplication app(argc, argv);
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    StudioCore studio;
    studio.Start();
    CreateStudioWindows(&studio);
    studio.Link().ResumePolling(); // polling on, as while the replies come
    benchmark::RegisterBenchmark("BM_DispatchPollReplies",
                                 [&studio](benchmark::State& state) { DispatchPollReplies(state, studio); });
    return benchmain::Run(argc, argv);
}
