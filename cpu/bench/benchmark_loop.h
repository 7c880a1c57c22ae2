#pragma once
// The fixed loop of the processor's speed measurements (cpu_benchmark and
// cpu_instruction_count) on this processor and, where libz80ex is found,
// on libz80ex. Each Run(n) runs n whole instructions: two StepCPU calls
// each here, z80ex_step up to the end of the instruction there.
#include <array>
#include <cstdint>
#include <string>

#include "cpu/processor.h"
#include "machine/bus_device.h"

#ifdef TESSERA_HAVE_Z80EX
#include <z80ex/z80ex.h>
#endif

namespace tessera::bench {

// A loop of loads, arithmetic, stack, CB, DD and ED instructions:
//   0000 LD HL,8000H / LD DE,9000H
//   0006 LD BC,0100H
//   0009 LD A,(HL) / ADD A,B / LD (DE),A / INC HL / INC DE / SLA A
//        LD A,(IX+5) / PUSH BC / POP BC / SBC HL,BC / DEC BC / LD A,B / OR C
//   001A JR NZ,0009H
//   001C JP 0006H
inline constexpr uint8_t kLoop[] = {
    0x21, 0x00, 0x80, 0x11, 0x00, 0x90, 0x01, 0x00, 0x01, 0x7E, 0x80, 0x12, 0x23, 0x13, 0xCB, 0x27,
    0xDD, 0x7E, 0x05, 0xC5, 0xC1, 0xED, 0x42, 0x0B, 0x78, 0xB1, 0x20, 0xED, 0xC3, 0x06, 0x00,
};
inline constexpr int kStackPointer = 0xF000;
inline constexpr int kIndexRegister = 0xA000;

// This processor headless: no observer, no views, and `devices` devices in
// Components that only count their clock ticks (at most four).
class TesseraLoop {
public:
    explicit TesseraLoop(int devices) : cpu_(machine_) {
        for (int i = 0; i < devices && i < static_cast<int>(counters_.size()); ++i)
            machine_.Components.Add(std::to_string(i + 1), &counters_[static_cast<size_t>(i)]);
        for (int i = 0; i < static_cast<int>(sizeof kLoop); ++i) machine_.RAM.Store(i, kLoop[i]);
        cpu_.LoadState();
        cpu_.Reset();
        RegisterFile start = cpu_.Registers();
        start.Set(Register::SP, kStackPointer);
        start.Set(Register::IX, kIndexRegister);
        cpu_.LoadRegisters(start);
    }
    void Run(int64_t n) {
        for (int64_t i = 0; i < n; ++i) {
            cpu_.StepCPU();
            cpu_.StepCPU();
        }
    }
    int PC() const { return cpu_.Registers()[Register::PC]; }
    // The loop's machine, for a benchmark that adds devices of its own.
    Machine& machine() { return machine_; }

private:
    struct TickCounter : BusDevice {
        int64_t ticks = 0;
        void ClockTick(int t) override { ticks += t; }
    };
    Machine machine_;
    Processor cpu_;
    std::array<TickCounter, 4> counters_;
};

#ifdef TESSERA_HAVE_Z80EX
class Z80exLoop {
public:
    Z80exLoop() {
        for (size_t i = 0; i < sizeof kLoop; ++i) memory_[i] = kLoop[i];
        cpu_ = z80ex_create(Read, this, Write, this, ReadPort, this, WritePort, this, ReadVector, this);
        z80ex_set_reg(cpu_, regSP, kStackPointer);
        z80ex_set_reg(cpu_, regIX, kIndexRegister);
    }
    ~Z80exLoop() { z80ex_destroy(cpu_); }
    Z80exLoop(const Z80exLoop&) = delete;
    Z80exLoop& operator=(const Z80exLoop&) = delete;

    void Run(int64_t n) {
        for (int64_t i = 0; i < n; ++i) {
            do {
                z80ex_step(cpu_);
            } while (z80ex_last_op_type(cpu_) != 0);
        }
    }
    int PC() const { return z80ex_get_reg(cpu_, regPC); }

private:
    static Z80EX_BYTE Read(Z80EX_CONTEXT*, Z80EX_WORD addr, int, void* self) {
        return static_cast<Z80exLoop*>(self)->memory_[addr];
    }
    static void Write(Z80EX_CONTEXT*, Z80EX_WORD addr, Z80EX_BYTE value, void* self) {
        static_cast<Z80exLoop*>(self)->memory_[addr] = value;
    }
    static Z80EX_BYTE ReadPort(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
    static void WritePort(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
    static Z80EX_BYTE ReadVector(Z80EX_CONTEXT*, void*) { return 0xFF; }

    std::array<uint8_t, 65536> memory_{};
    Z80EX_CONTEXT* cpu_ = nullptr;
};
#endif

}  // namespace tessera::bench
