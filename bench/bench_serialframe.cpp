// The check of a received 67-byte reply frame and the copy of its payload into the 63-byte
// buffer, against a plain copy of the same block: the ratio is the figure to watch.
#include "controller/link/serialframe.h"

#include "benchmain.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace {
struct Block {
    uint8_t bytes[67];
    Block()
    {
        uint8_t payload[63];
        for (int i = 0; i < 63; ++i)
            payload[i] = uint8_t(i * 7);
        payload[0] = 0x0A;
        BuildSerialFrame(payload, 63, bytes, int(sizeof bytes));
    }
};

void BM_CopyBaseline(benchmark::State& state)
{
    const Block block;
    uint8_t out[67];
    for (auto _ : state) {
        std::memcpy(out, block.bytes, sizeof out);
        benchmark::DoNotOptimize(out);
    }
}

// Nanoseconds per pass of `f`, over enough passes to be stable.
template <class F>
double NsPerPass(F f)
{
    const int passes = 200000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i)
        f();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / passes;
}

void BM_CheckAndCopyPayload(benchmark::State& state)
{
    const Block block;
    uint8_t payload[kPayloadSize];
    auto checkAndCopy = [&] {
        if (CheckSerialFrame(block.bytes, sizeof block.bytes))
            CopyPayload(block.bytes + 2, block.bytes[1], payload);
        benchmark::DoNotOptimize(payload);
    };
    for (auto _ : state)
        checkAndCopy();
    if (!CheckSerialFrame(block.bytes, sizeof block.bytes)) {
        state.SkipWithError("the frame does not pass its own check");
        return;
    }
    // The same run's baseline, so that the figure is a ratio and not a machine's speed.
    uint8_t out[67];
    const double copy = NsPerPass([&] {
        std::memcpy(out, block.bytes, sizeof out);
        benchmark::DoNotOptimize(out);
    });
    state.counters["ratio_to_copy"] = NsPerPass(checkAndCopy) / copy;
}
} // namespace

BENCHMARK(BM_CopyBaseline);
BENCHMARK(BM_CheckAndCopyPayload);

int main(int argc, char** argv) { return benchmain::Run(argc, argv); }
