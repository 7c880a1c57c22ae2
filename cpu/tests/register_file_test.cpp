// The register file: masking setters, the flag setters' effect on bits 5
// and 3, parity, the P/V letter, and what the observer is told.
#include <gtest/gtest.h>

#include <vector>

#include "cpu/register_file.h"

namespace tessera {
namespace {

class RecordingObserver : public ProcessorObserver {
public:
    void RegisterWritten(Register which) override { written.push_back(which); }
    void PVLetterWritten(bool alternate) override { letters.push_back(alternate); }
    std::vector<Register> written;
    std::vector<bool> letters;
};

TEST(RegisterFile, EightBitSettersKeepTheLowEightBits) {
    struct Case {
        int32_t in;
        int out;
    };
    for (const Case& c : {Case{-1, 255}, Case{256, 0}, Case{300, 44}, Case{128, 128}, Case{-256, 0}}) {
        RegisterFile r;
        r.SetA(c.in);
        r.SetR(c.in);
        r.SetLt(c.in);
        EXPECT_EQ(r.A(), c.out) << c.in;
        EXPECT_EQ(r.R(), c.out) << c.in;
        EXPECT_EQ(r.Lt(), c.out) << c.in;
    }
}

TEST(RegisterFile, SixteenBitSettersKeepTheLowSixteenBits) {
    RegisterFile r;
    r.SetSP(-2);
    EXPECT_EQ(r.SP(), 0xFFFE);
    r.SetPC(65536);
    EXPECT_EQ(r.PC(), 0);
    r.SetIX(0x12345);
    EXPECT_EQ(r.IX(), 0x2345);
}

TEST(RegisterFile, PairsComeFromTheirHalves) {
    RegisterFile r;
    r.SetB(0x80);
    EXPECT_EQ(r.BC(), 0x8000);
    r.SetC(0x01);
    EXPECT_EQ(r.BC(), 0x8001);
    r.SetHt(0xFF);
    r.SetLt(0xFF);
    EXPECT_EQ(r.HLt(), 0xFFFF);
}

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
        r.SetF(0xFF);
        (r.*c.setter)(false);
        EXPECT_EQ(r.F(), c.cleared) << c.name;
    }
}

TEST(RegisterFile, SettingAFlagTouchesOnlyItsOwnBit) {
    const struct {
        void (RegisterFile::*setter)(bool);
        int bit;
    } cases[] = {{&RegisterFile::SetCarryFlag, 0x01},     {&RegisterFile::SetSubtractFlag, 0x02},
                 {&RegisterFile::SetOverflowFlag, 0x04},  {&RegisterFile::SetHalfCarryFlag, 0x10},
                 {&RegisterFile::SetZeroFlag, 0x40},      {&RegisterFile::SetSignFlag, 0x80}};
    for (const auto& c : cases) {
        RegisterFile r;
        (r.*c.setter)(true);
        EXPECT_EQ(r.F(), c.bit);
    }
}

TEST(RegisterFile, WriteFlagsEndsLikeTheSingleSetters) {
    // Every combination of written flags and values, from several starting
    // F values, against the single setters called one by one.
    const int bits[] = {kFlagS, kFlagZ, kFlagH, kFlagPV, kFlagN, kFlagC};
    for (int start : {0x00, 0xFF, 0x28, 0xA8, 0x57}) {
        for (int written = 0; written < 64; ++written) {
            for (int values = 0; values < 64; ++values) {
                int w = 0, v = 0;
                for (int i = 0; i < 6; ++i) {
                    if (written & (1 << i)) w |= bits[i];
                    if (values & (1 << i)) v |= bits[i];
                }
                RegisterFile batch, single;
                batch.SetF(start);
                single.SetF(start);
                batch.WriteFlags(w, v);
                if (w & kFlagS) single.SetSignFlag(v & kFlagS);
                if (w & kFlagZ) single.SetZeroFlag(v & kFlagZ);
                if (w & kFlagH) single.SetHalfCarryFlag(v & kFlagH);
                if (w & kFlagPV) single.SetOverflowFlag(v & kFlagPV);
                if (w & kFlagN) single.SetSubtractFlag(v & kFlagN);
                if (w & kFlagC) single.SetCarryFlag(v & kFlagC);
                ASSERT_EQ(batch.F(), single.F()) << "start " << start << " written " << w << " values " << v;
            }
        }
    }
}

TEST(RegisterFile, ParityFlagCountsTheLowEightBits) {
    struct Case {
        int value;
        bool set;
    };
    for (const Case& c : {Case{0, true}, Case{7, false}, Case{257, false}, Case{0xFF, true}, Case{0x81, true}}) {
        RegisterFile r;
        r.SetF(0xFF);
        r.SetParityFlag(c.value);
        EXPECT_EQ((r.F() & kFlagPV) != 0, c.set) << c.value;
        EXPECT_EQ(r.F(), c.set ? 0xFF : 0xD3) << c.value;
        EXPECT_EQ(r.PVLetter(), 'P');
    }
    RegisterFile r;
    r.SetParityFlag();  // A = 0: zero 1 bits is even
    EXPECT_TRUE(r.Flag(kFlagPV));
}

TEST(RegisterFile, PVLetterFollowsTheLastPVSetter) {
    RegisterFile r;
    EXPECT_EQ(r.PVLetter(), 'V');
    r.SetParityFlag(3);
    EXPECT_EQ(r.PVLetter(), 'P');
    r.SetF(0);
    EXPECT_EQ(r.PVLetter(), 'P');
    r.SetOverflowFlag(true);
    EXPECT_EQ(r.PVLetter(), 'V');
    r.WriteFlags(kFlagPV, 0, RegisterFile::PV::Parity);
    EXPECT_EQ(r.PVLetter(), 'P');
    r.ExchangePVLetters();
    EXPECT_EQ(r.PVLetter(), 'V');
    EXPECT_EQ(r.PVLetterAlternate(), 'P');
}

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

TEST(RegisterFile, ObserverHearsEveryWriteEvenUnchanged) {
    RecordingObserver o;
    RegisterFile r;
    r.SetObserver(&o);
    r.SetA(0);
    r.SetA(0);
    r.SetIX(5);
    r.SetBusAck(true);
    r.SetCarryFlag(true);
    r.SetOverflowFlag(false);
    EXPECT_EQ(o.written, (std::vector<Register>{Register::A, Register::A, Register::IX, Register::BusAck,
                                                Register::F, Register::F}));
    EXPECT_EQ(o.letters, (std::vector<bool>{false}));
}

TEST(RegisterFile, InterruptModeFromTheFlipFlops) {
    RegisterFile r;
    EXPECT_EQ(r.InterruptMode(), 0);
    r.SetIMFb(true);
    EXPECT_EQ(r.InterruptMode(), 0);  // IMFb alone selects nothing
    r.SetIMFa(true);
    EXPECT_EQ(r.InterruptMode(), 2);
    r.SetIMFb(false);
    EXPECT_EQ(r.InterruptMode(), 1);
}

}  // namespace
}  // namespace tessera
