// The checksum over a full program image (1000 records of 16 bytes) against a plain
// byte sum over the same bytes: the ratio of the two is the figure to watch.
#include "common/crc16.h"

#include "benchmain.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {
std::vector<uint8_t> Image()
{
    std::vector<uint8_t> img(16000);
    uint32_t x = 12345;
    for (auto& b : img) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return img;
}

void BM_ByteSumBaseline(benchmark::State& state)
{
    const auto img = Image();
    for (auto _ : state) {
        unsigned sum = 0;
        for (uint8_t b : img)
            sum += b;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(img.size()));
}

// Nanoseconds per pass of `f`, measured over enough passes to be stable.
template <class F>
double NsPerPass(F f)
{
    const int passes = 2000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i)
        f();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / passes;
}

void BM_ModbusCrc16ProgramImage(benchmark::State& state)
{
    const auto img = Image();
    for (auto _ : state)
        benchmark::DoNotOptimize(ModbusCrc16(img.data(), img.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(img.size()));
    // The same run's baseline, so the figure is a ratio and not a machine's speed.
    const double sum = NsPerPass([&] {
        unsigned s = 0;
        for (uint8_t b : img)
            s += b;
        benchmark::DoNotOptimize(s);
    });
    const double crc = NsPerPass([&] { benchmark::DoNotOptimize(ModbusCrc16(img.data(), img.size())); });
    state.counters["ratio_to_byte_sum"] = crc / sum;
}
} // namespace

BENCHMARK(BM_ByteSumBaseline);
BENCHMARK(BM_ModbusCrc16ProgramImage);
int main(int argc, char** argv) { return benchmain::Run(argc, argv); }
