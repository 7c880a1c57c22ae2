// The editor assembler's line normaliser, number parsers and operand values.
#include <algorithm>
#include <cstdint>

#include "editor/assembler.h"

namespace {

// At most this many characters of a line are read.
constexpr std::size_t line_limit = 255;
// The operands of a DEFM or DEFB line start after "DEFM " / "DEFB ".
constexpr std::size_t operand_start = 5;
// A DEFB line keeps nothing from this index on.
constexpr std::size_t byte_line_limit = 122;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool blank_or_control(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' || u == 0x7F;
}

bool only(std::string_view text, std::string_view allowed) {
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

// An ordinary line: single blanks, upper case, ended by ";", CR or LF.
// Blanks next to a comma go (LD A , 5 reads as LD A,5), and so do blanks
// just inside a parenthesis (LD ( 5 ),A reads as LD (5),A), except between
// single quotes.
normalized_line ordinary_line(std::string_view line) {
    normalized_line out;
    out.text.reserve(line.size());
    bool quoted = false;
    bool no_blank_after = false;  // the last character was a comma or "("
    for (const char c : line) {
        if (c == ';') {
            out.tail_ignored = true;
            break;
        }
        if (c == '\r' || c == '\n') break;
        if (c == '\'') quoted = !quoted;
        if (c == ' ' && (out.text.empty() || out.text.back() == ' ' || no_blank_after)) continue;
        no_blank_after = !quoted && (c == ',' || c == '(');
        const bool no_blank_before = !quoted && (c == ',' || c == ')');
        if (no_blank_before && !out.text.empty() && out.text.back() == ' ') out.text.pop_back();
        out.text += upper(c);
    }
    if (!out.text.empty() && out.text.back() == ' ') out.text.pop_back();
    return out;
}

// A line that matches nothing, so that it is reported as "Syntax Error.":
// the line as it came, with "d" for its first character.
normalized_line malformed(std::string_view line) {
    normalized_line out;
    out.text = line;
    out.text[0] = 'd';
    return out;
}

// A DEFB line: the operands keep their case. A ";" starts the comment
// unless a quote follows it (the character ';') or it is the last-but-one
// character (it then stays in the last operand, which does not take it).
// Blanks next to the commas between the operands go, and so do the blanks
// and the line end after the last one; a blank inside an operand stays, and
// the operand reader refuses it. So every operand is kept or the line is
// refused: a line whose operands reach past the limit is malformed.
normalized_line byte_line(std::string_view line) {
    std::size_t end = line.size();
    bool comment = false;
    for (std::size_t i = line.size(); i-- > operand_start;) {
        const bool quote_follows = i + 1 < line.size() && line[i + 1] == '\'';
        if (line[i] == ';' && !quote_follows && i + 2 != line.size()) {
            end = i;
            comment = true;
        }
    }
    std::string_view operands = line.substr(operand_start, end - operand_start);
    while (!operands.empty() && blank_or_control(operands.back())) operands.remove_suffix(1);
    if (operand_start + operands.size() > byte_line_limit) return malformed(line);

    normalized_line out;
    out.tail_ignored = comment;
    out.text = "DEFB ";
    for (std::size_t at = 0;;) {
        while (at < operands.size() && operands[at] == ' ') ++at;
        // A quoted character may be a comma or a blank itself.
        const bool quoted = at + 2 < operands.size() && operands[at] == '\'' && operands[at + 2] == '\'';
        const std::size_t comma = std::min(operands.find(',', quoted ? at + 3 : at), operands.size());
        std::string_view item = operands.substr(at, comma - at);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        out.text += item;
        if (comma == operands.size()) return out;
        out.text += ',';
        at = comma + 1;
    }
}

// A DEFM line: one double-quoted text, then ",0" perhaps, then blanks and a
// comment or the line end. The comment is looked for after the closing
// quote, so a "," or ";" in the string or in the comment is no mark of the
// line's own; a ";" before the opening quote makes the line malformed.
normalized_line string_line(std::string_view line) {
    normalized_line out;
    constexpr auto npos = std::string_view::npos;
    const std::size_t open = line.find('"');
    const std::size_t close = open == npos ? npos : line.find('"', open + 1);
    const std::size_t semicolon = line.find(';');
    bool well_formed = close != npos && (semicolon == npos || semicolon > open);
    bool zero = false;
    if (well_formed) {
        std::string_view rest = line.substr(close + 1);
        zero = rest.starts_with(",0");
        if (zero) rest.remove_prefix(2);
        const std::size_t next = rest.find_first_not_of(' ');
        out.tail_ignored = next != npos && rest[next] == ';';
        well_formed = out.tail_ignored || only(rest, " \r\n");
    }
    if (!well_formed) return malformed(line);
    out.text = "DEFM ";
    out.text.append(line.substr(open, close - open + 1));
    if (zero) out.text += ",0";
    return out;
}

struct number_syntax {
    int radix;
    bool sign;         // an optional leading "+" or "-"
    bool skip_blanks;  // blanks are passed over
};

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 16;  // no digit in any radix
}

int32_t read_number(std::string_view text, number_syntax syntax) {
    bool negative = false;
    if (syntax.sign && !text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int32_t value = 0;
    bool digits = false;
    for (const char c : text) {
        if (syntax.skip_blanks && c == ' ') continue;
        const int digit = digit_value(c);
        if (digit >= syntax.radix) return -1;
        value = std::min(value * syntax.radix + digit, number_too_large);
        digits = true;
    }
    // A number has a digit: a sign or a suffix alone ("-", "H") is none.
    if (!digits) return -1;
    if (negative && value < number_too_large) value = (0x10000 - value) & 0xFFFF;
    return value;
}

// The number suffixes and the parser each selects.
struct number_suffix {
    char letter;
    int32_t (*parse)(std::string_view);
};
constexpr number_suffix number_suffixes[] = {{'H', hex_value}, {'B', binary_value}, {'D', decimal_value}};

}  // namespace

normalized_line normalize_line(std::string_view raw) {
    if (!raw.empty() && raw.front() == '\r') return {};
    std::string line(raw);
    std::replace(line.begin(), line.end(), '\t', ' ');
    line.erase(0, line.find_first_not_of(' '));
    if (line.size() > line_limit) line.resize(line_limit);
    std::string kind = line.substr(0, operand_start);
    std::transform(kind.begin(), kind.end(), kind.begin(), upper);
    if (kind == "DEFM ") return string_line(line);
    if (kind == "DEFB ") return byte_line(line);
    return ordinary_line(line);
}

int32_t hex_value(std::string_view text) { return read_number(text, {16, true, true}); }
int32_t binary_value(std::string_view text) { return read_number(text, {2, false, false}); }
int32_t decimal_value(std::string_view text) { return read_number(text, {10, true, false}); }

int32_t operand_value(std::string_view text, const std::vector<named_value>& equ_table) {
    // A blank would leave what follows it unread.
    if (text.empty() || text.find(' ') != std::string_view::npos) return -1;
    for (const named_value& equ : equ_table)
        if (equ.name == text) return equ.value;
    const char last = text.back();
    for (const number_suffix& suffix : number_suffixes)
        if (last == suffix.letter) return suffix.parse(text.substr(0, text.size() - 1));
    return last >= '0' && last <= '9' ? decimal_value(text) : -1;
}
