// Numbers, operand values, the symbol table, expressions, operand classes and
// the report of operands that an encoder does not accept.
#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

#include "assembler/assembly.h"
#include "assembler/upper_case.h"
#include "machine/z80_names.h"
#include "number_text/hex.h"
#include "number_text/number_parse.h"

namespace tessera {

namespace {

constexpr std::string_view MnemonicList =
    "/ADC/ADD/AND/BIT/CALL/CCF/CP/CPD/CPDR/CPI/CPIR/CPL/DAA/DEC/DI/DJNZ/EI/EX/EXX/HALT/IM/IN/INC/IND/INDR/INI/"
    "INIR/JP/JR/LD/LDD/LDDR/LDI/LDIR/NEG/NOP/OR/OTDR/OTIR/OUT/OUTD/OUTI/POP/PUSH/RES/RET/RETI/RETN/RL/RLA/RLC/"
    "RLCA/RLD/RR/RRA/RRC/RRCA/RRD/RST/SBC/SCF/SET/SLA/SRA/SRL/SUB/XOR/DB/DS/DW/END/EQU/ORG/BRK/SLIA/";

constexpr std::string_view OperandKeywords =
    "/A/B/C/(C)/D/E/H/L/AF/BC/DE/HL/AF'/(BC)/(DE)/(HL)/SP/(SP)/IX/(IX)/IY/(IY)/R/I/IXU/IXL/IYU/IYL/";

bool IsOperatorChar(char c) { return c == '*' || c == '/' || c == '+' || c == '-'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u >= 'A' && u <= 'Z';
}

// The closing parenthesis of the one at open, or npos.
size_t ClosingParenthesis(std::string_view text, size_t open) {
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) return i;
    }
    return std::string_view::npos;
}

// Groups nested deeper than this make the expression bad instead of
// exhausting the stack.
constexpr int MaxGroupDepth = 64;

bool FitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// One operator on two values: "/" rounds down (towards minus infinity, so
// -7/2 is -4 wherever it stands). None for a division by zero or a result
// beyond 32 bits.
std::optional<int32_t> ApplyOperator(int32_t left, int32_t right, char op) {
    const int64_t a = left;
    const int64_t b = right;
    int64_t r = 0;
    switch (op) {
    case '*': r = a * b; break;
    case '+': r = a + b; break;
    case '-': r = a - b; break;
    default:
        if (b == 0) return std::nullopt;
        r = a / b;
        if (a % b != 0 && (a < 0) != (b < 0)) --r;
        break;
    }
    if (!FitsInt32(r)) return std::nullopt;
    return static_cast<int32_t>(r);
}

// Reads an expression once, from left to right, and computes on values:
// each operand (a number in any radix, a name, or a group in parentheses) is
// read where it stands and becomes its value at once, with the run of signs
// before it folded into its own sign; "*" and "/" apply left to right to the
// values of a term, then "+" and "-" to the terms.
//
// An operand or a result that is no 32-bit value counts 0 with status "N",
// an undefined name 0 with "U", and the reading goes on. An operand without
// a digit is no number: an empty one ("1+", "2**3", "(5+)") or a run of
// signs alone ("1--") counts 0 with "N" as well. A text that is no
// expression (a group left open, a ")" too many, a second group beside the
// first within one group or at the top, a level that begins with "*" or "/",
// something right after a group or before a "(", groups nested too deep)
// has no value at all.
class ExpressionReader {
public:
    ExpressionReader(Assembly& assembly, std::string_view text) : assembly_(assembly), text_(text) {}

    std::optional<int32_t> Whole() {
        const std::optional<int32_t> v = Level(0);
        if (!v || pos_ != text_.size()) return std::nullopt;
        return v;
    }

private:
    bool At(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool AtOneOf(char a, char b) const { return At(a) || At(b); }

    // The status letter of a value that is none.
    int32_t Bad() {
        assembly_.CurrentStatement().LineStatus = 'N';
        return 0;
    }
    int32_t Checked(int64_t v) { return FitsInt32(v) ? static_cast<int32_t>(v) : Bad(); }
    int32_t Apply(int32_t left, int32_t right, char op) {
        const std::optional<int32_t> r = ApplyOperator(left, right, op);
        return r ? *r : Bad();
    }

    // Operands that read gives, joined by the operators a and b, applied
    // from left to right.
    template <class Read>
    std::optional<int32_t> Chain(char a, char b, Read read) {
        std::optional<int32_t> v = read();
        while (v && AtOneOf(a, b)) {
            const char op = text_[pos_++];
            const std::optional<int32_t> next = read();
            if (!next) return std::nullopt;
            v = Apply(*v, *next, op);
        }
        return v;
    }

    // The whole text or a group, up to its end or to the group's ")": terms
    // joined by "+" and "-", each a chain of factors joined by "*" and "/".
    std::optional<int32_t> Level(int depth) {
        if (AtOneOf('*', '/')) return std::nullopt;
        bool group = false;  // one group a level
        return Chain('+', '-', [&] { return Chain('*', '/', [&] { return Factor(depth, group); }); });
    }

    // A run of signs and the operand it belongs to.
    std::optional<int32_t> Factor(int depth, bool& group) {
        bool minus = false;
        for (; AtOneOf('+', '-'); ++pos_) minus ^= text_[pos_] == '-';
        int32_t v;
        if (At('(')) {
            if (group || depth == MaxGroupDepth) return std::nullopt;
            group = true;
            ++pos_;
            const std::optional<int32_t> inner = Level(depth + 1);
            if (!inner || !At(')')) return std::nullopt;
            ++pos_;
            v = Checked(minus ? -int64_t{*inner} : *inner);
        } else {
            const size_t start = pos_;
            while (pos_ < text_.size() && !IsOperatorChar(text_[pos_]) && !AtOneOf('(', ')')) ++pos_;
            const std::string_view operand = text_.substr(start, pos_ - start);
            if (!operand.empty() && IsLetter(operand[0])) {
                const int64_t name = assembly_.SymbolValue(operand);
                v = Checked(minus ? -name : name);
            } else {
                // The sign is read with the digits, so that -2147483648 is a number.
                std::string number(minus ? 1 : 0, '-');
                number += operand;
                v = assembly_.CurrentStatement().value(number);
            }
        }
        // An operand ends at an operator, at the end of its group or of the text.
        if (pos_ < text_.size() && !IsOperatorChar(text_[pos_]) && !At(')')) return std::nullopt;
        return v;
    }

    Assembly& assembly_;
    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

std::string ByteHex(int byte) { return Hex2(static_cast<uint32_t>(byte)); }

int32_t Statement::OneWord(int64_t v) {
    if ((v < -0xFFFF || v > 0xFFFF) && LineStatus == ' ') LineStatus = 'O';
    return static_cast<int32_t>(v & 0xFFFF);
}

int32_t Statement::OneByte(int64_t v) {
    const bool fits = (v >= -0x80 && v <= 0xFF) || (v >= 0xFF80 && v <= 0xFFFF);
    if (!fits && LineStatus == ' ') LineStatus = 'O';
    return static_cast<int32_t>(v & 0xFF);
}

int32_t Statement::Hex16(std::string_view text) { return OneWord(value(text)); }

int32_t Statement::Hex8(std::string_view text) { return OneByte(value(text)); }

std::string StripParentheses(std::string_view text) {
    if (text.size() < 2) return "";
    return Upper(text.substr(1, text.size() - 2));
}

std::string StripIndexPrefix(std::string_view text) {
    if (text.size() < 4) return "";
    return Upper(text.substr(3, text.size() - 4));
}

int32_t Statement::IndirectHex16(std::string_view text) { return Hex16(StripParentheses(text)); }
int32_t Statement::IndirectHex8(std::string_view text) { return Hex8(StripParentheses(text)); }
int32_t Statement::DisplacementHex8(std::string_view text) { return OneByte(value(StripIndexPrefix(text))); }

// ---- Symbols ---------------------------------------------------------------

bool Assembly::AddSymbol(int32_t address, std::string_view name, bool reset) {
    if (reset) {
        symbols_.clear();
        firstEntry_.clear();
        newestFirst_ = true;
        return false;
    }
    std::string key = Upper(name);
    if (key.empty() || key.back() != ':') key += ':';
    if (key.size() < 2) return false;
    for (size_t i = 0; i + 1 < key.size(); ++i) {
        const char c = key[i];
        const bool ok = (c >= 'A' && c <= 'Z') || c == '_' || (IsDigit(c) && i > 0);
        if (!ok) return false;
    }
    symbols_.push_back(Symbol{key, address & 0xFFFF});
    firstEntry_[key] = symbols_.size() - 1;  // the newest definition is found first
    pendingLabel_ = static_cast<long>(symbols_.size() - 1);
    return true;
}

std::string Assembly::SymbolTable() const {
    std::string t = "|";
    auto add = [&](const Symbol& s) { t += s.Name + Hex4(static_cast<uint32_t>(s.Value)) + "|"; };
    if (newestFirst_)
        for (auto it = symbols_.rbegin(); it != symbols_.rend(); ++it) add(*it);
    else
        for (const auto& s : symbols_) add(s);
    return t;
}

int32_t Assembly::SymbolValue(std::string_view name) {
    std::string key = Upper(name);
    if (key == "$") return LocationCounter & 0xFFFF;
    if (key.empty() || key.back() != ':') key += ':';
    const auto it = firstEntry_.find(key);
    if (it == firstEntry_.end()) {
        statement_.LineStatus = 'U';
        return 0;
    }
    return symbols_[it->second].Value;
}

int32_t Statement::SymbolValue(std::string_view name) { return assembly_.SymbolValue(name); }

int32_t Statement::LookupSymbol16(std::string_view name) { return OneWord(SymbolValue(name)); }

int32_t Statement::LookupSymbol8(std::string_view name) { return OneByte(SymbolValue(name)); }

int32_t Statement::LookupIndirectSymbol16(std::string_view text) { return LookupSymbol16(StripParentheses(text)); }

int32_t Statement::LookupIndirectSymbol8(std::string_view text) { return LookupSymbol8(StripParentheses(text)); }

int32_t Statement::LookupIndexSymbol(std::string_view text) {
    const std::string d = StripIndexPrefix(text);
    if (d.size() == 1) {  // a sign with nothing after it is no number
        LineStatus = 'N';
        return 0;
    }
    if (d.empty() || d.substr(1) == "$") {  // "$" is no name here
        LineStatus = 'U';
        return 0;
    }
    const int64_t v = SymbolValue(d.substr(1));
    return OneByte(d[0] == '-' ? -v : v);
}

// ---- Expressions -------------------------------------------------------------

int32_t Assembly::ExpressionValue(std::string_view text) {
    const std::optional<int32_t> v = ExpressionReader(*this, text).Whole();
    if (v) return *v;
    statement_.LineStatus = 'N';
    return 0;
}

std::string Assembly::EvaluateExpression(std::string_view text) {
    // An expression wholly in one pair of parentheses is an address in an
    // instruction's operand: its value goes back between them.
    const bool outer = !text.empty() && text[0] == '(' && ClosingParenthesis(text, 0) == text.size() - 1;
    const std::string v = std::to_string(ExpressionValue(text));
    return outer ? "(" + v + ")" : v;
}

// ---- Mnemonics, classes and codes ---------------------------------------------

bool IsMnemonic(std::string_view word) {
    if (word.empty() || word.find('/') != std::string_view::npos) return false;
    std::string key(1, '/');
    key += Upper(word);
    key += '/';
    return MnemonicList.find(key) != std::string_view::npos;
}

std::string ClassifyOperand(std::string_view input) {
    std::string text;
    for (char c : input)
        if (c != ' ' && c != '\t') text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (OperandKeywords.find(text) != std::string_view::npos) return text;
    const char first = text[0];
    if (IsDigit(first) || first == '+' || first == '-') return "n";
    if (first != '(') return "label";
    // An indirect operand without its closing parenthesis has no class.
    if (text.back() != ')' || text.size() < 3) return "";
    if (text.size() < 4 || (text[3] != '+' && text[3] != '-')) {
        const char second = text[1];
        return (IsDigit(second) || second == '+' || second == '-') ? "(n)" : "(label)";
    }
    const std::string reg = text.substr(1, 2);
    if (reg != "IX" && reg != "IY") return "";
    const bool number = text.size() > 4 && (IsDigit(text[4]) || text[4] == '+' || text[4] == '-');
    return "(" + reg + (number ? "+n)" : "+label)");
}

int RegisterCode(std::string_view text) { return std::max(CodeOfName(kRegisterNames, Upper(text)), 0); }

int RegisterPairCode(std::string_view text) {
    const std::string u = Upper(text);
    if (u == "(DE)") return 1;
    if (u == "IX" || u == "IY") return 2;  // the index registers take HL's place
    if (const int code = CodeOfName(kPairNames, u); code >= 0) return code;
    return std::max(CodeOfName(kStackPairNames, u), 0);
}

int ConditionCode(std::string_view text) { return std::max(CodeOfName(kConditionNames, Upper(text)), 0); }

void Statement::ReportBadOperands(std::string_view mnemonic, std::initializer_list<const Operand*> operands) {
    ObjectCode.Clear();
    ListingText = Upper(mnemonic);
    if (ListingText.size() < 4)
        ListingText.resize(4, ' ');
    else
        ListingText += ' ';
    for (const Operand* op : operands)
        if (op && !op->Missing) {
            ListingText += ' ';
            ListingText += Upper(op->Text);
        }
    LineStatus = 'O';
    // The rest of the statement, up to the line end, comment or end of source.
    for (;;) {
        const Token t = NextToken();
        if (t.EndsStatement()) break;
        ListingText += ' ';
        ListingText += Upper(t.text);
    }
    PutBack();
}

// ---- Reading a statement -------------------------------------------------------

Token Statement::NextToken() { return assembly_.NextToken(); }
void Statement::PutBack() { assembly_.NextToken(Assembly::LexerMode::Push); }

Operand Statement::ReadOperand() {
    Operand op;
    Token t = NextToken();
    if (t.EndsStatement()) {
        PutBack();
        return op;
    }
    op.Missing = false;
    op.Text = std::move(t.text);
    op.Class = ClassifyOperand(op.Text);
    op.Kind = KindOfClass(op.Class);
    op.Expression = assembly_.ExpressionSeen;
    if (op.Expression) op.ExpressionText = assembly_.ExpressionText;
    return op;
}

OperandKind KindOfClass(std::string_view cls) {
    using K = OperandKind;
    struct Entry {
        std::string_view cls;
        OperandKind kind;
    };
    // clang-format off
    static constexpr Entry kClasses[] = {
        {"B", K::B},           {"C", K::C},           {"D", K::D},
        {"E", K::E},           {"H", K::H},           {"L", K::L},
        {"(HL)", K::IndirectHL}, {"A", K::A},         {"BC", K::BC},
        {"DE", K::DE},         {"HL", K::HL},         {"SP", K::SP},
        {"AF", K::AF},         {"AF'", K::AlternateAF}, {"IX", K::IX},
        {"IY", K::IY},         {"IXU", K::IXU},       {"IXL", K::IXL},
        {"IYU", K::IYU},       {"IYL", K::IYL},       {"I", K::I},
        {"R", K::R},           {"(C)", K::IndirectC}, {"(BC)", K::IndirectBC},
        {"(DE)", K::IndirectDE}, {"(SP)", K::IndirectSP}, {"(IX)", K::IndirectIX},
        {"(IY)", K::IndirectIY}, {"n", K::Number},    {"label", K::Label},
        {"(n)", K::IndirectNumber}, {"(label)", K::IndirectLabel}, {"(IX+n)", K::IXNumber},
        {"(IX+label)", K::IXLabel}, {"(IY+n)", K::IYNumber}, {"(IY+label)", K::IYLabel},
    };
    // clang-format on
    if (cls.empty()) return K::None;
    for (const Entry& e : kClasses)
        if (e.cls == cls) return e.kind;
    return K::KeywordPart;
}

int IndexPrefixOf(OperandKind k) {
    using K = OperandKind;
    // clang-format off
    switch (k) {
        case K::IX: case K::IXU: case K::IXL: case K::IndirectIX: case K::IXNumber: case K::IXLabel: return 0xDD;
        case K::IY: case K::IYU: case K::IYL: case K::IndirectIY: case K::IYNumber: case K::IYLabel: return 0xFD;
        default: return 0;
    }
    // clang-format on
}

int32_t Statement::IndexDisplacement(const Operand& op) {
    if (op.Kind == OperandKind::IndirectIX || op.Kind == OperandKind::IndirectIY) return 0;
    if (op.Kind == OperandKind::IXNumber || op.Kind == OperandKind::IYNumber) return DisplacementHex8(op.Text);
    return LookupIndexSymbol(op.Text);
}

bool IsCharacterConstant(const Operand& op) { return !op.Text.empty() && op.Text[0] == '"'; }

int Statement::CharacterConstant(const Operand& op) {
    if (op.Text.size() < 2 || op.Text[1] == '"') {  // no character between the quotes
        LineStatus = 'N';
        return 0;
    }
    size_t pos = 1;
    return CharacterCode(op.Text, pos);
}

int Statement::CharacterCode(std::string_view text, size_t& pos) {
    const int code = NextCodePageByte(text, pos);
    if (code >= 0) return code;
    if (LineStatus == ' ') LineStatus = 'O';
    return 0;
}

std::string ListOperand(const Operand& op) {
    if (op.Missing) return "";
    if (IsCharacterConstant(op)) return op.Text;  // as written, case kept
    if (op.Kind >= OperandKind::IXNumber)
        return (IndexPrefixOf(op.Kind) == 0xDD ? "(IX" : "(IY") + StripIndexPrefix(op.Text) + ")";
    if (op.Kind != OperandKind::None && op.Kind < OperandKind::Number) return op.Class;  // a keyword
    if (op.Expression && IsValue(op.Kind)) return op.ExpressionText;
    return Upper(op.Text);
}

std::string MnemonicField(std::string_view word) {
    std::string f = Upper(word);
    if (f.size() < 5) f.resize(5, ' ');
    return f;
}

}  // namespace tessera
