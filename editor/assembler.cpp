// The editor assembler's passes, directives, labels, emitter and report.
#include "editor/assembler.h"

#include <algorithm>
#include <cstring>

#include "editor/assembler_statements.h"
#include "editor/lines.h"

namespace {

constexpr auto npos = std::string_view::npos;

// At most this many characters of a line are read; a longer line may go on
// only with blanks and its comment.
constexpr std::size_t line_limit = 255;
// A pass stops once more lines than this have errors.
constexpr int error_limit = 99;
constexpr std::size_t memory_size = 0x10000;

// Indexed by the numeric value of line_error, so the order must follow that enum. The
// static_assert below checks the number of entries, not their order.
constexpr std::string_view error_texts[] = {
    "",
    "Invalid Number.",
    "Out Of Range.",
    "Name Already defined.",
    "Name Table Full.",
    "Name To Long.",
    "Syntax Error.",
    "Name To Short.",
    "ORG Table Full.",
};
static_assert(std::size(error_texts) == static_cast<std::size_t>(line_error::org_table_full) + 1);

// Changes only the ASCII letters a to z, independent of the locale; all other bytes pass through
// unchanged.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A line that begins with a name and a colon defines a label; the rest of
// the line is a statement of its own.
struct label_split {
    std::string_view name;  // empty when the line has no label
    std::string_view rest;
};

// The first delimiter after the name must be the colon. "LOOP: LD A,B" splits into "LOOP" and " LD
// A,B", while in "DEFB ':'" the blank comes first, so there is no label. Both parts are views into
// the caller's line and last only as long as it does.
label_split split_label(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == npos) return {{}, line};
    const std::size_t end = line.find_first_of(" \t,():;\"'\r\n", start);
    if (end == npos || end == start || line[end] != ':') return {{}, line};
    return {line.substr(start, end - start), line.substr(end + 1)};
}

// Whether the part of a line past the characters read holds nothing but
// blanks and a comment, so that reading it would change nothing.
bool only_blanks_and_comment(std::string_view tail) {
    const std::size_t next = tail.find_first_not_of(" \t");
    return next == npos || tail[next] == ';';
}

// Of several faults of a name, the last that applies is reported.
line_error last_applying(std::initializer_list<std::pair<bool, line_error>> checks) {
    line_error error = line_error::none;
    for (const auto& [applies, fault] : checks)
        if (applies) error = fault;
    return error;
}

// Compares exactly, case included. The pointer goes stale once the table grows, so use it before
// adding a name.
const named_value* find_name(const std::vector<named_value>& table, std::string_view name) {
    const auto found =
        std::find_if(table.begin(), table.end(), [name](const named_value& v) { return v.name == name; });
    return found == table.end() ? nullptr : &*found;
}

// ---- Operands ------------------------------------------------------------

// -128 to -1 as 16-bit two's complement.
bool negative_byte(int32_t value) { return value >= 0xFF80 && value <= 0xFFFF; }

// The operand's value, and whether it lies in range.
template <typename InRange>
line_error read_checked(const editor_assembler& as, std::string_view text, int32_t& out, InRange in_range) {
    // out is written even when an error is returned, so callers must test the error first. -1 is
    // operand_value's mark for text it could not read. Only the EQU table is passed on; labels are
    // looked up by the two target readers below.
    out = operand_value(text, as.equ_table);
    if (out == -1) return line_error::invalid_number;
    return in_range(out) ? line_error::none : line_error::out_of_range;
}

line_error read_byte(const editor_assembler& as, std::string_view text, int32_t& out) {
    const bool negative = text.starts_with('-');
    // Values from FF80H to FFFFH pass only if the text itself starts with a minus sign; the mask
    // then keeps the low byte, so FFFEH becomes FEH. The same value written without the sign is
    // out of range.
    const line_error error =
        read_checked(as, text, out, [negative](int32_t v) { return v <= 0xFF || (negative && negative_byte(v)); });
    out &= 0xFF;
    return error;
}

line_error read_strict_byte(const editor_assembler& as, std::string_view text, int32_t& out) {
    return read_checked(as, text, out, [](int32_t v) { return v <= 0xFF; });
}

line_error read_word(const editor_assembler& as, std::string_view text, int32_t& out) {
    return read_checked(as, text, out, [](int32_t v) { return v <= 0xFFFF; });
}

// Stricter than read_byte for positive numbers: 7FH is the highest, because the byte is used as a
// signed offset.
line_error read_displacement(const editor_assembler& as, std::string_view text, int32_t& out) {
    const bool negative = text.starts_with('-');
    const line_error error =
        read_checked(as, text, out, [negative](int32_t v) { return negative ? negative_byte(v) : v <= 0x7F; });
    out &= 0xFF;
    return error;
}

// Jump targets are read in pass 2 only, when every label is known.
line_error read_relative_target(const editor_assembler& as, std::string_view text, int32_t& out) {
    out = 0;
    if (as.assembler_pass == 1) return line_error::none;
    const named_value* label = find_name(as.label_table, text);
    if (label == nullptr) return read_displacement(as, text, out);
    // location_counter still holds the instruction's first address, as operands are read before
    // anything is emitted; the 2 is the length of a relative jump. A label at 8000H used from
    // 8010H gives 8000H - 8012H = -18, stored as EEH. Text that is no label is read as the
    // displacement itself.
    const int32_t distance = label->value - (as.location_counter + 2);
    if (distance < -128 || distance > 127) return line_error::out_of_range;
    out = distance & 0xFF;
    return line_error::none;
}

line_error read_absolute_target(const editor_assembler& as, std::string_view text, int32_t& out) {
    out = 0;
    // In pass 1 the target counts as 0, so a jump to a later label raises no error; its length
    // comes from the byte template and does not depend on the value. In pass 2 a label is tried
    // before a number or EQU name.
    if (as.assembler_pass == 1) return line_error::none;
    if (const named_value* label = find_name(as.label_table, text)) {
        out = label->value;
        return line_error::none;
    }
    return read_word(as, text, out);
}

// How each operand_kind is read, and whether it fills the displacement (d, e)
// or the value (n, nn) of the emitter.
struct operand_rule {
    line_error (*read)(const editor_assembler&, std::string_view, int32_t&);
    bool displacement;
};
// Indexed by operand_kind, so the rows must stay in that enum's order; the static_assert below
// catches a wrong count but not a swapped pair.
constexpr operand_rule operand_rules[] = {
    {read_byte, false},        {read_strict_byte, false},    {read_word, false},
    {read_displacement, true}, {read_relative_target, true}, {read_absolute_target, false},
};
static_assert(std::size(operand_rules) == static_cast<std::size_t>(operand_kind::absolute_target) + 1);

}  // namespace

std::string_view error_text(line_error error) { return error_texts[static_cast<std::size_t>(error)]; }

// ---- The passes ----------------------------------------------------------

enum class line_kind : uint8_t { unmatched, instruction, directive };

// What one line did. kind separates a line that nothing recognised, which becomes a syntax error,
// from directives and from instructions, which alone make the source count as having code.
// overflow only leads to a warning and does not fail the pass.
struct editor_assembler::line_outcome {
    line_error error = line_error::none;
    bool overflow = false;
    line_kind kind = line_kind::unmatched;
};

editor_assembler::editor_assembler(uint8_t* memory_map) : memory_map_(memory_map) {}

// Runs pass 1 to collect names and addresses, then pass 2 to build bytes in code_. assembler_pass
// also records the outcome: 3 after success, 4 after failure. The memory map is written only after
// both passes finish without an error, so a failed run leaves the previous contents in place.
assembly_result editor_assembler::assemble_source(std::string_view text, assembly_report& report) {
    equ_table.clear();
    label_table.clear();
    // The first entry stands for the start address 0 that each pass begins with; ORG lines append
    // after it.
    org_table.assign(1, 0);
    assembler_pass = 1;
    report.messages.insert(report.messages.end(), {"Starting Pass: 1", "Building EQU and Label Tables."});
    assembly_result result = assembly_result::no_code;
    // Leaves the loop either through the break after a clean pass 2 or with assembler_pass still
    // at the pass that had errors, which is what the test below relies on.
    while (run_pass(text, report, result) == 0) {
        if (assembler_pass == 2) {
            assembler_pass = 3;
            break;
        }
        assembler_pass = 2;
        report.messages.insert(report.messages.end(),
                               {"Found " + std::to_string(equ_table.size()) + " EQU values",
                                "Found " + std::to_string(label_table.size()) + " LABEL values.", std::string(44, '*'),
                                "Starting Pass: 2", "Clearing Z80 Memory Map.", "Building Code."});
        // Addresses that no line fills, such as gaps made by ORG or DEFS, therefore end up as 0.
        code_.assign(memory_size, 0);
    }
    report.position = report.steps;
    if (assembler_pass != 3) {
        assembler_pass = 4;
        report.messages.insert(report.messages.end(),
                               {std::string(27, '*'), "** Compilation Failure **", std::string(27, '*')});
        return assembly_result::failed;
    }
    // Replaces all 65536 bytes, not just the assembled ranges, so memory_map_ must point to at
    // least that many.
    std::memcpy(memory_map_, code_.data(), memory_size);
    if (result == assembly_result::code_built)
        report.messages.insert(report.messages.end(),
                               {std::string(33, '*'), "** Compilation Successful **", std::string(33, '*')});
    else
        report.messages.push_back("* Successful Compilation - No Code To Build!");
    report.errors.push_back("No Errors.");
    return result;
}

int editor_assembler::run_pass(std::string_view text, assembly_report& report, assembly_result& result) {
    // Each pass starts again at address 0 and must advance through the same addresses, or the
    // labels from pass 1 would not fit the bytes of pass 2.
    location_counter = 0;
    int errors = 0;
    long line_number = 1;
    std::string raw;
    for (std::size_t at = 0; at < text.size(); ++line_number) {
        const text_line line = next_line(text, at);
        at = line.next;
        // An ended line reaches the normaliser with CR LF, whichever line end
        // it had: its rules count the two characters of the line end the
        // edit control writes (a ";" just before a DEFB line's last character
        // starts a comment unless the line has no line end).
        raw.assign(line.text);
        if (line.ended) raw += "\r\n";

        // The length passed excludes the added CR LF, so the line end does not count towards the
        // 255 characters.
        const line_outcome out = assemble_line(raw, line.text.size());
        const auto shown = [&line] { return "Text: " + std::string(line.text); };
        if (out.overflow)
            report.messages.insert(report.messages.end(), {"Warning: Memory map top has been exceeded.", shown()});
        if (out.error != line_error::none) {
            ++errors;
            report.errors.insert(
                report.errors.end(),
                {"Line: " + std::to_string(line_number) + " -> " + std::string(error_text(out.error)), shown(), ""});
        }
        // Data directives alone leave the result at no_code, although their bytes are still copied
        // to the memory map.
        if (out.kind == line_kind::instruction) result = assembly_result::code_built;
        // Stops at the 100th faulty line; the nonzero count returned then ends the run.
        if (errors > error_limit) {
            report.messages.push_back("To many errors!");
            break;
        }
        if (report.position < report.steps) ++report.position;
    }
    return errors;
}

editor_assembler::line_outcome editor_assembler::assemble_line(std::string_view raw, std::size_t length) {
    line_outcome out;
    // The limit applies to the whole line, label included, so the label takes characters away from
    // the statement.
    const label_split split = split_label(raw.substr(0, line_limit));
    const normalized_line line = normalize_line(split.rest);
    // A line whose text goes on past the limit is refused before its label is defined, since
    // assembling only the part read could silently change its meaning.
    if (length > line_limit && !line.tail_ignored &&
        !only_blanks_and_comment(raw.substr(line_limit, length - line_limit))) {
        out.error = line_error::syntax_error;
        return out;
    }
    if (!split.name.empty()) {
        out.kind = line_kind::directive;
        // Labels are entered in pass 1 only; in pass 2 each would be found as already defined.
        // Marking the line as a directive first keeps a line with nothing but a label from being a
        // syntax error.
        if (assembler_pass == 1) out.error = define_label(upper(split.name));
        if (out.error != line_error::none) return out;
    }
    if (line.text.empty()) return out;
    // Resets the mark set by the label, because the statement after it has to be recognised on its
    // own.
    out.kind = line_kind::unmatched;
    assemble_statement(line.text, out);
    // A more precise error, such as an operand out of range, is kept; only a line without any gets
    // the general one.
    if (out.kind == line_kind::unmatched && out.error == line_error::none) out.error = line_error::syntax_error;
    return out;
}

void editor_assembler::assemble_statement(std::string_view text, line_outcome& out) {
    using directive_handler = line_error (editor_assembler::*)(std::string_view, bool&);
    struct directive {
        std::string_view word;
        bool any_operands;  // taken whatever commas, parentheses or colons follow
        directive_handler run;
    };
    static constexpr directive directives[] = {
        {"DEFM", true, &editor_assembler::define_message}, {"DEFB", true, &editor_assembler::define_bytes},
        {"ORG", false, &editor_assembler::origin},         {"DEFW", false, &editor_assembler::define_word},
        {"DEFS", false, &editor_assembler::define_space},
    };

    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    const std::string_view operand = blank == npos ? std::string_view{} : text.substr(blank + 1);
    // A comma, parenthesis or colon rules out EQU, ORG, DEFW and DEFS, and such a line goes on to
    // the instruction matcher. DEFM and DEFB are exempt because their operands may contain these
    // characters.
    const bool plain = text.find_first_of(",():") == npos;
    // Tested before the directive words, so the name may even be one of them: "ORG EQU 5" defines
    // ORG. For "SIZE EQU 10" the operand is "EQU 10", and skipping four characters leaves "10".
    if (plain && operand.substr(0, operand.find(' ')) == "EQU") {
        out.kind = line_kind::directive;
        const std::string_view value = operand.size() > 4 ? operand.substr(4) : std::string_view{};
        if (assembler_pass == 1) out.error = define_equ(word, value);
        return;
    }
    for (const directive& d : directives) {
        if (word != d.word || !(plain || d.any_operands)) continue;
        out.kind = line_kind::directive;
        out.error = (this->*d.run)(operand, out.overflow);
        return;
    }
    assemble_instruction(text, out);
}

void editor_assembler::assemble_instruction(std::string_view text, line_outcome& out) {
    // Text that matches a table pattern as it stands has no operands to read, and both values stay
    // -1. Otherwise recognise_statement supplies the pattern to look up together with the operand
    // texts.
    int index = find_pattern(text);
    int32_t value = -1, displacement = -1;
    if (index < 0) {
        const std::optional<statement_shape> shape = recognise_statement(text);
        if (!shape) return;
        index = find_pattern(shape->pattern);
        if (index < 0) return;
        // On an operand error nothing is emitted and the location counter stays where it was; kind
        // remains unmatched, but the error is already set.
        out.error = evaluate_operands(*shape, value, displacement);
        if (out.error != line_error::none) return;
    }
    out.kind = line_kind::instruction;
    out.overflow = emit_pattern(index, value, displacement) != 0;
}

// Stops at the first faulty operand. Results go to one of two places, so two operands of the same
// class in one statement would overwrite each other.
line_error editor_assembler::evaluate_operands(const statement_shape& shape, int32_t& value,
                                               int32_t& displacement) const {
    for (int n = 0; n < shape.operand_count; ++n) {
        const operand_text& operand = shape.operands[static_cast<std::size_t>(n)];
        const operand_rule& rule = operand_rules[static_cast<std::size_t>(operand.kind)];
        int32_t read = 0;
        if (const line_error error = rule.read(*this, operand.text, read); error != line_error::none) return error;
        (rule.displacement ? displacement : value) = read;
    }
    return line_error::none;
}

// ---- Emitting ------------------------------------------------------------

bool editor_assembler::advance() {
    // Returns true as the counter passes the top: a byte put at FFFFH is still stored there, then
    // the counter wraps to 0000H.
    if (++location_counter <= 0xFFFF) return false;
    location_counter = 0;
    return true;
}

bool editor_assembler::put_byte(int value) {
    // Pass 1 only counts, which gives labels their addresses. The cast keeps the low byte, so
    // callers may pass a whole word to emit its low half.
    if (assembler_pass == 2) code_[static_cast<std::size_t>(location_counter)] = static_cast<uint8_t>(value);
    return advance();
}

int editor_assembler::emit_pattern(int index, int32_t value, int32_t displacement) {
    const byte_template& bytes = mnemonic_table[static_cast<std::size_t>(index)].bytes;
    // Two slots with only a value take it low byte first: 1234H gives 34H, 12H. A single slot
    // takes whichever operand is present, with -1 meaning absent. When both are present, the
    // displacement comes before the value.
    int32_t slots[2] = {value, value >> 8};
    if (bytes.slot_count() == 1)
        slots[0] = value != -1 ? value : displacement;
    else if (value != -1 && displacement != -1)
        slots[0] = displacement, slots[1] = value;
    bool overflow = false;
    int next = 0;
    for (int n = 0; n < bytes.length(); ++n) {
        const int16_t b = bytes.bytes[static_cast<std::size_t>(n)];
        // The |= does not short-circuit, so every byte is put even after an overflow.
        overflow |= put_byte(b == operand_slot ? slots[next++] : b);
    }
    return overflow ? 1 : 0;
}

// ---- Directives ----------------------------------------------------------

bool editor_assembler::name_defined(std::string_view name) const {
    return find_name(equ_table, name) != nullptr || find_name(label_table, name) != nullptr;
}

line_error editor_assembler::define_equ(std::string_view name, std::string_view operand) {
    // Order is priority, the last match winning: a one-character name that is already defined is
    // reported as too short. define_label orders its checks differently, so there a full table
    // outranks everything else.
    const line_error fault = last_applying({
        {name.size() > equ_name_limit, line_error::name_too_long},
        {name_defined(name), line_error::name_already_defined},
        {equ_table.size() >= name_table_limit, line_error::name_table_full},
        {name.size() < 2, line_error::name_too_short},
    });
    if (fault != line_error::none) return fault;
    int32_t value = 0;
    // The value is read while the table is being built, so it can use only EQU names from earlier
    // lines.
    if (const line_error error = read_word(*this, operand, value); error != line_error::none) return error;
    equ_table.push_back({std::string(name), value});
    return line_error::none;
}

line_error editor_assembler::define_label(const std::string& name) {
    const line_error fault = last_applying({
        {name_defined(name), line_error::name_already_defined},
        {name.size() > label_name_limit, line_error::name_too_long},
        {name.size() < 2, line_error::name_too_short},
        {label_table.size() >= name_table_limit, line_error::name_table_full},
    });
    // Runs before the rest of the line is assembled, so the label gets the address of the
    // statement that follows it.
    if (fault == line_error::none) label_table.push_back({name, location_counter});
    return fault;
}

line_error editor_assembler::origin(std::string_view operand, bool&) {
    int32_t address = 0;
    if (const line_error error = read_word(*this, operand, address); error != line_error::none) return error;
    // Pass 2 moves the counter again but must not record the address twice. The initial entry 0
    // counts towards the limit.
    if (assembler_pass == 1) {
        if (org_table.size() >= org_table_limit) return line_error::org_table_full;
        org_table.push_back(address);
    }
    location_counter = address;
    return line_error::none;
}

line_error editor_assembler::define_word(std::string_view operand, bool& overflow) {
    const int32_t value = operand_value(operand, equ_table);
    // The lower bound also catches the -1 of an unreadable operand. Labels are not accepted here,
    // as only the EQU table is searched.
    if (value < 0 || value > 0xFFFF) return line_error::invalid_number;
    overflow |= put_byte(value);
    overflow |= put_byte(value >> 8);
    return line_error::none;
}

line_error editor_assembler::define_space(std::string_view operand, bool& overflow) {
    const int32_t count = operand_value(operand, equ_table);
    if (count < 1 || count > 0xFFFF) return line_error::invalid_number;
    // Reserves space by moving the counter, writing nothing. From FFF0H a count of 20H reaches
    // 10010H, which wraps to 0010H and reports the overflow.
    location_counter += count;
    if (location_counter > 0xFFFF) {
        location_counter &= 0xFFFF;
        overflow = true;
    }
    return line_error::none;
}

// The operand is the quoted text, perhaps followed by ",0". A DEFM without
// a blank after it was no string line to the normaliser and has none.
line_error editor_assembler::define_message(std::string_view operand, bool& overflow) {
    // The text ends at the next double quote, so it cannot contain one itself.
    const std::size_t close = operand.starts_with('"') ? operand.find('"', 1) : npos;
    if (close == npos) return line_error::syntax_error;
    for (const char c : operand.substr(1, close - 1)) overflow |= put_byte(static_cast<unsigned char>(c));
    if (operand.substr(close + 1) == ",0") overflow |= put_byte(0);
    return line_error::none;
}

// Operands separated by commas: a character in single quotes, or a number
// or an EQU name.
line_error editor_assembler::define_bytes(std::string_view operands, bool& overflow) {
    std::size_t at = 0;
    while (true) {
        // For a quoted character this may find the comma inside the quotes, so end is set again
        // below. In "',',5" the search stops at index 1, but the operand ends at index 3 and the
        // next starts at 4.
        std::size_t end = operands.find(',', at);
        if (operands.substr(at).starts_with('\'')) {
            const bool quoted = at + 2 < operands.size() && operands[at + 2] == '\'' &&
                                (at + 3 == operands.size() || operands[at + 3] == ',');
            if (!quoted) return line_error::syntax_error;
            const char c = operands[at + 1];
            // Accepts only a blank up to the letter z; bytes from 80H up fail whether char is
            // signed or not.
            if (c < ' ' || c > 'z') return line_error::out_of_range;
            overflow |= put_byte(c);
            end = at + 3 == operands.size() ? npos : at + 3;
        } else {
            const int32_t value = operand_value(upper(operands.substr(at, end == npos ? npos : end - at)), equ_table);
            // Operands before a faulty one have already been emitted and have moved the counter;
            // the error still keeps the result out of the memory map.
            if (value == -1) return line_error::invalid_number;
            if (value > 0xFF) return line_error::out_of_range;
            overflow |= put_byte(value);
        }
        if (end == npos) return line_error::none;
        at = end + 1;
    }
}
