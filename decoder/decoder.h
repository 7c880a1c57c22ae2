#pragma once
// The instruction decoder: the Z80 machine code at an address of the
// simulated memory as the text of one instruction and its length in bytes.
//
// Two users: the disassembly listing (DisassemblerStyle, every line) and the
// processor (RegistersStyle, the current instruction when it is shown). The
// processor works from the facts of an instruction (FactsOf: its mnemonic,
// length, break-before class, whether it repeats), never from the text. The
// text:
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
// at 0000H. An instruction depends on at most four bytes; the overloads on
// `bytes` take them packed, the byte at the address lowest. The decoder
// keeps no state between calls.
//
// Example:
//   tessera::DecodedInstruction d = tessera::DisassembleInstruction(ram, pc, tessera::DecodeStyle::RegistersStyle);
//   pc += d.InstructionLength;
// A caller that decodes many instructions (a listing, the processor) keeps
// one DecodedInstruction and passes it to the second overload, which reuses
// the text's storage and so allocates nothing once it has grown.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "machine/ram.h"

namespace tessera {

enum class DecodeStyle { DisassemblerStyle, RegistersStyle };

// Every mnemonic the decoder writes; DB stands for the bytes of a code
// without a meaning.
// clang-format off
enum class Mnemonic : uint8_t {
    DB, NOP, LD, EX, DJNZ, JR, INC, DEC, HALT, RET, POP, EXX, JP, OUT, IN, DI, EI, CALL, PUSH, RST,
    NEG, RETN, RETI, IM, RRD, RLD,
    ADD, ADC, SUB, SBC, AND, XOR, OR, CP,      // in the order of kAluNames
    RLC, RRC, RL, RR, SLA, SRA, SLIA, SRL,     // kRotateNames
    BIT, RES, SET,                             // kBitOperationNames from 1
    RLCA, RRCA, RLA, RRA, DAA, CPL, SCF, CCF,  // kAccumulatorNames
    LDI, CPI, INI, OUTI, LDD, CPD, IND, OUTD,  // kBlockNames, row by row
    LDIR, CPIR, INIR, OTIR, LDDR, CPDR, INDR, OTDR,
};
// clang-format on

// The break-before option of the processor that stops before an
// instruction: none, Break before RAM write, before IN, before OUT.
enum class BreakClass : uint8_t { None, RAMWrite, IN, OUT };

// What the processor needs to know of an instruction, without its text.
struct InstructionFacts {
    Mnemonic mnemonic = Mnemonic::NOP;
    uint8_t length = 1;  // 1 to 4
    BreakClass breakClass = BreakClass::None;
    // A repeating block instruction (LDIR ... OTDR): it runs again until its
    // count ends, so the fetch half leaves PC and R to its executor.
    bool repeats = false;

    bool IsHalt() const { return mnemonic == Mnemonic::HALT; }
    bool IsEI() const { return mnemonic == Mnemonic::EI; }
};

struct DecodedInstruction {
    std::string InstructionText;
    int InstructionLength = 0;  // 1 to 4
    InstructionFacts Facts;
};

// The four bytes from address on (wrapping at FFFFH), the first lowest.
inline uint32_t InstructionBytesAt(const Ram& ram, int32_t address) {
    if (address >= 0 && address <= Ram::Size - 4) {
        const uint8_t* b = ram.Bytes().data() + address;
        if constexpr (std::endian::native == std::endian::little) {
            uint32_t bytes;
            std::memcpy(&bytes, b, sizeof bytes);
            return bytes;
        }
        return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    }
    uint32_t bytes = 0;
    for (uint32_t k = 4; k-- > 0;)
        bytes = bytes << 8 |
                static_cast<uint32_t>(ram.Read(static_cast<int32_t>((static_cast<uint32_t>(address) + k) & 0xFFFFu)));
    return bytes;
}

// The facts of every code, by group: unprefixed, CB, ED, DD or FD (the
// same facts for both), and DD CB or FD CB by their last byte.
struct InstructionFactTables {
    // main holds length 0 for the four prefixes, whose facts come from the
    // other tables.
    std::array<InstructionFacts, 256> main, cb, ed, index, indexCb;

    const InstructionFacts& Of(uint32_t bytes) const {
        const InstructionFacts& unprefixed = main[bytes & 0xFF];
        return unprefixed.length != 0 ? unprefixed : Prefixed(bytes);
    }
    const InstructionFacts& Prefixed(uint32_t bytes) const {
        const uint32_t code = bytes >> 8 & 0xFF;
        if ((bytes & 0xFF) == 0xCB) return cb[code];
        if ((bytes & 0xFF) == 0xED) return ed[code];
        return code == 0xCB ? indexCb[bytes >> 24] : index[code];  // DDH, FDH
    }
};

// The tables, made once on first use by decoding every code.
const InstructionFactTables& FactTables();

// The facts of the instruction whose bytes are `bytes`: no text is built.
inline const InstructionFacts& FactsOf(uint32_t bytes) { return FactTables().Of(bytes); }

// The text and facts of the instruction whose bytes are `bytes` and whose
// first byte stands at address (which only DisassemblerStyle's jump
// targets use).
void DecodeBytes(uint32_t bytes, int32_t address, DecodeStyle style, DecodedInstruction& into);

// The instruction whose first byte is at address (any 32-bit value; the
// memory takes it modulo 65,536).
DecodedInstruction DisassembleInstruction(const Ram& ram, int32_t address, DecodeStyle style);

// The same, replacing both fields of an existing record.
void DisassembleInstruction(const Ram& ram, int32_t address, DecodeStyle style, DecodedInstruction& into);

}  // namespace tessera
