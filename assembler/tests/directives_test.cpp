// The directives ORG, EQU, DB, DW, DS with their listing lines, and the
// treatment of EQU without a label or with a label operand.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <random>

#include "assembler/tests/assemble_helper.h"
#include "machine/tests/windows_1250.h"
#include "number_text/number_parse.h"

namespace tessera {
namespace {

using testing::Assembled;
using testing::Columns;

int32_t SymbolValue(const SourceAssembler& as, const std::string& name) {
    for (const auto& s : as.Symbols())
        if (s.Name == name + ":") return s.Value;
    return -1;
}

TEST(Directives, DbWritesFullGroupsAsContinuationLines) {
    Assembled a(" ORG 100H\r\nDATA: DB 1,2,3,4,5\r\n RET\r\n");
    const auto lines = a.Statements();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "0100 01 02 03 04   DATA:        DB   1,2,3,4");
    EXPECT_EQ(lines[2], "0104 05                         DB   5               ");
    EXPECT_EQ(a.Bytes(0x100, 6), "01 02 03 04 05 C9");
    EXPECT_EQ(lines[3].substr(0, 4), "0105");
}

TEST(Directives, DbOfExactlyFourBytesHasOneLine) {
    Assembled a(" ORG 200H\r\n DB 1,2,3,4\r\n RET\r\n");
    const auto lines = a.Statements();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "0200 01 02 03 04                DB   1,2,3,4");
    EXPECT_EQ(lines[2].substr(0, 7), "0204 C9");
}

TEST(Directives, DbStringsAndItems) {
    Assembled a(" DB \"HELLO\"\r\n DB \"\",-1,$,0FFH+1,\"ő\"\r\n");
    const auto lines = a.Statements();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "0000 48 45 4C 4C                DB   \"H\",\"E\",\"L\",\"L\"");
    EXPECT_EQ(Columns(lines[1], 33, 40), "DB   \"O\"");
    EXPECT_EQ(a.Bytes(0, 5), "48 45 4C 4C 4F");
    // -1, "$" (its own address), an expression and a Hungarian letter; the
    // expression's value 256 is no byte, so the line is marked.
    EXPECT_EQ(lines[2].substr(0, 18), "0005 FF 05 00 F5 O");
    EXPECT_EQ(lines[2].substr(32), "DB   -1,$,0FFH+1,\"ő\"");
    EXPECT_TRUE(a.as.AssemblyFailed());
}

// The terminal shows what DB stores in the machine's code page: each code
// 80H-FFH as iconv reads Windows-1250, from a source in UTF-8 and from one
// in the code page. An undefined code is no character: the control
// character that a code-page file reads it as is refused like any other
// character the code page lacks.
TEST(Directives, DbStoresEveryCodeOfTheCodePageAsTheTerminalShowsIt) {
    const auto chars = testing::Windows1250ByIconv();
    auto utf8 = [](char32_t c) {
        std::string s;
        if (c < 0x800) return s + static_cast<char>(0xC0 | c >> 6) + static_cast<char>(0x80 | (c & 0x3F));
        return s + static_cast<char>(0xE0 | c >> 12) + static_cast<char>(0x80 | (c >> 6 & 0x3F)) +
               static_cast<char>(0x80 | (c & 0x3F));
    };
    std::string inUtf8, inCodePage;
    for (int b = 0x80; b <= 0xFF; ++b) {
        const auto c = chars[static_cast<size_t>(b)];
        inUtf8 += " DB \"" + utf8(c ? *c : static_cast<char32_t>(b)) + "\"\r\n";
        inCodePage += std::string(" DB \"") + static_cast<char>(b) + "\"\r\n";
    }
    for (const std::string& source : {inUtf8, inCodePage}) {
        Assembled a(source);
        const auto lines = a.Statements();
        ASSERT_EQ(lines.size(), 128u);
        for (int b = 0x80; b <= 0xFF; ++b) {
            const bool defined = chars[static_cast<size_t>(b)].has_value();
            const std::string& line = lines[static_cast<size_t>(b - 0x80)];
            EXPECT_EQ(a.machine.RAM.Read(b - 0x80), defined ? b : 0) << Hex2(b) << "H: " << line;
            EXPECT_EQ(line[17], defined ? ' ' : 'O') << Hex2(b) << "H: " << line;
        }
    }
}

TEST(Directives, DbAndDwItemsWithoutValueAreMarked) {
    for (const char* statement : {" DW \"AB\",1\r\n", " DB #1\r\n"}) {
        Assembled a(statement);
        ASSERT_EQ(a.Statements().size(), 1u) << statement;
        EXPECT_EQ(a.Statements()[0][17], 'O') << statement;
        EXPECT_TRUE(a.as.AssemblyFailed()) << statement;
    }
}

TEST(Directives, DwLowByteFirst) {
    Assembled a(" DW 1234H,LABEL,5\r\nLABEL EQU 0ABCDH\r\n DW $\r\n");
    const auto lines = a.Statements();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "0000 34 12 CD AB                DW   1234H,LABEL");
    EXPECT_EQ(Columns(lines[1], 1, 17), "0004 05 00       ");
    EXPECT_EQ(Columns(lines[1], 33, 37), "DW   ");
    EXPECT_EQ(Columns(lines[3], 1, 10), "0006 06 00");
}

TEST(Directives, LabelShownOnTheFirstLineOfALongDb) {
    Assembled a("TABLE: DB 1,2,3,4,5,6,7,8\r\n");
    const auto lines = a.Statements();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Columns(lines[0], 20, 32), "TABLE:       ");
    EXPECT_EQ(Columns(lines[1], 20, 32), "             ");
}

TEST(Directives, UndefinedLabelInAFullGroupFailsTheAssembly) {
    Assembled a(" DB 1,NOWHERE,3,4\r\n");
    const auto lines = a.Statements();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][17], 'U');
    EXPECT_TRUE(a.as.AssemblyFailed());
    // The letter stays on the later lines of the statement.
    Assembled b(" DB NOWHERE,2,3,4,5\r\n");
    EXPECT_EQ(b.Statements()[1][17], 'U');
}

TEST(Directives, Org) {
    struct Case {
        const char* source;
        size_t orgIndex;  // which statement line is the ORG
        const char* address;
        char status;
        const char* text;
        const char* next;  // address of the statement after it
    } cases[] = {
        {" DS 10H\r\n ORG 8000H\r\n RET\r\n", 1, "0010", ' ', "ORG  8000H", "8000"},
        {" ORG START\r\n RET\r\n", 0, "0000", 'U', "ORG  START", "0000"},
        // Pass 1 cannot know a label defined further on: it takes 0, and
        // pass 2 keeps that address, so that the labels match the code.
        {" ORG 8000H\r\n ORG START\r\n RET\r\nSTART EQU 1234H\r\n", 1, "8000", 'U', "ORG  START", "0000"},
        {" RET\r\n ORG $\r\n RET\r\n", 1, "0001", 'O', "ORG  $", "0000"},
        {" ORG 100H+20H\r\n RET\r\n", 0, "0000", ' ', "ORG  100H+20H", "0120"},
        // An address beyond 16 bits is marked, and its low 16 bits taken.
        {" ORG 10000H\r\n RET\r\n", 0, "0000", 'O', "ORG  10000H", "0000"},
        {" ORG 12345H\r\n RET\r\n", 0, "0000", 'O', "ORG  12345H", "2345"},
        {"TOP EQU 0FFFFH+2\r\n ORG TOP\r\n RET\r\n", 1, "0000", 'O', "ORG  TOP", "0001"},
        // A value below 0 is no address, however it is written: the counter
        // goes on from 0.
        {"LAST EQU -1\r\n ORG LAST\r\n RET\r\n", 1, "0000", 'O', "ORG  LAST", "0000"},
        {"BASE EQU 8\r\n ORG BASE-10H\r\n RET\r\n", 1, "0000", 'O', "ORG  BASE-10H", "0000"},
        {"BASE EQU 8\r\n ORG (BASE-10H)\r\n RET\r\n", 1, "0000", 'O', "ORG  (BASE-10H)", "0000"},
        {" ORG -(5)\r\n RET\r\n", 0, "0000", 'O', "ORG  -(5)", "0000"},
        {" ORG (0-1)\r\n RET\r\n", 0, "0000", 'O', "ORG  (0-1)", "0000"},
        {" ORG -1\r\n RET\r\n", 0, "0000", 'O', "ORG  -1", "0000"},
        {"BASE EQU 8\r\n ORG (BASE+10H)\r\n RET\r\n", 1, "0000", ' ', "ORG  (BASE+10H)", "0018"},
        {" ORG 0\r\n RET\r\n", 0, "0000", ' ', "ORG  0", "0000"},
        {" ORG H\r\n RET\r\n", 0, "0000", 'U', "ORG  H", "0000"},
    };
    for (const auto& c : cases) {
        Assembled a(c.source);
        const auto lines = a.Statements();
        ASSERT_GT(lines.size(), c.orgIndex + 1) << c.source;
        const std::string& org = lines[c.orgIndex];
        std::string text = org.substr(32);
        text.erase(text.find_last_not_of(' ') + 1);
        EXPECT_EQ(org.substr(0, 4), c.address) << c.source;
        EXPECT_EQ(org[17], c.status) << c.source;
        EXPECT_EQ(text, c.text) << c.source;
        EXPECT_EQ(lines[c.orgIndex + 1].substr(0, 4), c.next) << c.source;
    }
}

// An operand without a digit (a sign or a suffix letter alone, where a
// number is read) is no number: 0 with "N".
TEST(Directives, OperandsWithoutDigitsAreMarked) {
    struct Case {
        const char* source;
        char status;
        const char* next;  // address of the statement after it
    } cases[] = {
        {" DS H\r\n RET\r\n", 'N', "0000"},     {" DS -\r\n RET\r\n", 'N', "0000"},
        {"XA EQU B\r\n RET\r\n", 'N', "0000"},  {"XA EQU -\r\n RET\r\n", 'N', "0000"},
        {"XA EQU +d\r\n RET\r\n", 'U', "0000"}, {" DS 2\r\n RET\r\n", ' ', "0002"},
        {"XA EQU 0D\r\n RET\r\n", ' ', "0000"},
    };
    for (const auto& c : cases) {
        Assembled a(c.source);
        const auto lines = a.Statements();
        ASSERT_EQ(lines.size(), 2u) << c.source;
        EXPECT_EQ(lines[0][17], c.status) << c.source;
        EXPECT_EQ(lines[1].substr(0, 4), c.next) << c.source;
        EXPECT_EQ(a.as.AssemblyFailed(), c.status != ' ') << c.source;
    }
}

TEST(Directives, DsLeavesMemoryAlone) {
    Machine m;
    for (int32_t a = 0x300; a < 0x30A; ++a) m.RAM.Store(a, 0xAA);
    SourceAssembler as(m);
    ASSERT_TRUE(as.AssembleSource(" ORG 300H\r\n DS 10\r\n RET\r\n"));
    for (int32_t a = 0x300; a < 0x30A; ++a) EXPECT_EQ(m.RAM.Read(a), 0xAA) << a;
    EXPECT_EQ(m.RAM.Read(0x30A), 0xC9);
}

TEST(Directives, EquListsTheLabelWithoutColon) {
    Assembled a("LABEL EQU 10\r\nTWO: EQU 1+1\r\n");
    const auto lines = a.Statements();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "0000               LABEL        EQU  10              ");
    EXPECT_EQ(lines[1], "0000               TWO          EQU  1+1             ");
    EXPECT_EQ(SymbolValue(a.as, "TWO"), 2);
}

TEST(Directives, EquValues) {
    Assembled a(" RET\r\nXA EQU 10\r\nYA EQU XA+5\r\nZA EQU $\r\nWA EQU XA\r\nVA EQU -1\r\n");
    EXPECT_FALSE(a.as.AssemblyFailed()) << a.as.ListingFile();
    EXPECT_EQ(SymbolValue(a.as, "XA"), 10);
    EXPECT_EQ(SymbolValue(a.as, "YA"), 15);
    EXPECT_EQ(SymbolValue(a.as, "ZA"), 1);
    EXPECT_EQ(SymbolValue(a.as, "WA"), 10);
    EXPECT_EQ(SymbolValue(a.as, "VA"), -1);  // as defined; the symbol list shows FFFF
}

// A name defined by EQU keeps the value it was defined with, and arithmetic
// uses it as it uses the number written in its place; a value is cut only
// where its bytes are stored: a 16-bit place takes -FFFFH to FFFFH, a byte
// 0 to FFH, FF80H to FFFFH and -80H to -1, and anything else is marked.
TEST(Directives, EquatesKeepTheirValuesUntilTheyAreStored) {
    struct Case {
        const char* source;  // its last statement is looked at
        const char* bytes;
        char status;
    } cases[] = {
        // A monitor's clock constants: 9216000 / 256000 is 36.
        {"CPUCLK EQU 9216000\r\nCTC_CH0_TV EQU CPUCLK/256000\r\n LD A,CTC_CH0_TV\r\n", "3E 24", ' '},
        {"CPUCLK EQU 9216000\r\n LD A,CPUCLK/256000\r\n", "3E 24", ' '},
        {"M4 EQU -4\r\n LD A,100/M4\r\n", "3E E7", ' '},
        {"M4 EQU -4\r\nQ EQU 100/M4\r\n DB Q\r\n", "E7", ' '},
        {"BIG EQU 70000\r\n LD HL,BIG-10000H\r\n", "21 70 11", ' '},
        {"M2 EQU -2\r\n DB M2*M2*M2*M2\r\n", "10", ' '},
        // Negative words are stored as their two's complement.
        {"BUF EQU 0C000H\r\n LD DE,-BUF\r\n", "11 00 40", ' '},
        {" LD HL,-65535\r\n", "21 01 00", ' '},
        {" LD HL,65535\r\n", "21 FF FF", ' '},
        {"LAST EQU -1\r\n DW LAST\r\n", "FF FF", ' '},
        // Values that their place cannot hold.
        {" LD HL,70000\r\n", "21 70 11", 'O'},
        {" DW 70000\r\n", "70 11", 'O'},
        {" LD HL,-65536\r\n", "21 00 00", 'O'},
        {" LD A,65536\r\n", "3E 00", 'O'},
        {" LD A,-65534\r\n", "3E 02", 'O'},
        {"BIG EQU 70000\r\n LD HL,BIG\r\n", "21 70 11", 'O'},
        {"BIG EQU 70000\r\n DW BIG\r\n", "70 11", 'O'},
        {"BIG EQU 70000\r\n JP BIG\r\n", "C3 70 11", 'O'},
        {"BIG EQU 70000\r\n LD (BIG),A\r\n", "32 70 11", 'O'},
        {" LD (12345H),A\r\n", "32 45 23", 'O'},
        {"WIDE EQU 10000H\r\n LD A,WIDE\r\n", "3E 00", 'O'},
        {"WIDE EQU 10000H\r\n DB WIDE\r\n", "00", 'O'},
        {"WIDE EQU 10000H\r\n LD A,(IX+WIDE)\r\n", "DD 7E 00", 'O'},
        {"FAR EQU -65534\r\n LD A,FAR\r\n", "3E 02", 'O'},
        {"FAR EQU 0FFFEH\r\n LD A,(IX-FAR)\r\n", "DD 7E 02", 'O'},
        {"WIDE EQU 10000H\r\n OUT (WIDE),A\r\n", "D3 00", 'O'},
        {"WIDE EQU 10008H\r\n BIT WIDE,A\r\n", "CB 47", 'O'},
        {" DS 10000H\r\n", "", 'O'},
    };
    for (const auto& c : cases) {
        Assembled a(c.source);
        const Assembled::Line last = a.LastStatement();
        EXPECT_EQ(last.bytes, c.bytes) << c.source;
        EXPECT_EQ(last.stored, last.bytes) << c.source;
        EXPECT_EQ(last.status, c.status) << c.source;
        EXPECT_EQ(a.as.AssemblyFailed(), c.status != ' ') << c.source;
    }
}

TEST(Directives, TheSymbolListShowsSixteenBits) {
    Assembled a("CPUCLK EQU 9216000\r\nM4 EQU -4\r\n");
    EXPECT_EQ(a.SymbolTable(), "|CPUCLK:A000|M4:FFFC|");
    EXPECT_EQ(SymbolValue(a.as, "CPUCLK"), 9216000);
    EXPECT_EQ(SymbolValue(a.as, "M4"), -4);
}

TEST(Directives, EquWithoutItsOwnLabelChangesNothing) {
    Assembled a("A1: RET\r\n EQU 5\r\n");
    EXPECT_EQ(SymbolValue(a.as, "A1"), 0);
    const auto lines = a.Statements();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1][17], 'O');
    EXPECT_TRUE(a.as.AssemblyFailed());
}

TEST(Directives, EquOfALabelDefinedLaterIsMarked) {
    // Pass 1 meets LATER before its definition, so V cannot get its value.
    Assembled a("V EQU LATER\r\nLATER EQU 7\r\n");
    EXPECT_EQ(a.Statements()[0][17], 'U');
    EXPECT_TRUE(a.as.AssemblyFailed());
}

TEST(Directives, RepeatedNamesKeepTheLookupOrderOfTheTable) {
    // The second definitions are marked; a look-up still finds the one that
    // comes first in the sorted table, for equates and address labels alike.
    Assembled a("XX EQU 1\r\nXX EQU 2\r\n LD A,XX\r\nLA: RET\r\nLA: RET\r\n LD A,LA\r\n");
    const auto lines = a.Statements();
    ASSERT_EQ(lines.size(), 6u);
    std::string letters;
    for (const auto& line : lines) letters += line[17];
    EXPECT_EQ(letters, " D  D ");
    EXPECT_EQ(a.SymbolTable(), "|LA:0003|LA:0002|XX:0002|XX:0001|");
    EXPECT_EQ(a.Bytes(0, 2), "3E 02");
    EXPECT_EQ(a.Bytes(4, 2), "3E 03");
}

TEST(Directives, ANameDefinedAgainWithAnotherValueIsMarked) {
    // The letters of the listed lines, one a line; the banner reads "Hiba"
    // exactly when there is one. The reader serves defs.inc.
    const IncludeReader reader = [](const std::string& path, const std::string&, size_t) -> std::optional<IncludeFile> {
        if (path != "defs.inc") return std::nullopt;
        return IncludeFile{"defs.inc", "", "ONE EQU 1\r\nTWO: NOP\r\n", false};
    };
    struct Case {
        const char* source;
        const char* letters;
    } cases[] = {
        {"X1: NOP\r\n JP X1\r\n ORG 100H\r\nX1: HALT\r\n", "   D"},
        {"loadgame: NOP\r\nLoadGame: NOP\r\n", " D"},
        {"XX EQU 1\r\nXX EQU 2\r\nXX EQU 1\r\n", " DD"},
        {"LA: RET\r\nLA EQU 0\r\nLA: RET\r\n", "  D"},
        // The same value again is no fault.
        {"XX EQU 1\r\n LD A,XX\r\nXX EQU 1\r\nAA:\r\nAA: NOP\r\n", "    "},
        // A label alone on its line is marked on the line of the next
        // statement, across comments and empty lines; where another label
        // or the end of the source comes first, it is listed on its own.
        {"AA: NOP\r\nAA:\r\n; note\r\n\r\n NOP\r\n", " D"},
        {"AA: NOP\r\nAA:\r\nBB: NOP\r\n", " D "},
        {"AA: NOP\r\nAA:\r\n", " D"},
        {"AA: NOP\r\nAA: DB 1,2,3,4,5\r\n", " D "},
        {"AA: NOP\r\nAA: LD A,NOWHERE\r\n", " U"},
        // A file included twice defines its labels again at other addresses.
        {" NOP\r\n#INCLUDE defs.inc\r\n JP TWO\r\n", "    "},
        {" NOP\r\n#INCLUDE defs.inc\r\n#INCLUDE defs.inc\r\n", "    D"},
        // A name defined once is never marked "D", also where pass 1 could
        // not know its value.
        {"VV EQU LATER\r\n NOP\r\nLATER: NOP\r\n", "U  "},
        {" ORG START\r\nAA: NOP\r\n JP AA\r\nSTART EQU 100H\r\n", "U   "},
        {" JP AA\r\n ORG 10H\r\nAA: NOP\r\n", "   "},
        // Two definitions that pass 1 gave different values.
        {"XX EQU LATER\r\nXX EQU 5\r\nLATER EQU 5\r\n", "UD "},
    };
    for (const auto& c : cases) {
        Assembled a(c.source, reader);
        std::string letters;
        for (const auto& line : a.Statements()) letters += line[17];
        EXPECT_EQ(letters, c.letters) << c.source << a.as.ListingFile();
        const bool marked = letters.find_first_not_of(' ') != std::string::npos;
        EXPECT_EQ(a.as.AssemblyFailed(), marked) << c.source;
        EXPECT_EQ(a.as.Banner(), marked ? "\r\n   *** Hiba ***\r\n" : "\r\n   *** Kész ***\r\n") << c.source;
    }
}

TEST(Directives, LabelsMatchTheCodeAfterAStatementThePassesReadDifferently) {
    // Pass 1 takes FOO as a label and drops BAR, so it counts the NOP; pass 2
    // lists BAR with "X" and the rest of its line. The next line still
    // starts where pass 1 put L2, and JP L2 reaches its NOP.
    Assembled a("FOO BAR NOP\r\nL2: NOP\r\n JP L2\r\n");
    const auto lines = a.Statements();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0][17], 'X');
    EXPECT_EQ(lines[1].substr(0, 7), "0001 00");
    EXPECT_EQ(a.Bytes(2, 3), "C3 01 00");
    EXPECT_TRUE(a.as.AssemblyFailed());
}

TEST(Directives, DsOfALabelDefinedLaterKeepsPass1sStep) {
    Assembled a(" DS LATER+0\r\nL3: JP L3\r\nLATER EQU 10H\r\n");
    const auto lines = a.Statements();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0][17], 'U');
    EXPECT_EQ(a.Bytes(0, 3), "C3 00 00");
    EXPECT_TRUE(a.as.AssemblyFailed());
}

TEST(Directives, RepeatedLabelsAreOrderedAsByTheExchangeSort) {
    // Random sources of labels from a few names, many repeated; the table
    // must come out as the exchange sort over pass 1's table (newest first)
    // leaves it: for each j, swap with every later k whose name is smaller.
    const char* names[] = {"A1", "A", "AB", "A_", "B", "C", "Q", "ZZ"};
    std::mt19937 random(2);
    for (int round = 0; round < 200; ++round) {
        std::string source;
        std::vector<Symbol> table;
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            const std::string name = names[random() % (1 + round % std::size(names))];
            source += name + ": NOP\r\n";
            table.insert(table.begin(), Symbol{name + ":", i});
        }
        for (size_t j = 0; j + 1 < table.size(); ++j)
            for (size_t k = j + 1; k < table.size(); ++k)
                if (table[k].Name < table[j].Name) std::swap(table[j], table[k]);
        Assembled a(source);
        ASSERT_EQ(a.as.Symbols().size(), table.size());
        for (size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(a.as.Symbols()[i].Name, table[i].Name) << source;
            EXPECT_EQ(a.as.Symbols()[i].Value, table[i].Value) << source;
        }
    }
}

TEST(Directives, DuplicateLabelsFollowTheTableOrder) {
    // Pass 1 finds the newest definition; pass 2 the first after sorting.
    Assembled a("LA: RET\r\nMA: RET\r\nLA: RET\r\n JP LA\r\n");
    EXPECT_EQ(a.Bytes(3, 3), "C3 02 00");
    ASSERT_EQ(a.as.Symbols().size(), 3u);
    EXPECT_EQ(a.SymbolTable(), "|LA:0002|LA:0000|MA:0001|");
}

}  // namespace
}  // namespace tessera
