// The CB instructions: rotates and shifts, BIT, RES and SET on a register or
// the byte at (HL). Every one of the 256 codes is carried out.
#include "cpu/operations.h"
#include "cpu/processor.h"

namespace tessera {

using namespace ops;
using enum Register;
using enum RegisterPair;

void Processor::ExecuteCB(int32_t a) {
    RegisterFile& r = regs_;
    const int op = Mem(a + 1);
    const int y = (op >> 3) & 7;
    const int z = op & 7;
    const int32_t hl = r.Word(HL);
    const int v = z == 6 ? Mem(hl) : r.Get8(z);
    int result;
    switch (op >> 6) {
    case 0: {
        const Shifted s = Rotate(y, v, r.Flag(kFlagC));
        if (z == 6)
            Store(hl, s.value);
        else
            r.Set8(z, s.value);
        r.WriteFlags(kAllFlags, s.flags, RegisterFile::PV::Parity);
        return;
    }
    case 1: BitFlags(y, v); return;
    case 2: result = v & ~(1 << y); break;  // RES
    default: result = v | (1 << y); break;  // SET
    }
    if (z == 6)
        Store(hl, result);
    else
        r.Set8(z, result);
}

}  // namespace tessera
