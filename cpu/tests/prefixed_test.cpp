// The CB, ED, DD/FD and DD CB/FD CB instructions, group by group, and the
// codes that stop the processor. Flags are the Z80's documented ones.
#include "cpu/tests/instruction_case.h"
#include "cpu/tests/test_devices.h"

namespace tessera::test {
namespace {

// Each rotate and shift moves one bit out into C and differs in what it moves in: RLC and RRC the
// bit that left, RL and RR the old carry, SRA a copy of bit 7, SLIA a 1, SLA and SRL a 0. RR of
// 02H with carry gives 01H plus 80H, so 81H, with C off since bit 0 was 0. S, Z and parity follow
// the result: 81H has two 1 bits, hence SP. Where the old carry matters, the row sets it both ways
// or fixes it in its flags.
TEST(CB, RotatesAndShifts) {
    // A row holds its name, the state before, the code bytes, the state expected after and, in
    // some tables, the number of steps to run. H and N stand in several starting flags so that a
    // rotate which fails to clear them shows up.
    RunCases({
        {"CBH at FFFFH takes its code from 0000H", "PC=FFFF B=80", {0xCB, 0x00}, "B=01 flags=C PC=0001"},
        {"RLC B 80H", "B=80", {0xCB, 0x00}, "B=01 flags=C"},
        {"RLC C 00H", "C=00 flags=SHNC", {0xCB, 0x01}, "C=00 flags=ZP"},
        {"RRC D 01H", "D=01", {0xCB, 0x0A}, "D=80 flags=SC"},
        {"RL E 80H without carry", "E=80 flags=-", {0xCB, 0x13}, "E=00 flags=ZPC"},
        {"RL E 80H with carry", "E=80 flags=C", {0xCB, 0x13}, "E=01 flags=C"},
        {"RR (HL) 01H with carry", "HL=1000 (1000)=01 flags=C", {0xCB, 0x1E}, "(1000)=80 flags=SC"},
        {"RR (HL) 02H with carry", "HL=1000 (1000)=02 flags=C", {0xCB, 0x1E}, "(1000)=81 flags=SP"},
        {"RR A 01H without carry", "A=01 flags=-", {0xCB, 0x1F}, "A=00 flags=ZPC"},
        {"SLA H 80H", "H=80", {0xCB, 0x24}, "H=00 flags=ZPC"},
        {"SRA L 81H", "L=81", {0xCB, 0x2D}, "L=C0 flags=SPC"},
        {"SRA (HL) 7FH", "HL=1000 (1000)=7F", {0xCB, 0x2E}, "(1000)=3F flags=PC"},
        {"SLIA A 00H", "A=00 flags=ZC", {0xCB, 0x37}, "A=01 flags=-"},
        {"SLIA B 80H", "B=80", {0xCB, 0x30}, "B=01 flags=C"},
        {"SRL C 81H", "C=81", {0xCB, 0x39}, "C=40 flags=C"},
        {"SRL (HL) 01H", "HL=1000 (1000)=01", {0xCB, 0x3E}, "(1000)=00 flags=ZPC"},
        {"(HL) at FFFFH", "HL=FFFF (FFFF)=80", {0xCB, 0x06}, "(FFFF)=01 (0000)=00 flags=C"},
        {"a rotate clears bits 5 and 3", "F=FF B=40", {0xCB, 0x00}, "B=80 F=80"},
    });
}

// BIT writes no operand: it sets Z when the tested bit is 0, sets H, clears N and leaves S, P/V
// and C as they were. So SVNC becomes SHVC for bit 7 of 80H, and F 28H becomes 10H, H alone. RES
// and SET change one bit of the operand and no flag, not even bits 5 and 3, which is why their
// rows compare the whole of F with FFH or 28H.
TEST(CB, BitResSet) {
    RunCases({
        {"BIT 7,A keeps S, P/V and C", "A=80 flags=SVNC", {0xCB, 0x7F}, "flags=SHVC"},
        {"BIT 0,(HL) of FEH", "HL=1000 (1000)=FE flags=-", {0xCB, 0x46}, "flags=ZH (1000)=FE"},
        {"BIT clears bits 5 and 3", "F=28 B=01", {0xCB, 0x40}, "F=10"},
        {"RES 0,(HL) of FFH", "HL=1000 (1000)=FF F=FF", {0xCB, 0x86}, "(1000)=FE F=FF"},
        {"RES 7,A", "A=FF", {0xCB, 0xBF}, "A=7F"},
        {"SET 7,B", "B=00 F=28", {0xCB, 0xF8}, "B=80 F=28"},
        {"SET 0,(HL)", "HL=2000 (2000)=10", {0xCB, 0xC6}, "(2000)=11"},
    });
}

// IN r,(C) sets S, Z and parity from the byte, clears H and N and keeps C; code 70H does the same
// but stores the byte nowhere. The 16-bit SBC and ADC take H from bit 11 and V from the sign:
// 8000H-0001H gives 7FFFH with H and V, while 1000H-0001H gives 0FFFH with H alone. SBC HL,HL with
// carry is -1 whatever HL holds. Words go to memory low byte first, and the address of the high
// byte wraps from FFFFH to 0000H.
TEST(ED, PortsAndPairs) {
    RunCases({
        {"IN A,(C) from the latch", "C=34 INLATCH34=00 flags=C", {0xED, 0x78}, "A=00 flags=ZPC"},
        {"IN B,(C)", "C=10 INLATCH10=81", {0xED, 0x40}, "B=81 flags=SP"},
        {"IN F,(C) with FFH sets the flags alone", "C=10 INLATCH10=FF F=00", {0xED, 0x70}, "flags=SP"},
        {"IN F,(C) with 00H", "C=10 INLATCH10=00 flags=SC", {0xED, 0x70}, "flags=ZPC"},
        {"IN F,(C) with 28H", "C=10 INLATCH10=28 flags=ZHN", {0xED, 0x70}, "flags=P"},
        {"SBC HL,BC 0000H-0001H", "HL=0000 BC=0001 flags=-", {0xED, 0x42}, "HL=FFFF flags=SHNC"},
        {"SBC HL,BC 8000H-0001H", "HL=8000 BC=0001 flags=-", {0xED, 0x42}, "HL=7FFF flags=HVN"},
        {"SBC HL,HL with carry", "HL=1234 flags=C", {0xED, 0x62}, "HL=FFFF flags=SHNC"},
        {"SBC HL,DE to zero", "HL=1234 DE=1234 flags=-", {0xED, 0x52}, "HL=0000 flags=ZN"},
        {"SBC HL,SP half borrow only", "HL=1000 SP=0001 flags=-", {0xED, 0x72}, "HL=0FFF flags=HN"},
        {"ADC HL,BC FFFFH+0001H", "HL=FFFF BC=0001 flags=N", {0xED, 0x4A}, "HL=0000 flags=ZHC"},
        {"ADC HL,BC 7FFFH+0001H", "HL=7FFF BC=0001 flags=-", {0xED, 0x4A}, "HL=8000 flags=SHV"},
        {"ADC HL,BC 8000H+8000H", "HL=8000 BC=8000 flags=-", {0xED, 0x4A}, "HL=0000 flags=ZVC"},
        {"ADC HL,HL with carry", "HL=0001 flags=C", {0xED, 0x6A}, "HL=0003 flags=-"},
        {"LD (nn),HL at FFFFH", "HL=1234", {0xED, 0x63, 0xFF, 0xFF}, "(FFFF)=34 (0000)=12"},
        {"LD HL,(nn)", "(1234)=78 (1235)=56 BC=ABCD", {0xED, 0x6B, 0x34, 0x12}, "HL=5678 BC=ABCD"},
        {"LD (nn),BC", "BC=1234", {0xED, 0x43, 0x00, 0x20}, "(2000)=34 (2001)=12"},
        {"LD DE,(nn)", "(2000)=34 (2001)=12", {0xED, 0x5B, 0x00, 0x20}, "DE=1234"},
        {"LD (nn),SP", "SP=ABCD", {0xED, 0x73, 0x00, 0x20}, "(2000)=CD (2001)=AB"},
        {"LD SP,(nn)", "(2000)=CD (2001)=AB", {0xED, 0x7B, 0x00, 0x20}, "SP=ABCD"},
        {"EDH at FFFEH with 4BH takes nn from 0000H",
         "PC=FFFE (0000)=00 (0001)=20 (2000)=22 (2001)=11",
         {0xED, 0x4B},
         "BC=1122 PC=0002"},
    });
}

TEST(ED, ArithmeticControlAndDigits) {
    RunCases({
        {"NEG 00H", "A=00 flags=SHVC", {0xED, 0x44}, "A=00 flags=ZN"},
        {"NEG 80H", "A=80", {0xED, 0x44}, "A=80 flags=SVNC"},
        {"NEG 01H", "A=01", {0xED, 0x44}, "A=FF flags=SHNC"},
        {"RETN with SP FFFEH",
         "SP=FFFE (FFFE)=34 (FFFF)=12 IFF1=0 IFF2=1",
         {0xED, 0x45},
         "PC=1234 SP=0000 IFF1=1 IFF2=1"},
        {"RETI with SP FFFFH",
         "SP=FFFF (FFFF)=34 (0000)=12 IFF1=0 IFF2=1",
         {0xED, 0x4D},
         "PC=1234 SP=0001 IFF1=0 IFF2=1"},
        {"IM 1", "IM=2", {0xED, 0x56}, "IM=1"},
        {"IM 2", "IM=0", {0xED, 0x5E}, "IM=2"},
        {"IM 0", "IM=2", {0xED, 0x46}, "IM=0"},
        {"LD I,A", "A=5A", {0xED, 0x47}, "I=5A"},
        {"LD R,A", "A=5A", {0xED, 0x4F}, "R=5A"},
        {"LD A,I: S and Z from A, P/V from IFF2", "I=00 IFF2=0 flags=SHVNC", {0xED, 0x57}, "A=00 flags=ZC"},
        {"LD A,I with IFF2 set", "I=80 IFF2=1 flags=-", {0xED, 0x57}, "A=80 flags=SV"},
        {"LD A,R reads R as counted", "R=10 IFF2=0", {0xED, 0x5F}, "A=11 flags=-"},
        {"RRD", "A=12 HL=1000 (1000)=34 flags=C", {0xED, 0x67}, "A=14 (1000)=23 flags=PC"},
        {"RLD", "A=12 HL=1000 (1000)=34 flags=-", {0xED, 0x6F}, "A=13 (1000)=42 flags=-"},
    });
}

// One step carries out one pass. A repeating form that has to go on sets PC back to its prefix,
// 4000H, so the next step fetches it again; the last pass leaves PC at 4002H. The number closing a
// row is therefore its count of passes. For the LD and CP groups V means that BC is not yet 0:
// CPIR that matches at the second of five bytes ends with BC 0003H and both Z and V. For the port
// groups Z tells that B has reached 0, and C is kept.
TEST(ED, BlockInstructions) {
    RunCases({
        {"LDI",
         "HL=1000 DE=2000 BC=0002 (1000)=5A flags=SZHNC",
         {0xED, 0xA0},
         "(2000)=5A HL=1001 DE=2001 BC=0001 flags=SZVC PC=4002"},
        {"LDD", "HL=1000 DE=2000 BC=0001 (1000)=5A", {0xED, 0xA8}, "(2000)=5A HL=0FFF DE=1FFF BC=0000 flags=-"},
        {"LDIR of one byte ends at once",
         "HL=1000 DE=2000 BC=0001 R=00 (1000)=77",
         {0xED, 0xB0},
         "(2000)=77 BC=0000 PC=4002 R=01 flags=-"},
        {"LDIR goes on while BC is not 0",
         "HL=1000 DE=2000 BC=0002 R=00",
         {0xED, 0xB0},
         "BC=0001 PC=4000 R=00 flags=V"},
        // clang-format off
        {"LDDR of three bytes", "HL=1002 DE=2002 BC=0003 (1000)=01 (1001)=02 (1002)=03", {0xED, 0xB8},
         "(2000)=01 (2001)=02 (2002)=03 BC=0000 HL=0FFF DE=1FFF PC=4002", 3},
        {"CPI: S from the 8-bit difference", "A=10 HL=1000 (1000)=20 BC=0002 flags=C", {0xED, 0xA1},
         "HL=1001 BC=0001 flags=SVNC"},
        // clang-format on
        {"CPD finds a match", "A=20 HL=1000 (1000)=20 BC=0001", {0xED, 0xA9}, "HL=0FFF BC=0000 flags=ZN"},
        // clang-format off
        {"CPIR stops at a match", "A=22 HL=1000 BC=0005 (1000)=11 (1001)=22 R=00", {0xED, 0xB1},
         "HL=1002 BC=0003 PC=4002 R=01 flags=ZVN", 2},
        {"CPIR without a match runs out", "A=99 HL=1000 BC=0003 (1000)=11 (1001)=22 (1002)=33", {0xED, 0xB1},
         "HL=1003 BC=0000 PC=4002 flags=N", 3},
        // clang-format on
        {"INI", "C=10 INLATCH10=5A B=02 HL=1000 flags=SC", {0xED, 0xA2}, "(1000)=5A B=01 HL=1001 flags=SNC"},
        {"IND to B zero", "C=10 INLATCH10=5A B=01 HL=1000 flags=-", {0xED, 0xAA}, "(1000)=5A B=00 HL=0FFF flags=ZN"},
        {"OUTI", "C=10 B=02 HL=1000 (1000)=5A flags=-", {0xED, 0xA3}, "B=01 HL=1001 flags=N"},
        {"OTIR of one byte ends at once",
         "C=10 B=01 HL=1000 (1000)=5A R=00",
         {0xED, 0xB3},
         "B=00 HL=1001 PC=4002 R=01 flags=ZN"},
        {"OTDR goes on", "C=10 B=02 HL=1000 R=00", {0xED, 0xBB}, "B=01 HL=0FFF PC=4000 R=00"},
    });
}

// The displacement is a signed byte and the address wraps at 16 bits: 0000H with FFH gives FFFFH,
// and FFF0H+20H gives 0010H. When an instruction has an (IX+d) operand, H and L in it remain the
// real H and L, so DD 66H loads H and leaves IX alone. PUSH with SP 0001H puts the high byte at
// 0000H and the low one at FFFFH. JP (IY) takes IY itself as the new PC and reads no memory there.
// The 16-bit INC and DEC touch no flags.
TEST(Indexed, LoadsAndStack) {
    RunCases({
        {"LD (IX+d),n with d FFH at IX 0000H", "IX=0000", {0xDD, 0x36, 0xFF, 0x5A}, "(FFFF)=5A"},
        {"LD (IX+d),n wraps to 0010H", "IX=FFF0", {0xDD, 0x36, 0x20, 0x5A}, "(0010)=5A"},
        {"d 80H is IX-128", "IX=1080 (1000)=42", {0xDD, 0x7E, 0x80}, "A=42"},
        {"d 7FH is IX+127", "IY=1000 (107F)=43", {0xFD, 0x7E, 0x7F}, "A=43"},
        {"LD H,(IX+d) loads H itself", "IX=2000 (2001)=99 HL=0000", {0xDD, 0x66, 0x01}, "H=99 IX=2000"},
        {"LD (IX+d),L stores L itself", "IX=2000 L=77", {0xDD, 0x75, 0x02}, "(2002)=77"},
        {"LD IX,nn", "", {0xDD, 0x21, 0x34, 0x12}, "IX=1234"},
        {"LD (nn),IX", "IX=1234", {0xDD, 0x22, 0xFF, 0xFF}, "(FFFF)=34 (0000)=12"},
        {"LD IX,(nn)", "(FFFF)=34 (0000)=12", {0xDD, 0x2A, 0xFF, 0xFF}, "IX=1234"},
        {"LD IY,(nn)", "(3000)=78 (3001)=56", {0xFD, 0x2A, 0x00, 0x30}, "IY=5678"},
        {"PUSH IX then POP IX across 0000H",
         "SP=0001 IX=1234",
         {0xDD, 0xE5, 0xDD, 0xE1},
         "IX=1234 SP=0001 (FFFF)=34 (0000)=12",
         2},
        {"POP IY", "SP=8000 (8000)=34 (8001)=12", {0xFD, 0xE1}, "IY=1234 SP=8002"},
        {"EX (SP),IX", "SP=8000 (8000)=34 (8001)=12 IX=ABCD", {0xDD, 0xE3}, "IX=1234 (8000)=CD (8001)=AB"},
        {"EX (SP),IX twice",
         "SP=8000 (8000)=34 (8001)=12 IX=ABCD",
         {0xDD, 0xE3, 0xDD, 0xE3},
         "IX=ABCD (8000)=34 (8001)=12",
         2},
        {"JP (IY)", "IY=5678", {0xFD, 0xE9}, "PC=5678"},
        {"LD SP,IX", "IX=5678", {0xDD, 0xF9}, "SP=5678"},
        {"INC IX wraps", "IX=FFFF flags=-", {0xDD, 0x23}, "IX=0000 flags=-"},
        {"DEC IY wraps", "IY=0000", {0xFD, 0x2B}, "IY=FFFF"},
    });
}

// Here the prefix turns H and L into the upper and lower halves of IX or IY. Each half counts as
// an 8-bit register of its own: INC IXL takes 12FFH to 1200H with no carry into IXU. The 8-bit INC
// and DEC keep C, and the logic operations put parity into P/V, with H set by AND. ADD IX,rr
// changes H, N and C and keeps S, Z and P/V: FFFFH+0001H gives 0000H, but Z is set only because it
// was set before.
TEST(Indexed, HalvesAndArithmetic) {
    RunCases({
        {"INC IXU 7FH", "IX=7F12 flags=-", {0xDD, 0x24}, "IX=8012 flags=SHV"},
        {"INC IXU FFH", "IX=FF12 flags=C", {0xDD, 0x24}, "IX=0012 flags=ZHC"},
        {"INC IXL FFH keeps IXU", "IX=12FF", {0xDD, 0x2C}, "IX=1200"},
        {"DEC IXL 00H keeps IXU", "IX=1200", {0xDD, 0x2D}, "IX=12FF flags=SHN"},
        {"DEC IYU 80H", "IY=8034", {0xFD, 0x25}, "IY=7F34 flags=HVN"},
        {"LD IXU,n", "IX=1234", {0xDD, 0x26, 0xAB}, "IX=AB34"},
        {"LD IYL,n", "IY=1234", {0xFD, 0x2E, 0xAB}, "IY=12AB"},
        {"LD IXU,A", "IX=1234 A=80", {0xDD, 0x67}, "IX=8034"},
        {"LD IXU,IXL", "IX=1234", {0xDD, 0x65}, "IX=3434"},
        {"LD IXL,IXU", "IX=1234", {0xDD, 0x6C}, "IX=1212"},
        {"LD IXU,IXU does nothing", "IX=1234", {0xDD, 0x64}, "IX=1234 PC=4002"},
        {"LD IYL,IYL does nothing", "IY=1234", {0xFD, 0x6D}, "IY=1234 PC=4002"},
        {"LD B,IXL", "IX=1234", {0xDD, 0x45}, "B=34"},
        {"LD A,IYU", "IY=5678", {0xFD, 0x7C}, "A=56"},
        {"INC (IX+d) FFH", "IX=1000 (1005)=FF flags=N", {0xDD, 0x34, 0x05}, "(1005)=00 flags=ZH"},
        {"DEC (IY+d) 00H", "IY=1000 (0FFE)=00 flags=-", {0xFD, 0x35, 0xFE}, "(0FFE)=FF flags=SHN"},
        {"CP (IX+d): S from the 8-bit difference", "A=00 IX=1000 (1001)=01", {0xDD, 0xBE, 0x01}, "A=00 flags=SHNC"},
        {"ADD A,IXL", "A=7F IX=0001", {0xDD, 0x85}, "A=80 flags=SHV"},
        {"SUB IYU", "A=00 IY=0100", {0xFD, 0x94}, "A=FF flags=SHNC"},
        {"AND (IX+d)", "A=F0 IX=1000 (1000)=0F", {0xDD, 0xA6, 0x00}, "A=00 flags=ZHP"},
        {"XOR IXU", "A=FF IX=FF00", {0xDD, 0xAC}, "A=00 flags=ZP"},
        {"OR (IY+d)", "A=01 IY=1000 (1003)=02", {0xFD, 0xB6, 0x03}, "A=03 flags=P"},
        {"ADC A,IXL with carry", "A=0F IX=0000 flags=C", {0xDD, 0x8D}, "A=10 flags=H"},
        {"SBC A,(IX+d)", "A=10 IX=1000 (1000)=0F flags=C", {0xDD, 0x9E, 0x00}, "A=00 flags=ZHN"},
        {"ADD IX,DE", "IX=FFFF DE=0001 flags=SZVN", {0xDD, 0x19}, "IX=0000 flags=SZHVC"},
        {"ADD IY,IY", "IY=0800 flags=-", {0xFD, 0x29}, "IY=1000 flags=H"},
        {"ADD IX,SP", "IX=00FF SP=0001 flags=-", {0xDD, 0x39}, "IX=0100 flags=-"},
    });
}

// The displacement comes before the operation code, so with DDH at FFFDH d is read from FFFFH and
// the operation from 0000H, and PC ends at 0001H. An operation whose low three bits are 6 writes
// memory alone; with other values the rotates, RES and SET also copy the result into the register
// of that code, even when the bit already had its value. IX 0005H with F6H, which is -10, gives
// FFFBH, and DEH sets bit 3 there, hence 08H. Flags follow the plain CB forms, and RES and SET
// leave F whole.
TEST(Indexed, BitInstructions) {
    RunCases({
        {"IX 0000H with d FFH works on FFFFH", "IX=0000 (FFFF)=80", {0xDD, 0xCB, 0xFF, 0x06}, "(FFFF)=01 flags=C"},
        {"IX FFFFH with d 01H works on 0000H", "IX=FFFF (0000)=80", {0xDD, 0xCB, 0x01, 0x06}, "(0000)=01"},
        {"DDH at FFFEH takes d and op from 0000H",
         "PC=FFFE IX=1000 (1005)=80",
         {0xDD, 0xCB, 0x05, 0x06},
         "(1005)=01 PC=0002"},
        {"RLC (IX+d) 00H", "IX=1000 (1000)=00", {0xDD, 0xCB, 0x00, 0x06}, "(1000)=00 flags=ZP"},
        {"RRC (IX+d) sets S, Z, P/V as RRC r",
         "IX=1000 (1000)=01 flags=ZV",
         {0xDD, 0xCB, 0x00, 0x0E},
         "(1000)=80 flags=SC"},
        {"RL (IX+d) 80H without carry", "IX=1000 (1000)=80 flags=-", {0xDD, 0xCB, 0x00, 0x16}, "(1000)=00 flags=ZPC"},
        {"RL (IX+d) 80H with carry clears bits 5 and 3",
         "IX=1000 (1000)=80 F=FF",
         {0xDD, 0xCB, 0x00, 0x16},
         "(1000)=01 F=01"},
        {"RR (IY+d) 01H with carry", "IY=1000 (1000)=01 flags=C", {0xFD, 0xCB, 0x00, 0x1E}, "(1000)=80 flags=SC"},
        {"SLA (IX+d) 80H", "IX=1000 (1000)=80", {0xDD, 0xCB, 0x00, 0x26}, "(1000)=00 flags=ZPC"},
        {"SRA (IX+d) 81H", "IX=1000 (1000)=81", {0xDD, 0xCB, 0x00, 0x2E}, "(1000)=C0 flags=SPC"},
        {"SRA (IX+d) 01H", "IX=1000 (1000)=01", {0xDD, 0xCB, 0x00, 0x2E}, "(1000)=00 flags=ZPC"},
        {"SLIA (IX+d) 00H", "IX=1000 (1000)=00", {0xDD, 0xCB, 0x00, 0x36}, "(1000)=01 flags=-"},
        {"SLIA (IX+d) 80H", "IX=1000 (1000)=80", {0xDD, 0xCB, 0x00, 0x36}, "(1000)=01 flags=C"},
        {"SRL (IY+d) 81H", "IY=1000 (1000)=81", {0xFD, 0xCB, 0x00, 0x3E}, "(1000)=40 flags=C"},
        {"RLC (IX+d),B copies the result", "IX=1000 (1000)=80 B=00", {0xDD, 0xCB, 0x00, 0x00}, "(1000)=01 B=01"},
        {"SRL (IX+d),A", "IX=1000 (1000)=02", {0xDD, 0xCB, 0x00, 0x3F}, "(1000)=01 A=01"},
        {"plain rows change no register",
         "IX=1000 (1000)=80 BC=1111 DE=2222 HL=3333 A=44",
         {0xDD, 0xCB, 0x00, 0x06},
         "BC=1111 DE=2222 HL=3333 A=44"},
        {"BIT 7,(IX+d) of 80H", "IX=1000 (1000)=80 flags=SVNC", {0xDD, 0xCB, 0x00, 0x7E}, "flags=SHVC"},
        {"BIT 0,(IY+d) of FEH", "IY=1000 (1000)=FE flags=-", {0xFD, 0xCB, 0x00, 0x46}, "flags=ZH (1000)=FE"},
        {"RES 0,(IX+d) of FFH", "IX=1000 (1000)=FF F=FF", {0xDD, 0xCB, 0x00, 0x86}, "(1000)=FE F=FF"},
        {"RES 0,(IX+d),B", "IX=1000 (1000)=FF", {0xDD, 0xCB, 0x00, 0x80}, "(1000)=FE B=FE"},
        {"SET b,(IX+d) at the wrapped address", "IX=FFF0 (0010)=00", {0xDD, 0xCB, 0x20, 0xC6}, "(0010)=01"},
        {"SET with d F6H", "IX=0005 (FFFB)=00", {0xDD, 0xCB, 0xF6, 0xDE}, "(FFFB)=08"},
        {"SET 7,(IX+d),A keeps every flag", "IX=1000 (1000)=01 F=FF", {0xDD, 0xCB, 0x00, 0xFF}, "(1000)=81 A=81 F=FF"},
        {"SET 0,(IX+d),B on a set bit still copies",
         "IX=1000 (1000)=01 B=00",
         {0xDD, 0xCB, 0x00, 0xC0},
         "(1000)=01 B=01"},
        {"SET at FFFDH takes d from FFFFH and op from 0000H",
         "PC=FFFD IX=1000",
         {0xDD, 0xCB, 0x02, 0xC6},
         "(1002)=01 PC=0001"},
        {"FD SET works on IY whatever IX holds", "IY=1234 IX=0000", {0xFD, 0xCB, 0x02, 0xD6}, "(1236)=04"},
    });
}

// Codes the processor does not carry out are still fetched whole, then stop it with BusAck on. PC
// has moved past the bytes taken: 4002H after a prefix and its code, 4004H after DD CB d op. The
// BIT rows with a register code other than 6, 40H and 7FH, belong here, unlike RES and SET with
// such codes.
TEST(Prefixed, CodesNotCarriedOutStopTheProcessor) {
    struct Case {
        const char* name;
        std::vector<int> code;
        const char* pc;
    };
    // clang-format off
    const Case cases[] = {
        {"ED 4CH", {0xED, 0x4C}, "PC=4002"},  {"ED 4EH", {0xED, 0x4E}, "PC=4002"},
        {"ED 55H", {0xED, 0x55}, "PC=4002"},  {"ED 77H", {0xED, 0x77}, "PC=4002"},
        {"ED 7FH", {0xED, 0x7F}, "PC=4002"},  {"ED A4H", {0xED, 0xA4}, "PC=4002"},
        {"ED BFH", {0xED, 0xBF}, "PC=4002"},  {"ED 00H", {0xED, 0x00}, "PC=4002"},
        {"DD 00H", {0xDD, 0x00}, "PC=4002"},  {"DD 76H", {0xDD, 0x76}, "PC=4002"},
        {"DD EDH", {0xDD, 0xED}, "PC=4002"},  {"DD DDH", {0xDD, 0xDD}, "PC=4002"},
        {"FD 40H", {0xFD, 0x40}, "PC=4002"},  {"DD CB d 40H", {0xDD, 0xCB, 0x00, 0x40}, "PC=4004"},
        {"FD CB d 7FH", {0xFD, 0xCB, 0x00, 0x7F}, "PC=4004"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new harness for each code is needed because the one before ends stopped.
        CpuHarness h;
        // The values differ from one another and from zero, and (1000) is where IX points with d
        // 00H, so a partly executed code would leave a trace. F D7H has every flag set and bits 5
        // and 3 clear.
        const char* state = "A=12 F=D7 BC=3456 DE=789A HL=BCDE IX=1000 IY=2000 SP=8000 (1000)=55";
        h.Apply(state);
        h.Run(c.code);
        EXPECT_TRUE(h.regs().BusAck()) << c.name;
        // The string that set the state serves as the expectation too. PC is absent from it, as it
        // does move, and is checked on its own below.
        EXPECT_EQ(h.Mismatches(state), "") << c.name;
        EXPECT_EQ(h.Mismatches(c.pc), "") << c.name << " (" << h.cpu.InstructionText() << ")";
    }
}

// Unlike the table rows, which read a port's latch, this test puts a device at the port and checks
// what is asked of it and sent to it, in order.
TEST(Prefixed, BlockPortInstructionsTalkToTheDevice) {
    CpuHarness h;
    FakeDevice device;
    // One answer for each of the three passes of INIR, all different, so that a byte skipped,
    // repeated or stored out of order shows in memory.
    device.answers = {0x11, 0x22, 0x33};
    // The one registration serves both directions: the IN instructions below read from this device
    // as well.
    h.machine.OUTPorts.Set(0x10, &device);
    h.Apply("B=03 C=10 HL=1000");
    // B 03H means three passes, and each needs its own step.
    h.Run({0xED, 0xB2}, 3);  // INIR
    EXPECT_EQ(h.Mismatches("(1000)=11 (1001)=22 (1002)=33 B=00 HL=1003 PC=4002 flags=ZN"), "");
    EXPECT_EQ(device.reads, (std::vector<int>{0x10, 0x10, 0x10}));

    // The state names no (1000), so the byte there is still the 11H that INIR stored, and that is
    // what OTIR has to send. HL and PC must be set again because INIR left them at 1003H and
    // 4002H.
    h.Apply("B=01 C=10 HL=1000 PC=4000");
    h.Run({0xED, 0xB3});  // OTIR
    EXPECT_EQ(device.writes, (std::vector<std::pair<int, int>>{{0x10, 0x11}}));

    // B is 12H so that a port number taken from the whole of BC would appear as 1210H instead of
    // 10H. Code 79H sends A, while 71H sends 00H whatever A holds.
    h.Apply("B=12 C=10 A=66 PC=4000");
    h.Run({0xED, 0x79, 0xED, 0x71}, 2);  // OUT (C),A; OUT (C),0
    // Entry 0 is OTIR's byte; the list goes on growing through the test, so these two writes are
    // entries 1 and 2.
    EXPECT_EQ(device.writes[1], (std::pair<int, int>{0x10, 0x66}));
    EXPECT_EQ(device.writes[2], (std::pair<int, int>{0x10, 0x00}));
}

}  // namespace
}  // namespace tessera::test
