// The peripheral models and the code page, headless.
#include <gtest/gtest.h>

#include <vector>

#include "devices/code_page.h"
#include "devices/peripherals.h"

namespace tessera {
namespace {

class Recorder : public PeripheralOwner {
public:
    void Strobe(int index, int value) override { sent.push_back({index, value}); }
    LifeSpan& Life() override { return life; }
    std::vector<std::pair<int, int>> sent;
    LifeSpan life;
};

TEST(Peripherals, TheConnectListHasTheSevenEntriesInOrder) {
    const std::vector<std::string> expected = {"<Nincs kapcsolat>",    "Vonal bemenet", "LED sor",
                                               "7 szegmenses kijelző", "Bit vezérlés",  "Képernyő",
                                               "Billentyűzet"};
    for (int i = 0; i < PeripheralKindCount; ++i) {
        const auto kind = static_cast<PeripheralKind>(i);
        EXPECT_EQ(PeripheralEntryText(kind), expected[static_cast<size_t>(i)]);
        PeripheralKind back{};
        ASSERT_TRUE(PeripheralKindOfText(expected[static_cast<size_t>(i)], back));
        EXPECT_EQ(back, kind);
    }
    PeripheralKind k{};
    EXPECT_FALSE(PeripheralKindOfText("Nyomtató", k));
    EXPECT_EQ(MakePeripheral(PeripheralKind::None), nullptr);
}

TEST(Peripherals, DelayTextsAlwaysGiveANumberWithinRange) {
    EXPECT_EQ(DelayFromText("60"), 60);
    EXPECT_EQ(DelayFromText(""), 0);
    EXPECT_EQ(DelayFromText(" 12 "), 12);
    EXPECT_EQ(DelayFromText("32767"), 32767);
    EXPECT_EQ(DelayFromText("32768"), 32767);
    EXPECT_EQ(DelayFromText("99999999999999999999"), 32767);
    EXPECT_EQ(DelayFromText("-5"), 0);
    EXPECT_EQ(DelayFromText("1.5"), 0);
    EXPECT_EQ(DelayFromText("abc"), 0);
    EXPECT_EQ(DelayFromText("+"), 0);
}

TEST(Peripherals, ANewLEDLineIsDarkAndShowsTheByte) {
    LEDLineModel led;
    EXPECT_EQ(led.Value(), 0);
    EXPECT_EQ(led.ReadyDelayValue(), 60);
    led.PortValue(0xF8);
    EXPECT_TRUE(led.Lamp(7));
    EXPECT_FALSE(led.Lamp(0));
    EXPECT_EQ(led.title, "LED sor");
}

TEST(Peripherals, SevenSegmentIsAllRedUntilTheFirstByte) {
    SegmentLEDModel seg;
    for (int k = 0; k < 8; ++k) EXPECT_TRUE(seg.SegmentRed(k));
    seg.PortValue(0x5B);  // digit 3
    EXPECT_EQ(seg.Segments(), 0x5B);
    EXPECT_FALSE(seg.SegmentRed(7)) << "no point";
    seg.PortValue(0x80);
    for (int k = 0; k < 7; ++k) EXPECT_FALSE(seg.SegmentRed(k));
    EXPECT_TRUE(seg.SegmentRed(7));
}

TEST(Peripherals, KeyboardSendsTheCodePageByteOfEachTypedCharacter) {
    Recorder owner;
    KeyboardModel kbd;
    kbd.Feedback(&owner, 1);
    EXPECT_TRUE(kbd.Type(u'a'));
    EXPECT_TRUE(kbd.Type(u'A'));
    EXPECT_TRUE(kbd.Type(u'\r'));
    EXPECT_TRUE(kbd.Type(u'\b'));
    EXPECT_TRUE(kbd.Type(u'\x1b'));
    EXPECT_TRUE(kbd.Type(u'Ű'));
    EXPECT_FALSE(kbd.Type(u'Ж')) << "not in the code page: nothing sent";
    const std::vector<std::pair<int, int>> expected = {{1, 97}, {1, 65}, {1, 13}, {1, 8}, {1, 27}, {1, 0xDB}};
    EXPECT_EQ(owner.sent, expected);
    EXPECT_EQ(kbd.LastKey(), u'Ű');
}

TEST(Peripherals, InputLineSendsOnlyWhenTheButtonIsPressed) {
    Recorder owner;
    InputLineModel line;
    line.Feedback(&owner, 0);
    line.ClickSwitch(0);
    line.ClickSwitch(4);
    EXPECT_TRUE(owner.sent.empty());
    line.PressSet();
    line.PressSet();
    const std::vector<std::pair<int, int>> expected = {{0, 0x11}, {0, 0x11}};
    EXPECT_EQ(owner.sent, expected);
}

TEST(Peripherals, BitControlLineSendsSwitchesOrOutputByte) {
    Recorder owner;
    BitControlModel line;
    line.Feedback(&owner, 0);
    line.PortValue(0xF0);
    EXPECT_TRUE(owner.sent.empty());
    EXPECT_TRUE(line.Lamp(7));
    line.ClickSwitch(0);
    line.ClickSwitch(0);
    const std::vector<std::pair<int, int>> expected = {{0, 0xF1}, {0, 0xF0}};
    EXPECT_EQ(owner.sent, expected);
}

TEST(Peripherals, AnInputPeripheralWhoseOwnerClosedDeliversNothing) {
    auto owner = std::make_unique<Recorder>();
    InputLineModel line;
    line.Feedback(owner.get(), 0);
    owner->life.End();
    line.PressSet();
    EXPECT_TRUE(owner->sent.empty());
    owner.reset();
    line.PressSet();  // must not touch the freed owner
    EXPECT_FALSE(line.HasOwner());
}

TEST(CodePage, HungarianLettersRoundTripAndControlCodesShowPlaceholders) {
    for (char16_t ch : std::u16string(u"áéíóöőúüűÁÉÍÓÖŐÚÜŰ")) {
        const int b = CodePageByte(ch);
        ASSERT_GT(b, 0x7F);
        EXPECT_EQ(CodePageGlyph(b), ch);
    }
    EXPECT_EQ(CodePageGlyph('A'), u'A');
    EXPECT_EQ(CodePageGlyph(7), u'\u2407');
    EXPECT_EQ(CodePageGlyph(0), u'\u2400');
    EXPECT_EQ(CodePageGlyph(0x81), u'\u00B7');
    EXPECT_EQ(CodePageByte(u'€'), 0x80);
    EXPECT_EQ(CodePageByte(0), -1);
}

}  // namespace
}  // namespace tessera
