// The unprefixed instructions: dispatch of all 256 first bytes, loads,
// exchanges, arithmetic, jumps, calls, the accumulator operations and the
// processor controls; and the operations that the prefixed groups share.
//
// The fetch half has already moved PC past the instruction and counted R
// (except for HALT), so jumps and calls work from PC and the operands are
// read again from memory at fixed distances from the instruction address a.
// Flags follow the Z80: S, Z, H, P/V, N and C as the Z80 user manual gives
// them; bits 5 and 3 of F only ever get cleared, by the flag setters.
#include "cpu/operations.h"
#include "cpu/processor.h"

namespace tessera {

using namespace ops;
using PV = RegisterFile::PV;

// ---------------------------------------------------------------- shared operations

bool Processor::Condition(int cc) const { return regs_.Flag(kConditionFlag[(cc >> 1) & 3]) == ((cc & 1) != 0); }

void Processor::Alu8(int op, int x, bool operandIsA) {
    RegisterFile& r = regs_;
    const int a = r.A();
    switch (op) {
    case kAluAdd:
    case kAluAdc: {
        const int c = op == kAluAdc ? (r.F() & kFlagC) : 0;
        const int sum = a + x + c;
        const int v = SignedByte(a) + SignedByte(x) + c;
        r.SetA(sum);
        r.WriteFlags(kAllFlags,
                     SignZero(sum) | ((a & 0xF) + (x & 0xF) + c > 0xF ? kFlagH : 0) |
                         (v > 127 || v < -128 ? kFlagPV : 0) | (sum > 0xFF ? kFlagC : 0),
                     PV::Overflow);
        return;
    }
    case kAluSub:
    case kAluSbc:
    case kAluCp: {
        const int c = op == kAluSbc ? (r.F() & kFlagC) : 0;
        const int diff = a - x - c;
        const int v = SignedByte(a) - SignedByte(x) - c;
        if (op != kAluCp) r.SetA(diff);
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
        if (op == kAluXor || !operandIsA) r.SetA(v);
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
                     SignZero(v) | ((v & 0xF) == 0xF ? kFlagH : 0) | (v == 0x7F ? kFlagPV : 0) | kFlagN,
                     PV::Overflow);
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
    case 0: return regs_.BC();
    case 1: return regs_.DE();
    case 2: return regs_.HL();
    default: return regs_.SP();
    }
}

void Processor::SetPair(int p, int32_t v) {
    RegisterFile& r = regs_;
    switch (p & 3) {
    case 0: r.SetB(v >> 8); r.SetC(v); break;
    case 1: r.SetD(v >> 8); r.SetE(v); break;
    case 2: r.SetH(v >> 8); r.SetL(v); break;
    default: r.SetSP(v); break;
    }
}

void Processor::StepPair(int p, int delta) {
    // A pair steps through its low half, and its high half only when the
    // low half wrapped round.
    RegisterFile& r = regs_;
    if ((p & 3) == 3) {
        r.SetSP(r.SP() + delta);
        return;
    }
    const int low = 2 * (p & 3) + 1;  // register code of C, E or L
    r.Set8(low, r.Get8(low) + delta);
    if (r.Get8(low) == (delta > 0 ? 0x00 : 0xFF)) r.Set8(low - 1, r.Get8(low - 1) + delta);
}

void Processor::Push(int32_t v) {
    RegisterFile& r = regs_;
    r.SetSP(r.SP() - 2);
    StoreWord(r.SP(), v & 0xFF, (v >> 8) & 0xFF);
}

int32_t Processor::Pop() {
    RegisterFile& r = regs_;
    r.SetSP(r.SP() + 2);
    return Mem(r.SP() - 2) + 256 * Mem(r.SP() - 1);
}

// ---------------------------------------------------------------- dispatch

void Processor::ExecuteInstruction(int32_t a) {
    RegisterFile& r = regs_;
    const int o = Mem(a);
    const int y = (o >> 3) & 7;
    const int z = o & 7;
    switch (o >> 6) {
    case 0: ExecuteX0(a, o); return;
    case 1:
        if (o == 0x76) {  // HALT: PC stays on it until an interrupt
            SetLamp(Lamp::Halt, true);
            r.SetR(r.R() + 1);
            r.halted_ = true;
        } else if (y == 6) {  // LD (HL),r
            Store(r.HL(), r.Get8(z));
        } else if (z == 6) {  // LD r,(HL)
            r.Set8(y, Mem(r.HL()));
        } else if (y != z) {  // LD r,r'; LD r,r does nothing at all
            r.Set8(y, r.Get8(z));
        }
        return;
    case 2: Alu8(y, z == 6 ? Mem(r.HL()) : r.Get8(z), z == 7); return;
    default: ExecuteX3(a, o); return;
    }
}

void Processor::ExecuteX0(int32_t a, int o) {
    RegisterFile& r = regs_;
    const int y = (o >> 3) & 7;
    const int p = y >> 1;
    const bool q = (y & 1) != 0;
    switch (o & 7) {
    case 0:
        switch (y) {
        case 0: return;  // NOP
        case 1: {        // EX AF,AF'
            int t = r.At();
            r.SetAt(r.A());
            r.SetA(t);
            t = r.Ft();
            r.SetFt(r.F());
            r.SetF(t);
            r.ExchangePVLetters();
            return;
        }
        case 2:  // DJNZ e
            r.SetB(r.B() - 1);
            if (r.B() != 0) r.SetPC(r.PC() + SignedByte(Mem(a + 1)));
            return;
        case 3: r.SetPC(r.PC() + SignedByte(Mem(a + 1))); return;  // JR e
        default:                                                  // JR cc,e
            if (Condition(y - 4)) r.SetPC(r.PC() + SignedByte(Mem(a + 1)));
            return;
        }
    case 1:
        if (!q) {  // LD rr,nn
            SetPair(p, Word(a + 1));
        } else {  // ADD HL,rr
            const int32_t sum = Add16(r.HL(), Pair(p));
            r.SetH(sum >> 8);
            r.SetL(sum);
        }
        return;
    case 2: {
        if (p == 2) {  // LD (nn),HL / LD HL,(nn)
            const int32_t nn = Word(a + 1);
            if (!q) {
                StoreWord(nn, r.L(), r.H());
            } else {
                r.SetH(Mem(nn + 1));
                r.SetL(Mem(nn));
            }
            return;
        }
        // LD (BC),A / LD (DE),A / LD (nn),A and the loads of A back
        const int32_t m = p == 0 ? r.BC() : p == 1 ? r.DE() : Word(a + 1);
        if (!q)
            Store(m, r.A());
        else
            r.SetA(Mem(m));
        return;
    }
    case 3: StepPair(p, q ? -1 : 1); return;  // INC rr, DEC rr
    case 4:                                   // INC r
    case 5: {                                 // DEC r
        const int delta = (o & 7) == 4 ? 1 : -1;
        int v;
        if (y == 6) {
            v = (Mem(r.HL()) + delta) & 0xFF;
            Store(r.HL(), v);
        } else {
            r.Set8(y, r.Get8(y) + delta);
            v = r.Get8(y);
        }
        delta > 0 ? Inc8Flags(v) : Dec8Flags(v);
        return;
    }
    case 6:  // LD r,n
        if (y == 6)
            Store(r.HL(), Mem(a + 1));
        else
            r.Set8(y, Mem(a + 1));
        return;
    default: AccumulatorOp(y); return;
    }
}

void Processor::AccumulatorOp(int y) {
    RegisterFile& r = regs_;
    const int a = r.A();
    const int c = r.F() & kFlagC;
    switch (y) {
    case 0:  // RLCA
        r.WriteFlags(kFlagH | kFlagN | kFlagC, a >> 7);
        r.SetA((a << 1) | (a >> 7));
        return;
    case 1:  // RRCA
        r.WriteFlags(kFlagH | kFlagN | kFlagC, a & 1);
        r.SetA((a >> 1) | ((a & 1) << 7));
        return;
    case 2:  // RLA
        r.SetA((a << 1) | c);
        r.WriteFlags(kFlagH | kFlagN | kFlagC, a >> 7);
        return;
    case 3:  // RRA
        r.SetA((a >> 1) | (c << 7));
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
        r.SetA(result);
        r.WriteFlags(kFlagS | kFlagZ | kFlagH | kFlagPV | kFlagC,
                     SignZero(result) | ParityFlag(result) | (half ? kFlagH : 0) | (carry ? kFlagC : 0), PV::Parity);
        return;
    }
    case 5:  // CPL
        r.SetA(255 - a);
        r.WriteFlags(kFlagH | kFlagN, kFlagH | kFlagN);
        return;
    case 6: r.WriteFlags(kFlagH | kFlagN | kFlagC, kFlagC); return;  // SCF
    default:                                                          // CCF: old C into H
        r.WriteFlags(kFlagH | kFlagN | kFlagC, c ? kFlagH : kFlagC);
        return;
    }
}

void Processor::ExecuteX3(int32_t a, int o) {
    RegisterFile& r = regs_;
    const int y = (o >> 3) & 7;
    const int p = y >> 1;
    const bool q = (y & 1) != 0;
    switch (o & 7) {
    case 0:  // RET cc
        if (Condition(y)) r.SetPC(Pop());
        return;
    case 1:
        if (!q) {  // POP qq: low half first; POP AF loads F whole
            r.SetSP(r.SP() + 2);
            const int low = Mem(r.SP() - 2);
            const int high = Mem(r.SP() - 1);
            switch (p) {
            case 0: r.SetC(low); r.SetB(high); break;
            case 1: r.SetE(low); r.SetD(high); break;
            case 2: r.SetL(low); r.SetH(high); break;
            default: r.SetF(low); r.SetA(high); break;
            }
            return;
        }
        switch (p) {
        case 0: r.SetPC(Pop()); return;  // RET
        case 1: {  // EXX
            int t = r.Bt();
            r.SetBt(r.B());
            r.SetB(t);
            t = r.Ct();
            r.SetCt(r.C());
            r.SetC(t);
            t = r.Dt();
            r.SetDt(r.D());
            r.SetD(t);
            t = r.Et();
            r.SetEt(r.E());
            r.SetE(t);
            t = r.Ht();
            r.SetHt(r.H());
            r.SetH(t);
            t = r.Lt();
            r.SetLt(r.L());
            r.SetL(t);
            return;
        }
        case 2: r.SetPC(r.HL()); return;  // JP (HL)
        default: r.SetSP(r.HL()); return;  // LD SP,HL
        }
    case 2:  // JP cc,nn
        if (Condition(y)) r.SetPC(Word(a + 1));
        return;
    case 3:
        switch (y) {
        case 0: r.SetPC(Word(a + 1)); return;  // JP nn
        case 1: ExecuteCB(a); return;
        case 2:  // OUT (n),A
            SelectOUTPort(Mem(a + 1));
            WriteOUTPort(r.A());
            return;
        case 3:  // IN A,(n)
            SelectINPort(Mem(a + 1));
            r.SetA(r.INValue());
            return;
        case 4: {  // EX (SP),HL
            const int32_t t = Word(r.SP());
            StoreWord(r.SP(), r.L(), r.H());
            r.SetH(t >> 8);
            r.SetL(t & 0xFF);
            return;
        }
        case 5: {  // EX DE,HL
            int t = r.D();
            r.SetD(r.H());
            r.SetH(t);
            t = r.E();
            r.SetE(r.L());
            r.SetL(t);
            return;
        }
        case 6:  // DI
            r.SetIFF1(false);
            r.SetIFF2(false);
            return;
        default:  // EI
            r.SetIFF1(true);
            r.SetIFF2(true);
            return;
        }
    case 4:  // CALL cc,nn: the target is read before the push
        if (Condition(y)) {
            const int32_t target = Word(a + 1);
            Push(r.PC());
            r.SetPC(target);
        }
        return;
    case 5:
        if (!q) {  // PUSH qq
            Push(p == 3 ? r.A() * 256 + r.F() : Pair(p));
            return;
        }
        switch (p) {
        case 0: {  // CALL nn
            const int32_t target = Word(a + 1);
            Push(r.PC());
            r.SetPC(target);
            return;
        }
        case 1: ExecuteDD(a); return;
        case 2: ExecuteED(a); return;
        default: ExecuteFD(a); return;
        }
    case 6: Alu8(y, Mem(a + 1), false); return;  // ALU A,n
    default:                                     // RST p
        Push(r.PC());
        r.SetPC(y * 8);
        return;
    }
}

}  // namespace tessera
