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
inline std::ostream& operator<<(std::ostream& out, assembly_result result) { return out << static_cast<int>(result); }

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

// Values for the placeholders of a pattern text.
struct Operands {
    int n;   // 0 to 255
    int nn;  // 0 to FFFFH
    int d;   // -128 to 127
    int e;   // -128 to 127
};

// A row of mnemonic_table as a source line, with operands in place of its
// placeholders (the only lower-case words in a pattern), and its bytes.
struct Instance {
    std::string source;
    std::vector<int> bytes;
};

inline Instance Instantiate(const mnemonic_entry& row, const Operands& values) {
    Instance out;
    std::vector<int> slots;
    const std::string text(row.text);
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] < 'a' || text[i] > 'z') {
            out.source += text[i++];
            continue;
        }
        const std::size_t end = text.find_first_not_of("abcdefghijklmnopqrstuvwxyz", i);
        const std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i += word.size();
        char written[16];
        if (word == "nn") {
            std::snprintf(written, sizeof written, "0%04XH", values.nn);
            slots.insert(slots.end(), {values.nn & 0xFF, values.nn >> 8});
        } else if (word == "n") {
            std::snprintf(written, sizeof written, "%d", values.n);
            slots.push_back(values.n);
        } else if (word == "d") {  // after "+": "+-3" for -3
            std::snprintf(written, sizeof written, "%d", values.d);
            slots.push_back(values.d & 0xFF);
        } else if (word == "e") {
            std::snprintf(written, sizeof written, "%d", values.e);
            slots.push_back(values.e & 0xFF);
        } else {
            ADD_FAILURE() << "unknown placeholder " << word << " in " << row.text;
            continue;
        }
        out.source += written;
    }
    std::size_t next = 0;
    for (int n = 0; n < row.bytes.length(); ++n) {
        const int b = row.bytes.bytes[static_cast<std::size_t>(n)];
        out.bytes.push_back(b == operand_slot ? slots.at(next++) : b);
    }
    EXPECT_EQ(next, slots.size()) << row.text;
    return out;
}

// The number of bytes in a hex text such as "3E 05".
inline std::size_t ByteCount(std::string_view hex) { return hex.empty() ? 0 : (hex.size() + 1) / 3; }

}  // namespace editor_test
