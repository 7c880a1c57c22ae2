// Hex helpers, symbols, expressions, operand classes, codes and the
// report of unusable operands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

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
        {"(1+2", "0", 'N'},       {"((5))", "(5)", ' '},
        // An operand without a digit counts 0 with "N": nothing after an
        // operator, between two of them, or after a run of signs.
        {"1+", "1", 'N'},         {"LBL+", "16384", 'N'},  {"(5+)", "(5)", 'N'},    {"2**3", "0", 'N'},
        {"3*/2", "0", 'N'},       {"1--", "1", 'N'},       {"2*-", "0", 'N'},       {"(-)", "(0)", 'N'},
        {"--5", "5", ' '},        {"-(5)", "-5", ' '},     {"2*--3", "6", ' '},
        // A text that begins with an operator ends with a value or "N".
        {"*5", "0", 'N'},         {"+*", "0", 'N'},        {"/", "0", 'N'},         {"+LBL", "16384", ' '},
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

// Expressions in statements, computed on values: the sign of a factor stays
// with it in a chain of "*" and "/" after "+" or "-", "/" rounds down
// wherever it stands, a group may hold a name or a number alone or another
// group, and a directive takes the value of an operand in parentheses while
// an instruction reads it as an address. Each source is the equates below
// and the row's statements; its last statement line is looked at
// (address, bytes, which RAM holds too, and letter), and the banner reads
// "Hiba" exactly when a letter is expected.
TEST(Expressions, InStatementsComputeOnValues) {
    const std::string equates =
        "BASE EQU 1000H\r\nSTEP EQU -4\r\nDIR EQU -1\r\nFIRST EQU 3\r\nLAST EQU 10\r\nM7 EQU -7\r\n"
        "BUF EQU 2000H\r\nCPUCLK EQU 9216000\r\n";
    struct Case {
        const char* statements;
        const char* line;  // address and bytes of the last listing line
        char status;
        // clang-format off
    } cases[] = {
        // A sign stays with its factor in a chain of "*" and "/" after "+" or "-".
        {" LD HL,BASE+2*STEP*DIR", "0000 21 08 10", ' '},
        {" LD HL,1+2*-4*-1", "0000 21 09 00", ' '},
        {" LD HL,100+STEP*2/DIR", "0000 21 6C 00", ' '},
        {" LD HL,BASE-STEP*DIR*2", "0000 21 F8 0F", ' '},
        // "/" rounds down wherever the division stands: -7/2 is -4.
        {" LD A,100+(FIRST-LAST)/2", "0000 3E 60", ' '},
        {" LD HL,1+3*M7/2", "0000 21 F6 FF", ' '},
        {" LD A,1+(0-7)/-2", "0000 3E 04", ' '},
        {" LD A,10--7/2", "0000 3E 0E", ' '},
        {" LD HL,0+(0-7)/2", "0000 21 FC FF", ' '},
        {" LD HL,(0-7)/2", "0000 21 FC FF", ' '},
        {" LD A,-M7/2", "0000 3E 03", ' '},
        // A group that holds a name or a number alone; a sign before a group.
        {" LD HL,2*(BASE)", "0000 21 00 20", ' '},
        {" LD HL,100-(BASE)", "0000 21 64 F0", ' '},
        {" LD HL,-(BASE)", "0000 21 00 F0", ' '},
        {" LD A,-(5)", "0000 3E FB", ' '},
        {" LD A,+(5)", "0000 3E 05", ' '},
        {" LD A,(5)*2", "0000 3E 0A", ' '},
        // A doubled pair, and directives whose operand is one whole group.
        {" LD HL,2*((BASE+1))", "0000 21 02 20", ' '},
        {"CTC0 EQU (CPUCLK/(1000*256))\r\n LD A,CTC0", "0000 3E 24", ' '},
        {"XB EQU (BASE)\r\n LD HL,XB", "0000 21 00 10", ' '},
        {" DW (BASE+1)", "0000 01 10", ' '},
        {" DW (BASE),((5))", "0000 00 10 05 00", ' '},
        {" DB (5),(M7),-(5)", "0000 05 F9 FB", ' '},
        {" DB 1,(5),2", "0000 01 05 02", ' '},
        {" ORG (BASE+10H)\r\n RET", "1010 C9", ' '},
        {" DS (2*4)\r\n RET", "0008 C9", ' '},
        {" DB (256)", "0000 00", 'O'},
        {" DB (1,2", "0000 00 02", 'N'},
        // An instruction's operand wholly in parentheses is an address.
        {" LD A,(5)", "0000 3A 05 00", ' '},
        {" LD HL,(BUF+1)", "0000 2A 01 20", ' '},
        {" LD HL,((BASE+1))", "0000 2A 01 10", ' '},
        {" JP (HL)", "0000 E9", ' '},
        {" LD A,(IX+5)", "0000 DD 7E 05", ' '},
        // Refused: "$" inside an expression, a second group beside the first,
        // anything else right after a group or before one.
        {" LD A,$+1", "0000 3E 01", 'N'},
        {" LD A,(1+2)*(3+4)", "0000 3E 00", 'N'},
        {" LD A,(1+2)3", "0000 3E 00", 'N'},
        {" LD A,2(3)", "0000 3E 00", 'N'},
        // An operand without a digit: nothing between two operators or after
        // the last one, a sign alone, a suffix letter alone where a number is
        // read; each counts 0 with "N".
        {" LD HL,2**3", "0000 21 00 00", 'N'},
        {" LD BC,3*/2", "0000 01 00 00", 'N'},
        {" LD A,(5+)", "0000 3A 05 00", 'N'},
        {" LD A,(BUF+)", "0000 3A 00 20", 'N'},
        {" DW 5-", "0000 05 00", 'N'},
        {" LD HL,BUF+", "0000 21 00 20", 'N'},
        {" LD HL,1--", "0000 21 01 00", 'N'},
        {" LD A,-", "0000 3E 00", 'N'},
        {" DB 1,+", "0000 01 00", 'N'},
        {" LD A,(IX+)", "0000 DD 7E 00", 'N'},
        {" LD A,(IY-)", "0000 FD 7E 00", 'N'},
        {" JR -", "0000 18 00", 'N'},
        {" RST H", "0000 C7", 'N'},
        {" OUT (C),-", "0000 ", 'O'},
        // A string run into an operator is one operand, in which the
        // string is no number.
        {" DB \"A\"+1", "0000 01", 'N'},
        {" DB \"A\"-1,2", "0000 FF 02", 'N'},
        {" LD A,\"A\"+1", "0000 3E 01", 'N'},
        // Right before, and still.
        {" LD A,-5", "0000 3E FB", ' '},
        {" LD A,--5", "0000 3E 05", ' '},
        {" LD HL,-(5)", "0000 21 FB FF", ' '},
        {" LD SP,HL", "0000 F9", ' '},
        {" DB 5,7", "0000 05 07", ' '},
        {" DB \"A\",1", "0000 41 01", ' '},
        {" LD A,\"A\"", "0000 3E 41", ' '},
        {" LD A,0H", "0000 3E 00", ' '},
        // clang-format on
    };
    for (const auto& c : cases) {
        testing::Assembled a(equates + c.statements + "\r\n");
        const testing::Assembled::Line last = a.LastStatement();
        EXPECT_EQ(last.address + " " + last.bytes, c.line) << c.statements;
        EXPECT_EQ(last.stored, last.bytes) << c.statements;
        EXPECT_EQ(last.status, c.status) << c.statements;
        EXPECT_EQ(a.as.AssemblyFailed(), c.status != ' ') << c.statements << a.as.ListingFile();
    }
}

// Random expressions made as trees, each with its value and its status
// letter worked out from the tree, never from its text: a sum of terms, a
// term a chain of "*" and "/" over factors, a factor a run of signs before a
// number (in every radix, either case), a name (some negative, defined by
// EQU) or a group (holding a sum, a factor alone, or a doubled pair), at
// most one group a level. A division by zero or a value beyond 32 bits
// makes its step 0 with "N".
//
// Half the trees also carry the flaws that typing leaves: an operand with no
// digit (nothing between two operators, "2**3", or after the last one, "5+",
// "(BASE-)", or a run of signs alone, "1*-"), which counts 0 with "N"; a
// suffix letter alone where a name may stand ("H", a name not defined),
// which counts 0 with "U"; and an operator left out between two operands,
// which makes them one: a number run into a name is no number (each name
// holds, before its last character, a letter that no radix takes), a name
// run into a name or a number is a name not defined, and anything run into
// a group leaves no expression at all (0 with "N"). A line shows the last
// letter its reading met, from left to right.
class ExpressionTrees {
public:
    struct Tree {
        std::string text;
        int32_t value = 0;
        char status = ' ';   // the letter the line shows
        bool group = false;  // the whole text is one group
    };

    explicit ExpressionTrees(uint32_t seed) : random_(seed) {}

    // The EQU lines that define the names.
    static std::string Equates() {
        std::string text;
        for (const Name& n : kNames) text += std::string(n.name) + " EQU " + std::to_string(n.value) + "\r\n";
        return text;
    }

    Tree Make() {
        for (;;) {
            flaws_ = Pick(2) == 0;
            noExpression_ = false;
            Part p;
            if (Pick(6) == 0) {
                // The whole text one group, or a doubled pair.
                const bool doubled = Pick(3) == 0;
                bool inner = false;
                p = Sum(doubled ? 2 : 1, inner);
                p.text = doubled ? "((" + p.text + "))" : "(" + p.text + ")";
                p.kind = Kind::Group;
                p.signs = false;
            } else {
                bool group = false;
                p = Sum(0, group);
            }
            std::string upper = p.text;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // A register's name alone is no operand of these lines; a text
            // without an operator is no expression that could fail as one.
            if (upper == "B" || upper == "D" || upper == "H") continue;
            if (noExpression_ && upper.find_first_of("+-*/") == std::string::npos) continue;
            if (noExpression_) return Tree{p.text, 0, 'N', p.Group()};
            return Tree{p.text, p.value, p.letter, p.Group()};
        }
    }

private:
    struct Name {
        const char* name;
        int32_t value;
    };
    // The last three are picked rarely: most expressions with them divide by
    // zero or leave 32 bits.
    static constexpr size_t kRareNames = 3;
    static constexpr Name kNames[] = {
        {"BASE", 0x1000},     {"STEP", -4},  {"DIR", -1},
        {"M7", -7},           {"FIRST", 3},  {"LAST", 10},
        {"CTC_0", 36},        {"NOUGHT", 0}, {"LOW", -2147483647 - 1},
        {"HIGH", 0x7FFFFFFF},
    };

    // What a factor is; a longer part is Compound.
    enum class Kind { Number, Name, Letter, Group, Empty, Compound };

    // Some text with its value and the last letter its reading sets.
    struct Part {
        std::string text;
        int32_t value = 0;
        char letter = ' ';
        Kind kind = Kind::Compound;
        bool signs = false;  // the text begins with a sign
        // One group without a sign.
        bool Group() const { return kind == Kind::Group && !signs; }
    };

    size_t Pick(size_t n) { return random_() % n; }

    static int32_t Step(int64_t v, char& letter) {
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(v);
        letter = 'N';
        return 0;
    }
    // a op b: both read, then the operator applied.
    static Part Apply(const Part& a, const Part& b, char op) {
        Part r{a.text + op + b.text, 0, b.letter != ' ' ? b.letter : a.letter, Kind::Compound, a.signs};
        const int64_t x = a.value;
        const int64_t y = b.value;
        if (op == '*') {
            r.value = Step(x * y, r.letter);
        } else if (op == '+') {
            r.value = Step(x + y, r.letter);
        } else if (op == '-') {
            r.value = Step(x - y, r.letter);
        } else if (y == 0) {
            r.letter = 'N';
        } else {
            // Rounded down, towards minus infinity.
            r.value = Step(static_cast<int64_t>(std::floor(static_cast<long double>(x) / y)), r.letter);
        }
        return r;
    }

    std::string Number(uint32_t n) {
        const bool lower = Pick(3) == 0;
        auto in = [n](uint32_t radix) {
            std::string s;
            uint32_t rest = n;
            do {
                s.insert(s.begin(), "0123456789ABCDEF"[rest % radix]);
                rest /= radix;
            } while (rest > 0);
            return s;
        };
        auto cased = [lower](std::string s) {
            if (lower)
                for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        switch (Pick(6)) {
        case 0: return cased(in(2) + "B");
        case 1: return cased(in(8) + "O");
        case 2: return cased(in(10) + "D");
        case 3: {
            std::string hex = in(16);
            if (hex[0] > '9' || Pick(2) == 0) hex.insert(hex.begin(), '0');  // begins with a digit
            return cased(hex + "H");
        }
        default: return in(10);
        }
    }

    uint32_t NumberValue() {
        const size_t kind = Pick(40);
        if (kind == 0) return static_cast<uint32_t>(random_() % 0x80000000u);
        if (kind == 1) return static_cast<uint32_t>(Pick(0x10000));
        if (kind == 2) return 0;
        return static_cast<uint32_t>(Pick(300));
    }

    // A run of zero to three signs; minus for an odd number of "-".
    std::string Signs(bool& minus) {
        std::string s;
        minus = false;
        const size_t n = Pick(5) < 3 ? 0 : 1 + Pick(3);
        for (size_t i = 0; i < n; ++i) {
            const bool m = Pick(2) == 0;
            s += m ? '-' : '+';
            minus ^= m;
        }
        return s;
    }

    // empty: the factor may be left without a digit (it is followed by "*",
    // "/", ")" or the end, never by a "+" or "-" that would be its sign);
    // bare: without a sign as well (it does not begin its level, which
    // may not begin with "*" or "/").
    Part Factor(int depth, bool& group, bool empty, bool bare) {
        bool minus = false;
        std::string signs = Signs(minus);
        auto signed_ = [&](Part p) {
            p.text = signs + p.text;
            p.value = Step(minus ? -int64_t{p.value} : p.value, p.letter);
            p.signs = !signs.empty();
            return p;
        };
        if (flaws_ && empty && Pick(6) == 0) {
            if (signs.empty() && !bare) signs = "-";
            return Part{signs, 0, 'N', Kind::Empty, !signs.empty()};
        }
        const size_t kind = Pick(10);
        if (kind < 3 && !group && depth < 3) {
            group = true;
            bool inner = false;
            Part g;
            if (Pick(4) == 0 && depth < 2) {
                bool innermost = false;
                g = Sum(depth + 2, innermost);
                g.text = "((" + g.text + "))";
            } else {
                g = Pick(3) == 0 ? Factor(depth + 1, inner, false, false) : Sum(depth + 1, inner);
                g.text = "(" + g.text + ")";
            }
            g.kind = Kind::Group;
            g.signs = false;
            return signed_(g);
        }
        if (kind < 6) {
            if (flaws_ && Pick(8) == 0) return signed_(Part{std::string(1, "HBDOhbdo"[Pick(8)]), 0, 'U', Kind::Letter});
            const Name& n = kNames[Pick(20) == 0 ? Pick(std::size(kNames)) : Pick(std::size(kNames) - kRareNames)];
            std::string name = n.name;
            if (Pick(4) == 0)
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return signed_(Part{name, n.value, ' ', Kind::Name});
        }
        const uint32_t v = NumberValue();
        // A sign is read with the digits, so the number itself may be 2^31 - 1 at most.
        return signed_(Part{Number(v), static_cast<int32_t>(v), ' ', Kind::Number});
    }

    // x and y written with no operator between them, read as one operand;
    // none where the two would read as one number (or one is empty).
    std::optional<Part> RunTogether(const Part& x, const Part& y) {
        const std::string text = x.text + y.text;
        if (x.kind == Kind::Empty || y.kind == Kind::Empty || y.signs) return std::nullopt;
        if (x.kind == Kind::Group || y.kind == Kind::Group) {
            noExpression_ = true;
            return Part{text, 0, ' ', Kind::Compound, x.signs};
        }
        const bool xName = x.kind == Kind::Name || x.kind == Kind::Letter;
        if (x.kind == Kind::Number && y.kind == Kind::Name) return Part{text, 0, 'N', Kind::Number, x.signs};
        if (xName) return Part{text, 0, 'U', Kind::Name, x.signs};
        return std::nullopt;
    }

    // A chain of factors joined by "*" and "/"; first and last: whether it
    // begins and ends its level.
    Part Term(int depth, bool& group, bool first, bool last) {
        const size_t count = 1 + Pick(3);
        std::vector<Part> factors;
        std::string ops;
        for (size_t i = 0; i < count; ++i) {
            const bool empty = i + 1 < count || last;
            Part f = Factor(depth, group, empty, empty && (i > 0 || !first));
            if (i > 0 && flaws_ && Pick(8) == 0) {
                if (auto joined = RunTogether(factors.back(), f)) {
                    factors.back() = *joined;
                    continue;
                }
            }
            if (i > 0) ops += Pick(2) == 0 ? '*' : '/';
            factors.push_back(std::move(f));
        }
        Part t = factors[0];
        for (size_t i = 1; i < factors.size(); ++i) t = Apply(t, factors[i], ops[i - 1]);
        return t;
    }

    // Terms joined by "+" and "-".
    Part Sum(int depth, bool& group) {
        const size_t terms = 1 + Pick(depth == 0 ? 4 : 3);
        Part s = Term(depth, group, true, terms == 1);
        for (size_t i = 1; i < terms; ++i) {
            const char op = Pick(2) == 0 ? '+' : '-';
            s = Apply(s, Term(depth, group, false, i + 1 == terms), op);
        }
        return s;
    }

    std::mt19937 random_;
    bool flaws_ = false;
    bool noExpression_ = false;  // something run into a group
};

// Each tree as an equate, and, when its value fits a word, as DW and as the
// operand of LD HL (an address when the whole text is one group).
TEST(Expressions, RandomTreesGiveTheValuesWorkedOutFromThem) {
    ExpressionTrees trees(52);
    int cases = 0;
    int wrong = 0;
    for (int round = 0; round < 30; ++round) {
        struct Line {
            std::string text;  // the expression
            int32_t value;
            char status;
            std::string listed;  // what the listing line shows after its label
            std::string bytes;   // stored at the line's address
        };
        std::vector<Line> expected;
        std::vector<std::pair<std::string, ExpressionTrees::Tree>> equates;
        std::string source = ExpressionTrees::Equates();
        for (int i = 0; i < 100; ++i) {
            const ExpressionTrees::Tree t = trees.Make();
            const char status = t.status;
            const std::string name = "R" + std::to_string(i);
            std::string upper = t.text;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            source += name + " EQU " + t.text + "\r\n";
            equates.emplace_back(name, t);
            expected.push_back({t.text, t.value, status, "EQU  " + upper, ""});
            if (t.value < -0xFFFF || t.value > 0xFFFF) continue;
            const std::string word =
                Hex2(static_cast<uint32_t>(t.value)) + " " + Hex2(static_cast<uint32_t>(t.value) >> 8);
            source += " DW " + t.text + "\r\n";
            expected.push_back({t.text, t.value, status, "DW   " + upper, word});
            // A group without an operator is no expression to the lexer; "((5))"
            // then names no address an instruction could take.
            if (t.group && t.text.find_first_of("+-*/") == std::string::npos) continue;
            // The listing shows an address as the lexer gave it.
            source += " LD HL," + t.text + "\r\n";
            const std::string operand = t.group ? "(" + std::to_string(t.value) + ")" : upper;
            expected.push_back({t.text, t.value, status, "LD   HL," + operand, (t.group ? "2A " : "21 ") + word});
        }
        testing::Assembled a(source);
        const auto lines = a.Statements();
        const size_t first = lines.size() - expected.size();
        ASSERT_EQ(first, 10u) << source;
        for (size_t i = 0; i < expected.size(); ++i) {
            const Line& e = expected[i];
            const std::string& line = lines[first + i];
            std::string listed = line.substr(32);
            listed.erase(listed.find_last_not_of(' ') + 1);
            const std::string stored =
                e.bytes.empty() ? "" : a.Bytes(HexToLong(line.substr(0, 4)), static_cast<int>(e.bytes.size() + 1) / 3);
            const bool right = line[17] == e.status && listed == e.listed && stored == e.bytes;
            ++cases;
            if (!right && ++wrong <= 20)
                ADD_FAILURE() << e.text << " = " << e.value << (e.status == 'N' ? " with N" : "") << ": " << line;
        }
        for (const auto& [name, t] : equates) {
            const auto it = std::find_if(a.as.Symbols().begin(), a.as.Symbols().end(),
                                         [&](const Symbol& s) { return s.Name == name + ":"; });
            ASSERT_NE(it, a.as.Symbols().end()) << name;
            if (it->Value != t.value && ++wrong <= 20)
                ADD_FAILURE() << t.text << " = " << t.value << ", equate " << it->Value;
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << cases << " lines and 3000 equates";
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

TEST(CodePage, HungarianLettersAreWindows1250AndEachMalformedByteIsNone) {
    struct Case {
        std::string text;
        std::vector<int> codes;
    } cases[] = {
        {"aő\xC5\xB1é€\xF0\x9F\x98\x80", {0x61, 0xF5, 0xFB, 0xE9, 0x80, -1}},
        {"\xC2\x81", {-1}},                  // the stand-in of an undefined code
        {"\xC1\x81", {-1, -1}},              // "A" written overlong
        {"\xE0\x81\x81", {-1, -1, -1}},     // "A" written overlong in three bytes
        {"\xED\xA0\x80", {-1, -1, -1}},     // a surrogate
        {"\xC5" "A", {-1, 0x41}},           // a lead byte without its continuation
        {"\x91\xC5", {-1, -1}},              // a stray continuation; a lead byte at the end
    };
    for (const Case& c : cases) {
        size_t pos = 0;
        std::vector<int> codes;
        while (pos < c.text.size()) codes.push_back(NextCodePageByte(c.text, pos));
        EXPECT_EQ(codes, c.codes) << c.text;
    }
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
