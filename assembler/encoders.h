#pragma once
// The encoder contract of the assembler.
//
// An encoder is called with the statement being assembled (a Statement,
// assembler/assembly.h) and its word (upper case) once the statement's
// ObjectCode and ListingText are empty and its LineStatus is ' '; the lexer
// stands just after the word. It
//   - reads its own operands, normally with st.ReadOperand(), which puts a
//     line end, comment or end of source back and hands out a Missing operand
//     of the empty class (so a missing operand is rejected, never taken from
//     the next line); a plain st.NextToken() must give back what it does not
//     use with st.PutBack();
//   - sets st.ObjectCode (the bytes, 16-bit values low byte first; Emit) and
//     st.ListingText (MnemonicField(word) then the operands separated by
//     "," as ListOperand shows them);
//   - returns the size, which equals the number of bytes in ObjectCode;
//   - on operands it does not accept calls st.ReportBadOperands(word, {&op1,
//     &op2, ...}) with every operand it has read, and returns 0.
// Values come from the operand values below (Immediate8, Immediate16,
// Address16, Displacement) and the statement's services
// (st.CharacterConstant, st.value ...), which set the status letters "U",
// "N" and "O" themselves.
//
// The same encoder sizes the statement in pass 1 (st.Pass() == 1): it must
// read the same tokens and return the same size whatever the labels' values
// are, and have no effect besides its reads (the caller discards ObjectCode,
// ListingText and LineStatus in pass 1). A fault that depends on a value (a
// range, a bit number) therefore keeps the size and only sets a status.
//
// The caller lists the line when ListingText is not empty, stores the bytes
// into RAM, marks the assembly failed on a status letter and advances the
// location counter by the size.
#include <cstdint>
#include <string>

#include "assembler/assembly.h"

namespace tessera {

// ---- Fields of an opcode (encoder_fields.cpp) ------------------------------
//
// The Z80 names its operands by bit fields of the opcode: the 8-bit register
// field (bits 5-3 or 2-0: B C D E H L (HL) A) and the pair field (bits 5-4:
// BC DE HL SP). A DD or FD prefix puts IX or IY in HL's place: IX/IY in the
// pair field, IXU/IYU and IXL/IYL in H's and L's places, and (IX+d)/(IY+d),
// with a displacement byte after the opcode, in (HL)'s place.

// An operand that fills the register field, or none (code -1).
struct RegisterField {
    int code = -1;
    int prefix = 0;        // 0, DDH or FDH
    bool memory = false;   // (HL), (IX+d) or (IY+d)
    bool indexed = false;  // (IX+d) or (IY+d): a displacement byte follows
    bool Valid() const { return code >= 0; }
    // A plain register A to L: no memory and no prefix.
    bool Plain() const { return Valid() && !memory && prefix == 0; }
    // IXU, IXL, IYU or IYL.
    bool Half() const { return prefix != 0 && !indexed; }
};
RegisterField RegisterFieldOf(const Operand& op);

// Whether two register fields can stand in one opcode (LD r,r'): not both
// memory; a half only beside a plain register other than H and L or a half
// of the same index register; an indexed operand only beside a plain register.
bool FieldsCombine(const RegisterField& a, const RegisterField& b);

// An operand that fills the pair field (BC DE HL SP, IX and IY behind their
// prefix), or none (code -1).
struct PairField {
    int code = -1;
    int prefix = 0;
    bool Valid() const { return code >= 0; }
};
PairField PairFieldOf(const Operand& op);

// ---- Object code (encoder_fields.cpp) ----------------------------------------

// Sets st.ObjectCode to the bytes and returns their number.
int Emit(Statement& st, const Code& code);
// Emits an opcode on one register field: its prefix, the opcode and, for an
// indexed operand, its displacement.
int EmitOnField(Statement& st, const RegisterField& field, const Operand& op, int opcode);
// Emits an operation of the CB group on a register field: CB and the
// operation, or for an indexed operand DD/FD CB, the displacement and the
// operation.
int EmitCbOnField(Statement& st, const RegisterField& field, const Operand& op, int operation);

// ---- Operand values (encoder_fields.cpp); they set "U" and "N" ---------------

// An 8-bit immediate of class "n" or "label"; with characters, a quoted
// operand is a character constant.
int Immediate8(Statement& st, const Operand& op, bool characters);
// A 16-bit immediate of class "n" or "label".
int Immediate16(Statement& st, const Operand& op);
// The address inside "(n)" or "(label)".
int Address16(Statement& st, const Operand& op);
// The displacement byte of an index operand (0 for (IX) and (IY)).
int Displacement(Statement& st, const Operand& op);
// The port inside "(n)" or "(label)".
int Port(Statement& st, const Operand& op);

// ---- Encoders ----------------------------------------------------------------

// INC, DEC; JP, CALL, RET, JR, DJNZ, RST; PUSH, POP, EX, IM; IN, OUT
// (encode_groups.cpp).
int EncodeIncDec(Statement& st, const std::string& word);
int EncodeJump(Statement& st, const std::string& word);
int EncodeCall(Statement& st, const std::string& word);
int EncodeReturn(Statement& st, const std::string& word);
int EncodeRelative(Statement& st, const std::string& word);
int EncodeRestart(Statement& st, const std::string& word);
int EncodeStack(Statement& st, const std::string& word);
int EncodeExchange(Statement& st, const std::string& word);
int EncodeInterruptMode(Statement& st, const std::string& word);
int EncodeIn(Statement& st, const std::string& word);
int EncodeOut(Statement& st, const std::string& word);
// LD (encode_load.cpp).
int EncodeLoad(Statement& st, const std::string& word);
// ADD, ADC, SUB, SBC, AND, XOR, OR, CP (encode_arithmetic.cpp).
int EncodeArithmetic(Statement& st, const std::string& word);
// The 34 instructions without operands: only ObjectCode; the caller sets the
// listing text to the word (encode_implied.cpp).
int EncodeImplied(Statement& st, const std::string& word);
// BIT, SET, RES (encode_bit.cpp).
int EncodeBitOperation(Statement& st, const std::string& word);
// RLC, RRC, RL, RR, SLA, SRA, SLIA, SRL (encode_rotate.cpp).
int EncodeRotate(Statement& st, const std::string& word);

}  // namespace tessera
