// Numbers, operand values, the symbol table, expressions, operand classes and
// the report of operands that an encoder does not accept.
#include <algorithm>
#include <cctype>
#include <limits>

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

// Applies the operators a and b of one precedence level from left to right,
// as rewriting the text would: the leftmost one that is not the text's first
// character (that one is a sign) takes the operand before it (with the
// text's first character when that is its sign) and the one after it (with
// a sign that directly follows the operator, 2*-3), apply's result stands in
// their place, and the search goes on from where the result begins. Each
// operator applied costs one of steps; false when they run out.
//
// done holds the text before the search and unread the rest, reversed (its
// next character at the back): a result pushed back onto unread is read
// again exactly as the rewritten text would be, and a whole level takes time
// in proportion to its length instead of a copy of the text at every step.
template <class Apply>
bool ApplyLevel(std::string& text, char a, char b, size_t& steps, Apply apply) {
    std::string unread(text.rbegin(), text.rend());
    std::string done;
    auto take = [&unread] {
        const char c = unread.back();
        unread.pop_back();
        return c;
    };
    while (!unread.empty()) {
        const char c = take();
        if (done.empty() || (c != a && c != b)) {
            done += c;
            continue;
        }
        if (steps-- == 0) return false;
        size_t left = done.size();
        while (left > 0 && !IsOperatorChar(done[left - 1])) --left;
        if (left == 1 && (done[0] == '-' || done[0] == '+')) left = 0;
        const std::string leftOperand = done.substr(left);
        done.resize(left);
        std::string rightOperand;
        if (!unread.empty() && (unread.back() == '-' || unread.back() == '+')) rightOperand += take();
        while (!unread.empty() && !IsOperatorChar(unread.back())) rightOperand += take();
        const std::string result = apply(leftOperand, rightOperand, c);
        unread.append(result.rbegin(), result.rend());
    }
    text = std::move(done);
    return true;
}

// Each run of signs as the one sign it amounts to: minus for an odd number
// of minus signs, else plus. A group's value put back into the text makes
// such runs (-(2-7) gives --5), and so does a sign after an operator
// (5--3); folded, the operator steps read them as the arithmetic means
// (+5, 5+3).
std::string FoldSigns(std::string_view text) {
    std::string folded;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '+' && text[i] != '-') {
            folded += text[i++];
            continue;
        }
        bool minus = false;
        for (; i < text.size() && (text[i] == '+' || text[i] == '-'); ++i) minus ^= text[i] == '-';
        folded += minus ? '-' : '+';
    }
    return folded;
}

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
    if (d.empty() || d.substr(1) == "$") {  // "$" is no name here
        LineStatus = 'U';
        return 0;
    }
    const int64_t v = SymbolValue(d.substr(1));
    return OneByte(d[0] == '-' ? -v : v);
}

// ---- Expressions -------------------------------------------------------------

std::string Assembly::EvaluateExpression(std::string_view input) {
    // Parentheses nested deeper than this make the expression bad instead
    // of exhausting the stack.
    constexpr int MaxDepth = 64;
    if (expressionDepth_ >= MaxDepth) {
        statement_.LineStatus = 'N';
        return "0";
    }
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(expressionDepth_);
    std::string text(input);
    bool outer = false;
    if (!text.empty() && text[0] == '(' && ClosingParenthesis(text, 0) == text.size() - 1) {
        outer = true;
        text = text.substr(1, text.size() - 2);
    }
    const size_t open = text.find('(');
    if (open != std::string::npos) {
        const size_t close = ClosingParenthesis(text, open);
        if (close == std::string::npos) {
            // An open bracket: the expression has no value.
            statement_.LineStatus = 'N';
            return outer ? "(0)" : "0";
        }
        const std::string inner = EvaluateExpression(std::string_view(text).substr(open + 1, close - open - 1));
        text = text.substr(0, open) + inner + text.substr(close + 1);
    }
    text = FoldSigns(text);
    // A well-formed text has fewer operators than characters, and each step
    // removes one; a text that still has operators after that many steps is
    // malformed (an operator without a left operand, "*-4", gives back the
    // same text).
    size_t steps = text.size();
    const auto apply = [this](std::string_view left, std::string_view right, char op) {
        return ApplyOperator(left, right, op);
    };
    if (!ApplyLevel(text, '*', '/', steps, apply) || !ApplyLevel(text, '+', '-', steps, apply)) {
        statement_.LineStatus = 'N';
        return outer ? "(0)" : "0";
    }
    // A signed label ("-LBL", "+LBL") still needs its value; nothing after
    // its sign is an operator any more.
    if (text.size() > 1 && (text[0] == '-' || text[0] == '+') && !IsDigit(text[1]))
        text = ApplyOperator("0", std::string_view(text).substr(1), text[0]);
    // What is left must be a number: an operator without operands ("*5",
    // "/") leaves a text that is none.
    char status = ' ';
    tessera::value(text, &status);
    if (status != ' ') {
        statement_.LineStatus = 'N';
        text = "0";
    }
    // A positive value is written without its sign, as a number (ORG takes
    // only a number that begins with a digit).
    if (text.size() > 1 && text[0] == '+') text.erase(0, 1);
    return outer ? "(" + text + ")" : text;
}

std::string Assembly::ApplyOperator(std::string_view left, std::string_view right, char op) {
    auto operand = [&](std::string_view s) -> int64_t {
        bool negative = false;
        std::string_view body = s;
        if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
            negative = body[0] == '-';
            body.remove_prefix(1);
        }
        if (!body.empty() && IsLetter(body[0])) {
            const int64_t v = SymbolValue(body);
            return negative ? -v : v;
        }
        return statement_.value(s);
    };
    const int64_t a = operand(left);
    const int64_t b = operand(right);
    int64_t r = 0;
    bool bad = false;
    switch (op) {
    case '*': r = a * b; break;
    case '+': r = a + b; break;
    case '-': r = a - b; break;
    case '/':
        if (b == 0) {
            bad = true;
        } else {
            r = a / b;
            if ((a % b != 0) && ((a < 0) != (b < 0))) --r;  // rounded down
        }
        break;
    default: break;
    }
    if (bad || r > std::numeric_limits<int32_t>::max() || r < std::numeric_limits<int32_t>::min()) {
        statement_.LineStatus = 'N';
        r = 0;
    }
    return std::to_string(r);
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
    const int code = CodePageByte(text, pos);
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
