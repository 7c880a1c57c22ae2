// Processor speed: whole instructions per second (a fetch half and an
// execute half each) on a fixed loop of common instructions, beside libz80ex
// running the same loop. bench/cpu.md holds the numbers.
#include <benchmark/benchmark.h>

#include "cpu/bench/benchmark_loop.h"

namespace {

constexpr int kBatch = 1000;

template <typename Loop>
void Measure(benchmark::State& state, Loop& loop) {
    for (auto _ : state) {
        loop.Run(kBatch);
        benchmark::DoNotOptimize(loop.PC());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void TesseraInstructions(benchmark::State& state) {
    tessera::bench::TesseraLoop loop(0);
    Measure(state, loop);
}
BENCHMARK(TesseraInstructions);

// The same with two devices ticking after every half-step, as with two
// device windows open.
void TesseraInstructionsTwoDevices(benchmark::State& state) {
    tessera::bench::TesseraLoop loop(2);
    Measure(state, loop);
}
BENCHMARK(TesseraInstructionsTwoDevices);

#ifdef TESSERA_HAVE_Z80EX
void Z80exInstructions(benchmark::State& state) {
    tessera::bench::Z80exLoop loop;
    Measure(state, loop);
}
BENCHMARK(Z80exInstructions);
#endif

}  // namespace

BENCHMARK_MAIN();
