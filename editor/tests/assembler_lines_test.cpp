// Single instruction lines of the editor assembler: the normalised forms it
// takes, the operand shapes its recognisers build patterns from, the range
// of every kind of operand, and the lines it refuses.
#include "editor/tests/assembler_cases.h"

namespace editor_test {
namespace {

struct LineCase {
    const char* source;
    const char* bytes;  // at 0000H; empty when the line is refused
    const char* error;  // the error text of a refused line
};

const LineCase line_cases[] = {
    // Whole lines found in the table, in any case and spacing.
    {"  nop   ; does nothing", "00", ""},
    {"\tld a,b", "78", ""},
    {"EX AF,AF'", "08", ""},
    {"RST 38H", "FF", ""},
    {"IM 2", "ED 5E", ""},
    {"JP (IX)", "DD E9", ""},
    {"EX (SP),IY", "FD E3", ""},
    {"LD (HL),A", "77", ""},
    {"OUT (C),E", "ED 59", ""},
    {"RST 56", "", "Syntax Error."},
    {"LD A , B", "78", ""},
    {"PUSH IZ", "", "Syntax Error."},
    // Byte operands: -128 to 255.
    {"LD A,5", "3E 05", ""},
    {"LD A,-1", "3E FF", ""},
    // Blanks next to a comma are dropped.
    {"LD A, 5", "3E 05", ""},
    {"LD A ,5", "3E 05", ""},
    {"LD (IX+1) , -2", "DD 36 01 FE", ""},
    {"JP NZ , 1234H", "C2 34 12", ""},
    {"LD E,-128", "1E 80", ""},
    {"LD E,-129", "", "Out Of Range."},
    {"LD A,300", "", "Out Of Range."},
    {"LD (HL),0AAH", "36 AA", ""},
    {"ADD A,80H", "C6 80", ""},
    {"ADC A,-2", "CE FE", ""},
    {"SBC A,10", "DE 0A", ""},
    {"ADD HL,5", "", "Syntax Error."},
    // Strict bytes: 0 to 255, no sign.
    {"AND 0FH", "E6 0F", ""},
    {"AND -1", "", "Out Of Range."},
    {"XOR 255", "EE FF", ""},
    {"OR 256", "", "Out Of Range."},
    {"CP 11111111B", "FE FF", ""},
    {"SUB 255D", "D6 FF", ""},
    {"SUB A,5", "", "Syntax Error."},
    {"OUT (5),A", "D3 05", ""},
    {"OUT (-1),A", "", "Out Of Range."},
    {"IN A,(0FEH)", "DB FE", ""},
    {"IN A,(300)", "", "Out Of Range."},
    // Words.
    {"LD HL,1234H", "21 34 12", ""},
    {"LD IY,-1", "FD 21 FF FF", ""},
    {"LD SP,65536", "", "Out Of Range."},
    {"LD (8000H),HL", "22 00 80", ""},
    {"LD (8000H),A", "32 00 80", ""},
    {"LD (8000H),IX", "DD 22 00 80", ""},
    {"LD (0C000H),SP", "ED 73 00 C0", ""},
    {"LD A,(8000H)", "3A 00 80", ""},
    {"LD BC,(8000H)", "ED 4B 00 80", ""},
    {"LD IY,(1)", "FD 2A 01 00", ""},
    // Indexed operands: the displacement's sign is written, "+-" for minus.
    {"LD (IX+5),10", "DD 36 05 0A", ""},
    {"LD (IY+-3),-3", "FD 36 FD FD", ""},
    {"LD (IX+-2),A", "DD 77 FE", ""},
    {"LD (IX+127),H", "DD 74 7F", ""},
    {"LD (IX+128),H", "", "Out Of Range."},
    {"LD (IX+200),A", "", "Out Of Range."},
    {"LD (IY+-128),B", "FD 70 80", ""},
    {"LD (IY+-129),B", "", "Out Of Range."},
    {"LD D,(IY+1)", "FD 56 01", ""},
    {"ADD A,(IX+0)", "DD 86 00", ""},
    {"SUB (IY+9)", "FD 96 09", ""},
    {"INC (IX+2)", "DD 34 02", ""},
    {"SRL (IY+10H)", "FD CB 10 3E", ""},
    {"SET 7,(IY+3)", "FD CB 03 FE", ""},
    {"BIT 0,(IX+-1)", "DD CB FF 46", ""},
    {"LD (IX+Q),A", "", "Invalid Number."},
    // Without a displacement (IX) is no indexed operand.
    {"LD A,(IX)", "", "Invalid Number."},
    {"LD (IY),B", "", "Syntax Error."},
    {"INC (IX)", "", "Syntax Error."},
    // Relative jumps with a number: the displacement itself.
    {"JR -2", "18 FE", ""},
    {"JR 127", "18 7F", ""},
    {"JR 128", "", "Out Of Range."},
    {"JR -128", "18 80", ""},
    {"JR -129", "", "Out Of Range."},
    {"JR NZ,5", "20 05", ""},
    {"JR PO,5", "", "Syntax Error."},
    {"DJNZ,-2", "10 FE", ""},
    {"DJNZ -2", "", "Syntax Error."},
    {"DJNZ , -2", "10 FE", ""},
    // Absolute jumps and calls.
    {"JP 1234H", "C3 34 12", ""},
    {"CALL NZ,8000H", "C4 00 80", ""},
    {"JP PE,0", "EA 00 00", ""},
    {"CALL 10000H", "", "Out Of Range."},
    {"JP NOWHERE", "", "Invalid Number."},
    // Numbers: radix suffixes, a letter first, too large ones.
    {"LD A,FFH", "3E FF", ""},
    {"LD A,0ffh", "3E FF", ""},
    {"LD A,H", "7C", ""},
    {"LD B,B", "40", ""},
    {"LD C,D", "4A", ""},
    {"LD C,12B", "", "Invalid Number."},
    {"LD C,1FG", "", "Invalid Number."},
    {"LD C,1X", "", "Invalid Number."},
    {"LD C,-", "", "Invalid Number."},
    // An operand without a digit is no number: a suffix letter alone (where
    // no register stands), a sign alone or before a suffix alone.
    {"OUT (H),A", "", "Invalid Number."},
    {"LD SP,H", "", "Invalid Number."},
    {"LD A,(B)", "", "Invalid Number."},
    {"IN A,(B)", "", "Invalid Number."},
    {"LD (IX+B),A", "", "Invalid Number."},
    {"LD (IX+-),A", "", "Invalid Number."},
    {"LD (IY+5),D", "FD 72 05", ""},
    {"LD (IY+5),-D", "", "Invalid Number."},
    {"JR D", "", "Invalid Number."},
    {"JR NZ,-", "", "Invalid Number."},
    {"DJNZ,H", "", "Invalid Number."},
    {"JP H", "", "Invalid Number."},
    {"CALL B", "", "Invalid Number."},
    {"CALL Z,d", "", "Invalid Number."},
    {"DEFW H", "", "Invalid Number."},
    {"DEFB 1,H", "", "Invalid Number."},
    {"ORG D", "", "Invalid Number."},
    {"DEFS B", "", "Invalid Number."},
    {"X1 EQU H", "", "Invalid Number."},
    {"CP -H", "", "Invalid Number."},
    {"ADD A,+B", "", "Invalid Number."},
    {"LD IY,-D", "", "Invalid Number."},
    {"LD HL,0H", "21 00 00", ""},
    {"LD HL,-0D", "21 00 00", ""},
    {"LD SP,HL", "F9", ""},
    {"CP H", "BC", ""},
    {"DEFB 5,7\r\nHALT", "05 07 76", ""},
    {"LD HL,99999", "", "Out Of Range."},
    {"LD HL,-70000", "", "Out Of Range."},
    {"LD HL,4294967297", "", "Out Of Range."},
    {"LD HL,100000000000000000001H", "", "Out Of Range."},
    {"LD A,-99999999999999999999", "", "Out Of Range."},
    {"LD A,UNDEFINED", "", "Invalid Number."},
    // Nothing written is left unread: a parenthesis with more before or
    // after it, and an operand with an expression or a blank in it, are
    // refused, and a DEFB line keeps every operand.
    {"LD BC,-(5)", "", "Syntax Error."},
    {"LD BC,-(4000H)", "", "Syntax Error."},
    {"LD A,2+(5)", "", "Syntax Error."},
    {"LD A,5*(2)", "", "Syntax Error."},
    {"LD A,(5)+1", "", "Syntax Error."},
    {"LD (5)+1,A", "", "Syntax Error."},
    {"IN A,(5)+1", "", "Syntax Error."},
    {"LD (IX+5)+1,A", "", "Syntax Error."},
    {"LD B,(IX+5)+1", "", "Syntax Error."},
    {"INC (IX+5)+1", "", "Syntax Error."},
    {"LD HL,1000H - 1", "", "Invalid Number."},
    {"LD A,5 +1", "", "Invalid Number."},
    {"JP 100H +3", "", "Invalid Number."},
    {"JR 5 X", "", "Invalid Number."},
    {"LD B,B X", "", "Invalid Number."},
    {"LD (IX+5 X),A", "", "Invalid Number."},
    {"ORG 100H + 10H", "", "Invalid Number."},
    {"X1 EQU 100H +1", "", "Invalid Number."},
    {"DEFW 100H +1", "", "Invalid Number."},
    {"DEFB 5 7", "", "Invalid Number."},
    {"DEFB 5 ,7\r\nHALT", "05 07 76", ""},
    {"DEFB 5, 7 , 'a' ,3\r\nHALT", "05 07 61 03 76", ""},
    // A comma or a ";" in a DEFM line's comment is the comment's.
    {"DEFM \"Hello\",0 ; greeting, zero-ended\r\nHALT", "48 65 6C 6C 6F 00 76", ""},
    {"DEFM \"a;b\" ; it holds a semicolon\r\nHALT", "61 3B 62 76", ""},
    // Blanks just inside a parenthesis go, as blanks next to a comma do.
    {"LD (5 ),A", "32 05 00", ""},
    {"LD A,( 5 )", "3A 05 00", ""},
    {"LD ( IX+1 ),B", "DD 70 01", ""},
};

TEST(AssemblerLines, BytesOrError) {
    for (const LineCase& c : line_cases) {
        const Assembled a(c.source);
        if (*c.error == '\0') {
            EXPECT_EQ(a.result, assembly_result::code_built) << c.source << ": " << a.FirstError();
            const std::size_t n = ByteCount(c.bytes);
            EXPECT_EQ(a.Bytes(0, n + 1), std::string(c.bytes) + " 00") << c.source;
        } else {
            EXPECT_EQ(a.result, assembly_result::failed) << c.source;
            EXPECT_EQ(a.FirstError(), std::string("Line: 1 -> ") + c.error) << c.source;
        }
    }
}

}  // namespace
}  // namespace editor_test
