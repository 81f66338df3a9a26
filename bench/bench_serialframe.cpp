// The check of a received 67-byte reply frame and the copy of its payload into the 63-byte
// buffer, against a plain copy of the same block: the ratio is the figure to watch.
#include "studio/link/serialframe.h"

#include <benchmark/benchmark.h>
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

void BM_CheckAndCopyPayload(benchmark::State& state)
{
    const Block block;
    uint8_t payload[kPayloadSize];
    for (auto _ : state) {
        if (CheckSerialFrame(block.bytes, sizeof block.bytes))
            CopyPayload(block.bytes + 2, block.bytes[1], payload);
        benchmark::DoNotOptimize(payload);
    }
}
} // namespace

BENCHMARK(BM_CopyBaseline);
BENCHMARK(BM_CheckAndCopyPayload);
BENCHMARK_MAIN();
