// A compile of the largest program (1000 records, 10000 lines, 128 labels, 128 variables,
// 227 positions) against a plain pass that reads every byte of the same text. Both are
// measured in the same run; the counter "ratio" of BM_Compile is the figure to watch, and
// a compile must stay well below one 40 ms frame of the editor.
#include "language/compiler.h"
#include "language/positionrows.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

struct LargestProgram {
    CProgramLines text;
    CPositionRows positions;

    LargestProgram()
    {
        std::vector<CPositionRows::Row> rows;
        for (int i = 0; i < kMaxPositions; ++i)
            rows.push_back({std::to_string(i), "P" + std::to_string(i), std::to_string(i) + ".5", "-12.25",
                            i % 3 ? "x" : "100", "0"});
        positions.SetDataRows(rows);

        std::vector<std::string>& l = text.Lines;
        l.push_back("// The largest program: every table full");
        l.push_back("#SPEED 250");
        int records = 0;
        auto add = [&](const std::string& line) {
            l.push_back(line);
            ++records;
        };
        for (int v = 0; v < kMaxVariables; ++v)
            add("SET V" + std::to_string(v) + " = " + std::to_string(v) + ".5");
        // 128 labels, each before a block of 6 or 7 records
        for (int k = 0; k < kMaxLabels && records < kMaxRecords; ++k) {
            l.push_back("L" + std::to_string(k) + ":");
            l.push_back("// block " + std::to_string(k));
            add("IF V" + std::to_string(k) + " >= SPEED");
            add("  MOVEPTP @P" + std::to_string(k % kMaxPositions));
            add("ELSE");
            add("  SET V" + std::to_string(k) + " = V" + std::to_string(k) + " + 1");
            add("ENDIF");
            add("VABS M" + std::to_string(1 + k % 4) + " $R" + std::to_string(k));
        }
        while (records < kMaxRecords - 2) {
            add("WHILE IN1 = 1");
            add("ENDWHILE");
        }
        add("JUMP L0");
        add("END");
        while (l.size() < size_t(kMaxSourceLines))
            l.push_back(l.size() % 2 ? "" : "   // comment line to fill the text up to its limit");
    }
};

const LargestProgram& Program()
{
    static const LargestProgram p;
    return p;
}

size_t ReadEveryByte(const IProgramSource& text)
{
    size_t sum = 0;
    for (int i = 0; i < text.LineCount(); ++i)
        for (unsigned char c : text.Line(i))
            sum += c;
    return sum;
}

double BaselineNs(const IProgramSource& text)
{
    constexpr int kRounds = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < kRounds; ++r)
        benchmark::DoNotOptimize(ReadEveryByte(text));
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void BM_ReadEveryByteBaseline(benchmark::State& state)
{
    const LargestProgram& p = Program();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadEveryByte(p.text));
}

void BM_Compile(benchmark::State& state)
{
    const LargestProgram& p = Program();
    auto compiler = std::make_unique<CKdlCompiler>();
    compiler->CreateAliasLists();
    CPositionRows positions = p.positions;
    compiler->SetPositionTable(&positions);
    CConsoleLines console;
    CompileOptions options;
    options.Console = &console;
    if (!compiler->CompileProgram(p.text, true, options).Compiled || compiler->ProgramImage.Count != kMaxRecords
        || compiler->LabelCount != kMaxLabels || compiler->VariableCount != kMaxVariables) {
        state.SkipWithError("the largest program does not compile to full tables");
        return;
    }
    const double baseline = BaselineNs(p.text);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(compiler->CompileProgram(p.text, true, options));
    const double compileNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
                             / double(state.iterations());
    state.counters["baseline_us"] = baseline / 1000.0;
    state.counters["compile_us"] = compileNs / 1000.0;
    state.counters["ratio"] = compileNs / baseline;
}

} // namespace

BENCHMARK(BM_ReadEveryByteBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Compile)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
