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

void Processor::StepPair(int p, int delta) {
    // A pair steps through its low half, and its high half only when the
    // low half wrapped round.
    RegisterFile& r = regs_;
    if ((p & 3) == 3 || (indexed_ && (p & 3) == 2)) {
        SetPair(p, Pair(p) + delta);
        return;
    }
    const PairRow& pair = RowOf(kStackPairOfCode[static_cast<size_t>(p & 3)]);
    r.Set(pair.low, r[pair.low] + delta);
    if (r[pair.low] == (delta > 0 ? 0x00 : 0xFF)) r.Set(pair.high, r[pair.high] + delta);
}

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

// ---------------------------------------------------------------- dispatch

void Processor::ExecuteInstruction(int32_t a) {
    indexed_ = false;
    switch (Mem(a)) {
    case 0xCB: ExecuteCB(a); return;
    case 0xED: ExecuteED(a); return;
    case 0xDD: ExecuteIndexed(a, IX); return;
    case 0xFD: ExecuteIndexed(a, IY); return;
    default: ExecuteMain(a); return;
    }
}

void Processor::ExecuteIndexed(int32_t a, Register index) {
    const int code = Mem(a + 1);
    if (code == 0xCB) return ExecuteIndexedBit(a, index);
    // The codes without an index form stop the processor.
    if (FactsOf(InstructionBytesAt(machine_.RAM, a)).mnemonic == Mnemonic::DB) return regs_.Set(BusAck, true);
    indexed_ = true;
    index_ = index;
    ExecuteMain(a + 1);
}

// The unprefixed instruction whose code byte is at a, or with an index
// register the DD or FD instruction whose code follows the prefix at a - 1.
void Processor::ExecuteMain(int32_t a) {
    RegisterFile& r = regs_;
    const int o = Mem(a);
    const int y = (o >> 3) & 7;
    const int z = o & 7;
    switch (o >> 6) {
    case 0: ExecuteX0(a, o); return;
    case 1:
        if (o == 0x76) {  // HALT: PC stays on it until an interrupt
            SetLamp(Lamp::Halt, true);
            r.Set(R, r[R] + 1);
            r.halted_ = true;
        } else if (y == 6) {  // LD (HL),r: H and L themselves beside (IX+d)
            Store(MemoryOperand(a), r.Get8(z));
        } else if (z == 6) {  // LD r,(HL)
            r.Set8(y, Mem(MemoryOperand(a)));
        } else if (y != z) {  // LD r,r'; LD r,r does nothing at all
            SetOperand8(y, a, Operand8(z, a));
        }
        return;
    case 2: Alu8(y, Operand8(z, a), z == 7); return;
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
        case 1:  // EX AF,AF'
            r.Exchange(AF, AFt);
            r.ExchangePVLetters();
            return;
        case 2:  // DJNZ e
            r.Set(B, r[B] - 1);
            if (r[B] != 0) r.Set(PC, r[PC] + SignedByte(Mem(a + 1)));
            return;
        case 3: r.Set(PC, r[PC] + SignedByte(Mem(a + 1))); return;  // JR e
        default:                                                  // JR cc,e
            if (Condition(y - 4)) r.Set(PC, r[PC] + SignedByte(Mem(a + 1)));
            return;
        }
    case 1:
        if (!q) {  // LD rr,nn
            SetPair(p, Word(a + 1));
        } else {  // ADD HL,rr
            SetPair(2, Add16(Pair(2), Pair(p)));
        }
        return;
    case 2: {
        if (p == 2) {  // LD (nn),HL / LD HL,(nn)
            const int32_t nn = Word(a + 1);
            if (!q)
                StoreWord(nn, Pair(2) & 0xFF, Pair(2) >> 8);
            else
                SetPair(2, Word(nn));
            return;
        }
        // LD (BC),A / LD (DE),A / LD (nn),A and the loads of A back
        const int32_t m = p == 0 ? r.Word(BC) : p == 1 ? r.Word(DE) : Word(a + 1);
        if (!q)
            Store(m, r[A]);
        else
            r.Set(A, Mem(m));
        return;
    }
    case 3: StepPair(p, q ? -1 : 1); return;  // INC rr, DEC rr
    case 4:                                   // INC r
    case 5: {                                 // DEC r
        const int delta = (o & 7) == 4 ? 1 : -1;
        const int v = (Operand8(y, a) + delta) & 0xFF;
        SetOperand8(y, a, v);
        delta > 0 ? Inc8Flags(v) : Dec8Flags(v);
        return;
    }
    case 6:  // LD r,n; with (IX+d) the byte follows the displacement
        SetOperand8(y, a, Mem(a + (indexed_ && y == 6 ? 2 : 1)));
        return;
    default: AccumulatorOp(y); return;
    }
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
        if (Condition(y)) r.Set(PC, Pop());
        return;
    case 1:
        if (!q) {  // POP qq; POP AF loads F whole
            const int32_t v = Pop();
            p == 2 ? SetPair(2, v) : r.SetWord(kStackPairOfCode[static_cast<size_t>(p)], v);
            return;
        }
        switch (p) {
        case 0: r.Set(PC, Pop()); return;  // RET
        case 1:  // EXX
            for (auto [main, alternate] : {std::pair{BC, BCt}, std::pair{DE, DEt}, std::pair{HL, HLt}})
                r.Exchange(main, alternate);
            return;
        case 2: r.Set(PC, Pair(2)); return;  // JP (HL)
        default: r.Set(SP, Pair(2)); return;  // LD SP,HL
        }
    case 2:  // JP cc,nn
        if (Condition(y)) r.Set(PC, Word(a + 1));
        return;
    case 3:
        switch (y) {
        case 0: r.Set(PC, Word(a + 1)); return;  // JP nn
        case 1: return;  // CBH: dispatched before
        case 2:  // OUT (n),A
            SelectOUT(Mem(a + 1));
            WriteOUT(r[A]);
            return;
        case 3:  // IN A,(n)
            SelectIN(Mem(a + 1));
            r.Set(A, r.INValue());
            return;
        case 4: {  // EX (SP),HL
            const int32_t t = Word(r[SP]);
            StoreWord(r[SP], Pair(2) & 0xFF, Pair(2) >> 8);
            SetPair(2, t);
            return;
        }
        case 5: r.Exchange(DE, HL); return;  // EX DE,HL
        case 6:  // DI
            r.Set(IFF1, false);
            r.Set(IFF2, false);
            return;
        default:  // EI
            r.Set(IFF1, true);
            r.Set(IFF2, true);
            return;
        }
    case 4:  // CALL cc,nn: the target is read before the push
        if (Condition(y)) {
            const int32_t target = Word(a + 1);
            Push(r[PC]);
            r.Set(PC, target);
        }
        return;
    case 5:
        if (!q) {  // PUSH qq
            Push(p == 2 ? Pair(2) : r.Word(kStackPairOfCode[static_cast<size_t>(p)]));
            return;
        }
        switch (p) {
        case 0: {  // CALL nn
            const int32_t target = Word(a + 1);
            Push(r[PC]);
            r.Set(PC, target);
            return;
        }
        default: return;  // DDH, EDH, FDH: dispatched before
        }
    case 6: Alu8(y, Mem(a + 1), false); return;  // ALU A,n
    default:                                     // RST p
        Push(r[PC]);
        r.Set(PC, y * 8);
        return;
    }
}

}  // namespace tessera
