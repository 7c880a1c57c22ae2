#pragma once
// The editor program's assembler: table-driven and GUI-free.
//
// It knows no instruction syntax beyond a few operand shapes. Each source
// line is brought into a normalised text (upper case, single blanks, none
// around a comma or just inside a parenthesis, the comment gone); that
// text, or a pattern text built from it by putting "n", "nn", "d" or "e" in
// place of a number or name, is looked up in `mnemonic_table`, and the
// row's byte template is written with the operand values. Every character
// of a line is read: an operand that holds more than a number or a name
// (an expression, a blank) refuses the line, and so do characters before
// or after a parenthesis that the pattern has not there. Two passes: the
// first builds the EQU, label and origin tables and counts bytes, the
// second writes the code. The dialog shows the report:
//
//   std::vector<uint8_t> image(0x10000);   // memory_map
//   editor_assembler assembler(image.data());
//   assembly_report report;
//   report.steps = 2 * line_feeds;         // the dialog's progress bar
//   if (assembler.assemble_source(text, report) == assembly_result::code_built)
//       ...                                // the runtime may start
//   show(report.errors); show(report.messages);
//
// Source lines: an optional label (a name and a colon; the rest of the line
// is a statement of its own), then an instruction, "NAME EQU value", ORG,
// DEFB, DEFW, DEFM "text"[,0] or DEFS n (n bytes reserved); a comment from
// ";". A line is read whole: past its 255th character only blanks and a
// comment may go on. Labels are operands of JP, CALL, JR and DJNZ only;
// elsewhere numbers and EQU names defined above.
//
// A failed assembly leaves the memory image as it was: the second pass
// builds its code aside and copies it in only when it ends without errors.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// ---- The pattern table ---------------------------------------------------

// A byte of a template: a fixed byte (0 to 255), an operand slot, or the end
// mark after the last byte.
inline constexpr int16_t operand_slot = -1;
inline constexpr int16_t end_mark = -2;

// The bytes of one instruction: at most four, then the end mark (the places
// after it hold 0). A 16-bit operand takes two slots, low byte first.
struct byte_template {
    std::array<int16_t, 5> bytes{};

    constexpr byte_template(std::initializer_list<int> list) {
        std::size_t n = 0;
        for (int b : list) bytes[n++] = static_cast<int16_t>(b);
        bytes[n] = end_mark;
    }
    // The number of bytes before the end mark.
    constexpr int length() const {
        int n = 0;
        while (bytes[static_cast<std::size_t>(n)] != end_mark) ++n;
        return n;
    }
    constexpr int slot_count() const {
        int n = 0;
        for (int16_t b : bytes) n += b == operand_slot;
        return n;
    }
};

// One instruction code: its normalised pattern text (mnemonic, one blank,
// operands separated by commas; "n" a byte, "nn" a word, "d" an index
// displacement, "e" a relative jump's displacement) and its byte template.
struct mnemonic_entry {
    std::string_view text;
    byte_template bytes;
};

// The 696 instruction codes the editor program knows, in the order of the
// opcode map: the unprefixed codes, with each prefix's group at its prefix's
// place. They are exactly the codes the engine's dispatch tables accept.
inline constexpr std::size_t mnemonic_count = 696;
extern const std::array<mnemonic_entry, mnemonic_count> mnemonic_table;

// The index of the first row whose text equals text exactly, or -1.
int find_pattern(std::string_view text);

// ---- Lines and numbers ---------------------------------------------------

// The normalised text of one raw line, and whether the raw line went on past
// the text with a comment; the assembler needs that to judge lines longer
// than it reads.
struct normalized_line {
    std::string text;
    bool tail_ignored = false;
};

// Normalises one raw line (its line end may be included; the assembler
// hands over an ended line with CR LF). Any line: tabs become blanks,
// leading blanks go, at most 255 characters are read. A DEFM line becomes
// DEFM, a blank and the quoted text with its quotes (and ",0"), its case
// kept; a malformed one starts with "d" so that it matches nothing. A DEFB
// line keeps its operands as written, without the blanks next to their
// commas; one that goes on past 122 characters is malformed. Any other
// line is put in upper case with single blanks, none next to a comma or
// just inside a parenthesis outside single quotes, and without its comment.
normalized_line normalize_line(std::string_view raw);

// The number parsers: -1 for a character that does not belong, and for a
// text without a digit (empty, or a sign alone). They add up without
// overflow; a number above FFFFH reads as number_too_large, which every
// range check refuses.
inline constexpr int32_t number_too_large = 0x10000;
// Optional sign, hexadecimal digits of either case, blanks skipped; a "-"
// gives the 16-bit two's complement.
int32_t hex_value(std::string_view text);
// Binary digits only, no sign.
int32_t binary_value(std::string_view text);
// Optional sign, decimal digits; a "-" gives the 16-bit two's complement.
int32_t decimal_value(std::string_view text);

// A name and its value: an EQU name, or a label and its address.
struct named_value {
    std::string name;
    int32_t value = 0;
};

// The value of an operand text: an EQU name's value, or a number with the
// suffix H, B or D (none: decimal). -1 when it is neither (a suffix or a
// sign alone has no digit and is no number), and for a text with a blank,
// which no operand holds.
int32_t operand_value(std::string_view text, const std::vector<named_value>& equ_table);

// ---- Assembling ----------------------------------------------------------

// What can be wrong with one line.
enum class line_error : uint8_t {
    none,
    invalid_number,
    out_of_range,
    name_already_defined,
    name_table_full,
    name_too_long,
    syntax_error,
    name_too_short,
    org_table_full,
};

// The text the Errors list shows for an error ("" for none).
std::string_view error_text(line_error error);

// The dialog's two lists and its progress bar. The caller sets steps; the
// assembler steps position once per line read and takes the remaining steps
// at the end.
struct assembly_report {
    std::vector<std::string> errors;
    std::vector<std::string> messages;
    int steps = 1;
    int position = 0;
};

// The outcome of assemble_source: code_built lets the runtime start.
enum class assembly_result : int32_t {
    failed = -2,  // errors
    no_code = 1,  // no errors, but no instruction line
    code_built = 2,
};

// Limits of the tables: 99 EQU names, 99 labels, the implicit origin and 99
// ORG addresses. An EQU name has at most 14 characters, a label 15.
inline constexpr std::size_t name_table_limit = 99;
inline constexpr std::size_t org_table_limit = 100;
inline constexpr std::size_t equ_name_limit = 14;
inline constexpr std::size_t label_name_limit = 15;

struct statement_shape;

class editor_assembler {
public:
    // memory_map: the 65,536-byte image the code goes to.
    explicit editor_assembler(uint8_t* memory_map);

    // Assembles text (lines ended by CR LF, LF, a lone CR or the end of the
    // text) in two passes and reports to report.
    assembly_result assemble_source(std::string_view text, assembly_report& report);

    // Writes row index of mnemonic_table at location_counter with its
    // operands (-1 when absent): one slot takes value, or else displacement;
    // two slots take displacement and value when both are given (LD (IX+d),n),
    // else value low byte first. Bytes are stored in pass 2 only; returns 1
    // when location_counter passed FFFFH and wrapped to 0.
    int emit_pattern(int index, int32_t value, int32_t displacement);

    // The tables of the last assembly. org_table[0] is the implicit origin 0.
    std::vector<named_value> equ_table;
    std::vector<named_value> label_table;
    std::vector<int32_t> org_table{0};

    int32_t location_counter = 0;
    // 1 or 2 while a pass runs; 3 after a clean pass 2; 4 after a pass with
    // errors.
    int assembler_pass = 0;

private:
    struct line_outcome;

    // Reads text line by line; returns the number of lines with errors.
    int run_pass(std::string_view text, assembly_report& report, assembly_result& result);
    // One line of the current pass: raw as the normaliser reads it (CR LF
    // after an ended line), length its characters before the line end.
    line_outcome assemble_line(std::string_view raw, std::size_t length);
    void assemble_statement(std::string_view text, line_outcome& out);
    void assemble_instruction(std::string_view text, line_outcome& out);
    line_error evaluate_operands(const statement_shape& shape, int32_t& value, int32_t& displacement) const;

    // The directives.
    // The directives. Each gets the text after the directive's word.
    line_error define_equ(std::string_view name, std::string_view operand);
    line_error define_label(const std::string& name);
    line_error origin(std::string_view operand, bool& overflow);
    line_error define_word(std::string_view operand, bool& overflow);
    line_error define_space(std::string_view operand, bool& overflow);
    line_error define_message(std::string_view operand, bool& overflow);
    line_error define_bytes(std::string_view operands, bool& overflow);
    bool name_defined(std::string_view name) const;

    // Stores one byte at location_counter (in pass 2) and advances it.
    bool put_byte(int value);
    // Advances location_counter by one; true when it wrapped past FFFFH.
    bool advance();

    uint8_t* memory_map_;
    std::vector<uint8_t> code_;  // pass 2's code, copied to memory_map_ when clean
};
