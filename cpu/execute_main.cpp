// The unprefixed instructions: dispatch of all 256 first bytes, loads,
// exchanges, arithmetic, jumps, calls, the accumulator operations and the
// processor controls; and the operations that the prefixed groups share.
//
// The fetch half has already moved PC past the instruction and counted R
// (except for HALT), so jumps and calls work from PC and the operands are
// read again from memory at fixed distances from the instruction address a.
// Flags follow the Z80: S, Z, H, P/V, N and C as the Z80 user manual gives
// them; bits 5 and 3 of F only ever get cleared, by the flag setters.
#include <array>
#include <utility>

#include "cpu/operations.h"
#include "cpu/processor.h"

namespace tessera {

using namespace ops;
using enum Register;
using enum RegisterPair;
using PV = RegisterFile::PV;

// ---------------------------------------------------------------- shared operations

bool Processor::Condition(int cc) const { return regs_.Flag(kConditionFlag[(cc >> 1) & 3]) == ((cc & 1) != 0); }

void Processor::Alu8(int op, int x, bool operandIsA) {
    RegisterFile& r = regs_;
    const int a = r[A];
    switch (op) {
    case kAluAdd:
    case kAluAdc: {
        const int c = op == kAluAdc ? (r[F] & kFlagC) : 0;
        const int sum = a + x + c;
        const int v = SignedByte(a) + SignedByte(x) + c;
        r.Set(A, sum);
        r.WriteFlags(kAllFlags,
                     SignZero(sum) | ((a & 0xF) + (x & 0xF) + c > 0xF ? kFlagH : 0) |
                         (v > 127 || v < -128 ? kFlagPV : 0) | (sum > 0xFF ? kFlagC : 0),
                     PV::Overflow);
        return;
    }
    case kAluSub:
    case kAluSbc:
    case kAluCp: {
        const int c = op == kAluSbc ? (r[F] & kFlagC) : 0;
        const int diff = a - x - c;
        const int v = SignedByte(a) - SignedByte(x) - c;
        if (op != kAluCp) r.Set(A, diff);
        // S is bit 7 of the 8-bit difference, for CP as well.
        r.WriteFlags(kAllFlags,
                     SignZero(diff & 0xFF) | ((a & 0xF) - (x & 0xF) - c < 0 ? kFlagH : 0) |
                         (v > 127 || v < -128 ? kFlagPV : 0) | kFlagN | (diff < 0 ? kFlagC : 0),
                     PV::Overflow);
        return;
    }
    default: {
        const int v = op == kAluAnd ? (a & x) : op == kAluXor ? (a ^ x) : (a | x);
        // AND A and OR A leave A as it is, without a write.
        if (op == kAluXor || !operandIsA) r.Set(A, v);
        r.WriteFlags(kAllFlags, SignZero(v) | ParityFlag(v) | (op == kAluAnd ? kFlagH : 0), PV::Parity);
        return;
    }
    }
}

void Processor::Inc8Flags(int v) {
    // P/V: overflow only from 7FH to 80H.
    regs_.WriteFlags(kFlagS | kFlagZ | kFlagH | kFlagPV | kFlagN,
                     SignZero(v) | ((v & 0xF) == 0 ? kFlagH : 0) | (v == 0x80 ? kFlagPV : 0), PV::Overflow);
}

void Processor::Dec8Flags(int v) {
    // P/V: overflow only from 80H to 7FH.
    regs_.WriteFlags(kFlagS | kFlagZ | kFlagH | kFlagPV | kFlagN,
                     SignZero(v) | ((v & 0xF) == 0xF ? kFlagH : 0) | (v == 0x7F ? kFlagPV : 0) | kFlagN, PV::Overflow);
}

void Processor::BitFlags(int b, int v) {
    // S and P/V keep their values.
    regs_.WriteFlags(kFlagZ | kFlagH | kFlagN, (((v >> b) & 1) ? 0 : kFlagZ) | kFlagH);
}

int32_t Processor::Add16(int32_t x, int32_t y) {
    // ADD HL/IX/IY,rr: H from the carry out of bit 11, N cleared, C from bit
    // 15; S, Z and P/V keep their values.
    const int32_t sum = x + y;
    regs_.WriteFlags(kFlagH | kFlagN | kFlagC,
                     ((x & 0xFFF) + (y & 0xFFF) > 0xFFF ? kFlagH : 0) | (sum > 0xFFFF ? kFlagC : 0));
    return sum;
}

int32_t Processor::Pair(int p) const {
    switch (p & 3) {
    case 2: return HLOrIndex();
    case 3: return regs_[SP];
    default: return regs_.Word(kStackPairOfCode[static_cast<size_t>(p & 3)]);
    }
}

void Processor::SetPair(int p, int32_t v) {
    switch (p & 3) {
    case 2: SetHLOrIndex(v); return;
    case 3: regs_.Set(SP, v); return;
    default: regs_.SetWord(kStackPairOfCode[static_cast<size_t>(p & 3)], v); return;
    }
}

void Processor::StepPair(int p, int delta) { SetPair(p, Pair(p) + delta); }

// ---------------------------------------------------------------- operand resolver

int32_t Processor::HLOrIndex() const { return indexed_ ? regs_[index_] : regs_.Word(HL); }

void Processor::SetHLOrIndex(int32_t v) {
    if (indexed_)
        regs_.Set(index_, v);
    else
        regs_.SetWord(HL, v);
}

int32_t Processor::MemoryOperand(int32_t code) const {
    // (IX+d): the displacement follows the code byte.
    return indexed_ ? (regs_[index_] + SignedByte(Mem(code + 1))) & 0xFFFF : regs_.Word(HL);
}

int Processor::Operand8(int k, int32_t code) const {
    if (k == 6) return Mem(MemoryOperand(code));
    if (indexed_ && (k == 4 || k == 5)) return k == 4 ? regs_[index_] >> 8 : regs_[index_] & 0xFF;
    return regs_.Get8(k);
}

void Processor::SetOperand8(int k, int32_t code, int32_t v) {
    if (k == 6) {
        Store(MemoryOperand(code), v);
    } else if (indexed_ && (k == 4 || k == 5)) {
        const int32_t x = regs_[index_];
        regs_.Set(index_, k == 4 ? (v & 0xFF) << 8 | (x & 0xFF) : (x & 0xFF00) | (v & 0xFF));
    } else {
        regs_.Set8(k, v);
    }
}

void Processor::Push(int32_t v) {
    RegisterFile& r = regs_;
    r.Set(SP, r[SP] - 2);
    StoreWord(r[SP], v & 0xFF, (v >> 8) & 0xFF);
}

int32_t Processor::Pop() {
    RegisterFile& r = regs_;
    r.Set(SP, r[SP] + 2);
    return Mem(r[SP] - 2) + 256 * Mem(r[SP] - 1);
}

// ---------------------------------------------------------------- handlers

// The handlers of the unprefixed codes, one stored per code: each gets the
// processor, the address a of its code byte (after the prefix of a DD or FD
// code) and the code o. With an index register the same handlers run the
// DD and FD codes, through the operand resolver.
struct Processor::Main {
    static constexpr int Y(int o) { return (o >> 3) & 7; }
    static constexpr int P(int o) { return (o >> 4) & 3; }

    static void Nop(Processor&, int32_t, int) {}
    static void ExchangeAF(Processor& cpu, int32_t, int) {
        cpu.regs_.Exchange(AF, AFt);
        cpu.regs_.ExchangePVLetters();
    }
    static void Djnz(Processor& cpu, int32_t a, int) {
        RegisterFile& r = cpu.regs_;
        r.Set(B, r[B] - 1);
        if (r[B] != 0) r.Set(PC, r[PC] + SignedByte(cpu.Mem(a + 1)));
    }
    static void Jr(Processor& cpu, int32_t a, int) { cpu.regs_.Set(PC, cpu.regs_[PC] + SignedByte(cpu.Mem(a + 1))); }
    static void JrIf(Processor& cpu, int32_t a, int o) {
        if (cpu.Condition(Y(o) - 4)) Jr(cpu, a, o);
    }
    static void LoadPair(Processor& cpu, int32_t a, int o) { cpu.SetPair(P(o), cpu.Word(a + 1)); }
    static void AddPair(Processor& cpu, int32_t, int o) { cpu.SetPair(2, cpu.Add16(cpu.Pair(2), cpu.Pair(P(o)))); }
    // LD (BC),A / LD A,(BC) / LD (DE),A / LD A,(DE) / LD (nn),HL / LD HL,(nn)
    // / LD (nn),A / LD A,(nn)
    static void LoadIndirect(Processor& cpu, int32_t a, int o) {
        RegisterFile& r = cpu.regs_;
        const int p = P(o);
        const bool toMemory = (o & 8) == 0;
        if (p == 2) {
            const int32_t nn = cpu.Word(a + 1);
            const int32_t hl = cpu.Pair(2);
            toMemory ? cpu.StoreWord(nn, hl & 0xFF, hl >> 8) : cpu.SetPair(2, cpu.Word(nn));
            return;
        }
        const int32_t m = p == 0 ? r.Word(BC) : p == 1 ? r.Word(DE) : cpu.Word(a + 1);
        toMemory ? cpu.Store(m, r[A]) : r.Set(A, cpu.Mem(m));
    }
    static void StepPair(Processor& cpu, int32_t, int o) { cpu.StepPair(P(o), (o & 8) ? -1 : 1); }
    static void Increment(Processor& cpu, int32_t a, int o) {
        const int v = (cpu.Operand8(Y(o), a) + 1) & 0xFF;
        cpu.SetOperand8(Y(o), a, v);
        cpu.Inc8Flags(v);
    }
    static void Decrement(Processor& cpu, int32_t a, int o) {
        const int v = (cpu.Operand8(Y(o), a) - 1) & 0xFF;
        cpu.SetOperand8(Y(o), a, v);
        cpu.Dec8Flags(v);
    }
    // LD r,n; with (IX+d) the byte follows the displacement.
    static void LoadByte(Processor& cpu, int32_t a, int o) {
        cpu.SetOperand8(Y(o), a, cpu.Mem(a + (cpu.indexed_ && Y(o) == 6 ? 2 : 1)));
    }
    static void Accumulator(Processor& cpu, int32_t, int o) { cpu.AccumulatorOp(Y(o)); }
    // HALT: PC stays on it until an interrupt.
    static void Halt(Processor& cpu, int32_t, int) {
        cpu.SetLamp(Lamp::Halt, true);
        cpu.regs_.Set(R, cpu.regs_[R] + 1);
        cpu.regs_.halted_ = true;
    }
    // LD r,r'. Beside (HL) (or (IX+d)) H and L are themselves; LD r,r does
    // nothing at all.
    static void Load(Processor& cpu, int32_t a, int o) {
        const int y = Y(o), z = o & 7;
        if (y == 6)
            cpu.Store(cpu.MemoryOperand(a), cpu.regs_.Get8(z));
        else if (z == 6)
            cpu.regs_.Set8(y, cpu.Mem(cpu.MemoryOperand(a)));
        else if (y != z)
            cpu.SetOperand8(y, a, cpu.Operand8(z, a));
    }
    static void Alu(Processor& cpu, int32_t a, int o) { cpu.Alu8(Y(o), cpu.Operand8(o & 7, a), (o & 7) == 7); }
    static void AluByte(Processor& cpu, int32_t a, int o) { cpu.Alu8(Y(o), cpu.Mem(a + 1), false); }
    static void RetIf(Processor& cpu, int32_t, int o) {
        if (cpu.Condition(Y(o))) cpu.regs_.Set(PC, cpu.Pop());
    }
    // POP qq; POP AF loads F whole.
    static void PopPair(Processor& cpu, int32_t, int o) {
        const int32_t v = cpu.Pop();
        P(o) == 2 ? cpu.SetPair(2, v) : cpu.regs_.SetWord(kStackPairOfCode[static_cast<size_t>(P(o))], v);
    }
    static void PushPair(Processor& cpu, int32_t, int o) {
        cpu.Push(P(o) == 2 ? cpu.Pair(2) : cpu.regs_.Word(kStackPairOfCode[static_cast<size_t>(P(o))]));
    }
    static void Ret(Processor& cpu, int32_t, int) { cpu.regs_.Set(PC, cpu.Pop()); }
    static void Exx(Processor& cpu, int32_t, int) {
        for (auto [main, alternate] : {std::pair{BC, BCt}, std::pair{DE, DEt}, std::pair{HL, HLt}})
            cpu.regs_.Exchange(main, alternate);
    }
    static void JumpHL(Processor& cpu, int32_t, int) { cpu.regs_.Set(PC, cpu.Pair(2)); }
    static void LoadSP(Processor& cpu, int32_t, int) { cpu.regs_.Set(SP, cpu.Pair(2)); }
    static void Jump(Processor& cpu, int32_t a, int) { cpu.regs_.Set(PC, cpu.Word(a + 1)); }
    static void JumpIf(Processor& cpu, int32_t a, int o) {
        if (cpu.Condition(Y(o))) Jump(cpu, a, o);
    }
    static void Out(Processor& cpu, int32_t a, int) {
        cpu.SelectOUT(cpu.Mem(a + 1));
        cpu.WriteOUT(cpu.regs_[A]);
    }
    static void In(Processor& cpu, int32_t a, int) {
        cpu.SelectIN(cpu.Mem(a + 1));
        cpu.regs_.Set(A, cpu.regs_.INValue());
    }
    static void ExchangeSP(Processor& cpu, int32_t, int) {
        const int32_t sp = cpu.regs_[SP];
        const int32_t t = cpu.Word(sp);
        const int32_t hl = cpu.Pair(2);
        cpu.StoreWord(sp, hl & 0xFF, hl >> 8);
        cpu.SetPair(2, t);
    }
    static void ExchangeDE(Processor& cpu, int32_t, int) { cpu.regs_.Exchange(DE, HL); }
    // DI and EI.
    static void Interrupts(Processor& cpu, int32_t, int o) {
        cpu.regs_.Set(IFF1, o == 0xFB);
        cpu.regs_.Set(IFF2, o == 0xFB);
    }
    // CALL nn and CALL cc,nn: the target is read before the push.
    static void Call(Processor& cpu, int32_t a, int) {
        const int32_t target = cpu.Word(a + 1);
        cpu.Push(cpu.regs_[PC]);
        cpu.regs_.Set(PC, target);
    }
    static void CallIf(Processor& cpu, int32_t a, int o) {
        if (cpu.Condition(Y(o))) Call(cpu, a, o);
    }
    static void Restart(Processor& cpu, int32_t, int o) {
        cpu.Push(cpu.regs_[PC]);
        cpu.regs_.Set(PC, Y(o) * 8);
    }
    static void PrefixCB(Processor& cpu, int32_t a, int) { cpu.ExecuteCB(a); }
    static void PrefixED(Processor& cpu, int32_t a, int) { cpu.ExecuteED(a); }
    static void PrefixIX(Processor& cpu, int32_t a, int) { cpu.ExecuteIndexed(a, IX); }
    static void PrefixIY(Processor& cpu, int32_t a, int) { cpu.ExecuteIndexed(a, IY); }

    static constexpr Handler Of(int o) {
        constexpr Handler kX0[8][2] = {{Nop, Nop},           {LoadPair, AddPair},       {LoadIndirect, LoadIndirect},
                                       {StepPair, StepPair}, {Increment, Increment},    {Decrement, Decrement},
                                       {LoadByte, LoadByte}, {Accumulator, Accumulator}};
        constexpr Handler kX0Z0[8] = {Nop, ExchangeAF, Djnz, Jr, JrIf, JrIf, JrIf, JrIf};
        constexpr Handler kX3Z1[4] = {Ret, Exx, JumpHL, LoadSP};
        constexpr Handler kX3Z3[8] = {Jump, PrefixCB, Out, In, ExchangeSP, ExchangeDE, Interrupts, Interrupts};
        constexpr Handler kX3Z5[4] = {Call, PrefixIX, PrefixED, PrefixIY};
        const int y = Y(o), z = o & 7;
        switch (o >> 6) {
        case 0: return z == 0 ? kX0Z0[y] : kX0[z][y & 1];
        case 1: return o == 0x76 ? Halt : Load;
        case 2: return Alu;
        default: break;
        }
        switch (z) {
        case 0: return RetIf;
        case 1: return (y & 1) ? kX3Z1[y >> 1] : PopPair;
        case 2: return JumpIf;
        case 3: return kX3Z3[y];
        case 4: return CallIf;
        case 5: return (y & 1) ? kX3Z5[y >> 1] : PushPair;
        case 6: return AluByte;
        default: return Restart;
        }
    }
    static constexpr std::array<Handler, 256> Table() {
        std::array<Handler, 256> table{};
        for (int o = 0; o < 256; ++o) table[static_cast<size_t>(o)] = Of(o);
        return table;
    }
};

const std::array<Processor::Handler, 256> Processor::kMainHandlers = Processor::Main::Table();

// ---------------------------------------------------------------- dispatch

// Beside the executors, so that the dispatch of the code is inlined here.
void Processor::ExecuteHalf() {
    SetLamp(Lamp::M1, false);
    ExecuteInstruction(regs_.InstructionAddress);
    regs_.FetchPending = true;
    if (regs_.NMIRequest || machine_.INTPending) [[unlikely]]
        AcceptInterrupts();
}

void Processor::ExecuteInstruction(int32_t a) {
    indexed_ = false;
    const int o = Mem(a);
    kMainHandlers[static_cast<size_t>(o)](*this, a, o);
}

void Processor::ExecuteIndexed(int32_t a, Register index) {
    const int code = Mem(a + 1);
    if (code == 0xCB) return ExecuteIndexedBit(a, index);
    // The codes without an index form stop the processor.
    if (facts_.Of(InstructionBytesAt(machine_.RAM, a)).mnemonic == Mnemonic::DB) return regs_.Set(BusAck, true);
    indexed_ = true;
    index_ = index;
    kMainHandlers[static_cast<size_t>(code)](*this, a + 1, code);
}

void Processor::AccumulatorOp(int y) {
    RegisterFile& r = regs_;
    const int a = r[A];
    const int c = r[F] & kFlagC;
    switch (y) {
    case 0:  // RLCA
        r.WriteFlags(kFlagH | kFlagN | kFlagC, a >> 7);
        r.Set(A, (a << 1) | (a >> 7));
        return;
    case 1:  // RRCA
        r.WriteFlags(kFlagH | kFlagN | kFlagC, a & 1);
        r.Set(A, (a >> 1) | ((a & 1) << 7));
        return;
    case 2:  // RLA
        r.Set(A, (a << 1) | c);
        r.WriteFlags(kFlagH | kFlagN | kFlagC, a >> 7);
        return;
    case 3:  // RRA
        r.Set(A, (a >> 1) | (c << 7));
        r.WriteFlags(kFlagH | kFlagN | kFlagC, a & 1);
        return;
    case 4: {  // DAA, after the Z80 manual's table; both corrections are
               // judged on A as DAA finds it and an incoming carry stays set
        const bool h = r.Flag(kFlagH);
        const bool n = r.Flag(kFlagN);
        int correction = 0;
        bool carry = c != 0;
        if (h || (a & 0xF) > 9) correction |= 0x06;
        if (carry || a > 0x99) {
            correction |= 0x60;
            carry = true;
        }
        const int result = (n ? a - correction : a + correction) & 0xFF;
        const bool half = n ? (h && (a & 0xF) < 6) : ((a & 0xF) > 9);
        r.Set(A, result);
        r.WriteFlags(kFlagS | kFlagZ | kFlagH | kFlagPV | kFlagC,
                     SignZero(result) | ParityFlag(result) | (half ? kFlagH : 0) | (carry ? kFlagC : 0), PV::Parity);
        return;
    }
    case 5:  // CPL
        r.Set(A, 255 - a);
        r.WriteFlags(kFlagH | kFlagN, kFlagH | kFlagN);
        return;
    case 6: r.WriteFlags(kFlagH | kFlagN | kFlagC, kFlagC); return;  // SCF
    default:                                                         // CCF: old C into H
        r.WriteFlags(kFlagH | kFlagN | kFlagC, c ? kFlagH : kFlagC);
        return;
    }
}

}  // namespace tessera
