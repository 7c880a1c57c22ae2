// The facts the decoder hands out beside the text: for every code of every
// group, the mnemonic is the text's first word, the length is the text's,
// and the break-before class agrees with the rule the processor once read
// from the text (mnemonic rows; ")," for a memory destination of LD and
// EX; "(" for a memory operand of INC, DEC, the rotates, SET and RES).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "decoder/decoder.h"

namespace tessera {
namespace {

BreakClass TextRule(std::string_view text) {
    const std::string_view m = text.substr(0, text.find(' '));
    const auto in = [m](std::initializer_list<std::string_view> names) {
        for (std::string_view n : names)
            if (n == m) return true;
        return false;
    };
    const auto contains = [text](std::string_view part) { return text.find(part) != std::string_view::npos; };
    if (in({"LD", "EX"})) return contains("),") ? BreakClass::RAMWrite : BreakClass::None;
    if (in({"INC", "DEC", "RLC", "RL", "RRC", "RR", "SLA", "SRA", "SRL", "SET", "RES"}))
        return contains("(") ? BreakClass::RAMWrite : BreakClass::None;
    if (in({"PUSH", "LDI", "LDD", "RLD", "RRD", "CALL", "RST", "LDIR", "LDDR"})) return BreakClass::RAMWrite;
    if (in({"CPIR", "CPDR", "INIR", "INDR", "IN"})) return BreakClass::IN;
    if (in({"OTIR", "OTDR", "OUT"})) return BreakClass::OUT;
    return BreakClass::None;
}

// Every code of every group, with operand bytes that make no difference to
// the facts: unprefixed, CB, ED, DD and FD, DD CB and FD CB by the last byte.
std::vector<uint32_t> EveryCode() {
    std::vector<uint32_t> codes;
    for (uint32_t c = 0; c < 256; ++c) {
        codes.push_back(c | 0x34120000u);
        for (uint32_t prefix : {0xCBu, 0xEDu, 0xDDu, 0xFDu}) codes.push_back(prefix | c << 8 | 0x34050000u);
        for (uint32_t prefix : {0xDDu, 0xFDu}) codes.push_back(prefix | 0xCBu << 8 | 0x05u << 16 | c << 24);
    }
    return codes;
}

TEST(DecoderFacts, EveryCodesFactsAgreeWithItsText) {
    int breaking = 0;
    for (uint32_t bytes : EveryCode()) {
        DecodedInstruction d;
        DecodeBytes(bytes, 0x4000, DecodeStyle::RegistersStyle, d);
        const InstructionFacts& f = FactsOf(bytes);
        const std::string& text = d.InstructionText;
        const std::string word = text.substr(0, text.find(' '));
        ASSERT_EQ(f.length, d.InstructionLength) << text;
        ASSERT_EQ(f.breakClass, TextRule(text)) << text;
        const bool repeating = word == "LDIR" || word == "LDDR" || word == "CPIR" || word == "CPDR" || word == "INIR" ||
                               word == "INDR" || word == "OTIR" || word == "OTDR";
        ASSERT_EQ(f.repeats, repeating) << text;
        ASSERT_EQ(f.IsHalt(), text == "HALT") << text;
        ASSERT_EQ(f.IsEI(), text == "EI") << text;
        ASSERT_EQ(f.mnemonic == Mnemonic::DB, word == "DB") << text;
        if (f.breakClass != BreakClass::None) ++breaking;
    }
    EXPECT_GT(breaking, 0);
}

TEST(DecoderFacts, BreakClassesOfTheCasesThatMatter) {
    struct Case {
        std::vector<uint32_t> bytes;
        BreakClass expected;
    };
    using enum BreakClass;
    const Case cases[] = {
        {{0x77, 0x02, 0x32, 0x36, 0x22, 0xE3}, RAMWrite},  // LD (HL),A; (BC),A; (nn),A; (HL),n; (nn),HL; EX (SP),HL
        {{0x34, 0x06CB, 0x86CB, 0xC5, 0xCD, 0xC4, 0xFF},
         RAMWrite},  // INC (HL); RLC (HL); RES 0,(HL); PUSH; CALL; CALL NZ; RST
        {{0xA0ED, 0xA8ED, 0xB0ED, 0x6FED, 0x43ED}, RAMWrite},  // LDI, LDD, LDIR, RLD, LD (nn),BC
        {{0x7E, 0x3C, 0x23, 0xEB, 0x46CB, 0x36CB, 0x08},
         None},                                        // LD A,(HL); INC A; INC HL; EX DE,HL; BIT; SLIA (HL); EX AF
        {{0xB1ED, 0xB9ED, 0xB2ED, 0xDB, 0x78ED}, IN},  // CPIR, CPDR, INIR, IN A,(n), IN A,(C)
        {{0xA2ED, 0xA1ED, 0xA3ED}, None},              // INI, CPI, OUTI
        {{0xB3ED, 0xD3, 0x71ED}, OUT},                 // OTIR, OUT (n),A, OUT (C),0
        {{0x0577DD, 0x0534FD, 0x0605CBDD, 0xC005CBFD, 0xE5DD}, RAMWrite},  // LD (IX+5),A; INC (IY+5); RLC (IX+5);
                                                                           // SET 0,B,(IY+5); PUSH IX
        {{0x0546DD, 0x2ADD, 0x4605CBDD, 0x3605CBDD, 0x24DD}, None},        // LD B,(IX+5); LD IX,(nn); BIT 0,(IX+5);
                                                                           // SLIA (IX+5); INC IXU
    };
    for (const Case& c : cases)
        for (uint32_t bytes : c.bytes) EXPECT_EQ(FactsOf(bytes).breakClass, c.expected) << std::hex << bytes;
}

}  // namespace
}  // namespace tessera
