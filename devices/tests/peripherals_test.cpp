// The peripheral models and what the screens draw for the code page's
// bytes, headless.
#include <gtest/gtest.h>

#include <vector>

#include "devices/glyphs.h"
#include "devices/peripherals.h"
#include "machine/code_page.h"
#include "machine/tests/windows_1250.h"

namespace tessera {
namespace {

// Stands in for the device that owns a peripheral. It keeps each strobe as an index and value pair
// in order of arrival, and its own life span lets a test end the owner while the object still
// exists.
class Recorder : public PeripheralOwner {
public:
    void Strobe(int index, int value) override { sent.push_back({index, value}); }
    LifeSpan& Life() override { return life; }
    std::vector<std::pair<int, int>> sent;
    LifeSpan life;
};

TEST(Peripherals, EachConnectListHasItsEntriesInOrder) {
    const struct {
        ConnectList list;
        std::vector<std::string> entries;
    } lists[] = {
        {ConnectList::Parallel,
         {"<Nincs kapcsolat>", "Vonal bemenet", "LED sor", "7 szegmenses kijelző", "Bit vezérlés", "Képernyő",
          "Billentyűzet"}},
        {ConnectList::SerialInput, {"<Nincs kapcsolat>", "Vonal bemenet", "Billentyűzet"}},
        {ConnectList::SerialOutput, {"<Nincs kapcsolat>", "LED sor", "7 szegmenses kijelző", "Képernyő"}},
    };
    // The kinds are turned into their names before the comparison, so a changed text fails here as
    // well as a changed order.
    for (const auto& [list, expected] : lists) {
        std::vector<std::string> entries;
        for (PeripheralKind kind : ConnectListKinds(list)) entries.push_back(Describe(kind).name);
        EXPECT_EQ(entries, expected) << "list " << static_cast<int>(list);
    }
}

// A socket attaches a new model of the kind chosen, and an input kind
// sends its bytes to the owner under the socket's index.
TEST(Peripherals, ASocketAttachesTheKindChosenAndTellsAnInputKindItsOwner) {
    const struct {
        PeripheralKind kind;
        bool sends;
    } kinds[] = {
        {PeripheralKind::InputLine, true},  {PeripheralKind::LEDLine, false}, {PeripheralKind::SegmentLED, false},
        {PeripheralKind::BitControl, true}, {PeripheralKind::Screen, false},  {PeripheralKind::Keyboard, true},
    };
    Recorder owner;
    PeripheralSocket socket(ConnectList::Parallel);
    for (const auto& [kind, sends] : kinds) {
        // Only the address is kept for the comparison below. The old model may be gone once Attach
        // returns, so this pointer must not be followed.
        const PeripheralModel* before = socket.Model();
        ASSERT_TRUE(socket.Attach(kind, owner, 1));
        ASSERT_NE(socket.Model(), nullptr) << Describe(kind).name;
        EXPECT_NE(socket.Model(), before) << Describe(kind).name;
        EXPECT_EQ(socket.Kind(), kind);
        // The index 1 is passed for every kind, but an output kind has no owner to report to, so
        // its index stays 0.
        EXPECT_EQ(socket.Model()->HasOwner(), sends) << Describe(kind).name;
        EXPECT_EQ(socket.Model()->OwnerIndex(), sends ? 1 : 0) << Describe(kind).name;
    }
    // Choosing no connection counts as a successful attach: it returns true and leaves the socket
    // without a model.
    ASSERT_TRUE(socket.Attach(PeripheralKind::None, owner, 1));
    EXPECT_EQ(socket.Model(), nullptr);
    EXPECT_EQ(socket.Kind(), PeripheralKind::None);

    // A serial channel's output takes no input kind.
    PeripheralSocket output(ConnectList::SerialOutput);
    ASSERT_TRUE(output.Attach(PeripheralKind::Screen, owner, 0));
    const PeripheralModel* screen = output.Model();
    EXPECT_FALSE(output.Attach(PeripheralKind::Keyboard, owner, 0));
    EXPECT_EQ(output.Model(), screen) << "a kind the list does not offer changes nothing";
}

// Text that is no whole number gives 0, a negative number is raised to 0 and a large one is cut to
// 32767. The twenty-digit case does not fit in 64 bits, so it shows that overflow also ends at the
// upper limit instead of wrapping.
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
    // F8H is 1111 1000 in binary, so lamps 7 to 3 are lit and 2 to 0 are dark.
    led.PortValue(0xF8);
    EXPECT_TRUE(led.Lamp(7));
    EXPECT_FALSE(led.Lamp(0));
    EXPECT_EQ(led.title, "LED sor");
}

TEST(Peripherals, SevenSegmentIsAllRedUntilTheFirstByte) {
    SegmentLEDModel seg;
    // Bit 7 is the point, and it too is red before a byte arrives. This start state is not the
    // picture of a zero byte, which would leave every segment dark.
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
    // The byte sent is the code page's DBH, not the character's Unicode number 170H, which would
    // not fit in a byte.
    EXPECT_TRUE(kbd.Type(u'Ű'));
    EXPECT_FALSE(kbd.Type(u'Ж')) << "not in the code page: nothing sent";
    EXPECT_FALSE(kbd.Type(0)) << "0 is never sent";
    const std::vector<std::pair<int, int>> expected = {{1, 97}, {1, 65}, {1, 13}, {1, 8}, {1, 27}, {1, 0xDB}};
    EXPECT_EQ(owner.sent, expected);
    // The two refused characters came later, yet the last key is still the last one that was sent.
    EXPECT_EQ(kbd.LastKey(), u'Ű');
}

TEST(Peripherals, InputLineSendsOnlyWhenTheButtonIsPressed) {
    Recorder owner;
    InputLineModel line;
    line.Feedback(&owner, 0);
    // Switches 0 and 4 make 01H + 10H = 11H. Each press sends the current byte, even when it has
    // not changed since the last press.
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
    // A byte from the device lights the lamps but is not sent back. It also supplies the high bits
    // of what the switches send: F0H with switch 0 on gives F1H, and with it off again F0H.
    line.PortValue(0xF0);
    EXPECT_TRUE(owner.sent.empty());
    EXPECT_TRUE(line.Lamp(7));
    line.ClickSwitch(0);
    line.ClickSwitch(0);
    const std::vector<std::pair<int, int>> expected = {{0, 0xF1}, {0, 0xF0}};
    EXPECT_EQ(owner.sent, expected);
}

TEST(Peripherals, AnInputPeripheralWhoseOwnerClosedDeliversNothing) {
    // Held by pointer so that the test decides when the owner is freed. Its life ends first, while
    // the record can still be read to show that nothing arrived; the second press comes after the
    // memory is gone.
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

// The keyboard sends and the terminal shows each code 80H-FFH as iconv
// reads Windows-1250, as the assembler's DB stores it; an undefined code is
// no character, so no key sends it and the terminal shows a middle dot.
TEST(CodePage, KeyboardAndTerminalAgreeWithWindows1250OnEveryHighCode) {
    const auto chars = testing::Windows1250ByIconv();
    Recorder owner;
    KeyboardModel kbd;
    kbd.Feedback(&owner, 0);
    std::vector<std::pair<int, int>> expected;
    for (int b = 0x80; b <= 0xFF; ++b) {
        const auto c = chars[static_cast<size_t>(b)];
        // An undefined code has no character, so its own number is typed instead, such as U+0081
        // for 81H. The keyboard must refuse it, and no pair is then expected for it.
        const char16_t key = static_cast<char16_t>(c ? *c : b);
        EXPECT_EQ(kbd.Type(key), c.has_value()) << std::hex << b;
        if (c) expected.push_back({0, b});
        EXPECT_EQ(CodePageGlyph(b), c ? key : u'\u00B7') << std::hex << b;
    }
    EXPECT_EQ(owner.sent, expected);
}

TEST(CodePage, HungarianLettersRoundTripAndControlCodesShowPlaceholders) {
    // The string object leaves out the closing zero of the literal, which a loop over the bare
    // literal would visit as one more character.
    for (char16_t ch : std::u16string(u"áéíóöőúüűÁÉÍÓÖŐÚÜŰ")) {
        const int b = CodePageByte(ch);
        ASSERT_GT(b, 0x7F);
        EXPECT_EQ(CodePageGlyph(b), ch);
    }
    EXPECT_EQ(CodePageGlyph('A'), u'A');
    // The control codes are 00H to 1FH and 7FH. The next loop checks the neighbours 20H and 80H,
    // just outside those bounds.
    for (int b : {0, 0x1F, 0x7F}) EXPECT_TRUE(IsControlCode(b)) << b;
    for (int b : {0x20, 0x80}) EXPECT_FALSE(IsControlCode(b)) << b;
    const struct {
        int byte;
        // Each letter is the code with bit 6 flipped: 00H gives 40H '@', 07H gives 47H 'G', 1FH
        // gives 5FH '_' and 7FH gives 3FH '?'.
        char letter;
    } placeholders[] = {{0, '@'}, {7, 'G'}, {0x1F, '_'}, {0x7F, '?'}};
    for (const auto& c : placeholders) EXPECT_EQ(ControlCodeLetter(c.byte), c.letter) << c.byte;
    EXPECT_EQ(CodePageGlyph(0x81), u'\u00B7');
    EXPECT_EQ(CodePageByte(u'€'), 0x80);
}

}  // namespace
}  // namespace tessera
