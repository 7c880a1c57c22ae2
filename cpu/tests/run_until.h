#pragma once
// Runs a program through the processor until a condition holds, for the
// tests that drive devices or interrupts with a program in memory (test
// files are compiled together in batches, so this lives here once).
//
//   EXPECT_TRUE(RunUntil(cpu, [&] { return cpu.Registers()[Register::PC] == 0x0022; }));
//   RunUntil(cpu, [] { return false; }, 300);   // exactly 300 instructions
#include "cpu/processor.h"

namespace tessera {

// Runs whole instructions (two half-steps each) until done() holds or
// maxInstructions have run; whether done() holds at the end.
template <class Done>
bool RunUntil(Processor& cpu, Done done, int maxInstructions = 20000) {
    for (int i = 0; i < maxInstructions && !done(); ++i) {
        cpu.StepCPU();
        cpu.StepCPU();
    }
    return done();
}

}  // namespace tessera
