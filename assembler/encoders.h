#pragma once
// The encoder contract of the assembler.
//
// An encoder is called with the statement word (any case) once
// SourceAssembler::AssembleInstruction has emptied ObjectCode and ListingText
// and set LineStatus to ' '; the lexer stands just after the word. It
//   - reads its own operands, normally with as.ReadOperand(), which puts a
//     line end, comment or end of source back and hands out a Missing operand
//     of the empty class (so a missing operand is rejected, never taken from
//     the next line); a plain as.NextToken() must put back what it does not
//     use with as.NextToken("Push");
//   - sets as.ObjectCode (two upper-case hex digits a byte, one blank between
//     bytes, 16-bit values low byte first; as.ByteHex, as.LowHigh) and
//     as.ListingText (as.MnemonicField(word) then the operands separated by
//     "," as as.ListOperand shows them);
//   - returns the size, which equals the number of bytes in ObjectCode;
//   - on operands it does not accept calls as.ReportBadOperands(word, {&op1,
//     &op2, ...}) with every operand it has read, and returns 0.
// Values come from the operand services (as.Hex8, as.Hex16, as.LookupSymbol8,
// as.LookupSymbol16, as.IndirectHex16, as.LookupIndirectSymbol16,
// as.IndexDisplacement, as.CharacterConstant, as.value ...), which set the
// status letters "U" and "N" themselves.
//
// The same encoder sizes the statement in pass 1 (as.Pass == 1): it must
// read the same tokens and return the same size whatever the labels' values
// are, and have no effect besides its reads (the caller discards ObjectCode,
// ListingText and LineStatus in pass 1). A fault that depends on a value (a
// range, a bit number) therefore keeps the size and only sets a status.
//
// The caller lists the line when ListingText is not empty, stores the bytes
// into RAM, marks the assembly failed on a status letter and advances the
// location counter by the size.
#include <string>

#include "assembler/assembler.h"

namespace tessera {

// LD (encode_load.cpp).
int EncodeLoad(SourceAssembler& as, const std::string& word);
// ADD, ADC, SUB, SBC (encode_arithmetic.cpp).
int EncodeArithmetic(SourceAssembler& as, const std::string& word);
// The 34 instructions without operands: only ObjectCode; the caller sets the
// listing text to the word (encode_implied.cpp).
int EncodeImplied(SourceAssembler& as, const std::string& word);
// SLIA (encode_implied.cpp).
int EncodeSLIA(SourceAssembler& as, const std::string& word);
// BIT, SET, RES (encode_bit.cpp).
int EncodeBitOperation(SourceAssembler& as, const std::string& word);
// RL, RLC, RR, RRC (encode_rotate.cpp).
int EncodeRotate(SourceAssembler& as, const std::string& word);

}  // namespace tessera
