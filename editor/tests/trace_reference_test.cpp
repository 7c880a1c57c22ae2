// The instruction named in each trace line, for every handled code, against
// the z80ex disassembler: the values and the notes of the trace forms are cut
// off (" : n = ...", " **...**"), the disassembler's numbers become the
// operand letters of the trace patterns (n, nn, e, d), and the few spellings
// that this engine's trace lines have of their own are listed below.
#include <z80ex/z80ex_dasm.h>

#include <regex>

#include "editor/tests/dispatch_tables.h"
#include "editor/tests/engine_cases.h"

namespace editor_test {
namespace {

Z80EX_BYTE read_image(Z80EX_WORD address, void* image) { return static_cast<const uint8_t*>(image)[address]; }

// The disassembler's text with its numbers turned into operand letters.
std::string reference_text(const std::vector<uint8_t>& memory, uint16_t address) {
    char out[64];
    int t1 = 0, t2 = 0;
    z80ex_dasm(out, sizeof out, 0, &t1, &t2, read_image, address, const_cast<uint8_t*>(memory.data()));
    static const std::regex indexed("\\((I[XY])\\+#[0-9A-F]+\\)"), restart("RST 0x([0-9A-F]{2})"), word("#[0-9A-F]{4}"),
        byte("#[0-9A-F]{2}"), special_load("^LD_(.)_(.)$");
    std::string text = out;
    text = std::regex_replace(text, indexed, "($1+d)");
    text = std::regex_replace(text, restart, "RST $1H");
    text = std::regex_replace(text, special_load, "LD $1,$2");  // the disassembler writes LD_A_I
    if (text.rfind("JR", 0) == 0 || text.rfind("DJNZ", 0) == 0) text = std::regex_replace(text, word, "e");
    text = std::regex_replace(text, word, "nn");
    text = std::regex_replace(text, byte, "n");
    return text;
}

// The instruction part of a trace line.
std::string trace_instruction(std::string trace) {
    for (const char* cut : {" : ", " **"}) {
        const auto at = trace.find(cut);
        if (at != std::string::npos) trace.erase(at);
    }
    return trace;
}

// Spellings of this engine's own, as the disassembler writes them.
std::string as_reference_spells(std::string text) {
    static const std::pair<std::regex, const char*> own[] = {
        {std::regex("^SBC (?!A,|HL,)"), "SBC A,"},     // SBC r: written without "A,"
        {std::regex("^SUB A,\\((I[XY])"), "SUB ($1"},  // SUB (IX+d): written with "A,"
        {std::regex("^DJNZ,e$"), "DJNZ e"},           {std::regex("^JP \\((HL|IY)\\)$"), "JP $1"},
        {std::regex("^OUT\\(n\\),A$"), "OUT (n),A"},
    };
    for (const auto& [pattern, replacement] : own) text = std::regex_replace(text, pattern, replacement);
    return text;
}

TEST(TraceLines, NameTheInstructionAsTheReferenceDisassemblerDoes) {
    int compared = 0;
    for (const DispatchTable& t : dispatch_tables) {
        for (unsigned code = 0; code < 256; ++code) {
            if (!runs_an_instruction(t, code)) continue;
            Machine m;
            std::vector<uint8_t> bytes = instruction_bytes(t, code, 0x05);
            bytes.insert(bytes.end(), {0x05, 0x12, 0x34});
            m.load(0x1000, bytes);
            set_pc(&m.state, 0x1000);
            const std::string reference = reference_text(m.memory, 0x1000);
            m.step();
            EXPECT_EQ(as_reference_spells(trace_instruction(m.state.trace_text)), reference)
                << t.name << " " << std::hex << code << ": trace \"" << m.state.trace_text << "\"";
            ++compared;
        }
    }
    EXPECT_EQ(compared, 696);
}

}  // namespace
}  // namespace editor_test
