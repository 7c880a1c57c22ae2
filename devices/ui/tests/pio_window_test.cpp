// The parallel device's window and the peripheral windows, offscreen inside
// the real frame: attaching each peripheral to each port, typing on the
// keyboard, flipping switches, changing modes and the vector from the panel.
// Screenshots go to $TESSERA_SCREENSHOTS when it is set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "devices/ui/peripheral_windows.h"
#include "devices/ui/pio_window.h"
#include "devices/ui/virtual_machine_window.h"
#include "frame/ui/main_form.h"
#include "frame/ui/tests/frame_fixture.h"
#include "frame/ui/window_registry.h"
#include "platform/message_box.h"
#include "platform/scoped_hook.h"

namespace tessera {
namespace {

// Drives the device panel and its peripheral windows by mouse, key and combo box, then compares
// what the widgets show with the registers of the PIODevice behind them. A test opens a panel,
// picks an entry for port 0 or 1, and reaches the resulting window through PeripheralWindowOf and
// its model through Attached. Bytes also go in from the processor's side through ServiceIORQ_WR,
// where addresses 0 and 1 are the data registers of the two ports and 2 and 3 their control
// registers. Input tests set the port's mode before any key is sent.
class PIOWindow : public FrameFixture {
protected:
    // Goes through the frame's menu to the rack window and has that create the panel, so each call
    // yields a further device. The check is an EXPECT because gtest's ASSERT macros need a
    // function returning void; on failure the caller receives null.
    PIOObject* Open() {
        frame_->mnuVirtualMachine_Click();
        auto* rack = qobject_cast<frmVirtualMachine*>(frame_->LoadedWindow(WindowKind::VirtualMachine));
        auto* w = rack ? qobject_cast<PIOObject*>(rack->CreateDeviceWindow(RackDevice::PIO)) : nullptr;
        EXPECT_NE(w, nullptr);
        return w;
    }
    // setCurrentText changes nothing when the entry is already current, so this helper suits a
    // first choice or a switch to another entry. Tests that pick the same entry again use
    // PickEntry instead. The processEvents call lets the new window settle before it is used.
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
        // Control labels are indexed port * 8 + bit, so port 1 has labels 8 to 15. Bit 7 is the
        // interrupt enable and bit 4 tells whether a mask byte follows; after a reset both are
        // off.
        EXPECT_EQ(w->InterruptControlLabel(p * 8 + 7)->text(), "INT tiltva");
        EXPECT_EQ(w->InterruptControlLabel(p * 8 + 4)->text(), "Nem maszk következik");
        ASSERT_EQ(w->PeripheralConnect(p)->count(), 7);
        EXPECT_EQ(w->PeripheralConnect(p)->itemText(0), "<Nincs kapcsolat>");
        EXPECT_EQ(w->PeripheralConnect(p)->itemText(6), "Billentyűzet");
    }
    // isHidden reads the box's own hidden state, whereas isVisible would also be false merely
    // because a parent was not shown.
    EXPECT_TRUE(w->EntryBox()->isHidden());
    Shot(w, "pio_panel");
}

// Clicks on the panel write the device's registers directly, with no control word sent. The vector
// and I/O control lamps toggle one bit each, and the labels are checked to follow the registers.
TEST_F(PIOWindow, ModeLabelClicksCycleAndLampClicksChangeRegisters) {
    PIOObject* w = Open();
    QStringList seen;
    // Four clicks on port 1 go 0 to 1, 1 to 3, 3 to 0 and 0 to 1 again. Mode 2, the bidirectional
    // one, is skipped, as a Z80 PIO offers it on port A alone.
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(w->ModeLabel(1), Qt::LeftButton);
        seen << w->ModeLabel(1)->text();
    }
    EXPECT_EQ(seen,
              QStringList({"Mode: Bemenet (1)", "Mode: Bit vezérlés (3)", "Mode: Kimenet (0)", "Mode: Bemenet (1)"}));
    // Lamp 8 + 1 is port 1, bit 1, hence 1 << 1 = 0x02; the second click clears the same bit.
    QTest::mouseClick(w->InterruptVectorLED(8 + 1), Qt::LeftButton);
    EXPECT_EQ(w->PIO().InterruptVector(1), 0x02);
    EXPECT_EQ(w->InterruptValueLabel(1)->text(), "02 (2)");
    QTest::mouseClick(w->InterruptVectorLED(8 + 1), Qt::LeftButton);
    EXPECT_EQ(w->PIO().InterruptVector(1), 0x00);
    QTest::mouseClick(w->InterruptControlLabel(7), Qt::LeftButton);
    EXPECT_EQ(w->InterruptControlLabel(7)->text(), "INT engedélyezve");
    QTest::mouseClick(w->IOControlLED(3), Qt::LeftButton);
    EXPECT_EQ(w->PIO().IOControl(0), 0x08);
    // The reset has to clear both ports: port 0 still holds I/O control 0x08 and port 1 was left
    // in mode 1 by the fourth click.
    QTest::mouseClick(w->ResetButton(), Qt::LeftButton);
    EXPECT_EQ(w->PIO().IOControl(0), 0);
    EXPECT_EQ(w->ModeLabel(1)->text(), "Mode: Kimenet (0)");
}

// One entry box serves several values, and EnterTarget tells which one Return will store. Return
// commits and hides the box, Escape drops the typed text.
TEST_F(PIOWindow, TheVectorEntryTakesHexDigitsAndMasks) {
    PIOObject* w = Open();
    QTest::mouseClick(w->InterruptValueLabel(0), Qt::LeftButton);
    ASSERT_TRUE(w->EntryBox()->isVisible());
    EXPECT_EQ(w->EnterTarget(), PIOObject::Entry::VectorA);
    // The g is refused as it is typed and the rest is upper-cased, leaving 1FE. On Return the
    // value is cut to eight bits: 0x1FE becomes 0xFE, or 254.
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
    // The device occupies four consecutive addresses, so the base must have its two low bits
    // clear: 0x4B, binary 01001011, is stored as 0x48.
    QTest::keyClicks(w->EntryBox(), "4b");
    QTest::keyClick(w->EntryBox(), Qt::Key_Return);
    EXPECT_EQ(w->PIO().PortAddress(), 0x48);
}

// The address label is one line, as on the other panels, and its entry box
// opens over it, covering it, inside the hardware frame.
TEST_F(PIOWindow, TheAddressEntryOpensOverItsOneLineLabelInsideTheFrame) {
    PIOObject* w = Open();
    QCoreApplication::processEvents();
    QLabel* label = w->Hardware()->AddressLabel();
    // The allowed height is one line of the label's own font plus its frame on both sides, with 4
    // pixels of slack, so the check holds for whichever font is in use.
    EXPECT_LE(label->height(), label->fontMetrics().height() + 2 * label->frameWidth() + 4) << "one line";
    QTest::mouseClick(label, Qt::LeftButton);
    ASSERT_TRUE(w->EntryBox()->isVisible());
    const QRect box = w->EntryBox()->geometry();
    // The label and the hardware frame are mapped into the panel's coordinates because geometry()
    // is relative to a widget's parent. The comparison relies on the entry box being a direct
    // child of the panel.
    const QRect over(label->mapTo(w, QPoint(0, 0)), label->size());
    const QRect frame(w->Hardware()->mapTo(w, QPoint(0, 0)), w->Hardware()->size());
    EXPECT_TRUE(box.contains(over)) << "the box covers the label";
    EXPECT_TRUE(frame.contains(box)) << "the box stays inside the hardware frame";
    Shot(w, "pio_address_entry");
}

// The keyboard's key box has the keyboard from the start: the first keys
// typed are sent, not written into the title box.
TEST_F(PIOWindow, ANewKeyboardTakesTheKeysAtOnce) {
    PIOObject* w = Open();
    // 0x4F is binary 01001111: the low four ones mark a mode word and the top bits 01 select mode
    // 1, input.
    w->PIO().ServiceIORQ_WR(2, 0x4F);  // A: input
    PickEntry(w->PeripheralConnect(0), QStringLiteral("Billentyűzet"));
    auto* kbd = qobject_cast<KeyboardWindow*>(w->PeripheralWindowOf(0));
    ASSERT_NE(kbd, nullptr);
    EXPECT_EQ(kbd->focusWidget(), kbd->Keys());
    // Typing goes to whichever widget really has the focus, not to the key box by name, so a wrong
    // focus would show up as a changed title and an unchanged port.
    QWidget* typedInto = kbd->focusWidget() ? kbd->focusWidget() : kbd->TitleBox();
    QTest::keyClicks(typedInto, "z");
    EXPECT_EQ(w->PIO().PortData(0), 'z');
    EXPECT_EQ(kbd->TitleBox()->text(), "Billentyűzet");
}

// A key the keyboard's code page lacks is refused with the message beep
// (through the beep hook, so a test hears it), and nothing is sent.
TEST_F(PIOWindow, AKeyTheKeyboardLacksBeepsAndSendsNothing) {
    PIOObject* w = Open();
    w->PIO().ServiceIORQ_WR(2, 0x4F);  // A: input
    PickEntry(w->PeripheralConnect(0), QStringLiteral("Billentyűzet"));
    auto* kbd = qobject_cast<KeyboardWindow*>(w->PeripheralWindowOf(0));
    ASSERT_NE(kbd, nullptr);
    int beeps = 0;
    // The counter is declared before the hook, so it outlives the lambda that holds it by
    // reference.
    platform::ScopedHook counter(platform::SetBeepHook, [&] { ++beeps; });
    // The character travels as the event's text, with no key code, so the refusal has to come from
    // converting that text.
    QKeyEvent lacking(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u4E2D"));
    QApplication::sendEvent(kbd->Keys(), &lacking);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(w->PIO().PortData(0), 0);
    // An accepted key afterwards shows that the refusal left the keyboard working and that the
    // beep count rises for refused keys, not for each key.
    QTest::keyClicks(kbd->Keys(), "q");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(w->PIO().PortData(0), 'q');
}

// Control codes have no pictures in the fonts: each is drawn as a
// placeholder of its own, on the terminal and on the keyboard.
TEST_F(PIOWindow, EachControlCodeShowsAPlaceholderOfItsOwn) {
    PIOObject* w = Open();
    Choose(w, 0, QStringLiteral("Képernyő"));
    auto* screen = qobject_cast<GreenScreen*>(w->PeripheralWindowOf(0));
    ASSERT_NE(screen, nullptr);
    // Feed hands the bytes straight to the model without the port. Backspace, tab and the others
    // must each fill a cell here and not move the cursor, so cells 0 to 3 hold the four codes.
    static_cast<TerminalModel&>(*w->PIO().Attached(0)).Feed("\x07\x08\x09\x7f");
    const QImage glass = screen->Glass()->grab().toImage();
    const QSize cell = screen->Glass()->CellSize();
    const auto cellImage = [&](int x) { return glass.copy(QRect(QPoint(x * cell.width(), 0), cell)); };
    // Cell 5 serves as the blank sample because cell 4 is where the next character would go.
    const QImage blank = cellImage(5);
    for (int a = 0; a < 4; ++a) {
        EXPECT_NE(cellImage(a), blank) << "cell " << a << " shows something";
        for (int b = a + 1; b < 4; ++b) EXPECT_NE(cellImage(a), cellImage(b)) << "cells " << a << " and " << b;
    }
    Shot(screen, "terminal_control_codes");

    w->PIO().ServiceIORQ_WR(3, 0x4F);  // B: input
    Choose(w, 1, QStringLiteral("Billentyűzet"));
    auto* kbd = qobject_cast<KeyboardWindow*>(w->PeripheralWindowOf(1));
    ASSERT_NE(kbd, nullptr);
    std::vector<QImage> shown;
    for (const char* code : {"\x08", "\x1b", "\x07"}) {  // Backspace, Escape, Ctrl+G
        // The code is sent as event text so that the key box receives the control character
        // itself. The box is grabbed after each key, before the next one replaces it.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromLatin1(code));
        QCoreApplication::sendEvent(kbd->Keys(), &key);
        shown.push_back(kbd->Keys()->grab().toImage());
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[0], shown[2]);
    EXPECT_NE(shown[1], shown[2]);
}

// Each new peripheral window opens offset from the last one, inside the
// frame, so that none hides another: here six terminals and keyboards.
TEST_F(PIOWindow, EachNewPeripheralWindowOpensOffsetFromTheLast) {
    // Collects the corners across three devices with two windows each, since the offset must carry
    // on from one device to the next and not start over per panel.
    std::vector<QPoint> opened;
    for (int k = 0; k < 3; ++k) {
        PIOObject* w = Open();
        QCoreApplication::processEvents();
        for (int p = 0; p < 2; ++p) {
            PickEntry(w->PeripheralConnect(p), p == 0 ? QStringLiteral("Képernyő") : QStringLiteral("Billentyűzet"));
            PeripheralWindow* pw = w->PeripheralWindowOf(p);
            ASSERT_NE(pw, nullptr);
            const QRect at = pw->SubWindow()->geometry();
            const QRect visible(QPoint(0, 0), frame_->MdiArea()->viewport()->size());
            // A window must fit wholly in the visible area or else sit at its origin. As the
            // corners must also differ, at most one of the six can use that exception.
            EXPECT_TRUE(visible.contains(at) || at.topLeft() == QPoint(0, 0)) << "window " << opened.size();
            for (const QPoint& earlier : opened) EXPECT_NE(at.topLeft(), earlier) << "window " << opened.size();
            opened.push_back(at.topLeft());
        }
    }
}

// A peripheral window the user closed comes back over the same model, with
// what it showed, when its entry is chosen again.
TEST_F(PIOWindow, AClosedPeripheralWindowComesBackWithItsState) {
    PIOObject* w = Open();
    PickEntry(w->PeripheralConnect(0), QStringLiteral("Képernyő"));
    PickEntry(w->PeripheralConnect(1), QStringLiteral("Képernyő"));
    auto* first = qobject_cast<GreenScreen*>(w->PeripheralWindowOf(0));
    auto* second = qobject_cast<GreenScreen*>(w->PeripheralWindowOf(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // The model's address is kept from before the closing, to prove later that the window came
    // back over the same object and not over a fresh one with equal content.
    PeripheralModel* model = w->PIO().Attached(0);
    static_cast<TerminalModel&>(*model).Feed("Szia");
    first->Unload();
    // Unload leaves the deletion to a posted event; flushing it makes the old window really go
    // before the entry is picked again. The pointer first must not be used from here on.
    platform::FlushDeferredDeletes();
    PickEntry(w->PeripheralConnect(0), QStringLiteral("Képernyő"));
    auto* back = qobject_cast<GreenScreen*>(w->PeripheralWindowOf(0));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->IsUnloaded());
    EXPECT_TRUE(frame_->ChildWindows().contains(back));
    EXPECT_EQ(w->PIO().Attached(0), model) << "the same model";
    EXPECT_EQ(&back->Model(), model);
    EXPECT_EQ(static_cast<TerminalModel&>(*model).RowBytes(0).substr(0, 4), "Szia");
    Shot(back, "terminal_back");

    // Chosen again while open: the same window, brought to the front.
    frame_->ActivateChild(second);
    // The other terminal was made active just before, so the final check passes only if this pick
    // activates the window again.
    PickEntry(w->PeripheralConnect(0), QStringLiteral("Képernyő"));
    EXPECT_EQ(w->PeripheralWindowOf(0), back);
    EXPECT_EQ(frame_->ActiveChild(), back);
}

// What the user typed into a title box belongs to the model: the window
// that comes back over it shows the typed title, for every kind that has one.
TEST_F(PIOWindow, AComingBackWindowKeepsTheTypedTitle) {
    PIOObject* w = Open();
    for (const char* entry : {"LED sor", "7 szegmenses kijelző", "Billentyűzet", "Vonal bemenet", "Bit vezérlés"}) {
        const QString kind = QString::fromUtf8(entry);
        PickEntry(w->PeripheralConnect(0), kind);
        PeripheralWindow* opened = w->PeripheralWindowOf(0);
        ASSERT_NE(opened, nullptr) << entry;
        ASSERT_NE(opened->TitleBox(), nullptr) << entry;
        // Selecting the text first makes the typing replace the default title instead of adding to
        // it.
        opened->TitleBox()->selectAll();
        QTest::keyClicks(opened->TitleBox(), QStringLiteral("Pult 1"));
        opened->Unload();
        platform::FlushDeferredDeletes();
        // The same kind is picked again, so the model stays attached and brings its title along; a
        // different kind would replace the model.
        PickEntry(w->PeripheralConnect(0), kind);
        PeripheralWindow* back = w->PeripheralWindowOf(0);
        ASSERT_NE(back, nullptr) << entry;
        EXPECT_EQ(back->TitleBox()->text().toStdString(), "Pult 1") << entry;
    }
}

// A peripheral's window is captioned with its kind's name and its title box
// starts with it; the screen has no title box.
TEST_F(PIOWindow, EachPeripheralWindowShowsItsNameInCaptionAndTitleBox) {
    struct Row {
        const char* entry;
        bool titleBox;
    };
    const Row rows[] = {{"Vonal bemenet", true}, {"LED sor", true},   {"7 szegmenses kijelző", true},
                        {"Bit vezérlés", true},  {"Képernyő", false}, {"Billentyűzet", true}};
    PIOObject* w = Open();
    for (const Row& row : rows) {
        const QString name = QString::fromUtf8(row.entry);
        Choose(w, 0, name);
        PeripheralWindow* pw = w->PeripheralWindowOf(0);
        ASSERT_NE(pw, nullptr) << row.entry;
        EXPECT_EQ(pw->windowTitle(), name);
        // The model keeps its title as UTF-8 bytes, so it is compared with the raw table entry and
        // not with the QString.
        EXPECT_EQ(pw->Model().title, row.entry);
        // An ASSERT, because a missing title box must end the test before the next check
        // dereferences it.
        ASSERT_EQ(pw->TitleBox() != nullptr, row.titleBox) << row.entry;
        if (row.titleBox) {
            EXPECT_EQ(pw->TitleBox()->text(), name);
        }
    }
}

// Each choice replaces the peripheral before it on the same port, while port 0 keeps its last one
// as port 1 goes through the list. Choosing no connection must remove both the model and the
// window.
TEST_F(PIOWindow, EveryPeripheralAttachesToEveryPortAndReplacesThePrevious) {
    PIOObject* w = Open();
    for (int p = 0; p < 2; ++p) {
        for (const PeripheralDescriptor& row : PeripheralDescriptors()) {
            const PeripheralKind kind = row.kind;
            if (kind == PeripheralKind::None) continue;
            Choose(w, p, QString::fromUtf8(row.name));
            ASSERT_EQ(w->PIO().AttachedKind(p), kind);
            PeripheralWindow* pw = w->PeripheralWindowOf(p);
            ASSERT_NE(pw, nullptr);
            EXPECT_TRUE(frame_->ChildWindows().contains(pw));
            EXPECT_EQ(&pw->Model(), w->PIO().Attached(p));
            Shot(pw, QStringLiteral("peripheral_%1_%2").arg(p).arg(static_cast<int>(kind)));
        }
    }
    Choose(w, 0, QStringLiteral("Billentyűzet"));
    // QPointer turns null when the window is destroyed, so it can be tested after the deletion.
    // Processing events does not carry out deferred deletes, so these are sent explicitly below.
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
    // The letter has no ASCII code and is sent as event text; the keyboard must turn it into its
    // single code page byte, 0xFB.
    QKeyEvent hungarian(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ű"));
    QCoreApplication::sendEvent(kbd->Keys(), &hungarian);
    EXPECT_EQ(pio.ServiceIORQ_RD(0), 0xFB);
    Shot(kbd, "keyboard_typed");

    Choose(w, 1, QStringLiteral("Bit vezérlés"));
    // 0xCF selects mode 3, bit control, and the byte after it is taken as the direction mask, so
    // the order matters. With 0x0F, bits 0 to 3 are inputs and bits 4 to 7 outputs; writing 0xF0
    // then raises the four outputs.
    pio.ServiceIORQ_WR(3, 0xCF);
    pio.ServiceIORQ_WR(3, 0x0F);
    pio.ServiceIORQ_WR(1, 0xF0);
    auto* bits = qobject_cast<BitControlWindow*>(w->PeripheralWindowOf(1));
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->LED(7)->Shown(), DevicePicture::LEDon);
    // Switch 0 drives an input bit, which is merged with the outputs: 0xF0 with 0x01 gives 0xF1,
    // or 241.
    QTest::mouseClick(bits->Switch(0), Qt::LeftButton);
    EXPECT_EQ(pio.PortData(1), 0xF1);
    EXPECT_EQ(w->ReadyData(1)->text(), "F1 (241)");
    Shot(bits, "bit_control");

    // This replaces the keyboard on port 0, which is still in input mode from the start of the
    // test. Switches 7 and 0 give 0x80 + 0x01 = 0x81, or 129, and the set button is pressed before
    // the port is read.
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
    // With the ready delay at 0, the two clock ticks after each write are enough for the terminal
    // to take the byte before the next one is written.
    screen->DelayBox()->setText(QStringLiteral("0"));
    PIODevice& pio = w->PIO();
    // The leading sequence places the cursor at column 30, row 10, which is where the row check
    // looks. The accented letters are single code page bytes, and the closing CR LF leaves the
    // cursor at the start of row 11.
    const std::string text = "\x1b[30;10mTessera Z80 \xe1rv\xedzt\xfbr\xf5 t\xfck\xf6rf\xfar\xf3g\xe9p\x07\r\n";
    // The unsigned type keeps bytes such as 0xE1 from becoming negative where plain char is
    // signed.
    for (unsigned char c : text) {
        pio.ServiceIORQ_WR(0, c);
        pio.ClockTick(2);
        pio.ClockTick(2);
    }
    // The reference stays usable after the window closes because the port, not the window, keeps
    // the model.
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
