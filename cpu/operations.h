#pragma once
// Tables and flag helpers shared by the executors of every instruction group.
// Operation codes are taken apart by their bit fields
//   x = bits 7-6, y = bits 5-3, z = bits 2-0, p = y >> 1, q = y & 1,
// and the register, condition, ALU and rotate operands are the 3-bit
// codes of the instruction set:
//   register  0 B, 1 C, 2 D, 3 E, 4 H, 5 L, 6 (HL), 7 A   (RegisterFile::Get8)
//   pair      0 BC, 1 DE, 2 HL, 3 SP (PUSH and POP: 3 AF)
//   condition 0 NZ, 1 Z, 2 NC, 3 C, 4 PO, 5 PE, 6 P, 7 M
//   ALU       0 ADD, 1 ADC, 2 SUB, 3 SBC, 4 AND, 5 XOR, 6 OR, 7 CP  (AluOp)
//   rotate    0 RLC, 1 RRC, 2 RL, 3 RR, 4 SLA, 5 SRA, 6 SLIA, 7 SRL
#include "cpu/register_file.h"

namespace tessera::ops {

inline constexpr int kAllFlags = kFlagS | kFlagZ | kFlagH | kFlagPV | kFlagN | kFlagC;

// The flag each condition tests, by condition code / 2; odd codes hold
// when the flag is set.
inline constexpr int kConditionFlag[4] = {kFlagZ, kFlagC, kFlagPV, kFlagS};

// S and Z of a byte result.
constexpr int SignZero(int v) { return (v & 0x80) | ((v & 0xFF) == 0 ? kFlagZ : 0); }
constexpr int ParityFlag(int v) { return EvenParity(v) ? kFlagPV : 0; }

// A rotate or shift of the CB groups: the result and its six flags (S, Z
// and P/V of the result, H and N cleared, C the bit shifted out).
struct Shifted {
    int value;
    int flags;
};

constexpr Shifted Rotate(int kind, int v, bool carryIn) {
    const int c0 = carryIn ? 1 : 0;
    int r = 0;
    int carry = 0;
    // clang-format off
    switch (kind & 7) {
    case 0: r = (v << 1) | (v >> 7); carry = v >> 7; break;          // RLC
    case 1: r = (v >> 1) | ((v & 1) << 7); carry = v & 1; break;     // RRC
    case 2: r = (v << 1) | c0; carry = v >> 7; break;                // RL
    case 3: r = (v >> 1) | (c0 << 7); carry = v & 1; break;          // RR
    case 4: r = v << 1; carry = v >> 7; break;                       // SLA
    case 5: r = (v >> 1) | (v & 0x80); carry = v & 1; break;         // SRA
    case 6: r = (v << 1) | 1; carry = v >> 7; break;                 // SLIA
    default: r = v >> 1; carry = v & 1; break;                       // SRL
    }
    // clang-format on
    r &= 0xFF;
    return {r, SignZero(r) | ParityFlag(r) | (carry ? kFlagC : 0)};
}

}  // namespace tessera::ops
