// The serial device's window, offscreen inside the real frame: the two
// tabs, the lamps following the registers, the peripheral lists of each
// channel, the vector and address entry. Screenshots go to
// $TESSERA_SCREENSHOTS when it is set.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "devices/terminal.h"
#include "devices/ui/dart_window.h"
#include "devices/ui/virtual_machine_window.h"
#include "frame/ui/main_form.h"
#include "frame/ui/tests/frame_fixture.h"
#include "frame/ui/window_registry.h"
#include "machine/machine.h"
#include "platform/click_label.h"

namespace tessera {
namespace {

// Checks the serial device's window against its device: register lamps and their decoded labels,
// the tab of each channel, the entry box, and the windows opened by the peripheral lists. Tests
// write the ports below or set registers directly, then read the panel, or click the panel and
// read the device. The tabs only choose which channel the lamps show; the vector, the data label
// and the interrupt lamp belong to the whole device. In these port numbers bit 0 picks the channel
// and bit 1 picks control over data.
constexpr int DataA = 0, DataB = 1, ControlA = 2, ControlB = 3;

// The index of the lamp of bit in register r, as the panel numbers them.
int RegisterLamp(DARTReg r, int bit) { return static_cast<int>(r) * 8 + bit; }

class DARTWindow : public FrameFixture {
protected:
    // Asks the rack for the window directly instead of clicking its button. The check here is not
    // fatal, so null can come back to the caller.
    DARTObject* Open() {
        frame_->mnuVirtualMachine_Click();
        auto* rack = qobject_cast<frmVirtualMachine*>(frame_->LoadedWindow(WindowKind::VirtualMachine));
        auto* w = rack ? qobject_cast<DARTObject*>(rack->CreateDeviceWindow(RackDevice::DART)) : nullptr;
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Selects by text, then lets waiting events run before the caller looks for a window. Choosing
    // the entry that is already current changes no index and so signals nothing; PickEntry is used
    // for that case.
    static void Choose(QComboBox* list, const QString& entry) {
        list->setCurrentText(entry);
        QCoreApplication::processEvents();
    }
    static bool Lit(DARTObject* w, DARTReg r, int bit) {
        return w->CCWLED(RegisterLamp(r, bit))->Shown() == DevicePicture::LEDon;
    }
    static QString Label(DARTObject* w, DARTReg r, int bit) { return w->CCWLabel(RegisterLamp(r, bit))->text(); }
    // Asks whether the label would be seen if the window were, so the answer depends on the tab
    // shown and not on the window being on the screen.
    static bool LabelShown(DARTObject* w, DARTReg r, int bit) { return w->CCWLabel(RegisterLamp(r, bit))->isVisibleTo(w); }
};

// Pins the layout that the other tests index into: the order of the register frames, the texts and
// the lists of channel A, with the device as it is after a reset.
TEST_F(DARTWindow, OpensOnChannelAWithTheResetRegistersDecoded) {
    DARTObject* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "DART");
    ASSERT_EQ(w->Tabs()->count(), 2);
    EXPECT_EQ(w->Tabs()->tabText(0), "A csatorna");
    EXPECT_EQ(w->Tabs()->tabText(1), "B csatorna");
    EXPECT_EQ(w->ShownChannel(), 0);
    const QStringList frames{"RR0", "RR1", "WR0", "WR1", "WR3", "WR4", "WR5"};
    for (int r = 0; r < DARTRegisterCount; ++r)
        EXPECT_EQ(w->RegisterFrame(static_cast<DARTReg>(r))->title(), frames[r]);

    // A field of several bits has one label, at the lamp of its highest bit: the register pointer
    // in WR0 bits 0 to 2 is labelled at bit 2, the command in bits 3 to 5 at bit 5.
    EXPECT_EQ(Label(w, DARTReg::WR0, 2), "Regiszter 0");
    EXPECT_EQ(Label(w, DARTReg::WR0, 5), "Null kód");
    EXPECT_EQ(Label(w, DARTReg::WR1, 4), "Vevő INT tiltva");
    EXPECT_EQ(Label(w, DARTReg::WR3, 7), "Vétel: 5 bit/kar.");
    EXPECT_EQ(Label(w, DARTReg::WR4, 3), "Nem használt");
    EXPECT_EQ(Label(w, DARTReg::WR4, 7), "x1 óra mód");
    EXPECT_EQ(Label(w, DARTReg::WR5, 6), "Adás: <6 bit/kar.");
    EXPECT_EQ(Label(w, DARTReg::RR0, 1), "INT függő tár");
    EXPECT_TRUE(LabelShown(w, DARTReg::RR0, 1));
    EXPECT_FALSE(LabelShown(w, DARTReg::WR1, 2)) << "status affects vector is channel B's";
    EXPECT_EQ(w->CCWLabel(RegisterLamp(DARTReg::RR0, 6)), nullptr) << "a lamp without a label";

    // After a reset only "Tx buffer empty" is lit.
    for (int r = 0; r < DARTRegisterCount; ++r)
        for (int bit = 0; bit < 8; ++bit)
            EXPECT_EQ(Lit(w, static_cast<DARTReg>(r), bit), r == 0 && bit == 2) << "register " << r << " bit " << bit;

    EXPECT_EQ(w->VectorFrame()->title(), "Megszakítás vektor");
    EXPECT_EQ(w->VectorLabel()->text(), "00 (0)");
    EXPECT_EQ(w->DataLabel()->text(), "Adott/vett érték 00 (0)");
    EXPECT_EQ(w->INTLED()->Shown(), DevicePicture::LEDoff);
    EXPECT_EQ(w->ResetButton()->text(), "&Törlés");
    EXPECT_EQ(w->PeripheralConnect(0)->count(), 3);
    EXPECT_EQ(w->PeripheralConnect(0)->itemText(2), "Billentyűzet");
    EXPECT_EQ(w->OutputPeripheralConnect(0)->count(), 4);
    EXPECT_EQ(w->OutputPeripheralConnect(0)->itemText(3), "Képernyő");
    EXPECT_EQ(w->OutputPeripheralConnect(0)->currentText(), "<Nincs kapcsolat>");
    // Each channel has its own pair of lists, and those of the channel not shown are hidden with
    // its tab.
    EXPECT_TRUE(w->PeripheralConnect(0)->isVisibleTo(w));
    EXPECT_FALSE(w->PeripheralConnect(1)->isVisibleTo(w));
    EXPECT_FALSE(w->EntryBox()->isVisibleTo(w));
    Shot(w, "dart_panel");
}

// Changing tabs must be a pure change of view. Reading a register through the port would move the
// pointer, so the test sets up a pointer, a received byte and a request on channel B, and looks
// for them again after many tab changes.
TEST_F(DARTWindow, TabsShowTheirChannelAndChangeNothing) {
    DARTObject* w = Open();
    DARTDevice& dart = w->DART();
    // The receiver has to be on before the byte is strobed in further down.
    dart.SetRegister(1, DARTReg::WR3, DARTBit::RxEnable);
    dart.SetRegister(1, DARTReg::WR1, 0x14);  // every character, status affects vector
    dart.ServiceIORQ_WR(ControlB, 0x01);      // pointer at WR1
    dart.Strobe(1, 0x42);
    EXPECT_FALSE(Lit(w, DARTReg::RR0, 0)) << "channel B's byte changes no lamp of tab A";
    // The data label and the interrupt lamp react although tab A is shown, because they are shared
    // by both channels.
    EXPECT_EQ(w->DataLabel()->text(), "Adott/vett érték 42 (66)");
    EXPECT_EQ(w->INTLED()->Shown(), DevicePicture::LEDon);

    w->Tabs()->setCurrentIndex(1);
    EXPECT_EQ(w->ShownChannel(), 1);
    EXPECT_TRUE(Lit(w, DARTReg::RR0, 0));
    EXPECT_TRUE(Lit(w, DARTReg::WR1, 2));
    EXPECT_EQ(Label(w, DARTReg::WR1, 4), "INT minden vett kar. (P->V)");
    EXPECT_EQ(Label(w, DARTReg::WR0, 2), "Regiszter 1");
    EXPECT_FALSE(LabelShown(w, DARTReg::RR0, 1));
    EXPECT_TRUE(LabelShown(w, DARTReg::WR1, 2));
    EXPECT_EQ(Label(w, DARTReg::WR1, 2), "Státusz->vektor");
    EXPECT_FALSE(w->PeripheralConnect(0)->isVisibleTo(w));
    EXPECT_TRUE(w->OutputPeripheralConnect(1)->isVisibleTo(w));
    Shot(w, "dart_tab_b");

    // Ends on tab B again. If showing a tab read or wrote the device, ten changes would leave a
    // trace in the registers checked next.
    for (int i = 0; i < 5; ++i) {
        w->Tabs()->setCurrentIndex(0);
        w->Tabs()->setCurrentIndex(1);
    }
    EXPECT_EQ(dart.Register(1, DARTReg::WR0), 0x01) << "the pointer stays";
    // Bit 0, a byte received, plus bit 2, transmit buffer empty. The byte has not been taken.
    EXPECT_EQ(dart.Register(1, DARTReg::RR0), 0x05);
    EXPECT_EQ(dart.Register(1, DARTReg::WR1), 0x14);
    EXPECT_TRUE(dart.INTPending());
    EXPECT_TRUE(dart.SourcePending(DARTSource::ReceiveB));
    // RR1 holds 00H while RR0 holds 05H, so this value proves that the pointer was still at 1. The
    // read comes last because it uses the pointer up.
    EXPECT_EQ(dart.ServiceIORQ_RD(ControlB), 0x00) << "the pointer still names RR1";
}

// Walks through both directions on channel A, with the registers changing step by step, so each
// expected value depends on the lines before it.
TEST_F(DARTWindow, LampsFollowTheRegistersAndClicksReachTheDevice) {
    DARTObject* w = Open();
    DARTDevice& dart = w->DART();
    // Gives channel A a peripheral to hand its byte to, so the transmit buffer can become empty
    // again below.
    Choose(w->OutputPeripheralConnect(0), QStringLiteral("LED sor"));
    dart.ServiceIORQ_WR(DataA, 0x55);
    EXPECT_FALSE(Lit(w, DARTReg::RR0, 2)) << "a byte waits";
    EXPECT_EQ(w->DataLabel()->text(), "Adott/vett érték 55 (85)");
    // Gives the transmitter 80 clocks in all, enough to hand over the byte.
    for (int i = 0; i < 40; ++i) dart.ClockTick(2);
    EXPECT_TRUE(Lit(w, DARTReg::RR0, 2)) << "handed over";

    // The CTS lamp of channel A is how the user raises the line.
    QTest::mouseClick(w->CCWLED(RegisterLamp(DARTReg::RR0, 5)), Qt::LeftButton);
    // 04H for the empty transmit buffer plus 20H for CTS, the bit 5 just raised.
    EXPECT_EQ(dart.ServiceIORQ_RD(ControlA), 0x24);
    EXPECT_TRUE(Lit(w, DARTReg::RR0, 5));

    // A click on a WR0 lamp is a WR0 write: 10H resets the status bits.
    QTest::mouseClick(w->CCWLED(RegisterLamp(DARTReg::WR0, 4)), Qt::LeftButton);
    // 10H puts 2 into the command field, bits 3 to 5. The command clears the CTS bit raised above,
    // so RR0 falls from 24H back to 04H.
    EXPECT_EQ(Label(w, DARTReg::WR0, 5), "Külső/Státusz INT, törlés");
    EXPECT_FALSE(Lit(w, DARTReg::RR0, 5));
    EXPECT_EQ(dart.Register(0, DARTReg::RR0), 0x04);

    // The same code names a different command on each channel.
    dart.SetRegister(0, DARTReg::WR0, 0x38);
    // 38H sets all three command bits, which is code 7: a return from interrupt on channel A,
    // unused on channel B.
    dart.SetRegister(1, DARTReg::WR0, 0x38);
    EXPECT_EQ(Label(w, DARTReg::WR0, 5), "RETI");
    w->Tabs()->setCurrentIndex(1);
    EXPECT_EQ(Label(w, DARTReg::WR0, 5), "Nem használt");
    // Back to tab A, because the following checks read lamps and labels of that channel.
    w->Tabs()->setCurrentIndex(0);

    // A command to channel B acts while tab A is shown.
    dart.SetRegister(1, DARTReg::RR0, 0xA4);
    // Of A4H (bits 7, 5 and 2) the command takes away the two status bits and leaves 04H, the
    // empty transmit buffer.
    dart.ServiceIORQ_WR(ControlB, 0x10);
    EXPECT_EQ(dart.Register(1, DARTReg::RR0), 0x04);
    EXPECT_TRUE(Lit(w, DARTReg::RR0, 2));

    // Format bits show decoded.
    dart.ServiceIORQ_WR(ControlA, 0x04);
    // Goes to WR4, since the byte before set the pointer to 4, and returns the pointer to 0 so
    // that the next control byte is a WR0 write again. CCH has bits 2 and 3 set for two stop bits
    // and bits 6 and 7 for the x64 clock.
    dart.ServiceIORQ_WR(ControlA, 0xCC);
    EXPECT_EQ(Label(w, DARTReg::WR4, 3), "2 Stop bit/kar.");
    EXPECT_EQ(Label(w, DARTReg::WR4, 7), "x64 óra mód");
    dart.ServiceIORQ_WR(ControlA, 0x05);
    // Sets bit 5 alone of the field in bits 5 and 6, which stands for 7 bits a character.
    dart.ServiceIORQ_WR(ControlA, 0x20);
    EXPECT_EQ(Label(w, DARTReg::WR5, 6), "Adás: 7 bit/kar.");
    // Points at register 6, which this device does not have, so the label says unused.
    dart.ServiceIORQ_WR(ControlA, 0x06);
    EXPECT_EQ(Label(w, DARTReg::WR0, 2), "Nem használt");

    // Vector lamps, and the reset button.
    QTest::mouseClick(w->IntVector(6), Qt::LeftButton);
    EXPECT_EQ(dart.InterruptVector(), 0x40);
    EXPECT_EQ(w->VectorLabel()->text(), "40 (64)");
    QTest::mouseClick(w->CCWLED(RegisterLamp(DARTReg::WR3, 0)), Qt::LeftButton);
    EXPECT_TRUE(Lit(w, DARTReg::WR3, 0));
    QTest::mouseClick(w->ResetButton(), Qt::LeftButton);
    EXPECT_FALSE(Lit(w, DARTReg::WR3, 0));
    EXPECT_EQ(Label(w, DARTReg::WR4, 7), "x1 óra mód");
    EXPECT_EQ(w->VectorLabel()->text(), "40 (64)") << "the reset keeps the vector";
}

// The same box serves the vector and the address; EnterTarget tells which one the last click
// chose.
TEST_F(DARTWindow, TheEntryBoxSetsTheVectorAndTheAddressMasked) {
    DARTObject* w = Open();
    QTest::mouseClick(w->VectorLabel(), Qt::LeftButton);
    ASSERT_TRUE(w->EntryBox()->isVisible());
    EXPECT_EQ(w->EnterTarget(), DARTObject::Entry::Vector);
    // The g is refused and three digits stay. The vector is one byte, so 1FEH is applied as its
    // low byte, FEH.
    QTest::keyClicks(w->EntryBox(), "1fge");
    EXPECT_EQ(w->EntryBox()->text(), "1FE");
    QTest::keyClick(w->EntryBox(), Qt::Key_Return);
    EXPECT_FALSE(w->EntryBox()->isVisible());
    EXPECT_EQ(w->DART().InterruptVector(), 0xFE);
    EXPECT_EQ(w->VectorLabel()->text(), "FE (254)");
    EXPECT_TRUE(w->IntVector(1)->Shown() == DevicePicture::LEDon);

    QTest::mouseClick(w->VectorLabel(), Qt::LeftButton);
    QTest::keyClicks(w->EntryBox(), "20");
    QTest::keyClick(w->EntryBox(), Qt::Key_Escape);
    EXPECT_EQ(w->DART().InterruptVector(), 0xFE) << "Escape leaves the vector";
    QTest::mouseClick(w->VectorLabel(), Qt::LeftButton);
    QTest::keyClick(w->EntryBox(), Qt::Key_Return);
    EXPECT_EQ(w->DART().InterruptVector(), 0xFE) << "an empty box applies nothing";

    QTest::mouseClick(w->Hardware()->AddressLabel(), Qt::LeftButton);
    EXPECT_EQ(w->EnterTarget(), DARTObject::Entry::Address);
    QTest::keyClicks(w->EntryBox(), "13");
    QTest::keyClick(w->EntryBox(), Qt::Key_Return);
    // The device has four ports, so the low two bits are dropped: 13H becomes 10H.
    EXPECT_EQ(w->DART().PortAddress(), 0x10);
    EXPECT_EQ(w->Hardware()->AddressLabel()->text(), "10 (16)");
}

// Goes through each entry of the lists on both channels, then follows one keyboard and one screen
// through use, closing and reopening. A window is just a view here: the model belongs to the
// device's port and stays when the window goes.
TEST_F(DARTWindow, EachChannelTakesItsOwnPeripherals) {
    DARTObject* w = Open();
    DARTDevice& dart = w->DART();
    for (int ch = 0; ch < 2; ++ch) {
        w->Tabs()->setCurrentIndex(ch);
        for (PeripheralKind kind : ConnectListKinds(ConnectList::SerialOutput)) {
            Choose(w->OutputPeripheralConnect(ch), QString::fromUtf8(Describe(kind).name));
            ASSERT_EQ(dart.OutputKind(ch), kind);
            PeripheralWindow* pw = w->OutputWindowOf(ch);
            // The entry for no connection must leave no window behind from the kind chosen before
            // it.
            if (kind == PeripheralKind::None) {
                EXPECT_EQ(pw, nullptr);
                continue;
            }
            ASSERT_NE(pw, nullptr);
            EXPECT_TRUE(frame_->ChildWindows().contains(pw));
            // The window must show the very model attached to the port, not one of its own.
            EXPECT_EQ(&pw->Model(), dart.OutputPeripheral(ch));
        }
        for (PeripheralKind kind : ConnectListKinds(ConnectList::SerialInput)) {
            Choose(w->PeripheralConnect(ch), QString::fromUtf8(Describe(kind).name));
            ASSERT_EQ(dart.InputKind(ch), kind);
            EXPECT_EQ(w->InputWindowOf(ch) == nullptr, kind == PeripheralKind::None);
        }
    }

    // Channel B: a keyboard in, a screen out; the program echoes by hand.
    Choose(w->PeripheralConnect(1), QStringLiteral("Billentyűzet"));
    Choose(w->OutputPeripheralConnect(1), QStringLiteral("Képernyő"));
    // A QPointer turns null when the window is deleted, so the later checks can tell a closed
    // window from one still open.
    QPointer<PeripheralWindow> keyboard = w->InputWindowOf(1);
    auto* keys = qobject_cast<KeyboardWindow*>(keyboard.data());
    auto* screen = qobject_cast<GreenScreen*>(w->OutputWindowOf(1));
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(screen, nullptr);
    // With no delay set on the screen, the two ticks below are enough for the character to arrive.
    screen->DelayBox()->setText(QStringLiteral("0"));
    // Points at WR3; the 01H after it turns the receiver on, without which the typed key would not
    // be received.
    dart.ServiceIORQ_WR(ControlB, 0x03);
    dart.ServiceIORQ_WR(ControlB, 0x01);
    QTest::keyClicks(keys->Keys(), "k");
    EXPECT_TRUE(Lit(w, DARTReg::RR0, 0));
    // The read is the argument, so it runs before the write: it takes the received byte, which
    // clears RR0 bit 0, and the same byte then goes out to the screen.
    dart.ServiceIORQ_WR(DataB, dart.ServiceIORQ_RD(DataB));
    EXPECT_FALSE(Lit(w, DARTReg::RR0, 0));
    dart.ClockTick(2);
    dart.ClockTick(2);
    // The cast relies on the screen having been chosen above, whose model is a TerminalModel. The
    // echoed byte stands in the first column of the first row.
    EXPECT_EQ(static_cast<TerminalModel*>(dart.OutputPeripheral(1))->RowBytes(0)[0], 'k');
    EXPECT_EQ(dart.Register(0, DARTReg::RR0), 0x04) << "channel A saw nothing";

    // Choosing another output leaves the input's window open; choosing the
    // same entry again keeps the window.
    PeripheralWindow* before = w->OutputWindowOf(1);
    // False means that nothing changed: the kind was already connected, so neither the model nor
    // its window is replaced.
    EXPECT_FALSE(dart.ChooseOutputPeripheral(1, PeripheralKind::Screen));
    EXPECT_EQ(w->OutputWindowOf(1), before);
    Choose(w->OutputPeripheralConnect(1), QStringLiteral("LED sor"));
    EXPECT_EQ(w->InputWindowOf(1), keyboard.data());
    EXPECT_FALSE(keyboard->IsUnloaded());

    // A keyboard window the user closed stays closed when the other list
    // changes, and its model stays attached.
    keyboard->Unload();
    // Unload leaves the deletion for later; carrying it out now makes sure that the list change
    // below meets a window that is really gone.
    platform::FlushDeferredDeletes();
    Choose(w->OutputPeripheralConnect(1), QStringLiteral("7 szegmenses kijelző"));
    EXPECT_EQ(w->InputWindowOf(1), nullptr);
    EXPECT_EQ(dart.InputKind(1), PeripheralKind::Keyboard);
    // Its own entry chosen again brings it back over the same model.
    PeripheralModel* model = dart.InputPeripheral(1);
    // The list still shows this entry, because closing the window did not detach the keyboard. It
    // has to be picked as a user would, since setting the same text again would signal no change.
    PickEntry(w->PeripheralConnect(1), QStringLiteral("Billentyűzet"));
    ASSERT_NE(qobject_cast<KeyboardWindow*>(w->InputWindowOf(1)), nullptr);
    EXPECT_FALSE(w->InputWindowOf(1)->IsUnloaded());
    // A new window over the old model: the same address as before shows that nothing was
    // disconnected and made again.
    EXPECT_EQ(&w->InputWindowOf(1)->Model(), model);
    EXPECT_EQ(dart.InputPeripheral(1), model);
    Choose(w->PeripheralConnect(1), QStringLiteral("Vonal bemenet"));
    EXPECT_NE(qobject_cast<InputLineWindow*>(w->InputWindowOf(1)), nullptr);
    Shot(w, "dart_in_use");
}

// The peripheral windows are the frame's children and not the panel's, so they must survive both
// the closing and the deletion of the panel.
TEST_F(DARTWindow, PeripheralsOutliveTheClosedWindow) {
    DARTObject* w = Open();
    Choose(w->PeripheralConnect(0), QStringLiteral("Billentyűzet"));
    Choose(w->OutputPeripheralConnect(0), QStringLiteral("Képernyő"));
    QPointer<PeripheralWindow> keyboard = w->InputWindowOf(0);
    QPointer<PeripheralWindow> screen = w->OutputWindowOf(0);
    w->Unload();
    // Without this the panel would still exist, and the checks below would not show that its
    // deletion leaves the peripheral windows alone.
    platform::FlushDeferredDeletes();
    EXPECT_TRUE(M().Components.empty());
    ASSERT_FALSE(keyboard.isNull());
    ASSERT_FALSE(screen.isNull());
    EXPECT_FALSE(keyboard->IsUnloaded());
    EXPECT_FALSE(screen->IsUnloaded());
    // A key typed after the device has gone reaches nothing and harms nothing.
    QTest::keyClicks(qobject_cast<KeyboardWindow*>(keyboard.data())->Keys(), "x");
    // The text stays in the box, so the window still works as an input although no device takes
    // the key.
    EXPECT_EQ(qobject_cast<KeyboardWindow*>(keyboard.data())->Keys()->text(), "x");
}

}  // namespace
}  // namespace tessera
