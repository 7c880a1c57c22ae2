// Hand-written tables of texts and lengths for every instruction group, in
// both styles, and a sweep over all two-byte starts that checks the text
// shape the processor's fetch step parses.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "decoder/decoder.h"

namespace tessera {
namespace {

using Bytes = std::vector<int>;

// Pads to at least four digits, so 5 gives "0005H". The cast to unsigned shows a negative address
// as its 32-bit pattern: -1 gives "FFFFFFFFH". That is eight digits, the "H" and the terminator,
// which text[16] holds.
std::string HexAddress(int32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%04XH", static_cast<unsigned>(address));
    return text;
}

// Used in the failure messages, and for the code list that the ED sweep compares. {0xED, 0x40}
// gives "ED 40".
std::string HexBytes(const Bytes& bytes) {
    std::string s;
    // Exactly two digits, a blank and the terminator. Each value must therefore lie in 0 to FFH; a
    // wider one would be cut off by snprintf.
    char item[4];
    for (int b : bytes) {
        std::snprintf(item, sizeof item, "%02X ", b);
        s += item;
    }
    // Drops the blank after the last byte. The test for empty is needed because pop_back on an
    // empty string is undefined.
    if (!s.empty()) s.pop_back();
    return s;
}

// Stores the bytes from address on, wrapping past FFFFH like the memory does.
void Place(Ram& ram, int32_t address, const Bytes& bytes) {
    // The sum is passed on unreduced: the third byte placed from FFFEH goes to Store as 10000H,
    // and Ram brings it back to 0000H. Cells beyond the given bytes keep what they held, which the
    // sweeps below use to change just part of an instruction.
    for (size_t k = 0; k < bytes.size(); ++k) ram.Store(address + static_cast<int32_t>(k), bytes[k]);
}

// One row of a table whose text holds for both styles. The length is written out instead of being
// taken from bytes.size(), because a row may carry more bytes than the instruction uses: ED 01 34
// 12 is expected to be a two-byte DB.
struct Case {
    Bytes bytes;
    const char* text;
    int length;
};

// Texts that do not depend on the style: each case is decoded at 4000H in
// both styles.
void ExpectTable(const std::vector<Case>& cases) {
    // A new Ram for each row keeps the operand bytes of one row from being read by the next, so a
    // decoder that reads too far cannot pass on leftovers.
    for (const Case& c : cases) {
        Ram ram;
        Place(ram, 0x4000, c.bytes);
        // The same expected text is used for both styles, so a row for RST, JR or DJNZ does not
        // belong in such a table; those go into a StyleCase.
        for (DecodeStyle style : {DecodeStyle::DisassemblerStyle, DecodeStyle::RegistersStyle}) {
            const DecodedInstruction d = DisassembleInstruction(ram, 0x4000, style);
            const char* styleName = style == DecodeStyle::DisassemblerStyle ? "disassembler" : "registers";
            // EXPECT rather than ASSERT, so that one run reports every wrong row. The bytes and
            // the style in the message identify the row, since the macro reports the line of this
            // loop and not that of the table.
            EXPECT_EQ(d.InstructionText, c.text) << "bytes " << HexBytes(c.bytes) << ", " << styleName << " style";
            EXPECT_EQ(d.InstructionLength, c.length) << "bytes " << HexBytes(c.bytes) << " (" << c.text << ")";
        }
    }
}

// The rows fix the text format. Operands begin at index 5, so "LD" is followed by three blanks and
// "CALL" by one. Hex numbers keep their full width and get a leading 0 when the first digit is a
// letter: 9FH but 0A0H, 9FFFH but 0A000H. Words are stored low byte first, so 01 34 12 reads "LD
// BC,1234H". Values on both sides of the 9/A border are there to check the leading 0.
TEST(DecoderUnprefixed, TextsAndLengths) {
    ExpectTable({
        {{0x00}, "NOP", 1},
        {{0x08}, "EX   AF,AF'", 1},
        {{0x01, 0x34, 0x12}, "LD   BC,1234H", 3},
        {{0x11, 0xFF, 0x00}, "LD   DE,00FFH", 3},
        {{0x21, 0x00, 0xFF}, "LD   HL,0FF00H", 3},
        {{0x31, 0x00, 0xA0}, "LD   SP,0A000H", 3},
        {{0x31, 0xFF, 0x9F}, "LD   SP,9FFFH", 3},
        {{0x09}, "ADD  HL,BC", 1},
        {{0x19}, "ADD  HL,DE", 1},
        {{0x29}, "ADD  HL,HL", 1},
        {{0x39}, "ADD  HL,SP", 1},
        {{0x02}, "LD   (BC),A", 1},
        {{0x12}, "LD   (DE),A", 1},
        {{0x0A}, "LD   A,(BC)", 1},
        {{0x1A}, "LD   A,(DE)", 1},
        {{0x22, 0x34, 0x12}, "LD   (1234H),HL", 3},
        {{0x32, 0x00, 0xC0}, "LD   (0C000H),A", 3},
        {{0x2A, 0xFF, 0xFF}, "LD   HL,(0FFFFH)", 3},
        {{0x3A, 0x0F, 0x00}, "LD   A,(000FH)", 3},
        {{0x03}, "INC  BC", 1},
        {{0x13}, "INC  DE", 1},
        {{0x23}, "INC  HL", 1},
        {{0x33}, "INC  SP", 1},
        {{0x0B}, "DEC  BC", 1},
        {{0x1B}, "DEC  DE", 1},
        {{0x2B}, "DEC  HL", 1},
        {{0x3B}, "DEC  SP", 1},
        {{0x04}, "INC  B", 1},
        {{0x0C}, "INC  C", 1},
        {{0x14}, "INC  D", 1},
        {{0x1C}, "INC  E", 1},
        {{0x24}, "INC  H", 1},
        {{0x2C}, "INC  L", 1},
        {{0x34}, "INC  (HL)", 1},
        {{0x3C}, "INC  A", 1},
        {{0x05}, "DEC  B", 1},
        {{0x2D}, "DEC  L", 1},
        {{0x35}, "DEC  (HL)", 1},
        {{0x3D}, "DEC  A", 1},
        {{0x06, 0xA5}, "LD   B,0A5H", 2},
        {{0x0E, 0x0A}, "LD   C,0AH", 2},
        {{0x16, 0x00}, "LD   D,00H", 2},
        {{0x1E, 0x9F}, "LD   E,9FH", 2},
        {{0x26, 0x3F}, "LD   H,3FH", 2},
        {{0x2E, 0xFF}, "LD   L,0FFH", 2},
        {{0x36, 0x7F}, "LD   (HL),7FH", 2},
        {{0x3E, 0x0A}, "LD   A,0AH", 2},
        {{0x3E, 0xA0}, "LD   A,0A0H", 2},
        {{0x07}, "RLCA", 1},
        {{0x0F}, "RRCA", 1},
        {{0x17}, "RLA", 1},
        {{0x1F}, "RRA", 1},
        {{0x27}, "DAA", 1},
        {{0x2F}, "CPL", 1},
        {{0x37}, "SCF", 1},
        {{0x3F}, "CCF", 1},
        {{0x76}, "HALT", 1},
        {{0x40}, "LD   B,B", 1},
        {{0x7F}, "LD   A,A", 1},
        {{0x46}, "LD   B,(HL)", 1},
        {{0x4F}, "LD   C,A", 1},
        {{0x5C}, "LD   E,H", 1},
        {{0x6B}, "LD   L,E", 1},
        {{0x70}, "LD   (HL),B", 1},
        {{0x77}, "LD   (HL),A", 1},
        {{0x80}, "ADD  A,B", 1},
        {{0x8E}, "ADC  A,(HL)", 1},
        {{0x97}, "SUB  A", 1},
        {{0x9D}, "SBC  A,L", 1},
        {{0xA3}, "AND  E", 1},
        {{0xAA}, "XOR  D", 1},
        {{0xB1}, "OR   C", 1},
        {{0xBE}, "CP   (HL)", 1},
        {{0xC0}, "RET  NZ", 1},
        {{0xC8}, "RET  Z", 1},
        {{0xD0}, "RET  NC", 1},
        {{0xD8}, "RET  C", 1},
        {{0xE0}, "RET  PO", 1},
        {{0xE8}, "RET  PE", 1},
        {{0xF0}, "RET  P", 1},
        {{0xF8}, "RET  M", 1},
        {{0xC1}, "POP  BC", 1},
        {{0xD1}, "POP  DE", 1},
        {{0xE1}, "POP  HL", 1},
        {{0xF1}, "POP  AF", 1},
        {{0xC5}, "PUSH BC", 1},
        {{0xD5}, "PUSH DE", 1},
        {{0xE5}, "PUSH HL", 1},
        {{0xF5}, "PUSH AF", 1},
        {{0xC9}, "RET", 1},
        {{0xD9}, "EXX", 1},
        {{0xE9}, "JP   (HL)", 1},
        {{0xF9}, "LD   SP,HL", 1},
        {{0xC2, 0x34, 0x12}, "JP   NZ,1234H", 3},
        {{0xCA, 0x34, 0x12}, "JP   Z,1234H", 3},
        {{0xD2, 0x34, 0x12}, "JP   NC,1234H", 3},
        {{0xDA, 0x34, 0x12}, "JP   C,1234H", 3},
        {{0xE2, 0x34, 0x12}, "JP   PO,1234H", 3},
        {{0xEA, 0x34, 0x12}, "JP   PE,1234H", 3},
        {{0xF2, 0x34, 0x12}, "JP   P,1234H", 3},
        {{0xFA, 0x00, 0xC0}, "JP   M,0C000H", 3},
        {{0xC3, 0x00, 0xC0}, "JP   0C000H", 3},
        {{0xC4, 0x34, 0x12}, "CALL NZ,1234H", 3},
        {{0xCC, 0x34, 0x12}, "CALL Z,1234H", 3},
        {{0xD4, 0x34, 0x12}, "CALL NC,1234H", 3},
        {{0xDC, 0x34, 0x12}, "CALL C,1234H", 3},
        {{0xE4, 0x34, 0x12}, "CALL PO,1234H", 3},
        {{0xEC, 0x34, 0x12}, "CALL PE,1234H", 3},
        {{0xF4, 0x34, 0x12}, "CALL P,1234H", 3},
        {{0xFC, 0xFF, 0xFF}, "CALL M,0FFFFH", 3},
        {{0xCD, 0x00, 0x00}, "CALL 0000H", 3},
        {{0xD3, 0xA0}, "OUT  (0A0H),A", 2},
        {{0xDB, 0x10}, "IN   A,(10H)", 2},
        {{0xE3}, "EX   (SP),HL", 1},
        {{0xEB}, "EX   DE,HL", 1},
        {{0xF3}, "DI", 1},
        {{0xFB}, "EI", 1},
        {{0xC6, 0xFF}, "ADD  A,0FFH", 2},
        {{0xCE, 0x00}, "ADC  A,00H", 2},
        {{0xD6, 0x0A}, "SUB  0AH", 2},
        {{0xDE, 0xFF}, "SBC  A,0FFH", 2},
        {{0xE6, 0x0F}, "AND  0FH", 2},
        {{0xEE, 0x80}, "XOR  80H", 2},
        {{0xF6, 0xA0}, "OR   0A0H", 2},
        {{0xFE, 0xFF}, "CP   0FFH", 2},
    });
}

// The texts that differ by style: RST and the relative jumps.
struct StyleCase {
    // Where the bytes are placed and decoded. It matters here because the target in a jump's
    // comment is counted from it.
    int32_t address;
    Bytes bytes;
    // The wrap test below compares this text in both styles.
    const char* disassemblerText;
    // May be nullptr in a table whose loop does not read it, as in the wrap test; the loop of
    // RestartsAndRelativeJumps compares it and needs a real text.
    const char* registersText;
    int length;
};

// RST shows its restart address, code & 38H, in decimal in the disassembler style and as two hex
// digits in the registers style: FFH gives 38H, so "56" and "38". A jump shows its signed
// displacement in both styles, and the disassembler style adds the target, which is address + 2 +
// displacement modulo 64K. At 1000H the byte FCH is -4, giving 1000H + 2 - 4 = 0FFEH; at FFF0H,
// 7FH gives 10071H, shown as 0071.
TEST(DecoderStyles, RestartsAndRelativeJumps) {
    const std::vector<StyleCase> cases = {
        {0x0000, {0xC7}, "RST  0", "RST  00", 1},
        {0x0000, {0xCF}, "RST  8", "RST  08", 1},
        {0x0000, {0xD7}, "RST  16", "RST  10", 1},
        {0x0000, {0xDF}, "RST  24", "RST  18", 1},
        {0x0000, {0xE7}, "RST  32", "RST  20", 1},
        {0x0000, {0xEF}, "RST  40", "RST  28", 1},
        {0x0000, {0xF7}, "RST  48", "RST  30", 1},
        {0x0000, {0xFF}, "RST  56", "RST  38", 1},
        {0x1000, {0x20, 0xFC}, "JR   NZ,-4      ; 0FFE", "JR   NZ,-4", 2},
        {0x0000, {0x10, 0xFE}, "DJNZ -2         ; 0000", "DJNZ -2", 2},
        {0x0000, {0x18, 0x80}, "JR   -128       ; FF82", "JR   -128", 2},
        {0xFFF0, {0x18, 0x7F}, "JR   127        ; 0071", "JR   127", 2},
        {0x1234, {0x28, 0x00}, "JR   Z,0        ; 1236", "JR   Z,0", 2},
        {0x2000, {0x30, 0x05}, "JR   NC,5       ; 2007", "JR   NC,5", 2},
        {0x0000, {0x38, 0x80}, "JR   C,-128     ; FF82", "JR   C,-128", 2},
        {0x0010, {0x20, 0x80}, "JR   NZ,-128    ; FF92", "JR   NZ,-128", 2},
        {0xABCD, {0x18, 0x10}, "JR   16         ; ABDF", "JR   16", 2},
        // The displacement byte of a jump at FFFFH comes from 0000H.
        {0xFFFF, {0x10, 0x7F}, "DJNZ 127        ; 0080", "DJNZ 127", 2},
    };
    for (const StyleCase& c : cases) {
        Ram ram;
        Place(ram, c.address, c.bytes);
        // Both styles decode the same memory at the row's own address, so any difference between
        // the two texts comes from the style alone.
        const DecodedInstruction d = DisassembleInstruction(ram, c.address, DecodeStyle::DisassemblerStyle);
        const DecodedInstruction r = DisassembleInstruction(ram, c.address, DecodeStyle::RegistersStyle);
        const std::string where = HexBytes(c.bytes) + " at " + HexAddress(c.address);
        EXPECT_EQ(d.InstructionText, c.disassemblerText) << where << ", disassembler style";
        EXPECT_EQ(r.InstructionText, c.registersText) << where << ", registers style";
        EXPECT_EQ(d.InstructionLength, c.length) << where;
        EXPECT_EQ(r.InstructionLength, c.length) << where;
    }
}

// Addresses are taken modulo 65,536, both for reading and for the printed target. 11000H and
// -F000H both mean 1000H, so both must show the target 0FFE and not 10FFE or a negative number.
TEST(DecoderStyles, AddressOutsideSixteenBitsReadsAndTargetsModulo64K) {
    Ram ram;
    Place(ram, 0x1000, {0x20, 0xFC});
    Place(ram, 0xFFFF, {0x3E});
    Place(ram, 0x0000, {0xA0});
    // -1 and 7FFFFFFFH both reduce to FFFFH, where 3EH lies, with its operand A0H at 0000H. The
    // largest int32_t is there because adding 1 to it before reducing it would be a signed
    // overflow, which is undefined.
    struct {
        int32_t address;
        const char* text;
    } cases[] = {
        {0x11000, "JR   NZ,-4      ; 0FFE"},
        {-0xF000, "JR   NZ,-4      ; 0FFE"},  // -F000H is 1000H modulo 65,536
        {-1, "LD   A,0A0H"},
        {0x7FFFFFFF, "LD   A,0A0H"},
    };
    for (const auto& c : cases) {
        const DecodedInstruction d = DisassembleInstruction(ram, c.address, DecodeStyle::DisassemblerStyle);
        EXPECT_EQ(d.InstructionText, c.text) << "address " << HexAddress(c.address);
        EXPECT_EQ(d.InstructionLength, 2) << "address " << HexAddress(c.address);
    }
}

// Defined second bytes come first, then undefined ones, which become a DB of the prefix and the
// code. The prefix item is expected as "EDH", while the second item follows the leading 0 rule:
// "DB   EDH,0A4H". 63H and 6BH give the same texts as the unprefixed 22H and 2AH but are four
// bytes long instead of three, so the text alone does not tell the length.
TEST(DecoderED, TextsAndLengths) {
    ExpectTable({
        {{0xED, 0x40}, "IN   B,(C)", 2},
        {{0xED, 0x48}, "IN   C,(C)", 2},
        {{0xED, 0x50}, "IN   D,(C)", 2},
        {{0xED, 0x58}, "IN   E,(C)", 2},
        {{0xED, 0x60}, "IN   H,(C)", 2},
        {{0xED, 0x68}, "IN   L,(C)", 2},
        {{0xED, 0x70}, "IN   F,(C)", 2},
        {{0xED, 0x78}, "IN   A,(C)", 2},
        {{0xED, 0x41}, "OUT  (C),B", 2},
        {{0xED, 0x49}, "OUT  (C),C", 2},
        {{0xED, 0x61}, "OUT  (C),H", 2},
        {{0xED, 0x71}, "OUT  (C),0", 2},
        {{0xED, 0x79}, "OUT  (C),A", 2},
        {{0xED, 0x42}, "SBC  HL,BC", 2},
        {{0xED, 0x52}, "SBC  HL,DE", 2},
        {{0xED, 0x62}, "SBC  HL,HL", 2},
        {{0xED, 0x72}, "SBC  HL,SP", 2},
        {{0xED, 0x4A}, "ADC  HL,BC", 2},
        {{0xED, 0x5A}, "ADC  HL,DE", 2},
        {{0xED, 0x6A}, "ADC  HL,HL", 2},
        {{0xED, 0x7A}, "ADC  HL,SP", 2},
        {{0xED, 0x43, 0x34, 0x12}, "LD   (1234H),BC", 4},
        {{0xED, 0x53, 0x34, 0x12}, "LD   (1234H),DE", 4},
        {{0xED, 0x63, 0x34, 0x12}, "LD   (1234H),HL", 4},
        {{0xED, 0x73, 0xFF, 0xFF}, "LD   (0FFFFH),SP", 4},
        {{0xED, 0x4B, 0x34, 0x12}, "LD   BC,(1234H)", 4},
        {{0xED, 0x5B, 0x0F, 0x00}, "LD   DE,(000FH)", 4},
        {{0xED, 0x6B, 0x34, 0x12}, "LD   HL,(1234H)", 4},
        {{0xED, 0x7B, 0x00, 0xC0}, "LD   SP,(0C000H)", 4},
        {{0xED, 0x44}, "NEG", 2},
        {{0xED, 0x45}, "RETN", 2},
        {{0xED, 0x4D}, "RETI", 2},
        {{0xED, 0x46}, "IM   0", 2},
        {{0xED, 0x56}, "IM   1", 2},
        {{0xED, 0x5E}, "IM   2", 2},
        {{0xED, 0x47}, "LD   I,A", 2},
        {{0xED, 0x4F}, "LD   R,A", 2},
        {{0xED, 0x57}, "LD   A,I", 2},
        {{0xED, 0x5F}, "LD   A,R", 2},
        {{0xED, 0x67}, "RRD", 2},
        {{0xED, 0x6F}, "RLD", 2},
        {{0xED, 0xA0}, "LDI", 2},
        {{0xED, 0xA1}, "CPI", 2},
        {{0xED, 0xA2}, "INI", 2},
        {{0xED, 0xA3}, "OUTI", 2},
        {{0xED, 0xA8}, "LDD", 2},
        {{0xED, 0xA9}, "CPD", 2},
        {{0xED, 0xAA}, "IND", 2},
        {{0xED, 0xAB}, "OUTD", 2},
        {{0xED, 0xB0}, "LDIR", 2},
        {{0xED, 0xB1}, "CPIR", 2},
        {{0xED, 0xB2}, "INIR", 2},
        {{0xED, 0xB3}, "OTIR", 2},
        {{0xED, 0xB8}, "LDDR", 2},
        {{0xED, 0xB9}, "CPDR", 2},
        {{0xED, 0xBA}, "INDR", 2},
        {{0xED, 0xBB}, "OTDR", 2},
        // Undefined second bytes, the undocumented repetitions among them.
        {{0xED, 0x00}, "DB   EDH,00H", 2},
        {{0xED, 0x3F}, "DB   EDH,3FH", 2},
        {{0xED, 0x4C}, "DB   EDH,4CH", 2},
        {{0xED, 0x4E}, "DB   EDH,4EH", 2},
        {{0xED, 0x54}, "DB   EDH,54H", 2},
        {{0xED, 0x55}, "DB   EDH,55H", 2},
        {{0xED, 0x5C}, "DB   EDH,5CH", 2},
        {{0xED, 0x5D}, "DB   EDH,5DH", 2},
        {{0xED, 0x64}, "DB   EDH,64H", 2},
        {{0xED, 0x65}, "DB   EDH,65H", 2},
        {{0xED, 0x66}, "DB   EDH,66H", 2},
        {{0xED, 0x6C}, "DB   EDH,6CH", 2},
        {{0xED, 0x6D}, "DB   EDH,6DH", 2},
        {{0xED, 0x6E}, "DB   EDH,6EH", 2},
        {{0xED, 0x74}, "DB   EDH,74H", 2},
        {{0xED, 0x75}, "DB   EDH,75H", 2},
        {{0xED, 0x76}, "DB   EDH,76H", 2},
        {{0xED, 0x77}, "DB   EDH,77H", 2},
        {{0xED, 0x7C}, "DB   EDH,7CH", 2},
        {{0xED, 0x7D}, "DB   EDH,7DH", 2},
        {{0xED, 0x7E}, "DB   EDH,7EH", 2},
        {{0xED, 0x7F}, "DB   EDH,7FH", 2},
        {{0xED, 0x80}, "DB   EDH,80H", 2},
        {{0xED, 0x9F}, "DB   EDH,9FH", 2},
        {{0xED, 0xA4}, "DB   EDH,0A4H", 2},
        {{0xED, 0xA7}, "DB   EDH,0A7H", 2},
        {{0xED, 0xAC}, "DB   EDH,0ACH", 2},
        {{0xED, 0xB4}, "DB   EDH,0B4H", 2},
        {{0xED, 0xBC}, "DB   EDH,0BCH", 2},
        {{0xED, 0xC0}, "DB   EDH,0C0H", 2},
        {{0xED, 0xED}, "DB   EDH,0EDH", 2},
        {{0xED, 0xFF}, "DB   EDH,0FFH", 2},
        // A DB covers two bytes even when the bytes after it would form an operand.
        {{0xED, 0x01, 0x34, 0x12}, "DB   EDH,01H", 2},
    });
}

// Guards the size of the ED group as a whole, so that a code gained or lost outside the table
// above still shows up.
TEST(DecoderED, SixtySecondBytesHaveATextAndEightAreFourBytesLong) {
    Ram ram;
    int withText = 0;
    std::string fourByteCodes;
    for (int code = 0; code < 256; ++code) {
        // Just the first two bytes are replaced; the operand bytes are not set, since they affect
        // neither the length nor whether the text is a DB.
        Place(ram, 0, {0xED, code});
        const DecodedInstruction d = DisassembleInstruction(ram, 0, DecodeStyle::RegistersStyle);
        // rfind with position 0 can match at the start alone, so this asks whether the text begins
        // with "DB   ", the form of an undefined code.
        if (d.InstructionText.rfind("DB   ", 0) != 0) ++withText;
        if (d.InstructionLength == 4) fourByteCodes += HexBytes({code}) + " ";
    }
    EXPECT_EQ(withText, 60);
    // These are the word loads through (nn), in increasing order because the loop counts upwards.
    // Each code is added with a blank after it, hence the blank at the end of the expected string.
    EXPECT_EQ(fourByteCodes, "43 4B 53 5B 63 6B 73 7B ");
}

// The rows sample the regular layout of the second byte: bits 7 and 6 choose shifts, BIT, RES or
// SET, bits 5 to 3 the kind of shift or the bit number, bits 2 to 0 the operand in the order B, C,
// D, E, H, L, (HL), A. 5BH is 01 011 011, so "BIT  3,E". The codes 30H to 37H are written SLIA.
TEST(DecoderCB, TextsAndLengths) {
    ExpectTable({
        {{0xCB, 0x00}, "RLC  B", 2},    {{0xCB, 0x06}, "RLC  (HL)", 2},   {{0xCB, 0x07}, "RLC  A", 2},
        {{0xCB, 0x08}, "RRC  B", 2},    {{0xCB, 0x0D}, "RRC  L", 2},      {{0xCB, 0x11}, "RL   C", 2},
        {{0xCB, 0x16}, "RL   (HL)", 2}, {{0xCB, 0x1A}, "RR   D", 2},      {{0xCB, 0x1E}, "RR   (HL)", 2},
        {{0xCB, 0x23}, "SLA  E", 2},    {{0xCB, 0x2C}, "SRA  H", 2},      {{0xCB, 0x30}, "SLIA B", 2},
        {{0xCB, 0x36}, "SLIA (HL)", 2}, {{0xCB, 0x37}, "SLIA A", 2},      {{0xCB, 0x3E}, "SRL  (HL)", 2},
        {{0xCB, 0x3F}, "SRL  A", 2},    {{0xCB, 0x40}, "BIT  0,B", 2},    {{0xCB, 0x46}, "BIT  0,(HL)", 2},
        {{0xCB, 0x5B}, "BIT  3,E", 2},  {{0xCB, 0x7E}, "BIT  7,(HL)", 2}, {{0xCB, 0x86}, "RES  0,(HL)", 2},
        {{0xCB, 0x9B}, "RES  3,E", 2},  {{0xCB, 0xBF}, "RES  7,A", 2},    {{0xCB, 0xC0}, "SET  0,B", 2},
        {{0xCB, 0xE4}, "SET  4,H", 2},  {{0xCB, 0xFE}, "SET  7,(HL)", 2}, {{0xCB, 0xFF}, "SET  7,A", 2},
    });
}

// The displacement is signed decimal and left out when zero: 05H gives (IX+5), 80H gives (IX-128),
// 00H gives (IX). It comes before an immediate byte, so DD 36 05 FF is "LD   (IX+5),0FFH". H and L
// turn into IXU and IXL except beside a memory operand: DD 66 02 is "LD   H,(IX+2)". A code
// without an index form, another prefix included, gives a two-byte DB, so that decoding goes on at
// the third byte.
TEST(DecoderIndex, DDAndFDTextsAndLengths) {
    ExpectTable({
        {{0xDD, 0x09}, "ADD  IX,BC", 2},
        {{0xDD, 0x19}, "ADD  IX,DE", 2},
        {{0xDD, 0x29}, "ADD  IX,IX", 2},
        {{0xDD, 0x39}, "ADD  IX,SP", 2},
        {{0xFD, 0x09}, "ADD  IY,BC", 2},
        {{0xFD, 0x29}, "ADD  IY,IY", 2},
        {{0xDD, 0x23}, "INC  IX", 2},
        {{0xDD, 0x2B}, "DEC  IX", 2},
        {{0xDD, 0xE1}, "POP  IX", 2},
        {{0xDD, 0xE5}, "PUSH IX", 2},
        {{0xFD, 0xE5}, "PUSH IY", 2},
        {{0xDD, 0xE3}, "EX   (SP),IX", 2},
        {{0xDD, 0xE9, 0x05}, "JP   (IX)", 2},
        {{0xFD, 0xE9}, "JP   (IY)", 2},
        {{0xDD, 0xF9}, "LD   SP,IX", 2},
        {{0xDD, 0x21, 0x34, 0x12}, "LD   IX,1234H", 4},
        {{0xDD, 0x21, 0x0F, 0x00}, "LD   IX,000FH", 4},
        {{0xDD, 0x21, 0x00, 0xC0}, "LD   IX,0C000H", 4},
        {{0xDD, 0x22, 0x00, 0xC0}, "LD   (0C000H),IX", 4},
        {{0xDD, 0x2A, 0xFF, 0xFF}, "LD   IX,(0FFFFH)", 4},
        {{0xFD, 0x2A, 0x34, 0x12}, "LD   IY,(1234H)", 4},
        {{0xDD, 0x34, 0x05}, "INC  (IX+5)", 3},
        {{0xDD, 0x35, 0x80}, "DEC  (IX-128)", 3},
        {{0xFD, 0x34, 0x05}, "INC  (IY+5)", 3},
        {{0xDD, 0x36, 0x05, 0xFF}, "LD   (IX+5),0FFH", 4},
        {{0xDD, 0x36, 0x00, 0x3C}, "LD   (IX),3CH", 4},
        {{0xFD, 0x36, 0xFE, 0x0A}, "LD   (IY-2),0AH", 4},
        {{0xDD, 0x46, 0x00}, "LD   B,(IX)", 3},
        {{0xDD, 0x46, 0xFF}, "LD   B,(IX-1)", 3},
        {{0xDD, 0x4E, 0x01}, "LD   C,(IX+1)", 3},
        {{0xDD, 0x56, 0x10}, "LD   D,(IX+16)", 3},
        {{0xDD, 0x5E, 0xF0}, "LD   E,(IX-16)", 3},
        {{0xDD, 0x66, 0x02}, "LD   H,(IX+2)", 3},
        {{0xDD, 0x6E, 0x02}, "LD   L,(IX+2)", 3},
        {{0xDD, 0x7E, 0x7F}, "LD   A,(IX+127)", 3},
        {{0xDD, 0x70, 0x05}, "LD   (IX+5),B", 3},
        {{0xDD, 0x74, 0xFE}, "LD   (IX-2),H", 3},
        {{0xDD, 0x75, 0x02}, "LD   (IX+2),L", 3},
        {{0xDD, 0x77, 0x80}, "LD   (IX-128),A", 3},
        {{0xDD, 0x86, 0x05}, "ADD  A,(IX+5)", 3},
        {{0xDD, 0x8E, 0x05}, "ADC  A,(IX+5)", 3},
        {{0xDD, 0x9E, 0x80}, "SBC  A,(IX-128)", 3},
        {{0xDD, 0x96, 0x01}, "SUB  (IX+1)", 3},
        {{0xDD, 0xA6, 0x01}, "AND  (IX+1)", 3},
        {{0xDD, 0xAE, 0x01}, "XOR  (IX+1)", 3},
        {{0xDD, 0xB6, 0x01}, "OR   (IX+1)", 3},
        {{0xDD, 0xBE, 0x00}, "CP   (IX)", 3},
        {{0xDD, 0x24}, "INC  IXU", 2},
        {{0xDD, 0x25}, "DEC  IXU", 2},
        {{0xDD, 0x2C}, "INC  IXL", 2},
        {{0xDD, 0x2D}, "DEC  IXL", 2},
        {{0xDD, 0x26, 0xA0}, "LD   IXU,0A0H", 3},
        {{0xDD, 0x2E, 0x05}, "LD   IXL,05H", 3},
        {{0xFD, 0x2E, 0x05}, "LD   IYL,05H", 3},
        {{0xDD, 0x44}, "LD   B,IXU", 2},
        {{0xDD, 0x4C}, "LD   C,IXU", 2},
        {{0xDD, 0x54}, "LD   D,IXU", 2},
        {{0xDD, 0x5C}, "LD   E,IXU", 2},
        {{0xDD, 0x7C}, "LD   A,IXU", 2},
        {{0xDD, 0x45}, "LD   B,IXL", 2},
        {{0xDD, 0x7D}, "LD   A,IXL", 2},
        {{0xDD, 0x60}, "LD   IXU,B", 2},
        {{0xDD, 0x64}, "LD   IXU,IXU", 2},
        {{0xDD, 0x65}, "LD   IXU,IXL", 2},
        {{0xDD, 0x67}, "LD   IXU,A", 2},
        {{0xDD, 0x68}, "LD   IXL,B", 2},
        {{0xDD, 0x6C}, "LD   IXL,IXU", 2},
        {{0xDD, 0x6D}, "LD   IXL,IXL", 2},
        {{0xDD, 0x6F}, "LD   IXL,A", 2},
        {{0xFD, 0x64}, "LD   IYU,IYU", 2},
        {{0xDD, 0x84}, "ADD  A,IXU", 2},
        {{0xDD, 0x85}, "ADD  A,IXL", 2},
        {{0xDD, 0x8C}, "ADC  A,IXU", 2},
        {{0xDD, 0x8D}, "ADC  A,IXL", 2},
        {{0xDD, 0x9C}, "SBC  A,IXU", 2},
        {{0xDD, 0x9D}, "SBC  A,IXL", 2},
        {{0xDD, 0x94}, "SUB  IXU", 2},
        {{0xDD, 0x95}, "SUB  IXL", 2},
        {{0xDD, 0xA4}, "AND  IXU", 2},
        {{0xDD, 0xA5}, "AND  IXL", 2},
        {{0xFD, 0xA4}, "AND  IYU", 2},
        {{0xFD, 0xA5}, "AND  IYL", 2},
        {{0xDD, 0xAC}, "XOR  IXU", 2},
        {{0xDD, 0xAD}, "XOR  IXL", 2},
        {{0xDD, 0xB4}, "OR   IXU", 2},
        {{0xDD, 0xB5}, "OR   IXL", 2},
        {{0xDD, 0xBC}, "CP   IXU", 2},
        {{0xDD, 0xBD}, "CP   IXL", 2},
        // Codes without an index form: the prefix and the code as two items.
        {{0xDD, 0x00}, "DB   DDH,00H", 2},
        {{0xDD, 0x06, 0x05}, "DB   DDH,06H", 2},
        {{0xDD, 0x20, 0x05}, "DB   DDH,20H", 2},
        {{0xDD, 0x32, 0x34, 0x12}, "DB   DDH,32H", 2},
        {{0xDD, 0x3E, 0x05}, "DB   DDH,3EH", 2},
        {{0xDD, 0x40}, "DB   DDH,40H", 2},
        {{0xDD, 0x76}, "DB   DDH,76H", 2},
        {{0xDD, 0xC3, 0x34, 0x12}, "DB   DDH,0C3H", 2},
        {{0xDD, 0xEB}, "DB   DDH,0EBH", 2},
        {{0xDD, 0xDD, 0x23}, "DB   DDH,0DDH", 2},
        {{0xDD, 0xED, 0x44}, "DB   DDH,0EDH", 2},
        {{0xDD, 0xFD, 0x23}, "DB   DDH,0FDH", 2},
        {{0xFD, 0x00}, "DB   FDH,00H", 2},
        {{0xFD, 0x7F}, "DB   FDH,7FH", 2},
        {{0xFD, 0xED}, "DB   FDH,0EDH", 2},
    });
}

// The 85 are 14 forms on the whole of IX, 3 that change or fill (IX+d), 14 loads between it and a
// register, 8 arithmetic ones on it, and 46 on the halves IXU and IXL. FD must give the same
// number.
TEST(DecoderIndex, EightyFiveCodesHaveAnIndexForm) {
    Ram ram;
    for (int prefix : {0xDD, 0xFD}) {
        int withText = 0;
        for (int code = 0; code < 256; ++code) {
            // CB opens a group of its own, whose meaning depends on a fourth byte;
            // FiftySixSubCodesAreUndefined counts that group.
            if (code == 0xCB) continue;
            Place(ram, 0, {prefix, code});
            if (DisassembleInstruction(ram, 0, DecodeStyle::RegistersStyle).InstructionText.rfind("DB   ", 0) != 0)
                ++withText;
        }
        EXPECT_EQ(withText, 85) << "prefix " << HexBytes({prefix});
    }
}

// The displacement is the third byte and the code the fourth, the other way round from DD 34 d.
// Low bits 6 give the plain memory form; other values also name a register, which is written
// first: 80H is "RES  B,0,(IX+5)" where 86H is "RES  0,(IX+5)". An undefined code lists its four
// bytes as they are, so a displacement of FEH appears there as 0FEH and not as -2.
TEST(DecoderIndexCB, DDCBAndFDCBTextsAndLengths) {
    ExpectTable({
        {{0xDD, 0xCB, 0x05, 0x00}, "RLC  B,(IX+5)", 4},
        {{0xDD, 0xCB, 0x05, 0x06}, "RLC  (IX+5)", 4},
        {{0xDD, 0xCB, 0x05, 0x0D}, "RRC  L,(IX+5)", 4},
        {{0xDD, 0xCB, 0x05, 0x0E}, "RRC  (IX+5)", 4},
        {{0xDD, 0xCB, 0x00, 0x16}, "RL   (IX)", 4},
        {{0xDD, 0xCB, 0x05, 0x1E}, "RR   (IX+5)", 4},
        {{0xDD, 0xCB, 0x05, 0x1B}, "RR   E,(IX+5)", 4},
        {{0xDD, 0xCB, 0x05, 0x26}, "SLA  (IX+5)", 4},
        {{0xDD, 0xCB, 0x05, 0x2F}, "SRA  A,(IX+5)", 4},
        {{0xDD, 0xCB, 0x05, 0x36}, "SLIA (IX+5)", 4},
        {{0xDD, 0xCB, 0x05, 0x37}, "SLIA A,(IX+5)", 4},
        {{0xDD, 0xCB, 0x05, 0x3E}, "SRL  (IX+5)", 4},
        {{0xDD, 0xCB, 0x05, 0x3C}, "SRL  H,(IX+5)", 4},
        {{0xDD, 0xCB, 0x7F, 0x06}, "RLC  (IX+127)", 4},
        {{0xDD, 0xCB, 0x80, 0x06}, "RLC  (IX-128)", 4},
        {{0xDD, 0xCB, 0xFF, 0x06}, "RLC  (IX-1)", 4},
        {{0xDD, 0xCB, 0x05, 0x46}, "BIT  0,(IX+5)", 4},
        {{0xDD, 0xCB, 0xFE, 0x5E}, "BIT  3,(IX-2)", 4},
        {{0xDD, 0xCB, 0x05, 0x7E}, "BIT  7,(IX+5)", 4},
        {{0xDD, 0xCB, 0x05, 0x86}, "RES  0,(IX+5)", 4},
        {{0xDD, 0xCB, 0x05, 0x80}, "RES  B,0,(IX+5)", 4},
        {{0xDD, 0xCB, 0x05, 0xBD}, "RES  L,7,(IX+5)", 4},
        {{0xDD, 0xCB, 0x00, 0xFE}, "SET  7,(IX)", 4},
        {{0xDD, 0xCB, 0x05, 0xC4}, "SET  H,0,(IX+5)", 4},
        {{0xDD, 0xCB, 0xFE, 0xFF}, "SET  A,7,(IX-2)", 4},
        {{0xFD, 0xCB, 0xFF, 0xFE}, "SET  7,(IY-1)", 4},
        {{0xFD, 0xCB, 0x05, 0x00}, "RLC  B,(IY+5)", 4},
        {{0xFD, 0xCB, 0x05, 0x36}, "SLIA (IY+5)", 4},
        {{0xFD, 0xCB, 0x05, 0x80}, "RES  B,0,(IY+5)", 4},
        {{0xFD, 0xCB, 0x80, 0x4E}, "BIT  1,(IY-128)", 4},
        // Bit tests with a register copy do not exist.
        {{0xDD, 0xCB, 0x05, 0x40}, "DB   DDH,CBH,05H,40H", 4},
        {{0xDD, 0xCB, 0x05, 0x47}, "DB   DDH,CBH,05H,47H", 4},
        {{0xDD, 0xCB, 0x05, 0x7F}, "DB   DDH,CBH,05H,7FH", 4},
        {{0xDD, 0xCB, 0xFE, 0x7F}, "DB   DDH,CBH,0FEH,7FH", 4},
        {{0xFD, 0xCB, 0xA0, 0x41}, "DB   FDH,CBH,0A0H,41H", 4},
        {{0xFD, 0xCB, 0x00, 0x75}, "DB   FDH,CBH,00H,75H", 4},
    });
}

// A bit test is defined just for low bits 6. Of the 64 codes 40H to 7FH that leaves 8 bit numbers
// times 7 other values of the low bits, which makes 56.
TEST(DecoderIndexCB, FiftySixSubCodesAreUndefined) {
    Ram ram;
    int undefined = 0;
    for (int s = 0; s < 256; ++s) {
        Place(ram, 0, {0xDD, 0xCB, 0x05, s});
        if (DisassembleInstruction(ram, 0, DecodeStyle::RegistersStyle).InstructionText.rfind("DB   ", 0) == 0)
            ++undefined;
    }
    EXPECT_EQ(undefined, 56);
}

// Instructions that run past FFFFH take their further bytes from 0000H on.
TEST(DecoderWrap, InstructionsAcrossTheTopOfMemory) {
    // The rows put the border at different places in an instruction: after the prefix, between
    // code and operand, and inside DD CB, where FFFEH and FFFFH hold the prefixes and 0000H and
    // 0001H the displacement and the code. None of them is an RST or a jump, so one text serves
    // for both styles and registersText stays nullptr.
    const std::vector<StyleCase> cases = {
        {0xFFFF, {0x01, 0x34, 0x12}, "LD   BC,1234H", nullptr, 3},
        {0xFFFE, {0xC3, 0x00, 0x10}, "JP   1000H", nullptr, 3},
        {0xFFFF, {0xED, 0x44}, "NEG", nullptr, 2},
        {0xFFFE, {0xED, 0x43, 0x34, 0x12}, "LD   (1234H),BC", nullptr, 4},
        {0xFFFF, {0xCB, 0xFF}, "SET  7,A", nullptr, 2},
        {0xFFFF, {0xDD, 0x23}, "INC  IX", nullptr, 2},
        {0xFFFE, {0xDD, 0x34, 0x05}, "INC  (IX+5)", nullptr, 3},
        {0xFFFD, {0xFD, 0x36, 0xFE, 0x0A}, "LD   (IY-2),0AH", nullptr, 4},
        {0xFFFD, {0xDD, 0xCB, 0x80, 0x46}, "BIT  0,(IX-128)", nullptr, 4},
        {0xFFFE, {0xDD, 0xCB, 0x05, 0x06}, "RLC  (IX+5)", nullptr, 4},
        {0xFFFF, {0xFD, 0xCB, 0xA0, 0x41}, "DB   FDH,CBH,0A0H,41H", nullptr, 4},
    };
    for (const StyleCase& c : cases) {
        // A new Ram per row matters here because the rows overlap: they start at FFFDH to FFFFH
        // and run on into the lowest addresses.
        Ram ram;
        Place(ram, c.address, c.bytes);
        for (DecodeStyle style : {DecodeStyle::DisassemblerStyle, DecodeStyle::RegistersStyle}) {
            const DecodedInstruction d = DisassembleInstruction(ram, c.address, style);
            EXPECT_EQ(d.InstructionText, c.disassemblerText) << HexBytes(c.bytes) << " at " << HexAddress(c.address);
            EXPECT_EQ(d.InstructionLength, c.length) << HexBytes(c.bytes) << " at " << HexAddress(c.address);
        }
    }
}

// The form with a record to fill must leave nothing behind from the last call. A long text of
// length 2 is followed by a short one of length 1, so that a leftover tail or an old length would
// be seen.
TEST(DecoderRecord, ReusedRecordIsReplacedWhole) {
    Ram ram;
    Place(ram, 0, {0x18, 0x80, 0x00});
    DecodedInstruction record;
    DisassembleInstruction(ram, 0, DecodeStyle::DisassemblerStyle, record);
    EXPECT_EQ(record.InstructionText, "JR   -128       ; FF82");
    EXPECT_EQ(record.InstructionLength, 2);
    // Address 2 is where the two-byte jump ends and the zero byte for NOP was placed.
    DisassembleInstruction(ram, 2, DecodeStyle::DisassemblerStyle, record);
    EXPECT_EQ(record.InstructionText, "NOP");
    EXPECT_EQ(record.InstructionLength, 1);
}

// ------------------------------------------------------------------ sweep

bool IsUpperLetters(const std::string& s) {
    // Without this, an empty string would pass, since the loop would find nothing to reject.
    if (s.empty()) return false;
    for (char c : s)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

bool IsHexDigits(const std::string& s, size_t count) {
    // The length must match exactly, so "FFE" is refused where four digits are expected.
    // Lower-case digits are refused as well.
    if (s.size() != count) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'A' || c > 'F')) return false;
    return true;
}

// The shape the fetch step relies on; returns an empty string or what is wrong.
std::string ShapeFault(const DecodedInstruction& d, DecodeStyle style) {
    // The checks build on each other: the length and letters first, then the mnemonic, the column
    // of the operands, a jump's comment, and last the operands themselves. The first fault found
    // is returned, so a caller sees one reason per text.
    const std::string& t = d.InstructionText;
    if (d.InstructionLength < 1 || d.InstructionLength > 4) return "length out of 1 to 4";
    if (t.empty()) return "empty text";
    for (char c : t)
        if (c >= 'a' && c <= 'z') return "lower-case letter";
    const size_t blank = t.find(' ');
    // A text without a blank is a mnemonic on its own, such as "EI" or "LDIR", and there is
    // nothing further to check.
    if (blank == std::string::npos)
        return IsUpperLetters(t) && t.size() >= 2 && t.size() <= 4 ? "" : "bad bare mnemonic";
    const std::string mnemonic = t.substr(0, blank);
    if (!IsUpperLetters(mnemonic) || mnemonic.size() < 2 || mnemonic.size() > 4) return "bad mnemonic";
    // Index 5 is column 6. "LD" needs three blanks to get there and "CALL" one, and a text that
    // ends in the blanks after its mnemonic is refused too.
    if (t.size() <= 5 || t.find_first_not_of(' ', blank) != 5) return "operands do not start in column 6";
    std::string operands = t.substr(5);
    // Operands hold no blank of their own, so the first one found here can only be the padding
    // before a jump's target.
    const size_t comment = operands.find(' ');
    if (comment != std::string::npos) {
        // Only a relative jump in the disassembler style has more: blanks to
        // column 16, "; " and four hex digits.
        const bool jump = mnemonic == "DJNZ" || mnemonic == "JR";
        if (!jump || style != DecodeStyle::DisassemblerStyle) return "blank among the operands";
        // 22 characters are 16 columns of instruction, the "; " and four digits. The exact size
        // also rules out anything after the target.
        if (t.size() != 22 || t.compare(16, 2, "; ") != 0 || !IsHexDigits(t.substr(18), 4)) return "bad jump comment";
        // Index 11 among the operands is index 16 of the whole text, as five columns were cut off.
        // This makes sure that nothing but blanks lies between the displacement and the ";".
        if (operands.find_first_not_of(' ', comment) != 11) return "jump operand not padded to 16";
        // Cuts off the padding and the target, so that the comma checks below see the displacement
        // and condition alone.
        operands.resize(comment);
    } else if ((mnemonic == "DJNZ" || mnemonic == "JR") && style == DecodeStyle::DisassemblerStyle) {
        // Reached when the operands hold no blank. In the registers style that is the normal form
        // of a jump, so the style has to be part of the condition.
        return "relative jump without target";
    }
    if (operands.empty() || operands.front() == ',' || operands.back() == ',' ||
        operands.find(",,") != std::string::npos)
        return "empty operand";
    if (mnemonic == "DB") {
        // There is one item more than there are commas: "DDH,CBH,05H,40H" has three commas and
        // four items, which must equal the length of 4, as each item stands for one byte.
        size_t items = 1;
        for (char c : operands) items += c == ',';
        if (static_cast<int>(items) != d.InstructionLength) return "DB items differ from the length";
    }
    if (mnemonic == "LD" || mnemonic == "EX") {
        // A memory destination is the first operand, directly followed by
        // ","; a memory source never is.
        const bool destinationInMemory = operands.front() == '(';
        // "LD   (HL),A" has both the leading "(" and the "),", while "LD   A,(HL)" has neither.
        // One without the other is a fault. TextRule in the facts test tells memory writes of LD
        // and EX by the same two characters.
        const size_t close = operands.find("),");
        if (destinationInMemory != (close != std::string::npos)) return "memory destination not marked by \"),\"";
    }
    return "";
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text would not be replaced again without end.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Checks properties instead of written-out texts, over 65,536 starts with two sets of following
// bytes. It covers codes that the tables above leave out, but a wrong text of the right shape is
// caught by the tables alone.
TEST(DecoderSweep, EveryTwoByteStartHasTheShapeAndIsStable) {
    // The first set gives a positive displacement and a byte that needs the leading 0, the second
    // a negative displacement (FEH is -2) and a byte that does not need it.
    const int following[2][2] = {{0x05, 0xA0}, {0xFE, 0x3C}};
    Ram ram;
    // Declared outside the loops so that it still holds the text of the preceding start when it is
    // filled again.
    DecodedInstruction reused;
    // Stops the sweep after about 20 faults, so that one broken rule does not print thousands of
    // messages. The count runs across both sets of following bytes. Mismatches reported by
    // EXPECT_EQ are not counted.
    int faults = 0;
    for (const auto& tail : following) {
        for (int start = 0; start < 65536 && faults < 20; ++start) {
            // The high byte comes first in memory: start DD23H gives the bytes DD 23.
            const int first = start >> 8, second = start & 0xFF;
            // All four bytes are written anew for each start, which also undoes the FD that the
            // last step of the loop may have put at 8000H.
            Place(ram, 0x8000, {first, second, tail[0], tail[1]});
            const auto where = [&] { return HexBytes({first, second, tail[0], tail[1]}); };
            const DecodedInstruction d = DisassembleInstruction(ram, 0x8000, DecodeStyle::DisassemblerStyle);
            const DecodedInstruction r = DisassembleInstruction(ram, 0x8000, DecodeStyle::RegistersStyle);
            const std::string dFault = ShapeFault(d, DecodeStyle::DisassemblerStyle);
            const std::string rFault = ShapeFault(r, DecodeStyle::RegistersStyle);
            if (!dFault.empty() || !rFault.empty()) {
                ADD_FAILURE() << where() << ": \"" << d.InstructionText << "\" " << dFault << "; \""
                              << r.InstructionText << "\" " << rFault;
                ++faults;
                // The comparisons below take a well-formed text for granted, so a start with a bad
                // shape is reported once and left.
                continue;
            }
            // The styles differ only in RST and the relative jumps.
            EXPECT_EQ(d.InstructionLength, r.InstructionLength) << where();
            // Matches the eight codes C7, CF, D7, DF, E7, EF, F7 and FF, the bit pattern 11xxx111.
            // Their texts differ by style and are compared in RestartsAndRelativeJumps, not here.
            const bool rst = (first & 0xC7) == 0xC7;
            const bool jump =
                first == 0x10 || first == 0x18 || first == 0x20 || first == 0x28 || first == 0x30 || first == 0x38;
            if (jump) {
                // The registers text must be the beginning of the disassembler text: "JR   NZ,5"
                // against the same followed by blanks and the target.
                EXPECT_EQ(d.InstructionText.substr(0, r.InstructionText.size()), r.InstructionText) << where();
            } else if (!rst) {
                if (d.InstructionText != r.InstructionText) {
                    ADD_FAILURE() << where() << ": styles differ: \"" << d.InstructionText << "\" / \""
                                  << r.InstructionText << "\"";
                    ++faults;
                }
            }
            // Stable: the same bytes decode the same way again, also into a reused record.
            DisassembleInstruction(ram, 0x8000, DecodeStyle::DisassemblerStyle, reused);
            // Other instructions or styles were decoded since d was made, so a difference here
            // means that the decoder kept something from one call to the next or did not replace
            // the record completely.
            if (reused.InstructionText != d.InstructionText || reused.InstructionLength != d.InstructionLength) {
                ADD_FAILURE() << where() << ": unstable: \"" << d.InstructionText << "\" then \""
                              << reused.InstructionText << "\"";
                ++faults;
            }
            // FD decodes as DD with IY for IX.
            if (first == 0xDD) {
                // Changes the prefix alone; the second byte and the following ones stay as placed
                // above, so both decodings see the same operands.
                Place(ram, 0x8000, {0xFD});
                const DecodedInstruction fd = DisassembleInstruction(ram, 0x8000, DecodeStyle::RegistersStyle);
                // Replacing IX covers IXU and IXL too. The prefix of a DB is matched together with
                // its mnemonic, so that a second byte of DDH stays: "DB   DDH,0DDH" must become
                // "DB   FDH,0DDH".
                const std::string expected = Replace(Replace(r.InstructionText, "IX", "IY"), "DB   DDH,", "DB   FDH,");
                if (fd.InstructionText != expected || fd.InstructionLength != r.InstructionLength) {
                    ADD_FAILURE() << where() << ": FD gives \"" << fd.InstructionText << "\" (" << fd.InstructionLength
                                  << "), DD \"" << r.InstructionText << "\" (" << r.InstructionLength << ")";
                    ++faults;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tessera
