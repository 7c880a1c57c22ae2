// The unprefixed instructions, group by group. Flags are the Z80's
// documented ones; "flags=" lists those set after the instruction.
#include "cpu/tests/instruction_case.h"

namespace tessera::test {
namespace {

// Operand words follow the opcode low byte first, so the bytes 34 12 mean 1234H. The two cases at
// FFFFH hold the address wrap inside one word: LD (nn),HL puts L=34 at FFFFH and H=12 at 0000H,
// and LD HL,(nn) collects the same two bytes into 1234H.
TEST(Unprefixed, Loads) {
    // A row gives a name, the state before, the instruction bytes and the state expected after.
    // The closing flag case starts with all six flag letters set, so a load that clears even one
    // of them fails.
    RunCases({
        {"LD B,C", "C=80", {0x41}, "B=80 C=80"},
        {"LD A,(HL)", "HL=1234 (1234)=56", {0x7E}, "A=56"},
        {"LD (HL),B", "HL=1234 B=9A", {0x70}, "(1234)=9A"},
        {"LD (HL),H stores the high byte of its own address", "HL=1234", {0x74}, "(1234)=12"},
        {"LD E,n", "", {0x1E, 0x7F}, "E=7F"},
        {"LD (HL),n", "HL=FFFF", {0x36, 0xAB}, "(FFFF)=AB"},
        {"LD A,(BC)", "BC=2000 (2000)=11", {0x0A}, "A=11"},
        {"LD A,(DE)", "DE=2001 (2001)=22", {0x1A}, "A=22"},
        {"LD (BC),A", "BC=2000 A=33", {0x02}, "(2000)=33"},
        {"LD (DE),A", "DE=2001 A=44", {0x12}, "(2001)=44"},
        {"LD A,(nn)", "(1234)=99", {0x3A, 0x34, 0x12}, "A=99"},
        {"LD (nn),A", "A=5A", {0x32, 0xFF, 0xFF}, "(FFFF)=5A"},
        {"LD BC,nn", "", {0x01, 0x34, 0x12}, "BC=1234"},
        {"LD DE,nn", "", {0x11, 0x78, 0x56}, "DE=5678"},
        {"LD HL,nn", "", {0x21, 0xBC, 0x9A}, "HL=9ABC"},
        {"LD SP,nn", "", {0x31, 0xFE, 0xFF}, "SP=FFFE"},
        {"LD (nn),HL wraps its high byte to 0000H", "HL=1234", {0x22, 0xFF, 0xFF}, "(FFFF)=34 (0000)=12"},
        {"LD HL,(nn) reads across FFFFH", "(FFFF)=34 (0000)=12", {0x2A, 0xFF, 0xFF}, "HL=1234"},
        {"LD SP,HL", "HL=8765", {0xF9}, "SP=8765"},
        {"loads change no flag", "flags=SZHVNC HL=1234", {0x7E}, "flags=SZHVNC"},
    });
}

// A push stores the high byte at SP-1 and the low byte at SP-2, modulo 64K: from SP 0000H, B=12
// goes to FFFFH, C=34 to FFFEH, and SP ends at FFFEH. POP HL at FFFFH crosses the same edge
// upwards, taking L from FFFFH and H from 0000H and leaving SP at 0001H.
TEST(Unprefixed, StackAndExchanges) {
    // The number that closes some rows is how many instructions to run. PUSH AF, XOR A, POP AF
    // needs 3: XOR A destroys both A and the flags in between, so the expected A=12 F=FF can come
    // only from the stack.
    RunCases({
        {"PUSH BC at SP 0000H", "SP=0000 BC=1234", {0xC5}, "SP=FFFE (FFFF)=12 (FFFE)=34"},
        {"POP BC back", "SP=FFFE (FFFE)=34 (FFFF)=12", {0xC1}, "SP=0000 BC=1234"},
        {"PUSH DE", "SP=8000 DE=ABCD", {0xD5}, "SP=7FFE (7FFF)=AB (7FFE)=CD"},
        {"PUSH HL", "SP=8000 HL=0102", {0xE5}, "SP=7FFE (7FFF)=01 (7FFE)=02"},
        {"PUSH AF", "SP=8000 A=12 F=FF", {0xF5}, "SP=7FFE (7FFF)=12 (7FFE)=FF"},
        {"POP AF loads F whole, bits 5 and 3 included", "SP=8000 (8000)=FF (8001)=12", {0xF1}, "A=12 F=FF SP=8002"},
        {"PUSH AF, XOR A, POP AF restores A and F", "SP=8000 A=12 F=FF", {0xF5, 0xAF, 0xF1}, "A=12 F=FF", 3},
        {"POP DE", "SP=8000 (8000)=34 (8001)=12", {0xD1}, "DE=1234"},
        {"POP HL with SP FFFFH", "SP=FFFF (FFFF)=34 (0000)=12", {0xE1}, "HL=1234 SP=0001"},
        {"EX AF,AF'", "A=12 F=34 A'=56 F'=78", {0x08}, "A=56 F=78 A'=12 F'=34"},
        {"EX AF,AF' twice", "A=12 F=34 A'=56 F'=78", {0x08, 0x08}, "A=12 F=34 A'=56 F'=78", 2},
        {"EXX",
         "BC=1111 DE=2222 HL=3333 BC'=4444 DE'=5555 HL'=6666",
         {0xD9},
         "BC=4444 DE=5555 HL=6666 BC'=1111 DE'=2222 HL'=3333"},
        {"EX DE,HL", "DE=1234 HL=5678", {0xEB}, "DE=5678 HL=1234"},
        {"EX (SP),HL with SP FFFFH",
         "SP=FFFF HL=1234 (FFFF)=78 (0000)=56",
         {0xE3},
         "HL=5678 (FFFF)=34 (0000)=12 SP=FFFF"},
    });
}

// V tells signed overflow and C the unsigned carry or borrow, so rows pick operands that separate
// them. 7FH+01H=80H sets V without C, FFH+01H=00H sets C without V, and 7FH-FFH is 127-(-1)=128,
// which sets both V and C. For AND, OR and XOR the same flag bit is parity, written P.
TEST(Unprefixed, EightBitArithmeticAndLogic) {
    // Rows for ADC and SBC fix the incoming carry because it enters the result: 80H+80H gives 00H
    // with Z only when C starts clear. The carry also counts in the half carry, as in 10H-0FH-1,
    // where the low nibble 0-F-1 borrows and sets H although the result is 00H.
    RunCases({
        {"ADD A,B 7FH+01H overflows", "A=7F B=01", {0x80}, "A=80 flags=SHV"},
        {"ADD A,B FFH+01H carries", "A=FF B=01", {0x80}, "A=00 flags=ZHC"},
        {"ADD A,B keeps the low 8 bits", "A=F0 B=20", {0x80}, "A=10 flags=C"},
        {"ADD A,A", "A=44", {0x87}, "A=88 flags=SV"},
        {"ADC A,n 80H+80H", "A=80 flags=-", {0xCE, 0x80}, "A=00 flags=ZVC"},
        {"ADC A,(HL) 80H+80H", "A=80 HL=1000 (1000)=80 flags=-", {0x8E}, "A=00 flags=ZVC"},
        {"ADC A,B adds the carry into the half carry", "A=0F B=00 flags=C", {0x88}, "A=10 flags=H"},
        {"ADC A,B 7FH+00H+C overflows", "A=7F B=00 flags=C", {0x88}, "A=80 flags=SHV"},
        {"SUB B 00H-01H", "A=00 B=01", {0x90}, "A=FF flags=SHNC"},
        {"SUB B 80H-01H overflows", "A=80 B=01", {0x90}, "A=7F flags=HVN"},
        {"SUB A", "A=5A", {0x97}, "A=00 flags=ZN"},
        {"SUB n", "A=10", {0xD6, 0x01}, "A=0F flags=HN"},
        {"SBC A,A with carry", "A=33 flags=C", {0x9F}, "A=FF flags=SHNC"},
        {"SBC A,A without carry", "A=33 flags=-", {0x9F}, "A=00 flags=ZN"},
        {"SBC A,B borrow through the low nibble", "A=10 B=0F flags=C", {0x98}, "A=00 flags=ZHN"},
        {"SBC A,n 80H-00H-C overflows", "A=80 flags=C", {0xDE, 0x00}, "A=7F flags=HVN"},
        {"CP n: S from the 8-bit difference", "A=00", {0xFE, 0x01}, "A=00 flags=SHNC"},
        {"CP n with A 80H", "A=80", {0xFE, 0x00}, "A=80 flags=SN"},
        {"CP A", "A=42", {0xBF}, "A=42 flags=ZN"},
        {"CP B 7FH-FFH overflows", "A=7F B=FF", {0xB8}, "A=7F flags=SVNC"},
        {"CP (HL) equal", "A=3C HL=1000 (1000)=3C", {0xBE}, "A=3C flags=ZN"},
        {"AND n", "A=F0", {0xE6, 0x0F}, "A=00 flags=ZHP"},
        {"AND A keeps A", "A=81", {0xA7}, "A=81 flags=SHP"},
        {"AND B", "A=F3 B=3F", {0xA0}, "A=33 flags=HP"},
        {"XOR A", "A=5A flags=SC", {0xAF}, "A=00 flags=ZP"},
        {"XOR n", "A=0F", {0xEE, 0xFF}, "A=F0 flags=SP"},
        {"OR B", "A=01 B=02 flags=HNC", {0xB0}, "A=03 flags=P"},
        {"OR A", "A=80 flags=Z", {0xB7}, "A=80 flags=S"},
        {"OR (HL) odd parity", "A=00 HL=1000 (1000)=07", {0xB6}, "A=07 flags=-"},
    });
}

// The 8-bit forms set every flag but C, which must survive: INC B from FFH gives 00H with Z and H,
// and C only because it was set before. The 16-bit INC and DEC touch no flag, even when FFFFH
// wraps to 0000H.
TEST(Unprefixed, IncrementAndDecrement) {
    // ADD HL takes H from bit 11 and C from bit 15, clears N, and leaves S, Z and P/V as they
    // were. So 8000H+8000H gives HL=0000 with C alone and no Z, while 0800H+0800H=1000H sets only
    // H.
    RunCases({
        {"INC B FFH: no overflow, C kept", "B=FF flags=C", {0x04}, "B=00 flags=ZHC"},
        {"INC B 7FH overflows", "B=7F flags=-", {0x04}, "B=80 flags=SHV"},
        {"INC C half carry", "C=0F flags=N", {0x0C}, "C=10 flags=H"},
        {"INC A plain", "A=41 flags=-", {0x3C}, "A=42 flags=-"},
        {"DEC B 00H: no overflow", "B=00 flags=-", {0x05}, "B=FF flags=SHN"},
        {"DEC B 80H overflows", "B=80 flags=C", {0x05}, "B=7F flags=HVNC"},
        {"DEC D to zero", "D=01 flags=-", {0x15}, "D=00 flags=ZN"},
        {"INC (HL) FFH", "HL=1000 (1000)=FF flags=-", {0x34}, "(1000)=00 flags=ZH"},
        {"DEC (HL) 10H", "HL=1000 (1000)=10 flags=-", {0x35}, "(1000)=0F flags=HN"},
        {"INC BC 00FFH", "BC=00FF flags=SZHVNC", {0x03}, "BC=0100 flags=SZHVNC"},
        {"INC BC FFFFH", "BC=FFFF flags=-", {0x03}, "BC=0000 flags=-"},
        {"DEC BC 0100H", "BC=0100", {0x0B}, "BC=00FF"},
        {"INC DE", "DE=12FF", {0x13}, "DE=1300"},
        {"DEC HL 0000H", "HL=0000", {0x2B}, "HL=FFFF"},
        {"INC SP FFFFH", "SP=FFFF", {0x33}, "SP=0000"},
        {"DEC SP 0000H", "SP=0000", {0x3B}, "SP=FFFF"},
        {"ADD HL,DE carries out of bit 15 and bit 11", "HL=FFFF DE=0001 flags=SZVN", {0x19}, "HL=0000 flags=SZHVC"},
        {"ADD HL,SP", "HL=00FF SP=0001 flags=-", {0x39}, "HL=0100 flags=-"},
        {"ADD HL,HL half carry from bit 11", "HL=0800 flags=-", {0x29}, "HL=1000 flags=H"},
        {"ADD HL,BC carry without half carry", "HL=8000 BC=8000 flags=N", {0x09}, "HL=0000 flags=C"},
    });
}

// Cases that set no PC start at 4000H. A relative jump counts from the address after its two
// bytes: displacement 80H is -128, so JR NC lands on 4002H-80H=3F82H. DJNZ decrements before it
// tests, so B=00 becomes FFH and jumps, while B=01 becomes 00H and falls through.
TEST(Unprefixed, JumpsCallsReturns) {
    // CALL pushes the address after its three bytes: from 1234H that is 1237H, with 12 at FFFFH
    // and 37 at FFFEH. With SP=4003H the push lands on the CALL's own operand at 4001H and 4002H,
    // and PC=1234H shows that the target was read first. In the untaken CALL M, the bytes AA and
    // BB below SP must stay untouched.
    RunCases({
        {"JP nn", "", {0xC3, 0x34, 0x12}, "PC=1234"},
        {"JP NZ,nn taken", "flags=-", {0xC2, 0x34, 0x12}, "PC=1234"},
        {"JP Z,nn not taken", "flags=-", {0xCA, 0x34, 0x12}, "PC=4003"},
        {"JP PO,nn with P/V set", "flags=V", {0xE2, 0x34, 0x12}, "PC=4003"},
        {"JP PE,nn with P/V set", "flags=V", {0xEA, 0x34, 0x12}, "PC=1234"},
        {"JP P,nn", "flags=-", {0xF2, 0x34, 0x12}, "PC=1234"},
        {"JP M,nn", "flags=S", {0xFA, 0x34, 0x12}, "PC=1234"},
        {"JP NC,nn", "flags=C", {0xD2, 0x34, 0x12}, "PC=4003"},
        {"JP C,nn", "flags=C", {0xDA, 0x34, 0x12}, "PC=1234"},
        {"JP (HL)", "HL=8765", {0xE9}, "PC=8765"},
        {"JR -2 at 0000H", "PC=0000", {0x18, 0xFE}, "PC=0000"},
        {"JR -3 at 0000H wraps", "PC=0000", {0x18, 0xFD}, "PC=FFFF"},
        {"JR +127 at FFF0H wraps", "PC=FFF0", {0x18, 0x7F}, "PC=0071"},
        {"JR NZ,e with Z set", "flags=Z", {0x20, 0x05}, "PC=4002"},
        {"JR Z,e with Z set", "flags=Z", {0x28, 0x05}, "PC=4007"},
        {"JR NC,e", "flags=-", {0x30, 0x80}, "PC=3F82"},
        {"JR C,e with C clear", "flags=-", {0x38, 0x05}, "PC=4002"},
        {"DJNZ from 01H falls through", "B=01", {0x10, 0xFE}, "B=00 PC=4002"},
        {"DJNZ from 00H jumps", "B=00", {0x10, 0xFE}, "B=FF PC=4000"},
        {"CALL nn", "PC=1234 SP=0000", {0xCD, 0x78, 0x56}, "PC=5678 SP=FFFE (FFFF)=12 (FFFE)=37"},
        {"CALL then RET", "PC=1234 SP=0000 (5678)=C9", {0xCD, 0x78, 0x56}, "PC=1237 SP=0000", 2},
        {"CALL reads its target before the push", "SP=4003", {0xCD, 0x34, 0x12}, "PC=1234 SP=4001 (4002)=40 (4001)=03"},
        {"CALL M,nn with S clear does nothing",
         "SP=8000 flags=- (7FFF)=AA (7FFE)=BB",
         {0xFC, 0x34, 0x12},
         "PC=4003 SP=8000 (7FFF)=AA (7FFE)=BB"},
        {"CALL NZ,nn taken", "SP=8000 flags=-", {0xC4, 0x34, 0x12}, "PC=1234 SP=7FFE (7FFF)=40 (7FFE)=03"},
        {"RET C with C clear does nothing", "SP=8000 flags=-", {0xD8}, "PC=4001 SP=8000"},
        {"RET Z with Z set", "SP=8000 (8000)=34 (8001)=12 flags=Z", {0xC8}, "PC=1234 SP=8002"},
        {"RET with SP FFFFH", "SP=FFFF (FFFF)=34 (0000)=12", {0xC9}, "PC=1234 SP=0001"},
        {"RST 38H", "PC=0100 SP=8000", {0xFF}, "PC=0038 SP=7FFE (7FFF)=01 (7FFE)=01"},
        {"RST 08H", "SP=8000", {0xCF}, "PC=0008 (7FFF)=40 (7FFE)=01"},
    });
}

// DI and EI move both interrupt flip-flops together, so each row starts with the two in the
// opposite state.
TEST(Unprefixed, ProcessorControlAndPorts) {
    // INLATCH10=5A preloads the latch of port 10H, and S and Z must outlast the IN because IN
    // A,(n) changes no flag. The untouched port starts with A=77, so that the expected 00 has to
    // come from the port.
    RunCases({
        {"NOP", "flags=SC", {0x00}, "PC=4001 flags=SC"},
        {"DI", "IFF1=1 IFF2=1", {0xF3}, "IFF1=0 IFF2=0"},
        {"EI", "IFF1=0 IFF2=0", {0xFB}, "IFF1=1 IFF2=1"},
        {"IN A,(n) reads the port's latch", "INLATCH10=5A flags=SZ", {0xDB, 0x10}, "A=5A flags=SZ"},
        {"IN A,(n) from an untouched port", "A=77", {0xDB, 0x11}, "A=00"},
    });
}

// The one-byte rotates change C and clear H and N, but keep S, Z and P/V whatever A becomes: RLA
// on 80H leaves A=00 without setting Z. RLCA and RRCA copy the outgoing bit to the other end,
// while RLA and RRA bring in the old carry.
TEST(Unprefixed, AccumulatorOperations) {
    // DAA works from the flags of the instruction before it, so most of its rows run two
    // instructions. 15H+27H=3CH has a low digit above 9, and adding 06H gives 42H. 99H+99H leaves
    // 32H with H and C, and adding 66H gives 98H with the carry kept. After a subtraction N turns
    // the correction round: 42H-15H=2DH, less 06H, is 27H.
    RunCases({
        {"RLCA 81H", "A=81 flags=SZHVN", {0x07}, "A=03 flags=SZVC"},
        {"RRCA 01H", "A=01 flags=-", {0x0F}, "A=80 flags=C"},
        {"RLA 80H without carry leaves Z alone", "A=80 flags=-", {0x17}, "A=00 flags=C"},
        {"RLA brings the carry in", "A=01 flags=C", {0x17}, "A=03 flags=-"},
        {"RRA 01H with carry", "A=01 flags=C", {0x1F}, "A=80 flags=C"},
        {"CPL sets H and N", "A=3C flags=-", {0x2F}, "A=C3 flags=HN"},
        {"CPL keeps S, Z, P/V and C", "A=00 flags=SZVC", {0x2F}, "A=FF flags=SZHVNC"},
        {"SCF clears H and N", "flags=SHN", {0x37}, "flags=SC"},
        {"CCF moves the old carry into H", "flags=NC", {0x3F}, "flags=H"},
        {"CCF without carry", "flags=H", {0x3F}, "flags=C"},
        {"CCF twice restores C", "flags=C", {0x3F, 0x3F}, "flags=C", 2},
        {"DAA after 15H+27H", "A=15 B=27", {0x80, 0x27}, "A=42 flags=HP", 2},
        {"DAA after 42H-15H", "A=42 B=15", {0x90, 0x27}, "A=27 flags=PN", 2},
        {"DAA after 09H+08H", "A=09 B=08", {0x80, 0x27}, "A=17 flags=P", 2},
        {"DAA after 99H+99H keeps the carry", "A=99 B=99", {0x80, 0x27}, "A=98 flags=SC", 2},
        {"DAA after 90H+90H keeps the carry", "A=90 B=90", {0x80, 0x27}, "A=80 flags=SC", 2},
        {"DAA on 9AH corrects both digits and carries", "A=9A flags=-", {0x27}, "A=00 flags=ZHPC"},
        {"DAA after 10H-01H", "A=10 B=01", {0x90, 0x27}, "A=09 flags=PN", 2},
        {"DAA after 00H-01H borrows", "A=00 B=01", {0x90, 0x27}, "A=99 flags=SPNC", 2},
    });
}

}  // namespace
}  // namespace tessera::test
