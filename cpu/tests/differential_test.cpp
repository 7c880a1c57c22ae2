// Runs random sequences of instructions on this processor and on libz80ex,
// an independent Z80 emulator, from the same random registers, memory and
// port answers, and compares the state after every instruction: every
// register but R, both interrupt flip-flops, the interrupt mode, all 64 KB
// of memory, the bytes written to ports, and the six documented flags (F
// And D7H).
//
// Left out by rule, not by outcome:
//   - R, and LD A,R which reads it: R counts once per instruction here;
//   - HALT: it stays on itself here until an interrupt;
//   - IFF1 after RETI, which leaves it alone here;
//   - the codes this processor does not carry out (they stop it);
//   - flags the Z80 manual leaves undocumented: all but Z after the block
//     input and output instructions (N there is set by the manual, bit 7 of
//     the byte on the silicon), S and P/V after BIT.
#include <gtest/gtest.h>

#include <z80ex/z80ex.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cpu/processor.h"
#include "machine/bus_device.h"

namespace tessera::test {
namespace {

int PortAnswer(int port) { return (port * 37 + 11) & 0xFF; }

// The bus seen by the reference emulator.
struct ReferenceBus {
    std::array<uint8_t, 65536> memory{};
    std::vector<std::pair<int, int>> portWrites;
};

Z80EX_BYTE ReadMemory(Z80EX_CONTEXT*, Z80EX_WORD addr, int, void* bus) {
    return static_cast<ReferenceBus*>(bus)->memory[addr];
}
void WriteMemory(Z80EX_CONTEXT*, Z80EX_WORD addr, Z80EX_BYTE value, void* bus) {
    static_cast<ReferenceBus*>(bus)->memory[addr] = value;
}
Z80EX_BYTE ReadPort(Z80EX_CONTEXT*, Z80EX_WORD port, void*) { return static_cast<Z80EX_BYTE>(PortAnswer(port & 0xFF)); }
void WritePort(Z80EX_CONTEXT*, Z80EX_WORD port, Z80EX_BYTE value, void* bus) {
    static_cast<ReferenceBus*>(bus)->portWrites.push_back({port & 0xFF, value});
}
Z80EX_BYTE ReadVector(Z80EX_CONTEXT*, void*) { return 0xFF; }

// The same port answers on this processor's side: one device on all ports.
class PortDevice : public BusDevice {
public:
    int ServiceIORQ_RD(int a) override { return PortAnswer(a); }
    void ServiceIORQ_WR(int a, int value) override { writes.push_back({a, value}); }
    std::vector<std::pair<int, int>> writes;
};

// BIT leaves S and P/V undocumented.
constexpr int kBitFlags = kFlagZ | kFlagH | kFlagN | kFlagC;

// One instruction: its leading bytes (-1: a random byte there); random
// bytes follow as operands.
struct Instruction {
    std::vector<int> bytes;
    int flagMask = 0xD7;
    bool comparesIFF1 = true;
};

struct State {
    int af, bc, de, hl, af2, bc2, de2, hl2, ix, iy, sp, pc, i, iff1, iff2, im;
};

class Differential {
public:
    explicit Differential(uint32_t seed) : random_(seed), cpu_(machine_) {
        reference_ =
            z80ex_create(ReadMemory, &bus_, WriteMemory, &bus_, ReadPort, &bus_, WritePort, &bus_, ReadVector, &bus_);
        for (int p = 0; p < 256; ++p) machine_.OUTPorts.Set(p, &ports_);
        cpu_.LoadState();
        cpu_.Reset();
        for (int a = 0; a < 65536; ++a) {
            const int v = Byte();
            bus_.memory[static_cast<size_t>(a)] = static_cast<uint8_t>(v);
            machine_.RAM.Store(a, v);
        }
    }
    ~Differential() { z80ex_destroy(reference_); }
    Differential(const Differential&) = delete;
    Differential& operator=(const Differential&) = delete;

    // Random registers on both sides; the memory is random from the start
    // and keeps what earlier instructions left in it.
    void Randomise() {
        const State s{Word(), Word(), Word(), Word(), Word(), Word(),     Word(),     Word(),
                      Word(), Word(), Word(), Word(), Byte(), Byte() & 1, Byte() & 1, Byte() % 3};
        Load(s);
    }

    // Runs one instruction on both; "" when they agree, else the report.
    std::string Step(const Instruction& ins) {
        const int pc = cpu_.Registers()[Register::PC];
        std::vector<int> bytes = ins.bytes;
        for (int& b : bytes)
            if (b < 0) b = Byte();
        while (bytes.size() < 4) bytes.push_back(Byte());
        for (size_t k = 0; k < bytes.size(); ++k) {
            const int32_t a = pc + static_cast<int32_t>(k);
            bus_.memory[static_cast<size_t>(a & 0xFFFF)] = static_cast<uint8_t>(bytes[k]);
            machine_.RAM.Store(a, bytes[k]);
        }
        const State before = Ours();

        cpu_.StepCPU();
        cpu_.StepCPU();
        do {
            z80ex_step(reference_);
        } while (z80ex_last_op_type(reference_) != 0);

        std::string report;
        const State ours = Ours();
        const State theirs = Theirs();
        Compare(report, "AF", ours.af & (0xFF00 | ins.flagMask), theirs.af & (0xFF00 | ins.flagMask));
        Compare(report, "BC", ours.bc, theirs.bc);
        Compare(report, "DE", ours.de, theirs.de);
        Compare(report, "HL", ours.hl, theirs.hl);
        Compare(report, "AF'", ours.af2 & 0xFFD7, theirs.af2 & 0xFFD7);
        Compare(report, "BC'", ours.bc2, theirs.bc2);
        Compare(report, "DE'", ours.de2, theirs.de2);
        Compare(report, "HL'", ours.hl2, theirs.hl2);
        Compare(report, "IX", ours.ix, theirs.ix);
        Compare(report, "IY", ours.iy, theirs.iy);
        Compare(report, "SP", ours.sp, theirs.sp);
        Compare(report, "PC", ours.pc, theirs.pc);
        Compare(report, "I", ours.i, theirs.i);
        if (ins.comparesIFF1) Compare(report, "IFF1", ours.iff1, theirs.iff1);
        Compare(report, "IFF2", ours.iff2, theirs.iff2);
        Compare(report, "IM", ours.im, theirs.im);
        const auto& ram = machine_.RAM.Bytes();
        for (int a = 0; std::memcmp(ram.data(), bus_.memory.data(), ram.size()) != 0 && a < 65536; ++a) {
            if (ram[static_cast<size_t>(a)] != bus_.memory[static_cast<size_t>(a)]) {
                Compare(report, "memory at " + Hex(a, 4), machine_.RAM.Read(a), bus_.memory[static_cast<size_t>(a)]);
                break;
            }
        }
        if (ports_.writes != bus_.portWrites) report += "  port writes differ\n";
        if (cpu_.Registers().BusAck()) report += "  this processor stopped\n";
        ports_.writes.clear();
        bus_.portWrites.clear();
        // Flag bits that are not compared (bits 5 and 3, and the flags left
        // undocumented for this instruction) take this processor's values on
        // the reference too, so that they never reach a later comparison
        // through PUSH AF, ADC and the like.
        const int keep = ins.flagMask & 0xD7;
        z80ex_set_reg(reference_, regAF,
                      static_cast<Z80EX_WORD>((theirs.af & (0xFF00 | keep)) | (ours.af & 0xFF & ~keep)));
        if (!ins.comparesIFF1) z80ex_set_reg(reference_, regIFF1, static_cast<Z80EX_WORD>(ours.iff1));

        if (report.empty()) return report;
        std::string head = "instruction";
        for (int b : bytes) {
            head += ' ';
            head += Hex(b, 2);
        }
        head += " (" + cpu_.InstructionText() + ") from AF=" + Hex(before.af, 4) + " BC=" + Hex(before.bc, 4) +
                " DE=" + Hex(before.de, 4) + " HL=" + Hex(before.hl, 4) + " SP=" + Hex(before.sp, 4) +
                " IX=" + Hex(before.ix, 4) + " IY=" + Hex(before.iy, 4) + ":\n";
        return head + report;
    }

    int Byte() { return static_cast<int>(random_() & 0xFF); }
    int Word() { return static_cast<int>(random_() & 0xFFFF); }
    std::mt19937& Random() { return random_; }

private:
    static std::string Hex(int v, int digits) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%0*X", digits, static_cast<unsigned>(v));
        return buf;
    }
    static void Compare(std::string& report, const std::string& what, int ours, int theirs) {
        if (ours != theirs) report += "  " + what + ": ours " + Hex(ours, 4) + ", reference " + Hex(theirs, 4) + "\n";
    }

    void Load(const State& s) {
        RegisterFile r = cpu_.Registers();
        using enum RegisterPair;
        for (auto [pair, value] :
             {std::pair{AF, s.af}, std::pair{BC, s.bc}, std::pair{DE, s.de}, std::pair{HL, s.hl}, std::pair{AFt, s.af2},
              std::pair{BCt, s.bc2}, std::pair{DEt, s.de2}, std::pair{HLt, s.hl2}})
            r.SetWord(pair, value);
        r.Set(Register::IX, s.ix);
        r.Set(Register::IY, s.iy);
        r.Set(Register::SP, s.sp);
        r.Set(Register::PC, s.pc);
        r.Set(Register::I, s.i);
        r.Set(Register::IFF1, s.iff1 != 0);
        r.Set(Register::IFF2, s.iff2 != 0);
        r.Set(Register::IMFa, s.im != 0);
        r.Set(Register::IMFb, s.im == 2);
        cpu_.LoadRegisters(r);
        const std::pair<Z80_REG_T, int> regs[] = {
            {regAF, s.af},   {regBC, s.bc},   {regDE, s.de},     {regHL, s.hl},     {regAF_, s.af2}, {regBC_, s.bc2},
            {regDE_, s.de2}, {regHL_, s.hl2}, {regIX, s.ix},     {regIY, s.iy},     {regSP, s.sp},   {regPC, s.pc},
            {regI, s.i},     {regIM, s.im},   {regIFF1, s.iff1}, {regIFF2, s.iff2},
        };
        for (const auto& [reg, value] : regs) z80ex_set_reg(reference_, reg, static_cast<Z80EX_WORD>(value));
    }

    State Ours() const {
        const RegisterFile& r = cpu_.Registers();
        using enum RegisterPair;
        return {r.Word(AF),      r.Word(BC),           r.Word(DE),           r.Word(HL),
                r.Word(AFt),     r.Word(BCt),          r.Word(DEt),          r.Word(HLt),
                r[Register::IX], r[Register::IY],      r[Register::SP],      r[Register::PC],
                r[Register::I],  r.On(Register::IFF1), r.On(Register::IFF2), r.InterruptMode()};
    }
    State Theirs() const {
        auto get = [&](Z80_REG_T reg) { return static_cast<int>(z80ex_get_reg(reference_, reg)); };
        return {get(regAF), get(regBC), get(regDE), get(regHL), get(regAF_), get(regBC_),  get(regDE_),  get(regHL_),
                get(regIX), get(regIY), get(regSP), get(regPC), get(regI),   get(regIFF1), get(regIFF2), get(regIM)};
    }

    std::mt19937 random_;
    Machine machine_;
    PortDevice ports_;
    Processor cpu_;
    ReferenceBus bus_;
    Z80EX_CONTEXT* reference_ = nullptr;
};

// Runs `sequences` sequences of `length` instructions drawn from the list;
// stops at the first disagreement, which names the instruction and state.
void RunAgainstReference(const std::vector<Instruction>& instructions, uint32_t seed, int sequences, int length) {
    ASSERT_FALSE(instructions.empty());
    Differential d(seed);
    std::uniform_int_distribution<size_t> pick(0, instructions.size() - 1);
    for (int s = 0; s < sequences; ++s) {
        d.Randomise();
        for (int k = 0; k < length; ++k) {
            const std::string report = d.Step(instructions[pick(d.Random())]);
            ASSERT_EQ(report, "") << "sequence " << s << ", instruction " << k;
        }
    }
}

// Every instruction of a list at least `rounds` times, each from a fresh
// random state, so that no code is left out by chance.
void RunEachAgainstReference(const std::vector<Instruction>& instructions, uint32_t seed, int rounds) {
    Differential d(seed);
    for (int round = 0; round < rounds; ++round) {
        d.Randomise();
        for (const Instruction& ins : instructions) {
            const std::string report = d.Step(ins);
            ASSERT_EQ(report, "") << "round " << round;
        }
    }
}

std::vector<Instruction> Unprefixed() {
    std::vector<Instruction> out;
    for (int o = 0; o < 256; ++o) {
        if (o == 0xCB || o == 0xDD || o == 0xED || o == 0xFD || o == 0x76) continue;
        out.push_back({{o}});
    }
    return out;
}

TEST(Differential, UnprefixedRandomSequences) { RunAgainstReference(Unprefixed(), 1, 200, 50); }

TEST(Differential, EveryUnprefixedCode) { RunEachAgainstReference(Unprefixed(), 2, 30); }

std::vector<Instruction> CB() {
    std::vector<Instruction> out;
    for (int op = 0; op < 256; ++op) out.push_back({{0xCB, op}, (op >> 6) == 1 ? kBitFlags : 0xD7});
    return out;
}

std::vector<Instruction> ED() {
    std::vector<Instruction> out;
    for (int op = 0x40; op <= 0x7F; ++op) {
        const int z = op & 7;
        const bool carried = z <= 3 || op == 0x44 || op == 0x45 || op == 0x4D || op == 0x46 || op == 0x56 ||
                             op == 0x5E || op == 0x47 || op == 0x4F || op == 0x57 || op == 0x67 || op == 0x6F;
        // RETI leaves IFF1 alone here (the manual names no effect on it);
        // the silicon, and libz80ex, copy IFF2 into it as RETN does.
        if (carried) out.push_back({{0xED, op}, 0xD7, op != 0x4D});
    }
    for (int op = 0xA0; op <= 0xBF; ++op) {
        if ((op & 7) > 3) continue;
        const bool blockIO = (op & 7) >= 2;
        // Block input and output: Z alone. The manual documents N as set;
        // the silicon, and libz80ex with it, copies bit 7 of the byte moved.
        out.push_back({{0xED, op}, blockIO ? kFlagZ : 0xD7});
    }
    return out;
}

// Every DD and FD code that has a meaning, CB aside: those the decoder
// gives an index form.
std::vector<Instruction> Indexed() {
    std::vector<Instruction> out;
    for (int prefix : {0xDD, 0xFD})
        for (int op = 0; op < 256; ++op)
            if (op != 0xCB && FactsOf(static_cast<uint32_t>(prefix | op << 8)).mnemonic != Mnemonic::DB)
                out.push_back({{prefix, op}});
    return out;
}

TEST(Differential, EightyFiveIndexCodesOfEachPrefix) { EXPECT_EQ(Indexed().size(), 2u * 85u); }

std::vector<Instruction> IndexedBit() {
    std::vector<Instruction> out;
    for (int prefix : {0xDD, 0xFD}) {
        for (int op = 0; op < 256; ++op) {
            if ((op >> 6) == 1 && (op & 7) != 6) continue;  // BIT has no register forms
            out.push_back({{prefix, 0xCB, -1, op}, (op >> 6) == 1 ? kBitFlags : 0xD7});
        }
    }
    return out;
}

TEST(Differential, EveryCBCode) { RunEachAgainstReference(CB(), 3, 20); }
TEST(Differential, EveryEDCode) { RunEachAgainstReference(ED(), 4, 40); }
TEST(Differential, EveryDDAndFDCode) { RunEachAgainstReference(Indexed(), 5, 20); }
TEST(Differential, EveryDDCBAndFDCBCode) { RunEachAgainstReference(IndexedBit(), 6, 10); }

TEST(Differential, MixedRandomSequences) {
    std::vector<Instruction> all = Unprefixed();
    for (const auto& group : {CB(), ED(), Indexed(), IndexedBit()}) all.insert(all.end(), group.begin(), group.end());
    RunAgainstReference(all, 7, 200, 50);
}

}  // namespace
}  // namespace tessera::test
