// The CB, DD/FD, DD CB/FD CB and ED tables: one or more cases per family and
// routine, with the trace lines.
#include "editor/tests/engine_cases.h"

namespace editor_test {
namespace {

// Four tables of cases, one per group of prefixes, go through a single parameterised test that
// hands each case to run_step_case. That helper applies the before items to a new machine, loads
// the code at the resulting PC, runs one step, then checks the after items and the exact trace
// text. Registers, flags and memory bytes that a case leaves out start at zero and go unchecked,
// so a case meant to show that something stays put must name it in its after items. The test at
// the end sets up a full scan of memory by hand.
const StepCase cb_cases[] = {
    {"RLC B", "CB 00", "B=80", "B=01 fC=1 fS=0 fZ=0 fPV=0 fH=0 fN=0 PC=0002", "RLC B"},
    {"RLC (HL) at FFFF", "CB 06", "HL=FFFF (FFFF)=01 PC=1000", "(FFFF)=02 fC=0 PC=1002", "RLC (HL)"},
    {"RRC A", "CB 0F", "A=01", "A=80 fC=1 fS=1 fPV=0", "RRC A"},
    {"RL C takes the carry in", "CB 11", "C=80 fC=1", "C=01 fC=1", "RL C"},
    {"RL (HL)", "CB 16", "HL=2000 (2000)=40 fC=0", "(2000)=80 fC=0 fS=1", "RL (HL)"},
    {"RR D to zero", "CB 1A", "D=01 fC=0", "D=00 fC=1 fZ=1 fPV=1", "RR D"},
    {"RR E takes the carry in", "CB 1B", "E=00 fC=1", "E=80 fC=0 fS=1", "RR E"},
    {"SLA E", "CB 23", "E=C0", "E=80 fC=1 fS=1 fPV=0", "SLA E"},
    {"SRA H keeps bit 7", "CB 2C", "H=81", "H=C0 fC=1 fS=1 fPV=1", "SRA H"},
    {"SRL L", "CB 3D", "L=81", "L=40 fC=1 fS=0 fPV=0", "SRL L"},
    {"SRL A to zero", "CB 3F", "A=01 fC=0", "A=00 fZ=1 fC=1", "SRL A"},
    {"RLC ignores the carry", "CB 02", "D=00 fC=1", "D=00 fZ=1 fC=0", "RLC D"},
    {"BIT 0,(HL) inverts S and P/V", "CB 46", "HL=2000 (2000)=FE fS=0 fPV=1 fC=1 fN=1",
     "(2000)=FE fZ=1 fS=1 fPV=0 fH=1 fN=0 fC=1 PC=0002", "BIT 0,(HL)"},
    {"BIT 7,A set bit", "CB 7F", "A=80 fS=1 fPV=0", "A=80 fZ=0 fS=0 fPV=1 fH=1", "BIT 7,A"},
    {"BIT 6,B", "CB 70", "B=BF", "B=BF fZ=1 fS=1 fPV=1", "BIT 6,B"},
    {"BIT 3,E", "CB 5B", "E=08", "fZ=0", "BIT 3,E"},
    {"RES 3,B", "CB 98", "B=FF fZ=1 fC=1", "B=F7 fZ=1 fC=1 PC=0002", "RES 3,B"},
    {"RES 0,(HL) of a clear bit", "CB 86", "HL=2000 (2000)=00", "(2000)=00", "RES 0,(HL)"},
    {"RES 7,A", "CB BF", "A=80", "A=00 fZ=0", "RES 7,A"},
    {"SET 6,(HL)", "CB F6", "HL=2000 (2000)=00", "(2000)=40 fZ=0", "SET 6,(HL)"},
    {"SET 7,A", "CB FF", "A=00 fS=0", "A=80 fS=0", "SET 7,A"},
    {"SET 0,C of a set bit", "CB C1", "C=01", "C=01", "SET 0,C"},
    {"CB instruction at FFFF", "CB 00", "PC=FFFF B=01", "B=02 PC=0001", "RLC B"},
};

// The displacement is a signed byte added to the index register modulo 10000h: FB is -5, so 2005h
// gives 2000h; FFF0h + 20h wraps to 0010h, and 0005h - 10h to FFF5h. In LD (IX+d),n it stands
// before the immediate byte. Cases with data at 0000 start at PC=1000, because the code is loaded
// after the before items and would otherwise overwrite that data. Some IY cases give IX another
// value, so that a handler using the wrong register fails: CP (IY+d) finds 10h through IY but 11h
// through IX.
const StepCase index_cases[] = {
    {"LD IX,nn", "DD 21 34 12", "", "IX=1234 PC=0004", "LD IX,nn : nn = 1234h"},
    {"LD IY,nn", "FD 21 CD AB", "", "IY=ABCD PC=0004", "LD IY,nn : nn = ABCDh"},
    {"LD (nn),IX at FFFF", "DD 22 FF FF", "PC=1000 IX=1234", "(FFFF)=34 (0000)=12 PC=1004", "LD (nn),IX : nn = FFFFh"},
    {"LD IY,(nn) at FFFF", "FD 2A FF FF", "PC=1000 (FFFF)=34 (0000)=12", "IY=1234", "LD IY,(nn) : nn = FFFFh"},
    {"INC IX wraps", "DD 23", "IX=FFFF fZ=0", "IX=0000 fZ=0 PC=0002", "INC IX"},
    {"DEC IY wraps", "FD 2B", "IY=0000", "IY=FFFF", "DEC IY"},
    {"ADD IX,BC", "DD 09", "IX=0FFF BC=0001", "IX=1000 fH=1 fC=0 PC=0002", "ADD IX,BC"},
    {"ADD IX,DE", "DD 19", "IX=1000 DE=0100 fH=1", "IX=1100 fH=1", "ADD IX,DE"},
    {"ADD IX,IX", "DD 29", "IX=8000", "IX=0000 fC=1", "ADD IX,IX"},
    {"ADD IX,SP", "DD 39", "IX=0001 SP=0002", "IX=0003", "ADD IX,SP"},
    {"ADD IY,IY", "FD 29", "IY=4000 HL=1111 IX=2222", "IY=8000 HL=1111 IX=2222", "ADD IY,IY"},
    {"ADD IY,DE", "FD 19", "IY=FFFF DE=0001", "IY=0000 fC=1 fH=1", "ADD IY,DE"},
    {"INC (IX+d) of FF", "DD 34 05", "IX=2000 (2005)=FF", "(2005)=00 fZ=1 fH=1 fPV=1 PC=0003",
     "INC (IX+d) : d = 05h (5)"},
    {"DEC (IY+d) of 00", "FD 35 FB", "IY=2005 IX=0000 (2000)=00", "(2000)=FF fS=1 fPV=1 fN=1",
     "DEC (IY+d) : d = FBh (-5)"},
    {"LD (IX+d),n", "DD 36 05 AB", "IX=2000", "(2005)=AB PC=0004", "LD (IX+d),n : d = 05h (5) : n = ABh"},
    {"LD (IY+d),n", "FD 36 05 AB", "IY=2000", "(2005)=AB PC=0004", "LD (IY+d),n : d = 05h (5): n = ABh"},
    {"LD B,(IX+d)", "DD 46 01", "IX=2000 (2001)=11", "B=11 PC=0003", "LD B,(IX+d) : d = 01h (1)"},
    {"LD C,(IY+d)", "FD 4E 01", "IY=2000 (2001)=12", "C=12", "LD C,(IY+d) : d = 01h (1)"},
    {"LD D,(IX+d)", "DD 56 00", "IX=2000 (2000)=13", "D=13", "LD D,(IX+d) : d = 00h (0)"},
    {"LD E,(IX+d)", "DD 5E 00", "IX=2000 (2000)=14", "E=14", "LD E,(IX+d) : d = 00h (0)"},
    {"LD H,(IX+d)", "DD 66 00", "IX=2000 (2000)=15", "H=15", "LD H,(IX+d) : d = 00h (0)"},
    {"LD L,(IX+d)", "DD 6E 00", "IX=2000 (2000)=16", "L=16", "LD L,(IX+d) : d = 00h (0)"},
    {"LD A,(IX+d) lowest d", "DD 7E 80", "IX=1080 (1000)=42", "A=42", "LD A,(IX+d) : d = 80h (-128)"},
    {"LD (IX+d),A highest d", "DD 77 7F", "IX=1000 A=99", "(107F)=99", "LD (IX+d),A : d = 7Fh (127)"},
    {"LD (IX+d),B wraps up", "DD 70 20", "IX=FFF0 B=21 PC=1000", "(0010)=21 PC=1003", "LD (IX+d),B : d = 20h (32)"},
    {"LD (IX+d),C wraps down", "DD 71 F0", "IX=0005 C=22 PC=1000", "(FFF5)=22", "LD (IX+d),C : d = F0h (-16)"},
    {"LD (IX+d),D", "DD 72 00", "IX=2000 D=23", "(2000)=23", "LD (IX+d),D : d = 00h (0)"},
    {"LD (IX+d),E", "DD 73 00", "IX=2000 E=24", "(2000)=24", "LD (IX+d),E : d = 00h (0)"},
    {"LD (IX+d),H", "DD 74 00", "IX=2000 H=25", "(2000)=25", "LD (IX+d),H : d = 00h (0)"},
    {"LD (IY+d),H ends with a blank", "FD 74 00", "IY=2000 H=25", "(2000)=25", "LD (IY+d),H : d = 00h (0) "},
    {"LD (IX+d),L", "DD 75 00", "IX=2000 L=26", "(2000)=26", "LD (IX+d),L : d = 00h (0)"},
    {"ADD A,(IX+d)", "DD 86 FE", "IX=1000 (0FFE)=05 A=01", "A=06 PC=0003", "ADD A,(IX+d) : d = FEh (-2)"},
    {"ADD A,(IX+d) wraps", "DD 86 20", "IX=FFF0 (0010)=05 A=01 PC=1000", "A=06", "ADD A,(IX+d) : d = 20h (32)"},
    {"ADC A,(IX+d)", "DD 8E 00", "IX=2000 (2000)=01 A=01 fC=1", "A=03", "ADC A,(IX+d) : d = 00h (0)"},
    {"SUB A,(IX+d)", "DD 96 01", "IX=2000 (2001)=05 A=03", "A=FE fH=1 fC=1 fN=1", "SUB A,(IX+d) : d = 01h (1)"},
    {"SBC A,(IY+d)", "FD 9E 00", "IY=2000 (2000)=0F A=02 fC=1", "A=F2 fH=1 fC=1", "SBC A,(IY+d) : d = 00h (0)"},
    {"AND (IX+d)", "DD A6 00", "IX=2000 (2000)=0F A=3C", "A=0C fH=1", "AND (IX+d) : d = 00h (0)"},
    {"XOR (IX+d)", "DD AE 00", "IX=2000 (2000)=3C A=3C", "A=00 fZ=1 fH=1", "XOR (IX+d) : d = 00h (0)"},
    {"OR (IY+d)", "FD B6 00", "IY=2000 (2000)=80 A=01", "A=81 fS=1", "OR (IY+d) : d = 00h (0)"},
    {"CP (IY+d) uses IY whatever IX holds", "FD BE 00", "IY=2000 IX=3000 (2000)=10 (3000)=11 A=10", "A=10 fZ=1",
     "CP (IY+d) : d = 00h (0)"},
    {"POP IX across FFFF", "DD E1", "PC=1000 SP=FFFF (FFFF)=34 (0000)=12", "IX=1234 SP=0001 PC=1002", "POP IX"},
    {"PUSH IY", "FD E5", "PC=1000 SP=8000 IY=ABCD", "SP=7FFE (7FFE)=CD,AB", "PUSH IY"},
    {"EX (SP),IX", "DD E3", "PC=1000 SP=8000 IX=1234 (8000)=CD,AB", "IX=ABCD (8000)=34,12 SP=8000 PC=1002",
     "EX (SP),IX"},
    {"JP (IX)", "DD E9", "PC=1000 IX=4321", "PC=4321", "JP IX"},
    {"JP (IY)", "FD E9", "PC=1000 IY=4321", "PC=4321", "JP (IY)"},
    {"LD SP,IX", "DD F9", "IX=1234", "SP=1234 PC=0002", "LD SP,IX"},
    {"LD SP,IY", "FD F9", "IY=4321", "SP=4321", "LD SP,IY"},
    {"DD prefix at FFFF", "DD 23", "PC=FFFF IX=0001", "IX=0002 PC=0001", "INC IX"},
};

// The displacement comes third and the operation code fourth, so PC moves on by 4. In the last
// case the four bytes lie at FFFE, FFFF, 0000 and 0001, PC ends at 0002, and IX=3000 plus 2
// selects 3002. The SRL case puts a different byte at the same offset from IX and expects it
// untouched, so taking the wrong index register fails. RES 3 clears the mask 08h, turning FF into
// F7, at 1080h - 80h = 1000h. RES and SET leave the flags alone: SET 7 makes the byte 80h and S
// stays 0.
const StepCase index_cb_cases[] = {
    {"RLC (IX+d)", "DD CB 05 06", "IX=2000 (2005)=80", "(2005)=01 fC=1 PC=0004", "RLC (IX+d) : d = 05h (5)"},
    {"RRC (IY+d)", "FD CB 00 0E", "IY=2000 (2000)=01", "(2000)=80 fC=1 fS=1", "RRC (IY+d) : d = 00h (0)"},
    {"RL (IX+d)", "DD CB 00 16", "IX=2000 (2000)=00 fC=1", "(2000)=01 fC=0", "RL (IX+d) : d = 00h (0)"},
    {"RR (IX+d)", "DD CB 00 1E", "IX=2000 (2000)=00 fC=1", "(2000)=80 fC=0", "RR (IX+d) : d = 00h (0)"},
    {"SLA (IY+d)", "FD CB 00 26", "IY=2000 (2000)=81", "(2000)=02 fC=1", "SLA (IY+d) : d = 00h (0)"},
    {"SRA (IX+d)", "DD CB 00 2E", "IX=2000 (2000)=80", "(2000)=C0 fC=0", "SRA (IX+d) : d = 00h (0)"},
    {"SRL (IY+d) uses IY", "FD CB 01 3E", "IY=2000 IX=3000 (2001)=02 (3001)=04", "(2001)=01 (3001)=04",
     "SRL (IY+d) : d = 01h (1)"},
    {"BIT 7,(IX+d) leaves the byte", "DD CB 01 7E", "IX=2000 (2001)=80 fS=0 fPV=0", "(2001)=80 fZ=0 fS=1 fPV=1 fH=1",
     "BIT 7,(IX+d) : d = 01h (1)"},
    {"BIT 0,(IY+d)", "FD CB 00 46", "IY=2000 (2000)=FE", "fZ=1 PC=0004", "BIT 0,(IY+d) : d = 00h (0)"},
    {"SET 0,(IY+d) at FFFF", "FD CB FF C6", "PC=1000 IY=0000 (FFFF)=00", "(FFFF)=01 PC=1004",
     "SET 0,(IY+d) : d = FFh (-1)"},
    {"RES 3,(IY+d) lowest d", "FD CB 80 9E", "IY=1080 (1000)=FF fZ=1", "(1000)=F7 fZ=1",
     "RES 3,(IY+d) : d = 80h (-128)"},
    {"SET 7,(IX+d)", "DD CB 02 FE", "IX=2000 (2002)=00", "(2002)=80 fS=0", "SET 7,(IX+d) : d = 02h (2)"},
    {"RES 0,(IX+d) of a clear bit", "DD CB 02 86", "IX=2000 (2002)=FE", "(2002)=FE", "RES 0,(IX+d) : d = 02h (2)"},
    {"DD CB across FFFF", "DD CB 02 06", "PC=FFFE IX=3000 (3002)=01", "(3002)=02 PC=0002", "RLC (IX+d) : d = 02h (2)"},
};

// SBC subtracts the carry as well: 1000h - 0001h - 1 = 0FFEh, and the borrow from bit 12 sets fH.
// RRD turns A=84 and the byte 20 into A=80 and 42: the byte's low digit goes to A, its high digit
// moves down, and A's old low digit comes in on top. Repeating block instructions finish inside
// one step, so LDIR with BC=3 ends with BC=0 and PC past the instruction. CPIR, stopping on the
// match at 2001h, leaves HL one further at 2002h and BC=1. LDDR starts at the last byte and ends
// one below the first.
const StepCase ed_cases[] = {
    {"NEG of 01", "ED 44", "A=01", "A=FF fC=1 fS=1 fN=1 fH=1 fZ=0 fPV=0 PC=0002", "NEG"},
    {"NEG of 00", "ED 44", "A=00 fC=1 fH=1", "A=00 fC=0 fZ=1 fH=0 fN=1", "NEG"},
    {"NEG of 80", "ED 44", "A=80", "A=80 fPV=1 fC=1 fS=1 fH=0", "NEG"},
    {"NEG of 10", "ED 44", "A=10", "A=F0 fH=0 fC=1", "NEG"},
    {"SBC HL,DE with carry", "ED 52", "HL=1000 DE=0001 fC=1", "HL=0FFE fC=0 fN=1 fZ=0 fH=1 fPV=0 fS=0", "SBC HL,DE"},
    {"SBC HL,HL", "ED 62", "HL=1234 fC=0", "HL=0000 fZ=1 fC=0 fH=0 fN=1", "SBC HL,HL"},
    {"SBC HL,BC overflow", "ED 42", "HL=8000 BC=0001", "HL=7FFF fPV=1 fS=0 fC=0 fH=1", "SBC HL,BC"},
    {"SBC HL,SP minus 8000 from 0", "ED 72", "HL=0000 SP=8000", "HL=8000 fPV=1 fC=1 fS=1", "SBC HL,SP"},
    {"SBC HL,DE 8000 from 8000", "ED 52", "HL=8000 DE=8000 fH=1", "HL=0000 fPV=0 fZ=1 fC=0 fH=0", "SBC HL,DE"},
    {"ADC HL,BC overflow", "ED 4A", "HL=7FFF BC=0000 fC=1", "HL=8000 fPV=1 fS=1 fH=1 fN=0 fC=0", "ADC HL,BC"},
    {"ADC HL,DE keeps H", "ED 5A", "HL=0001 DE=0001 fH=1", "HL=0002 fH=1 fZ=0", "ADC HL,DE"},
    {"ADC HL,HL carry", "ED 6A", "HL=8000", "HL=0000 fZ=1 fC=1 fPV=1", "ADC HL,HL"},
    {"ADC HL,SP", "ED 7A", "HL=0FFF SP=0000 fC=1", "HL=1000 fH=1", "ADC HL,SP"},
    {"LD (nn),BC", "ED 43 00 50", "BC=1234", "(5000)=34,12 PC=0004", "LD (nn),BC : nn = 5000h"},
    {"LD (nn),DE", "ED 53 00 50", "DE=1234", "(5000)=34,12", "LD (nn),DE : nn = 5000h"},
    {"LD (nn),SP at FFFF", "ED 73 FF FF", "PC=1000 SP=1234", "(FFFF)=34 (0000)=12 PC=1004", "LD (nn),SP : nn = FFFFh"},
    {"LD BC,(nn)", "ED 4B 00 50", "(5000)=34,12", "BC=1234", "LD BC,(nn) : nn = 5000h"},
    {"LD DE,(nn)", "ED 5B 00 50", "(5000)=34,12", "DE=1234", "LD DE,(nn) : nn = 5000h"},
    {"LD SP,(nn)", "ED 7B 00 50", "(5000)=34,12", "SP=1234 PC=0004", "LD SP,(nn) : nn = 5000h"},
    {"RETN copies IFF2 into IFF1", "ED 45", "PC=1000 SP=7FFE (7FFE)=34,12 IFF1=0 IFF2=1", "PC=1234 SP=8000 IFF1=1",
     "RETN"},
    {"RETI leaves IFF1", "ED 4D", "PC=1000 SP=7FFE (7FFE)=34,12 IFF1=0 IFF2=1", "PC=1234 SP=8000 IFF1=0", "RETI"},
    {"IM 0", "ED 46", "IM=2", "IM=0 PC=0002", "IM 0"},
    {"IM 1", "ED 56", "", "IM=1", "IM 1"},
    {"IM 2", "ED 5E", "PC=8000", "IM=2 PC=8002", "IM 2"},
    {"LD I,A", "ED 47", "A=12", "I=12 PC=0002", "LD I,A"},
    {"LD R,A", "ED 4F", "A=34", "R=34", "LD R,A"},
    {"LD A,I", "ED 57", "I=00 IFF2=0 fC=1 fH=1", "A=00 fZ=1 fPV=0 fC=1 fH=0 fN=0", "LD A,I"},
    {"LD A,R", "ED 5F", "R=80 IFF2=1", "A=80 fS=1 fPV=1 fN=0 fH=0", "LD A,R"},
    {"RRD", "ED 67", "HL=2000 A=84 (2000)=20 fC=1", "A=80 (2000)=42 fS=1 fPV=0 fC=1 fH=0 fN=0", "RRD"},
    {"RLD", "ED 6F", "HL=2000 A=7A (2000)=31", "A=73 (2000)=1A fS=0 fPV=0", "RLD"},
    {"LDI", "ED A0", "HL=2000 DE=3000 BC=0002 (2000)=55", "(3000)=55 HL=2001 DE=3001 BC=0001 fPV=1 fH=0 fN=0", "LDI"},
    {"LDI last byte", "ED A0", "HL=2000 DE=3000 BC=0001 fPV=1", "BC=0000 fPV=0", "LDI"},
    {"LDD", "ED A8", "HL=2000 DE=3000 BC=0002 (2000)=55", "(3000)=55 HL=1FFF DE=2FFF BC=0001 fPV=1", "LDD"},
    {"LDIR copies all in one step", "ED B0", "HL=2000 DE=3000 BC=0003 (2000)=01,02,03 fPV=1 fH=1",
     "(3000)=01,02,03 HL=2003 DE=3003 BC=0000 fPV=0 fH=0 fN=0 PC=0002", "LDIR"},
    {"LDIR with BC 0 moves nothing", "ED B0", "HL=2000 DE=3000 BC=0000 (2000)=01",
     "(3000)=00 HL=2000 DE=3000 BC=0000 fPV=0", "LDIR"},
    {"LDDR", "ED B8", "HL=2002 DE=3002 BC=0003 (2000)=01,02,03", "(3000)=01,02,03 HL=1FFF DE=2FFF BC=0000", "LDDR"},
    {"LDDR with BC 0 moves nothing", "ED B8", "HL=2000 DE=3000 BC=0000 (2000)=01", "(3000)=00 HL=2000", "LDDR"},
    {"CPI equal", "ED A1", "HL=2000 BC=0002 A=10 (2000)=10 fC=1", "HL=2001 BC=0001 fZ=1 fPV=1 fN=1 fC=1", "CPI"},
    {"CPI last byte", "ED A1", "HL=2000 BC=0001 A=10 (2000)=20", "BC=0000 fZ=0 fPV=0 fS=1 fC=0", "CPI"},
    {"CPD", "ED A9", "HL=2000 BC=0002 A=10 (2000)=05", "HL=1FFF BC=0001 fN=1 fPV=1 fZ=0", "CPD"},
    {"CPIR stops on a match", "ED B1", "HL=2000 BC=0003 A=02 (2000)=01,02,03",
     "HL=2002 BC=0001 fZ=1 fPV=1 fN=1 PC=0002", "CPIR"},
    {"CPIR runs out", "ED B1", "HL=2000 BC=0003 A=09 (2000)=01,02,03 fC=1", "HL=2003 BC=0000 fZ=0 fPV=0 fC=1", "CPIR"},
    {"CPDR moves down", "ED B9", "HL=2002 BC=0003 A=01 (2000)=01,02,03", "HL=1FFF BC=0000 fZ=1 fPV=0", "CPDR"},
    {"IN A,(C)", "ED 78", "PC=8000 A=55", "PC=8002 A=55", "IN A,(C) **This Function Is Currently Unavailable**"},
    {"IN B,(C)", "ED 40", "B=55", "B=55", "IN B,(C) **This Function Is Currently Unavailable**"},
    {"IN C,(C)", "ED 48", "", "PC=0002", "IN C,(C) **This Function Is Currently Unavailable**"},
    {"IN D,(C)", "ED 50", "", "PC=0002", "IN D,(C) **This Function Is Currently Unavailable**"},
    {"IN E,(C)", "ED 58", "", "PC=0002", "IN E,(C) **This Function Is Currently Unavailable**"},
    {"IN H,(C)", "ED 60", "", "PC=0002", "IN H,(C) **This Function Is Currently Unavailable**"},
    {"IN L,(C)", "ED 68", "", "PC=0002", "IN L,(C) **This Function Is Currently Unavailable**"},
    {"OUT (C),B", "ED 41", "", "PC=0002", "OUT (C),B **This Function Is Currently Unavailable**"},
    {"OUT (C),C", "ED 49", "", "PC=0002", "OUT (C),C **This Function Is Currently Unavailable**"},
    {"OUT (C),D", "ED 51", "", "PC=0002", "OUT (C),D **This Function Is Currently Unavailable**"},
    {"OUT (C),E", "ED 59", "", "PC=0002", "OUT (C),E **This Fuction Is Currently Unavailable**"},
    {"OUT (C),H", "ED 61", "", "PC=0002", "OUT (C),H **This Function Is Currently Unavailable**"},
    {"OUT (C),L", "ED 69", "", "PC=0002", "OUT (C),L **This Function Is Currently Unavailable**"},
    {"OUT (C),A", "ED 79", "", "PC=0002", "OUT (C),A **This Function Is Currently Unavailable**"},
    {"INI", "ED A2", "HL=2000 BC=0102", "HL=2000 BC=0102 PC=0002", "INI **Function is Currently Unavailable**"},
    {"OUTI", "ED A3", "", "PC=0002", "OUTI **Function Is Currently Unavailable**"},
    {"IND", "ED AA", "", "PC=0002", "IND **Function Is Currently Unavailable**"},
    {"OUTD", "ED AB", "", "PC=0002", "OUTD **Function Is Currently Unavailable**"},
    {"INIR", "ED B2", "", "PC=0002", "INIR **This Function Is Currently Unavailable**"},
    {"OTIR", "ED B3", "", "PC=0002", "OTIR **This Function Is Currently Unavailable**"},
    {"INDR", "ED BA", "", "PC=0002", "INDR **This Function Is Currently Unavailable**"},
    {"OTDR", "ED BB", "", "PC=0002", "OTDR **This Function Is Currently Unavailable**"},
};

// One fixture serves the four groups. A test's full name joins the group, the fixture and the
// case, as in Cb/PrefixedTables.Step/RLC_B_0, so the same mnemonic may appear in two groups
// without a clash, and a filter on the group runs one table alone.
class PrefixedTables : public testing::TestWithParam<StepCase> {};
// A failed ASSERT_EQ in run_step_case, as when a before item has an unknown name, returns from
// that helper only, so nothing added after the call may rely on the step having run. Each call
// makes its own Machine, and cases share no registers or memory.
TEST_P(PrefixedTables, Step) { run_step_case(GetParam()); }

// Where the carry goes tells the rotates apart: RL C with 80h and carry 1 gives 01h, the old carry
// coming in at bit 0 as bit 7 goes out, while RLC D with 00h and carry 1 stays 00h and clears the
// carry. SRA H keeps the sign, 81h to C0h, where SRL L turns 81h into 40h. The last case splits
// its two bytes over FFFF and 0000 and leaves PC at 0001.
INSTANTIATE_TEST_SUITE_P(Cb, PrefixedTables, testing::ValuesIn(cb_cases), case_test_name);
// case_test_name ends each name with the case's position in its table, which keeps names apart
// that differ just in punctuation; a case inserted in the middle therefore renames those that
// follow it.
INSTANTIATE_TEST_SUITE_P(DdFd, PrefixedTables, testing::ValuesIn(index_cases), case_test_name);
// gtest copies the cases, but a copy holds just pointers to the same string literals, which last
// as long as the program.
INSTANTIATE_TEST_SUITE_P(DdCbFdCb, PrefixedTables, testing::ValuesIn(index_cb_cases), case_test_name);
// A case with nullptr for its trace would skip that check; each case in these tables gives a text,
// so a changed word or blank in a handler's trace fails here.
INSTANTIATE_TEST_SUITE_P(Ed, PrefixedTables, testing::ValuesIn(ed_cases), case_test_name);

// CPIR lowers BC before testing it, so a starting 0 becomes FFFF and counts as 65,536 compares.
// The scan has to end there even without a match; a loop that waited for one would never return.
TEST(PrefixedTablesRun, CpirWithBcZeroScansTheWholeMemoryAtMost) {
    Machine m;
    // ED B1 lies at address 0, where a new Machine's PC points, so no PC needs setting.
    m.load(0, {0xED, 0xB1});
    set_hl(&m.state, 0x2000);
    set_bc(&m.state, 0);
    // The scan passes over the code bytes ED and B1 too once HL wraps from FFFF to 0000, so A must
    // differ from them as well as from 00.
    m.state.a = 0x77;  // found nowhere (the image is zero but the code bytes)
    m.step();
    EXPECT_EQ(get_bc(&m.state), 0);
    EXPECT_EQ(get_hl(&m.state), 0x2000) << "65,536 compares bring HL round";
    // Z is what tells a match on the last byte from a count that ran out, since BC is 0 in both;
    // the CPDR case above ends with BC=0 and Z=1.
    EXPECT_EQ(m.state.flag_z, 0);
}

}  // namespace
}  // namespace editor_test
