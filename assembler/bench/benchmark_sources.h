#pragma once
// The generated 20,000-line sources that the assembler's benchmarks assemble
// (headless and in the listing window), so that their figures compare.
#include <random>
#include <sstream>
#include <string>

namespace tessera {

// Labels and comments on every tenth line; logical and jump groups,
// relative jumps, CALL NZ, PUSH, INC, DB, DW and OUT.
inline std::string GeneratedSource() {
    std::mt19937 random(1);
    const char* regs[] = {"B", "C", "D", "E", "H", "L", "A", "(HL)"};
    const char* pairs[] = {"BC", "DE", "HL", "AF", "IX"};
    std::ostringstream s;
    s << "        ORG 0\r\n";
    for (int i = 0; i < 20000; ++i) {
        const int block = i / 10 * 10;
        switch (i % 10) {
        case 0: s << 'L' << i << ":    AND " << regs[random() % 8] << "  ; step " << i; break;
        case 1: s << "        CP " << random() % 256; break;
        case 2: s << "        XOR (IX+" << random() % 100 << ')'; break;
        case 3: s << "        JR L" << i - 3; break;
        case 4: s << "        CALL NZ,L" << block; break;
        case 5: s << "        PUSH " << pairs[random() % 5]; break;
        case 6: s << "        INC " << regs[random() % 8]; break;
        case 7: s << "        DB 1,2,3," << i % 256; break;
        case 8: s << "        DW L" << block << ",1234H"; break;
        default: s << "        OUT (" << i % 256 << "),A"; break;
        }
        s << "\r\n";
    }
    return s.str();
}

// 20,000 lines of the loads, arithmetic, bit operations, rotates and the
// instructions without operands, with labels every tenth line.
inline std::string AllGroupsSource() {
    std::mt19937 random(2);
    const char* regs[] = {"B", "C", "D", "E", "H", "L", "A"};
    std::ostringstream s;
    s << "        ORG 0\r\n";
    for (int i = 0; i < 20000; ++i) {
        const int block = i / 10 * 10;
        const char* r = regs[random() % 7];
        const char* q = regs[random() % 7];
        switch (i % 10) {
        case 0: s << 'L' << i << ":    LD " << r << ',' << q; break;
        case 1: s << "        LD " << r << ",(IX+" << random() % 100 << ')'; break;
        case 2: s << "        LD HL,(L" << block << ')'; break;
        case 3: s << "        ADD A," << random() % 256; break;
        case 4: s << "        SBC HL,DE"; break;
        case 5: s << "        BIT " << random() % 8 << ',' << r; break;
        case 6: s << "        SET " << random() % 8 << ",(IY-" << random() % 100 << ')'; break;
        case 7: s << "        RL " << r; break;
        case 8: s << "        LDIR"; break;
        default: s << "        LD (L" << block << "),A"; break;
        }
        s << "\r\n";
    }
    return s.str();
}

// 20,000 lines whose operands are expressions, as a constants file and the
// code that uses it write them: names, signs, "*" and "/" after "+" and
// "-", one group, and a label every tenth line.
inline std::string ExpressionsSource() {
    std::ostringstream s;
    s << "BASE    EQU 1000H\r\nSTEP    EQU -4\r\nDIR     EQU -1\r\nFIRST   EQU 3\r\nLAST    EQU 10\r\n"
         "OFS     EQU 5\r\nPORT    EQU 40H\r\n        ORG 0\r\n";
    for (int i = 0; i < 20000; ++i) {
        const int block = i / 10 * 10;
        switch (i % 10) {
        case 0: s << 'L' << i << ":    LD HL,BASE+2*STEP*DIR  ; step " << i; break;
        case 1: s << "        LD A,100+(FIRST-LAST)/2"; break;
        case 2: s << "        LD DE,0-(LAST-FIRST)*" << i % 7 + 1; break;
        case 3: s << "        DW L" << block << "+4*2,BASE/16-1"; break;
        case 4: s << "        LD BC,(BASE+100H)*2/4"; break;
        case 5: s << "        CP 20H+" << i % 32 << "*2/2"; break;
        case 6: s << "        LD (IX+OFS),-1*3+4"; break;
        case 7: s << "        JP L" << block << "+3"; break;
        case 8: s << "        DB 1+2*3,0FFH/3,-7/2+10"; break;
        default: s << "        OUT (PORT+" << i % 4 << "),A"; break;
        }
        s << "\r\n";
    }
    return s.str();
}

}  // namespace tessera
