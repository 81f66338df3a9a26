// Dispatch of the two poll replies (device status, axis status) against a plain copy of a
// received payload into its buffer: the ratio of the two is the figure to watch.
#include "platform/application.h"
#include "platform/msgbox.h"
#include "studio/core/studiocore.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"

#include <QTemporaryDir>
#include "benchmain.h"

#include <benchmark/benchmark.h>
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

void BM_DispatchPollReplies(benchmark::State& state)
{
    for (auto _ : state) {
        Studio->HandleReply(g_status);
        Studio->HandleReply(g_axes);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
} // namespace

BENCHMARK(BM_PayloadCopyBaseline);
BENCHMARK(BM_DispatchPollReplies);

int main(int argc, char** argv)
{
    benchmain::OffscreenUnlessGiven();
    TApplication app(argc, argv);
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    StudioCore studio;
    studio.Start();
    Studio = &studio;
    CreateStudioWindows();
    Studio->Link.ResumePolling(); // polling on, as while the replies come
    return benchmain::Run(argc, argv);
}
