// The recognisers of the editor assembler. A line is taken by the shape of
// its last "(", ")" and ",": parentheses before the comma (a store), after
// it (a load), parentheses without a comma (an indexed one-operand
// instruction), a comma without parentheses (immediate loads and
// arithmetic, conditional jumps), or neither (jumps, calls, logic with a
// byte). The normaliser has taken the blanks around commas away; "(IX)" and
// "(IY)" without "+d" are not indexed operands. A parenthesis stands next
// to its comma and at the end of the line as the pattern has it, so no
// character around it goes unread: LD BC,-(5), LD (5)+1,A and IN A,(5)+1
// are no loads or stores.
#include "editor/assembler_statements.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr auto npos = std::string_view::npos;

template <typename Words>
bool one_of(std::string_view text, const Words& words) {
    return std::ranges::find(words, text) != std::ranges::end(words);
}
bool one_of(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::ranges::find(words, text) != words.end();
}

constexpr std::string_view registers[] = {"A", "B", "C", "D", "E", "H", "L"};
constexpr std::string_view pairs[] = {"BC", "DE", "HL", "IX", "IY", "SP"};
constexpr std::string_view conditions[] = {"C", "M", "NC", "NZ", "P", "PE", "PO", "Z"};
// The one-operand instructions that take (IX+d) and (IY+d).
constexpr std::string_view indexed_heads[] = {"AND ", "OR ", "XOR ", "INC ", "DEC ", "RRC ", "RL ",
                                              "RLC ", "RR ", "SLA ", "SRA ", "SRL ", "SUB ", "CP "};

// The places the recognisers look at.
struct line_marks {
    std::string_view line;
    std::size_t open, close, comma, colon;  // the last of each, or npos
    std::size_t first_comma;
    std::string_view first_word;     // up to the first blank
    std::string_view after_comma;    // after the first comma
    std::string_view first_operand;  // from the first blank to the first comma

    explicit line_marks(std::string_view text)
        : line(text),
          open(text.rfind('(')),
          close(text.rfind(')')),
          comma(text.rfind(',')),
          colon(text.rfind(':')),
          first_comma(text.find(',')),
          first_word(text.substr(0, text.find(' '))) {
        if (first_comma != npos) after_comma = text.substr(first_comma + 1);
        const std::size_t blank = text.find(' ');
        if (blank != npos) first_operand = text.substr(blank + 1, first_comma == npos ? npos : first_comma - blank - 1);
    }

    // Whether the last ")" ends the line.
    bool closes_line() const { return close + 1 == line.size(); }
    std::string head(std::size_t at) const { return std::string(line.substr(0, at)); }
    std::string_view between(std::size_t from, std::size_t to) const { return line.substr(from + 1, to - from - 1); }
    // The "+" of "(IX+" or "(IY+" when the last parenthesis is indexed.
    std::size_t index_plus() const {
        const std::size_t plus = line.find('+', open);
        if (plus == npos || plus > close) return npos;
        return one_of(between(open, plus), {"IX", "IY"}) ? plus : npos;
    }
};

statement_shape shape(std::string pattern, operand_text first) { return {std::move(pattern), {first}, 1}; }
statement_shape shape(std::string pattern, operand_text first, operand_text second) {
    return {std::move(pattern), {first, second}, 2};
}

// "(" before ")" before ",": LD (IX+d),r, LD (IX+d),n, OUT (n),A,
// LD (nn),A, LD (nn),rr, LD (HL),n.
std::optional<statement_shape> store_shape(const line_marks& m) {
    if (m.first_comma != m.close + 1) return std::nullopt;
    if (const std::size_t plus = m.index_plus(); plus != npos) {
        const operand_text d{m.between(plus, m.close), operand_kind::displacement};
        if (one_of(m.after_comma, registers)) return shape(m.head(plus) + "+d)," + std::string(m.after_comma), d);
        return shape(m.head(plus) + "+d),n", d, {m.after_comma, operand_kind::byte});
    }
    const std::string head = m.head(m.open);
    const std::string_view inside = m.between(m.open, m.close);
    if (m.after_comma == "A" && head == "OUT ") return shape("OUT (n),A", {inside, operand_kind::strict_byte});
    if (m.after_comma == "A" && head == "LD ") return shape("LD (nn),A", {inside, operand_kind::word});
    if (one_of(m.after_comma, pairs))
        return shape(head + "(nn)," + std::string(m.after_comma), {inside, operand_kind::word});
    if (inside == "HL") return shape(head + "(HL),n", {m.after_comma, operand_kind::byte});
    return std::nullopt;
}

// "," before "(" before ")": r,(IX+d), b,(IX+d), IN A,(n), rr,(nn).
std::optional<statement_shape> load_shape(const line_marks& m) {
    if (m.open != m.comma + 1 || !m.closes_line()) return std::nullopt;
    if (const std::size_t plus = m.index_plus(); plus != npos)
        return shape(m.head(plus) + "+d)", {m.between(plus, m.close), operand_kind::displacement});
    const std::string head = m.head(m.comma);
    const std::string_view inside = m.between(m.open, m.close);
    if (head == "IN A") return shape("IN A,(n)", {inside, operand_kind::strict_byte});
    return shape(head + ",(nn)", {inside, operand_kind::word});
}

// Parentheses without a comma: INC (IX+d), RL (IY+d), CP (IX+d), ...
std::optional<statement_shape> indexed_shape(const line_marks& m) {
    const std::size_t plus = m.index_plus();
    if (plus == npos || !m.closes_line() || !one_of(m.line.substr(0, m.open), indexed_heads)) return std::nullopt;
    return shape(m.head(plus) + "+d)", {m.between(plus, m.close), operand_kind::displacement});
}

// A comma without parentheses: ADD/ADC/SBC A,n, LD r,n, LD rr,nn,
// JP/CALL cc,nn, DJNZ,e and JR cc,e.
std::optional<statement_shape> immediate_shape(const line_marks& m) {
    const std::string head = m.head(m.comma);
    const std::string_view word = m.first_word;
    if (one_of(word, {"ADD", "ADC", "SBC"}) || (word == "LD" && one_of(m.first_operand, registers)))
        return shape(head + ",n", {m.after_comma, operand_kind::byte});
    if (word == "LD" && one_of(m.first_operand, pairs)) return shape(head + ",nn", {m.after_comma, operand_kind::word});
    if (one_of(word, {"JP", "CALL"}) && one_of(m.first_operand, conditions))
        return shape(std::string(word) + " " + std::string(m.first_operand) + ",nn",
                     {m.after_comma, operand_kind::absolute_target});
    if (m.line.starts_with("DJNZ,")) return shape("DJNZ,e", {m.after_comma, operand_kind::relative_target});
    if (word == "JR")
        return shape("JR " + std::string(m.first_operand) + ",e", {m.after_comma, operand_kind::relative_target});
    return std::nullopt;
}

// Neither comma nor parentheses: JR e, JP nn, CALL nn, SUB/AND/XOR/OR/CP n.
std::optional<statement_shape> single_shape(const line_marks& m) {
    const std::string_view word = m.first_word;
    const std::string_view operand = word.size() < m.line.size() ? m.line.substr(word.size() + 1) : std::string_view{};
    if (word == "JR") return shape("JR e", {operand, operand_kind::relative_target});
    if (one_of(word, {"JP", "CALL"})) return shape(std::string(word) + " nn", {operand, operand_kind::absolute_target});
    if (one_of(word, {"AND", "XOR", "OR", "CP", "SUB"}))
        return shape(std::string(word) + " n", {operand, operand_kind::strict_byte});
    return std::nullopt;
}

}  // namespace

std::optional<statement_shape> recognise_statement(std::string_view line) {
    const line_marks m(line);
    const bool open = m.open != npos, close = m.close != npos, comma = m.comma != npos;
    if (open && close && comma && m.open < m.close && m.close < m.comma) return store_shape(m);
    if (open && close && comma && m.comma < m.open && m.open < m.close) return load_shape(m);
    if (open && close && !comma && m.open < m.close) return indexed_shape(m);
    if (comma && !open && !close) return immediate_shape(m);
    if (!comma && !open && !close && m.colon == npos) return single_shape(m);
    return std::nullopt;
}
