#pragma once
// The instruction decoder: the Z80 machine code at an address of the
// simulated memory as the text of one instruction and its length in bytes.
//
// Two users: the disassembly listing (DisassemblerStyle, every line) and the
// processor's fetch half-step (RegistersStyle, every step). The processor
// advances PC by InstructionLength and parses InstructionText, so both are
// part of the interface:
//   - the text is upper case, never empty: the mnemonic alone ("NOP", "EI"),
//     or the mnemonic padded with blanks to 5 characters followed by the
//     operands separated by "," without blanks ("LD   (HL),A", "DJNZ -2");
//   - numbers: 8-bit "05H", "0A0H"; 16-bit "1234H", "0A000H" (a "0" in
//     front when the first digit is a letter); relative-jump displacements
//     and index displacements in signed decimal ("JR   NZ,-4", "(IX+5)",
//     "(IY-128)", "(IX)");
//   - DisassemblerStyle writes "RST  56" and pads a relative jump to 16
//     characters, then "; " and the 4-digit hex target:
//       "JR   NZ,-4      ; 0FFE"
//     RegistersStyle writes "RST  38" and the jump alone ("JR   NZ,-4");
//   - codes without a meaning give "DB   " and their bytes ("DB   EDH,00H",
//     "DB   DDH,0EBH", "DB   FDH,CBH,05H,40H") with their exact length.
//
// Memory is read only through Ram::Read, so an instruction at FFFFH goes on
// at 0000H. The decoder keeps no state between calls.
//
// Example:
//   tessera::DecodedInstruction d = tessera::DisassembleInstruction(ram, pc, tessera::DecodeStyle::RegistersStyle);
//   pc += d.InstructionLength;
// A caller that decodes many instructions (a listing, the processor) keeps
// one DecodedInstruction and passes it to the second overload, which reuses
// the text's storage and so allocates nothing once it has grown.
#include <cstdint>
#include <string>

#include "frame/ram.h"

namespace tessera {

enum class DecodeStyle { DisassemblerStyle, RegistersStyle };

struct DecodedInstruction {
    std::string InstructionText;
    int InstructionLength = 0;  // 1 to 4
};

// The instruction whose first byte is at address (any 32-bit value; the
// memory takes it modulo 65,536).
DecodedInstruction DisassembleInstruction(const Ram& ram, int32_t address, DecodeStyle style);

// The same, replacing both fields of an existing record.
void DisassembleInstruction(const Ram& ram, int32_t address, DecodeStyle style, DecodedInstruction& into);

}  // namespace tessera
