// The rack and the latch window, offscreen, inside the real frame.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "cpu/processor.h"
#include "devices/interrupting_device.h"
#include "devices/tests/test_devices.h"
#include "devices/device_base.h"
#include "devices/ctc.h"
#include "devices/dart.h"
#include "devices/ui/ctc_window.h"
#include "devices/ui/dart_window.h"
#include "devices/ui/device_pictures.h"
#include "devices/ui/hardware_frame.h"
#include "devices/ui/latch_window.h"
#include "devices/ui/pio_window.h"
#include "devices/ui/virtual_machine_window.h"
#include "frame/ui/main_form.h"
#include "frame/ui/tests/frame_fixture.h"
#include "frame/ui/window_registry.h"
#include "machine/machine.h"
#include "platform/events.h"
#include "platform/lamp_pictures.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/scoped_hook.h"
#include "platform/twips.h"

namespace tessera {
namespace {

// Checks the rack, the latch window and what the device panels have in common, inside the real
// frame. Windows are opened by pressing the rack's buttons, and the result is read both on the
// panels and in the machine's tables of components, ports and priorities. A device enters the
// component list when its window opens, takes its ports when its Set box is ticked, and gives
// everything back when the window is unloaded. Unloading takes effect at once, while the window
// object is deleted later, when the deferred deletes are flushed.
class DeviceWindows : public FrameFixture {
protected:
    // Can be called again at any time: a rack already open is brought up and returned, not made
    // anew.
    frmVirtualMachine* Rack() {
        frame_->mnuVirtualMachine_Click();
        return qobject_cast<frmVirtualMachine*>(frame_->LoadedWindow(WindowKind::VirtualMachine));
    }

    // Finds the new latch as the child window that was not there before the press. The rack has to
    // be open already, since the caller passes it in.
    LatchObject* PressLatch(frmVirtualMachine* rack) {
        const auto before = frame_->ChildWindows();
        QTest::mouseClick(rack->Button(RackDevice::Latch), Qt::LeftButton);
        for (QWidget* w : frame_->ChildWindows())
            if (!before.contains(w)) return qobject_cast<LatchObject*>(w);
        return nullptr;
    }

    // Compares the machine's tables with the latches that ought to be open, given in the order
    // they were made. The whole port table is searched, so a port left behind by a closed latch is
    // found as well as one that is missing.
    void ExpectTablesHoldOnly(const std::vector<LatchObject*>& open, const char* when) {
        std::vector<BusDevice*> expected;
        for (LatchObject* w : open) expected.push_back(&w->Latch());
        EXPECT_EQ(M().Components.InOrder(), expected) << when;
        for (int p = 0; p < 256; ++p) {
            // Stays null unless one of the open latches has its Set box ticked and stands at this
            // port; a latch answers at one port.
            BusDevice* holder = nullptr;
            for (LatchObject* w : open)
                if (w->Latch().AddressSet() && w->Latch().PortAddress() == p) holder = &w->Latch();
            ASSERT_EQ(M().OUTPorts(p), holder) << when << ", port " << p;
        }
    }
};

TEST_F(DeviceWindows, RackOpensOnceWithItsCaptions) {
    frmVirtualMachine* rack = Rack();
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ(Rack(), rack) << "a second View > Virtual machine shows the same rack";
    EXPECT_EQ(rack->windowTitle(), QStringLiteral("Virtuális gép"));
    EXPECT_EQ(rack->Button(RackDevice::CTC)->text(), QStringLiteral("&CTC"));
    EXPECT_EQ(rack->Button(RackDevice::PIO)->text(), QStringLiteral("&PIO"));
    EXPECT_EQ(rack->Button(RackDevice::DART)->text(), QStringLiteral("&DART"));
    EXPECT_EQ(rack->Button(RackDevice::Latch)->text(), QStringLiteral("&LATCH"));
    EXPECT_LT(rack->Button(RackDevice::CTC)->x(), rack->Button(RackDevice::PIO)->x());
    EXPECT_LT(rack->Button(RackDevice::DART)->x(), rack->Button(RackDevice::Latch)->x());
    // The width is compared within 30 twips, since it is kept in whole pixels and a twip is
    // smaller than a pixel.
    EXPECT_NEAR(rack->OuterWidthTwips(), 4530, 30);
}

// The rack has no minimise or maximise button and keeps its size. It, the
// registers window, the device panels and the peripheral windows, opened or
// clicked while a sizable window is maximised, come up at their own size
// below their title bars, in front of that window, which stays maximised.
TEST_F(DeviceWindows, FixedWindowsComeUpInFrontOfAMaximisedWindow) {
    // Supplies the sizable window that is kept maximised behind the others throughout the test.
    ASSERT_NE(OpenMemoryPage(), nullptr);
    auto* memory = qobject_cast<platform::ChildWindow*>(frame_->LoadedWindow(WindowKind::Memory));
    memory->SubWindow()->showMaximized();
    // Filled by the second and fourth steps and used by later ones, so the steps cannot be put in
    // another order freely.
    LatchObject* latch = nullptr;
    PIOObject* pio = nullptr;
    // The list is taken before Rack() runs, so the rack must already be open or it would be found
    // as the new window. The first step sees to that.
    const auto pressed = [this](RackDevice kind) {
        const auto before = frame_->ChildWindows();
        QTest::mouseClick(Rack()->Button(kind), Qt::LeftButton);
        for (QWidget* w : frame_->ChildWindows())
            if (!before.contains(w)) return qobject_cast<platform::ChildWindow*>(w);
        // The cast gives both return statements the same type, which a lambda without a declared
        // return type needs.
        return static_cast<platform::ChildWindow*>(nullptr);
    };
    // Clicks the frame around the window, halfway across and 6 pixels down, which falls on the
    // title bar.
    const auto clickedTitleBar = [](platform::ChildWindow* w) {
        QTest::mouseClick(w->SubWindow(), Qt::LeftButton, {}, QPoint(w->SubWindow()->width() / 2, 6));
        return w;
    };
    struct Step {
        const char* name;
        std::function<platform::ChildWindow*()> bringUp;
    };
    // Each step brings up one window in a different way and returns it, so the loop below can
    // apply the same checks to all of them.
    const Step steps[] = {
        {"the rack", [&] { return static_cast<platform::ChildWindow*>(Rack()); }},
        {"LATCH pressed", [&] { return latch = qobject_cast<LatchObject*>(pressed(RackDevice::Latch)); }},
        {"CTC pressed", [&] { return pressed(RackDevice::CTC); }},
        {"PIO pressed", [&] { return pio = qobject_cast<PIOObject*>(pressed(RackDevice::PIO)); }},
        {"DART pressed", [&] { return pressed(RackDevice::DART); }},
        {"an open panel clicked", [&] { return clickedTitleBar(latch); }},
        {"the PIO's LED line",
         [&] {
             // Picking an entry opens the peripheral's window without returning it; it is found as
             // the frame's active child.
             PickEntry(pio->PeripheralConnect(0), QStringLiteral("LED sor"));
             return qobject_cast<platform::ChildWindow*>(frame_->ActiveChild());
         }},
        {"an open PIO chosen in the Window menu",
         [&] {
             // Stands in for opening the menu, so its entries match the open windows before they
             // are searched.
             emit frame_->WindowMenu()->aboutToShow();
             // Compares the end of the text, because the entry has more in front of the window's
             // caption.
             for (QAction* entry : frame_->WindowMenu()->actions())
                 if (entry->text().endsWith(QStringLiteral(" PIO"))) entry->trigger();
             return static_cast<platform::ChildWindow*>(pio);
         }},
        {"the registers window",
         [&] {
             frame_->mnuRegisters_Click();
             return qobject_cast<platform::ChildWindow*>(frame_->LoadedWindow(WindowKind::Registers));
         }},
    };
    for (const Step& step : steps) {
        // Every step starts from the same state, with the maximised window in front. Otherwise a
        // step could pass because the one before had left a fixed window active.
        frame_->ActivateChild(memory);
        ASSERT_TRUE(memory->SubWindow()->isMaximized()) << step.name;
        platform::ChildWindow* w = step.bringUp();
        ASSERT_NE(w, nullptr) << step.name;
        ASSERT_NE(w, memory) << step.name;
        QMdiSubWindow* sub = w->SubWindow();
        EXPECT_EQ(frame_->ActiveChild(), w) << step.name;
        EXPECT_FALSE(sub->isMaximized()) << step.name;
        // Its own size: the size of a frame fixed in size, else the frame
        // that fits the window.
        const bool fixedFrame = sub->minimumSize() == sub->maximumSize();
        // A frame whose smallest and largest sizes are equal must have that size; any other is
        // compared with the size it asks for.
        EXPECT_EQ(sub->size(), fixedFrame ? sub->minimumSize() : sub->sizeHint()) << step.name << ": its own size";
        EXPECT_GE(w->y(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub))
            << step.name << ": below its title bar";
        // In stacking order the last window of the list is the topmost.
        EXPECT_EQ(frame_->MdiArea()->subWindowList(QMdiArea::StackingOrder).last(), sub) << step.name;
        EXPECT_TRUE(memory->SubWindow()->isMaximized()) << step.name << ": the maximised window stays so";
        // Qt adds the caption of a maximised child to the frame's title in square brackets, so the
        // brackets here would mean that the new window had been maximised.
        EXPECT_FALSE(frame_->windowTitle().contains(QLatin1Char('[') + w->windowTitle() + QLatin1Char(']')))
            << step.name << ": " << frame_->windowTitle().toStdString();
    }

    QMdiSubWindow* rack = Rack()->SubWindow();
    EXPECT_FALSE(rack->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(rack->minimumSize(), rack->maximumSize()) << "the rack keeps its size";
    // A double click on a title bar normally maximises a window, even one without the button.
    QTest::mouseDClick(rack, Qt::LeftButton, {}, QPoint(rack->width() / 2, 6));
    EXPECT_FALSE(rack->isMaximized()) << "a double click on its title bar";
}

// Lamps of different windows are compared picture by picture, so that both must draw from the same
// look.
TEST_F(DeviceWindows, TheLatchAndTheRegistersWindowShowTheSameLamps) {
    LatchObject* latch = PressLatch(Rack());
    ASSERT_NE(latch, nullptr);
    frame_->mnuRegisters_Click();
    auto* registers = frame_->LoadedWindow(WindowKind::Registers);
    ASSERT_NE(registers, nullptr);
    // The lamps are found by object name, LEDs0 being the lamp of bit 0.
    auto* latchLamp = latch->findChild<QLabel*>(QStringLiteral("LEDs0"));
    auto* registersLamp = registers->findChild<QLabel*>(QStringLiteral("M1LED"));
    ASSERT_NE(latchLamp, nullptr);
    ASSERT_NE(registersLamp, nullptr);
    EXPECT_EQ(latchLamp->pixmap().toImage(), registersLamp->pixmap().toImage()) << "both dark";
    // Written straight to the device, so no address has to be set first. 01H lights bit 0, the
    // lamp found above.
    latch->Latch().ServiceIORQ_WR(0, 0x01);
    EXPECT_EQ(latchLamp->pixmap().toImage(), platform::LampPixmap(true).toImage()) << "lit";
}

// Unlike the rack, which is opened once, a device may be there many times. Each press adds a
// device with its own key, counted from 0.
TEST_F(DeviceWindows, EachLatchPressCreatesANewDeviceWindow) {
    frmVirtualMachine* rack = Rack();
    LatchObject* a = PressLatch(rack);
    LatchObject* b = PressLatch(rack);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Latch"));
    EXPECT_TRUE(a->ToolWindowStyle());
    EXPECT_EQ(a->Latch().ComponentKeyText(), "0");
    EXPECT_EQ(b->Latch().ComponentKeyText(), "1");
    // Neither latch has its Set box ticked, so both are components while all 256 ports stay free.
    ExpectTablesHoldOnly({a, b}, "two latches");

    // The device windows belong to the frame, not to the rack, so closing and deleting the rack
    // must not take them along.
    rack->Unload();
    platform::FlushDeferredDeletes();
    ExpectTablesHoldOnly({a, b}, "closing the rack leaves the devices");
}

// The rack shows exactly these four buttons, and each opens the window that
// its device's file registered, captioned with the device's name, as a new
// member of Components. The buttons are taken from the rack as a user sees
// them, from left to right, so a row missing from the catalogue, a row too
// many, a caption changed or two buttons swapped fail.
TEST_F(DeviceWindows, TheRacksFourButtonsEachOpenTheirDevicesWindow) {
    struct Row {
        const char* button;
        const char* windowClass;
        const char* caption;
    };
    // The expected buttons from left to right. The class name is the one Qt's meta-object reports,
    // with its namespace.
    const Row rows[] = {{"&CTC", "tessera::CTCObject", "CTC"},
                        {"&PIO", "tessera::PIOObject", "PIO"},
                        {"&DART", "tessera::DARTObject", "DART"},
                        {"&LATCH", "tessera::LatchObject", "Latch"}};
    frmVirtualMachine* rack = Rack();
    ASSERT_NE(rack, nullptr);
    QList<QPushButton*> buttons = rack->findChildren<QPushButton*>();
    // The order in which findChildren returns the buttons says nothing about their place, so they
    // are sorted by their left edge.
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    std::vector<std::string> shown;
    for (QPushButton* b : buttons) {
        if (!shown.empty()) {
            // The text of this button has not been added yet, so the last index of shown is that
            // of its left neighbour. This button has to begin beyond the neighbour's right edge.
            EXPECT_GT(b->x(), buttons[shown.size() - 1]->geometry().right()) << "side by side";
        }
        shown.push_back(b->text().toStdString());
    }
    std::vector<std::string> expected;
    for (const Row& row : rows) expected.push_back(row.button);
    // Fatal, since the loop below takes buttons[i] for rows[i] and needs the same number in the
    // same order.
    ASSERT_EQ(shown, expected) << "the rack's buttons from left to right";
    size_t devices = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const auto before = frame_->ChildWindows();
        QTest::mouseClick(buttons[i], Qt::LeftButton);
        QWidget* opened = nullptr;
        for (QWidget* w : frame_->ChildWindows())
            if (!before.contains(w)) opened = w;
        ASSERT_NE(opened, nullptr) << row.button;
        EXPECT_STREQ(opened->metaObject()->className(), row.windowClass);
        EXPECT_EQ(opened->windowTitle(), QString::fromUtf8(row.caption));
        auto* device = qobject_cast<DeviceWindow*>(opened);
        ASSERT_NE(device, nullptr) << row.button;
        EXPECT_TRUE(device->ToolWindowStyle()) << row.button;
        EXPECT_TRUE(device->isVisible()) << row.button;
        // The count is raised inside the check, which evaluates it once: one press must add one
        // component, and the next line expects it at the end of the list.
        ASSERT_EQ(M().Components.InOrder().size(), ++devices) << row.button;
        EXPECT_EQ(M().Components.InOrder().back(), &device->Device()) << row.button;
    }
}

// The three interrupting devices' panels share one side column: the
// priority list, at most 1300 twips high, the reset button, which resets
// the device, and the address label, whose click opens the entry box over
// it.
TEST_F(DeviceWindows, TheInterruptingPanelsShareTheSideColumnAndTheAddressEntry) {
    // Runs the same checks on the three kinds through the base class DeviceWindow, so a panel that
    // lays out or wires its side column differently fails.
    frmVirtualMachine* rack = Rack();
    for (RackDevice kind : {RackDevice::CTC, RackDevice::PIO, RackDevice::DART}) {
        DeviceWindow* w = rack->CreateDeviceWindow(kind);
        ASSERT_NE(w, nullptr);
        const std::string name = w->windowTitle().toStdString();
        // Lets the layout settle, because heights and positions are measured next.
        QCoreApplication::processEvents();
        ASSERT_NE(w->Priority(), nullptr) << name;
        ASSERT_NE(w->ResetButton(), nullptr) << name;
        EXPECT_EQ(w->ResetButton()->text(), QStringLiteral("&Törlés")) << name;
        EXPECT_LE(w->Priority()->height(), platform::TwipsToPixelsY(1300, w)) << name;
        EXPECT_LT(w->Priority()->mapTo(w, QPoint(0, 0)).y(), w->ResetButton()->mapTo(w, QPoint(0, 0)).y()) << name;

        // The reset button resets the device: its request is withdrawn.
        auto& device = dynamic_cast<InterruptingDevice&>(w->Device());
        // Puts the request directly into the device, so that the reset has something to withdraw;
        // the check after it makes sure that it was really pending.
        device.RequestInterrupt(0);
        ASSERT_TRUE(device.INTPending()) << name;
        QTest::mouseClick(w->ResetButton(), Qt::LeftButton);
        EXPECT_FALSE(device.INTPending()) << name;

        QLabel* address = w->Hardware()->AddressLabel();
        QTest::mouseClick(address, Qt::LeftButton);
        ASSERT_TRUE(w->EntryBox()->isVisible()) << name;
        // The box must cover the whole label. The label's position is converted to the window's
        // coordinates first, since the two have different parents.
        EXPECT_TRUE(w->EntryBox()->geometry().contains(QRect(address->mapTo(w, QPoint(0, 0)), address->size())))
            << name;
        // Each of these devices takes four ports, so the low two bits are dropped: 2FH becomes
        // 2CH, which is 44.
        QTest::keyClicks(w->EntryBox(), QStringLiteral("2f"));
        QTest::keyClick(w->EntryBox(), Qt::Key_Return);
        EXPECT_FALSE(w->EntryBox()->isVisible()) << name;
        EXPECT_EQ(w->Device().PortAddress(), 0x2C) << name;
        EXPECT_EQ(address->text(), QStringLiteral("2C (44)")) << name;
        // Closes the panel before the next kind is opened, so each one is tested alone.
        w->Unload();
    }
}

// Device kinds whose windows this program does not contain are reported
// in a box; nothing else happens.
TEST_F(DeviceWindows, DeviceKindsWithoutAWindowAreReported) {
    frmVirtualMachine* rack = Rack();
    // An empty factory is what makes a row count as not built. It is replaced on this rack alone;
    // the catalogue keeps its own.
    for (RackDevice kind : {RackDevice::CTC, RackDevice::PIO, RackDevice::DART}) rack->SetDeviceFactory(kind, {});
    std::vector<QString> shown;
    // Records the text and answers OK at once; a real message box would wait for a user and stop
    // the test.
    platform::ScopedHook answer(platform::SetMessageBoxRunner, [&](const platform::MessageBoxRequest& r) {
        shown.push_back(r.text);
        return platform::MsgResult::OK;
    });
    const int windowsBefore = static_cast<int>(frame_->ChildWindows().size());
    QTest::mouseClick(rack->Button(RackDevice::CTC), Qt::LeftButton);
    QTest::mouseClick(rack->Button(RackDevice::PIO), Qt::LeftButton);
    QTest::mouseClick(rack->Button(RackDevice::DART), Qt::LeftButton);
    // Fatal, because the texts are read by index below. One report for each press is expected, in
    // the order of the presses.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Ez az ablak ebben a változatban még nem érhető el: CTC");
    EXPECT_EQ(shown[2], "Ez az ablak ebben a változatban még nem érhető el: DART");
    EXPECT_EQ(static_cast<int>(frame_->ChildWindows().size()), windowsBefore);
    EXPECT_TRUE(M().Components.empty());
}

// Follows one byte from the bus to the panel and back, first with the latch open and then held.
TEST_F(DeviceWindows, LatchWindowShowsTheByteTheBusWrote) {
    LatchObject* w = PressLatch(Rack());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ValueLabel()->text(), QStringLiteral("00 (0)"));
    EXPECT_EQ(w->Hardware()->title(), QStringLiteral("Eszköz"));
    EXPECT_EQ(w->Hardware()->DecoderLabel()->text(), QStringLiteral("Címdekóder"));
    EXPECT_EQ(w->Hardware()->AddressSet()->text(), QStringLiteral("&Beállít"));
    EXPECT_EQ(w->HoldBox()->text(), QStringLiteral("Latch"));

    // Switch 5 (bit 5) moves the latch to 20H; the Set box claims it.
    QTest::mouseClick(w->Hardware()->Switch(5), Qt::LeftButton);
    // The switches count in binary, so switch 5 alone stands for 2 to the power 5, which is 32 or
    // 20H.
    EXPECT_EQ(w->Hardware()->AddressLabel()->text(), QStringLiteral("20 (32)"));
    EXPECT_EQ(w->Hardware()->Switch(5)->Shown(), DevicePicture::DIPon);
    EXPECT_EQ(w->Hardware()->Switch(4)->Shown(), DevicePicture::DIPoff);
    w->Hardware()->AddressSet()->click();
    ASSERT_EQ(M().OUTPorts(0x20), &w->Latch());

    // Goes through the port table and not straight to the latch, so it also shows that the Set box
    // connected the port.
    M().OUTPorts(0x20)->ServiceIORQ_WR(0x20, 0xF8);
    // F8H has bits 3 to 7 set, hence the lamps from 3 up are lit and 0 to 2 are dark.
    EXPECT_EQ(w->ValueLabel()->text(), QStringLiteral("F8 (248)"));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(w->LED(k)->Shown(), k >= 3 ? DevicePicture::LEDon : DevicePicture::LEDoff) << "lamp " << k;

    // Hold: the bus is shut out, a lamp click still turns a bit over.
    w->HoldBox()->click();
    // The port still leads to the latch, but while it is held the byte written is ignored and F8H
    // stays.
    M().OUTPorts(0x20)->ServiceIORQ_WR(0x20, 0x00);
    EXPECT_EQ(w->ValueLabel()->text(), QStringLiteral("F8 (248)"));
    // Turns over bit 0, so F8H becomes F9H. Reading the port returns the held value as well.
    QTest::mouseClick(w->LED(0), Qt::LeftButton);
    EXPECT_EQ(w->ValueLabel()->text(), QStringLiteral("F9 (249)"));
    EXPECT_EQ(M().OUTPorts(0x20)->ServiceIORQ_RD(0x20), 0xF9);
    // A tick box with three states can be partly ticked. This must count as held, so the bus write
    // after it changes nothing.
    w->HoldBox()->setCheckState(Qt::PartiallyChecked);
    M().OUTPorts(0x20)->ServiceIORQ_WR(0x20, 0x00);
    EXPECT_EQ(w->Latch().LatchValue(), 0xF9) << "a partly ticked box holds too";
}

// Whether label asks for no more room than it was given for any byte it
// can show as text(byte).
void ExpectRoomForEveryByte(QLabel* label, std::string (*text)(int byte), const char* which) {
    // Kept so that the label can be given back its own text after the loop, which overwrites it
    // 256 times.
    const QString shown = label->text();
    for (int byte = 0; byte < 256; ++byte) {
        label->setText(platform::QtText(text(byte)));
        // The width the text asks for must fit within the minimum the label was given. If a byte
        // asked for more, the panel would grow when that byte appeared.
        ASSERT_LE(label->sizeHint().width(), label->minimumWidth()) << which << ": " << label->text().toStdString();
    }
    label->setText(shown);
}

// A byte label is made as wide as the widest byte in the font it uses, which
// is not always FF, so that a panel keeps its size whichever byte it shows.
TEST(ByteLabel, AsksForNoMoreRoomThanItWasGivenWhicheverByteItShows) {
    QLabel label;
    MakeByteLabel(&label);
    ExpectRoomForEveryByte(&label, DeviceByteText, "a byte label");
}

// The interrupting devices' vector labels and the counter/timer's counts may
// show any byte too, as may the serial device's data label.
TEST_F(DeviceWindows, EveryByteLabelOfThePanelsHasRoomForEveryByte) {
    // One panel of each interrupting kind is opened, and their labels are then measured in the
    // fonts they have there.
    frmVirtualMachine* rack = Rack();
    const auto press = [&](RackDevice device) {
        const auto before = frame_->ChildWindows();
        QTest::mouseClick(rack->Button(device), Qt::LeftButton);
        for (QWidget* w : frame_->ChildWindows())
            if (!before.contains(w)) return w;
        // Cast to the type of the other return, so that the lambda has a single return type.
        return static_cast<QWidget*>(nullptr);
    };
    auto* ctc = qobject_cast<CTCObject*>(press(RackDevice::CTC));
    auto* pio = qobject_cast<PIOObject*>(press(RackDevice::PIO));
    auto* dart = qobject_cast<DARTObject*>(press(RackDevice::DART));
    ASSERT_TRUE(ctc && pio && dart);
    // Each label is paired with the function that makes its text, since some put words in front of
    // the byte and need more room than the bare byte does.
    const struct {
        QLabel* label;
        std::string (*text)(int byte);
        const char* which;
    } labels[] = {
        {ctc->VectorLabel(), DeviceByteText, "the counter/timer's vector"},
        {ctc->TimeConstantLabel(3), TimeConstantText, "a time constant"},
        {ctc->DownCounterLabel(3), DownCounterText, "a down-counter"},
        {pio->InterruptValueLabel(1), DeviceByteText, "the parallel device's vector"},
        {pio->ReadyData(1), DeviceByteText, "the parallel device's data"},
        {dart->VectorLabel(), DeviceByteText, "the serial device's vector"},
        {dart->DataLabel(), DARTDataText, "the serial device's data"},
    };
    for (const auto& l : labels) ExpectRoomForEveryByte(l.label, l.text, l.which);
}

// A program in RAM writes the latch with OUT (n),A and reads it back with
// IN A,(n); the window shows the byte.
TEST_F(DeviceWindows, ProgramOutputShowsInTheLatchWindow) {
    LatchObject* w = PressLatch(Rack());
    ASSERT_NE(w, nullptr);
    // The program below uses port 20H, so the latch must stand there and hold the port before the
    // processor runs.
    QTest::mouseClick(w->Hardware()->Switch(5), Qt::LeftButton);  // 20H
    w->Hardware()->AddressSet()->click();
    const int program[] = {0x3E, 0xF8, 0xD3, 0x20, 0x3E, 0x00, 0xDB, 0x20, 0x76};  // LD A,F8H; OUT (20H),A;
    int32_t a = 0;                                                                 // LD A,0; IN A,(20H); HALT
    // Stores the nine bytes from address 0, where the processor starts after its reset. The HALT
    // ends up at address 8.
    for (int byte : program) M().RAM.Store(a++, byte);
    Processor cpu(M());
    cpu.LoadState();
    cpu.Reset();
    // Stops when the program counter reaches the HALT at address 8. The limit of 20 rounds keeps a
    // program that runs astray from looping for ever.
    for (int i = 0; i < 20 && cpu.Registers()[Register::PC] != 8; ++i) {
        cpu.StepCPU();
        cpu.StepCPU();
    }
    EXPECT_EQ(w->ValueLabel()->text(), QStringLiteral("F8 (248)"));
    // The program sets A to 0 after the output, so F8H can only have come back through the input
    // instruction.
    EXPECT_EQ(cpu.Registers()[Register::A], 0xF8);
}

// A port has one holder. While one latch has it, another at the same address cannot ask for it.
TEST_F(DeviceWindows, SetBoxOfASecondLatchOnTheSamePortIsDisabled) {
    frmVirtualMachine* rack = Rack();
    LatchObject* a = PressLatch(rack);
    LatchObject* b = PressLatch(rack);
    // Both latches start at address 0, so this tick takes the port that the second one would want
    // too.
    a->Hardware()->AddressSet()->click();
    EXPECT_FALSE(b->Hardware()->AddressSet()->isEnabled());
    a->Unload();
    // The second panel has to notice the release by itself; nothing is done to it between the
    // closing and this check.
    EXPECT_TRUE(b->Hardware()->AddressSet()->isEnabled());
    b->Hardware()->AddressSet()->click();
    EXPECT_EQ(M().OUTPorts(0), &b->Latch());
}

// Closes three latches oldest first, newest first, and twice beginning with the middle one,
// because removing an entry from the middle of a table is where the others are most easily
// disturbed.
TEST_F(DeviceWindows, ClosingLatchWindowsInAnyOrderKeepsTheTablesConsistent) {
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
    for (const auto& order : orders) {
        frmVirtualMachine* rack = Rack();
        std::vector<LatchObject*> open;
        for (int i = 0; i < 3; ++i) {
            LatchObject* w = PressLatch(rack);
            ASSERT_NE(w, nullptr);
            // Gives the latches ports 10H, 20H and 30H, so that each can hold its own. The address
            // is set before the box is ticked.
            w->Latch().SetPortAddress(0x10 * (i + 1));
            w->Hardware()->AddressSet()->click();
            open.push_back(w);
        }
        // A copy, since open must keep its places for the indices in order while this list
        // shrinks.
        std::vector<LatchObject*> remaining = open;
        for (int i : order) {
            LatchObject* w = open[static_cast<size_t>(i)];
            w->Unload();
            // Taken out before the tables are compared, so the expectation already leaves out the
            // closed latch.
            std::erase(remaining, w);
            ExpectTablesHoldOnly(remaining, "after a close");
        }
        // Deletes the closed windows before the next order opens three new ones; the rack stays
        // open and is used again.
        platform::FlushDeferredDeletes();
        EXPECT_TRUE(M().Components.empty());
    }
}

// Closing the frame's children has to free the machine's tables at once, and the window objects go
// when the deferred deletes run. The two are checked one after the other.
TEST_F(DeviceWindows, ClosingTheFrameGivesEverythingBack) {
    frmVirtualMachine* rack = Rack();
    // Becomes null when the window is deleted, which is how the last line sees the deletion.
    QPointer<LatchObject> w = PressLatch(rack);
    w->Hardware()->AddressSet()->click();
    ASSERT_TRUE(frame_->CloseAllChildren());
    EXPECT_TRUE(M().Components.empty());
    EXPECT_EQ(M().OUTPorts(0), nullptr);
    platform::FlushDeferredDeletes();
    EXPECT_TRUE(w.isNull());
}

// A window of an interrupting device: the hardware frame and the priority
// list over a test device.
class ChainWindow : public DeviceWindow {
public:
    // LoadDevice comes last, when the side column with its priority list and hardware frame has
    // been made. The device is shared, so the test can go on using it beside the window.
    explicit ChainWindow(std::shared_ptr<testing::ChainDevice> device) : DeviceWindow(device) {
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(MakeSideColumn(*device, SideColumn::Stacked));
        LoadDevice();
    }
};

// Two devices in one chain: each list offers the free positions and the device's own, so a move in
// one list must also change the other.
TEST_F(DeviceWindows, PriorityListShowsFreePositionsAndMovesTheDevice) {
    auto a = std::make_shared<testing::ChainDevice>(M());
    auto b = std::make_shared<testing::ChainDevice>(M());
    // The first window made gets position 1 and the second position 2; the expected rows below
    // rest on this order.
    auto* windowA = new ChainWindow(a);
    frame_->AddChild(windowA);
    auto* windowB = new ChainWindow(b);
    frame_->AddChild(windowB);
    QListWidget* listA = windowA->Priority()->PriorityList();
    QListWidget* listB = windowB->Priority()->PriorityList();
    EXPECT_EQ(windowB->Priority()->Caption()->text(), QStringLiteral("Prioritás"));
    EXPECT_EQ(windowB->Hardware()->Switch(0)->objectName(), QStringLiteral("AddressSwitch0"));
    // There are 60 positions. The one held by a is left out, which leaves 59, and b's list starts
    // at its own position, 2.
    ASSERT_EQ(listB->count(), 59);
    EXPECT_EQ(listB->item(0)->text(), QStringLiteral("2"));
    EXPECT_EQ(listB->currentRow(), 0);
    EXPECT_EQ(listA->item(1)->text(), QStringLiteral("3")) << "2 is taken by b";

    // The rows of b's list are 2, 3, 4, 5 and so on, because 1 belongs to a; so row 3 is position
    // 5 and not 4.
    listB->setCurrentRow(3);  // position 5
    EXPECT_EQ(b->PriorityPosition(), 5);
    EXPECT_EQ(listB->currentItem()->text(), QStringLiteral("5"));
    // a's list now reads 1, 2, 3, 4, 6: position 2 is offered again and 5 is gone.
    EXPECT_EQ(listA->item(1)->text(), QStringLiteral("2")) << "a's list follows at once";
    EXPECT_TRUE(listA->findItems(QStringLiteral("5"), Qt::MatchExactly).isEmpty());

    windowB->Unload();
    // With a alone in the chain, its list has all 60 positions again.
    EXPECT_EQ(listA->count(), 60) << "b's position is free again";
    EXPECT_EQ(M().Priority(5), nullptr);
}

}  // namespace
}  // namespace tessera
