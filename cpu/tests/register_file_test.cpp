// The register file: masking setters, the flag setters' effect on bits 5
// and 3, parity, the P/V letter, and what the observer is told.
#include <gtest/gtest.h>

#include <vector>

#include "cpu/register_file.h"

namespace tessera {
namespace {

// Values are reduced modulo 256 whatever their sign: 300 is 256+44 and reads back as 44, -1 as
// 255. A main register, R and an alternate one are tried with each value.
TEST(RegisterFile, EightBitSettersKeepTheLowEightBits) {
    struct Case {
        int32_t in;
        int out;
    };
    for (const Case& c : {Case{-1, 255}, Case{256, 0}, Case{300, 44}, Case{128, 128}, Case{-256, 0}}) {
        RegisterFile r;
        r.Set(Register::A, c.in);
        r.Set(Register::R, c.in);
        r.Set(Register::Lt, c.in);
        EXPECT_EQ(r[Register::A], c.out) << c.in;
        EXPECT_EQ(r[Register::R], c.out) << c.in;
        EXPECT_EQ(r[Register::Lt], c.out) << c.in;
    }
}

// The same for 16 bits: -2 reads back as FFFEH, and 65536 as 0, which is what lets PC and SP wrap.
TEST(RegisterFile, SixteenBitSettersKeepTheLowSixteenBits) {
    RegisterFile r;
    r.Set(Register::SP, -2);
    EXPECT_EQ(r[Register::SP], 0xFFFE);
    r.Set(Register::PC, 65536);
    EXPECT_EQ(r[Register::PC], 0);
    r.Set(Register::IX, 0x12345);
    EXPECT_EQ(r[Register::IX], 0x2345);
}

// A pair has no store of its own; its word is made of the two halves, the first one high. A new
// file holds zeros, so B 80H alone already gives 8000H.
TEST(RegisterFile, PairsComeFromTheirHalves) {
    RegisterFile r;
    r.Set(Register::B, 0x80);
    EXPECT_EQ(r.Word(RegisterPair::BC), 0x8000);
    r.Set(Register::C, 0x01);
    EXPECT_EQ(r.Word(RegisterPair::BC), 0x8001);
    r.Set(Register::Ht, 0xFF);
    r.Set(Register::Lt, 0xFF);
    EXPECT_EQ(r.Word(RegisterPair::HLt), 0xFFFF);
}

// Starting from FFH, clearing C, N or P/V takes bits 5 and 3 along: FFH less 01H and 28H is D6H.
// Clearing H takes bit 5 but leaves bit 3, hence CFH, and clearing Z or S takes neither.
TEST(RegisterFile, FlagSettersClearBitsFiveAndThreeAsTheyClear) {
    struct Case {
        const char* name;
        void (RegisterFile::*setter)(bool);
        int cleared;
    };
    const Case cases[] = {
        {"C", &RegisterFile::SetCarryFlag, 0xD6},    {"N", &RegisterFile::SetSubtractFlag, 0xD5},
        {"V", &RegisterFile::SetOverflowFlag, 0xD3}, {"H", &RegisterFile::SetHalfCarryFlag, 0xCF},
        {"Z", &RegisterFile::SetZeroFlag, 0xBF},     {"S", &RegisterFile::SetSignFlag, 0x7F},
    };
    for (const Case& c : cases) {
        RegisterFile r;
        r.Set(Register::F, 0xFF);
        (r.*c.setter)(false);
        EXPECT_EQ(r[Register::F], c.cleared) << c.name;
    }
}

// F starts at 00H, so the result is the flag's own bit, and bits 5 and 3 stay 0.
TEST(RegisterFile, SettingAFlagTouchesOnlyItsOwnBit) {
    const struct {
        void (RegisterFile::*setter)(bool);
        int bit;
    } cases[] = {{&RegisterFile::SetCarryFlag, 0x01},    {&RegisterFile::SetSubtractFlag, 0x02},
                 {&RegisterFile::SetOverflowFlag, 0x04}, {&RegisterFile::SetHalfCarryFlag, 0x10},
                 {&RegisterFile::SetZeroFlag, 0x40},     {&RegisterFile::SetSignFlag, 0x80}};
    for (const auto& c : cases) {
        RegisterFile r;
        (r.*c.setter)(true);
        EXPECT_EQ(r[Register::F], c.bit);
    }
}

TEST(RegisterFile, WriteFlagsEndsLikeTheSingleSetters) {
    // Every combination of written flags and values, from several starting
    // F values, against the single setters called one by one.
    const int bits[] = {kFlagS, kFlagZ, kFlagH, kFlagPV, kFlagN, kFlagC};
    // The starting values cover bits 5 and 3 both set and both clear, since the setters differ in
    // what they do to those two.
    for (int start : {0x00, 0xFF, 0x28, 0xA8, 0x57}) {
        // Six flags give 64 choices of which to write and 64 of their values. Values of flags that
        // are not written occur too, and WriteFlags must ignore them.
        for (int written = 0; written < 64; ++written) {
            for (int values = 0; values < 64; ++values) {
                int w = 0, v = 0;
                for (int i = 0; i < 6; ++i) {
                    // Turns the counter's bits 0 to 5 into the flags' places in F.
                    if (written & (1 << i)) w |= bits[i];
                    if (values & (1 << i)) v |= bits[i];
                }
                RegisterFile batch, single;
                batch.Set(Register::F, start);
                single.Set(Register::F, start);
                batch.WriteFlags(w, v);
                // A single setter is called just for the flags in the written mask, as a call with
                // false would clear a flag the batch leaves alone.
                if (w & kFlagS) single.SetSignFlag(v & kFlagS);
                if (w & kFlagZ) single.SetZeroFlag(v & kFlagZ);
                if (w & kFlagH) single.SetHalfCarryFlag(v & kFlagH);
                if (w & kFlagPV) single.SetOverflowFlag(v & kFlagPV);
                if (w & kFlagN) single.SetSubtractFlag(v & kFlagN);
                if (w & kFlagC) single.SetCarryFlag(v & kFlagC);
                ASSERT_EQ(batch[Register::F], single[Register::F])
                    << "start " << start << " written " << w << " values " << v;
            }
        }
    }
}

// The flag is on for an even number of 1 bits among the low eight. 257 is 101H with two 1 bits in
// all, but one in the low byte, so the flag goes off.
TEST(RegisterFile, ParityFlagCountsTheLowEightBits) {
    struct Case {
        int value;
        bool set;
    };
    for (const Case& c : {Case{0, true}, Case{7, false}, Case{257, false}, Case{0xFF, true}, Case{0x81, true}}) {
        RegisterFile r;
        r.Set(Register::F, 0xFF);
        r.SetParityFlag(c.value);
        EXPECT_EQ((r[Register::F] & kFlagPV) != 0, c.set) << c.value;
        // Setting leaves FFH as it is; clearing takes P/V and bits 5 and 3 with it, 04H and 28H,
        // which leaves D3H.
        EXPECT_EQ(r[Register::F], c.set ? 0xFF : 0xD3) << c.value;
        EXPECT_EQ(r.PVLetter(), 'P');
    }
    RegisterFile r;
    r.SetParityFlag();  // A = 0: zero 1 bits is even
    EXPECT_TRUE(r.Flag(kFlagPV));
}

// The letter tells whether P/V last meant parity or overflow, and it is kept apart from F: writing
// F whole does not change it, and a parity write of 0 still turns it to P. The main and alternate
// letters are exchanged by a call of their own; the alternate one is still at its starting V here.
TEST(RegisterFile, PVLetterFollowsTheLastPVSetter) {
    RegisterFile r;
    EXPECT_EQ(r.PVLetter(), 'V');
    r.SetParityFlag(3);
    EXPECT_EQ(r.PVLetter(), 'P');
    r.Set(Register::F, 0);
    EXPECT_EQ(r.PVLetter(), 'P');
    r.SetOverflowFlag(true);
    EXPECT_EQ(r.PVLetter(), 'V');
    r.WriteFlags(kFlagPV, 0, RegisterFile::PV::Parity);
    EXPECT_EQ(r.PVLetter(), 'P');
    r.ExchangePVLetters();
    EXPECT_EQ(r.PVLetter(), 'V');
    EXPECT_EQ(r.PVLetterAlternate(), 'P');
}

// The low 8 or 16 bits are read as a signed number, and anything above them is dropped: 300 is
// 12CH, so SignedByte gives 2CH, which is 44.
TEST(RegisterFile, SignConversions) {
    EXPECT_EQ(SignedByte(128), -128);
    EXPECT_EQ(SignedByte(255), -1);
    EXPECT_EQ(SignedByte(127), 127);
    EXPECT_EQ(SignedByte(300), 44);
    EXPECT_EQ(SignedByte(-5), -5);
    EXPECT_EQ(SignedWord(32768), -32768);
    EXPECT_EQ(SignedWord(65535), -1);
    EXPECT_EQ(SignedWord(32767), 32767);
}

// A mark stands for a write, not for a difference: A is written with the 0 it already holds and is
// marked all the same.
TEST(RegisterFile, EveryWriteIsMarkedEvenUnchanged) {
    RegisterFile r;
    EXPECT_TRUE(r.Changes().Empty());
    r.Set(Register::A, 0);
    r.Set(Register::IX, 5);
    r.Set(Register::BusAck, true);
    r.SetCarryFlag(true);
    // A copy of the marks so far. The P/V setter below comes later, so the marks have to be
    // fetched again to see it.
    const StateChanges c = r.Changes();
    for (Register k : {Register::A, Register::IX, Register::BusAck, Register::F}) EXPECT_TRUE(c.Has(k));
    EXPECT_FALSE(c.Has(Register::B));
    EXPECT_FALSE(c.Has(Shown::PVLetter));
    // The letter is V already, yet it is marked, because an overflow write sets it anew.
    // SetCarryFlag marked F without the letter.
    r.SetOverflowFlag(false);
    EXPECT_TRUE(r.Changes().Has(Shown::PVLetter));
    EXPECT_FALSE(r.Changes().Has(Shown::PVLetterAlternate));
}

TEST(RegisterFile, PairsAndExchangesFollowTheTables) {
    RegisterFile r;
    r.SetWord(RegisterPair::HL, 0x1234);
    r.SetWord(RegisterPair::DE, -1);
    EXPECT_EQ(r[Register::H], 0x12);
    EXPECT_EQ(r[Register::L], 0x34);
    EXPECT_EQ(r.Word(RegisterPair::DE), 0xFFFF);
    r.Exchange(RegisterPair::DE, RegisterPair::HL);
    EXPECT_EQ(r.Word(RegisterPair::DE), 0x1234);
    EXPECT_EQ(r.Word(RegisterPair::HL), 0xFFFF);
    for (int code = 0; code < 8; ++code) {
        // Code 6 means (HL) in the instruction set, memory and not a register.
        if (code == 6) continue;
        r.Set8(code, 0x40 + code);
        EXPECT_EQ(r.Get8(code), 0x40 + code);
        // Reading back through the same code cannot tell whether the code leads to the right
        // register, so its name is compared with the separate table of names.
        EXPECT_EQ(kRegisterRows[IndexOf(kRegisterOfCode[static_cast<size_t>(code)])].name,
                  kRegisterNames[static_cast<size_t>(code)]);
    }
}

// IMFa decides whether a mode other than 0 is on, and IMFb then chooses between them: both set
// give mode 2, IMFa alone mode 1.
TEST(RegisterFile, InterruptModeFromTheFlipFlops) {
    RegisterFile r;
    EXPECT_EQ(r.InterruptMode(), 0);
    r.Set(Register::IMFb, true);
    EXPECT_EQ(r.InterruptMode(), 0);  // IMFb alone selects nothing
    r.Set(Register::IMFa, true);
    EXPECT_EQ(r.InterruptMode(), 2);
    r.Set(Register::IMFb, false);
    EXPECT_EQ(r.InterruptMode(), 1);
}

}  // namespace
}  // namespace tessera
