// Processor speed: whole instructions per second (a fetch half and an
// execute half each) on a fixed loop of common instructions, beside libz80ex
// running the same loop. bench/cpu.md holds the numbers.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "cpu/processor.h"

#ifdef TESSERA_HAVE_Z80EX
#include <z80ex/z80ex.h>
#endif

namespace {

// A loop of loads, arithmetic, stack, CB, DD and ED instructions:
//   0000 LD HL,8000H / LD DE,9000H
//   0006 LD BC,0100H
//   0009 LD A,(HL) / ADD A,B / LD (DE),A / INC HL / INC DE / SLA A
//        LD A,(IX+5) / PUSH BC / POP BC / SBC HL,BC / DEC BC / LD A,B / OR C
//   001A JR NZ,0009H
//   001C JP 0006H
constexpr uint8_t kLoop[] = {
    0x21, 0x00, 0x80, 0x11, 0x00, 0x90, 0x01, 0x00, 0x01, 0x7E, 0x80, 0x12, 0x23, 0x13, 0xCB,
    0x27, 0xDD, 0x7E, 0x05, 0xC5, 0xC1, 0xED, 0x42, 0x0B, 0x78, 0xB1, 0x20, 0xED, 0xC3, 0x06, 0x00,
};

void TesseraInstructions(benchmark::State& state) {
    tessera::Machine machine;
    tessera::Processor cpu(machine);
    for (int i = 0; i < static_cast<int>(sizeof kLoop); ++i) machine.RAM.Store(i, kLoop[i]);
    cpu.LoadState();
    cpu.Reset();
    cpu.Registers().SetSP(0xF000);
    cpu.Registers().SetIX(0xA000);
    constexpr int kBatch = 1000;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            cpu.StepCPU();
            cpu.StepCPU();
        }
        benchmark::DoNotOptimize(cpu.Registers().PC());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(TesseraInstructions);

#ifdef TESSERA_HAVE_Z80EX
struct Bus {
    std::array<uint8_t, 65536> memory{};
};
Z80EX_BYTE Read(Z80EX_CONTEXT*, Z80EX_WORD addr, int, void* bus) { return static_cast<Bus*>(bus)->memory[addr]; }
void Write(Z80EX_CONTEXT*, Z80EX_WORD addr, Z80EX_BYTE value, void* bus) { static_cast<Bus*>(bus)->memory[addr] = value; }
Z80EX_BYTE ReadPort(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
void WritePort(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE ReadVector(Z80EX_CONTEXT*, void*) { return 0xFF; }

void Z80exInstructions(benchmark::State& state) {
    Bus bus;
    for (size_t i = 0; i < sizeof kLoop; ++i) bus.memory[i] = kLoop[i];
    Z80EX_CONTEXT* cpu = z80ex_create(Read, &bus, Write, &bus, ReadPort, &bus, WritePort, &bus, ReadVector, &bus);
    z80ex_set_reg(cpu, regSP, 0xF000);
    z80ex_set_reg(cpu, regIX, 0xA000);
    constexpr int kBatch = 1000;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            do {
                z80ex_step(cpu);
            } while (z80ex_last_op_type(cpu) != 0);
        }
        benchmark::DoNotOptimize(z80ex_get_reg(cpu, regPC));
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    z80ex_destroy(cpu);
}
BENCHMARK(Z80exInstructions);
#endif

}  // namespace

BENCHMARK_MAIN();
