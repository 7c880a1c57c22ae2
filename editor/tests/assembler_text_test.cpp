// The editor assembler's line normaliser and number parsers.
#include <functional>

#include "editor/tests/assembler_cases.h"

namespace editor_test {
namespace {

struct NormalizeCase {
    const char* raw;
    const char* text;
    bool tail_ignored;
};

const NormalizeCase normalize_cases[] = {
    {"  ld   a , 5 ; comment\r\n", "LD A,5", true},
    // Blanks next to a comma go, and so do blanks just inside a
    // parenthesis, except between single quotes; other blanks stay.
    {"LD A, 5", "LD A,5", false},
    {"LD A ,5", "LD A,5", false},
    {"ex af ,  af'", "EX AF,AF'", false},
    {"djnz , l1", "DJNZ,L1", false},
    {"DJNZ L1", "DJNZ L1", false},
    {"ld ( ix+1 ) , b", "LD (IX+1),B", false},
    {"out ( 5 ),a", "OUT (5),A", false},
    {"ld a,(5) +1", "LD A,(5) +1", false},
    {"ld a,(ix+ 5 )", "LD A,(IX+ 5)", false},
    {"cp ' , '", "CP ' , '", false},
    {"ld a , ' ,' , 1", "LD A,' ,',1", false},
    {"\tnop\t\r\n", "NOP", false},
    {"ld a,b;x", "LD A,B", true},
    {"\r\n", "", false},
    {"\rNOP\n", "", false},
    {"   \t ", "", false},
    {"; only a comment", "", true},
    // String lines keep their case and their semicolons inside the quotes.
    {"defm \"Hi there\"\r\n", "DEFM \"Hi there\"", false},
    {"DEFM \"a;b\",0 ; note\r\n", "DEFM \"a;b\",0", true},
    {"DEFM \"ab\"   ; note\r\n", "DEFM \"ab\"", true},
    {"DEFM \"ab\",0  \r\n", "DEFM \"ab\",0", false},
    // Malformed string lines begin with "d" and match nothing.
    {"DEFM \"ab\" x\r\n", "dEFM \"ab\" x\r\n", false},
    {"DEFM \"ab", "dEFM \"ab", false},
    {"DEFM ;\"ab\"", "dEFM ;\"ab\"", false},
    {"DEFM \"ab\",1", "dEFM \"ab\",1", false},
    // After ",0" nothing but blanks and a comment.
    {"DEFM \"ab\",0xyz", "dEFM \"ab\",0xyz", false},
    {"DEFM \"ab\",01\r\n", "dEFM \"ab\",01\r\n", false},
    // The comment is looked for after the closing quote: a comma or a ";"
    // in it or in the string is no mark of the line's own.
    {"DEFM \"ab\",0 ; greeting, zero-ended", "DEFM \"ab\",0", true},
    {"DEFM \"a,b\",0 ; x, y\r\n", "DEFM \"a,b\",0", true},
    {"DEFM \"a;b\" ; the string holds a semicolon", "DEFM \"a;b\"", true},
    {"DEFM \"ab\" x ; y, z", "dEFM \"ab\" x ; y, z", false},
    {"DEFM \"ab\",1 ; y, z", "dEFM \"ab\",1 ; y, z", false},
    // Byte lines keep their operands as written.
    {"defb 1,0ffh ; c\r\n", "DEFB 1,0ffh", true},
    {"DEFB ';'\r\n", "DEFB ';'", false},
    {"DEFB ' '\r\n", "DEFB ' '", false},
    // On a last line without a line end, a ";" before the last character
    // starts no comment.
    {"DEFB 1;x", "DEFB 1;x", false},
    {"DEFB 1,2\t\r\n", "DEFB 1,2", false},
    // Blanks next to the commas of a byte line go, other blanks stay; a
    // quoted character may be a comma or a blank. A string line keeps them.
    {"DEFB 1, 2", "DEFB 1,2", false},
    {"DEFB 5 ,7 ; c\r\n", "DEFB 5,7", true},
    {"DEFB ' ', 2", "DEFB ' ',2", false},
    {"DEFB ',' , ' ' ,1", "DEFB ',',' ',1", false},
    {"DEFB 1 2 , 3", "DEFB 1 2,3", false},
    {"DEFM \"a , b\"", "DEFM \"a , b\"", false},
    {"DEFM \"ab\" ,0", "dEFM \"ab\" ,0", false},
};

TEST(AssemblerText, NormalizeLine) {
    for (const NormalizeCase& c : normalize_cases) {
        const normalized_line line = normalize_line(c.raw);
        EXPECT_EQ(line.text, c.text) << c.raw;
        EXPECT_EQ(line.tail_ignored, c.tail_ignored) << c.raw;
    }
}

TEST(AssemblerText, LinesAreReadUpTo255Characters) {
    EXPECT_EQ(normalize_line("   NOP" + std::string(300, 'X')).text.size(), 255u);
    // A byte line holds 122 characters; one whose operands go on past them
    // is refused, not cut.
    std::string bytes = "DEFB 1";
    while (bytes.size() < 122) bytes += ",1";
    EXPECT_EQ(normalize_line(bytes + "   ; comment").text, bytes);
    EXPECT_EQ(normalize_line(bytes + ",1").text, "dEFB" + bytes.substr(4) + ",1");
}

struct NumberCase {
    int32_t (*parse)(std::string_view);
    const char* text;
    int32_t value;
};

const NumberCase number_cases[] = {
    {hex_value, "FF", 255},
    {hex_value, "fF", 255},
    {hex_value, "+10", 16},
    {hex_value, "-1", 0xFFFF},
    {hex_value, "1 0", 16},
    {hex_value, "", -1},
    {hex_value, "-", -1},
    {hex_value, "+ ", -1},
    {hex_value, "FG", -1},
    {hex_value, "FFFF", 0xFFFF},
    {hex_value, "10000", number_too_large},
    {hex_value, "123456789ABCDEF0123", number_too_large},
    {hex_value, "-10000", number_too_large},
    {binary_value, "1010", 10},
    {binary_value, "12", -1},
    {binary_value, "-1", -1},
    {binary_value, "11111111111111111", number_too_large},
    {decimal_value, "65535", 0xFFFF},
    {decimal_value, "65536", number_too_large},
    {decimal_value, "99999999999999999999", number_too_large},
    {decimal_value, "-2", 0xFFFE},
    {decimal_value, "+7", 7},
    {decimal_value, "-70000", number_too_large},
    {decimal_value, "1A", -1},
    {decimal_value, "-", -1},
    {binary_value, "", -1},
};

TEST(AssemblerText, NumberParsers) {
    for (const NumberCase& c : number_cases) EXPECT_EQ(c.parse(c.text), c.value) << c.text;
}

TEST(AssemblerText, OperandValue) {
    const std::vector<named_value> equs = {{"PORT", 0x10}, {"1H", 7}};
    // An EQU name is looked for before a number ("1H"); a text with a blank
    // would be read in part, and is none; a suffix or a sign without a digit
    // is no number.
    const std::pair<const char*, int32_t> cases[] = {
        {"FFH", 255},   {"0FFH", 255}, {"11111111B", 255}, {"255D", 255},  {"255", 255}, {"H", -1},    {"B", -1},
        {"D", -1},      {"-H", -1},    {"+D", -1},         {"-", -1},      {"12B", -1},  {"X", -1},    {"", -1},
        {"PORT", 0x10}, {"1H", 7},     {"5 6", -1},        {"PORT X", -1}, {"5 ", -1},   {"1 0H", -1},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(operand_value(text, equs), value) << text;
}

}  // namespace
}  // namespace editor_test
