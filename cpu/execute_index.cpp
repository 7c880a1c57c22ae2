// The DD CB and FD CB instructions: rotates, shifts, BIT, RES and SET of the
// indexed operand (IX+d) or (IY+d), with their register-copy forms. The
// other DD and FD codes run on the unprefixed executors (ExecuteIndexed).
// Codes outside the tables stop the processor (BusAck) and change nothing
// else.
#include "cpu/operations.h"
#include "cpu/processor.h"

namespace tessera {

using namespace ops;

int32_t Processor::IndexedAddress(int32_t a, Register index) const {
    return (regs_[index] + SignedByte(Mem(a + 2))) & 0xFFFF;
}

void Processor::ExecuteIndexedBit(int32_t a, Register index) {
    RegisterFile& r = regs_;
    const int op = Mem(a + 3);
    if (op >= 0xC0) {
        ExecuteIndexedSet(a, index);
        return;
    }
    const int y = (op >> 3) & 7;
    const int z = op & 7;
    if ((op >> 6) == 1 && z != 6) {  // BIT b,(IX+d) has no register forms
        r.Set(Register::BusAck, true);
        return;
    }
    const int32_t m = IndexedAddress(a, index);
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

void Processor::ExecuteIndexedSet(int32_t a, Register index) {
    const int op = Mem(a + 3);
    const int32_t m = IndexedAddress(a, index);
    Store(m, Mem(m) | (1 << ((op >> 3) & 7)));
    if ((op & 7) != 6) regs_.Set8(op & 7, Mem(IndexedAddress(a, index)));
}

}  // namespace tessera
