#pragma once
// What every benchmark program's main does around its own set-up: the benchmarks run, each
// one's ratios printed at the end, and the program fails, naming what went wrong, when a
// benchmark could not produce its figure.
#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace benchmain {

// TQ527_BENCH_SHORT=1: one repetition over a small input, only to show that every figure can
// still be produced (the test suite runs each benchmark so).
inline bool Short()
{
    static const bool value = qEnvironmentVariableIntValue("TQ527_BENCH_SHORT") != 0;
    return value;
}

// `full` normally, `small` in a short run.
template <class T>
T Pick(T full, T small)
{
    return Short() ? small : full;
}

// Windows in-process paint offscreen unless a platform is given.
inline void OffscreenUnlessGiven()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The console's report, and what it takes from the runs: the errors and every counter whose
// name holds "ratio" (of an aggregate, the median).
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter()
        : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.error_occurred) {
                errors.push_back(name + ": " + run.error_message);
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            Figures& f = figures[name];
            if (f.fromMedian && !median)
                continue;
            f.fromMedian = median;
            f.ratios.clear();
            for (const auto& [key, counter] : run.counters)
                if (key.find("ratio") != std::string::npos)
                    f.ratios.emplace_back(key, counter.value);
        }
    }

    struct Figures {
        bool fromMedian = false;
        std::vector<std::pair<std::string, double>> ratios;
    };
    std::map<std::string, Figures> figures;
    std::vector<std::string> errors;
};

// The benchmarks named on the command line (all by default); 1 when one of them could not
// produce its figure, or when a run of them all produced no ratio. `around(true)` runs before
// them and `around(false)` after, once the command line is known to be good.
inline int Run(int& argc, char** argv, void (*around)(bool before) = nullptr)
{
    std::string program = argc > 0 ? argv[0] : "benchmark";
    program = program.substr(program.rfind('/') + 1);
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        filtered = filtered || std::strncmp(argv[i], "--benchmark_filter", 18) == 0;
    std::vector<char*> args(argv, argv + argc);
    static char shortTime[] = "--benchmark_min_time=0.01";
    if (Short())
        args.push_back(shortTime);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    Reporter reporter;
    if (around)
        around(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (around)
        around(false);
    benchmark::Shutdown();

    int ratios = 0;
    for (const auto& [name, f] : reporter.figures)
        for (const auto& [key, value] : f.ratios) {
            std::printf("%s: %s %s = %.3g\n", program.c_str(), name.c_str(), key.c_str(), value);
            ++ratios;
        }
    for (const std::string& e : reporter.errors)
        std::printf("%s: could not produce its figure: %s\n", program.c_str(), e.c_str());
    if (ratios == 0 && !filtered && reporter.errors.empty())
        std::printf("%s: produced no ratio\n", program.c_str());
    std::fflush(stdout);
    return reporter.errors.empty() && (ratios > 0 || filtered) ? 0 : 1;
}

} // namespace benchmain
