// The instruction groups: a table of statements with their bytes, listing
// texts, status letters and sizes (pass 1's label after each statement), a
// round trip of every decoded instruction through the project's decoder, and
// the bytes of an independent assembler (pasmo) over a corpus of every
// documented form in the common syntax.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <set>
#include <string>

#include "assembler/tests/assemble_helper.h"
#include "decoder/decoder.h"
#include "machine/z80_names.h"
#include "tools/z80tool/tests/run_tool.h"

namespace tessera {
namespace {

using testing::Assembled;
using testing::Columns;

struct Listed {
    std::string bytes, text;
    char status = ' ';
    int size = 0;
};

// The symbols that One defines after its statement: NEAR = 5 and LBL =
// 4000H, and the byte values of a table written for another assembler: M2
// is -2, B4 an offset written 0B4H (-76 as a byte), M80 is FF80H (-128 as a
// byte), F7F and H100 cannot be one byte.
constexpr const char* kOneSymbols =
    "NEAR EQU 5\r\nLBL EQU 4000H\r\nM2 EQU -2\r\nB4 EQU 0B4H\r\nM80 EQU 0FF80H\r\nF7F EQU 0FF7FH\r\n"
    "H100 EQU 100H\r\n";

// Assembles one statement at 0100H, with the symbols above defined after
// it; NEXT marks the address after the statement.
Listed One(const std::string& statement) {
    Assembled a(" ORG 100H\r\n " + statement + "\r\nNEXT:\r\n" + kOneSymbols);
    Listed r;
    const auto lines = a.Statements();
    if (lines.size() < 2) return r;
    const std::string& line = lines[1];
    r.bytes = Columns(line, 6, 17);
    r.bytes.erase(r.bytes.find_last_not_of(' ') + 1);
    r.status = line[17];
    r.text = line.substr(32, 21);  // the comment, if any, follows
    r.text.erase(r.text.find_last_not_of(' ') + 1);
    for (const auto& s : a.as.Symbols())
        if (s.Name == "NEXT:") r.size = s.Value - 0x100;
    // What is stored is what is listed.
    const std::string stored = a.Bytes(0x100, r.size);
    if (r.size > 0 && stored != r.bytes) r.bytes += " (stored " + stored + ")";
    return r;
}

TEST(Groups, StatementTable) {
    struct Case {
        const char* statement;
        const char* bytes;
        const char* text;
        char status;
    } cases[] = {
        // LD.
        {"ld a,(ix)", "DD 7E 00", "LD   A,(IX)", ' '},
        {"LD (IY),7", "FD 36 00 07", "LD   (IY),7", ' '},
        {"LD (IX-1),B", "DD 70 FF", "LD   (IX-1),B", ' '},
        {"LD B,(IX+NEAR)", "DD 46 05", "LD   B,(IX+NEAR)", ' '},
        {"LD H,(IY+1)", "FD 66 01", "LD   H,(IY+1)", ' '},
        {"LD (IX),H", "DD 74 00", "LD   (IX),H", ' '},
        {"LD (IX+2),NEAR", "DD 36 02 05", "LD   (IX+2),NEAR", ' '},
        {"LD A,B", "78", "LD   A,B", ' '},
        {"LD A,B ; c", "78", "LD   A,B", ' '},
        {"LD (HL),E", "73", "LD   (HL),E", ' '},
        {"LD L,(HL)", "6E", "LD   L,(HL)", ' '},
        {"LD C,NEAR", "0E 05", "LD   C,NEAR", ' '},
        {"LD A,2*3", "3E 06", "LD   A,2*3", ' '},
        {"LD (HL),12H", "36 12", "LD   (HL),12H", ' '},
        {"LD B,IXU", "DD 44", "LD   B,IXU", ' '},
        {"LD IXU,B", "DD 60", "LD   IXU,B", ' '},
        {"LD IXL,IXU", "DD 6C", "LD   IXL,IXU", ' '},
        {"LD A,IYL", "FD 7D", "LD   A,IYL", ' '},
        {"LD IYU,NEAR", "FD 26 05", "LD   IYU,NEAR", ' '},
        {"LD H,IXU", "", "LD   H IXU", 'O'},
        {"LD IXU,H", "", "LD   IXU H", 'O'},
        {"LD IXU,IYU", "", "LD   IXU IYU", 'O'},
        {"LD IXU,(HL)", "", "LD   IXU (HL)", 'O'},
        {"LD IXL,(IX+1)", "", "LD   IXL (IX+1)", 'O'},
        {"LD (IX+1),(HL)", "", "LD   (IX+1) (HL)", 'O'},
        {"LD A,\"a\"", "3E 61", "LD   A,\"a\"", ' '},
        {"LD (HL),\"a\"", "36 00", "LD   (HL),\"a\"", 'U'},
        {"LD A,(BC)", "0A", "LD   A,(BC)", ' '},
        {"LD (DE),A", "12", "LD   (DE),A", ' '},
        {"LD B,(DE)", "", "LD   B (DE)", 'O'},
        {"LD A,(LBL)", "3A 00 40", "LD   A,(LBL)", ' '},
        {"LD (1234H),A", "32 34 12", "LD   (1234H),A", ' '},
        {"LD A,I", "ED 57", "LD   A,I", ' '},
        {"LD A,R", "ED 5F", "LD   A,R", ' '},
        {"LD I,A", "ED 47", "LD   I,A", ' '},
        {"LD R,A", "ED 4F", "LD   R,A", ' '},
        {"LD HL,1234H", "21 34 12", "LD   HL,1234H", ' '},
        {"LD DE,LBL", "11 00 40", "LD   DE,LBL", ' '},
        {"LD SP,0", "31 00 00", "LD   SP,0", ' '},
        {"LD IY,LBL", "FD 21 00 40", "LD   IY,LBL", ' '},
        {"LD HL,(1234H)", "2A 34 12", "LD   HL,(1234H)", ' '},
        {"LD IX,(LBL)", "DD 2A 00 40", "LD   IX,(LBL)", ' '},
        {"LD BC,(1234H)", "ED 4B 34 12", "LD   BC,(1234H)", ' '},
        {"LD SP,(LBL)", "ED 7B 00 40", "LD   SP,(LBL)", ' '},
        {"LD (1234H),HL", "22 34 12", "LD   (1234H),HL", ' '},
        {"LD (LBL),IY", "FD 22 00 40", "LD   (LBL),IY", ' '},
        {"LD (1234H),SP", "ED 73 34 12", "LD   (1234H),SP", ' '},
        {"LD (LBL),DE", "ED 53 00 40", "LD   (LBL),DE", ' '},
        {"LD SP,HL", "F9", "LD   SP,HL", ' '},
        {"LD SP,IX", "DD F9", "LD   SP,IX", ' '},
        {"LD A,NOWHERE", "3E 00", "LD   A,NOWHERE", 'U'},
        {"LD A,300", "3E 2C", "LD   A,300", 'O'},
        {"LD A,-1", "3E FF", "LD   A,-1", ' '},
        {"LD (IX+200),0", "DD 36 C8 00", "LD   (IX+200),0", ' '},
        {"LD (IX-128),0", "DD 36 80 00", "LD   (IX-128),0", ' '},
        {"LD HL,-1", "21 FF FF", "LD   HL,-1", ' '},
        {"LD (HL),(HL)", "", "LD   (HL) (HL)", 'O'},
        {"LD HL,SP", "", "LD   HL SP", 'O'},
        {"LD I,B", "", "LD   I B", 'O'},
        {"LD A,(SP)", "", "LD   A (SP)", 'O'},
        {"LD AF,BC", "", "LD   AF BC", 'O'},
        {"LD HL,IX", "", "LD   HL IX", 'O'},
        {"LD A", "", "LD   A", 'O'},
        // ADD, ADC, SUB, SBC.
        {"ADD A,B", "80", "ADD  A,B", ' '},
        {"ADD B", "", "ADD  B", 'O'},
        {"ADC B", "", "ADC  B", 'O'},
        {"SBC B", "", "SBC  B", 'O'},
        {"ADD A", "", "ADD  A", 'O'},
        {"SUB B", "90", "SUB  B", ' '},
        {"SUB A,B", "90", "SUB  B", ' '},
        {"SUB A", "97", "SUB  A", ' '},
        {"ADD HL,HL", "29", "ADD  HL,HL", ' '},
        {"ADD HL,BC", "09", "ADD  HL,BC", ' '},
        {"ADD IX,IX", "DD 29", "ADD  IX,IX", ' '},
        {"ADD IY,SP", "FD 39", "ADD  IY,SP", ' '},
        {"ADD IX,DE", "DD 19", "ADD  IX,DE", ' '},
        {"ADD IX,HL", "", "ADD  IX HL", 'O'},
        {"ADD IX,IY", "", "ADD  IX IY", 'O'},
        {"ADD HL,IX", "", "ADD  HL IX", 'O'},
        {"ADC HL,SP", "ED 7A", "ADC  HL,SP", ' '},
        {"SBC HL,BC", "ED 42", "SBC  HL,BC", ' '},
        {"ADC IX,BC", "", "ADC  IX BC", 'O'},
        {"ADD A,(IY-1)", "FD 86 FF", "ADD  A,(IY-1)", ' '},
        {"ADD A,(IY)", "FD 86 00", "ADD  A,(IY)", ' '},
        {"ADC A,(HL)", "8E", "ADC  A,(HL)", ' '},
        {"SBC A,IYL", "FD 9D", "SBC  A,IYL", ' '},
        {"SUB IXU", "DD 94", "SUB  IXU", ' '},
        {"adc a,\"a\"", "CE 61", "ADC  A,\"a\"", ' '},
        {"SUB 2*3", "D6 06", "SUB  2*3", ' '},
        {"SBC A,NEAR", "DE 05", "SBC  A,NEAR", ' '},
        {"SUB HL", "", "SUB  HL", 'O'},
        // The instructions without operands.
        {"HALT", "76", "HALT", ' '},
        {"nop", "00", "NOP", ' '},
        {"RETI", "ED 4D", "RETI", ' '},
        {"LDIR ; copy", "ED B0", "LDIR", ' '},
        // SLIA.
        {"SLIA B", "CB 30", "SLIA B", ' '},
        {"SLIA A", "CB 37", "SLIA A", ' '},
        {"SLIA (HL)", "CB 36", "SLIA (HL)", ' '},
        {"SLIA B ; c", "CB 30", "SLIA B", ' '},
        {"SLIA (IX+5)", "DD CB 05 36", "SLIA (IX+5)", ' '},
        {"SLIA (IY)", "FD CB 00 36", "SLIA (IY)", ' '},
        {"SLIA C,(IX-1)", "DD CB FF 31", "SLIA C,(IX-1)", ' '},
        {"SLIA B,C", "", "SLIA  B C", 'O'},
        // BIT, SET, RES.
        {"BIT 7,A", "CB 7F", "BIT  7,A", ' '},
        {"SET 0,(HL)", "CB C6", "SET  0,(HL)", ' '},
        {"RES 1,B", "CB 88", "RES  1,B", ' '},
        {"BIT 3,(IX)", "DD CB 00 5E", "BIT  3,(IX)", ' '},
        {"RES 7,(IY-2)", "FD CB FE BE", "RES  7,(IY-2)", ' '},
        {"SET 5,(IX+NEAR)", "DD CB 05 EE", "SET  5,(IX+NEAR)", ' '},
        {"set 3,(ix+5)", "DD CB 05 DE", "SET  3,(IX+5)", ' '},
        {"SET B,3,(IX+5)", "DD CB 05 D8", "SET  B,3,(IX+5)", ' '},
        {"RES A,0,(IY)", "FD CB 00 87", "RES  A,0,(IY)", ' '},
        {"SET NEAR,A", "CB EF", "SET  NEAR,A", ' '},
        {"BIT 2*3,C", "CB 71", "BIT  2*3,C", ' '},
        {"BIT NOWHERE,B", "CB 40", "BIT  NOWHERE,B", 'U'},
        {"SET 9,A", "CB CF", "SET  9,A", 'O'},
        {"BIT -1,A", "CB 7F", "BIT  -1,A", 'O'},
        {"RES LBL,C", "CB 81", "RES  LBL,C", 'O'},
        {"BIT 3,(IX+128)", "DD CB 80 5E", "BIT  3,(IX+128)", ' '},
        {"BIT B,3,(IX+5)", "", "BIT  B 3 (IX+5)", 'O'},
        {"SET 1,IXU", "", "SET  1 IXU", 'O'},
        {"RES 2,(BC)", "", "RES  2 (BC)", 'O'},
        {"SET B,3,(HL)", "", "SET  B 3 (HL)", 'O'},
        {"SET B,C,(IX)", "", "SET  B C (IX)", 'O'},
        {"BIT (HL),1", "", "BIT  (HL) 1", 'O'},
        // RLC, RRC, RL, RR.
        {"RLC A", "CB 07", "RLC  A", ' '},
        {"RRC (HL)", "CB 0E", "RRC  (HL)", ' '},
        {"RL B", "CB 10", "RL   B", ' '},
        {"RR L", "CB 1D", "RR   L", ' '},
        {"RR (IX+3)", "DD CB 03 1E", "RR   (IX+3)", ' '},
        {"RLC (IY)", "FD CB 00 06", "RLC  (IY)", ' '},
        {"RL (IX-1)", "DD CB FF 16", "RL   (IX-1)", ' '},
        {"rr (iy-3)", "FD CB FD 1E", "RR   (IY-3)", ' '},
        {"RLC B,(IX+2)", "DD CB 02 00", "RLC  B,(IX+2)", ' '},
        {"RR A,(IY)", "FD CB 00 1F", "RR   A,(IY)", ' '},
        {"RLC (IX+2),B", "DD CB 02 06", "RLC  (IX+2)", ' '},
        {"RLC B ; c", "CB 00", "RLC  B", ' '},
        {"RL B,C", "", "RL   B C", 'O'},
        {"RL IXU", "", "RL   IXU", 'O'},
        {"RL IXU,B", "", "RL   IXU B", 'O'},
        {"RR HL", "", "RR   HL", 'O'},
        {"RRC (BC)", "", "RRC  (BC)", 'O'},
        {"RL (HL),B", "", "RL   (HL) B", 'O'},
        // AND, CP, OR, XOR.
        {"AND A", "A7", "AND  A", ' '},
        {"AND A,B", "A0", "AND  B", ' '},
        {"and b", "A0", "AND  B", ' '},
        {"XOR A", "AF", "XOR  A", ' '},
        {"AND A ; keep", "A7", "AND  A", ' '},
        {"CP IYL", "FD BD", "CP   IYL", ' '},
        {"AND IXU", "DD A4", "AND  IXU", ' '},
        {"AND (IX)", "DD A6 00", "AND  (IX)", ' '},
        {"OR (iy-3)", "FD B6 FD", "OR   (IY-3)", ' '},
        {"XOR (IX+NEAR)", "DD AE 05", "XOR  (IX+NEAR)", ' '},
        {"CP 2*3", "FE 06", "CP   2*3", ' '},
        {"xor \"a\"", "EE 61", "XOR  \"a\"", ' '},
        {"OR NEAR", "F6 05", "OR   NEAR", ' '},
        {"OR LBL", "F6 00", "OR   LBL", 'O'},
        {"CP -128", "FE 80", "CP   -128", ' '},
        {"CP (HL)", "BE", "CP   (HL)", ' '},
        {"AND HL", "", "AND  HL", 'O'},
        {"AND (C)", "", "AND  (C)", 'O'},
        // INC, DEC.
        {"INC B", "04", "INC  B", ' '},
        {"DEC (HL)", "35", "DEC  (HL)", ' '},
        {"INC SP", "33", "INC  SP", ' '},
        {"DEC BC", "0B", "DEC  BC", ' '},
        {"INC IX", "DD 23", "INC  IX", ' '},
        {"DEC IY", "FD 2B", "DEC  IY", ' '},
        {"INC (IX+200)", "DD 34 C8", "INC  (IX+200)", ' '},
        {"INC (IX+127)", "DD 34 7F", "INC  (IX+127)", ' '},
        {"DEC (IY)", "FD 35 00", "DEC  (IY)", ' '},
        {"INC IXL", "DD 2C", "INC  IXL", ' '},
        {"DEC IYU", "FD 25", "DEC  IYU", ' '},
        {"INC AF", "", "INC  AF", 'O'},
        {"DEC I", "", "DEC  I", 'O'},
        // JP, CALL, RET, JR, DJNZ, RST.
        {"JP 1234H", "C3 34 12", "JP   1234H", ' '},
        {"JP NZ,LBL", "C2 00 40", "JP   NZ,LBL", ' '},
        {"jp m,0", "FA 00 00", "JP   M,0", ' '},
        {"JP (HL)", "E9", "JP   (HL)", ' '},
        {"JP (IX)", "DD E9", "JP   (IX)", ' '},
        {"JP (IY)", "FD E9", "JP   (IY)", ' '},
        {"JP LBL+1", "C3 01 40", "JP   LBL+1", ' '},
        {"JP NZ", "", "JP   NZ", 'O'},
        {"JP (BC)", "", "JP   (BC)", 'O'},
        {"CALL 5", "CD 05 00", "CALL 5", ' '},
        {"CALL PE,LBL", "EC 00 40", "CALL PE,LBL", ' '},
        {"CALL NZ,NOWHERE", "C4 00 00", "CALL NZ,NOWHERE", 'U'},
        {"CALL (HL)", "", "CALL  (HL)", 'O'},
        {"RET", "C9", "RET", ' '},
        {"RET NZ", "C0", "RET  NZ", ' '},
        {"ret m", "F8", "RET  M", ' '},
        {"RET ; back", "C9", "RET", ' '},
        {"JR $", "18 FE", "JR   $", ' '},
        {"JR -2", "18 FE", "JR   -2", ' '},
        {"JR NC,$", "30 FE", "JR   NC,$", ' '},
        {"JR NEXT", "18 00", "JR   NEXT", ' '},
        {"JR NEXT+2", "18 02", "JR   NEXT+2", ' '},
        {"JR 300", "18 2C", "JR   300", 'O'},
        {"JR -129", "18 7F", "JR   -129", 'O'},
        {"JR LBL", "18 FE", "JR   LBL", 'O'},
        {"DJNZ $", "10 FE", "DJNZ $", ' '},
        {"DJNZ 7", "10 07", "DJNZ 7", ' '},
        {"JR 127", "18 7F", "JR   127", ' '},
        {"JR 200", "18 C8", "JR   200", 'O'},
        {"DJNZ 128", "10 80", "DJNZ 128", 'O'},
        {"RST 38H", "FF", "RST  38", ' '},
        {"RST 56", "FF", "RST  38", ' '},
        {"RST 0", "C7", "RST  00", ' '},
        {"RST 10H", "D7", "RST  10", ' '},
        {"RST 7", "", "RST  7", 'O'},
        {"RST -8", "", "RST  -8", 'O'},
        {"RST 64", "", "RST  64", 'O'},
        {"RST LBL", "C7", "RST  00", 'N'},
        // PUSH, POP, EX, IM.
        {"PUSH BC", "C5", "PUSH BC", ' '},
        {"PUSH AF", "F5", "PUSH AF", ' '},
        {"POP HL", "E1", "POP  HL", ' '},
        {"POP IX", "DD E1", "POP  IX", ' '},
        {"PUSH IY", "FD E5", "PUSH IY", ' '},
        {"PUSH SP", "", "PUSH  SP", 'O'},
        {"EX AF,AF'", "08", "EX   AF,AF'", ' '},
        {"EX DE,HL", "EB", "EX   DE,HL", ' '},
        {"EX (SP),HL", "E3", "EX   (SP),HL", ' '},
        {"EX (SP),IY", "FD E3", "EX   (SP),IY", ' '},
        {"EX HL,DE", "", "EX   HL DE", 'O'},
        {"EX DE,IX", "", "EX   DE IX", 'O'},
        {"IM 0", "ED 46", "IM   0", ' '},
        {"IM 1", "ED 56", "IM   1", ' '},
        {"IM 01", "ED 56", "IM   1", ' '},
        {"IM 2", "ED 5E", "IM   2", ' '},
        {"IM 002", "ED 5E", "IM   2", ' '},
        {"IM 10B", "", "IM   10B", 'O'},
        {"IM 2H", "", "IM   2H", 'O'},
        {"IM 3", "", "IM   3", 'O'},
        {"IM 10", "", "IM   10", 'O'},
        {"IM X", "", "IM   X", 'O'},
        {"IM 1X", "", "IM   1X", 'O'},
        {"IM 1+1", "", "IM   2", 'O'},
        {"IM 2H-1", "", "IM   1", 'O'},
        {"IM 0+0FH-0DH", "", "IM   2", 'O'},
        {"IM 3-2", "", "IM   1", 'O'},
        {"IM $-$", "", "IM   0", 'O'},
        // IN, OUT.
        {"IN A,(12H)", "DB 12", "IN   A,(12H)", ' '},
        {"IN A,(NEAR)", "DB 05", "IN   A,(NEAR)", ' '},
        {"IN A,(LBL)", "DB 00", "IN   A,(LBL)", 'O'},
        {"IN A,(5+1)", "DB 06", "IN   A,(6)", ' '},
        {"IN B,(C)", "ED 40", "IN   B,(C)", ' '},
        {"IN A,(C)", "ED 78", "IN   A,(C)", ' '},
        {"IN F,(C)", "ED 70", "IN   F,(C)", ' '},
        {"IN B,(12H)", "", "IN   B (12H)", 'O'},
        {"IN HL,(C)", "", "IN   HL (C)", 'O'},
        {"OUT (12H),A", "D3 12", "OUT  (12H),A", ' '},
        {"OUT (C),A", "ED 79", "OUT  (C),A", ' '},
        {"OUT (C),L", "ED 69", "OUT  (C),L", ' '},
        {"OUT (C),0", "ED 71", "OUT  (C),0", ' '},
        {"OUT (C),00H", "ED 71", "OUT  (C),0", ' '},
        {"OUT (C),1", "", "OUT  (C) 1", 'O'},
        {"OUT (C),0FFH", "", "OUT  (C) 0FFH", 'O'},
        {"OUT (C),(HL)", "", "OUT  (C) (HL)", 'O'},
        {"OUT (12H),B", "", "OUT  (12H) B", 'O'},
        {"OUT A,(12H)", "", "OUT  A (12H)", 'O'},
        // SLA, SRA, SRL.
        {"SLA B", "CB 20", "SLA  B", ' '},
        {"SRA (HL)", "CB 2E", "SRA  (HL)", ' '},
        {"SRL A", "CB 3F", "SRL  A", ' '},
        {"SLA B,(IX-2)", "DD CB FE 20", "SLA  B,(IX-2)", ' '},
        {"SRL (IY)", "FD CB 00 3E", "SRL  (IY)", ' '},
        {"SRA (IX+5),B", "DD CB 05 2E", "SRA  (IX+5)", ' '},
        {"SLA B ; c", "CB 20", "SLA  B", ' '},
        {"SLA B,C", "", "SLA  B C", 'O'},
        {"SLA (HL),B", "", "SLA  (HL) B", 'O'},
        {"SLA IXU", "", "SLA  IXU", 'O'},
    };
    for (const auto& c : cases) {
        const Listed r = One(c.statement);
        EXPECT_EQ(r.bytes, c.bytes) << c.statement;
        EXPECT_EQ(r.text, c.text) << c.statement;
        EXPECT_EQ(r.status, c.status) << c.statement;
        EXPECT_EQ(r.size, static_cast<int>(std::string(c.bytes).size() + 1) / 3) << c.statement;
    }
}

// Byte operands (immediates, DB, ports) and displacements, by number, symbol
// and expression: a value that is one byte, 0 to 255, or one byte with its
// sign extended, -128 to -1 or FF80H to FFFFH, gives its low byte without a
// letter; 100H to FF7FH, below -128 and beyond FFFFH give "O". A symbol
// keeps the value it was defined with, so -M2 is 2 and M2+M2+M2 is -6, as
// pasmo reads them. Relative jumps keep their own reach. pasmo reads the
// same bytes, except for displacements written as FF80H to FFFFH, which it
// refuses.
struct ByteOperand {
    const char* statement;
    const char* bytes;
    char status;
    bool pasmo;  // pasmo assembles it to the same bytes
};
constexpr ByteOperand kByteOperands[] = {
    // Numbers.
    {"LD A,255", "3E FF", ' ', true},
    {"LD A,-128", "3E 80", ' ', true},
    {"LD A,-2", "3E FE", ' ', true},
    {"LD A,0FFFEH", "3E FE", ' ', true},
    {"LD A,0FF80H", "3E 80", ' ', true},
    {"CP 0FFFFH", "FE FF", ' ', true},
    {"LD A,100H", "3E 00", 'O', false},
    {"LD A,0FF7FH", "3E 7F", 'O', false},
    {"CP -129", "FE 7F", 'O', false},
    {"DB 0FFFEH", "FE", ' ', true},
    {"DB -1", "FF", ' ', true},
    {"DB 256", "00", 'O', false},
    {"OUT (0FFFEH),A", "D3 FE", ' ', true},
    {"OUT (100H),A", "D3 00", 'O', false},
    // Symbols.
    {"LD A,M2", "3E FE", ' ', true},
    {"CP M2", "FE FE", ' ', true},
    {"LD B,M80", "06 80", ' ', true},
    {"LD C,B4", "0E B4", ' ', true},
    {"CP F7F", "FE 7F", 'O', false},
    {"LD A,H100", "3E 00", 'O', false},
    {"LD (HL),M2", "36 FE", ' ', true},
    {"DB M2", "FE", ' ', true},
    {"DB B4", "B4", ' ', true},
    {"DB F7F", "7F", 'O', false},
    {"OUT (M2),A", "D3 FE", ' ', true},
    {"IN A,(M2)", "DB FE", ' ', true},
    {"OUT (H100),A", "D3 00", 'O', false},
    // Expressions.
    {"LD A,M2+1", "3E FF", ' ', true},
    {"LD A,M2-7EH", "3E 80", ' ', true},
    {"LD A,M2-7FH", "3E 7F", 'O', false},
    {"CP 0-2", "FE FE", ' ', true},
    {"CP B4*2", "FE 68", 'O', false},
    {"LD A,-M2", "3E 02", ' ', true},
    {"CP M2+M2+M2", "FE FA", ' ', true},
    {"LD A,M80+M80-1", "3E FF", 'O', false},
    {"DB M2+1", "FF", ' ', true},
    {"DB M80-1", "7F", 'O', false},
    {"OUT (M2+1),A", "D3 FF", ' ', true},
    {"OUT (B4*2),A", "D3 68", 'O', false},
    // Displacements.
    {"LD (IX+M2),A", "DD 77 FE", ' ', false},
    {"LD A,(IX+B4)", "DD 7E B4", ' ', true},
    {"LD A,(IY-B4)", "FD 7E 4C", 'O', false},
    {"LD (IY+M80),M2", "FD 36 80 FE", ' ', false},
    {"CP (IY+M2)", "FD BE FE", ' ', false},
    {"LD A,(IX+F7F)", "DD 7E 7F", 'O', false},
    {"LD A,(IX-M80)", "DD 7E 80", 'O', false},  // -(FF80H) is -65408
    {"LD A,(IX+255)", "DD 7E FF", ' ', true},
    {"LD (IY+0FFFEH),B", "FD 70 FE", ' ', false},
    {"LD (IX-128),0", "DD 36 80 00", ' ', true},
    {"LD (IX+100H),A", "DD 77 00", 'O', false},
    {"LD (IX-129),A", "DD 77 7F", 'O', false},
    {"INC (IX+200)", "DD 34 C8", ' ', true},
    // Relative jumps keep their reach of -128 to 127.
    {"JR -2", "18 FE", ' ', false},
    {"JR 128", "18 80", 'O', false},
    {"DJNZ 0FFFEH", "10 FE", 'O', false},
};

TEST(Groups, ByteOperandsTakeEveryValueThatIsOneByte) {
    for (const auto& c : kByteOperands) {
        const Listed r = One(c.statement);
        EXPECT_EQ(r.bytes, c.bytes) << c.statement;
        EXPECT_EQ(r.status, c.status) << c.statement;
        EXPECT_EQ(r.size, static_cast<int>(std::string(c.bytes).size() + 1) / 3) << c.statement;
    }
}

TEST(Groups, AWordLeftAfterTheOperandsIsALabelAtTheNextAddress) {
    // NOP reads no operand and LD reads two, so HERE and NEXT are labels at
    // the addresses after them, in pass 1 and in pass 2 alike.
    Assembled a(" NOP HERE\r\n LD A,1 NEXT\r\n JP HERE\r\n JP NEXT\r\n");
    EXPECT_FALSE(a.as.AssemblyFailed()) << a.as.ListingFile();
    EXPECT_EQ(a.Bytes(0, 9), "00 3E 01 C3 01 00 C3 03 00");
}

TEST(Groups, FarRelativeTargetKeepsItsSizeButIsMarked) {
    // The label lies 200 bytes ahead: the low 8 bits of the difference are
    // stored with a status, and the addresses after it stay as pass 1 had them.
    Assembled a(" JR FAR\r\n DS 200\r\nFAR: RET\r\n");
    const auto lines = a.Statements();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0][17], 'O');
    EXPECT_EQ(a.Bytes(0, 2), "18 C8");
    EXPECT_EQ(lines[2].substr(0, 7), "00CA C9");
}

// Whether the decoder's text is an instruction (not a DB line for a code
// outside the decoded set).
bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }
bool OwnGroup(const std::string& text) { return !StartsWith(text, "DB"); }

// The undocumented forms that the decoder writes: the index halves, IN F,(C),
// OUT (C),0, SLIA, and the indexed rotates, shifts, SET and RES that also
// copy the result into a register ("RLC  B,(IX+5)", "SET  A,7,(IX-2)").
bool Undocumented(const std::string& text) {
    const std::string mnemonic = text.substr(0, text.find(' '));
    const bool copies = (CodeOfName(kRotateNames, mnemonic) >= 0 || mnemonic == "SET" || mnemonic == "RES") &&
                        text.size() > 5 && std::isalpha(static_cast<unsigned char>(text[5])) &&
                        text.find(",(I") != std::string::npos;
    return copies || mnemonic == "SLIA" || text.find("IXU") != std::string::npos ||
           text.find("IXL") != std::string::npos || text.find("IYU") != std::string::npos ||
           text.find("IYL") != std::string::npos || text == "IN   F,(C)" || text == "OUT  (C),0";
}

// Every code of the groups that the decoder knows, as the decoder writes it
// (code bytes followed by 12H 34H as operands).
std::vector<std::vector<uint8_t>> Codes() {
    std::vector<std::vector<uint8_t>> codes;
    for (int op = 0; op < 256; ++op) {
        codes.push_back({static_cast<uint8_t>(op), 0x12, 0x34, 0x56});
        codes.push_back({0xCB, static_cast<uint8_t>(op)});
        codes.push_back({0xED, static_cast<uint8_t>(op), 0x12, 0x34});
        for (uint8_t prefix : {0xDD, 0xFD}) {
            codes.push_back({prefix, static_cast<uint8_t>(op), 0x85, 0x34});
            codes.push_back({prefix, 0xCB, 0x05, static_cast<uint8_t>(op)});
            codes.push_back({prefix, 0xCB, 0x80, static_cast<uint8_t>(op)});
        }
    }
    return codes;
}

TEST(Groups, EveryCodeOfTheGroupsRoundTripsThroughTheDecoder) {
    Ram ram;
    int checked = 0;
    for (const auto& code : Codes()) {
        for (size_t i = 0; i < code.size(); ++i) ram.Store(static_cast<int32_t>(i), code[i]);
        const DecodedInstruction d = DisassembleInstruction(ram, 0, DecodeStyle::DisassemblerStyle);
        if (!OwnGroup(d.InstructionText)) continue;
        Assembled a(" " + d.InstructionText + "\r\n");
        const auto lines = a.Statements();
        ASSERT_EQ(lines.size(), 1u) << d.InstructionText;
        EXPECT_EQ(lines[0][17], ' ') << d.InstructionText;
        const DecodedInstruction back = DisassembleInstruction(a.machine.RAM, 0, DecodeStyle::DisassemblerStyle);
        EXPECT_EQ(back.InstructionText, d.InstructionText);
        std::string listed = Columns(lines[0], 6, 17);
        listed.erase(listed.find_last_not_of(' ') + 1);
        EXPECT_EQ(static_cast<int>(listed.size() + 1) / 3, back.InstructionLength) << d.InstructionText;
        ++checked;
    }
    EXPECT_GT(checked, 1200);
}

#ifdef TESSERA_PASMO
// The documented instructions as the decoder writes them, without the
// relative jumps (pasmo reads their number as an address), each once.
std::vector<std::string> DocumentedTexts() {
    Ram ram;
    std::set<std::string> seen;
    std::vector<std::string> texts;
    for (const auto& code : Codes()) {
        for (size_t i = 0; i < code.size(); ++i) ram.Store(static_cast<int32_t>(i), code[i]);
        const std::string text = DisassembleInstruction(ram, 0, DecodeStyle::DisassemblerStyle).InstructionText;
        if (!OwnGroup(text) || StartsWith(text, "JR") || StartsWith(text, "DJNZ") || Undocumented(text)) continue;
        if (seen.insert(text).second) texts.push_back(text);
    }
    return texts;
}

// What pasmo makes of a source: its bytes from address 0 and its symbols
// ("NAME\t\tEQU 0ABCDH" lines).
struct Pasmo {
    std::string bytes;
    std::vector<Symbol> symbols;
};
Pasmo RunPasmo(const std::string& source) {
    const test::TempDir dir("asm-pasmo");
    const std::string corpus = dir.Write("corpus.asm", source).string();
    const std::string binary = (dir.Path() / "corpus.bin").string();
    const std::string symbols = (dir.Path() / "corpus.sym").string();
    const test::ToolRun run = test::RunProgram(TESSERA_PASMO, {"--bin", corpus, binary, symbols});
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    Pasmo result{test::ReadFile(binary), {}};
    const std::string table = test::ReadFile(symbols);
    for (size_t p = 0; p < table.size();) {
        size_t end = table.find('\n', p);
        if (end == std::string::npos) end = table.size();
        const std::string line = table.substr(p, end - p);
        const size_t equ = line.find("EQU 0");
        if (equ != std::string::npos)
            result.symbols.push_back(Symbol{line.substr(0, line.find('\t')) + ":",
                                            static_cast<int32_t>(std::stol(line.substr(equ + 4), nullptr, 16))});
        p = end + 1;
    }
    return result;
}

// pasmo's bytes are those of its first address on, origin.
void ExpectSameBytes(const Assembled& ours, const std::string& theirs, int32_t origin = 0) {
    for (size_t i = 0; i < theirs.size(); ++i)
        ASSERT_EQ(ours.machine.RAM.Read(origin + static_cast<int32_t>(i)), static_cast<uint8_t>(theirs[i]))
            << "byte " << i;
    // Nothing stored beyond.
    EXPECT_EQ(ours.machine.RAM.Read(origin + static_cast<int32_t>(theirs.size())), 0);
}

TEST(Groups, SameBytesAsPasmo) {
    // The documented forms, in the syntax both assemblers read (relative
    // jumps with labels).
    std::string source = "        ORG 0\r\nT:      JR T\r\n        DJNZ T\r\n";
    for (const char* c : {"NZ", "Z", "NC", "C"}) source += std::string("        JR ") + c + ",T\r\n";
    for (const auto& text : DocumentedTexts()) source += "        " + text + "\r\n";
    Assembled ours(source);
    ASSERT_FALSE(ours.as.AssemblyFailed()) << ours.as.ListingFile();
    const std::string theirs = RunPasmo(source).bytes;
    ASSERT_GT(theirs.size(), 1500u);
    ExpectSameBytes(ours, theirs);
}

TEST(Groups, RandomSourcesWithLabelsAsPasmo) {
    // Blocks of eight random statements, each block behind a label; the
    // statements that take a label name one before or after them (relative
    // jumps only the nearest two, which lie within reach).
    const std::vector<std::string> documented = DocumentedTexts();
    const std::vector<std::string> absolute = {"JP ",       "JP NZ,",    "CALL ",    "CALL PE,", "LD HL,",
                                               "LD IX,",    "LD BC,",    "LD (@),A", "LD A,(@)", "LD (@),BC",
                                               "LD IY,(@)", "LD (@),HL", "DW "};
    const std::vector<std::string> relative = {"JR ", "JR C,", "JR NZ,", "DJNZ "};
    std::mt19937 random(16);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    for (int round = 0; round < 4; ++round) {
        constexpr int blocks = 60;
        std::string source = " ORG 0\r\n";
        for (int b = 0; b < blocks; ++b) {
            source += "L" + std::to_string(b) + ":\r\n";
            for (int k = 0; k < 8; ++k) {
                const size_t kind = pick(4);
                std::string statement;
                std::string label;
                if (kind == 0) {
                    statement = absolute[pick(absolute.size())];
                    label = "L" + std::to_string(pick(blocks + 1));
                } else if (kind == 1) {
                    statement = relative[pick(relative.size())];
                    label = "L" + std::to_string(b + static_cast<int>(pick(2)));
                } else {
                    statement = documented[pick(documented.size())];
                }
                if (const size_t at = statement.find('@'); at != std::string::npos)
                    statement.replace(at, 1, label);
                else
                    statement += label;
                source += " " + statement + "\r\n";
            }
        }
        source += "L" + std::to_string(blocks) + ": NOP\r\n";
        Assembled ours(source);
        ASSERT_FALSE(ours.as.AssemblyFailed()) << ours.as.ListingFile();
        const Pasmo theirs = RunPasmo(source);
        ExpectSameBytes(ours, theirs.bytes);
        std::vector<std::pair<std::string, int32_t>> a, b;
        for (const auto& s : ours.as.Symbols()) a.emplace_back(s.Name, s.Value);
        for (const auto& s : theirs.symbols) b.emplace_back(s.Name, s.Value);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << "round " << round;
    }
}

TEST(Groups, ByteOperandsAsPasmo) {
    std::string source = std::string(" ORG 0\r\n") + kOneSymbols;
    for (const auto& c : kByteOperands)
        if (c.pasmo) source += std::string(" ") + c.statement + "\r\n";
    Assembled ours(source);
    ASSERT_FALSE(ours.as.AssemblyFailed()) << ours.as.ListingFile();
    ExpectSameBytes(ours, RunPasmo(source).bytes);
}
#endif

// A file of the sources written for other assemblers.
std::string ReadSource(const std::string& name) {
    return test::ReadFile(std::string(TESSERA_ASM_SOURCES) + "/" + name);
}

// A program written for another assembler, with its include file: equate
// tables of negative steps for immediates and DB, offsets from IX and IY
// written as the byte they leave (0B4H for -76), names in mixed case used
// consistently, routines called before they are defined. No line carries a
// letter, and the bytes are pasmo's.
TEST(Groups, AProgramWrittenForAnotherAssemblerGivesNoLetter) {
    const std::string source = ReadSource("board.asm");
    ASSERT_FALSE(source.empty());
    Assembled ours(source, FileIncludeReader(TESSERA_ASM_SOURCES));
    ASSERT_TRUE(ours.ran) << ours.as.WindowText();
    const auto lines = ours.Statements();
    ASSERT_GT(lines.size(), 300u);
    for (const auto& line : lines) EXPECT_EQ(line[17], ' ') << line;
    EXPECT_EQ(ours.as.Banner(), "\r\n   *** Kész ***\r\n");
#ifdef TESSERA_PASMO
    // pasmo reads no include line: the file goes in its place.
    std::string theirs = source;
    const std::string include = "#INCLUDE board.inc";
    theirs.replace(theirs.find(include), include.size(), ReadSource("board.inc"));
    ExpectSameBytes(ours, RunPasmo(theirs).bytes, 0x100);
#endif
}

}  // namespace
}  // namespace tessera
