#pragma once
// The engine's seven dispatch tables, each with the bytes that lead to it,
// for the tests that run or list every code of every table:
//
//   for (const DispatchTable& t : dispatch_tables)
//       for (unsigned code = 0; code < 256; ++code)
//           if (runs_an_instruction(t, code)) bytes = instruction_bytes(t, code, 0x05);
#include <cstdint>
#include <vector>

#include "editor/dispatch.h"

namespace editor_test {

// The tables, by the prefix that leads to each.
enum class Table { base, cb, dd, fd, ed, ddcb, fdcb };

struct DispatchTable {
    Table id;
    // The prefix bytes as a failure message names the table ("base" for the
    // unprefixed one).
    const char* name;
    const dispatch_table& handlers;
    // The bytes before the code byte (the first prefix_length of prefix),
    // less the displacement that the DD CB and FD CB instructions have
    // between their prefix and their code.
    uint8_t prefix[2];
    int prefix_length;
    bool displaced;

    std::vector<uint8_t> prefix_bytes() const { return {prefix, prefix + prefix_length}; }
};

// Constant, so that a test may read it while tests are being registered.
inline constexpr DispatchTable dispatch_tables[] = {
    {Table::base, "base", base_table, {}, 0, false},
    {Table::cb, "CB", cb_table, {0xCB}, 1, false},
    {Table::dd, "DD", dd_table, {0xDD}, 1, false},
    {Table::fd, "FD", fd_table, {0xFD}, 1, false},
    {Table::ed, "ED", ed_table, {0xED}, 1, false},
    {Table::ddcb, "DD CB", ddcb_table, {0xDD, 0xCB}, 2, true},
    {Table::fdcb, "FD CB", fdcb_table, {0xFD, 0xCB}, 2, true},
};

inline const DispatchTable& dispatch_table_of(Table id) {
    for (const DispatchTable& t : dispatch_tables)
        if (t.id == id) return t;
    return dispatch_tables[0];
}

// Whether code in table t is an instruction of the table's own: neither an
// invalid code nor one of the prefixes, which lead the base table to another.
inline bool runs_an_instruction(const DispatchTable& t, unsigned code) {
    if (t.handlers[code] == &op_invalid) return false;
    return !(t.id == Table::base && (code == 0xCB || code == 0xDD || code == 0xED || code == 0xFD));
}

// The instruction's bytes up to its code byte: the prefix, the displacement
// where the table has one, and the code.
inline std::vector<uint8_t> instruction_bytes(const DispatchTable& t, unsigned code, uint8_t displacement) {
    std::vector<uint8_t> bytes = t.prefix_bytes();
    if (t.displaced) bytes.push_back(displacement);
    bytes.push_back(static_cast<uint8_t>(code));
    return bytes;
}

}  // namespace editor_test
