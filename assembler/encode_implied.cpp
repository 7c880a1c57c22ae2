// The encoder of the 34 instructions without operands.
#include <array>
#include <string_view>

#include "assembler/encoders.h"
#include "assembler/upper_case.h"
#include "machine/z80_names.h"

namespace tessera {

namespace {

// The instructions without operands outside the two regular groups below.
struct Implied {
    std::string_view name;
    int prefix;  // 0 or EDH
    int opcode;
};
constexpr std::array<Implied, 10> kOthers{{
    {"DI", 0, 0xF3},
    {"EI", 0, 0xFB},
    {"EXX", 0, 0xD9},
    {"HALT", 0, 0x76},
    {"NOP", 0, 0x00},
    {"NEG", 0xED, 0x44},
    {"RETI", 0xED, 0x4D},
    {"RETN", 0xED, 0x45},
    {"RLD", 0xED, 0x6F},
    {"RRD", 0xED, 0x67},
}};

}  // namespace

int EncodeImplied(Statement& st, const std::string& word) {
    const std::string w = Upper(word);
    // The operations on A: 07H + 8y.
    if (const int y = CodeOfName(kAccumulatorNames, w); y >= 0) return Emit(st, {0x07 + 8 * y});
    // The block instructions: ED, A0H + 8 * row + column.
    for (int row = 0; row < 4; ++row)
        if (const int column = CodeOfName(kBlockNames[static_cast<size_t>(row)], w); column >= 0)
            return Emit(st, {0xED, 0xA0 + 8 * row + column});
    for (const Implied& i : kOthers) {
        if (i.name != w) continue;
        Code code;
        code.PutPrefix(i.prefix);
        code.Put(i.opcode);
        return Emit(st, code);
    }
    st.ReportBadOperands(word);
    return 0;
}

}  // namespace tessera
