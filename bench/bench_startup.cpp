// Start-up of the studio: creating its 35 windows and showing the main window, against
// creating and showing one empty main window. The ratio is the figure to watch.
#include "platform/application.h"
#include "studio/core/studiocore.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void BM_EmptyMainWindowBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        QMainWindow w;
        w.show();
        QApplication::processEvents();
    }
}

void BM_StudioStartUpToShownMainWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    StudioCore studio;
    studio.Start();
    Studio = &studio;
    for (auto _ : state) {
        CreateStudioWindows();
        FMain->show();
        QApplication::processEvents();
        state.PauseTiming();
        DestroyStudioWindows();
        state.ResumeTiming();
    }
    Studio = nullptr;
}
} // namespace

BENCHMARK(BM_EmptyMainWindowBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudioStartUpToShownMainWindow)->Unit(benchmark::kMillisecond);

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
