// The lexer: tokens, expressions in words, push-back, raw lines, END, "#".
#include <gtest/gtest.h>

#include "assembler/tests/assemble_helper.h"
#include "assembler/tests/inside_helper.h"

namespace tessera {
namespace {

// Reads every token of text up to (and including) the first "_EOF"; an
// evaluated expression is shown as value{expression text}.
std::string Tokens(Assembly& as, const std::string& text) {
    // The text goes straight into PreprocessedSource. Reset must follow it, because callers reuse
    // one assembly for several texts.
    as.PreprocessedSource = text;
    as.NextToken(Assembly::LexerMode::Reset);
    std::string out;
    // A lexer that never reached the end would stop here after 100 tokens and fail the comparison
    // instead of hanging the test.
    for (int guard = 0; guard < 100; ++guard) {
        std::string t = testing::Shown(as.NextToken());
        // ExpressionSeen and ExpressionText belong to the token just read, so they are looked at
        // before the next NextToken call. The operand 2+3*4 is shown as 14{2+3*4}.
        if (as.ExpressionSeen) t += "{" + as.ExpressionText + "}";
        out += (out.empty() ? "" : " ") + t;
        if (t == "_EOF") break;
        // RawLine returns the rest of the line from the semicolon on and takes the line end with
        // it, so no _EOL is shown between "; say hi" and the RET of the next line.
        if (t == ";") {
            out += '[';
            out += as.NextToken(Assembly::LexerMode::RawLine);
            out += ']';
        }
    }
    return out;
}

TEST(Lexer, TokenTable) {
    struct Case {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"LD   A , B\r\n", "LD A B _EOL _EOF"},
        {"LD A,,B\r\n", "LD A B _EOL _EOF"},
        {"\tAND\t(HL)", "AND (HL) _EOF"},
        {"DB \"a, b;c\",1\r\n", "DB \"a, b;c\" 1 _EOL _EOF"},
        {"DB \"open\r\nNOP", "DB \"open\r\nNOP _EOF"},
        {"NOP ; say hi\r\nRET\r\n", "NOP ;[; say hi] RET _EOL _EOF"},
        {"LD A,2+3*4\r\n", "LD A 14{2+3*4} _EOL _EOF"},
        {"LD A,(IX+5),(iy-2)\r\n", "LD A (IX+5) (iy-2) _EOL _EOF"},
        {"LD A,(2+3)\r\n", "LD A (5){(2+3)} _EOL _EOF"},
        {"DB -5,+7,-1+2\r\n", "DB -5 +7 1{-1+2} _EOL _EOF"},
        // A sign before a group makes an expression; one before a number alone does not.
        {"DB -(5),+(2*3)\r\n", "DB -5{-(5)} 6{+(2*3)} _EOL _EOF"},
        {"x end y\r\nz", "x _EOF"},
        {"A#B #5 #\r\n", "A#B #5 # _EOL _EOF"},
        {"", "_EOF"},
    };
    // The rows share one assembly, so they also show that Reset drops the state of the row before:
    // the row after the one stopped by "end" is read in full.
    testing::Inside in;
    Assembly& as = in.as;
    for (const auto& c : cases) EXPECT_EQ(Tokens(as, c.text), c.tokens) << "source: " << c.text;
}

TEST(Lexer, LabelsInExpressionsAndSignedWords) {
    testing::Inside in;
    Assembly& as = in.as;
    as.AddSymbol(0x4000, "LBL");
    as.AddSymbol(2, "OFS");
    // LBL is 16384, so LBL+1 gives 16385, and (LBL+2) keeps its parentheses around 16386. The
    // index operand (IX-OFS) stays as written, and -5 is a signed number, not an expression.
    EXPECT_EQ(Tokens(as, "LD A,LBL+1 (LBL+2) (IX-OFS) -LBL -5\r\n"),
              "LD A 16385{LBL+1} (16386){(LBL+2)} (IX-OFS) -16384{-LBL} -5 _EOL _EOF");
}

TEST(Lexer, EndIsNeverConsumed) {
    testing::Inside in;
    Assembly& as = in.as;
    as.PreprocessedSource = "RET end\r\nRET\r\n";
    as.NextToken(Assembly::LexerMode::Reset);
    EXPECT_EQ(testing::Shown(as.NextToken()), "RET");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(testing::Shown(as.NextToken()), "_EOF") << "read " << i;
}

TEST(Lexer, PushReturnsTheTokenOnceAcrossALineEnd) {
    testing::Inside in;
    Assembly& as = in.as;
    as.PreprocessedSource = "A\r\nB\r\n";
    as.NextToken(Assembly::LexerMode::Reset);
    EXPECT_EQ(testing::Shown(as.NextToken()), "A");
    EXPECT_EQ(testing::Shown(as.NextToken()), "_EOL");
    // Push gives back the last token read, here the line end; the next read returns it again and
    // the one after goes on with B.
    as.NextToken(Assembly::LexerMode::Push);
    EXPECT_EQ(testing::Shown(as.NextToken()), "_EOL");
    EXPECT_EQ(testing::Shown(as.NextToken()), "B");
}

TEST(Lexer, WordsThatLookLikeLineEndsAreWords) {
    testing::Assembled a("_EOL: NOP\r\n JP _EOL\r\n_EOF: JP _EOF\r\n");
    EXPECT_FALSE(a.as.AssemblyFailed()) << a.as.ListingFile();
    // _EOL is 0000 and _EOF is 0004, after one byte of NOP and three of JP.
    EXPECT_EQ(a.Bytes(0, 7), "00 C3 00 00 C3 04 00");
}

TEST(Lexer, ProgressGoesFromZeroToHundred) {
    testing::Inside in;
    Assembly& as = in.as;
    std::vector<int> seen;
    in.hooks.Progress = [&](int p) { seen.push_back(p); };
    as.PreprocessedSource = "AAAA BBBB CCCC DDDD\r\n";
    as.NextToken(Assembly::LexerMode::Reset);
    while (as.NextToken().kind != Token::Kind::End) {
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    // Each report must exceed the one before, so a token that leaves the percentage unchanged may
    // not be reported again.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << "step " << i;
}

TEST(Lexer, LfAndCrLfSourcesAssembleAlike) {
    testing::Assembled crlf("L1: RET\r\n\r\n JP L1 ; back\r\n");
    testing::Assembled lf("L1: RET\n\n JP L1 ; back\n");
    // A lone CR ends a line as well, and two in a row make an empty line.
    testing::Assembled cr("L1: RET\r\r JP L1 ; back\r");
    EXPECT_EQ(crlf.as.ListingFile(), lf.as.ListingFile());
    EXPECT_EQ(crlf.as.ListingFile(), cr.as.ListingFile());
    EXPECT_EQ(lf.Bytes(0, 4), "C9 C3 00 00");
}

}  // namespace
}  // namespace tessera
