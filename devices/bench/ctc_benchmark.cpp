// The counter/timer's cost per half-step: the processor's benchmark loop
// headless with no device, and with one counter/timer whose four channels
// all run in timer mode. bench/ctc.md holds the numbers.
#include <benchmark/benchmark.h>

#include "cpu/bench/benchmark_loop.h"
#include "devices/ctc.h"

namespace {

constexpr int kBatch = 1000;  // instructions, two half-steps each

void Measure(benchmark::State& state, tessera::bench::TesseraLoop& loop) {
    for (auto _ : state) {
        loop.Run(kBatch);
        benchmark::DoNotOptimize(loop.PC());
    }
    state.SetItemsProcessed(state.iterations() * kBatch * 2);
}

void HalfStepsNoDevice(benchmark::State& state) {
    tessera::bench::TesseraLoop loop(0);
    Measure(state, loop);
}
BENCHMARK(HalfStepsNoDevice);

void HalfStepsOneTickCounter(benchmark::State& state) {
    tessera::bench::TesseraLoop loop(1);
    Measure(state, loop);
}
BENCHMARK(HalfStepsOneTickCounter);

// Channels 0 and 1 with prescaler 16 (each counts every 8 half-steps), 2
// and 3 with 256, all timers without interrupts; channel 0's zero counts
// pulse channel 1's CLK/TRG as well.
void HalfStepsCTCFourTimers(benchmark::State& state) {
    tessera::bench::TesseraLoop loop(0);
    tessera::CTCDevice ctc(loop.machine());
    ctc.Load();
    const int setup[4][2] = {{0x07, 100}, {0x07, 50}, {0x27, 10}, {0x27, 200}};
    for (int c = 0; c < 4; ++c) {
        ctc.ServiceIORQ_WR(c, setup[c][0]);
        ctc.ServiceIORQ_WR(c, setup[c][1]);
    }
    ctc.ClickLink(0);
    Measure(state, loop);
    if (ctc.State(3) != tessera::ChannelState::running) state.SkipWithError("channel 3 is not running");
}
BENCHMARK(HalfStepsCTCFourTimers);

}  // namespace

BENCHMARK_MAIN();
