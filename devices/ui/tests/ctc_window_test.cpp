// The counter/timer window, offscreen, inside the real frame: what its panel
// shows of the device and what its clicks, buttons and entries do.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "devices/ui/ctc_window.h"
#include "devices/ui/hardware_frame.h"
#include "devices/ui/virtual_machine_window.h"
#include "frame/ui/main_form.h"
#include "frame/ui/tests/frame_fixture.h"
#include "frame/ui/window_registry.h"
#include "machine/machine.h"
#include "platform/twips.h"

namespace tessera {
namespace {

// Drives the counter/timer panel the way a user does, by mouse clicks and typed keys, and checks
// both sides: the captions and lamps shown and the registers of the device behind them. A test
// first gets its panel from PressCTC, then reaches the device through CTC() and writes its ports
// directly, as the processor would. Panel and device must agree after each step, whichever of the
// two made the change. Type and Key act on the entry box, so a label has to be clicked first to
// open it.
class CTCWindow : public FrameFixture {
protected:
    // A press of the rack's "&CTC" button; the new window.
    CTCObject* PressCTC() {
        // The rack must be open before the list of windows is taken below, otherwise the rack
        // itself would count as a new window.
        frame_->mnuVirtualMachine_Click();
        auto* rack = qobject_cast<frmVirtualMachine*>(frame_->LoadedWindow(WindowKind::VirtualMachine));
        if (!rack) return nullptr;
        // The new panel is found by difference: it is the child window that was not in this list
        // before the click. That also holds when other panels are already open.
        const auto before = frame_->ChildWindows();
        QTest::mouseClick(rack->Button(RackDevice::CTC), Qt::LeftButton);
        for (QWidget* w : frame_->ChildWindows())
            if (!before.contains(w)) return qobject_cast<CTCObject*>(w);
        return nullptr;
    }

    // Types keys into the window's entry box, as the focused box gets them.
    static void Type(CTCObject* w, const QString& keys) { QTest::keyClicks(w->EntryBox(), keys); }
    static void Key(CTCObject* w, Qt::Key key) { QTest::keyClick(w->EntryBox(), key); }
};

// Reads the picture on the lamp, not the device's register, so a panel that failed to repaint is
// noticed.
bool Lit(const PictureBox* lamp) { return lamp->Shown() == DevicePicture::LEDon; }

// A panel fresh from the rack shows a device in its reset state, already in the machine's
// component list and at priority position 1.
TEST_F(CTCWindow, RackButtonOpensAPanelShowingTheResetDevice) {
    CTCObject* w = PressCTC();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("CTC"));
    EXPECT_TRUE(w->ToolWindowStyle());
    EXPECT_EQ(M().Components.InOrder(), std::vector<BusDevice*>{&w->CTC()});
    EXPECT_EQ(M().Priority(1), &w->CTC());
    EXPECT_EQ(w->VectorFrame()->title(), QStringLiteral("Megszakítás vektor"));
    EXPECT_EQ(w->VectorLabel()->text(), QStringLiteral("00 (0)"));
    EXPECT_EQ(w->ResetButton()->text(), QStringLiteral("&Törlés"));
    EXPECT_EQ(w->Hardware()->title(), QStringLiteral("Eszköz"));
    EXPECT_EQ(w->Priority()->Caption()->text(), QStringLiteral("Prioritás"));

    // Indexed by control bit. Entry 0 is a filler, since the loop below runs from bit 1 to bit 7
    // and bit 0 has no lamp check here.
    const char* const clearCaptions[] = {"",          "Törlés",      "Nem TC következik", "Trigger=Auto",
                                         "Lefutó él", "Előosztó=16", "Mode=Időzítő",      "INT tiltva"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(w->ChannelFrame(c)->title(), QStringLiteral("%1. csatorna").arg(c));
        if (c > 0) {
            EXPECT_LT(w->ChannelFrame(c - 1)->x(), w->ChannelFrame(c)->x());
        }
        for (int bit = 1; bit <= 7; ++bit) {
            EXPECT_EQ(w->ControlCaption(c, bit)->text(), QString::fromUtf8(clearCaptions[bit])) << c << " bit " << bit;
            // The control register reads 02H after a reset, so of the seven lamps only that of bit
            // 1 is lit.
            EXPECT_EQ(Lit(w->ControlLamp(c, bit)), bit == 1) << c << " bit " << bit;
        }
        EXPECT_EQ(w->TimeConstantLabel(c)->text(), QStringLiteral("Idő konstans: 00 (0)"));
        EXPECT_EQ(w->DownCounterLabel(c)->text(), QStringLiteral("Visszaszámláló: 00 (0)"));
        EXPECT_EQ(w->ClockTriggerButton(c)->text(), QStringLiteral("CLK/TRG"));
        EXPECT_FALSE(Lit(w->ZeroCountLamp(c)));
        EXPECT_FALSE(Lit(w->InterruptLamp(c)));
    }
    EXPECT_FALSE(w->EntryBox()->isVisible());
    EXPECT_NE(w->ChannelFrame(0)->findChild<QLabel*>(), nullptr);
    QStringList lampCaptions;
    for (QLabel* label : w->ChannelFrame(3)->findChildren<QLabel*>()) lampCaptions << label->text();
    EXPECT_TRUE(lampCaptions.contains(QStringLiteral("ZC/T0")));
    EXPECT_TRUE(lampCaptions.contains(QStringLiteral("INT")));
}

// The bus programs channel 1 as a timer with interrupts; the ticks of a
// running processor reach the panel.
TEST_F(CTCWindow, PanelFollowsTheDeviceAsTheBusAndTheTicksChangeIt) {
    CTCObject* w = PressCTC();
    ASSERT_NE(w, nullptr);
    CTCDevice& ctc = w->CTC();
    // A byte with bit 0 clear sent to channel 0 is the interrupt vector, not a control word: 48H
    // is 72, with bits 6 and 3 set, as the vector lamps below show.
    ctc.ServiceIORQ_WR(0, 0x48);
    ctc.ServiceIORQ_WR(1, 0x85);  // interrupt, time constant follows
    EXPECT_TRUE(Lit(w->ControlLamp(1, 7)));
    EXPECT_TRUE(Lit(w->ControlLamp(1, 2)));
    EXPECT_EQ(w->ControlCaption(1, 2)->text(), QStringLiteral("TC következik"));
    EXPECT_EQ(w->ControlCaption(1, 7)->text(), QStringLiteral("INT engedélyezve"));
    // Because 85H had bit 2 set, this byte is taken as the time constant and not as a control
    // word. Taking it also clears bit 2, so that lamp goes out.
    ctc.ServiceIORQ_WR(1, 2);
    EXPECT_EQ(w->TimeConstantLabel(1)->text(), QStringLiteral("Idő konstans: 02 (2)"));
    EXPECT_FALSE(Lit(w->ControlLamp(1, 2)));
    EXPECT_EQ(w->VectorLabel()->text(), QStringLiteral("48 (72)"));
    EXPECT_TRUE(Lit(w->VectorLamp(6)));
    EXPECT_TRUE(Lit(w->VectorLamp(3)));
    EXPECT_FALSE(Lit(w->VectorLamp(7)));

    // Bit 5 of 85H is clear, so the prescaler is 16: eight ticks of 2 clocks make one count, and
    // the counter falls from 2 to 1. The second eight bring it to zero, which lights ZC and
    // requests the interrupt.
    for (int i = 0; i < 8; ++i) ctc.ClockTick(2);
    EXPECT_EQ(w->DownCounterLabel(1)->text(), QStringLiteral("Visszaszámláló: 01 (1)"));
    for (int i = 0; i < 8; ++i) ctc.ClockTick(2);
    EXPECT_EQ(w->DownCounterLabel(1)->text(), QStringLiteral("Visszaszámláló: 00 (0)"));
    EXPECT_TRUE(Lit(w->ZeroCountLamp(1)));
    EXPECT_TRUE(Lit(w->InterruptLamp(1)));
    // The channel number goes into the vector from bit 1 up: 48H + 2 * 1 = 4AH. Asking for the
    // vector is also the acknowledgement, so the request lamp must be lit before this call and
    // dark after it.
    EXPECT_EQ(ctc.DeviceVector(), 0x4A);
    EXPECT_FALSE(Lit(w->InterruptLamp(1))) << "acknowledged";
    ctc.ClockTick(2);
    EXPECT_FALSE(Lit(w->ZeroCountLamp(1))) << "reloaded";

    QTest::mouseClick(w->ResetButton(), Qt::LeftButton);
    EXPECT_EQ(w->VectorLabel()->text(), QStringLiteral("00 (0)"));
    EXPECT_EQ(w->TimeConstantLabel(1)->text(), QStringLiteral("Idő konstans: 00 (0)"));
    EXPECT_EQ(w->ControlCaption(1, 7)->text(), QStringLiteral("INT tiltva"));
    EXPECT_EQ(ctc.State(1), ChannelState::reset);
}

// The other direction: clicks on the panel change the device. The expected values build on each
// other, starting from the reset control word 02H.
TEST_F(CTCWindow, LampsCaptionsButtonsAndLinksChangeTheDevice) {
    CTCObject* w = PressCTC();
    ASSERT_NE(w, nullptr);
    CTCDevice& ctc = w->CTC();

    // The click turns over bit 6 alone: 02H becomes 42H. The next click, on the caption of bit 1,
    // makes that 40H.
    QTest::mouseClick(w->ControlLamp(2, 6), Qt::LeftButton);
    EXPECT_EQ(ctc.ChannelControl(2), 0x42);
    EXPECT_EQ(w->ControlCaption(2, 6)->text(), QStringLiteral("Mode=Számláló"));
    QTest::mouseClick(w->ControlCaption(2, 1), Qt::LeftButton);  // the caption turns its bit over too
    EXPECT_EQ(ctc.ChannelControl(2), 0x40);
    EXPECT_EQ(w->ControlCaption(2, 1)->text(), QStringLiteral("Folyamatos"));
    QTest::mouseClick(w->VectorLamp(7), Qt::LeftButton);
    EXPECT_EQ(w->VectorLabel()->text(), QStringLiteral("80 (128)"));

    // Channel 2 counts pulses from its button and, linked, clocks channel 3.
    ctc.ServiceIORQ_WR(2, 0x47);
    // After 47H (counter mode, time constant follows, no interrupt) this byte is the time
    // constant, so two pulses bring channel 2 to zero. Channel 3 is set up alike with 5.
    ctc.ServiceIORQ_WR(2, 2);
    ctc.ServiceIORQ_WR(3, 0x47);
    ctc.ServiceIORQ_WR(3, 5);
    // Kept to compare by content: the link must look different while the cascade is on and exactly
    // like this again once it is off.
    const QImage unlinked = w->Link(2)->pixmap().toImage();
    QTest::mouseClick(w->Link(2), Qt::LeftButton);
    EXPECT_TRUE(ctc.Cascade(2));
    EXPECT_NE(w->Link(2)->pixmap().toImage(), unlinked) << "the link picture shows the cascade";
    QTest::mouseClick(w->ClockTriggerButton(2), Qt::LeftButton);  // loads 2 and counts
    EXPECT_EQ(w->DownCounterLabel(2)->text(), QStringLiteral("Visszaszámláló: 01 (1)"));
    QTest::mouseClick(w->ClockTriggerButton(2), Qt::LeftButton);  // zero count: channel 3 loads 5, counts
    EXPECT_TRUE(Lit(w->ZeroCountLamp(2)));
    EXPECT_EQ(w->DownCounterLabel(3)->text(), QStringLiteral("Visszaszámláló: 04 (4)"));
    QTest::mouseClick(w->Link(2), Qt::LeftButton);
    EXPECT_FALSE(ctc.Cascade(2));
    EXPECT_EQ(w->Link(2)->pixmap().toImage(), unlinked);
}

// One entry box serves several labels. The label clicked decides where the box stands and which
// register the Enter key writes, so the target is checked after a click as well as the result.
TEST_F(CTCWindow, EntryBoxOpensOverItsLabelAndAppliesHexDigits) {
    CTCObject* w = PressCTC();
    ASSERT_NE(w, nullptr);
    CTCDevice& ctc = w->CTC();
    QLineEdit* box = w->EntryBox();

    // A channel's labels: the box 1200 twips right of the frame's left
    // edge, 60 twips above the label.
    QTest::mouseClick(w->TimeConstantLabel(1), Qt::LeftButton);
    // Fatal, because the keys typed next go to this box and would prove nothing if it were hidden.
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(w->CurrentEntryTarget(), (EntryTarget{EntryTarget::Field::TimeConstant, 1}));
    EXPECT_EQ(box->x(), w->ChannelFrame(1)->x() + platform::TwipsToPixelsX(1200, w));
    EXPECT_EQ(box->y(), w->TimeConstantLabel(1)->mapTo(w, QPoint(0, 0)).y() - platform::TwipsToPixelsY(60, w));
    // Of these six characters x, the hyphen, g and the blank are dropped, which leaves 1 and a.
    Type(w, QStringLiteral("1x-g a"));
    EXPECT_EQ(box->text(), QStringLiteral("1A")) << "hex digits only, upper case";
    // Removes the A, so the b typed next makes 1B, which is 27.
    Key(w, Qt::Key_Backspace);
    Type(w, QStringLiteral("b"));
    Key(w, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(ctc.TimeConstant(1), 0x1B);
    EXPECT_EQ(w->TimeConstantLabel(1)->text(), QStringLiteral("Idő konstans: 1B (27)"));
    EXPECT_EQ(ctc.State(1), ChannelState::reset) << "no time constant was due: the register alone";

    // Four digits at most; the down counter takes their low byte.
    QTest::mouseClick(w->DownCounterLabel(3), Qt::LeftButton);
    Type(w, QStringLiteral("12345"));
    // Enter applies the value, hides the box and empties it, so the next label starts with a blank
    // entry.
    EXPECT_EQ(box->text(), QStringLiteral("1234"));
    Key(w, Qt::Key_Enter);
    EXPECT_EQ(w->DownCounterLabel(3)->text(), QStringLiteral("Visszaszámláló: 34 (52)"));

    // Escape closes unchanged; an empty box applies nothing.
    QTest::mouseClick(w->VectorLabel(), Qt::LeftButton);
    EXPECT_EQ(w->CurrentEntryTarget().field, EntryTarget::Field::Vector);
    EXPECT_EQ(box->x(), w->VectorLabel()->mapTo(w, QPoint(0, 0)).x());
    Type(w, QStringLiteral("FF"));
    // The vector was 0 before, so a value of FFH here would mean that Escape had applied the
    // entry.
    Key(w, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(ctc.InterruptVector(), 0);
    QTest::mouseClick(w->VectorLabel(), Qt::LeftButton);
    EXPECT_TRUE(box->text().isEmpty());
    Key(w, Qt::Key_Return);
    EXPECT_EQ(ctc.InterruptVector(), 0);
    QTest::mouseClick(w->VectorLabel(), Qt::LeftButton);
    // The low three bits of an entered vector are dropped: FFH becomes F8H, which is 248.
    Type(w, QStringLiteral("ff"));
    Key(w, Qt::Key_Return);
    EXPECT_EQ(w->VectorLabel()->text(), QStringLiteral("F8 (248)"));

    // The address label of the hardware frame.
    QTest::mouseClick(w->Hardware()->AddressLabel(), Qt::LeftButton);
    EXPECT_EQ(w->CurrentEntryTarget().field, EntryTarget::Field::Address);
    // The device takes four consecutive ports, so the low two bits of its address are dropped: 2FH
    // becomes 2CH. Bit 3 of 2CH is set, hence switch 3 is on.
    Type(w, QStringLiteral("2F"));
    Key(w, Qt::Key_Return);
    EXPECT_EQ(ctc.PortAddress(), 0x2C);
    EXPECT_EQ(w->Hardware()->AddressLabel()->text(), QStringLiteral("2C (44)"));
    EXPECT_TRUE(w->Hardware()->Switch(3)->Shown() == DevicePicture::DIPon);
}

// Unload must undo each registration at once, without waiting for the window to be deleted: the
// component entry, the ports and the priority position.
TEST_F(CTCWindow, ClosingTheWindowGivesBackPortsAndPosition) {
    CTCObject* w = PressCTC();
    ASSERT_NE(w, nullptr);
    // Claims ports 0 to 3 for the reset address 0. Port 3 is the last of them, so checking it
    // shows that the whole block was taken and later given back.
    w->Hardware()->AddressSet()->click();
    ASSERT_EQ(M().OUTPorts(3), &w->CTC());
    w->Unload();
    EXPECT_TRUE(M().Components.empty());
    EXPECT_EQ(M().OUTPorts(3), nullptr);
    EXPECT_EQ(M().Priority(1), nullptr);
}

}  // namespace
}  // namespace tessera
