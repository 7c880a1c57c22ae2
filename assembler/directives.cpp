// The directives BRK, EQU, ORG, DB, DW and DS.
#include <cctype>
#include <optional>
#include <string_view>

#include "assembler/assembly.h"
#include "assembler/upper_case.h"
#include "number_text/number_parse.h"

namespace tessera {

namespace {

bool StartsName(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool StartsNumber(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-'; }

std::string Listed(const Operand& op) { return op.Expression ? op.ExpressionText : Upper(op.Text); }

// A directive has no memory operand: an operand in parentheses, whether the
// lexer gave it as "(" value ")" or it holds a number or a name alone ("(5)",
// "(BASE)", "((5))"), stands for its value.
bool IsGroup(std::string_view text) { return !text.empty() && text[0] == '('; }

}  // namespace

std::optional<int> Assembly::AssembleDirective(const std::string& w) {
    using Run = int (*)(Assembly&, const std::string&);
    struct Directive {
        std::string_view word;
        Run run;
    };
    static constexpr Directive kDirectives[] = {
        {"BRK", [](Assembly& a, const std::string&) { return a.DirectiveBreak(); }},
        {"EQU", [](Assembly& a, const std::string& w) { return a.DirectiveEqu(w); }},
        {"ORG", [](Assembly& a, const std::string& w) { return a.DirectiveOrg(w); }},
        {"DB", [](Assembly& a, const std::string& w) { return a.DirectiveData(w, false); }},
        {"DW", [](Assembly& a, const std::string& w) { return a.DirectiveData(w, true); }},
        {"DS", [](Assembly& a, const std::string& w) { return a.DirectiveSpace(w); }},
    };
    for (const Directive& d : kDirectives)
        if (d.word == w) return d.run(*this, w);
    return std::nullopt;
}

int Assembly::DirectiveBreak() {
    // A breakpoint at the address of the next statement; BRK takes its line
    // end and the empty lines after it, so it has no listing line.
    if (Pass == 2) machine_.ToggleBreakPoint(LocationCounter & 0xFFFF, Origin::Assembly);
    while (NextToken().kind == Token::Kind::LineEnd) {
    }
    NextToken(LexerMode::Push);
    return 0;
}

int Assembly::DirectiveEqu(const std::string& w) {
    Statement& st = statement_;
    const Operand x = st.ReadOperand();
    if (x.Missing) {
        st.ReportBadOperands(w);
        return 0;
    }
    // The value, kept as computed (it is cut only where it is stored): "$"
    // keeps the label's own address, a label gives its value.
    auto valueOf = [&]() -> int32_t {
        if (IsGroup(x.Text)) return ExpressionValue(x.Text);
        if (x.Kind == OperandKind::Label && !IsCharacterConstant(x)) return SymbolValue(x.Text);
        return st.value(x.Text);
    };
    const bool dollar = x.Text == "$";
    if (Pass == 1) {
        if (pendingLabel_ >= 0 && !dollar) symbols_[static_cast<size_t>(pendingLabel_)].Value = valueOf();
        return 0;
    }
    // Pass 2: an EQU needs a label of its own.
    const size_t colon = LabelColumn.find(':');
    if (LabelColumn.find_first_not_of(' ') == std::string::npos) {
        st.ReportBadOperands(w, {&x});
        return 0;
    }
    if (colon != std::string::npos) LabelColumn[colon] = ' ';
    st.ListingText = "EQU  " + Listed(x);
    if (!dollar) {
        const int32_t now = valueOf();
        // The EQU's own label got its value in pass 1. When the operand
        // named a label defined only further on, that value differs from
        // the operand's value now, and the line is marked undefined.
        if (st.LineStatus == ' ' && labelDefinition_ && labelDefinition_->Value != now) st.LineStatus = 'U';
    }
    return 0;
}

int Assembly::DirectiveOrg(const std::string& w) {
    Statement& st = statement_;
    const Operand x = st.ReadOperand();
    // A number, a name or a group; anything else, and a value below 0
    // however it was written (a signed number, a negative name or group,
    // "$"), is no address: the counter goes on from 0.
    std::optional<int32_t> v;
    if (!x.Missing && std::isdigit(static_cast<unsigned char>(x.Text[0])))
        v = st.value(x.Text);
    else if (!x.Missing && StartsName(x.Text[0]))
        v = st.SymbolValue(x.Text);
    else if (IsGroup(x.Text))
        v = ExpressionValue(x.Text);
    int32_t address = 0;
    if (v && *v >= 0)
        address = st.OneWord(*v);
    else
        st.LineStatus = 'O';
    st.ObjectCode.Clear();
    st.ListingText = MnemonicField(w) + Listed(x);
    return StepOfPass1(static_cast<int32_t>(static_cast<uint32_t>(address) - static_cast<uint32_t>(LocationCounter)));
}

int Assembly::DirectiveData(const std::string& w, bool words) {
    Statement& st = statement_;
    st.ObjectCode.Clear();
    st.ListingText.clear();
    const std::string head = MnemonicField(w);
    auto list = [&](const std::string& item) {
        st.ListingText = st.ListingText.empty() ? head + item : st.ListingText + "," + item;
    };
    // A byte, or with words a word low byte first.
    auto add = [&](int32_t v, const std::string& item) {
        if (words)
            st.ObjectCode.PutWord(v);
        else
            st.ObjectCode.Put(v);
        list(item);
        if (st.ObjectCode.size == 4) {
            // A full group of four bytes is its own (continuation) line.
            if (Pass == 2) WriteContinuationLine();
            LocationCounter = AddWrapped(LocationCounter, 4);
            st.ObjectCode.Clear();
            st.ListingText.clear();
        }
    };
    for (;;) {
        const Token token = NextToken();
        if (token.EndsStatement()) break;
        const std::string& t = token.text;
        const std::string item = ExpressionSeen ? ExpressionText : Upper(t);
        const char c = t[0];
        if (StartsNumber(c)) {
            add(words ? st.Hex16(t) : st.Hex8(t), item);
        } else if (StartsName(c) || t == "$") {
            add(words ? st.LookupSymbol16(t) : st.LookupSymbol8(t), item);
        } else if (IsGroup(t)) {
            const int32_t v = ExpressionValue(t);
            add(words ? st.OneWord(v) : st.OneByte(v), item);
        } else if (c == '"' && !words) {
            size_t pos = 1;
            while (pos < t.size() && t[pos] != '"') {
                const size_t start = pos;
                const int code = st.CharacterCode(t, pos);
                std::string item(1, '"');
                item.append(t, start, pos - start);
                item += '"';
                add(code, item);
            }
        } else {
            // An item that gives no value (a string in DW, a "#" ...) is
            // listed without bytes and marks the line.
            list(item);
            st.LineStatus = 'O';
        }
    }
    NextToken(LexerMode::Push);
    return st.ObjectCode.size;
}

int Assembly::DirectiveSpace(const std::string& w) {
    Statement& st = statement_;
    const Operand n = st.ReadOperand();
    if (n.Missing) {
        st.ReportBadOperands(w);
        return 0;
    }
    st.ObjectCode.Clear();
    st.ListingText = MnemonicField(w) + Listed(n);
    // A count of bytes to step over, backwards when negative; one that no
    // 16-bit place holds is marked.
    const int32_t count = IsGroup(n.Text) ? ExpressionValue(n.Text) : st.value(n.Text);
    st.OneWord(count);
    return StepOfPass1(count);
}

}  // namespace tessera
