// The parallel device's window and the peripheral windows, offscreen inside
// the real frame: attaching each peripheral to each port, typing on the
// keyboard, flipping switches, changing modes and the vector from the panel.
// Screenshots go to $TESSERA_SCREENSHOTS when it is set.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "devices/ui/peripheral_windows.h"
#include "devices/ui/pio_window.h"
#include "frame/ui/main_form.h"
#include "frame/ui/tests/frame_fixture.h"
#include "frame/ui/window_registry.h"

namespace tessera {
namespace {

class PIOWindow : public FrameFixture {
protected:
    PIOObject* Open() {
        auto* w = qobject_cast<PIOObject*>(frame_->AddNewWindow(WindowKind::PIOObject, QStringLiteral("PIO")));
        EXPECT_NE(w, nullptr);
        return w;
    }
    void Choose(PIOObject* w, int p, const QString& entry) {
        w->PeripheralConnect(p)->setCurrentText(entry);
        QCoreApplication::processEvents();
    }
};

TEST_F(PIOWindow, OpensResetWithItsCaptionsAndTheSevenEntries) {
    PIOObject* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "PIO");
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(w->ModeLabel(p)->text(), "Mode: Kimenet (0)");
        EXPECT_EQ(w->ReadyData(p)->text(), "00 (0)");
        EXPECT_EQ(w->InterruptControlLabel(p * 8 + 7)->text(), "INT tiltva");
        EXPECT_EQ(w->InterruptControlLabel(p * 8 + 4)->text(), "Nem maszk következik");
        ASSERT_EQ(w->PeripheralConnect(p)->count(), 7);
        EXPECT_EQ(w->PeripheralConnect(p)->itemText(0), "<Nincs kapcsolat>");
        EXPECT_EQ(w->PeripheralConnect(p)->itemText(6), "Billentyűzet");
    }
    EXPECT_TRUE(w->EntryBox()->isHidden());
    Shot(w, "pio_panel");
}

TEST_F(PIOWindow, ModeLabelClicksCycleAndLampClicksChangeRegisters) {
    PIOObject* w = Open();
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(w->ModeLabel(1), Qt::LeftButton);
        seen << w->ModeLabel(1)->text();
    }
    EXPECT_EQ(seen, QStringList({"Mode: Bemenet (1)", "Mode: Bit vezérlés (3)", "Mode: Kimenet (0)", "Mode: Bemenet (1)"}));
    QTest::mouseClick(w->InterruptVectorLED(8 + 1), Qt::LeftButton);
    EXPECT_EQ(w->PIO().InterruptVector(1), 0x02);
    EXPECT_EQ(w->InterruptValueLabel(1)->text(), "02 (2)");
    QTest::mouseClick(w->InterruptVectorLED(8 + 1), Qt::LeftButton);
    EXPECT_EQ(w->PIO().InterruptVector(1), 0x00);
    QTest::mouseClick(w->InterruptControlLabel(7), Qt::LeftButton);
    EXPECT_EQ(w->InterruptControlLabel(7)->text(), "INT engedélyezve");
    QTest::mouseClick(w->IOControlLED(3), Qt::LeftButton);
    EXPECT_EQ(w->PIO().IOControl(0), 0x08);
    QTest::mouseClick(w->ResetButton(), Qt::LeftButton);
    EXPECT_EQ(w->PIO().IOControl(0), 0);
    EXPECT_EQ(w->ModeLabel(1)->text(), "Mode: Kimenet (0)");
}

TEST_F(PIOWindow, TheVectorEntryTakesHexDigitsAndMasks) {
    PIOObject* w = Open();
    QTest::mouseClick(w->InterruptValueLabel(0), Qt::LeftButton);
    ASSERT_TRUE(w->EntryBox()->isVisible());
    EXPECT_EQ(w->EnterTarget(), PIOObject::Entry::VectorA);
    QTest::keyClicks(w->EntryBox(), "1fge");
    EXPECT_EQ(w->EntryBox()->text(), "1FE");
    QTest::keyClick(w->EntryBox(), Qt::Key_Return);
    EXPECT_EQ(w->PIO().InterruptVector(0), 0xFE);
    EXPECT_EQ(w->InterruptValueLabel(0)->text(), "FE (254)");
    EXPECT_FALSE(w->EntryBox()->isVisible());
    QTest::mouseClick(w->InterruptValueLabel(0), Qt::LeftButton);
    QTest::keyClicks(w->EntryBox(), "20");
    QTest::keyClick(w->EntryBox(), Qt::Key_Escape);
    EXPECT_EQ(w->PIO().InterruptVector(0), 0xFE) << "Esc leaves the vector";
    QTest::mouseClick(w->Hardware()->AddressLabel(), Qt::LeftButton);
    EXPECT_EQ(w->EnterTarget(), PIOObject::Entry::Address);
    QTest::keyClicks(w->EntryBox(), "4b");
    QTest::keyClick(w->EntryBox(), Qt::Key_Return);
    EXPECT_EQ(w->PIO().PortAddress(), 0x48);
}

TEST_F(PIOWindow, EveryPeripheralAttachesToEveryPortAndReplacesThePrevious) {
    PIOObject* w = Open();
    for (int p = 0; p < 2; ++p) {
        for (int k = 1; k < PeripheralKindCount; ++k) {
            const auto kind = static_cast<PeripheralKind>(k);
            Choose(w, p, QString::fromUtf8(PeripheralEntryText(kind)));
            ASSERT_EQ(w->PIO().AttachedKind(p), kind);
            PeripheralWindow* pw = w->PeripheralWindowOf(p);
            ASSERT_NE(pw, nullptr);
            EXPECT_TRUE(frame_->ChildWindows().contains(pw));
            EXPECT_EQ(&pw->Model(), w->PIO().Attached(p));
            Shot(pw, QStringLiteral("peripheral_%1_%2").arg(p).arg(k));
        }
    }
    Choose(w, 0, QStringLiteral("Billentyűzet"));
    QPointer<PeripheralWindow> keyboard = w->PeripheralWindowOf(0);
    Choose(w, 0, QStringLiteral("LED sor"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(keyboard.isNull() || keyboard->IsUnloaded()) << "the keyboard window closed";
    EXPECT_NE(qobject_cast<LEDLineWindow*>(w->PeripheralWindowOf(0)), nullptr);
    Choose(w, 0, QStringLiteral("<Nincs kapcsolat>"));
    EXPECT_EQ(w->PIO().Attached(0), nullptr);
    EXPECT_EQ(w->PeripheralWindowOf(0), nullptr);
}

TEST_F(PIOWindow, TypingAndSwitchesReachThePortAndOutputsReachTheWindows) {
    PIOObject* w = Open();
    PIODevice& pio = w->PIO();
    pio.ServiceIORQ_WR(2, 0x4F);  // A: input
    Choose(w, 0, QStringLiteral("Billentyűzet"));
    auto* kbd = qobject_cast<KeyboardWindow*>(w->PeripheralWindowOf(0));
    ASSERT_NE(kbd, nullptr);
    QTest::keyClicks(kbd->Keys(), "a");
    EXPECT_EQ(pio.ServiceIORQ_RD(0), 97);
    EXPECT_EQ(kbd->Keys()->text(), "a");
    QTest::keyClick(kbd->Keys(), Qt::Key_Return);
    EXPECT_EQ(pio.ServiceIORQ_RD(0), 13);
    QKeyEvent hungarian(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ű"));
    QCoreApplication::sendEvent(kbd->Keys(), &hungarian);
    EXPECT_EQ(pio.ServiceIORQ_RD(0), 0xFB);
    Shot(kbd, "keyboard_typed");

    Choose(w, 1, QStringLiteral("Bit vezérlés"));
    pio.ServiceIORQ_WR(3, 0xCF);
    pio.ServiceIORQ_WR(3, 0x0F);
    pio.ServiceIORQ_WR(1, 0xF0);
    auto* bits = qobject_cast<BitControlWindow*>(w->PeripheralWindowOf(1));
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->LED(7)->Shown(), DevicePicture::LEDon);
    QTest::mouseClick(bits->Switch(0), Qt::LeftButton);
    EXPECT_EQ(pio.PortData(1), 0xF1);
    EXPECT_EQ(w->ReadyData(1)->text(), "F1 (241)");
    Shot(bits, "bit_control");

    Choose(w, 0, QStringLiteral("Vonal bemenet"));
    auto* line = qobject_cast<InputLineWindow*>(w->PeripheralWindowOf(0));
    ASSERT_NE(line, nullptr);
    QTest::mouseClick(line->Switch(7), Qt::LeftButton);
    QTest::mouseClick(line->Switch(0), Qt::LeftButton);
    EXPECT_EQ(line->ValueLabel()->text(), "81 (129)");
    QTest::mouseClick(line->SetButton(), Qt::LeftButton);
    EXPECT_EQ(pio.ServiceIORQ_RD(0), 0x81);
    Shot(line, "input_line");
    Shot(w, "pio_in_use");
}

TEST_F(PIOWindow, TheTerminalShowsWhatThePortHandsOverAndAClosedWindowStaysAttached) {
    PIOObject* w = Open();
    Choose(w, 0, QStringLiteral("Képernyő"));
    auto* screen = qobject_cast<GreenScreen*>(w->PeripheralWindowOf(0));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Képernyő");
    EXPECT_EQ(screen->Glass()->width(), screen->Glass()->CellSize().width() * 80);
    screen->DelayBox()->setText(QStringLiteral("0"));
    PIODevice& pio = w->PIO();
    const std::string text = "\x1b[30;10mTessera Z80 \xe1rv\xedzt\xfbr\xf5 t\xfck\xf6rf\xfar\xf3g\xe9p\x07\r\n";
    for (unsigned char c : text) {
        pio.ServiceIORQ_WR(0, c);
        pio.ClockTick(2);
        pio.ClockTick(2);
    }
    auto& model = static_cast<TerminalModel&>(*pio.Attached(0));
    EXPECT_EQ(model.RowBytes(10).substr(30, 7), "Tessera");
    Shot(screen, "terminal");

    screen->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(pio.Attached(0), nullptr) << "the model stays attached";
    EXPECT_EQ(pio.Attached(0)->ReadyDelayValue(), 0) << "with its last delay";
    pio.ServiceIORQ_WR(0, 'Z');
    pio.ClockTick(2);
    pio.ClockTick(2);
    EXPECT_EQ(model.RowBytes(11)[0], 'Z') << "delivered to the invisible model";
}

}  // namespace
}  // namespace tessera
