#pragma once
// What every benchmark program's main does around its own set-up.
#include <QtGlobal>
#include <benchmark/benchmark.h>

namespace benchmain {

// Windows in-process paint offscreen unless a platform is given.
inline void OffscreenUnlessGiven()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The benchmarks named on the command line (all by default).
inline int Run(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchmain
