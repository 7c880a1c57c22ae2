#pragma once
// A processor on its own machine, with processor state written and checked
// as short texts, so that instruction tests read as tables:
//
//   h.Apply("A=7F B=01 flags=C (1234)=56");
//   h.Run({0x80});                       // ADD A,B at the code address
//   EXPECT_EQ(h.Mismatches("A=80 flags=SHV"), "");
//
// Keys: A F B C D E H L A' F' B' C' D' E' H' L' I R, BC DE HL BC' DE' HL',
// IX IY SP PC, IFF1 IFF2 IM (0 to 2), INLATCH<nn> (IN latch of port nn);
// values in hex. "(addr)=byte" is a memory byte. "flags=..." names the
// documented flags that are set (S Z H V or P N C; "-" for none), all others
// of the six clear; it leaves bits 5 and 3 of F alone.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cpu/processor.h"
#include "machine/machine.h"

namespace tessera::test {

class CpuHarness {
public:
    static constexpr int32_t kCodeAddress = 0x4000;

    CpuHarness();

    Machine machine;
    Processor cpu{machine};

    const RegisterFile& regs() const { return cpu.Registers(); }
    // Writes registers on a copy of the register file and loads it back in
    // one LoadRegisters call:  h.Change([](RegisterFile& r) { r.Set(Register::A, 1); });
    template <class Write>
    void Change(Write&& write) {
        RegisterFile r = cpu.Registers();
        write(r);
        cpu.LoadRegisters(r);
    }

    // Writes the assignments through the setters and memory.
    void Apply(std::string_view assignments);
    // "" when every expectation holds, else one line per mismatch.
    std::string Mismatches(std::string_view expectations) const;

    // Places bytes at address.
    void Place(int32_t address, const std::vector<int>& bytes);
    // Places code at PC (kCodeAddress unless PC was set) and runs it for
    // the given number of whole instructions (two half-steps each).
    void Run(const std::vector<int>& code, int instructions = 1);
    // Two half-steps: one instruction, or one iteration of a block one.
    void Step();
};

}  // namespace tessera::test
