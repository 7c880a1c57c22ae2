// The parallel I/O device driven by programs through the
// processor and by its peripherals: the modes with their handshakes, bit
// control with its mask and interrupts in interrupt mode 2, and the panel's
// register changes on the model.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cpu/processor.h"
#include "cpu/tests/run_until.h"
#include "devices/pio.h"
#include "devices/terminal.h"
#include "machine/tests/poke.h"

namespace tessera {
namespace {

constexpr int kA = 0, kB = 1;
constexpr int kAData = 0x40, kBData = 0x41, kACtl = 0x42, kBCtl = 0x43;

class PIOTest : public ::testing::Test {
protected:
    PIOTest() {
        pio = std::make_shared<PIODevice>(m);
        pio->Load();
        pio->SetPortAddress(0x40);
        pio->ClickAddressSet(true);
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) pio->ClockTick(2);
    }
    void Out(int port, int value) { pio->ServiceIORQ_WR(port - 0x40, value); }
    int In(int port) { return pio->ServiceIORQ_RD(port - 0x40); }
    template <class T>
    T& Attach(int p, PeripheralKind kind) {
        pio->ChoosePeripheral(p, kind);
        return static_cast<T&>(*pio->Attached(p));
    }

    Machine m;
    std::shared_ptr<PIODevice> pio;
};

TEST_F(PIOTest, TheAddressClaimsFourPortsAndLoadingResetsBothPorts) {
    EXPECT_EQ(m.OUTPorts(0x40), pio.get());
    EXPECT_EQ(m.OUTPorts(0x43), pio.get());
    for (int p : {kA, kB}) {
        EXPECT_EQ(pio->PortMode(p), 0);
        EXPECT_FALSE(pio->ReadyState(p));
        EXPECT_EQ(pio->PortData(p), 0);
    }
}

TEST_F(PIOTest, OutputHandshakeReachesTheLEDLineAt32ndTickAndRequestsTheVector) {
    auto& led = Attach<LEDLineModel>(kA, PeripheralKind::LEDLine);
    Out(kACtl, 0x0F);
    Out(kACtl, 0x87);
    Out(kACtl, 0x20);
    Out(kAData, 0x41);
    EXPECT_TRUE(pio->ReadyState(kA)) << "A's Ready lamp lights";
    Ticks(31);
    EXPECT_EQ(led.Value(), 0) << "not yet at the 31st tick";
    EXPECT_TRUE(pio->ReadyState(kA));
    Ticks(1);
    EXPECT_EQ(led.Value(), 0x41);
    EXPECT_FALSE(pio->ReadyState(kA));
    EXPECT_TRUE(pio->StrobeLamp(kA));
    EXPECT_TRUE(pio->INTPending());
    EXPECT_TRUE(pio->InterruptLamp(kA));
    Ticks(1);
    EXPECT_FALSE(pio->StrobeLamp(kA)) << "the strobe flashes for one tick";
    EXPECT_EQ(pio->DeviceVector(), 0x20);
}

TEST_F(PIOTest, AnEmptyDelayBoxHandsOverAtTheSecondTick) {
    auto& led = Attach<LEDLineModel>(kA, PeripheralKind::LEDLine);
    led.SetDelayText("");
    Out(kAData, 0x5A);
    Ticks(1);
    EXPECT_EQ(led.Value(), 0);
    Ticks(1);
    EXPECT_EQ(led.Value(), 0x5A);
}

TEST_F(PIOTest, ADelayOf30002OrMoreNeverCompletesAHandshake) {
    auto& led = Attach<LEDLineModel>(kA, PeripheralKind::LEDLine);
    led.SetDelayText("30002");
    Out(kAData, 0x77);
    Ticks(40000);
    EXPECT_EQ(led.Value(), 0);
    EXPECT_TRUE(pio->ReadyState(kA));
    EXPECT_LE(pio->HandshakeCounter(kA), PIODevice::CounterLimit + 2);
}

TEST_F(PIOTest, TheEnableWordSetsAndClearsOnlyBit7) {
    Out(kACtl, 0x67);  // interrupt control: AND, active high, disabled
    for (int i = 0; i < 3; ++i) {
        Out(kACtl, 0x83);
        EXPECT_EQ(pio->InterruptControl(kA), 0xE0);
        Out(kACtl, 0x03);
        EXPECT_EQ(pio->InterruptControl(kA), 0x60);
    }
}

TEST_F(PIOTest, BitControlModeTakesTheNextWordAsDirectionMaskWhateverItLooksLike) {
    Out(kBCtl, 0xCF);
    EXPECT_EQ(pio->PortMode(kB), 0xC0);
    EXPECT_TRUE(pio->IOControlFollows(kB));
    Out(kBCtl, 0x07);  // would be an interrupt control word
    EXPECT_EQ(pio->IOControl(kB), 0x07);
    EXPECT_EQ(pio->InterruptControl(kB), 0);
    EXPECT_FALSE(pio->IOControlFollows(kB));
}

TEST_F(PIOTest, MaskFollowsTakesTheNextWordAsMaskThenClearsBit4) {
    Out(kACtl, 0x97);
    EXPECT_TRUE(pio->MaskFollows(kA));
    EXPECT_EQ(pio->InterruptControl(kA), 0x90);
    Out(kACtl, 0x0F);  // would be a mode word
    EXPECT_EQ(pio->MaskControl(kA), 0x0F);
    EXPECT_EQ(pio->PortMode(kA), 0);
    EXPECT_EQ(pio->InterruptControl(kA), 0x80);
}

TEST_F(PIOTest, OtherWordsWithBit0SetChangeNothing) {
    Out(kACtl, 0x21);  // vector would need bit 0 clear
    Out(kACtl, 0x01);
    Out(kACtl, 0x4B);
    EXPECT_EQ(pio->InterruptVector(kA), 0);
    EXPECT_EQ(pio->PortMode(kA), 0);
    EXPECT_EQ(pio->InterruptControl(kA), 0);
}

TEST_F(PIOTest, ControlPortsAndOutputPortsReadZero) {
    Out(kAData, 0x99);
    EXPECT_EQ(In(kACtl), 0);
    EXPECT_EQ(In(kBCtl), 0);
    EXPECT_EQ(In(kAData), 0) << "mode 0 reads 0";
}

TEST_F(PIOTest, BidirectionalAUsesBsRegisterAndInterruptWhateverBsMask) {
    auto& kbd = Attach<KeyboardModel>(kB, PeripheralKind::Keyboard);
    auto& screen = Attach<TerminalModel>(kA, PeripheralKind::Screen);
    screen.SetDelayText("0");
    Out(kBCtl, 0xCF);
    Out(kBCtl, 0xFF);  // B's direction
    Out(kBCtl, 0x97);  // B: interrupts on, mask follows
    Out(kBCtl, 0xFF);  // B's mask: every bit, as the chip's documentation advises
    Out(kBCtl, 0x22);  // B's vector
    Out(kACtl, 0x8F);  // A bidirectional
    EXPECT_TRUE(pio->ReadyState(kB)) << "B carries A's input handshake";
    Out(kAData, 'H');
    EXPECT_TRUE(pio->ReadyState(kA));
    Ticks(2);
    EXPECT_EQ(screen.RowBytes(0).substr(0, 1), "H");
    ASSERT_TRUE(kbd.Type(u'k'));
    EXPECT_EQ(pio->PortData(kB), 'k');
    EXPECT_EQ(In(kAData), 'k') << "A reads B's register";
    EXPECT_TRUE(pio->ChannelPending(kB));
    EXPECT_EQ(pio->DeviceVector(), 0x22);
}

TEST_F(PIOTest, BidirectionalAWithoutBInBitControlIgnoresWritesAndReadsZero) {
    auto& led = Attach<LEDLineModel>(kA, PeripheralKind::LEDLine);
    Out(kACtl, 0x8F);
    Out(kAData, 0x12);
    EXPECT_FALSE(pio->ReadyState(kA));
    Ticks(100);
    EXPECT_EQ(led.Value(), 0);
    EXPECT_EQ(In(kAData), 0);
}

TEST_F(PIOTest, BitControlWritesOnlyOutputBitsAndHandsTheWholeRegisterOver) {
    auto& line = Attach<BitControlModel>(kA, PeripheralKind::BitControl);
    Out(kACtl, 0xCF);
    Out(kACtl, 0x0F);  // bits 0..3 inputs
    line.ClickSwitch(0);
    line.ClickSwitch(2);  // inputs now 05H
    EXPECT_EQ(pio->PortData(kA), 0x05);
    Out(kAData, 0xFF);
    EXPECT_EQ(pio->PortData(kA), 0xF5);
    EXPECT_EQ(line.OutputValue(), 0xF5) << "at once, no handshake";
    EXPECT_FALSE(pio->ReadyState(kA));
    EXPECT_EQ(In(kAData), 0xF5);
}

TEST_F(PIOTest, BitControlInterruptOrActiveHighOnMonitoredBit) {
    Out(kACtl, 0xCF);
    Out(kACtl, 0x01);
    Out(kACtl, 0xB7);
    Out(kACtl, 0xFE);
    pio->Strobe(kA, 0x01);
    EXPECT_TRUE(pio->ChannelPending(kA)) << "bit 0 raised";
    pio->Reset();
    Out(kACtl, 0xCF);
    Out(kACtl, 0x01);
    Out(kACtl, 0xB7);
    Out(kACtl, 0xFE);
    pio->Strobe(kA, 0x01);  // raise (requests)
    pio->DeviceVector();
    pio->ReleaseINT();
    pio->Strobe(kA, 0x00);
    EXPECT_FALSE(pio->ChannelPending(kA)) << "bit 0 lowered";
    pio->Strobe(kA, 0x02);
    EXPECT_FALSE(pio->ChannelPending(kA)) << "only bit 1, which is masked";
    EXPECT_EQ(pio->PortData(kA), 0x02) << "all eight bits are taken";
}

TEST_F(PIOTest, BitControlAndFunctionNeedsEveryMonitoredBitActive) {
    Out(kBCtl, 0xCF);
    Out(kBCtl, 0x03);  // bits 0 and 1 inputs
    Out(kBCtl, 0xF7);  // enable, AND, active high, mask follows
    Out(kBCtl, 0xFC);  // monitor bits 0 and 1
    pio->Strobe(kB, 0x01);
    EXPECT_FALSE(pio->ChannelPending(kB));
    pio->Strobe(kB, 0x03);
    EXPECT_TRUE(pio->ChannelPending(kB));
}

TEST_F(PIOTest, InputModeHandsItsReadyStateOverLikeAnOutput) {
    auto& led = Attach<LEDLineModel>(kB, PeripheralKind::LEDLine);
    led.SetDelayText("0");
    Out(kBCtl, 0x4F);
    EXPECT_TRUE(pio->ReadyState(kB));
    Ticks(1);
    EXPECT_EQ(led.Value(), 0) << "data register handed over";
    EXPECT_FALSE(pio->ReadyState(kB));
    EXPECT_TRUE(pio->StrobeLamp(kB));
}

TEST_F(PIOTest, InputLineStrobesIntoAnInputPort) {
    auto& line = Attach<InputLineModel>(kA, PeripheralKind::InputLine);
    Out(kACtl, 0x4F);
    line.ClickSwitch(7);
    line.ClickSwitch(1);
    EXPECT_EQ(In(kAData), 0) << "nothing sent before the button";
    line.PressSet();
    EXPECT_EQ(In(kAData), 0x82);
    EXPECT_FALSE(pio->ReadyState(kA));
    EXPECT_TRUE(pio->StrobeLamp(kA));
}

TEST_F(PIOTest, AResetClearsTheDataRegister) {
    auto& line = Attach<InputLineModel>(kA, PeripheralKind::InputLine);
    Out(kACtl, 0x4F);
    line.ClickSwitch(0);
    line.PressSet();
    pio->Reset();
    Out(kACtl, 0x4F);
    EXPECT_EQ(In(kAData), 0) << "no stale byte after a reset";
    EXPECT_EQ(DeviceByteText(pio->PortData(kA)), "00 (0)");
}

TEST_F(PIOTest, PanelClicksGoThroughTheSetters) {
    pio->ClickModeLabel(kB);
    EXPECT_EQ(pio->PortMode(kB), 0x40);
    pio->ClickModeLabel(kB);
    EXPECT_EQ(pio->PortMode(kB), 0xC0) << "B skips the bidirectional mode";
    EXPECT_TRUE(pio->IOControlFollows(kB));
    pio->ClickModeLabel(kB);
    EXPECT_EQ(pio->PortMode(kB), 0x00);
    pio->ClickModeLabel(kB);
    EXPECT_EQ(pio->PortMode(kB), 0x40);
    for (int i = 0; i < 3; ++i) pio->ClickModeLabel(kA);
    EXPECT_EQ(pio->PortMode(kA), 0xC0);

    pio->SetInterruptVector(kB, 0x40);
    pio->ClickRegisterBit(PIODevice::Row::Vector, kB, 1);
    EXPECT_EQ(pio->InterruptVector(kB), 0x42);
    pio->ClickRegisterBit(PIODevice::Row::Vector, kB, 1);
    EXPECT_EQ(pio->InterruptVector(kB), 0x40);
    pio->ClickRegisterBit(PIODevice::Row::InterruptControl, kA, 4);
    EXPECT_TRUE(pio->MaskFollows(kA));
    pio->EnterVector(kA, 0x1FE);
    EXPECT_EQ(pio->InterruptVector(kA), 0xFE);
    pio->EnterAddress(0x87);
    EXPECT_EQ(pio->PortAddress(), 0x84);
}

// The panel's texts, read from the model after a program's control word on
// either port: the mode label names the mode the word chose, and the caption
// of each interrupt control bit says what that bit of the word means.
// clang-format off
TEST(PIOPanelTexts, ModeLabelNamesTheModeOfTheControlWord) {
    // Each word changes the mode; bit control comes last, as the word after
    // it would be taken as the direction mask.
    struct Case { int word; const char* label; };
    const Case cases[] = {
        {0x4F, "Mode: Bemenet (1)"},
        {0x8F, "Mode: Kétirányú (2)"},
        {0x0F, "Mode: Kimenet (0)"},
        {0xCF, "Mode: Bit vezérlés (3)"},
    };
    for (int p : {kA, kB}) {
        Machine machine;
        PIODevice pio(machine);
        for (const Case& c : cases) {
            pio.ServiceIORQ_WR(2 + p, c.word);
            EXPECT_EQ(PIOModeLabel(pio.PortMode(p)), c.label) << "port " << p << ", word " << c.word;
        }
    }
}

TEST(PIOPanelTexts, InterruptControlCaptionsSayWhatEachBitMeans) {
    struct Case { int word; const char* captions[4]; };  // bits 7, 6, 5, 4
    const Case cases[] = {
        {0x07, {"INT tiltva", "VAGY művelet", "Aktív L szint", "Nem maszk következik"}},
        {0xF7, {"INT engedélyezve", "ÉS művelet", "Aktív H szint", "Maszk következik"}},
        {0xA7, {"INT engedélyezve", "VAGY művelet", "Aktív H szint", "Nem maszk következik"}},
        {0x57, {"INT tiltva", "ÉS művelet", "Aktív L szint", "Maszk következik"}},
    };
    for (int p : {kA, kB}) {
        for (const Case& c : cases) {
            // A device of its own: a word with bit 4 makes the next word the mask.
            Machine machine;
            PIODevice pio(machine);
            pio.ServiceIORQ_WR(2 + p, c.word);
            for (int b = 7; b >= 4; --b)
                EXPECT_EQ(PIOInterruptControlLabel(b, pio.InterruptControl(p)), c.captions[7 - b])
                    << "port " << p << ", word " << c.word << ", bit " << b;
        }
    }
    for (int b = 0; b < 4; ++b) EXPECT_EQ(PIOInterruptControlLabel(b, 0xFF), "") << "bit " << b << " has no lamp";
}
// clang-format on

TEST_F(PIOTest, ChoosingAnotherPeripheralReplacesTheFirstAndItsOwnerLinkDies) {
    pio->ChoosePeripheral(kA, PeripheralKind::Keyboard);
    std::shared_ptr<PeripheralModel> keyboard = pio->Socket(kA).Shared();
    EXPECT_TRUE(keyboard->HasOwner());
    pio->ChoosePeripheral(kA, PeripheralKind::LEDLine);
    EXPECT_EQ(pio->AttachedKind(kA), PeripheralKind::LEDLine);
    pio.reset();  // the device's window closed
    EXPECT_FALSE(keyboard->HasOwner());
    EXPECT_TRUE(static_cast<KeyboardModel&>(*keyboard).Type(u'x')) << "typing still works, delivers nothing";
}

// ---------------------------------------------------------------------------
// Programs through the processor

class PIOProgramTest : public PIOTest {
protected:
    PIOProgramTest() : cpu(m) {}
    void Start() {
        cpu.LoadState();
        cpu.Reset();
    }
    Processor cpu;
};

// Handler at 0300H counts its entries at 0400H; the interrupt table is at 0200H.
void PokeCountingHandler(Machine& m) {
    Poke(m.RAM, 0x0300,
         {
             0xF5,              // PUSH AF
             0x3A, 0x00, 0x04,  // LD A,(0400H)
             0x3C,              // INC A
             0x32, 0x00, 0x04,  // LD (0400H),A
             0xF1,              // POP AF
             0xFB,              // EI
             0xED, 0x4D,        // RETI
         });
}

TEST_F(PIOProgramTest, ModeZeroOutputWithInterruptEntersTheHandlerOnce) {
    auto& led = Attach<LEDLineModel>(kA, PeripheralKind::LEDLine);
    Poke(m.RAM, 0x0000,
         {
             0x31, 0x00,   0x10,  // LD SP,1000H
             0x3E, 0x02,          // LD A,02H
             0xED, 0x47,          // LD I,A
             0xED, 0x5E,          // IM 2
             0x3E, 0x0F,          // LD A,0FH   mode 0
             0xD3, kACtl,         // OUT (42H),A
             0x3E, 0x87,          // LD A,87H   interrupts on
             0xD3, kACtl,         // OUT (42H),A
             0x3E, 0x20,          // LD A,20H   vector
             0xD3, kACtl,         // OUT (42H),A
             0xFB,                // EI
             0x3E, 0x41,          // LD A,41H
             0xD3, kAData,        // OUT (40H),A
             0x00,                // 001AH: NOP
             0x18, 0xFD,          // JR 001AH
         });
    Poke(m.RAM, 0x0220, {0x00, 0x03});
    PokeCountingHandler(m);
    Start();
    RunUntil(cpu, [&] { return m.RAM.Read(0x0400) == 1; });
    EXPECT_EQ(led.Value(), 0x41);
    EXPECT_FALSE(pio->ReadyState(kA));
    RunUntil(
        cpu, [] { return false; }, 200);
    EXPECT_EQ(m.RAM.Read(0x0400), 1) << "one byte, one interrupt";
    EXPECT_FALSE(pio->INTUnderService());
}

TEST_F(PIOProgramTest, BitControlInterruptsInMode2EnterTheHandlerOnlyForARisingMonitoredBit) {
    auto& line = Attach<BitControlModel>(kB, PeripheralKind::BitControl);
    Poke(m.RAM, 0x0000,
         {
             0x31, 0x00,   0x10,  // LD SP,1000H
             0x3E, 0x02,          // LD A,02H
             0xED, 0x47,          // LD I,A
             0xED, 0x5E,          // IM 2
             0x3E, 0xCF,          // LD A,CFH   bit control
             0xD3, kBCtl,         // OUT (43H),A
             0x3E, 0x01,          // LD A,01H   bit 0 input
             0xD3, kBCtl,         // OUT (43H),A
             0x3E, 0xB7,          // LD A,B7H   on, OR, high, mask follows
             0xD3, kBCtl,         // OUT (43H),A
             0x3E, 0xFE,          // LD A,FEH   monitor bit 0
             0xD3, kBCtl,         // OUT (43H),A
             0x3E, 0x30,          // LD A,30H   vector
             0xD3, kBCtl,         // OUT (43H),A
             0x3E, 0xF0,          // LD A,F0H
             0xD3, kBData,        // OUT (41H),A   lamps F0H
             0xFB,                // EI
             0x00,                // 0022H: NOP
             0x18, 0xFD,          // JR 0022H
         });
    Poke(m.RAM, 0x0230, {0x00, 0x03});
    PokeCountingHandler(m);
    Start();
    RunUntil(cpu, [&] { return cpu.Registers()[Register::PC] == 0x0022; });
    EXPECT_EQ(line.OutputValue(), 0xF0);
    EXPECT_EQ(pio->IOControl(kB), 0x01);
    EXPECT_EQ(pio->MaskControl(kB), 0xFE);

    line.ClickSwitch(0);  // sends F1H: bit 0 rises
    EXPECT_EQ(pio->PortData(kB), 0xF1);
    RunUntil(
        cpu, [&] { return m.RAM.Read(0x0400) == 1; }, 100);
    EXPECT_EQ(m.RAM.Read(0x0400), 1) << "handler entered";
    RunUntil(
        cpu, [] { return false; }, 50);
    line.ClickSwitch(0);  // F0H: bit 0 falls
    line.ClickSwitch(1);  // F2H: only bit 1, masked and an output
    RunUntil(
        cpu, [] { return false; }, 100);
    EXPECT_EQ(m.RAM.Read(0x0400), 1) << "no further entries";
    EXPECT_FALSE(pio->INTPending());
}

TEST_F(PIOProgramTest, KeyboardInInputModeIsReadByAPollingProgram) {
    auto& kbd = Attach<KeyboardModel>(kA, PeripheralKind::Keyboard);
    Poke(m.RAM, 0x0000,
         {
             0x3E, 0x4F,        // LD A,4FH  input
             0xD3, kACtl,       // OUT (42H),A
             0xDB, kAData,      // 0004H: IN A,(40H)
             0xB7,              // OR A
             0x28, 0xFB,        // JR Z,0004H
             0x32, 0x00, 0x05,  // LD (0500H),A
             0x76,              // HALT
         });
    Start();
    RunUntil(
        cpu, [] { return false; }, 30);
    ASSERT_TRUE(kbd.Type(u'ő'));
    RunUntil(
        cpu, [&] { return m.RAM.Read(0x0500) != 0; }, 30);
    EXPECT_EQ(m.RAM.Read(0x0500), 0xF5) << "ő in Windows-1250";
}

}  // namespace
}  // namespace tessera
