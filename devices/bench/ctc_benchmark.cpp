// The counter/timer's cost per half-step: the processor's benchmark loop
// headless with no device, and with one counter/timer whose four channels
// all run in timer mode. bench/ctc.md holds the numbers.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "cpu/bench/benchmark_loop.h"
#include "cpu/processor.h"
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

// Six counter/timers at chain positions 1 to 6; the lowest one's channel 0
// interrupts every 64 half-steps (prescaler 16, time constant 4), and the
// program, in mode 2, serves each request with a handler that counts it.
// Every request, acknowledge and release goes through the chain above and
// below that device.
void Store(tessera::Machine& machine, int32_t address, std::initializer_list<int> bytes) {
    for (int byte : bytes) machine.RAM.Store(address++, byte);
}

void HalfStepsInterruptsAtTheFootOfTheChain(benchmark::State& state) {
    tessera::Machine machine;
    tessera::Processor cpu(machine);
    std::array<std::shared_ptr<tessera::CTCDevice>, 6> chain;
    for (size_t k = 0; k < chain.size(); ++k) {
        chain[k] = std::make_shared<tessera::CTCDevice>(machine);
        chain[k]->Load();
        chain[k]->SetPortAddress(static_cast<int>(4 * k));
        chain[k]->ClickAddressSet(true);
    }
    // LD SP,F000H; LD A,02H; LD I,A; IM 2; the last device's channel 0 at
    // port 14H: vector 40H, control 87H, time constant 4; EI;
    // loop: NOP; JR loop.
    Store(machine, 0x0000, {0x31, 0x00, 0xF0, 0x3E, 0x02, 0xED, 0x47, 0xED, 0x5E, 0x3E, 0x40, 0xD3, 0x14,
                            0x3E, 0x87, 0xD3, 0x14, 0x3E, 0x04, 0xD3, 0x14, 0xFB, 0x00, 0x18, 0xFD});
    // The vector at 0240H leads to 0300H: PUSH HL; LD HL,(5000H); INC HL;
    // LD (5000H),HL; POP HL; EI; RETI.
    Store(machine, 0x0240, {0x00, 0x03});
    Store(machine, 0x0300, {0xE5, 0x2A, 0x00, 0x50, 0x23, 0x22, 0x00, 0x50, 0xE1, 0xFB, 0xED, 0x4D});
    cpu.LoadState();
    cpu.Reset();
    for (auto _ : state) {
        for (int i = 0; i < 2 * kBatch; ++i) cpu.StepCPU();
        benchmark::DoNotOptimize(machine.INTPending);
    }
    state.SetItemsProcessed(state.iterations() * kBatch * 2);
    if (machine.RAM.Read(0x5000) == 0 && machine.RAM.Read(0x5001) == 0) state.SkipWithError("no interrupt was served");
}
BENCHMARK(HalfStepsInterruptsAtTheFootOfTheChain);

}  // namespace

BENCHMARK_MAIN();
