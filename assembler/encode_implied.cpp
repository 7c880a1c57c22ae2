// The encoder of the 34 instructions without operands.
#include <array>
#include <string_view>

#include "assembler/encoders.h"
#include "assembler/upper_case.h"

namespace tessera {

namespace {

struct Implied {
    std::string_view name;
    int prefix;  // 0 or EDH
    int opcode;
};

constexpr std::array<Implied, 34> kImplied{{
    {"CCF", 0, 0x3F},     {"CPL", 0, 0x2F},     {"DAA", 0, 0x27},     {"DI", 0, 0xF3},      {"EI", 0, 0xFB},
    {"EXX", 0, 0xD9},     {"HALT", 0, 0x76},    {"NOP", 0, 0x00},     {"RLA", 0, 0x17},     {"RLCA", 0, 0x07},
    {"RRA", 0, 0x1F},     {"RRCA", 0, 0x0F},    {"SCF", 0, 0x37},     {"CPD", 0xED, 0xA9},  {"CPDR", 0xED, 0xB9},
    {"CPI", 0xED, 0xA1},  {"CPIR", 0xED, 0xB1}, {"IND", 0xED, 0xAA},  {"INDR", 0xED, 0xBA}, {"INI", 0xED, 0xA2},
    {"INIR", 0xED, 0xB2}, {"LDI", 0xED, 0xA0},  {"LDIR", 0xED, 0xB0}, {"LDD", 0xED, 0xA8},  {"LDDR", 0xED, 0xB8},
    {"NEG", 0xED, 0x44},  {"OTDR", 0xED, 0xBB}, {"OTIR", 0xED, 0xB3}, {"OUTD", 0xED, 0xAB}, {"OUTI", 0xED, 0xA3},
    {"RETI", 0xED, 0x4D}, {"RETN", 0xED, 0x45}, {"RLD", 0xED, 0x6F},  {"RRD", 0xED, 0x67},
}};

}  // namespace

int EncodeImplied(SourceAssembler& as, const std::string& word) {
    const std::string w = Upper(word);
    for (const Implied& i : kImplied) {
        if (i.name != w) continue;
        Code code;
        code.PutPrefix(i.prefix);
        code.Put(i.opcode);
        return Emit(as, code);
    }
    as.ReportBadOperands(word);
    return 0;
}

}  // namespace tessera
