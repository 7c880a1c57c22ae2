// The unprefixed instructions, family by family: result, flags, PC and the
// trace line.
#include "editor/tests/engine_cases.h"

namespace editor_test {
namespace {

// The columns are the test's description, the instruction bytes in hex, the state before, the
// state expected after and the trace line. A row that gives no PC runs from 0000, so PC=0001 means
// one byte was consumed. Two-byte operands come low byte first: 34 12 is 1234h. Addresses wrap at
// 64 KB: with PC=FFFF the opcode 3E is at FFFF, its operand 7F at 0000, and PC ends at 0001. LD
// (nn),HL to FFFF puts L there and H at 0000, so that row runs from 1000 to keep its code clear of
// the write.
const StepCase control_and_loads[] = {
    {"NOP at FFFF wraps PC", "00", "PC=FFFF", "PC=0000", "NOP"},
    {"HALT stops the run, PC after it", "76", "PC=1000 RUN=1", "PC=1001 RUN=0", "HALT"},
    {"DI clears both flip-flops", "F3", "IFF1=1 IFF2=1", "IFF1=0 IFF2=0 PC=0001", "DI"},
    {"EI sets both flip-flops", "FB", "IFF1=0 IFF2=0", "IFF1=1 IFF2=1 PC=0001", "EI"},
    {"LD B,C", "41", "C=5A", "B=5A C=5A PC=0001", "LD B,C"},
    {"LD A,(HL)", "7E", "HL=2000 (2000)=99", "A=99 PC=0001", "LD A,(HL)"},
    {"LD (HL),E", "73", "HL=2000 E=44", "(2000)=44", "LD (HL),E"},
    {"LD A,A", "7F", "A=12", "A=12 PC=0001", "LD A,A"},
    {"LD H,L", "65", "L=3C", "H=3C", "LD H,L"},
    {"LD B,n", "06 12", "", "B=12 PC=0002", "LD B,n : n = 12h"},
    {"LD (HL),n", "36 AB", "HL=3000", "(3000)=AB PC=0002", "LD (HL),n : n = ABh"},
    {"LD A,n with its operand across FFFF", "3E 7F", "PC=FFFF", "A=7F PC=0001", "LD A,n : n = 7Fh"},
    {"LD L,n", "2E 00", "L=FF", "L=00", "LD L,n : n = 00h"},
    {"LD (BC),A", "02", "BC=4000 A=77", "(4000)=77 PC=0001", "LD (BC),A"},
    {"LD (DE),A", "12", "DE=4000 A=76", "(4000)=76", "LD (DE),A"},
    {"LD A,(BC)", "0A", "BC=4001 (4001)=87", "A=87", "LD A,(BC)"},
    {"LD A,(DE)", "1A", "DE=4001 (4001)=88", "A=88 PC=0001", "LD A,(DE)"},
    {"LD (nn),A", "32 34 12", "A=55", "(1234)=55 PC=0003", "LD (nn),A : nn = 1234h"},
    {"LD A,(nn)", "3A 34 12", "(1234)=66", "A=66 PC=0003", "LD A,(nn) : nn = 1234h"},
    {"LD BC,nn", "01 34 12", "", "BC=1234 PC=0003", "LD BC,nn : nn = 1234h"},
    {"LD DE,nn", "11 CD AB", "", "DE=ABCD", "LD DE,nn : nn = ABCDh"},
    {"LD HL,nn", "21 00 00", "HL=FFFF", "HL=0000", "LD HL,nn : nn = 0000h"},
    {"LD SP,nn", "31 00 80", "", "SP=8000 PC=0003", "LD SP,nn : nn = 8000h"},
    {"LD (nn),HL at FFFF wraps the high byte", "22 FF FF", "PC=1000 HL=ABCD", "(FFFF)=CD (0000)=AB PC=1003",
     "LD (nn),HL : nn = FFFFh"},
    {"LD HL,(nn)", "2A 00 50", "(5000)=34,12", "HL=1234 PC=0003", "LD HL,(nn) : nn = 5000h"},
    {"LD HL,(nn) at FFFF", "2A FF FF", "PC=1000 (FFFF)=34 (0000)=12", "HL=1234", "LD HL,(nn) : nn = FFFFh"},
    {"LD SP,HL", "F9", "HL=1234", "SP=1234 PC=0001", "LD SP,HL"},
};

// P/V follows the engine's own rule, the one own_flags in differential_test.cpp also holds: INC
// sets it when the old value was 7F or FF, DEC when it was 80 or 00. So INC B of FF expects fPV=1
// beside fZ=1. H tells of a carry or borrow between the nibbles: 0F to 10 and 10 to 0F set it, 01
// to 00 clears it. The 8-bit forms keep the carry, which is why some rows set fC first. The 16-bit
// forms touch no flags: DEC DE from 0000 to FFFF still has fZ=1.
const StepCase increments[] = {
    {"INC B of FF", "04", "B=FF fC=1 fN=1", "B=00 fZ=1 fH=1 fPV=1 fS=0 fN=0 fC=1 PC=0001", "INC B"},
    {"INC A of 7F", "3C", "A=7F", "A=80 fS=1 fPV=1 fH=1 fZ=0", "INC A"},
    {"INC (HL) of 0F", "34", "HL=2000 (2000)=0F fPV=1", "(2000)=10 fH=1 fPV=0 fS=0", "INC (HL)"},
    {"INC C plain", "0C", "C=41 fH=1", "C=42 fH=0 fPV=0", "INC C"},
    {"DEC B of 00", "05", "B=00 fC=0", "B=FF fPV=1 fH=1 fS=1 fN=1 fC=0", "DEC B"},
    {"DEC A of 80", "3D", "A=80", "A=7F fPV=1 fH=1 fS=0 fN=1", "DEC A"},
    {"DEC L to zero", "2D", "L=01 fC=1", "L=00 fZ=1 fH=0 fPV=0 fC=1", "DEC L"},
    {"DEC (HL)", "35", "HL=2000 (2000)=10", "(2000)=0F fH=1 fPV=0", "DEC (HL)"},
    {"INC BC wraps, no flags", "03", "BC=FFFF fZ=0 fC=0", "BC=0000 fZ=0 fC=0 PC=0001", "INC BC"},
    {"INC DE", "13", "DE=00FF", "DE=0100", "INC DE"},
    {"INC HL", "23", "HL=1234", "HL=1235", "INC HL"},
    {"INC SP wraps", "33", "SP=FFFF", "SP=0000", "INC SP"},
    {"DEC BC", "0B", "BC=0100", "BC=00FF", "DEC BC"},
    {"DEC DE wraps", "1B", "DE=0000 fZ=1", "DE=FFFF fZ=1", "DEC DE"},
    {"DEC HL", "2B", "HL=1000", "HL=0FFF", "DEC HL"},
    {"DEC SP", "3B", "SP=0000", "SP=FFFF", "DEC SP"},
};

// H of SUB, CP and SBC with the carry clear follows half_borrow_rule in differential_test.cpp, so
// a change of the rule must reach both places. It is set when the low nibble of A is below the
// operand's and the two add up to at most 16. For 03-05, 3 is below 5 and the sum is 8, so H=1;
// for 02-0F the sum is 17, so H=0. With the carry set, SBC uses the plain borrow: 02-0F-1 gives F2
// and H=1. XOR sets H, and ADD HL leaves an H already set as it was, even when bit 11 gives no
// carry.
const StepCase arithmetic[] = {
    {"ADD A,B", "80", "A=10 B=20", "A=30 fS=0 fZ=0 fH=0 fPV=0 fN=0 fC=0 PC=0001", "ADD A,B"},
    {"ADD A,B signed overflow", "80", "A=7F B=01", "A=80 fS=1 fH=1 fPV=1 fC=0", "ADD A,B"},
    {"ADD A,(HL)", "86", "A=F0 HL=2000 (2000)=20", "A=10 fC=1 fH=0 fPV=0", "ADD A,(HL)"},
    {"ADC A,B with carry", "88", "A=FF B=00 fC=1", "A=00 fZ=1 fH=1 fC=1 fPV=0", "ADC A,B"},
    {"ADC A,A", "8F", "A=40 fC=1", "A=81 fS=1 fPV=1 fC=0", "ADC A,A"},
    {"SUB B half-borrow 03-05", "90", "A=03 B=05", "A=FE fS=1 fH=1 fPV=0 fN=1 fC=1", "SUB B"},
    {"SUB E half-borrow rule gives 0 for 02-0F", "93", "A=02 E=0F", "A=F3 fH=0 fC=1 fN=1", "SUB E"},
    {"SUB B overflow", "90", "A=80 B=01", "A=7F fPV=1 fS=0 fH=1 fC=0", "SUB B"},
    {"SUB (HL) low nibble 0 never half-borrows", "96", "A=05 HL=2000 (2000)=10", "A=F5 fH=0 fC=1", "SUB (HL)"},
    {"SUB A", "97", "A=55 fC=1 fH=1 fS=1", "A=00 fS=0 fZ=1 fH=0 fPV=0 fN=1 fC=0", "SUB A"},
    {"SBC A,B with carry clear is SUB", "98", "A=02 B=0F fC=0", "A=F3 fH=0 fC=1 fN=1", "SBC B"},
    {"SBC (HL) with carry set", "9E", "A=02 HL=2000 (2000)=0F fC=1", "A=F2 fH=1 fC=1 fN=1", "SBC (HL)"},
    {"SBC A,C with carry, equal nibbles", "99", "A=10 C=0F fC=1", "A=00 fZ=1 fH=1 fC=0", "SBC C"},
    {"AND A", "A7", "A=F0 fC=1", "A=F0 fS=1 fH=1 fPV=1 fN=0 fC=0", "AND A"},
    {"AND D", "A2", "A=F0 D=0F", "A=00 fZ=1 fH=1 fPV=1", "AND D"},
    {"XOR A", "AF", "A=5A fC=1 fN=1", "A=00 fZ=1 fH=1 fPV=1 fS=0 fN=0 fC=0", "XOR A"},
    {"XOR L odd parity", "AD", "A=0F L=01", "A=0E fPV=0 fH=1", "XOR L"},
    {"OR H", "B4", "A=01 H=02 fH=1", "A=03 fH=0 fPV=1 fS=0", "OR H"},
    {"OR (HL)", "B6", "A=00 HL=2000 (2000)=80", "A=80 fS=1 fPV=0", "OR (HL)"},
    {"CP D smaller", "BA", "A=10 D=20", "A=10 fS=1 fZ=0 fH=0 fN=1 fC=1", "CP D"},
    {"CP A", "BF", "A=33", "A=33 fZ=1 fC=0 fH=0", "CP A"},
    {"CP E half-borrow", "BB", "A=31 E=05", "A=31 fH=1 fC=0 fS=0", "CP E"},
    {"ADD A,n to zero", "C6 01", "A=FF", "A=00 fZ=1 fC=1 fH=1 PC=0002", "ADD A,n : n = 01h"},
    {"ADD A,n with n at FFFF", "C6 05", "PC=FFFE A=01", "A=06 PC=0000", "ADD A,n : n = 05h"},
    {"ADC A,n", "CE 00", "A=0F fC=1", "A=10 fH=1 fC=0", "ADC A,n : n = 00h"},
    {"SUB n 02-0F", "D6 0F", "A=02", "A=F3 fH=0 fC=1 fN=1 PC=0002", "SUB n : n = 0Fh"},
    {"SUB n 03-05", "D6 05", "A=03", "A=FE fH=1 fC=1", "SUB n : n = 05h"},
    {"SBC A,n with carry", "DE 0F", "A=02 fC=1", "A=F2 fH=1 fC=1", "SBC A,n : n = 0Fh"},
    {"AND n", "E6 0F", "A=3C", "A=0C fH=1 fPV=1 fC=0", "AND n : n = 0Fh"},
    {"XOR n", "EE FF", "A=0F", "A=F0 fH=1 fS=1 fPV=1", "XOR n : n = FFh"},
    {"OR n", "F6 80", "A=01", "A=81 fS=1 fPV=1 fH=0", "OR n : n = 80h"},
    {"CP n equal", "FE 10", "A=10", "A=10 fZ=1 fN=1 fC=0", "CP n : n = 10h"},
    {"ADD HL,BC keeps H, S, Z, P/V", "09", "HL=1000 BC=0100 fH=1 fS=1 fZ=1 fPV=1 fN=1",
     "HL=1100 fH=1 fC=0 fS=1 fZ=1 fPV=1 fN=0 PC=0001", "ADD HL,BC"},
    {"ADD HL,DE carry out of bit 11", "19", "HL=0FFF DE=0001 fH=0", "HL=1000 fH=1 fC=0", "ADD HL,DE"},
    {"ADD HL,HL carry", "29", "HL=8000 fZ=0", "HL=0000 fC=1 fZ=0 fH=0", "ADD HL,HL"},
    {"ADD HL,SP", "39", "HL=0001 SP=FFFF", "HL=0000 fC=1 fH=1", "ADD HL,SP"},
};

// The rotates of A leave S, Z and P/V alone: RLA of 80 gives 00 yet fZ stays 0. CCF moves the old
// carry into H. DAA after an addition adds 06 for a low digit over 9 and 60 for a value over 99 or
// a set carry: 9A+66 is 100h, so A=00 with carry. After a subtraction, fN=1, it takes 06 off when
// H is set and 60 when the carry is set: 1F becomes 19, F0 becomes 90. H then stays set only if
// the low digit was below 6, as in 05-06=FF.
const StepCase accumulator[] = {
    {"RLCA", "07", "A=81 fZ=1 fH=1 fN=1", "A=03 fC=1 fZ=1 fH=0 fN=0 PC=0001", "RLCA"},
    {"RRCA", "0F", "A=01", "A=80 fC=1 fS=0", "RRCA"},
    {"RLA", "17", "A=80 fC=0", "A=00 fC=1 fZ=0", "RLA"},
    {"RLA carry in", "17", "A=01 fC=1", "A=03 fC=0", "RLA"},
    {"RRA", "1F", "A=01 fC=1", "A=80 fC=1", "RRA"},
    {"CPL", "2F", "A=5A", "A=A5 fH=1 fN=1", "CPL"},
    {"SCF", "37", "fH=1 fN=1", "fC=1 fH=0 fN=0", "SCF"},
    {"CCF of set carry puts it in H", "3F", "fC=1 fH=0 fN=1", "fC=0 fH=1 fN=0", "CCF"},
    {"CCF of clear carry clears H", "3F", "fC=0 fH=1", "fC=1 fH=0", "CCF"},
    {"DAA after 9A", "27", "A=9A", "A=00 fC=1 fZ=1 fH=1 fPV=1 fS=0", "DAA"},
    {"DAA low digit over 9", "27", "A=0F", "A=15 fH=1 fC=0 fPV=0", "DAA"},
    {"DAA after 47-28", "27", "A=1F fN=1 fH=1", "A=19 fH=0 fC=0 fN=1 fPV=0", "DAA"},
    {"DAA subtract, H set, low 6", "27", "A=06 fN=1 fH=1 fC=0", "A=00 fH=0 fC=0 fZ=1", "DAA"},
    {"DAA subtract, H set, low below 6", "27", "A=05 fN=1 fH=1", "A=FF fH=1 fC=0 fS=1", "DAA"},
    {"DAA with carry", "27", "A=20 fC=1", "A=80 fC=1 fH=0 fS=1", "DAA"},
    {"DAA subtract with carry", "27", "A=F0 fC=1 fN=1", "A=90 fC=1", "DAA"},
};

// F has no bits 3 and 5 here: a byte FF loaded by POP AF or EX AF,AF' reads back as FF AND D7,
// which is D7. PUSH AF goes the other way, and fS=1 with fC=1 is stored as 80+01=81. The high byte
// of a pair lies at the higher address, and SP wraps: PUSH BC from SP=0001 writes B at 0000 and C
// at FFFF. Rows that use the stack set PC=1000, so that the instruction does not lie in the bytes
// at 0000 which some of them read or write. EX (SP),HL swaps in place and leaves SP unchanged.
const StepCase exchanges_and_stack[] = {
    {"EX AF,AF' loads the flag bytes from F'", "08", "A=12 A'=34 F'=FF",
     "A=34 A'=12 F'=00 F=D7 fS=1 fZ=1 fH=1 fPV=1 fN=1 fC=1", "EX AF,AF'"},
    {"EXX", "D9", "BC=1111 DE=2222 HL=3333 BC'=4444 DE'=5555 HL'=6666",
     "BC=4444 DE=5555 HL=6666 BC'=1111 DE'=2222 HL'=3333 PC=0001", "EXX"},
    {"EX DE,HL", "EB", "DE=1234 HL=5678", "DE=5678 HL=1234", "EX DE,HL"},
    {"EX (SP),HL at FFFF", "E3", "PC=1000 SP=FFFF HL=1234 (FFFF)=CD (0000)=AB",
     "HL=ABCD (FFFF)=34 (0000)=12 SP=FFFF PC=1001", "EX (SP),HL"},
    {"PUSH BC across 0000", "C5", "PC=1000 SP=0001 BC=1234", "SP=FFFF (0000)=12 (FFFF)=34", "PUSH BC"},
    {"PUSH DE", "D5", "PC=1000 SP=8000 DE=ABCD", "SP=7FFE (7FFE)=CD,AB", "PUSH DE"},
    {"PUSH HL", "E5", "PC=1000 SP=8000 HL=0102", "SP=7FFE (7FFE)=02,01", "PUSH HL"},
    {"PUSH AF pushes the current F", "F5", "PC=1000 SP=8000 A=12 fS=1 fC=1", "SP=7FFE (7FFE)=81,12", "PUSH AF"},
    {"POP HL", "E1", "PC=1000 SP=7FFE (7FFE)=CD,AB", "HL=ABCD SP=8000", "POP HL"},
    {"POP BC", "C1", "PC=1000 SP=7FFE (7FFE)=01,02", "BC=0201", "POP BC"},
    {"POP DE across FFFF", "D1", "PC=1000 SP=FFFF (FFFF)=34 (0000)=12", "DE=1234 SP=0001", "POP DE"},
    {"POP AF of FF leaves F D7", "F1", "PC=1000 SP=7FFE (7FFE)=FF,12",
     "A=12 F=D7 fS=1 fZ=1 fH=1 fPV=1 fN=1 fC=1 SP=8000", "POP AF"},
    {"POP AF of 00", "F1", "PC=1000 SP=7FFE (7FFE)=00,34 fZ=1 fC=1", "A=34 F=00 fZ=0 fC=0", "POP AF"},
};

// A relative jump counts from the address after its two bytes, with e as a signed byte: from 1000,
// FB is -5 and gives 1002-5=0FFD, and FE is -2 and lands on the instruction itself. The sum wraps,
// so FFF0+2+7F becomes 0071. A jump not taken still steps over its operand and still shows it in
// the trace. DJNZ lowers B before testing it, so 01 falls through and 00 becomes FF and jumps; its
// fZ=1 row shows that no flag follows B.
const StepCase jumps[] = {
    {"JP nn", "C3 34 12", "PC=1000", "PC=1234", "JP nn : nn = 1234h"},
    {"JP NZ not taken", "C2 34 12", "PC=1000 fZ=1", "PC=1003", "JP NZ,nn : nn = 1234h"},
    {"JP Z taken", "CA 34 12", "PC=1000 fZ=1", "PC=1234", "JP Z,nn : nn = 1234h"},
    {"JP NC taken", "D2 34 12", "PC=1000 fC=0", "PC=1234", "JP NC,nn : nn = 1234h"},
    {"JP C not taken", "DA 34 12", "PC=1000 fC=0", "PC=1003", "JP C,nn : nn = 1234h"},
    {"JP PO taken", "E2 34 12", "PC=1000 fPV=0", "PC=1234", "JP PO,nn : nn = 1234h"},
    {"JP PE not taken", "EA 34 12", "PC=1000 fPV=0", "PC=1003", "JP PE,nn : nn = 1234h"},
    {"JP P not taken", "F2 34 12", "PC=1000 fS=1", "PC=1003", "JP P,nn : nn = 1234h"},
    {"JP M taken", "FA 34 12", "PC=1000 fS=1", "PC=1234", "JP M,nn : nn = 1234h"},
    {"JP (HL)", "E9", "PC=1000 HL=4321", "PC=4321", "JP (HL)"},
    {"JR e onto itself", "18 FE", "PC=1000", "PC=1000", "JR e : e = FEh"},
    {"JR e across FFFF", "18 7F", "PC=FFF0", "PC=0071", "JR e : e = 7Fh"},
    {"JR NZ not taken", "20 FB", "PC=1000 fZ=1", "PC=1002", "JR NZ,e : e = FBh"},
    {"JR NZ taken backwards", "20 FB", "PC=1000 fZ=0", "PC=0FFD", "JR NZ,e : e = FBh"},
    {"JR Z taken", "28 05", "PC=1000 fZ=1", "PC=1007", "JR Z,e : e = 05h"},
    {"JR NC taken", "30 10", "PC=1000 fC=0", "PC=1012", "JR NC,e : e = 10h"},
    {"JR C not taken", "38 10", "PC=1000 fC=0", "PC=1002", "JR C,e : e = 10h"},
    {"DJNZ reaching zero", "10 FE", "PC=1000 B=01", "B=00 PC=1002", "DJNZ,e : e = FEh"},
    {"DJNZ from zero jumps", "10 FE", "PC=1000 B=00 fZ=1", "B=FF PC=1000 fZ=1", "DJNZ,e : e = FEh"},
};

// CALL pushes the address after its three bytes, 1003 from 1000, with 03 at 7FFE and 10 at 7FFF.
// RST is one byte long, so it pushes 1001; its target is the opcode AND 38h, as CF gives 0008. A
// call not taken must leave the stack alone, which the (7FFE)=00,00 of the CALL NZ row checks
// beside SP. Rows that name no flag count on all flags starting clear: NC, PO and P are then
// taken, and Z, PE and M are not.
const StepCase calls[] = {
    {"CALL nn", "CD 34 12", "PC=1000 SP=8000", "PC=1234 SP=7FFE (7FFE)=03,10", "CALL nn : nn = 1234h"},
    {"CALL NZ not taken", "C4 34 12", "PC=1000 SP=8000 fZ=1", "PC=1003 SP=8000 (7FFE)=00,00",
     "CALL NZ,nn : nn = 1234h"},
    {"CALL NZ taken", "C4 34 12", "PC=1000 SP=8000 fZ=0", "PC=1234 SP=7FFE (7FFF)=10 (7FFE)=03",
     "CALL NZ,nn : nn = 1234h"},
    {"CALL Z not taken", "CC 34 12", "PC=1000 SP=8000", "PC=1003 SP=8000", "CALL Z,nn : nn = 1234h"},
    {"CALL NC taken", "D4 34 12", "PC=1000 SP=8000", "PC=1234", "CALL NC,nn : nn = 1234h"},
    {"CALL C taken", "DC 00 20", "PC=1000 SP=8000 fC=1", "PC=2000 SP=7FFE", "CALL C,nn : nn = 2000h"},
    {"CALL PO taken", "E4 00 20", "PC=1000 SP=8000", "PC=2000", "CALL PO,nn : nn = 2000h"},
    {"CALL PE not taken", "EC 00 20", "PC=1000 SP=8000", "PC=1003", "CALL PE,nn : nn = 2000h"},
    {"CALL P not taken", "F4 00 20", "PC=1000 SP=8000 fS=1", "PC=1003", "CALL P,nn : nn = 2000h"},
    {"CALL M taken", "FC 00 20", "PC=1000 SP=8000 fS=1", "PC=2000", "CALL M,nn : nn = 2000h"},
    {"RET", "C9", "PC=1000 SP=7FFE (7FFE)=78,56", "PC=5678 SP=8000", "RET"},
    {"RET NZ taken", "C0", "PC=1000 SP=7FFE (7FFE)=78,56", "PC=5678 SP=8000", "RET NZ"},
    {"RET Z not taken", "C8", "PC=1000 SP=7FFE (7FFE)=78,56", "PC=1001 SP=7FFE", "RET Z"},
    {"RET NC not taken", "D0", "PC=1000 SP=7FFE fC=1", "PC=1001", "RET NC"},
    {"RET C taken", "D8", "PC=1000 SP=7FFE (7FFE)=78,56 fC=1", "PC=5678", "RET C"},
    {"RET PO taken", "E0", "PC=1000 SP=7FFE (7FFE)=78,56", "PC=5678 SP=8000", "RET PO"},
    {"RET PE not taken", "E8", "PC=1000 SP=7FFE", "PC=1001", "RET PE"},
    {"RET P taken", "F0", "PC=1000 SP=7FFE (7FFE)=78,56", "PC=5678", "RET P"},
    {"RET M not taken", "F8", "PC=1000 SP=7FFE", "PC=1001", "RET M"},
    {"RST 38H", "FF", "PC=1000 SP=8000", "PC=0038 SP=7FFE (7FFE)=01,10", "RST 38H"},
    {"RST 00H", "C7", "PC=1000 SP=8000", "PC=0000 (7FFE)=01,10", "RST 00H"},
    {"RST 08H", "CF", "PC=1000 SP=8000", "PC=0008", "RST 08H"},
    {"RST 10H", "D7", "PC=1000 SP=8000", "PC=0010", "RST 10H"},
    {"RST 18H", "DF", "PC=1000 SP=8000", "PC=0018", "RST 18H"},
    {"RST 20H", "E7", "PC=1000 SP=8000", "PC=0020", "RST 20H"},
    {"RST 28H", "EF", "PC=1000 SP=8000", "PC=0028", "RST 28H"},
    {"RST 30H", "F7", "PC=1000 SP=8000", "PC=0030", "RST 30H"},
};

// The comparison with the reference emulator leaves out D3 and DB, so their behaviour is pinned
// here. Both step over the port byte, and IN leaves A at 55 rather than loading a value. The two
// trace texts differ in blanks and capitals and do not print the port number; keep them letter for
// letter in step with the engine.
const StepCase input_output[] = {
    {"OUT (n),A changes nothing but PC", "D3 10", "PC=1000 A=55 fZ=1", "PC=1002 A=55 fZ=1",
     "OUT(n),A **This function is currently unavailable**"},
    {"IN A,(n) leaves A", "DB 10", "PC=1000 A=55", "PC=1002 A=55",
     "IN A,(n) **This Function Is Currently Unavailable**"},
};

// An empty fixture is enough, since the parameter carries both the set-up and the expected result.
// All the tables share the one Step body through it.
class BaseTable : public testing::TestWithParam<StepCase> {};
TEST_P(BaseTable, Step) { run_step_case(GetParam()); }

// A table runs only through a line like these, so a new array needs one of its own. GoogleTest
// wants the names from case_test_name to be unique within an instantiation and made of letters,
// digits and underscores; keep descriptions distinct within an array.
INSTANTIATE_TEST_SUITE_P(ControlAndLoads, BaseTable, testing::ValuesIn(control_and_loads), case_test_name);
INSTANTIATE_TEST_SUITE_P(Increments, BaseTable, testing::ValuesIn(increments), case_test_name);
INSTANTIATE_TEST_SUITE_P(Arithmetic, BaseTable, testing::ValuesIn(arithmetic), case_test_name);
INSTANTIATE_TEST_SUITE_P(Accumulator, BaseTable, testing::ValuesIn(accumulator), case_test_name);
INSTANTIATE_TEST_SUITE_P(ExchangesAndStack, BaseTable, testing::ValuesIn(exchanges_and_stack), case_test_name);
INSTANTIATE_TEST_SUITE_P(Jumps, BaseTable, testing::ValuesIn(jumps), case_test_name);
INSTANTIATE_TEST_SUITE_P(Calls, BaseTable, testing::ValuesIn(calls), case_test_name);
INSTANTIATE_TEST_SUITE_P(InputOutput, BaseTable, testing::ValuesIn(input_output), case_test_name);

// The second step runs although the first has cleared running: a step does not look at that field,
// and HALT leaves PC on the byte after it, here 3E at 0001.
TEST(BaseTableRun, HaltThenNextStepRunsTheFollowingByte) {
    Machine m;
    m.load(0, {0x76, 0x3E, 0x42});
    m.step();
    // The braces copy the field into a plain 32-bit number for the comparison and its message, and
    // would not compile for a type that had to be narrowed.
    EXPECT_EQ(int32_t{m.state.running}, 0);
    m.step();
    EXPECT_EQ(m.state.a, 0x42);
    // The text belongs to the latest step alone, with nothing left of HALT's line. EXPECT_STREQ
    // compares the characters, not the pointers.
    EXPECT_STREQ(m.state.trace_text, "LD A,n : n = 42h");
}

// From C=1 the first CCF gives C=0 and H=1, the second C=1 and H=0.
TEST(BaseTableRun, CcfTwiceRestoresTheCarry) {
    Machine m;
    m.load(0, {0x3F, 0x3F});
    // CCF has to take the carry from this field: had it started from 0, two steps would end with
    // C=0 and H=1, and both expectations would fail.
    m.state.flag_c = 1;
    m.step();
    m.step();
    EXPECT_EQ(m.state.flag_c, 1);
    // H was 1 between the steps, so a 0 here shows that the second CCF wrote it anew.
    EXPECT_EQ(m.state.flag_h, 0) << "H holds the carry before the second CCF";
}

}  // namespace
}  // namespace editor_test
