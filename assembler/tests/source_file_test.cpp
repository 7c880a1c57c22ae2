// Source files: which encoding a file is read in, how its line ends are
// shown, and the bytes written back.
#include <gtest/gtest.h>

#include <string>

#include "assembler/source_file.h"

namespace tessera {
namespace {

TEST(SourceFile, ValidUtf8IsToldFromCodePageBytes) {
    struct Case {
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"LD A,1", true},
        {"; \xC5\x91 \xE2\x82\xAC \xF0\x9F\x98\x80", true},  // ő € and a character beyond 16 bits
        {"; \xF5", false},                                   // ő in the code page
        {"; \xC3", false},                                   // a lead byte at the end
        {"; \xC0\x80", false},                               // overlong NUL
        {"; \xE0\x80\x80", false},                           // overlong, in the code page "ŕ€€"
        {"; \xED\xA0\x80", false},                           // a surrogate
        {"; \xF4\x90\x80\x80", false},                       // above U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(SourceFile, LfAndCrLfFilesShowAlikeAndTheLastLineGetsItsEnd) {
    const std::string shown = "ORG 0\nNOP\n";
    for (const std::string bytes : {"ORG 0\r\nNOP\r\n", "ORG 0\nNOP\n", "ORG 0\r\nNOP", "ORG 0\rNOP\r"}) {
        const SourceFileText t = ReadSourceFileText(bytes);
        EXPECT_EQ(t.text, shown) << bytes;
        EXPECT_EQ(t.encoding, SourceEncoding::Utf8);
    }
    EXPECT_EQ(ReadSourceFileText("").text, "\n");
}

TEST(SourceFile, EachEncodingIsWrittenBackAsItWasRead) {
    // Every byte of a code-page file, the five unused codes included, a
    // UTF-8 file with Hungarian letters, and one with a byte-order mark come
    // back byte for byte, and the mark is not part of the text.
    std::string codePage = "; ";
    for (int b = 0x80; b <= 0xFF; ++b) codePage += static_cast<char>(b);
    codePage += "\r\n";
    const std::string utf8 =
        "; \xC3\xA1rv\xC3\xADzt\xC5\xB1r\xC5\x91 t\xC3\xBCk\xC3\xB6rf\xC3\xBAr\xC3\xB3g\xC3\xA9p\r\n";
    const std::string marked = "\xEF\xBB\xBF ORG 0\r\n; \xC5\x91\r\n";
    struct Case {
        std::string bytes;
        SourceEncoding encoding;
        std::string text;
    } cases[] = {
        {codePage, SourceEncoding::CodePage, CodePageToUtf8(codePage.substr(0, codePage.size() - 2)) + "\n"},
        {utf8, SourceEncoding::Utf8, utf8.substr(0, utf8.size() - 2) + "\n"},
        {marked, SourceEncoding::Utf8Marked, " ORG 0\n; \xC5\x91\n"},
    };
    for (const Case& c : cases) {
        SourceFileText t = ReadSourceFileText(c.bytes);
        EXPECT_EQ(t.encoding, c.encoding) << c.bytes;
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(SourceFileBytes(t.text, t.encoding), c.bytes);
        EXPECT_EQ(t.encoding, c.encoding);
    }
    EXPECT_EQ(ReadSourceFileText(codePage).text.substr(2, 3), "\xE2\x82\xAC");  // 80H is €
}

TEST(SourceFile, ASaveEndsTheLastLineOnceAndASecondSaveChangesNothing) {
    struct Case {
        std::string file, saved;
    } cases[] = {
        {"ORG 0\r\nNOP\r\n", "ORG 0\r\nNOP\r\n"},
        {"ORG 0\r\nNOP\r\n\r\n", "ORG 0\r\nNOP\r\n\r\n"},  // an empty last line stays one
        {"ORG 0\nNOP", "ORG 0\r\nNOP\r\n"},
        {"ORG 0\rNOP\n", "ORG 0\r\nNOP\r\n"},
        {"", "\r\n"},
    };
    for (const Case& c : cases) {
        SourceFileText t = ReadSourceFileText(c.file);
        const std::string first = SourceFileBytes(t.text, t.encoding);
        EXPECT_EQ(first, c.saved) << c.file;
        t = ReadSourceFileText(first);
        EXPECT_EQ(SourceFileBytes(t.text, t.encoding), first) << c.file;
    }
    // A text typed without a last line end gets one; one typed with it, no more.
    for (const std::string typed : {"NOP", "NOP\n"}) {
        SourceEncoding fresh = SourceEncoding::Utf8;
        EXPECT_EQ(SourceFileBytes(typed, fresh), "NOP\r\n") << typed;
    }
}

TEST(SourceFile, TheAssemblerReadsNoByteOrderMark) {
    EXPECT_EQ(SourceText("\xEF\xBB\xBF NOP\r\n"), " NOP\r\n");
    EXPECT_EQ(SourceText(" NOP\xEF\xBB\xBF\r\n"), " NOP\xEF\xBB\xBF\r\n");  // only a leading one
    // In a code-page file these bytes are three letters of its text.
    EXPECT_EQ(SourceText("\xEF\xBB\xBF; \xF5"), "\xC4\x8F\xC2\xBB\xC5\xBC; \xC5\x91");
}

TEST(SourceFile, ACharacterTheCodePageLacksTurnsTheTextToUtf8ForGood) {
    SourceFileText t = ReadSourceFileText("; \xF5\r\n");  // ő in the code page
    ASSERT_EQ(t.encoding, SourceEncoding::CodePage);
    // A typed "€" still has a code; a typed "ŀ" (U+0140) has none.
    EXPECT_EQ(SourceFileBytes(t.text + "; \xE2\x82\xAC\n", t.encoding), "; \xF5\r\n; \x80\r\n");
    EXPECT_EQ(t.encoding, SourceEncoding::CodePage);
    const std::string typed = t.text + "; \xC5\x80\n";
    EXPECT_EQ(SourceFileBytes(typed, t.encoding), "; \xC5\x91\r\n; \xC5\x80\r\n");
    EXPECT_EQ(t.encoding, SourceEncoding::Utf8);
    // Without that character the text stays UTF-8.
    EXPECT_EQ(SourceFileBytes(t.text, t.encoding), "; \xC5\x91\r\n");
    // A new text is UTF-8 from the start.
    SourceEncoding fresh = SourceEncoding::Utf8;
    EXPECT_EQ(SourceFileBytes("; \xC5\x91", fresh), "; \xC5\x91\r\n");
}

}  // namespace
}  // namespace tessera
