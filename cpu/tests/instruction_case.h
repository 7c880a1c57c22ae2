#pragma once
// One row of an instruction table: the state before, the code run from PC
// (4000H unless the row sets PC), how many whole instructions to run, and
// the state expected afterwards.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cpu/tests/cpu_harness.h"

namespace tessera::test {

struct InstructionCase {
    const char* name;
    const char* before;
    std::vector<int> code;
    const char* after;
    int instructions = 1;
};

inline std::ostream& operator<<(std::ostream& os, const InstructionCase& c) { return os << c.name; }

// Runs every row on a fresh processor and reports each failing row by name.
inline void RunCases(const std::vector<InstructionCase>& cases) {
    for (const InstructionCase& c : cases) {
        CpuHarness h;
        h.Apply(c.before);
        h.Run(c.code, c.instructions);
        EXPECT_EQ(h.Mismatches(c.after), "") << "case: " << c.name;
        EXPECT_FALSE(h.regs().BusAck()) << "case stopped the processor: " << c.name;
    }
}

}  // namespace tessera::test
