// The disassembler window on the offscreen platform: range boxes, runs,
// breakpoints shared with the memory window, Save as, Print, Copy and the
// searches.
#include "decoder/ui/disassembler_window.h"

#include <gtest/gtest.h>

#include "machine/tests/poke.h"
#include "machine/tests/recording_listener.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <vector>

#include "files/tests/ordinary_user.h"
#include "frame/ui/main_form.h"
#include "frame/ui/memory_window.h"
#include "frame/ui/tests/frame_fixture.h"
#include "frame/ui/window_registry.h"
#include "frame/workbench.h"
#include "machine/machine.h"
#include "platform/clipboard.h"
#include "platform/common_dialog.h"
#include "platform/events.h"
#include "platform/hex_address_box.h"
#include "platform/listing_box.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/scoped_hook.h"
#include "platform/text_box.h"

namespace tessera {
namespace {

// Drives the disassembler window inside a real frame and checks the exact text of its listing,
// along with carets, files, dialogs and breakpoints. A test usually pokes bytes into memory, opens
// the window, runs a range and then compares. Poke stores bytes without making the window list
// again; a run or an announced write is needed for that. The range belongs to the workbench, the
// breakpoints to the machine and the last search to the frame, so those outlive a window that a
// test closes. Hooks stand in for the modal dialogs, which would otherwise wait for a user.
class DisassemblerWindowTest : public FrameFixture {
protected:
    // The base class sets up first. A fatal failure here, such as a temporary directory that could
    // not be made, keeps the test body from running.
    void SetUp() override {
        FrameFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }

    // Opening also sets the start address, so a plain Open() moves the start to 0000H whatever
    // range was remembered. The fixed size takes the place of the one showEvent derives from the
    // font and the frame's height. The result is null when no such window could be opened.
    frmDisassemble* Open(int32_t start = 0) {
        frmDisassemble* w = dynamic_cast<frmDisassemble*>(OpenDisassemblerAt(*frame_, start));
        if (w) w->SubWindow()->resize(500, 400);
        return w;
    }
    static QString Listing(frmDisassemble* w) { return w->DisassemblerOutput->Text(); }

    // Replaces the runner of modal dialogs with one that checks the dialog's type, counts it and
    // closes it at once. The caller must keep the returned hook in a variable for as long as
    // misses are to be counted. accept() comes before result(), so the runner returns the accepted
    // code.
    platform::ScopedHook<platform::ModalRunner> CountNotFound() {
        return {platform::SetModalRunner, [this](QDialog& d) {
                    EXPECT_NE(qobject_cast<frmFindNotFound*>(&d), nullptr);
                    ++notFound_;
                    d.accept();
                    return d.result();
                }};
    }
    // Receives the files that the tests save and print, and is deleted with its contents when the
    // fixture goes.
    QTemporaryDir dir_;
    // The number of "not found" dialogs answered by the hook of CountNotFound.
    int notFound_ = 0;
};

TEST_F(DisassemblerWindowTest, LoadShowsCaptionsRangeAndAnEmptyListing) {
    // The fields are written directly because StartAddress would put them in order. When the
    // window loads, StartAddress(2000H) raises the stop from 1000H to 2000H, and StopAddress then
    // reads the raised value. The constructor has to set the start first for both boxes to show
    // 2000.
    frame_->workbench().disassembly.RangeStart = 0x2000;
    frame_->workbench().disassembly.RangeStop = 0x1000;
    frmDisassemble* w = Open(0x2000);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(frame_->LoadedWindow(WindowKind::Disassembler), nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Visszafordítás"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("&Kezdet"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("&Vég"));
    EXPECT_EQ(w->DisassembleBtn->text(), QStringLiteral("Visszaf&ordít"));
    EXPECT_EQ(w->mnuFindNext->text(), QStringLiteral("Köve&tkező"));
    EXPECT_EQ(w->mnuMemoryViewer->text(), QStringLiteral("&Memóriaszerkesztő"));
    EXPECT_EQ(w->mnuSaveAs->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(w->mnuToggleBreakpoint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_EQ(w->Address[0]->text(), QStringLiteral("2000"));
    EXPECT_EQ(w->Address[1]->text(), QStringLiteral("2000"))
        << "a remembered start above the stop lists that start alone";
    // Opening fills the boxes but runs nothing, so the listing stays empty until a run is asked
    // for.
    EXPECT_TRUE(Listing(w).isEmpty());
    EXPECT_EQ(frame_->LoadedWindow(WindowKind::Disassembler), w);
}

TEST_F(DisassemblerWindowTest, ClosingKeepsTheRangeAndReopeningShowsAnEmptyListing) {
    frmDisassemble* w = Open();
    w->Disassemble(0x0100, 0x0103);
    ASSERT_FALSE(Listing(w).isEmpty());
    w->mnuClose->trigger();
    EXPECT_TRUE(w->IsUnloaded());
    // Closing unloads the window at once, but the object is still there to be asked IsUnloaded().
    // Its deletion is deferred and happens in this call, so w must not be used after it.
    platform::FlushDeferredDeletes();
    EXPECT_EQ(frame_->LoadedWindow(WindowKind::Disassembler), nullptr);

    // Reopened through the frame and not with Open(), which would set the start to 0000H and hide
    // whether 0100H was remembered.
    w = qobject_cast<frmDisassemble*>(frame_->ShowSingleInstance(WindowKind::Disassembler, "Visszafordítás"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Address[0]->text(), QStringLiteral("0100"));
    EXPECT_EQ(w->Address[1]->text(), QStringLiteral("0103"));
    EXPECT_TRUE(Listing(w).isEmpty());
}

TEST_F(DisassemblerWindowTest, StartAddressRaisesTheStopButLeavesItsBox) {
    Poke(M().RAM, 0x1234, {0x01, 0x34, 0x12});
    // The window loads with 0000 in both boxes. StartAddress(1234H) then raises the stop in the
    // range to 1234H but writes the first box alone, so the second box and the range differ on
    // purpose.
    frmDisassemble* w = Open(0x1234);  // the memory window's Disassemble item
    EXPECT_EQ(frame_->workbench().disassembly.RangeStart, 0x1234);
    EXPECT_EQ(frame_->workbench().disassembly.RangeStop, 0x1234);
    EXPECT_EQ(w->Address[0]->text(), QStringLiteral("1234"));
    EXPECT_EQ(w->Address[1]->text(), QStringLiteral("0000")) << "the stop box is not rewritten";
    // The run takes its limits from the range, not from the text of the boxes: 1234H to 1234H,
    // although the stop box shows 0000. An instruction that begins inside the range is listed
    // whole, so the operand bytes at 1235H and 1236H are read too, low byte first.
    w->DisassembleBtn->click();
    EXPECT_EQ(Listing(w), QStringLiteral("1234    LD   BC,1234H\r\n"));

    // The memory window's Disassemble reaches the open window the same way.
    EXPECT_EQ(OpenDisassemblerAt(*frame_, 0x0042), w);
    EXPECT_EQ(w->Address[0]->text(), QStringLiteral("0042"));
}

TEST_F(DisassemblerWindowTest, TypedDigitsSetTheRangeAndEnterRuns) {
    frmDisassemble* w = Open();
    w->Address[0]->setSelection(0, 1);  // what gaining the focus does
    // After these four digits the start is 0A01H while the stop is still 0000H. Typing puts
    // nothing in order, so the crossed range stands until the second box is filled.
    QTest::keyClicks(w->Address[0], "0a01");
    EXPECT_EQ(w->Address[0]->text(), QStringLiteral("0A01")) << "typed letters are upper-cased";
    QTest::keyClick(w->Address[1], Qt::Key_Home);
    w->Address[1]->setSelection(0, 1);
    // Each accepted digit overwrites one cell and moves on: 0, A and 0 fill the first three. The g
    // is dropped without moving, so the 2 lands in the fourth cell and gives 0A02.
    QTest::keyClicks(w->Address[1], "0a0g2 ");
    EXPECT_EQ(w->Address[1]->text(), QStringLiteral("0A02")) << "G and a blank change nothing";
    EXPECT_EQ(frame_->workbench().disassembly.RangeStart, 0x0A01);
    EXPECT_EQ(frame_->workbench().disassembly.RangeStop, 0x0A02);
    // The window's event filter catches Return and Enter in either address box and calls Run, so
    // no click on the button is needed.
    QTest::keyClick(w->Address[1], Qt::Key_Return);
    EXPECT_EQ(Listing(w), QStringLiteral("0A01    NOP\r\n0A02    NOP\r\n")) << "Enter in a box runs the listing";
    QTest::keyClick(w->Address[0], Qt::Key_Enter);
    EXPECT_EQ(Listing(w), QStringLiteral("0A01    NOP\r\n0A02    NOP\r\n"));
}

TEST_F(DisassemblerWindowTest, DigitsTypedIntoABoxJustWrittenFillItFromTheLeft) {
    platform::TextBox* page = OpenMemoryPage();
    ASSERT_NE(page, nullptr);
    frame_->activateWindow();
    // QApplication::focusWidget() gives null while the application has no active window, so the
    // focus checks below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    // A line of the page starts with four address digits and a mark column, followed by three
    // characters for each byte. Byte 4 is therefore at 5 + 12 = 17.
    page->Select(5 + 3 * 4, 1);  // byte 0004
    qobject_cast<Memory*>(frame_->LoadedWindow(WindowKind::Memory))->mnuDisassemble->trigger();
    auto* w = qobject_cast<frmDisassemble*>(frame_->LoadedWindow(WindowKind::Disassembler));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), w->Address[0]);
    EXPECT_EQ(w->Address[0]->text(), QStringLiteral("0004"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0100"));
    EXPECT_EQ(w->Address[0]->text(), QStringLiteral("0100"));
    EXPECT_EQ(frame_->workbench().disassembly.RangeStart, 0x0100);

    // A later write into the box that has the focus, its caret on a middle cell.
    const struct {
        const char* name;
        int box;
        std::function<void()> write;
        const char* typed;
        const char* text;
    } cases[] = {
        {"Disassemble of the memory window", 0, [&] { OpenDisassemblerAt(*frame_, 0x0042); }, "12ab", "12AB"},
        {"a run over a range", 1, [&] { w->Disassemble(0x0010, 0x0020); }, "0fff", "0FFF"},
    };
    for (const auto& c : cases) {
        w->Address[c.box]->setFocus();
        w->Address[c.box]->setSelection(2, 1);
        c.write();
        ASSERT_EQ(QApplication::focusWidget(), w->Address[c.box]) << c.name;
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        EXPECT_EQ(w->Address[c.box]->text(), QString::fromLatin1(c.text)) << c.name;
        const DisassemblyRange& range = frame_->workbench().disassembly;
        // Reads the box's text as hexadecimal and compares it with the range, which shows that the
        // typed digits reached the workbench and not just the screen.
        EXPECT_EQ(c.box == 0 ? range.RangeStart : range.RangeStop, QString::fromLatin1(c.text).toInt(nullptr, 16))
            << c.name;
    }
}

TEST_F(DisassemblerWindowTest, AddressBoxKeysThatChangeNothing) {
    frmDisassemble* w = Open(0x1234);
    platform::HexAddressBox* box = w->Address[0];
    // Each row gives the cell selected before the key and the one expected after it. The arrows
    // move by one cell and stop at 0 and 3 without wrapping round. The other keys leave the caret
    // where it was, and a single cell stays selected throughout, as overtyping needs.
    const struct {
        const char* name;
        Qt::Key key;
        int startCell;
        int endCell;
    } cases[] = {
        {"Delete", Qt::Key_Delete, 1, 1},       {"Home", Qt::Key_Home, 2, 2},      {"End", Qt::Key_End, 1, 1},
        {"Backspace", Qt::Key_Backspace, 2, 2}, {"Left at 0", Qt::Key_Left, 0, 0}, {"Right at 3", Qt::Key_Right, 3, 3},
        {"Left", Qt::Key_Left, 2, 1},           {"Right", Qt::Key_Right, 2, 3},
    };
    for (const auto& c : cases) {
        box->setSelection(c.startCell, 1);
        QTest::keyClick(box, c.key);
        EXPECT_EQ(box->text(), QStringLiteral("1234")) << c.name;
        EXPECT_EQ(box->selectionStart(), c.endCell) << c.name;
        EXPECT_EQ(box->selectedText().size(), 1) << c.name;
    }
    EXPECT_EQ(frame_->workbench().disassembly.RangeStart, 0x1234);

    // Menu shortcuts are not taken over by the boxes or the listing.
    for (QWidget* target : {static_cast<QWidget*>(w->Address[0]), static_cast<QWidget*>(w->DisassemblerOutput)}) {
        // Qt sends ShortcutOverride before it looks for a shortcut, and a widget that accepts it
        // gets the key as an ordinary key press instead. Ctrl+A, Ctrl+C and F3 reach the menu only
        // if the event comes back unaccepted.
        for (const QKeyCombination& key : {Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_C, QKeyCombination(Qt::Key_F3)}) {
            QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
            QCoreApplication::sendEvent(target, &override);
            EXPECT_FALSE(override.isAccepted()) << target->objectName().toStdString() << " " << key.toCombined();
        }
    }
}

TEST_F(DisassemblerWindowTest, ATinyWindowKeepsWorking) {
    frmDisassemble* w = Open();
    // At this size the space left for the listing would be negative, so Layout cuts it to 0. The
    // button's left edge is held at 2550 twips or more, 120 beyond the end of the stop box at 1815
    // + 615 = 2430.
    w->SubWindow()->resize(30, 30);
    EXPECT_GE(w->DisassemblerOutput->width(), 0);
    EXPECT_GE(w->DisassemblerOutput->height(), 0);
    w->Disassemble(0x0000, 0x0000);
    EXPECT_EQ(Listing(w), QStringLiteral("0000    NOP\r\n"));
    w->SubWindow()->resize(600, 500);
    EXPECT_GT(w->DisassemblerOutput->height(), 100) << "the listing fills the window again";
    EXPECT_GT(w->DisassembleBtn->x(), w->Address[1]->x());
}

TEST_F(DisassemblerWindowTest, StartAboveStopChangesNothing) {
    frmDisassemble* w = Open();
    w->Disassemble(0x0000, 0x0001);
    const QString before = Listing(w);
    // SetValue on a box goes through its ValueChanged handler, which stores the number as it is.
    // The window's own StartAddress would have raised the stop to 2000H. Run then finds 1000H
    // below 2000H and returns before it touches the old listing.
    w->Address[0]->SetValue(0x2000);
    w->Address[1]->SetValue(0x1000);
    EXPECT_EQ(frame_->workbench().disassembly.RangeStart, 0x2000) << "editing applies no ordering";
    EXPECT_EQ(frame_->workbench().disassembly.RangeStop, 0x1000);
    w->DisassembleBtn->click();
    EXPECT_EQ(Listing(w), before);
}

TEST_F(DisassemblerWindowTest, ListingKeysMoveTheCaretButNeverChangeTheText) {
    frmDisassemble* w = Open();
    w->Disassemble(0x0000, 0x0003);
    const QString text = Listing(w);
    platform::ListingBox* box = w->DisassemblerOutput;
    box->setFocus();
    // A NOP line has 11 characters and a two-character line break, so line n starts at 13 times n.
    // Position 15 is column 2 of the second line, and Down leads to 26 + 2 = 28.
    box->SetSelStart(15);
    // ListingKeyDown swallows whatever is not a page, end, home, up or down key. Left and Right
    // are swallowed as well, so they do not move the caret either.
    for (int key : {int(Qt::Key_X), int(Qt::Key_Delete), int(Qt::Key_Backspace), int(Qt::Key_Left), int(Qt::Key_Right),
                    int(Qt::Key_Space), int(Qt::Key_Return)}) {
        QTest::keyClick(box, Qt::Key(key));
        EXPECT_EQ(Listing(w), text) << "key " << key;
        EXPECT_EQ(box->SelStart(), 15) << "key " << key;
    }
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->SelStart(), 28) << "Down keeps the column";
    // The anchor stays at 28 and the caret goes up to 15, so the selection covers one whole line
    // length of 13. End and Home below then work from the caret's line, which runs from 13 to 24.
    QTest::keyClick(box, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(box->SelStart(), 15);
    EXPECT_EQ(box->SelLength(), 13) << "Shift extends the selection";
    QTest::keyClick(box, Qt::Key_End);
    EXPECT_EQ(box->SelStart(), 24) << "End: the end of the line";
    QTest::keyClick(box, Qt::Key_Home);
    EXPECT_EQ(box->SelStart(), 13);
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(box->SelStart(), text.size());
    QTest::keyClick(box, Qt::Key_PageUp);
    EXPECT_EQ(box->SelStart(), 0);
}

TEST_F(DisassemblerWindowTest, ToggleBreakpointRewritesColumnFiveAndAgreesWithTheMemoryWindow) {
    Poke(M().RAM, 0x0010, {0x01, 0x34, 0x12});
    platform::TextBox* page = OpenMemoryPage();
    ASSERT_NE(page, nullptr);
    frmDisassemble* w = Open();
    w->Disassemble(0x0010, 0x0013);
    ASSERT_EQ(Listing(w), QStringLiteral("0010    LD   BC,1234H\r\n0013    NOP\r\n"));
    const int lineOfMemory = 55;  // the memory page's line of 0010H
    ASSERT_EQ(page->Text().mid(lineOfMemory, 10), QStringLiteral("0010 01 34"));

    w->DisassemblerOutput->SetSelStart(7);
    // This toggle carries the origin Disassembler, to which the window's own BreakpointToggled
    // does not react. The listing is therefore not made again; the character at index 4 is
    // replaced in place and the caret is set back.
    w->mnuToggleBreakpoint->trigger();
    EXPECT_EQ(Listing(w), QStringLiteral("0010*   LD   BC,1234H\r\n0013    NOP\r\n"));
    EXPECT_EQ(w->DisassemblerOutput->SelStart(), 7) << "the caret stays";
    EXPECT_TRUE(M().BreakPoints.CheckBreakPoint(0x0010, 1));
    EXPECT_EQ(page->Text().mid(lineOfMemory, 10), QStringLiteral("0010*01 34"))
        << "the memory window shows the same breakpoint";

    w->mnuToggleBreakpoint->trigger();
    EXPECT_EQ(Listing(w), QStringLiteral("0010    LD   BC,1234H\r\n0013    NOP\r\n"));
    EXPECT_FALSE(M().BreakPoints.CheckBreakPoint(0x0010, 1));
    EXPECT_EQ(page->Text().mid(lineOfMemory, 10), QStringLiteral("0010 01 34"));

    // The memory window toggles 0011H: the listing is re-run and marks the
    // instruction that holds it, caret kept.
    w->DisassemblerOutput->SetSelStart(30);
    M().ToggleBreakPoint(0x0011, Origin::MemoryWindow);
    EXPECT_EQ(Listing(w), QStringLiteral("0010*   LD   BC,1234H\r\n0013    NOP\r\n"));
    EXPECT_EQ(w->DisassemblerOutput->SelStart(), 30);
    // Toggling the line sets its own address: "*" again; once more removes
    // 0010H and shows " " although 0011H is still set.
    w->DisassemblerOutput->SetSelStart(0);
    w->mnuToggleBreakpoint->trigger();
    EXPECT_EQ(Listing(w).left(5), QStringLiteral("0010*"));
    w->mnuToggleBreakpoint->trigger();
    // The mark follows the toggle of 0010H alone, because a toggle from the listing does not run
    // it again. A new run would show "*" on this line, since the instruction also holds 0011H.
    EXPECT_EQ(Listing(w).left(5), QStringLiteral("0010 "));
    EXPECT_TRUE(M().BreakPoints.CheckBreakPoint(0x0011, 1));
}

TEST_F(DisassemblerWindowTest, ToggleOnTheEmptyLastLineTakesTheLastInstruction) {
    Poke(M().RAM, 0xA000, {0x00, 0x3E, 0x05});
    frmDisassemble* w = Open();
    w->Disassemble(0xA000, 0xA001);
    const QString text = Listing(w);
    ASSERT_EQ(text, QStringLiteral("A000    NOP\r\nA001    LD   A,05H\r\n"));
    // The caret goes behind the last line break, to 13 + 20 = 33, where no instruction stands. The
    // toggle takes the line before it and leaves the caret at that line's end, 31.
    w->DisassemblerOutput->SetSelStart(text.size());
    w->mnuToggleBreakpoint->trigger();
    EXPECT_TRUE(M().BreakPoints.CheckBreakPoint(0xA001, 1)) << "a line beginning with a letter";
    EXPECT_EQ(Listing(w), QStringLiteral("A000    NOP\r\nA001*   LD   A,05H\r\n"));
    EXPECT_EQ(w->DisassemblerOutput->SelStart(), text.size() - 2) << "the caret goes to the end of the toggled line";

    // With no text the command returns before it looks for a line, so the breakpoint set at A001H
    // above remains the one that is counted.
    w->DisassemblerOutput->SetText(QString());
    w->mnuToggleBreakpoint->trigger();
    EXPECT_EQ(M().BreakPoints.BreakPointCount(), 1) << "an empty listing toggles nothing";
}

TEST_F(DisassemblerWindowTest, AddBreakpointRunsOnlyForAnAddressInTheRange) {
    Poke(M().RAM, 0x0100, {0x01, 0x34, 0x12});
    frmDisassemble* w = Open();
    w->Disassemble(0x0100, 0x0101);
    w->DisassemblerOutput->SetSelStart(5);
    Poke(M().RAM, 0x0100, {0x00});  // the memory changed; only a run shows it
    // 0102H holds the last byte of the listed LD BC, yet it counts as outside: the range 0100H to
    // 0101H decides, not the extent of the instructions shown. The listing still has the old
    // instruction, which proves that no run took place.
    for (int32_t outside : {0x00FF, 0x0102}) {
        w->AddBreakpoint(outside);
        EXPECT_EQ(Listing(w), QStringLiteral("0100    LD   BC,1234H\r\n")) << std::hex << outside;
    }
    // AddBreakpoint lists the range again but sets no breakpoint in the machine, so no "*"
    // appears. The bytes are now 00 34, which decode as two instructions of one byte each.
    w->AddBreakpoint(0x0101);
    EXPECT_EQ(Listing(w), QStringLiteral("0100    NOP\r\n0101    INC  (HL)\r\n"));
    EXPECT_EQ(w->DisassemblerOutput->SelStart(), 5) << "the caret stays where it was";

    // Inside a long listing the view stays where the user was reading.
    w->Disassemble(0x0000, 0x0FFF);
    // Most lines here are NOPs of 13 characters, so this lies near the 2000th of 4096 lines and
    // makes the box scroll. AddBreakpoint restores the caret before the scroll bar, because
    // setting the caret can scroll the view by itself.
    w->DisassemblerOutput->SetSelStart(13 * 2000);
    const int top = w->DisassemblerOutput->FirstVisibleLine();
    ASSERT_GT(top, 0);
    w->AddBreakpoint(0x0800);
    EXPECT_EQ(w->DisassemblerOutput->SelStart(), 13 * 2000);
    EXPECT_EQ(w->DisassemblerOutput->FirstVisibleLine(), top);
}

TEST_F(DisassemblerWindowTest, EditsAndAssembliesListAgainButTheRunningProgramDoesNot) {
    frmDisassemble* w = Open();
    w->Disassemble(0x0000, 0x0000);
    // The rows build on one another. The first two store FFH, but their origins do not refresh the
    // window, so it goes on showing the NOP of the first run. The row for the memory window then
    // brings out RST 56, which is 38H in decimal.
    const struct {
        Origin by;
        int byte;
        const char* listing;
    } writes[] = {
        {Origin::Processor, 0xFF, "0000    NOP\r\n"},         {Origin::RegisterEdit, 0xFF, "0000    NOP\r\n"},
        {Origin::MemoryWindow, 0xFF, "0000    RST  56\r\n"},  {Origin::Assembly, 0x00, "0000    NOP\r\n"},
        {Origin::FailedAssembly, 0xC7, "0000    RST  0\r\n"},
    };
    for (const auto& c : writes) {
        Poke(M().RAM, 0x0000, {c.byte});
        M().Wrote(0, 0, c.by);
        EXPECT_EQ(Listing(w), QString::fromLatin1(c.listing)) << OriginName(c.by);
    }
    EXPECT_EQ(frame_->LoadedWindow(WindowKind::Memory), nullptr) << "no memory window was opened";
    w->mnuClose->trigger();
    // This write is announced after the close but before the deferred delete. OnUnload has already
    // cancelled the subscription, so the closed window is not called.
    M().Wrote(0, 0, Origin::MemoryWindow);  // no window: nothing happens
    platform::FlushDeferredDeletes();
}

TEST_F(DisassemblerWindowTest, SaveAsWritesTheListingOrAssemblerSource) {
    Poke(M().RAM, 0x0001, {0x3E, 0x05});
    M().ToggleBreakPoint(0x0001, Origin::MemoryWindow);
    frmDisassemble* w = Open();
    w->Disassemble(0x0000, 0x0001);
    ASSERT_EQ(Listing(w), QStringLiteral("0000    NOP\r\n0001*   LD   A,05H\r\n"));
    // For an .asm name, in either case of letters, the first eight columns with address and mark
    // give way to two tabs. For .DIS the lines stay as shown, "*" included. Both forms end with
    // one more line break than the listing has.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"PROG.ASM", "\t\tNOP\r\n\t\tLD   A,05H\r\n\r\n"},
        {"prog.asm", "\t\tNOP\r\n\t\tLD   A,05H\r\n\r\n"},
        {"PROG.DIS", "0000    NOP\r\n0001*   LD   A,05H\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const QString path = dir_.filePath(c.name);
        auto answer = AnswerFileDialogs(path);
        w->mnuSaveAs_Click();
        EXPECT_EQ(FileContents(path), QByteArray(c.expected)) << c.name;
    }
    ASSERT_FALSE(fileRequests_.empty());
    EXPECT_EQ(fileRequests_.back().kind, platform::FileDialogRequest::Kind::Save);
    EXPECT_TRUE(fileRequests_.back().fileName.isEmpty()) << "the name is cleared first";
    // One entry for each of the three pairs of text and pattern in ListingFilter.
    EXPECT_EQ(fileRequests_.back().qtFilters.size(), 3);
    EXPECT_TRUE(fileRequests_.back().flags & platform::cdl::OFNOverwritePrompt);

    // Saving over an existing longer file replaces it whole.
    const QString path = dir_.filePath("PROG.DIS");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 1000 characters are far more than the listing has, so a save that overwrote the beginning
    // without replacing the file would leave a tail of x behind.
    old.write(QByteArray(1000, 'x'));
    old.close();
    auto answer = AnswerFileDialogs(path);
    w->mnuSaveAs_Click();
    EXPECT_EQ(FileContents(path), QByteArray("0000    NOP\r\n0001*   LD   A,05H\r\n\r\n"));
}

TEST_F(DisassemblerWindowTest, SaveAsCancelledOrFailedIsHandled) {
    frmDisassemble* w = Open();
    w->Disassemble(0x0000, 0x0000);
    auto messages = RecordMessages();
    {
        // An empty name plays the part of the user who cancels the dialog. The inner blocks keep
        // this answer apart from the one for the failed save.
        auto cancel = AnswerFileDialogs(QString());
        w->mnuSaveAs_Click();
        EXPECT_TRUE(messages_.empty()) << "a cancel writes nothing and says nothing";
        EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    }
    {
        // A folder cannot be written as a file: the user is told.
        auto answer = AnswerFileDialogs(dir_.path());
        w->mnuSaveAs_Click();
        ASSERT_EQ(messages_.size(), 1u);
        // The message holds the general text that the save did not succeed and, on a last line in
        // brackets, the reason: the path is a directory and not a file.
        EXPECT_TRUE(messages_[0].contains(QStringLiteral("nem sikerült"))) << messages_[0].toStdString();
        EXPECT_TRUE(messages_[0].endsWith(QStringLiteral("\n(Ez egy könyvtár, nem file)")))
            << messages_[0].toStdString();
        EXPECT_TRUE(QFileInfo(dir_.path()).isDir());
    }
}

TEST_F(DisassemblerWindowTest, SaveAsWritesThroughALinkAndKeepsAReadOnlyFile) {
    frmDisassemble* w = Open();
    w->Disassemble(0x0000, 0x0000);
    auto messages = RecordMessages();
    const QString target = dir_.filePath(QStringLiteral("target.lst"));
    const QString link =
        PutFileBehindLink(dir_.path(), QStringLiteral("target.lst"), QStringLiteral("link.lst"), "old");
    {
        auto answer = AnswerFileDialogs(link);
        w->mnuSaveAs_Click();
    }
    // The new text must go to the file the link points to. A save that replaced the link itself
    // would leave an ordinary file here and "old" in the target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    const QByteArray saved = FileContents(target);
    EXPECT_NE(saved, QByteArray("old"));
    EXPECT_TRUE(messages_.empty());

    QFile::setPermissions(target, QFileDevice::ReadOwner);
    const files::OrdinaryUser user;
    // The longer range gives 17 lines in place of one, so the second save has a different text to
    // write. Finding the first save's bytes at the end shows that the refused save changed
    // nothing.
    w->Disassemble(0x0000, 0x0010);
    {
        auto answer = AnswerFileDialogs(link);
        w->mnuSaveAs_Click();
    }
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].endsWith(QStringLiteral("\n(Nincs jogosultság a file eléréséhez)")))
        << messages_[0].toStdString();
    EXPECT_EQ(FileContents(target), saved);
}

TEST_F(DisassemblerWindowTest, SaveAsAsmGivesAssemblerSourceLines) {
    // Every kind of text the listing holds: prefixed, indexed, relative
    // jumps with their comments, RST in decimal and an undefined ED code.
    const std::vector<int> code = {0x01, 0x34, 0x12, 0xDD, 0x36, 0x05, 0x7F, 0xCB, 0x47, 0xED, 0xB0, 0x18,
                                   0xFE, 0x20, 0xF0, 0xFF, 0xFD, 0xCB, 0xFE, 0x16, 0xED, 0x00, 0xC9};
    for (size_t i = 0; i < code.size(); ++i) M().RAM.Store(static_cast<int32_t>(i), code[i]);
    M().ToggleBreakPoint(0x0003, Origin::MemoryWindow);
    frmDisassemble* w = Open();
    w->Disassemble(0x0000, 0x0016);
    const QString path = dir_.filePath("ROUND.ASM");
    auto answer = AnswerFileDialogs(path);
    w->mnuSaveAs_Click();
    const QByteArray source = FileContents(path);
    const QList<QByteArray> lines = source.split('\n');
    // Splitting at the line feed leaves the carriage return on each piece. The ten instructions
    // come first, then the empty line as a lone carriage return, then an empty piece after the
    // last line feed, which makes 12.
    ASSERT_EQ(lines.size(), 12) << "10 instructions, an empty line and nothing after its break";
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(lines[i].startsWith("\t\t")) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].endsWith('\r')) << lines[i].toStdString();
        // The instruction must follow the two tabs directly; a blank here would mean that part of
        // the address columns was left in the line.
        EXPECT_NE(lines[i][2], ' ') << lines[i].toStdString();
    }
    EXPECT_EQ(lines[1], QByteArray("\t\tLD   (IX+5),7FH\r")) << "no breakpoint mark left";
    EXPECT_EQ(lines[4], QByteArray("\t\tJR   -2         ; 000B\r")) << "the jump's target is a comment";
    EXPECT_EQ(lines[6], QByteArray("\t\tRST  56\r"));
    EXPECT_EQ(lines[10], QByteArray("\r"));
}

TEST_F(DisassemblerWindowTest, PrintGoesToThePrinterAndACancelEndsSilently) {
    frmDisassemble* w = Open();
    w->Disassemble(0x0000, 0x00FF);
    auto messages = RecordMessages();
    const QString pdf = dir_.filePath("listing.pdf");
    long flags = 0;
    // Takes the place of the print dialog: it records the flags the window passes and sends the
    // output to a PDF file. Returning true stands for a confirmed dialog.
    platform::ScopedHook dialog(platform::SetPrinterDialogRunner, [&](QPrinter& printer, long f) {
        flags = f;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    w->mnuPrint_Click();
    EXPECT_TRUE(FileContents(pdf).startsWith("%PDF")) << "the listing is printed";
    EXPECT_TRUE(flags & platform::cdl::PDNoSelection);
    EXPECT_TRUE(flags & platform::cdl::PDNoPageNums);

    // The file of the first print has to go, or the check below could not tell a cancelled print
    // from one that went through.
    QFile::remove(pdf);
    platform::SetPrinterDialogRunner([](QPrinter&, long) { return false; });
    w->mnuPrint_Click();
    EXPECT_FALSE(QFile::exists(pdf)) << "a cancel prints nothing";
    EXPECT_TRUE(messages_.empty()) << "and says nothing";
}

TEST_F(DisassemblerWindowTest, CopyAndTheEditMenuStates) {
    frmDisassemble* w = Open();
    // The window takes its last search from the frame when it loads, so the text is cleared here
    // to start without one.
    w->LastFind.clear();
    w->Disassemble(0x0000, 0x0001);
    EXPECT_TRUE(w->mnuCopy->isEnabled()) << "both enabled at load";
    EXPECT_TRUE(w->mnuFindNext->isEnabled());
    // The states are worked out when the menu is about to open; until then both items stay enabled
    // even with nothing selected. Emitting the signal does this without showing a menu.
    emit w->mnuEdit->aboutToShow();
    EXPECT_FALSE(w->mnuCopy->isEnabled()) << "nothing selected";
    EXPECT_FALSE(w->mnuFindNext->isEnabled()) << "nothing found yet";

    platform::SetClipboardText("keep");
    // The handler is called directly because triggering a disabled action does nothing in Qt, and
    // the test would then not reach the handler's own treatment of an empty selection.
    w->mnuCopy_Click();
    EXPECT_EQ(platform::ClipboardText(), QStringLiteral("keep")) << "an empty selection leaves the clipboard";
    // The instruction starts at column 8, after four address digits, the mark column and three
    // blanks.
    w->DisassemblerOutput->Select(8, 3);
    w->mnuCopy_Click();
    EXPECT_EQ(platform::ClipboardText(), QStringLiteral("NOP"));
    w->LastFind = "NOP";
    emit w->mnuEdit->aboutToShow();
    EXPECT_TRUE(w->mnuCopy->isEnabled());
    EXPECT_TRUE(w->mnuFindNext->isEnabled());
}

TEST_F(DisassemblerWindowTest, FindNextUsesTheLastSearchAndItsCaseRule) {
    frmDisassemble* w = Open();
    w->Disassemble(0x0000, 0x0003);
    auto notFound = CountNotFound();
    w->LastFind = "nop";
    w->FindIgnoreCase = 1;
    w->DisassemblerOutput->SetSelStart(0);
    w->mnuFindNext->trigger();
    // The first NOP is at column 8 of the first line, the next one at 13 + 8 = 21. With case
    // observed, "nop" then matches nowhere and the hook counts one dialog.
    EXPECT_EQ(w->DisassemblerOutput->SelStart(), 8);
    EXPECT_EQ(w->DisassemblerOutput->SelText(), QStringLiteral("NOP"));
    w->mnuFindNext->trigger();
    EXPECT_EQ(w->DisassemblerOutput->SelStart(), 21);

    w->FindIgnoreCase = 0;
    w->mnuFindNext->trigger();
    EXPECT_EQ(notFound_, 1) << "the listing is upper case";
    EXPECT_EQ(w->DisassemblerOutput->SelStart(), 21) << "a miss leaves the selection";

    // "00" selected at the first character: F3 goes on at the third.
    w->LastFind = "00";
    // The line begins with "0000", so "00" also matches at position 1, overlapping the selection.
    // F3 skips past the whole selection and finds it at 2.
    w->DisassemblerOutput->Select(0, 2);
    w->mnuFindNext->trigger();
    EXPECT_EQ(w->DisassemblerOutput->SelStart(), 2);
}

TEST_F(DisassemblerWindowTest, FindOpensTheDialogForFindingOnlyAndClosesWithTheWindow) {
    frmDisassemble* w = Open();
    w->Disassemble(0x0000, 0x0003);
    // Set to 0 so that the ticked box below cannot come from the window's own setting.
    w->FindIgnoreCase = 0;
    w->mnuFind->trigger();
    frmFind* d = frame_->FindDialog.data();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->frmForm(), static_cast<FindOwner*>(w));
    EXPECT_EQ(d->frmText(), static_cast<platform::RichTextBox*>(w->DisassemblerOutput));
    EXPECT_FALSE(d->Replace->isVisible());
    EXPECT_FALSE(d->ReplaceWith->isVisible());
    EXPECT_TRUE(d->IgnoreCase->isChecked()) << "always opens ignoring case";

    // The dialog's own Find next starts one character after the selection.
    d->FindWhat->setText("00");
    d->Find->click();
    EXPECT_EQ(w->DisassemblerOutput->SelStart(), 0);
    // Unlike F3, the dialog accepts an overlapping match: from the hit at 0 in "0000" it moves to
    // 1, not to 2.
    d->FindNext->click();
    EXPECT_EQ(w->DisassemblerOutput->SelStart(), 1);
    EXPECT_EQ(w->LastFind, QStringLiteral("00"));
    // The dialog hands its choices back to the window, so the ticked box turns the 0 set above
    // into 1.
    EXPECT_EQ(w->FindIgnoreCase, 1);

    // A QPointer becomes null when its object is destroyed. It can therefore still be asked after
    // the deferred deletes have run, when d would be left dangling.
    QPointer<frmFind> dialog(d);
    w->mnuClose->trigger();
    platform::FlushDeferredDeletes();
    EXPECT_TRUE(dialog.isNull()) << "closing the owner closes the dialog";

    // The search survives the window.
    w = Open();
    EXPECT_EQ(w->LastFind, QStringLiteral("00"));
    EXPECT_EQ(w->FindIgnoreCase, 1);
}

}  // namespace
}  // namespace tessera
