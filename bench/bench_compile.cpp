// A compile of the largest program (1000 records, 10000 lines, 128 labels, 128 variables,
// 227 positions) against a plain read of the same program's file (its lines ending CR LF,
// as the editor saves them): opened and read whole into memory, nothing decoded. Both are measured
// in the same run; the counter "ratio" of BM_Compile is the figure to watch, against the
// goal of 20 ("ratio_to_goal" at most 1). A compile must also stay well below one 40 ms
// frame of the editor.
#include "language/compiler.h"
#include "language/positionrows.h"

#include <QFile>
#include "benchmain.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// The program's file, written once into the temporary folder.
const std::string& ProgramFile()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_compile_largest.prg";
        if (FILE* f = std::fopen(p.c_str(), "wb")) {
            for (const std::string& line : Program().text.Lines) {
                std::fwrite(line.data(), 1, line.size(), f);
                std::fwrite("\r\n", 1, 2, f);
            }
            std::fclose(f);
        }
        return p;
    }();
    return path;
}

// A plain read: open, read the whole file into memory, close.
size_t ReadFile(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return size_t(f.readAll().size());
}

double BaselineNs(const std::string& path)
{
    constexpr int kRounds = 200;
    ReadFile(path); // in the page cache, as a program just saved
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < kRounds; ++r)
        benchmark::DoNotOptimize(ReadFile(path));
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void BM_ReadFileBaseline(benchmark::State& state)
{
    const std::string& path = ProgramFile();
    size_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = ReadFile(path));
    if (bytes == 0)
        state.SkipWithError("the program file could not be written or read");
    state.counters["bytes"] = double(bytes);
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
    const double baseline = BaselineNs(ProgramFile());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(compiler->CompileProgram(p.text, true, options));
    const double compileNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
                             / double(state.iterations());
    state.counters["baseline_us"] = baseline / 1000.0;
    state.counters["compile_us"] = compileNs / 1000.0;
    state.counters["ratio"] = compileNs / baseline;
    state.counters["ratio_to_goal"] = compileNs / baseline / 20.0;
}

} // namespace

BENCHMARK(BM_ReadFileBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Compile)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) { return benchmain::Run(argc, argv); }
