// Instructions per second of the editor engine, beside the z80ex emulator
// library running the same program. Numbers in bench/editor_engine.md.
//
// The program is a byte-processing loop that touches the common groups: loads
// through HL, DE and IX+d, 8-bit arithmetic and logic, 16-bit increments, an
// accumulator rotate, CB BIT, relative jumps and DJNZ.
#include <benchmark/benchmark.h>
#include <z80ex/z80ex.h>

#include <vector>

#include "editor/engine.h"

namespace {

const std::vector<uint8_t> program = {
    0x21, 0x00, 0x40,        // 0000  LD HL,4000H
    0x11, 0x00, 0x50,        // 0003  LD DE,5000H
    0xDD, 0x21, 0x00, 0x60,  // 0006  LD IX,6000H
    0x06, 0x00,              // 000A  LD B,0
    0x7E,                    // 000C  LD A,(HL)       loop
    0x80,                    // 000D  ADD A,B
    0xEE, 0x55,              // 000E  XOR 55H
    0x12,                    // 0010  LD (DE),A
    0x23,                    // 0011  INC HL
    0x13,                    // 0012  INC DE
    0x07,                    // 0013  RLCA
    0xFE, 0x80,              // 0014  CP 80H
    0x30, 0x00,              // 0016  JR NC,$+2
    0xCB, 0x47,              // 0018  BIT 0,A
    0xDD, 0x77, 0x01,        // 001A  LD (IX+1),A
    0x10, 0xED,              // 001D  DJNZ loop
    0xC3, 0x00, 0x00,        // 001F  JP 0000H
};

constexpr int instructions_per_round = 100000;

void EditorEngine(benchmark::State& state) {
    std::vector<uint8_t> memory(0x10000, 0);
    std::copy(program.begin(), program.end(), memory.begin());
    cpu_state record{};
    record.memory_map = memory.data();
    for (auto _ : state) {
        for (int n = 0; n < instructions_per_round; ++n) {
            record.trace_text[0] = '\0';  // as the runtime dialog does before each step
            engine(ENGINE_EXECUTE, &record);
        }
        benchmark::DoNotOptimize(record.a);
    }
    state.SetItemsProcessed(state.iterations() * instructions_per_round);
}
BENCHMARK(EditorEngine);

std::vector<uint8_t> reference_memory;

Z80EX_BYTE read(Z80EX_CONTEXT*, Z80EX_WORD address, int, void*) { return reference_memory[address]; }
void write(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void*) { reference_memory[address] = value; }
Z80EX_BYTE port_read(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
void port_write(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE int_read(Z80EX_CONTEXT*, void*) { return 0xFF; }

// The reference emulator: z80ex_step runs a prefix as a step of its own, so a
// prefixed instruction counts once, when its last step completes.
void Z80exReference(benchmark::State& state) {
    reference_memory.assign(0x10000, 0);
    std::copy(program.begin(), program.end(), reference_memory.begin());
    Z80EX_CONTEXT* cpu =
        z80ex_create(read, nullptr, write, nullptr, port_read, nullptr, port_write, nullptr, int_read, nullptr);
    for (auto _ : state) {
        for (int n = 0; n < instructions_per_round; ++n) {
            do z80ex_step(cpu);
            while (z80ex_last_op_type(cpu) != 0);
        }
    }
    state.SetItemsProcessed(state.iterations() * instructions_per_round);
    z80ex_destroy(cpu);
}
BENCHMARK(Z80exReference);

}  // namespace

BENCHMARK_MAIN();
