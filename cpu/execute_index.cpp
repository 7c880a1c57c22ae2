// The DD and FD instructions on IX and IY, their halves (IXU/IXL, IYU/IYL)
// and the indexed operand (IX+d); the DD CB and FD CB rotates, shifts, BIT,
// RES and SET with their register-copy forms. One algorithm serves both
// index registers. Codes outside the tables stop the processor (BusAck)
// and change nothing else.
#include "cpu/operations.h"
#include "cpu/processor.h"

namespace tessera {

using namespace ops;
using enum Register;
using enum RegisterPair;

int32_t Processor::IndexedAddress(int32_t a, bool iy) const {
    return (IndexRegister(iy) + SignedByte(Mem(a + 2))) & 0xFFFF;
}

void Processor::ExecuteIndexed(int32_t a, bool iy) {
    RegisterFile& r = regs_;
    const int o = Mem(a + 1);
    const int32_t index = IndexRegister(iy);
    const int upper = index >> 8;
    const int lower = index & 0xFF;
    const int y = (o >> 3) & 7;
    const int z = o & 7;
    // Operand z of the loads and the ALU group: the index halves stand in
    // for H and L.
    auto operand = [&](int code) { return code == 4 ? upper : code == 5 ? lower : r.Get8(code); };

    switch (o) {
    case 0x09:
    case 0x19:
    case 0x29:
    case 0x39:  // ADD IX,rr
        SetIndexRegister(iy, Add16(index, o == 0x29 ? index : Pair(o >> 4)));
        return;
    case 0x21: SetIndexRegister(iy, Word(a + 2)); return;  // LD IX,nn
    case 0x22: {                                            // LD (nn),IX
        const int32_t nn = Word(a + 2);
        StoreWord(nn, lower, upper);
        return;
    }
    case 0x23: SetIndexRegister(iy, index + 1); return;          // INC IX
    case 0x2B: SetIndexRegister(iy, index - 1); return;          // DEC IX
    case 0x2A: SetIndexRegister(iy, Word(Word(a + 2))); return;  // LD IX,(nn)
    case 0x24:                                                   // INC IXU
    case 0x25: {                                                 // DEC IXU
        const int v = (upper + (o == 0x24 ? 1 : -1)) & 0xFF;
        SetIndexRegister(iy, v * 256 + lower);
        o == 0x24 ? Inc8Flags(v) : Dec8Flags(v);
        return;
    }
    case 0x2C:  // INC IXL
    case 0x2D: {  // DEC IXL
        const int v = (lower + (o == 0x2C ? 1 : -1)) & 0xFF;
        SetIndexRegister(iy, upper * 256 + v);
        o == 0x2C ? Inc8Flags(v) : Dec8Flags(v);
        return;
    }
    case 0x26: SetIndexRegister(iy, Mem(a + 2) * 256 + lower); return;  // LD IXU,n
    case 0x2E: SetIndexRegister(iy, upper * 256 + Mem(a + 2)); return;  // LD IXL,n
    case 0x34:                                                          // INC (IX+d)
    case 0x35: {                                                        // DEC (IX+d)
        const int32_t m = IndexedAddress(a, iy);
        const int v = (Mem(m) + (o == 0x34 ? 1 : -1)) & 0xFF;
        Store(m, v);
        o == 0x34 ? Inc8Flags(v) : Dec8Flags(v);
        return;
    }
    case 0x36: Store(IndexedAddress(a, iy), Mem(a + 3)); return;  // LD (IX+d),n
    case 0xCB: ExecuteIndexedBit(a, iy); return;
    case 0xE1: SetIndexRegister(iy, Pop()); return;  // POP IX
    case 0xE3: {                                     // EX (SP),IX
        const int32_t w = Word(r[SP]);
        StoreWord(r[SP], lower, upper);
        SetIndexRegister(iy, w);
        return;
    }
    case 0xE5: Push(index); return;          // PUSH IX
    case 0xE9: r.Set(PC, index); return;       // JP (IX)
    case 0xF9: r.Set(SP, index); return;       // LD SP,IX
    default: break;
    }

    if (o >= 0x40 && o <= 0x7F && o != 0x76) {
        if (z == 6) {  // LD r,(IX+d), H and L themselves included
            r.Set8(y, Mem(IndexedAddress(a, iy)));
            return;
        }
        if (y == 6) {  // LD (IX+d),r
            Store(IndexedAddress(a, iy), r.Get8(z));
            return;
        }
        if (y == 4 || y == 5 || z == 4 || z == 5) {  // the loads with IXU and IXL
            if (y == z) return;                      // LD IXU,IXU and LD IXL,IXL
            const int v = operand(z);
            if (y == 4)
                SetIndexRegister(iy, v * 256 + lower);
            else if (y == 5)
                SetIndexRegister(iy, upper * 256 + v);
            else
                r.Set8(y, v);
            return;
        }
    } else if (o >= 0x80 && o <= 0xBF && z >= 4 && z <= 6) {  // ALU with IXU, IXL, (IX+d)
        Alu8(y, z == 6 ? Mem(IndexedAddress(a, iy)) : operand(z), false);
        return;
    }
    r.Set(BusAck, true);
}

void Processor::ExecuteIndexedBit(int32_t a, bool iy) {
    RegisterFile& r = regs_;
    const int op = Mem(a + 3);
    if (op >= 0xC0) {
        ExecuteIndexedSet(a, iy);
        return;
    }
    const int y = (op >> 3) & 7;
    const int z = op & 7;
    if ((op >> 6) == 1 && z != 6) {  // BIT b,(IX+d) has no register forms
        r.Set(BusAck, true);
        return;
    }
    const int32_t m = IndexedAddress(a, iy);
    const int v = Mem(m);
    switch (op >> 6) {
    case 0: {  // rotates and shifts: the flags of their CB forms
        const Shifted s = Rotate(y, v, r.Flag(kFlagC));
        Store(m, s.value);
        r.WriteFlags(kAllFlags, s.flags, RegisterFile::PV::Parity);
        break;
    }
    case 1: BitFlags(y, v); return;
    default: Store(m, v & ~(1 << y)); break;  // RES
    }
    if (z != 6) r.Set8(z, Mem(m));  // the copy of the stored byte
}

void Processor::ExecuteIndexedSet(int32_t a, bool iy) {
    const int op = Mem(a + 3);
    const int32_t m = IndexedAddress(a, iy);
    Store(m, Mem(m) | (1 << ((op >> 3) & 7)));
    if ((op & 7) != 6) regs_.Set8(op & 7, Mem(IndexedAddress(a, iy)));
}

}  // namespace tessera
