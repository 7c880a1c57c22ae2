#pragma once
// The Z80's names of the operands that an opcode selects by a bit field, in
// the order of the field's code. The decoder reads the name of a code from
// these tables and the assembler looks the code of a name up in them, so the
// two always spell and number them alike.
//
// Example:
//   kRegisterNames[7] == "A";  CodeOfName(kConditionNames, "PE") == 5
#include <array>
#include <cstddef>
#include <string_view>

namespace tessera {

// r, bits 5-3 or 2-0: the 8-bit registers; 6 is the byte that HL points at.
inline constexpr std::array<std::string_view, 8> kRegisterNames{"B", "C", "D", "E", "H", "L", "(HL)", "A"};
// rp, bits 5-4 of 16-bit loads and arithmetic.
inline constexpr std::array<std::string_view, 4> kPairNames{"BC", "DE", "HL", "SP"};
// rp2, bits 5-4 of PUSH and POP, where AF takes the place of SP.
inline constexpr std::array<std::string_view, 4> kStackPairNames{"BC", "DE", "HL", "AF"};
// cc, bits 5-3 of conditional jumps, calls and returns (JR has the first four).
inline constexpr std::array<std::string_view, 8> kConditionNames{"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};

// y, bits 5-3 of the eight operations on A (80H to BFH, and C6H + 8y with an
// immediate).
inline constexpr std::array<std::string_view, 8> kAluNames{"ADD", "ADC", "SUB", "SBC", "AND", "XOR", "OR", "CP"};
// y, bits 5-3 of the rotates and shifts of the CB group; SLIA is the
// undocumented shift that moves a 1 into bit 0.
inline constexpr std::array<std::string_view, 8> kRotateNames{"RLC", "RRC", "RL", "RR", "SLA", "SRA", "SLIA", "SRL"};
// x, bits 7-6 of the CB group's bit operations (x = 0 holds the rotates).
inline constexpr std::array<std::string_view, 4> kBitOperationNames{"", "BIT", "RES", "SET"};

// y, bits 5-3 of the unprefixed operations on A without operands (x = 0,
// z = 7: 07H + 8y).
inline constexpr std::array<std::string_view, 8> kAccumulatorNames{"RLCA", "RRCA", "RLA", "RRA",
                                                                   "DAA",  "CPL",  "SCF", "CCF"};
// The block instructions of the ED group, x = 2, y = 4 to 7 (row y - 4),
// z = 0 to 3 (column): EDH, A0H + 8(y - 4) + z.
inline constexpr std::array<std::array<std::string_view, 4>, 4> kBlockNames{{
    {"LDI", "CPI", "INI", "OUTI"},
    {"LDD", "CPD", "IND", "OUTD"},
    {"LDIR", "CPIR", "INIR", "OTIR"},
    {"LDDR", "CPDR", "INDR", "OTDR"},
}};

// The code of name in one of the tables above (compared exactly), or -1.
template <size_t N>
constexpr int CodeOfName(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace tessera
