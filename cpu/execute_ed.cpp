// The ED instructions: port input and output on (C), 16-bit arithmetic with
// carry, the pair loads and stores, NEG, RETN, RETI, the interrupt modes,
// the I and R transfers, RRD, RLD and the sixteen block instructions.
// Any other code stops the processor (BusAck) and changes nothing else.
//
// A repeating block instruction runs one iteration per execute half: the
// fetch half leaves PC on it and R uncounted, and the iteration that ends
// the repetition moves PC past it and counts R.
#include "cpu/operations.h"
#include "cpu/processor.h"

namespace tessera {

using namespace ops;
using enum Register;
using enum RegisterPair;
using PV = RegisterFile::PV;

void Processor::EndRepetition() {
    regs_.Set(PC, regs_[PC] + 2);
    regs_.Set(R, regs_[R] + 1);
}

void Processor::ExecuteED(int32_t a) {
    RegisterFile& r = regs_;
    const int op = Mem(a + 1);
    const int y = (op >> 3) & 7;
    const int p = y >> 1;
    const bool q = (y & 1) != 0;
    // The codes the decoder gives no text stop the processor.
    if (facts_.ed[static_cast<size_t>(op)].mnemonic == Mnemonic::DB) return r.Set(BusAck, true);
    if (op >= 0xA0) return BlockInstruction(y, op & 7);
    switch (op & 7) {
    case 0: {  // IN r,(C); IN F,(C) sets the flags from the byte alone
        SelectIN(r[C]);
        const int v = r.INValue();
        if (y != 6) r.Set8(y, v);
        r.WriteFlags(kFlagS | kFlagZ | kFlagH | kFlagPV | kFlagN, SignZero(v) | ParityFlag(v), PV::Parity);
        return;
    }
    case 1:  // OUT (C),r; OUT (C),0
        SelectOUT(r[C]);
        WriteOUT(y == 6 ? 0 : r.Get8(y));
        return;
    case 2: return ArithmeticWithCarry16(q, p);  // SBC HL,rr / ADC HL,rr
    case 3: {                                    // LD (nn),rr / LD rr,(nn)
        const int32_t nn = Word(a + 2);
        if (!q) {
            const int32_t v = Pair(p);
            StoreWord(nn, v & 0xFF, v >> 8);
        } else {
            SetPair(p, Word(nn));
        }
        return;
    }
    case 4: {  // NEG
        const int v = r[A];
        r.Set(A, 0 - v);
        r.WriteFlags(
            kAllFlags,
            SignZero(r[A]) | ((v & 0xF) != 0 ? kFlagH : 0) | (v == 0x80 ? kFlagPV : 0) | kFlagN | (v != 0 ? kFlagC : 0),
            PV::Overflow);
        return;
    }
    case 5:  // RETN, RETI
        r.Set(PC, Pop());
        y == 0 ? ReturnFromNMI() : ReturnFromInterrupt();
        return;
    case 6:  // IM 0, IM 1, IM 2
        r.Set(IMFa, y != 0);
        r.Set(IMFb, y == 3);
        return;
    default: return SpecialLoad(y);
    }
}

void Processor::ArithmeticWithCarry16(bool add, int p) {
    RegisterFile& r = regs_;
    const int32_t x = r.Word(HL);
    const int32_t operand = Pair(p);
    const int c = r[F] & kFlagC;
    const int32_t result = add ? x + operand + c : x - operand - c;
    const int32_t v = add ? SignedWord(x) + SignedWord(operand) + c : SignedWord(x) - SignedWord(operand) - c;
    const bool half = add ? (x & 0xFFF) + (operand & 0xFFF) + c > 0xFFF : (x & 0xFFF) - (operand & 0xFFF) - c < 0;
    const bool carry = add ? result > 0xFFFF : result < 0;
    r.SetWord(HL, result);  // the high half is the floor of a negative difference / 256
    r.WriteFlags(kAllFlags,
                 ((r[H] & 0x80) ? kFlagS : 0) | (r.Word(HL) == 0 ? kFlagZ : 0) | (half ? kFlagH : 0) |
                     (v < -32768 || v > 32767 ? kFlagPV : 0) | (add ? 0 : kFlagN) | (carry ? kFlagC : 0),
                 PV::Overflow);
}

// LD I,A, LD R,A, LD A,I, LD A,R, RRD and RLD.
void Processor::SpecialLoad(int y) {
    RegisterFile& r = regs_;
    switch (y) {
    case 0: r.Set(I, r[A]); return;
    case 1: r.Set(R, r[A]); return;
    case 2:
    case 3:
        r.Set(A, y == 2 ? r[I] : r[R]);
        r.WriteFlags(kFlagS | kFlagZ | kFlagH | kFlagPV | kFlagN, SignZero(r[A]) | (r.On(IFF2) ? kFlagPV : 0),
                     PV::Overflow);
        return;
    default: {
        const int32_t hl = r.Word(HL);
        const int m = Mem(hl);
        const int acc = r[A];
        if (y == 4) {  // RRD
            r.Set(A, (acc & 0xF0) | (m & 0x0F));
            Store(hl, ((acc & 0x0F) << 4) | (m >> 4));
        } else {  // RLD
            r.Set(A, (acc & 0xF0) | (m >> 4));
            Store(hl, ((m & 0x0F) << 4) | (acc & 0x0F));
        }
        r.WriteFlags(kFlagS | kFlagZ | kFlagH | kFlagPV | kFlagN, SignZero(r[A]) | ParityFlag(r[A]), PV::Parity);
        return;
    }
    }
}

void Processor::BlockInstruction(int y, int z) {
    // y: 4 up (LDI...), 5 down (LDD...), 6 up repeating, 7 down repeating;
    // z: 0 transfer, 1 compare, 2 input, 3 output.
    RegisterFile& r = regs_;
    const int delta = (y & 1) ? -1 : 1;
    const bool repeating = y >= 6;
    switch (z) {
    case 0: {
        Store(r.Word(DE), Mem(r.Word(HL)));
        StepPair(1, delta);
        StepPair(2, delta);
        StepPair(0, -1);
        const bool more = r.Word(BC) != 0;
        r.WriteFlags(kFlagH | kFlagPV | kFlagN, more ? kFlagPV : 0, PV::Overflow);
        if (repeating && !more) EndRepetition();
        return;
    }
    case 1: {
        const int m = Mem(r.Word(HL));
        const int acc = r[A];
        StepPair(2, delta);
        StepPair(0, -1);
        const bool more = r.Word(BC) != 0;
        // S is bit 7 of the 8-bit difference; C keeps its value.
        r.WriteFlags(
            kFlagS | kFlagZ | kFlagH | kFlagPV | kFlagN,
            SignZero((acc - m) & 0xFF) | ((acc & 0xF) < (m & 0xF) ? kFlagH : 0) | (more ? kFlagPV : 0) | kFlagN,
            PV::Overflow);
        if (repeating && (!more || acc == m)) EndRepetition();
        return;
    }
    case 2:
        SelectIN(r[C]);
        Store(r.Word(HL), r.INValue());
        r.Set(B, r[B] - 1);
        StepPair(2, delta);
        break;
    default:
        SelectOUT(r[C]);
        WriteOUT(Mem(r.Word(HL)));
        r.Set(B, r[B] - 1);
        StepPair(2, delta);
        break;
    }
    // Block input and output change Z and N alone.
    r.WriteFlags(kFlagZ | kFlagN, (r[B] == 0 ? kFlagZ : 0) | kFlagN);
    if (repeating && r[B] == 0) EndRepetition();
}

}  // namespace tessera
