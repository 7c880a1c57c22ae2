// Hex helpers, symbols, expressions, operand classes, codes and the
// report of unusable operands.
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <map>
#include <random>

#include "assembler/tests/assemble_helper.h"
#include "assembler/tests/inside_helper.h"

namespace tessera {
namespace {

TEST(OperandValues, CutToTheirWidth) {
    testing::Inside in;
    Assembly& as = in.as;
    Statement& st = as.CurrentStatement();
    EXPECT_EQ(st.Hex16("-1"), 0xFFFF);
    EXPECT_EQ(st.Hex8("-128"), 0x80);
    EXPECT_EQ(st.IndirectHex8("(12H)"), 0x12);
    EXPECT_EQ(st.DisplacementHex8("(IY-128)"), 0x80);
    EXPECT_EQ(st.DisplacementHex8("(IX+127)"), 0x7F);
    EXPECT_EQ(st.DisplacementHex8("(IX-2)"), 0xFE);
    EXPECT_EQ(StripIndexPrefix("(ix+5)"), "+5");
    EXPECT_EQ(StripParentheses("(buf)"), "BUF");
    EXPECT_EQ(st.LineStatus, ' ');
}

TEST(OperandValues, ValuesBeyondAByteOrADisplacementAreMarked) {
    struct Case {
        int32_t (Statement::*service)(std::string_view);
        const char* text;
        int32_t result;
        char status;
    } cases[] = {
        {&Statement::Hex16, "65535", 0xFFFF, ' '},
        {&Statement::Hex16, "-65535", 0x0001, ' '},
        {&Statement::Hex16, "65536", 0x0000, 'O'},
        {&Statement::Hex16, "-65536", 0x0000, 'O'},
        {&Statement::IndirectHex16, "(10000H)", 0x0000, 'O'},
        {&Statement::Hex8, "255", 0xFF, ' '},
        {&Statement::Hex8, "-65534", 0x02, 'O'},
        {&Statement::Hex8, "65536", 0x00, 'O'},
        {&Statement::Hex8, "300", 0x2C, 'O'},
        {&Statement::Hex8, "-129", 0x7F, 'O'},
        {&Statement::IndirectHex8, "(256)", 0x00, 'O'},
        {&Statement::DisplacementHex8, "(IY-128)", 0x80, ' '},
        {&Statement::DisplacementHex8, "(IX+200)", 0xC8, ' '},
        {&Statement::DisplacementHex8, "(IX+0FF80H)", 0x80, ' '},
        {&Statement::DisplacementHex8, "(IX+256)", 0x00, 'O'},
        {&Statement::DisplacementHex8, "(IY-129)", 0x7F, 'O'},
        {&Statement::LookupSymbol8, "SMALL", 0xFF, ' '},
        {&Statement::LookupSymbol8, "BIG", 0x00, 'O'},
        {&Statement::LookupSymbol8, "M2", 0xFE, ' '},
        {&Statement::LookupSymbol8, "F7F", 0x7F, 'O'},
        {&Statement::LookupIndirectSymbol8, "(M2)", 0xFE, ' '},
        {&Statement::LookupIndexSymbol, "(IX-SMALL)", 0x01, 'O'},
        {&Statement::LookupIndexSymbol, "(IX-OFS)", 0x80, ' '},
        {&Statement::LookupIndexSymbol, "(IY+OFS)", 0x80, ' '},
        {&Statement::LookupIndexSymbol, "(IY+M2)", 0xFE, ' '},
        {&Statement::LookupIndexSymbol, "(IY+BIG)", 0x00, 'O'},
    };
    for (const auto& c : cases) {
        testing::Inside in;
        Assembly& as = in.as;
        Statement& st = as.CurrentStatement();
        as.AddSymbol(0xFF, "SMALL");
        as.AddSymbol(0x100, "BIG");
        as.AddSymbol(0x80, "OFS");
        as.AddSymbol(-2, "M2");  // kept as FFFEH
        as.AddSymbol(0xFF7F, "F7F");
        EXPECT_EQ((st.*c.service)(c.text), c.result) << c.text;
        EXPECT_EQ(st.LineStatus, c.status) << c.text;
    }
}

TEST(Symbols, AddAndLookUp) {
    testing::Inside in;
    Assembly& as = in.as;
    Statement& st = as.CurrentStatement();
    EXPECT_TRUE(as.AddSymbol(0x100, "loop"));
    EXPECT_FALSE(as.AddSymbol(0, "1ST"));
    EXPECT_FALSE(as.AddSymbol(0, "A.B"));
    EXPECT_FALSE(as.AddSymbol(0, "$"));
    EXPECT_FALSE(as.AddSymbol(0, ""));
    EXPECT_TRUE(as.AddSymbol(0x12345, "BIG:"));
    EXPECT_TRUE(as.AddSymbol(7, "_x1"));
    EXPECT_EQ(as.SymbolTable(), "|_X1:0007|BIG:2345|LOOP:0100|");
    EXPECT_EQ(as.SymbolValue("Loop"), 0x0100);
    EXPECT_EQ(st.LookupSymbol8("_X1:"), 0x07);
    EXPECT_EQ(st.LookupIndirectSymbol16("(BIG)"), 0x2345);
    EXPECT_EQ(st.LineStatus, ' ');
    as.LocationCounter = 0x1234;
    EXPECT_EQ(as.SymbolValue("$"), 0x1234);
    EXPECT_EQ(as.SymbolValue("NONE"), 0x0000);
    EXPECT_EQ(st.LineStatus, 'U');
    // A later definition of a name is found first while pass 1 runs.
    as.AddSymbol(0x200, "LOOP");
    EXPECT_EQ(as.SymbolValue("LOOP"), 0x0200);
    as.AddSymbol(0, "", true);
    EXPECT_EQ(as.SymbolTable(), "|");
}

TEST(Symbols, IndexLookup) {
    testing::Inside in;
    Assembly& as = in.as;
    Statement& st = as.CurrentStatement();
    as.AddSymbol(2, "OFS");
    EXPECT_EQ(st.LookupIndexSymbol("(IX-OFS)"), 0xFE);
    EXPECT_EQ(st.LookupIndexSymbol("(IY+OFS)"), 0x02);
    EXPECT_EQ(st.LineStatus, ' ');
    EXPECT_EQ(st.LookupIndexSymbol("(IX+$)"), 0x00);
    EXPECT_EQ(st.LineStatus, 'U');
}

TEST(Expressions, PrecedenceSignsAndFaults) {
    struct Case {
        const char* text;
        const char* result;
        char status;
        // clang-format off
    } cases[] = {
        {"2+3*4", "14", ' '},     {"10-2-3", "5", ' '},    {"(1+2)*3", "9", ' '},   {"100/7", "14", ' '},
        {"7/2", "3", ' '},        {"-7/2", "-4", ' '},     {"7/-2", "-4", ' '},     {"(LBL+2)", "(16386)", ' '},
        {"LBL/2", "8192", ' '},   {"-LBL", "-16384", ' '}, {"-LBL+2", "-16382", ' '}, {"$+3", "3", 'N'},
        {"2*-3", "-6", ' '},      {"5--3", "8", ' '},      {"-5", "-5", ' '},       {"1FH*2", "62", ' '},
        {"UNDEF+1", "1", 'U'},    {"1/0", "0", 'N'},       {"65536*65536", "0", 'N'},
        {"(1+2)*(3+4)", "0", 'N'},  // only the first group is evaluated
        {"(1+2", "0", 'N'},       {"((5))", "(5)", ' '},   {"1+", "1", ' '},
        // A text that begins with an operator ends with a value or "N".
        {"*5", "0", 'N'},         {"+*", "0", ' '},        {"/", "0", 'N'},         {"+LBL", "16384", ' '},
        // A leading "+" is a sign; an operator without a left operand that
        // would give the same text again makes the expression bad.
        {"+5-9", "-4", ' '},      {"+-1", "-1", ' '},      {"(+-1)", "(-1)", ' '},  {"*-4", "0", 'N'},
        {"/5-9", "0", 'N'},       {"LBL+(+-1)", "16383", ' '},
        // clang-format on
        // The smallest 32-bit number.
        {"0-2147483647-1", "-2147483648", ' '},
        {"-2147483647-2", "0", 'N'},
    };
    for (const auto& c : cases) {
        testing::Inside in;
        Assembly& as = in.as;
        Statement& st = as.CurrentStatement();
        as.AddSymbol(0x4000, "LBL");
        EXPECT_EQ(as.EvaluateExpression(c.text), c.result) << "expression " << c.text;
        EXPECT_EQ(st.LineStatus, c.status) << "status of " << c.text;
    }
}

// A minus before a group negates the group's value, whatever its sign and
// wherever the group stands. Each expected value is the one C++ computes
// for the same text (the divisions are exact, where rounding down and
// C++'s rounding towards zero agree).
constexpr int64_t SPAN_START = 0x100;
constexpr int64_t SPAN_END = 0x109;
#define EXPRESSION_CASE(e) {#e, (e)}
TEST(Expressions, AMinusBeforeAGroupNegatesIt) {
    struct Case {
        const char* text;
        int64_t value;
        // clang-format off
    } cases[] = {
        // At the start.
        EXPRESSION_CASE(-(2-7)),            EXPRESSION_CASE(-(2+3)),
        EXPRESSION_CASE(-(SPAN_START-SPAN_END)),   EXPRESSION_CASE(-(SPAN_END-SPAN_START)),
        EXPRESSION_CASE(- -(2-7)),          EXPRESSION_CASE(+(2-7)),
        // Before "*" and "/".
        EXPRESSION_CASE(-(2-7)*3),          EXPRESSION_CASE(-(2+3)*3),
        EXPRESSION_CASE(-(2-7)/5),          EXPRESSION_CASE(-(20-5)/5),
        EXPRESSION_CASE(-(SPAN_START-SPAN_END)*2), EXPRESSION_CASE((2-7)*3),
        // After an operator.
        EXPRESSION_CASE(3*-(2-7)),          EXPRESSION_CASE(10/-(2-7)),
        EXPRESSION_CASE(4+-(2-7)),          EXPRESSION_CASE(4- -(2-7)),
        EXPRESSION_CASE(4-(2-7)),           EXPRESSION_CASE(4+(2-7)),
        EXPRESSION_CASE(2*-(3-7)+1),        EXPRESSION_CASE(SPAN_START+-(SPAN_START-SPAN_END)),
        EXPRESSION_CASE(3*-(2+3)),          EXPRESSION_CASE(1-(SPAN_START-SPAN_END)*2),
        // clang-format on
    };
    for (const auto& c : cases) {
        testing::Inside in;
        Assembly& as = in.as;
        Statement& st = as.CurrentStatement();
        as.AddSymbol(SPAN_START, "SPAN_START");
        as.AddSymbol(SPAN_END, "SPAN_END");
        std::string text = c.text;
        std::erase(text, ' ');
        EXPECT_EQ(as.EvaluateExpression(text), std::to_string(c.value)) << text;
        EXPECT_EQ(st.LineStatus, ' ') << text;
    }
}
#undef EXPRESSION_CASE

// The expression rules as plain text rewriting, step by step: each operator
// step puts its result in place of its operands in the text. This is what
// the evaluator must give, without taking time in the square of the length.
struct RewritingReference {
    std::map<std::string, int64_t> labels;  // upper case, without the colon
    char status = ' ';

    static bool IsOperator(char c) { return c == '*' || c == '/' || c == '+' || c == '-'; }

    int64_t Operand(const std::string& s) {
        const bool signedText = !s.empty() && (s[0] == '-' || s[0] == '+');
        const std::string body = signedText ? s.substr(1) : s;
        if (!body.empty() && std::isalpha(static_cast<unsigned char>(body[0]))) {
            const auto it = labels.find(body);
            if (it == labels.end()) status = 'U';
            const int64_t v = it == labels.end() ? 0 : it->second;
            return s[0] == '-' ? -v : v;
        }
        return value(s, &status);
    }

    std::string Apply(const std::string& text, char op) {
        const size_t at = text.find(op, 1);
        size_t left = at;
        while (left > 0 && !IsOperator(text[left - 1])) --left;
        if (left == 1 && (text[0] == '-' || text[0] == '+')) left = 0;
        size_t right = at + 1;
        if (right < text.size() && (text[right] == '-' || text[right] == '+')) ++right;
        while (right < text.size() && !IsOperator(text[right])) ++right;
        const int64_t a = Operand(text.substr(left, at - left));
        const int64_t b = Operand(text.substr(at + 1, right - at - 1));
        int64_t r = op == '*' ? a * b : op == '+' ? a + b : op == '-' ? a - b : 0;
        if (op == '/' && b != 0) r = a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
        if ((op == '/' && b == 0) || r != static_cast<int32_t>(r)) {
            status = 'N';
            r = 0;
        }
        return text.substr(0, left) + std::to_string(r) + text.substr(right);
    }

    std::string Evaluate(std::string text) {
        const bool outer = !text.empty() && text[0] == '(' && Closing(text, 0) == text.size() - 1;
        if (outer) text = text.substr(1, text.size() - 2);
        if (const size_t open = text.find('('); open != std::string::npos) {
            const size_t close = Closing(text, open);
            if (close == std::string::npos) return Bad(outer);
            text = text.substr(0, open) + Evaluate(text.substr(open + 1, close - open - 1)) + text.substr(close + 1);
        }
        // Two signs in a row read as one, until none are left.
        for (bool again = true; again;) {
            again = false;
            for (const auto& [pair, sign] :
                 {std::pair<std::string, std::string>{"--", "+"}, {"+-", "-"}, {"-+", "-"}, {"++", "+"}})
                for (size_t at; (at = text.find(pair)) != std::string::npos; again = true) text.replace(at, 2, sign);
        }
        size_t steps = text.size();
        for (const std::string level : {"*/", "+-"}) {
            for (size_t at; (at = text.find_first_of(level, 1)) != std::string::npos;) {
                if (steps-- == 0) return Bad(outer);
                text = Apply(text, text[at]);
            }
        }
        if (text.size() > 1 && (text[0] == '-' || text[0] == '+') && !std::isdigit(static_cast<unsigned char>(text[1])))
            text = Apply("0" + text, text[0]);
        char own = ' ';
        value(text, &own);
        if (own != ' ') {
            status = 'N';
            text = "0";
        }
        if (text.size() > 1 && text[0] == '+') text = text.substr(1);
        return outer ? "(" + text + ")" : text;
    }

    std::string Bad(bool outer) {
        status = 'N';
        return outer ? "(0)" : "0";
    }
    static size_t Closing(const std::string& text, size_t open) {
        int depth = 0;
        for (size_t i = open; i < text.size(); ++i) {
            if (text[i] == '(') ++depth;
            if (text[i] == ')' && --depth == 0) return i;
        }
        return std::string::npos;
    }
};

TEST(Expressions, GiveWhatRewritingTheTextGives) {
    // Every word of up to six characters over these, and long random ones.
    const std::string alphabet = "09AZ+-*/(";
    std::vector<std::string> words;
    std::vector<size_t> digits;
    for (size_t length = 1; length <= 6; ++length) {
        digits.assign(length, 0);
        for (;;) {
            std::string word;
            for (size_t d : digits) word += alphabet[d];
            words.push_back(word);
            size_t i = 0;
            while (i < length && ++digits[i] == alphabet.size()) digits[i++] = 0;
            if (i == length) break;
        }
    }
    const std::string pieces[] = {"1",          "7", "255", "0FFH", "101B", "A", "Z", "LBL", "$",  "65535",
                                  "2147483647", "+", "-",   "*",    "/",    "(", ")", "--",  "*-", "+-"};
    std::mt19937 random(28);
    for (int n = 0; n < 20000; ++n) {
        std::string word;
        const int length = 1 + static_cast<int>(random() % 40);
        for (int k = 0; k < length; ++k) word += pieces[random() % std::size(pieces)];
        words.push_back(word);
    }
    testing::Inside in;
    Assembly& as = in.as;
    Statement& st = as.CurrentStatement();
    as.AddSymbol(5, "A");
    as.AddSymbol(0x4000, "LBL");
    RewritingReference reference;
    reference.labels = {{"A", 5}, {"LBL", 0x4000}};
    for (const std::string& word : words) {
        st.LineStatus = ' ';
        reference.status = ' ';
        const std::string expected = reference.Evaluate(word);
        ASSERT_EQ(as.EvaluateExpression(word), expected) << word;
        ASSERT_EQ(st.LineStatus, reference.status) << word;
    }
}

TEST(Expressions, EveryShortWordEndsWithAValueOrStatusN) {
    // Every word of up to five characters over these nine, read by the lexer
    // as the operand of a statement (A is a label here).
    const std::string alphabet = "01A+-*/()";
    testing::Inside in;
    Assembly& as = in.as;
    Statement& st = as.CurrentStatement();
    std::vector<size_t> digits;
    int words = 0;
    for (size_t length = 1; length <= 5; ++length) {
        digits.assign(length, 0);
        for (;;) {
            std::string word;
            for (size_t d : digits) word += alphabet[d];
            as.AddSymbol(0, "", true);
            as.AddSymbol(5, "A");
            st.LineStatus = ' ';
            as.PreprocessedSource = " DB " + word + "\r\n";
            as.NextToken(Assembly::LexerMode::Reset);
            Token token;
            int tokens = 0;
            while ((token = as.NextToken()).kind != Token::Kind::End && ++tokens < 10) {
                if (!as.ExpressionSeen) continue;
                std::string number = token.text;
                if (number.size() > 1 && number.front() == '(' && number.back() == ')')
                    number = number.substr(1, number.size() - 2);
                char status = ' ';
                value(number, &status);
                EXPECT_TRUE(st.LineStatus == 'N' || status == ' ') << word << " gives " << token.text;
            }
            EXPECT_LT(tokens, 10) << word;
            ++words;
            size_t i = 0;
            while (i < length && ++digits[i] == alphabet.size()) digits[i++] = 0;
            if (i == length) break;
        }
    }
    EXPECT_EQ(words, 9 + 81 + 729 + 6561 + 59049);
}

TEST(Expressions, RandomSourcesEnd) {
    // Seeded random texts of statement pieces, operators and brackets: each
    // assembly must end (the sanitizer build runs this too).
    const char* pieces[] = {" ",   " ", ",",   "\r\n", "LD",  "A",   "(IX+", ")",    "(",   "+",   "-",
                            "*",   "/", "1",   "0FFH", "LBL", "L:",  "\"",   ";",    "DB",  "JR",  "EQU",
                            "ORG", "$", "BIT", "SET",  "RL",  "ADD", "HL",   "(HL)", "IXU", "NOP", "DS"};
    std::mt19937 random(1);
    for (int round = 0; round < 300; ++round) {
        std::string source = "LBL: NOP\r\n";
        for (int k = 0; k < 60; ++k) source += pieces[random() % std::size(pieces)];
        testing::Assembled a(source);
        EXPECT_TRUE(a.ran) << source;
    }
}

TEST(Expressions, HangingTextsInAStatementEndWithAStatus) {
    // Each of these once could loop for ever or crash; now the assembly ends
    // and the faulty line carries a status letter.
    for (const char* line : {" AND *5\r\n", " AND (1+2\r\n", " AND -(\r\n", " AND 1+(2\r\n"}) {
        testing::Assembled a(std::string("L: RET\r\n") + line + " RET\r\n");
        EXPECT_TRUE(a.ran) << line;
        EXPECT_TRUE(a.as.AssemblyFailed()) << line;
    }
}

TEST(OperandClass, Table) {
    struct Case {
        const char* text;
        const char* cls;
    } cases[] = {
        {"( HL )", "(HL)"}, {"F", "F"},           {"X", "X"},           {"P", "P"},
        {"LOOP", "label"},  {"AF'", "AF'"},       {"(IX-3)", "(IX+n)"}, {"(IY+OFS)", "(IY+label)"},
        {"(1234H)", "(n)"}, {"(BUF)", "(label)"}, {"(AB+1", ""},        {"(1234H", ""},
        {"", ""},           {"12", "n"},          {"-LBL", "n"},        {"$", "label"},
        {"\"a\"", "label"}, {"ixu", "IXU"},       {"(C)", "(C)"},       {"(IX)", "(IX)"},
        {"(IZ+1)", ""},     {"(SP)", "(SP)"},     {"(-5)", "(n)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyOperand(c.text), c.cls) << "class of " << c.text;
}

TEST(Codes, RegistersPairsConditions) {
    const char* regs[] = {"B", "C", "D", "E", "H", "L", "(HL)", "A"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(RegisterCode(regs[i]), i) << regs[i];
    const char* conds[] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ConditionCode(conds[i]), i) << conds[i];
    EXPECT_EQ(RegisterPairCode("(DE)"), 1);
    EXPECT_EQ(RegisterPairCode("IY"), 2);
    EXPECT_EQ(RegisterPairCode("AF"), 3);
    EXPECT_EQ(RegisterPairCode("XY"), 0);
    EXPECT_TRUE(IsMnemonic("djnz"));
    EXPECT_TRUE(IsMnemonic("Brk"));
    EXPECT_FALSE(IsMnemonic("NOP:"));
    EXPECT_FALSE(IsMnemonic("DB/DS"));
    EXPECT_FALSE(IsMnemonic(""));
}

TEST(ReportBadOperands, ListsTheStatementAndLeavesTheComment) {
    testing::Inside in;
    Assembly& as = in.as;
    Statement& st = as.CurrentStatement();
    as.PreprocessedSource = "EX A B ; no\r\n";
    as.NextToken(Assembly::LexerMode::Reset);
    as.NextToken();
    const Operand a = st.ReadOperand();
    st.ReportBadOperands("ex", {&a});
    EXPECT_EQ(st.ListingText, "EX   A B");
    EXPECT_EQ(st.LineStatus, 'O');
    EXPECT_TRUE(st.ObjectCode.Empty());
    EXPECT_EQ(as.NextToken().kind, Token::Kind::Comment);
    as.PreprocessedSource = "HALT\r\n";
    as.NextToken(Assembly::LexerMode::Reset);
    as.NextToken();
    st.ReportBadOperands("HALT");
    EXPECT_EQ(st.ListingText, "HALT ");
    EXPECT_EQ(as.NextToken().kind, Token::Kind::LineEnd);
}

TEST(CodePage, HungarianLettersAreWindows1250) {
    const std::string text = "aő\xC5\xB1é€\xF0\x9F\x98\x80";
    size_t pos = 0;
    std::vector<int> codes;
    while (pos < text.size()) codes.push_back(CodePageByte(text, pos));
    EXPECT_EQ(codes, (std::vector<int>{0x61, 0xF5, 0xFB, 0xE9, 0x80, -1}));
}

TEST(CodePage, SourcesInTheCodePageOrUtf8StoreTheSameBytes) {
    // "ő" in Windows-1250 (F5H) and in UTF-8; a character the code page
    // lacks is marked instead of stored as "?".
    for (const char* source : {" DB \"\xF5\"\r\n LD A,\"\xF5\"\r\n", " DB \"ő\"\r\n LD A,\"ő\"\r\n"}) {
        testing::Assembled a(source);
        EXPECT_EQ(a.Bytes(0, 3), "F5 3E F5") << source;
        EXPECT_FALSE(a.as.AssemblyFailed()) << source;
    }
    for (const char* source : {" DB \"\xF0\x9F\x98\x80\"\r\n", " LD A,\"\xE2\x88\x9E\"\r\n", " DB \"\x81\"\r\n"}) {
        testing::Assembled a(source);
        ASSERT_EQ(a.Statements().size(), 1u) << source;
        EXPECT_EQ(a.Statements()[0][17], 'O') << source;
    }
}

TEST(Strings, AStringNotClosedBeforeTheEndIsMarked) {
    // A string may run across lines when it is closed later.
    testing::Assembled across(" DB \"A\r\nB\"\r\n");
    EXPECT_FALSE(across.as.AssemblyFailed());
    EXPECT_EQ(across.Bytes(0, 4), "41 0D 0A 42");
    for (const char* source : {" DB \"ABC\r\n NOP\r\n", " LD A,\"x"}) {
        testing::Assembled a(source);
        ASSERT_FALSE(a.Statements().empty()) << source;
        EXPECT_EQ(a.Statements()[0][17], 'O') << source;
        EXPECT_TRUE(a.as.AssemblyFailed()) << source;
    }
}

}  // namespace
}  // namespace tessera
