#pragma once
// Test support for the editor assembler: a source assembled into an image
// of its own, with its report, and bytes written as hex text ("3E 05") so
// that cases read as tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/assembler.h"

// Results print as their numbers.
inline std::ostream& operator<<(std::ostream& out, assembly_result result) {
    return out << static_cast<int>(result);
}

namespace editor_test {

struct Assembled {
    std::vector<uint8_t> memory;
    editor_assembler assembler;
    assembly_report report;
    assembly_result result;

    // fill: what the image holds before the assembly.
    explicit Assembled(std::string_view source, uint8_t fill = 0)
        : memory(0x10000, fill), assembler(memory.data()), result(assembler.assemble_source(source, report)) {}

    // count bytes from address, as "XX XX ...".
    std::string Bytes(std::size_t address, std::size_t count) const {
        std::string out;
        for (std::size_t n = 0; n < count; ++n) {
            char text[4];
            std::snprintf(text, sizeof text, "%s%02X", n ? " " : "", memory[(address + n) & 0xFFFF]);
            out += text;
        }
        return out;
    }
    // The first line of the Errors list ("No Errors." after a clean run).
    std::string FirstError() const { return report.errors.empty() ? std::string() : report.errors.front(); }
};

// The number of bytes in a hex text such as "3E 05".
inline std::size_t ByteCount(std::string_view hex) { return hex.empty() ? 0 : (hex.size() + 1) / 3; }

}  // namespace editor_test
