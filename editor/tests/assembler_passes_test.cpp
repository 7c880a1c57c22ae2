// The editor assembler's two passes: labels, EQU names and origins,
// directives, the report in the Errors and Messages lists, the result, and
// the memory image after a failed assembly.
#include "editor/lines.h"
#include "editor/tests/assembler_cases.h"

namespace editor_test {
namespace {

using Lines = std::vector<std::string>;

// One source with the bytes it must leave in memory. The bytes are hex pairs with one blank
// between them, the form that Bytes() returns, so the two compare as plain strings.
struct SourceCase {
    const char* name;
    const char* source;
    uint32_t address;
    const char* bytes;  // from address, then a zero byte
};

// Relative jumps to a label count from the address after the jump. In the first row DJNZ stands at
// 2 and ends at 4, so LOOP at 0 gives 0 - 4 = -4, which is FCH. The two rows at the limits give
// 129 - 2 = 127 (7FH) and 0 - 128 = -128 (80H). An EQU name is not a place in the code: JR SKIP
// with SKIP equal to 4 stores 04 unchanged, where a label at 4 would store 02.
const SourceCase source_cases[] = {
    {"a label takes no byte; DJNZ counts from its end", "LOOP:\r\n NOP\r\n NOP\r\n DJNZ,LOOP\r\n", 0, "00 00 10 FC"},
    {"a statement after a label", "LOOP: LD A,(HL)\r\n JR LOOP\r\n", 0, "7E 18 FD"},
    {"a label and a colon without a blank", "ST:NOP\nJP ST\n", 0, "00 C3 00 00"},
    {"a string after a label keeps its case", "MSG: DEFM \"Hi\",0 ; greeting\r\n", 0, "48 69 00"},
    {"a forward jump", "JP FWD\r\nNOP\r\nFWD: CALL Z,FWD\r\n", 0, "C3 04 00 00 CC 04 00"},
    {"JR to a label 127 bytes on", "JR FAR\r\nDEFS 127\r\nFAR: NOP\r\n", 0, "18 7F"},
    {"JR to a label 128 bytes back", "BACK: DEFS 126\r\nJR BACK\r\n", 126, "18 80"},
    {"a relative jump to an EQU name is a displacement", "SKIP EQU 4\r\nJR SKIP\r\n", 0, "18 04"},
    {"EQU names as operands", "COUNT EQU 10\r\nPORT EQU 0FEH\r\nLD B,COUNT\r\nOUT (PORT),A\r\n", 0, "06 0A D3 FE"},
    {"an EQU from an EQU before it", "ONE EQU 5\r\nTWO EQU ONE\r\nLD A,TWO\r\n", 0, "3E 05"},
    {"ORG moves the code", "ORG 100H\r\nNOP\r\nLD A,1\r\n", 0x100, "00 3E 01"},
    {"DEFS n reserves n bytes", "DEFB 1\r\nDEFS 3\r\nDEFB 2\r\n", 0, "01 00 00 00 02"},
    {"DEFW low byte first", "COUNT EQU 7\r\nDEFW 1234H\r\nDEFW COUNT\r\n", 0, "34 12 07"},
    {"DEFM with a zero byte", "DEFM \"AB\",0\r\n", 0, "41 42 00"},
    {"DEFM keeps case and semicolons", "defm \"a;B\"\r\n", 0, "61 3B 42"},
    {"DEFB numbers and characters", "DEFB 1,0FFH,'A',11B,';',',',' ',12D\r\n", 0, "01 FF 41 03 3B 2C 20 0C"},
    {"a \";\" right after a DEFB operand starts a comment", "DEFB 1;\n", 0, "01"},
    {"DEFB with EQU names", "COUNT EQU 7\r\nONE EQU 1\r\nDEFB COUNT,ONE\r\n", 0, "07 01"},
    {"DEFB keeps every operand, with blanks around its commas", "DEFB 5 ,7\r\nDEFB 1, ';' , 2\r\nHALT\r\n", 0,
     "05 07 01 3B 02 76"},
};

TEST(AssemblerPasses, Sources) {
    for (const SourceCase& c : source_cases) {
        const Assembled a(c.source);
        // The check is for "not failed" because rows with nothing but DEFB or DEFM data end as
        // no_code, which is a success too.
        EXPECT_NE(a.result, assembly_result::failed) << c.name << ": " << a.FirstError();
        // Reading one byte more than the row lists makes a statement that writes a further
        // non-zero byte fail here.
        EXPECT_EQ(a.Bytes(c.address, ByteCount(c.bytes) + 1), std::string(c.bytes) + " 00") << c.name;
    }
}

std::string Repeat(const std::string& line, int times) {
    std::string out;
    for (int n = 0; n < times; ++n) out += line;
    return out;
}

// Gives count lines with the numbers first to first + count - 1, so the last number is easy to
// work out: 10 and 100 end at 109. The format must take exactly one int.
std::string Numbered(const char* format, int first, int count) {
    std::string out;
    for (int n = first; n < first + count; ++n) {
        char line[64];
        // snprintf cuts a line at 63 characters, and a cut line would lose its line end and run
        // into the next one. Keep the formats short.
        std::snprintf(line, sizeof line, format, n);
        out += line;
    }
    return out;
}

// One case for each text that source can bring to the Errors list.
TEST(AssemblerPasses, EveryErrorText) {
    const std::pair<std::string, Lines> cases[] = {
        {"LD A,12B\r\n", {"Line: 1 -> Invalid Number.", "Text: LD A,12B", ""}},
        {"NOP\r\nLD A,256\r\n", {"Line: 2 -> Out Of Range.", "Text: LD A,256", ""}},
        {"LOOP: NOP\r\nLOOP: NOP\r\n", {"Line: 2 -> Name Already defined.", "Text: LOOP: NOP", ""}},
        {Numbered("E%d EQU 1\r\n", 10, 100), {"Line: 100 -> Name Table Full.", "Text: E109 EQU 1", ""}},
        {"LONGEQUNAME123X EQU 1\r\n", {"Line: 1 -> Name To Long.", "Text: LONGEQUNAME123X EQU 1", ""}},
        {"\tFOO\tBAR\r\n", {"Line: 1 -> Syntax Error.", "Text: \tFOO\tBAR", ""}},
        {"X: NOP\r\n", {"Line: 1 -> Name To Short.", "Text: X: NOP", ""}},
        {Numbered("ORG %d\r\n", 1, 100), {"Line: 100 -> ORG Table Full.", "Text: ORG 100", ""}},
    };
    for (const auto& [source, errors] : cases) {
        const Assembled a(source);
        EXPECT_EQ(a.result, assembly_result::failed) << source;
        // The whole list is compared, so a faulty line must give its one error and no follow-up
        // errors.
        EXPECT_EQ(a.report.errors, errors) << source;
    }
}

TEST(AssemblerPasses, NameRules) {
    // L10 to L108, which fills the label table to its last free place; one more label must fail.
    const std::string labels = Numbered("L%d: NOP\r\n", 10, 99);
    const std::string equs = Numbered("E%d EQU 1\r\n", 10, 99);
    // An empty error string means that the source must assemble. Labels may have 15 characters but
    // EQU names 14, and the two kinds share one set of names: a label may not repeat an EQU name,
    // nor the other way round.
    const std::pair<std::string, const char*> cases[] = {
        {"ABCDEFGHIJKLMNO: NOP\r\n", ""},  // 15 characters
        {"ABCDEFGHIJKLMNOP: NOP\r\n", "Line: 1 -> Name To Long."},
        {"ABCDEFGHIJKLMN EQU 1\r\n", ""},  // 14 characters
        {"ABCDEFGHIJKLMNO EQU 1\r\n", "Line: 1 -> Name To Long."},
        {"X EQU 1\r\n", "Line: 1 -> Name To Short."},
        {"AB EQU 1\r\nAB: NOP\r\n", "Line: 2 -> Name Already defined."},
        {"AB: NOP\r\nAB EQU 1\r\n", "Line: 2 -> Name Already defined."},
        {labels, ""},
        {labels + "MORE: NOP\r\n", "Line: 100 -> Name Table Full."},
        {equs, ""},
        {Numbered("ORG %d\r\n", 1, 99), ""},
        // Of several faults the order decides: for an EQU name a short one
        // wins over a full table, a defined one over a long one; for a label
        // a long one over a defined one, a full table over a short one.
        {equs + "Q EQU 1\r\n", "Line: 100 -> Name To Short."},
        {"ABCDEFGHIJKLMNOPQ: NOP\r\nABCDEFGHIJKLMNOPQ EQU 1\r\n", "Line: 1 -> Name To Long."},
        {"ABCDEFGHIJKLMNOP EQU 1\r\nABCDEFGHIJKLMNOP EQU 1\r\n", "Line: 1 -> Name To Long."},
        {"ABCDEFGHIJKLMN EQU 1\r\nABCDEFGHIJKLMN EQU 2\r\n", "Line: 2 -> Name Already defined."},
        {"ABCDEFGHIJKLMN EQU 1\r\nABCDEFGHIJKLMN: NOP\r\n", "Line: 2 -> Name Already defined."},
        {"ABCDEFGHIJKLMNOPQ: NOP\r\nABCDEFGHIJKLMNOPQ: NOP\r\n", "Line: 1 -> Name To Long."},
        {labels + "Q: NOP\r\n", "Line: 100 -> Name Table Full."},
    };
    for (const auto& [source, error] : cases) {
        const Assembled a(source);
        // Both sides are bools: the assembly must fail exactly when the row names an error. The
        // source is cut to 60 characters in the output because some rows are about a hundred lines
        // long.
        EXPECT_EQ(a.result == assembly_result::failed, *error != '\0') << source.substr(0, 60);
        EXPECT_EQ(a.FirstError(), *error ? std::string(error) : std::string("No Errors.")) << source.substr(0, 60);
    }
}

TEST(AssemblerPasses, DirectiveErrors) {
    // The same value can bring different texts: 10000H is "Out Of Range." for ORG and EQU but
    // "Invalid Number." for DEFW and DEFS. A missing operand is an invalid number, except after
    // DEFM, where it is a syntax error. Code that merges the operand parsing of the directives has
    // to keep these differences.
    const std::pair<const char*, const char*> cases[] = {
        {"ORG 10000H", "Out Of Range."},    {"ORG HERE", "Invalid Number."},     {"ORG", "Invalid Number."},
        {"DEFW 10000H", "Invalid Number."}, {"DEFW LOOP", "Invalid Number."},    {"DEFS 0", "Invalid Number."},
        {"DEFS 10000H", "Invalid Number."}, {"AB EQU 10000H", "Out Of Range."},  {"AB EQU", "Invalid Number."},
        {"AB EQU CD", "Invalid Number."},   {"DEFB 256", "Out Of Range."},       {"DEFB -1", "Out Of Range."},
        {"DEFB 'ab'", "Syntax Error."},     {"DEFB '~'", "Out Of Range."},       {"DEFB 1,,2", "Invalid Number."},
        {"DEFB ", "Invalid Number."},       {"DEFM \"ab\" x", "Syntax Error."},  {"DEFM", "Syntax Error."},
        {"ORG (5)", "Syntax Error."},       {"DEFB 1,2X", "Invalid Number."},    {"DEFB 'a' b", "Syntax Error."},
        {"DEFS 3 1", "Invalid Number."},    {"DEFM \"ab\",01", "Syntax Error."},
    };
    for (const auto& [source, error] : cases)
        EXPECT_EQ(Assembled(source).FirstError(), std::string("Line: 1 -> ") + error) << source;
}

TEST(AssemblerPasses, JumpTargetsAreReadInPass2) {
    // The first two rows lie one byte past the reach of JR. FAR is at 2 + 128 = 130 and the jump
    // ends at 2, so the distance is 128; the second jump ends at 127 + 2 = 129, so its distance is
    // -129. A label may stand after its jump, so an unknown name such as NOWHERE can't be reported
    // until pass 1 has read the whole source.
    const std::pair<const char*, Lines> cases[] = {
        {"JR FAR\r\nDEFS 128\r\nFAR: NOP\r\n", {"Line: 1 -> Out Of Range.", "Text: JR FAR", ""}},
        {"BACK: DEFS 127\r\nJR BACK\r\n", {"Line: 2 -> Out Of Range.", "Text: JR BACK", ""}},
        {"NOP\r\nCALL NOWHERE\r\n", {"Line: 2 -> Invalid Number.", "Text: CALL NOWHERE", ""}},
    };
    for (const auto& [source, errors] : cases) {
        const Assembled a(source);
        EXPECT_EQ(a.report.errors, errors) << source;
        // assembler_pass ends at 4 after a failure in either pass, and at 3 after a success.
        EXPECT_EQ(a.assembler.assembler_pass, 4) << source;
        EXPECT_EQ(a.report.messages.back(), std::string(27, '*')) << source;
        // This message proves that pass 1 accepted the source and that the error came from pass 2.
        EXPECT_NE(std::find(a.report.messages.begin(), a.report.messages.end(), "Starting Pass: 2"),
                  a.report.messages.end())
            << source;
    }
}

TEST(AssemblerPasses, ReportOfASuccessfulAssembly) {
    const std::string source = "START EQU 100H\r\n ORG START\r\nLOOP: INC A\r\n JR LOOP\r\n";
    assembly_report report;
    // Four lines read in two passes make eight steps. The caller sets steps before the assembly,
    // and position must have reached it at the end.
    report.steps = 8;
    std::vector<uint8_t> memory(0x10000, 0);
    // The assembler gets a bare pointer to the 64K image, so the vector must outlive it and must
    // not be resized.
    editor_assembler assembler(memory.data());
    EXPECT_EQ(assembler.assemble_source(source, report), assembly_result::code_built);
    EXPECT_EQ(report.errors, Lines{"No Errors."});
    EXPECT_EQ(report.messages,
              (Lines{"Starting Pass: 1", "Building EQU and Label Tables.", "Found 1 EQU values",
                     "Found 1 LABEL values.", std::string(44, '*'), "Starting Pass: 2", "Clearing Z80 Memory Map.",
                     "Building Code.", std::string(33, '*'), "** Compilation Successful **", std::string(33, '*')}));
    EXPECT_EQ(report.position, 8);
    EXPECT_EQ(assembler.assembler_pass, 3);
    // The table starts with origin 0 before any ORG is read, so one ORG statement makes two
    // entries.
    EXPECT_EQ(assembler.org_table, (std::vector<int32_t>{0, 0x100}));
    // The assertion stops the test here if the table is empty, since the next lines read its first
    // entry.
    ASSERT_EQ(assembler.label_table.size(), 1u);
    EXPECT_EQ(assembler.label_table[0].name, "LOOP");
    EXPECT_EQ(assembler.label_table[0].value, 0x100);
    EXPECT_EQ(memory[0x100], 0x3C);
}

TEST(AssemblerPasses, NoCodeToBuild) {
    // Data directives and a label on its own don't count as code, though they are valid. A caller
    // must therefore not take no_code for a failure: the Errors list still says "No Errors.".
    for (const char* source : {"; only comments\r\n\r\n   \r\n", "DEFB 1,2\r\nDEFM \"x\"\r\nLOOP:\r\n", ""}) {
        const Assembled a(source);
        EXPECT_EQ(a.result, assembly_result::no_code) << source;
        EXPECT_EQ(a.report.errors, Lines{"No Errors."}) << source;
        EXPECT_EQ(a.report.messages.back(), "* Successful Compilation - No Code To Build!") << source;
    }
}

TEST(AssemblerPasses, AFailedPass1RunsNoPass2) {
    const Assembled a("NOP\r\nLOOP: NOP\r\nLOOP: NOP\r\n");
    EXPECT_EQ(a.report.messages, (Lines{"Starting Pass: 1", "Building EQU and Label Tables.", std::string(27, '*'),
                                        "** Compilation Failure **", std::string(27, '*')}));
    EXPECT_EQ(a.assembler.assembler_pass, 4);
    // The progress bar must reach its end even though the lines were never read a second time.
    EXPECT_EQ(a.report.position, a.report.steps);
}

TEST(AssemblerPasses, AFailedAssemblyLeavesTheMemoryImageAsItWas) {
    // Data bytes before a pass-1 error, and code before a pass-2 error.
    for (const char* source : {"DEFB 1,2\r\nDEFM \"ab\"\r\nDEFW 1\r\nFOO\r\n", "NOP\r\nDEFB 1\r\nJP NOWHERE\r\n"}) {
        // The fill value AAH shows up both stray code and a clearing to zero. None of the
        // statements in the two sources produces an AAH byte, so no write can hide behind the
        // fill.
        const Assembled a(source, 0xAA);
        EXPECT_EQ(a.result, assembly_result::failed) << source;
        EXPECT_EQ(std::count(a.memory.begin(), a.memory.end(), 0xAA), 0x10000) << source;
    }
}

// A line ends where the edit control shows a line break: at CR LF, LF or a
// lone CR. Every form of a source assembles to its CR LF twin's bytes, and
// an error names the same line number and text.
TEST(AssemblerPasses, EveryLineEndEndsALine) {
    // LOOP is at 102H, after the two bytes of LD A,5. JR NZ stands at 103H and ends at 105H, so
    // its displacement is 102H - 105H = -3, or FDH. Seven bytes are written, and the nine read
    // below take in two untouched ones.
    const std::string crlf = "ORG 100H\r\nLD A,5\r\nLOOP: DEC A\r\n JR NZ,LOOP ; back\r\nDEFB 'x'\r\nHALT\r\n";
    const Assembled twin(crlf);
    // The other forms are measured against this result, so the test must stop if the twin itself
    // fails.
    ASSERT_EQ(twin.result, assembly_result::code_built) << twin.FirstError();
    const std::string bytes = twin.Bytes(0x100, 9);
    EXPECT_EQ(bytes, "3E 05 3D 20 FD 78 76 00 00");
    struct form {
        const char* name;
        std::string source;
    };
    const form forms[] = {
        {"CR only", "ORG 100H\rLD A,5\rLOOP: DEC A\r JR NZ,LOOP ; back\rDEFB 'x'\rHALT\r"},
        {"LF only", "ORG 100H\nLD A,5\nLOOP: DEC A\n JR NZ,LOOP ; back\nDEFB 'x'\nHALT\n"},
        {"mixed", "ORG 100H\rLD A,5\nLOOP: DEC A\r\n JR NZ,LOOP ; back\rDEFB 'x'\nHALT"},
    };
    for (const form& f : forms) {
        const Assembled a(f.source);
        EXPECT_EQ(a.result, assembly_result::code_built) << f.name << ": " << a.FirstError();
        EXPECT_EQ(a.Bytes(0x100, 9), bytes) << f.name;
    }

    struct fault {
        const char* source;
        const char* error;
    };
    const fault faults[] = {
        {"NOP\r\nNOP\r\nLD Q,1\r\nNOP\r\n", "Line: 3 -> Syntax Error."},
        {"NOP\rNOP\rLD Q,1\rNOP\r", "Line: 3 -> Syntax Error."},
        {"NOP\nNOP\r\nLD Q,1\rNOP\n", "Line: 3 -> Syntax Error."},
        {"NOP\rNOP\r\r\nLD Q,1", "Line: 4 -> Syntax Error."},  // an empty line between CR and CR LF
    };
    // The expected text has no CR or LF: the line end is not part of the reported line.
    for (const fault& f : faults)
        EXPECT_EQ(Assembled(f.source).report.errors, (Lines{f.error, "Text: LD Q,1", ""})) << f.source;
}

// The normaliser reads an ended line as it reads it with CR LF, whatever
// its line end, so a DEFB line's comment starts at its ";" under each of
// them; a last line without a line end is read as it stands.
TEST(AssemblerPasses, DefbCommentsUnderEveryLineEnd) {
    const char* const line_ends[] = {"\r\n", "\n", "\r"};
    struct defb_case {
        std::vector<std::string> lines;  // each ended by the line end
        const char* bytes;               // from 0
    };
    const defb_case cases[] = {
        {{"DEFB 1;x"}, "01"},
        {{" DEFB 'a' ;c"}, "61"},
        {{"DEFB 1;x", "HALT"}, "01 76"},
        {{" DEFB 'a' ;c", "HALT"}, "61 76"},
    };
    for (const char* line_end : line_ends) {
        for (const defb_case& c : cases) {
            std::string source;
            for (const std::string& line : c.lines) source += line + line_end;
            const Assembled a(source);
            // PrintToString writes CR and LF as escapes, so a failure shows which line end was in
            // use.
            EXPECT_EQ(a.FirstError(), "No Errors.") << testing::PrintToString(source);
            EXPECT_EQ(a.Bytes(0, ByteCount(c.bytes) + 1), std::string(c.bytes) + " 00")
                << testing::PrintToString(source);
        }
    }
    // Without a line end the ";" does not start a comment here, and the operand is read as "1;x",
    // which is no number.
    const Assembled bare("HALT\nDEFB 1;x");
    EXPECT_EQ(bare.report.errors, (Lines{"Line: 2 -> Invalid Number.", "Text: DEFB 1;x", ""}));
}

// The progress bar counts the lines as the assembler reads them.
TEST(AssemblerPasses, LineEndsAreCounted) {
    EXPECT_EQ(count_line_ends(""), 0u);
    EXPECT_EQ(count_line_ends("NOP"), 0u);
    // CR LF, CR, LF, CR and CR LF make five. A last line without a line end adds nothing, as the
    // case above shows.
    EXPECT_EQ(count_line_ends("NOP\r\nNOP\rNOP\nNOP\r\r\n"), 5u);
}

TEST(AssemblerPasses, ALongLineIsReadWhole) {
    // Past the 255th character only blanks and a comment may go on: blanks
    // are blanks wherever they stand.
    const std::string statement = "DEFB " + Repeat("1,", 140) + "1";
    // The statement has 5 + 280 + 1 = 286 characters. It must be refused, not cut to a shorter
    // DEFB that would assemble, and the error must show it in full.
    const Assembled a("NOP\r\n" + statement + "\r\n");
    EXPECT_EQ(a.report.errors, (Lines{"Line: 2 -> Syntax Error.", "Text: " + statement, ""}));

    // Leading blanks count towards the limit, so LD after 300 of them is an error. In the row
    // ending in "2" that digit is character 6 + 249 + 1 = 256 of the statement, the first one past
    // the limit; if it were dropped, the line would assemble as LD A,1 without a word.
    const struct {
        std::string line;
        const char* error;  // "" when the line assembles as LD A,1
    } cases[] = {
        {"LD A,1 ;" + std::string(300, '-'), ""},
        {"LD A,1" + std::string(260, ' '), ""},
        {"LD A,1" + std::string(250, ' ') + "\t \t; a comment, past the limit", ""},
        {std::string(300, ' ') + "LD A,1", "Syntax Error."},
        {"LD A,1" + std::string(260, ' ') + "X", "Syntax Error."},
        {"LD A,1" + std::string(249, ' ') + "2", "Syntax Error."},
        {"DEFM \"ab\",0" + std::string(250, ' ') + "; a, b", ""},
    };
    for (const auto& c : cases) {
        // The label and the jump after it show that the long line neither loses its label nor
        // disturbs the next line: JR stands at 2 and ends at 4, so the displacement is -4, or FCH.
        const Assembled b("LABEL: " + c.line + "\r\nJR LABEL\r\n");
        if (*c.error == '\0') {
            EXPECT_EQ(b.FirstError(), "No Errors.") << c.line;
            // The DEFM row leaves other bytes, so for it the lack of errors is the whole check.
            if (c.line.starts_with("LD")) {
                EXPECT_EQ(b.Bytes(0, 4), "3E 01 18 FC") << c.line;
            }
        } else {
            EXPECT_EQ(b.FirstError(), std::string("Line: 1 -> ") + c.error) << c.line;
        }
    }
}

TEST(AssemblerPasses, CodePastFFFFHWrapsWithAWarning) {
    const Assembled a("ORG 0FFFFH\r\nLD A,5\r\n");
    EXPECT_EQ(a.result, assembly_result::code_built);
    // 3EH goes to FFFFH and 05H wraps round to address 0.
    EXPECT_EQ(a.Bytes(0xFFFF, 2), "3E 05");
    const Lines warning = {"Warning: Memory map top has been exceeded.", "Text: LD A,5"};
    // Once in each pass.
    EXPECT_EQ(std::search(a.report.messages.begin(), a.report.messages.end(), warning.begin(), warning.end()) -
                  a.report.messages.begin(),
              2);
    EXPECT_EQ(std::count(a.report.messages.begin(), a.report.messages.end(), warning[0]), 2);

    // FFF0H + 20H is 10010H, which wraps to 10H, where the NOP goes. Reserved space crosses the
    // top just as code does, and DEFS and NOP together give one warning in a pass, not two.
    const Assembled space("ORG 0FFF0H\r\nDEFS 20H\r\nNOP\r\n");
    EXPECT_EQ(space.Bytes(0x10, 1), "00");
    EXPECT_EQ(std::count(space.report.messages.begin(), space.report.messages.end(), warning[0]), 2);
}

TEST(AssemblerPasses, APassStopsAfter100Errors) {
    const Assembled a(Repeat("FOO\r\n", 150));
    // 100 errors of three entries each. The last one starts at index 99 * 3 = 297, and the other
    // 50 faulty lines leave no trace in the list.
    EXPECT_EQ(a.report.errors.size(), 300u);
    EXPECT_EQ(a.report.errors[297], "Line: 100 -> Syntax Error.");
    EXPECT_EQ(a.report.messages[2], "To many errors!");
}

TEST(AssemblerPasses, TablesAreEmptiedForEachAssembly) {
    std::vector<uint8_t> memory(0x10000, 0);
    editor_assembler assembler(memory.data());
    // The same assembler runs twice with a new report each time. Names left over from the first
    // run would make AB and CD fail as already defined in the second.
    for (int run = 0; run < 2; ++run) {
        assembly_report report;
        EXPECT_EQ(assembler.assemble_source("AB EQU 1\r\nORG 10H\r\nCD: NOP\r\n", report), assembly_result::code_built)
            << report.errors.front();
    }
    EXPECT_EQ(assembler.equ_table.size(), 1u);
    EXPECT_EQ(assembler.label_table.size(), 1u);
    // Origin 0 and the one ORG of the last run; entries kept from the first run would raise the
    // count.
    EXPECT_EQ(assembler.org_table.size(), 2u);
}

}  // namespace
}  // namespace editor_test
