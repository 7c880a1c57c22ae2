#pragma once
// Inside the editor program's assembler: the recognisers that turn an
// instruction line holding numbers or names into a pattern text of
// mnemonic_table and the texts of its operands.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How an operand text is read and which values it may take.
enum class operand_kind : uint8_t {
    byte,             // n: 0 to 255, or a negative number down to -128
    strict_byte,      // n of OUT (n),A, IN A,(n), SUB, AND, XOR, OR, CP: 0 to 255
    word,             // nn: 0 to FFFFH
    displacement,     // d of (IX+d): -128 to 127, the sign written ("+-3" for -3)
    relative_target,  // e of JR and DJNZ: a label, or the displacement itself
    absolute_target,  // nn of JP and CALL: a label, or a word
};

struct operand_text {
    std::string_view text;
    operand_kind kind = operand_kind::byte;
};

struct statement_shape {
    std::string pattern;
    std::array<operand_text, 2> operands{};
    int operand_count = 0;
};

// The shape of a normalised instruction line that is not a pattern text
// itself, or nothing when no recogniser takes the line. The operand texts
// point into line.
std::optional<statement_shape> recognise_statement(std::string_view line);
