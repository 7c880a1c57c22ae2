#pragma once
// The engine's shared arithmetic, rotate and bit routines. Each one fetches
// its operand by an operand selector, computes, sets the flag bytes, stores
// the result and moves PC past the instruction; the handlers only choose the
// routine and the selector and write the trace line.
//
// PC on entry: the byte before the operand bytes (the opcode of an
// unprefixed instruction, the second byte of a CB/DD/FD/ED instruction, the
// CBH byte of DD CB d xx / FD CB d xx). PC on return:
//   8-bit arithmetic and logic  sel 0-7: +1   sel 8, 9, 10: +2
//   INC, DEC                    sel 0-7: +1   sel 9, 10: +2
//   rotates, shifts, BIT        sel 0-7: +1   sel 9, 10: +3 (past d and the code)
//   16-bit additions            +1
//
// Flag rules of this engine that differ from the Z80 data sheet, on purpose:
// H of SUB, CP and SBC with the carry clear (the half-borrow rule below);
// H of XOR is 1; P/V of INC is 1 for 7FH and FFH, of DEC for 80H and 00H;
// BIT inverts S and P/V; the 16-bit additions set H on a carry out of bit 11
// and otherwise leave it alone.
#include "editor/engine.h"

// operand_sel of the 8-bit routines.
enum operand_sel : int {
    SEL_A = 0,
    SEL_B = 1,
    SEL_C = 2,
    SEL_D = 3,
    SEL_E = 4,
    SEL_H = 5,
    SEL_L = 6,
    SEL_HL_INDIRECT = 7,  // the byte at HL
    SEL_IMMEDIATE = 8,    // the byte after the entry PC (read only)
    SEL_IX_INDEXED = 9,   // the byte at IX + d, d after the entry PC
    SEL_IY_INDEXED = 10,  // the byte at IY + d
};

// Selectors of the 16-bit routines.
enum add16_destination : int { DEST_HL = 0, DEST_IX = 1, DEST_IY = 2 };
enum add16_source : int { SRC_BC = 0, SRC_DE = 1, SRC_HL = 2, SRC_SP = 3, SRC_IX = 4, SRC_IY = 5 };

void alu_add8(cpu_state* state, int sel);
void alu_adc8(cpu_state* state, int sel);
void alu_sub8(cpu_state* state, int sel);
void alu_sbc8(cpu_state* state, int sel);
void alu_and8(cpu_state* state, int sel);
void alu_xor8(cpu_state* state, int sel);
void alu_or8(cpu_state* state, int sel);
void alu_cp8(cpu_state* state, int sel);
void alu_inc8(cpu_state* state, int sel);
void alu_dec8(cpu_state* state, int sel);
void alu_bit(cpu_state* state, int sel, int mask);
void rot_rlc(cpu_state* state, int sel);
void rot_rrc(cpu_state* state, int sel);
void rot_rl(cpu_state* state, int sel);
void rot_rr(cpu_state* state, int sel);
void rot_sla(cpu_state* state, int sel);
void rot_sra(cpu_state* state, int sel);
void rot_srl(cpu_state* state, int sel);
void alu_add16(cpu_state* state, int destination, int source);
void alu_adc16(cpu_state* state, int source);

// The engine's half-borrow rule of SUB, CP and SBC with the carry clear:
// with x and y the low nibbles of A and of the operand, H = 1 exactly when
// x < y and x + y <= 16.
constexpr bool sub_half_borrow(unsigned a, unsigned v) {
    const unsigned x = a & 0x0F, y = v & 0x0F;
    return x < y && x + y <= 16;
}

// The index-register address IX + d / IY + d, d signed, wrapping at 64 KB.
inline uint16_t indexed_address(unsigned index, uint8_t d) {
    return static_cast<uint16_t>(index + static_cast<int8_t>(d));
}
