// The memory window and the Save Segment dialog on the offscreen platform.
#include "frame/ui/memory_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "files/tests/ordinary_user.h"
#include "frame/ui/main_form.h"
#include "frame/ui/save_prompt.h"
#include "frame/ui/save_segment_dialog.h"
#include "frame/ui/tests/frame_fixture.h"
#include "frame/ui/window_registry.h"
#include "frame/workbench.h"
#include "machine/machine.h"
#include "platform/common_dialog.h"
#include "platform/events.h"
#include "platform/hex_address_box.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/scoped_hook.h"
#include "platform/text_box.h"
#include "platform/twips.h"
#include "platform/vb_scroll_bar.h"

namespace tessera {
namespace {

using platform::FileDialogAnswer;
using platform::FileDialogRequest;

// A stand-in for the disassembler window.
class FakeDisassembler : public platform::ChildWindow {};

// The fixture drives a real memory window inside the main form. Tests act through menu items, keys
// and the scroll bar, then check the machine's memory, the page text and the files written. File
// dialogs and message boxes are answered by hooks, and what they were asked collects in
// fileRequests_ and messages_, which keep growing within a test unless the test clears them.
class MemoryWindowTest : public FrameFixture {
protected:
    void SetUp() override {
        // The base fixture comes first because Open and the tests rely on the frame. A fatal
        // failure in SetUp makes the test body be skipped, so no test writes files without a valid
        // folder.
        FrameFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }

    // Opens the window the way a user does, through the frame's menu, and looks it up again by
    // kind. The result is null if no Memory window is loaded, so callers assert on it before use.
    // The fixed size gives the page a definite number of lines.
    Memory* Open() {
        frame_->mnuMemoryViewer_Click();
        auto* w = qobject_cast<Memory*>(frame_->LoadedWindow(WindowKind::Memory));
        if (w) w->SubWindow()->resize(500, 400);
        return w;
    }

    // The file dialog answers the paths in turn (an empty one cancels) and
    // records what it was asked.
    platform::ScopedHook<platform::FileDialogRunner> Answer(std::vector<QString> paths) {
        // The caller must keep the returned hook in a local, since it answers dialogs only while
        // it is alive. The answers are replaced by each call, but the recorded requests are not: a
        // test that calls this twice sees two requests at the end.
        fileAnswers_ = std::move(paths);
        return AnswerFileDialogsInTurn();
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Cuts one line out of the page text, without its line end. A plain line is 55 characters, CR
    // LF included: the address at 0 to 3, then for byte i a breakpoint marker at 4+3i and two
    // digits at 5+3i and 6+3i. Byte 15 therefore ends at 51. With the ASCII column the stride
    // grows to 71, and the 53 characters returned stop short of that column.
    static std::string Line(Memory* w, int line) {
        return w->Page().Text().substr(static_cast<size_t>(line * w->Page().LineLength()), 53);
    }

    // Each test gets its own folder, and QTemporaryDir removes it with the fixture, so file names
    // may repeat between tests.
    QTemporaryDir dir_;
};

TEST_F(MemoryWindowTest, BringUpLoadsOneWindowAndSetsTheFlag) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(frame_->LoadedWindow(WindowKind::Memory), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Memóriaszerkesztő"));
    EXPECT_EQ(w->mnuEdit->title(), QStringLiteral("S&zerkesztés"));
    EXPECT_EQ(w->mnuMemoryViewer->text(), QStringLiteral("&Memóriaszerkesztő"));
    EXPECT_TRUE(w->mnuMemoryViewer->isChecked());
    // A second click on the menu item must bring up the window already loaded and not build
    // another, so the pointer stays the same.
    frame_->mnuMemoryViewer_Click();
    EXPECT_EQ(frame_->LoadedWindow(WindowKind::Memory), w) << "one instance";
    EXPECT_EQ(frame_->ActiveChild(), w);

    w->mnuClose->trigger();
    EXPECT_TRUE(w->IsUnloaded());
    // Closing marks the window unloaded at once, but the frame lets go of it only when the
    // deferred deletes run. After the flush w must not be used any more.
    platform::FlushDeferredDeletes();
    EXPECT_EQ(frame_->LoadedWindow(WindowKind::Memory), nullptr);
}

TEST_F(MemoryWindowTest, ResizeSetsPageLinesAndScrollRange) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    for (int height : {400, 250, 600}) {
        w->SubWindow()->resize(520, height);
        const int textH = platform::PixelsToTwipsY(w->MemoryEditor->height(), w);
        const int lineH = platform::TextHeightTwips(w->font(), QStringLiteral("X"), w);
        // Two text heights are left out of the page. Memory is 4096 lines of 16 bytes, so with 20
        // lines on the page the scroll bar ends at 4076 and the last line shown is 4095, address
        // FFF0. A large change of 19 keeps one line in common between two pages, and never drops
        // below 1.
        const int lines = textH / lineH - 2;
        EXPECT_EQ(w->PageLines(), lines) << height;
        EXPECT_EQ(w->Start->Max(), 4096 - lines) << height;
        EXPECT_EQ(w->Start->LargeChange(), std::max(lines - 1, 1)) << height;
        // Position 5 is the high digit of the first byte on the page. The caret is a selection of
        // one character, so its length is checked along with its place.
        EXPECT_EQ(w->MemoryEditor->SelStart(), 5) << height;
        EXPECT_EQ(w->MemoryEditor->SelLength(), 1) << height;
        // Every line of the page fits in the text area.
        EXPECT_EQ(w->MemoryEditor->document()->blockCount(), lines) << height;
    }
}

TEST_F(MemoryWindowTest, TypingWritesRamAndMovesTheCaret) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    M().RAM.Store(0, 0x3C);
    // The byte is stored straight into memory here, so the page is redrawn explicitly to show 3C
    // before a key is typed.
    w->RedrawMemoryEditor();
    // A digit replaces only the half of the byte under the caret: A on the high digit turns 3C
    // into AC and moves on to the low digit.
    QTest::keyClicks(w->MemoryEditor, QStringLiteral("a"));
    EXPECT_EQ(M().RAM.Read(0), 0xAC);
    EXPECT_EQ(w->MemoryEditor->SelStart(), 6);
    // The 5 completes A5 and the caret jumps over the marker at 7 to position 8. Neither g nor the
    // space writes or moves anything. Had the space moved the caret, the 7 would have landed on
    // the low digit and given 07 instead of 70.
    QTest::keyClicks(w->MemoryEditor, QStringLiteral("5g 7"));
    EXPECT_EQ(M().RAM.Read(0), 0xA5);
    EXPECT_EQ(M().RAM.Read(1), 0x70);
    EXPECT_EQ(w->MemoryEditor->Text().left(10), QStringLiteral("0000 A5 70"));
    EXPECT_EQ(w->MemoryEditor->SelStart(), 9);

    // Undo from the Edit menu: enabled after a digit, disabled after Undo.
    emit w->mnuEdit->aboutToShow();
    EXPECT_TRUE(w->mnuUndo->isEnabled());
    w->mnuUndo->trigger();
    // Undo takes back the last digit alone and puts the caret where it was typed. Of the three
    // digits entered only one can be undone, so the item is disabled afterwards.
    EXPECT_EQ(M().RAM.Read(1), 0x00);
    EXPECT_EQ(w->MemoryEditor->Text().mid(8, 2), QStringLiteral("00"));
    EXPECT_EQ(w->MemoryEditor->SelStart(), 8);
    emit w->mnuEdit->aboutToShow();
    EXPECT_FALSE(w->mnuUndo->isEnabled());
}

TEST_F(MemoryWindowTest, KeysActTheSameFromTheScrollBar) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    // L is the length of a plain line with its CR LF, so adding it to a position moves down one
    // line in the same column.
    const int L = 55;
    QTest::keyClick(w->Start, Qt::Key_Down);
    EXPECT_EQ(w->MemoryEditor->SelStart(), L + 5);
    QTest::keyClick(w->MemoryEditor, Qt::Key_End);
    const int P = w->PageLines();
    EXPECT_EQ(w->Start->Value(), 4096 - P);
    // End goes to the last byte of memory: the last line of the page, and 5 + 3 * 15 = 50 for the
    // high digit of byte 15.
    EXPECT_EQ(w->MemoryEditor->SelStart(), L * (P - 1) + 50);
    EXPECT_EQ(w->Label1->text(), QString::fromStdString(StartLabelText(4096 - P)));
    EXPECT_EQ(Line(w, P - 1).substr(0, 4), "FFF0");
    // The first Right moves to the low digit of FFFF; the second has nowhere to go and must not
    // scroll past the end.
    QTest::keyClick(w->Start, Qt::Key_Right);
    QTest::keyClick(w->Start, Qt::Key_Right);
    EXPECT_EQ(w->Start->Value(), 4096 - P) << "end of memory";
    QTest::keyClick(w->MemoryEditor, Qt::Key_Home);
    EXPECT_EQ(w->Start->Value(), 0);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("00"));
    EXPECT_EQ(w->MemoryEditor->SelStart(), 5);
    // Delete and Backspace would edit the text of an ordinary text box. Here the text only mirrors
    // memory, so they must leave the caret and its one-character selection as they were.
    QTest::keyClick(w->MemoryEditor, Qt::Key_Delete);
    QTest::keyClick(w->MemoryEditor, Qt::Key_Backspace);
    EXPECT_EQ(w->MemoryEditor->SelStart(), 5);
    EXPECT_EQ(w->MemoryEditor->SelLength(), 1);
}

TEST_F(MemoryWindowTest, MenuShortcutsReachTheItemsWhileTheEditorHasTheFocus) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    frame_->activateWindow();
    // Qt delivers shortcuts only in the active window, so the test waits for activation before it
    // sends keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    w->MemoryEditor->setFocus();
    QTest::keyClick(w->MemoryEditor, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(M().BreakPoints.CheckBreakPoint(0, 1)) << "Ctrl+B";
    // The digit makes byte 0 40 hex, so that Ctrl+Z has something to bring back to 0. Qt text
    // editors have their own undo and select-all on Ctrl+Z and Ctrl+A; the menu items must get
    // these keys first.
    QTest::keyClicks(w->MemoryEditor, QStringLiteral("4"));
    QTest::keyClick(w->MemoryEditor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(M().RAM.Read(0), 0) << "Ctrl+Z";
    {
        auto runner = Answer({Path("keys.z80")});
        QTest::keyClick(w->MemoryEditor, Qt::Key_A, Qt::ControlModifier);
    }
    EXPECT_EQ(w->RAMFileName(), Path("keys.z80")) << "Ctrl+A";
}

TEST_F(MemoryWindowTest, ScrollBarChangeRedrawsWithCaretAtTheSamePlace) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    // The caret is moved to the second line so that the check can tell a kept position from a
    // reset to the start of the page.
    QTest::keyClick(w->MemoryEditor, Qt::Key_Down);
    // The scroll value counts lines, so 123 hex starts the page at 1230, and the label shows the
    // upper two of the three digits. The caret keeps its place on the page and not its address: on
    // the second line it now stands on 1240.
    w->Start->SetValue(0x123);
    EXPECT_EQ(Line(w, 0).substr(0, 4), "1230");
    EXPECT_EQ(w->Label1->text(), QStringLiteral("12"));
    EXPECT_EQ(w->MemoryEditor->SelStart(), 55 + 5);
    EXPECT_EQ(w->CaretAddress(), 0x1240);
    // Dragging shows the label only.
    emit w->Start->Scroll(0x456);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("45"));
    EXPECT_EQ(Line(w, 0).substr(0, 4), "1230");
}

TEST_F(MemoryWindowTest, StoresOnThePageWhileTheThumbIsDraggedLeaveTheThumbAndTheLabel) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    // With the slider held down, the position changes while the page keeps showing the lines from
    // 0000. The thumb and the page disagree until the release, which is the state this test needs.
    w->Start->setSliderDown(true);
    w->Start->setSliderPosition(0x456);
    ASSERT_EQ(w->Label1->text(), QStringLiteral("45"));
    // The running program stores on the page shown: the page shows the byte,
    // the thumb stays under the mouse and the label with it.
    M().RAM.Store(0x0012, 0x99);
    // Store changes memory alone; Wrote tells the windows which range changed and who changed it.
    // Address 0012 is byte 2 of the second line, so its digits are at 55 + 5 + 3 * 2, the 55 + 11
    // read below.
    M().Wrote(0x0012, 0x0012, Origin::Processor);
    EXPECT_EQ(w->MemoryEditor->Text().mid(55 + 11, 2), QStringLiteral("99"));
    EXPECT_EQ(w->Start->ThumbPosition(), 0x456);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("45"));
    // Releasing the thumb shows the page where it was dropped.
    w->Start->setSliderDown(false);
    EXPECT_EQ(w->Start->Value(), 0x456);
    EXPECT_EQ(w->MemoryEditor->Text().left(4), QStringLiteral("4560"));
}

TEST_F(MemoryWindowTest, ClickSnapsTheCaretOntoADigit) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    // Clicks at a position of the text and returns where the caret ended. Text positions count CR
    // LF as two characters while a Qt document counts one per line break, hence the conversion
    // before the cursor is set.
    auto clickAt = [w](int position) {
        QTextCursor c = w->MemoryEditor->textCursor();
        c.setPosition(w->MemoryEditor->ToDocumentPosition(position));
        const QRect r = w->MemoryEditor->cursorRect(c);
        QTest::mouseClick(w->MemoryEditor->viewport(), Qt::LeftButton, {}, r.center() + QPoint(1, 0));
        return w->MemoryEditor->SelStart();
    };
    // A click in the address goes right to the first digit of that line, since there is none to
    // its left. A click on a marker or beyond the last digit goes left to the nearest digit.
    EXPECT_EQ(clickAt(55 + 1), 55 + 5) << "address";
    EXPECT_EQ(clickAt(55 + 7), 55 + 6) << "marker of byte 1";
    EXPECT_EQ(clickAt(55 + 52), 55 + 51) << "right of the digits";
    EXPECT_EQ(w->MemoryEditor->SelLength(), 1);
}

TEST_F(MemoryWindowTest, ThePageFollowsWritesAndMarksFromOtherWindowsWhenTheyFallOnIt) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    // The page starts at 0000, so with 20 lines the last byte on it is 013F and 0140 is the first
    // one outside. The table uses both sides of this edge.
    const int32_t lastOnPage = w->PageLines() * 16 - 1;
    const struct {
        const char* name;
        int32_t address;
        Origin by;
        bool shown;
    } writes[] = {
        {"a store on the page", 0x0012, Origin::Processor, true},
        {"a register edit on the last byte", lastOnPage, Origin::RegisterEdit, true},
        {"an assembly", 0x0012, Origin::Assembly, true},
        {"a failed assembly", 0x0012, Origin::FailedAssembly, true},
        {"a store just below the page", lastOnPage + 1, Origin::Processor, false},
    };
    int value = 0x20;
    for (const auto& c : writes) {
        const std::string before = w->Page().Text();
        // The value rises with every case, from 21 to 25 hex, so a write on the page always
        // changes the text. With a repeated value a page that was not redrawn would look the same
        // as one that was.
        M().RAM.Store(c.address, ++value);
        M().Wrote(c.address, c.address, c.by);
        EXPECT_EQ(w->Page().Text() != before, c.shown) << c.name;
    }
    // A breakpoint toggled in the disassembly shows at once; one set by an
    // assembly's BRK waits for the assembly's end.
    M().ToggleBreakPoint(0x0013, Origin::Disassembler);
    // The 24 is what the fourth case stored at 0012. The star stands before byte 0013, at 4 + 3 *
    // 3 = 13.
    EXPECT_EQ(Line(w, 1).substr(0, 17), "0010 00 00 24*00 ") << "the page redrawn from memory";
    M().ToggleBreakPoint(0x0014, Origin::Assembly);
    // The breakpoint at 0014 would show at position 16 of the line; that place is still a space.
    EXPECT_EQ(Line(w, 1).substr(0, 17), "0010 00 00 24*00 ");
}

TEST_F(MemoryWindowTest, AsciiDisplayWidensTheWindowAndTogglesBreakpointsOnTheCaretByte) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    const int xWidth = platform::TextWidthTwips(w->font(), QStringLiteral("X"), w);
    // The ASCII column adds one character for each of the 16 bytes: the line grows from 55 to 71
    // and the window from 60 to 76 character widths. Turning it off must give both back.
    w->mnuASCIIDisplay->trigger();
    EXPECT_TRUE(w->mnuASCIIDisplay->isChecked());
    EXPECT_NEAR(w->OuterWidthTwips(), 76 * xWidth, 15);
    EXPECT_EQ(w->Page().LineLength(), 71);
    EXPECT_EQ(w->MemoryEditor->SelStart(), 5);
    // The line end comes after 69 characters, which confirms that the 71 includes CR LF.
    EXPECT_EQ(w->MemoryEditor->Text().indexOf(QStringLiteral("\r\n")), 69);

    QTest::keyClick(w->MemoryEditor, Qt::Key_Down);
    QTest::keyClick(w->MemoryEditor, Qt::Key_Right);  // byte 0010, low digit
    // The breakpoint belongs to the byte, so it can be toggled from either digit. The redraw that
    // shows the star must leave the caret on the low digit, at 71 + 6.
    w->mnuToggleBreakpoint->trigger();
    EXPECT_TRUE(M().BreakPoints.CheckBreakPoint(0x10, 1));
    EXPECT_EQ(w->MemoryEditor->Text()[71 + 4], QLatin1Char('*'));
    EXPECT_EQ(w->MemoryEditor->SelStart(), 71 + 6);
    w->mnuToggleBreakpoint->trigger();
    EXPECT_FALSE(M().BreakPoints.CheckBreakPoint(0x10, 1));
    EXPECT_EQ(w->MemoryEditor->Text()[71 + 4], QLatin1Char(' '));

    w->mnuASCIIDisplay->trigger();
    EXPECT_FALSE(w->mnuASCIIDisplay->isChecked());
    EXPECT_NEAR(w->OuterWidthTwips(), 60 * xWidth, 15);
    EXPECT_EQ(w->Page().LineLength(), 55);
}

TEST_F(MemoryWindowTest, DisassembleWithoutADisassemblerWindowSaysSo) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    // An empty factory leaves the frame with no way to build the disassembler, so the command has
    // to end in a message and not in a window.
    frame_->SetWindowFactory(WindowKind::Disassembler, {});
    auto messages = RecordMessages();
    w->mnuDisassemble->trigger();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("Visszafordítás")));
}

TEST_F(MemoryWindowTest, DisassembleShowsTheWindowAtTheCaretByte) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    w->Start->SetValue(0x123);
    // 18 is 6 + 3 * 4, the low digit of byte 4, on a page that starts at 1230. The disassembly
    // must start at the exact byte, not at the start of the line.
    w->MemoryEditor->Select(18, 1);  // byte 1234, low digit
    w->mnuDisassemble->trigger();
    EXPECT_NE(frame_->LoadedWindow(WindowKind::Disassembler), nullptr);
    EXPECT_EQ(frame_->workbench().disassembly.RangeStart, 0x1234);
}

TEST_F(MemoryWindowTest, ZeroClearsMemoryBreakpointsNameAndUndoAndClosesTheDisassembler) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    frame_->SetWindowFactory(WindowKind::Disassembler, [](MainForm&) { return new FakeDisassembler; });
    frame_->ShowSingleInstance(WindowKind::Disassembler, QStringLiteral("Visszafordítás"));
    ASSERT_NE(frame_->LoadedWindow(WindowKind::Disassembler), nullptr);
    M().RAM.Store(0x40, 0x77);
    M().ToggleBreakPoint(0x0003, Origin::MemoryWindow);
    // Two digits give byte 0 the value 12 and leave an undo that would bring back 10. The last
    // check depends on this.
    QTest::keyClicks(w->MemoryEditor, QStringLiteral("12"));
    {
        auto runner = Answer({Path("a.z80")});
        // This gives the image a name for Zero to clear. Saved memory is also dropped without
        // asking, so Zero below goes ahead without a prompt, for which this test installs no
        // answer.
        w->mnuSaveAs->trigger();
    }
    ASSERT_FALSE(w->RAMFileName().isEmpty());

    w->mnuZero->trigger();
    EXPECT_EQ(frame_->LoadedWindow(WindowKind::Disassembler), nullptr);
    EXPECT_EQ(M().RAM.Read(0x40), 0);
    EXPECT_EQ(M().RAM.Read(0), 0);
    EXPECT_FALSE(M().BreakPoints.CheckBreakPoint(0x0003, 1));
    EXPECT_FALSE(w->MemoryEditor->Text().contains(QLatin1Char('*')));
    EXPECT_EQ(w->RAMFileName(), QString());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Memóriaszerkesztő"));
    EXPECT_EQ(w->MemoryEditor->SelStart(), 5);
    w->mnuUndo->trigger();
    EXPECT_EQ(M().RAM.Read(0), 0) << "an undo never plants an old byte into a new image";
}

TEST_F(MemoryWindowTest, SaveAsThenLoadRoundTripsThroughTheSharedDialog) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    // The low byte of each value is the low address byte combined with the high one, so
    // neighbouring blocks of 256 bytes differ. A plain count would repeat in each block and hide
    // one written to the wrong place.
    for (int32_t a = 0; a < Ram::Size; ++a) M().RAM.Store(a, a ^ (a >> 8));
    const QString path = Path("image.z80");
    {
        // Save without a name is Save as.
        auto runner = Answer({path});
        w->mnuSave->trigger();
    }
    ASSERT_EQ(fileRequests_.size(), 1u);
    EXPECT_EQ(fileRequests_[0].kind, FileDialogRequest::Kind::Save);
    EXPECT_TRUE(fileRequests_[0].fileName.isEmpty());
    EXPECT_TRUE(fileRequests_[0].flags & platform::cdl::OFNOverwritePrompt);
    const QByteArray saved = FileContents(path);
    ASSERT_EQ(saved.size(), 65536);
    // Every 111th byte is enough of a sample here; the whole image is compared after the load
    // below.
    for (int32_t a = 0; a < Ram::Size; a += 111) EXPECT_EQ(static_cast<uint8_t>(saved[a]), M().RAM.Read(a)) << a;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Memóriaszerkesztő (") + path + QStringLiteral(")"));

    // A copy has to be kept, because Zero wipes the machine's memory before the file is loaded
    // back.
    const Ram before = M().RAM;
    w->mnuZero->trigger();
    // The breakpoint is there to show that Load drops the ones set for the former image.
    M().ToggleBreakPoint(0x10, Origin::MemoryWindow);
    {
        auto runner = Answer({path});
        w->mnuLoad->trigger();
    }
    ASSERT_EQ(fileRequests_.size(), 2u);
    EXPECT_EQ(fileRequests_[1].kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(fileRequests_[1].fileName, path) << "the open dialog starts with the name the shared dialog held";
    EXPECT_TRUE(fileRequests_[1].flags & platform::cdl::OFNFileMustExist);
    EXPECT_EQ(M().RAM.Bytes(), before.Bytes());
    EXPECT_EQ(M().BreakPoints.BreakPointCount(), 0);
    EXPECT_EQ(w->RAMFileName(), path);
    EXPECT_EQ(Line(w, 0).substr(0, 10), "0000 00 01");
}

TEST_F(MemoryWindowTest, SaveWritesInPlaceUnderTheRememberedName) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    const QString path = Path("long.z80");
    // The file is longer than the 65536 bytes of memory. Load takes the first 65536 and leaves the
    // other 4464 in the file.
    PutFile(path, QByteArray(70000, '\x11'));
    {
        auto runner = Answer({path});
        w->mnuLoad->trigger();
    }
    EXPECT_EQ(M().RAM.Read(0xFFFF), 0x11);
    M().RAM.Store(0, 0x3E);
    // The shared dialog is used for something else in between.
    frame_->CommonDialog1.FileName = Path("other.bin");
    {
        auto runner = Answer({});
        w->mnuSave->trigger();
    }
    // The one request is from the Load above.
    EXPECT_TRUE(fileRequests_.size() == 1u) << "no dialog for Save";
    const QByteArray bytes = FileContents(path);
    // Save overwrites the first 65536 bytes without truncating the file, so byte 0 changes and the
    // last byte is still the old one. Save as, further down, replaces the whole content and drops
    // the tail.
    ASSERT_EQ(bytes.size(), 70000) << "the tail stays";
    EXPECT_EQ(bytes[0], '\x3E');
    EXPECT_EQ(bytes[69999], '\x11');

    // Save as over the same file leaves exactly the image.
    {
        auto runner = Answer({path});
        w->mnuSaveAs->trigger();
    }
    EXPECT_EQ(FileContents(path).size(), 65536);
}

TEST_F(MemoryWindowTest, FailuresAndCancelsChangeNothing) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    const QString good = Path("good.z80");
    {
        auto runner = Answer({good});
        w->mnuSaveAs->trigger();
    }
    const QString caption = w->windowTitle();
    // The byte and the breakpoint are set after the save, so a Load that touched memory before it
    // failed would show in the checks of each case.
    M().RAM.Store(5, 0x55);
    M().ToggleBreakPoint(5, Origin::MemoryWindow);
    auto messages = RecordMessages();

    struct Case {
        const char* name;
        QAction* item;
        QString answer;
        bool message;
    };
    const Case cases[] = {
        {"cancelled Save as", w->mnuSaveAs, QString(), false},
        {"cancelled Load", w->mnuLoad, QString(), false},
        {"Save as into a missing folder", w->mnuSaveAs, Path("missing/x.z80"), true},
        {"Save as over a folder", w->mnuSaveAs, dir_.path(), true},
        {"Load of a missing file", w->mnuLoad, Path("none.z80"), true},
        {"Load of a folder", w->mnuLoad, dir_.path(), true},
        {"Load of a pipe", w->mnuLoad, Path("pipe.z80"), true},
        {"Save as over a pipe", w->mnuSaveAs, Path("pipe.z80"), true},
    };
    // A pipe that nobody writes must not make Load wait for a writer.
    ASSERT_EQ(::mkfifo(Path("pipe.z80").toLocal8Bit().constData(), 0600), 0);
    ::alarm(20);
    for (const auto& c : cases) {
        messages_.clear();
        {
            auto runner = Answer({c.answer});
            c.item->trigger();
        }
        // A cancel is silent and a failure gives exactly one message; either way the name, the
        // caption, memory and breakpoints stay.
        EXPECT_EQ(messages_.size(), c.message ? 1u : 0u) << c.name;
        EXPECT_EQ(w->RAMFileName(), good) << c.name;
        EXPECT_EQ(w->windowTitle(), caption) << c.name;
        EXPECT_EQ(M().RAM.Read(5), 0x55) << c.name;
        EXPECT_TRUE(M().BreakPoints.CheckBreakPoint(5, 1)) << c.name;
    }
    ::alarm(0);
    EXPECT_EQ(FileContents(good).size(), 65536);
}

TEST_F(MemoryWindowTest, SavesWriteThroughALinkAndKeepAReadOnlyFile) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    auto messages = RecordMessages();
    PutFileBehindLink(dir_.path(), QStringLiteral("target.z80"), QStringLiteral("link.z80"), "old");
    M().RAM.Store(0, 0x3E);
    {
        auto runner = Answer({Path("link.z80")});
        w->mnuSaveAs->trigger();
    }
    // Replacing the file by a new one would turn the link into a plain file and leave the target
    // with its old content. Both are checked: the link is still a link, and the image is in the
    // target.
    EXPECT_TRUE(QFileInfo(Path("link.z80")).isSymLink());
    const QByteArray saved = FileContents(Path("target.z80"));
    EXPECT_EQ(saved.size(), 65536);
    EXPECT_EQ(saved[0], '\x3E');
    EXPECT_TRUE(messages_.empty());

    QFile::setPermissions(Path("target.z80"), QFileDevice::ReadOwner);
    // The refusals below depend on permission bits, which do not bind root. The object has to live
    // to the end of the test for that reason.
    const files::OrdinaryUser user;
    M().RAM.Store(0, 0x01);
    const QString refused = QStringLiteral("\n(Nincs jogosultság a file eléréséhez)");
    {
        // Two answers serve three saves: Save as and the segment dialog each ask for a name, while
        // Save uses the remembered link.z80. The second of the expected messages therefore names
        // the link and not the target.
        auto runner = Answer({Path("target.z80"), Path("target.z80")});
        w->mnuSaveAs->trigger();
        w->mnuSave->trigger();
        frmSaveSegment d(M().RAM, frame_->CommonDialog1);
        d.show();
        d.Save->click();
    }
    EXPECT_EQ(messages_, (std::vector<QString>{
                             QStringLiteral("A RAM tartalom nem menthető:\n") + Path("target.z80") + refused,
                             QStringLiteral("A RAM tartalom nem menthető:\n") + Path("link.z80") + refused,
                             QStringLiteral("A memóriaszegmens nem menthető:\n") + Path("target.z80") + refused}));
    // Byte 0 of memory is 01 by now while the file still begins with 3E, so none of the refused
    // saves wrote anything.
    EXPECT_EQ(FileContents(Path("target.z80")), saved);
    // A refused Save as must not take over the name it was given.
    EXPECT_EQ(w->RAMFileName(), Path("link.z80"));
}

TEST_F(MemoryWindowTest, FileFailuresTellTheReasonInHungarian) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    auto messages = RecordMessages();
    struct Case {
        const char* name;
        QAction* item;
        QString answer;
        const char* message;  // %1 is the answered path
    };
    const Case cases[] = {
        {"Load of a missing file", w->mnuLoad, Path("none.z80"),
         "A RAM tartalom nem tölthető be:\n%1\n(A file vagy a könyvtár nem létezik)"},
        {"Load of a folder", w->mnuLoad, dir_.path(),
         "A RAM tartalom nem tölthető be:\n%1\n(Ez egy könyvtár, nem file)"},
        {"Save as into a missing folder", w->mnuSaveAs, Path("missing/x.z80"),
         "A RAM tartalom nem menthető:\n%1\n(A file vagy a könyvtár nem létezik)"},
        {"Save as over a folder", w->mnuSaveAs, dir_.path(),
         "A RAM tartalom nem menthető:\n%1\n(Ez egy könyvtár, nem file)"},
    };
    for (const Case& c : cases) {
        messages_.clear();
        {
            auto runner = Answer({c.answer});
            c.item->trigger();
        }
        ASSERT_EQ(messages_.size(), 1u) << c.name;
        // The path is put into the expected text with arg, so the message has to name the very
        // file that was answered.
        EXPECT_EQ(messages_[0].toStdString(), QString::fromUtf8(c.message).arg(c.answer).toStdString()) << c.name;
    }

    // The Save Segment dialog reports the same way.
    messages_.clear();
    frmSaveSegment d(M().RAM, frame_->CommonDialog1);
    d.show();
    auto runner = Answer({Path("missing/seg.bin")});
    d.Save->click();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].toStdString(), "A memóriaszegmens nem menthető:\n" + Path("missing/seg.bin").toStdString() +
                                              "\n(A file vagy a könyvtár nem létezik)");
}

TEST_F(MemoryWindowTest, LoadOfAShortFileZeroesTheRest) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    // Filling memory with EE first shows that the bytes beyond the end of the file are set to zero
    // and not left from the former image.
    for (int32_t a = 0; a < Ram::Size; ++a) M().RAM.Store(a, 0xEE);
    PutFile(Path("short.z80"), QByteArray("\x3E\x01", 2));
    auto runner = Answer({Path("short.z80")});
    w->mnuLoad->trigger();
    EXPECT_EQ(M().RAM.Read(0), 0x3E);
    EXPECT_EQ(M().RAM.Read(1), 0x01);
    EXPECT_EQ(M().RAM.Read(2), 0x00);
    EXPECT_EQ(M().RAM.Read(0xFFFF), 0x00);
}

TEST_F(MemoryWindowTest, ZeroAndLoadAskBeforeDroppingMemoryChangedSinceItWasSaved) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    const QString image = Path("image.z80"), saved = Path("saved.z80"), named = Path("named.z80");
    PutFile(image, QByteArray(Ram::Size, '\x11'));
    // The image's remembered name: none, a file, or a file that has become
    // a folder, so that saving there fails.
    enum class Name { None, Writable, Unwritable };
    struct Case {
        const char* name;
        QAction* command;
        Name remembered;
        SaveAnswer answer;
        std::vector<QString> files;  // every file dialog shown: Save as, then Load
        uint8_t after;               // the byte at 0040H afterwards
        QString savedTo;             // the file that holds the changed memory, if any
    } cases[] = {
        {"Zero, Cancel", w->mnuZero, Name::None, SaveAnswer::Cancel, {}, 0x77, {}},
        {"Zero, No", w->mnuZero, Name::None, SaveAnswer::No, {}, 0x00, {}},
        {"Zero, Yes, Save as cancelled", w->mnuZero, Name::None, SaveAnswer::Yes, {QString()}, 0x77, {}},
        {"Zero, Yes, saved", w->mnuZero, Name::None, SaveAnswer::Yes, {saved}, 0x00, saved},
        {"Zero, Yes, saving failed", w->mnuZero, Name::None, SaveAnswer::Yes, {dir_.path()}, 0x77, {}},
        {"Zero, Yes, saved under the name", w->mnuZero, Name::Writable, SaveAnswer::Yes, {}, 0x00, named},
        {"Zero, Yes, saving under the name failed", w->mnuZero, Name::Unwritable, SaveAnswer::Yes, {}, 0x77, {}},
        {"Load, Cancel", w->mnuLoad, Name::None, SaveAnswer::Cancel, {}, 0x77, {}},
        {"Load, No", w->mnuLoad, Name::None, SaveAnswer::No, {image}, 0x11, {}},
        {"Load, Yes, saving failed", w->mnuLoad, Name::None, SaveAnswer::Yes, {dir_.path()}, 0x77, {}},
        {"Load, Yes, saving under the name failed", w->mnuLoad, Name::Unwritable, SaveAnswer::Yes, {}, 0x77, {}},
        {"Load, Yes, saved under the name", w->mnuLoad, Name::Writable, SaveAnswer::Yes, {image}, 0x11, named},
        {"Load, Yes, saved", w->mnuLoad, Name::None, SaveAnswer::Yes, {saved, image}, 0x11, saved},
    };
    // The cases share one window and one folder, so each first clears the files and the name left
    // by the one before. A cancelled or failed save must also cancel the command, which is why 77
    // stays at 0040 in those cases.
    for (const Case& c : cases) {
        QFile::remove(saved);
        QFile::remove(named);
        // QFile::remove does not delete a folder, so the one made for an unwritable name is
        // removed separately.
        QDir(dir_.path()).rmdir(QStringLiteral("named.z80"));
        // Memory with no changes is zeroed without asking, and has no name.
        M().RAMModified = false;
        w->mnuZero->trigger();
        if (c.remembered != Name::None) {
            auto runner = Answer({named});
            w->mnuSaveAs->trigger();
        }
        if (c.remembered == Name::Unwritable) {
            QFile::remove(named);
            QDir(dir_.path()).mkdir(QStringLiteral("named.z80"));
        }
        M().RAM.Store(0x40, 0x77);
        // This report is what makes the memory count as changed, so it comes after the setup's
        // save, which would count it as saved again.
        M().Wrote(0x40, 0x40, Origin::Processor);
        // The Save as of the setup has left a request, which must not count among those of the
        // command.
        fileRequests_.clear();
        int prompts = 0;
        // Runs in place of the modal loop and clicks the button the case asks for. The cast to a
        // reference throws if any other dialog comes up, so a wrong dialog cannot pass as the
        // prompt.
        platform::ScopedHook modal(platform::SetModalRunner, [&](QDialog& d) {
            ++prompts;
            auto& prompt = dynamic_cast<frmAskSave&>(d);
            (c.answer == SaveAnswer::Yes  ? prompt.Yes
             : c.answer == SaveAnswer::No ? prompt.No
                                          : prompt.Cancel)
                ->click();
            return d.result();
        });
        auto runner = Answer(c.files);
        auto boxes = RecordMessages();
        c.command->trigger();
        EXPECT_EQ(prompts, 1) << c.name;
        // The count shows that the dialogs stop where they should: after a failed Save as the file
        // dialog for Load must not appear.
        EXPECT_EQ(fileRequests_.size(), c.files.size()) << c.name;
        EXPECT_EQ(M().RAM.Read(0x40), c.after) << c.name;
        for (const QString& file : {saved, named}) {
            const QByteArray bytes = FileContents(file);
            // Size alone would not do, since the setup has already saved a full image under the
            // name, with 00 at 0040. The size is tested first so that at is not called on shorter
            // content. With an empty savedTo neither file may hold the 77.
            EXPECT_EQ(bytes.size() == Ram::Size && bytes.at(0x40) == '\x77', file == c.savedTo)
                << c.name << ": " << file.toStdString();
        }
    }
    // Memory just loaded, zeroed or saved is dropped without asking.
    platform::ScopedHook noPrompt(platform::SetModalRunner, [](QDialog&) {
        ADD_FAILURE() << "asked";
        return int(QDialog::Rejected);
    });
    w->mnuZero->trigger();
    M().RAM.Store(0x40, 0x77);
    M().Wrote(0x40, 0x40, Origin::MemoryWindow);
    {
        auto runner = Answer({Path("b.z80")});
        w->mnuSaveAs->trigger();
    }
    w->mnuZero->trigger();
    EXPECT_EQ(M().RAM.Read(0x40), 0x00);
}

TEST_F(MemoryWindowTest, SaveSegmentOpensAtTheCaretByteAndWritesTheRange) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    for (int32_t a = 0; a < Ram::Size; ++a) M().RAM.Store(a, a & 0xFF);
    w->mnuASCIIDisplay->trigger();
    w->Start->SetValue(0x122);
    // The position is counted in lines of 71, so the ASCII column has to be on before it is used.
    // The second line starts at 1230, and 17 is 5 + 3 * 4, byte 4.
    w->MemoryEditor->Select(71 + 17, 1);  // byte 1234, high digit, second line
    const QString path = Path("seg.bin");
    QString shownStart, shownStop;
    platform::ScopedHook modal(platform::SetModalRunner, [&](QDialog& d) {
        auto& s = dynamic_cast<frmSaveSegment&>(d);
        shownStart = s.Address[0]->text();
        shownStop = s.Address[1]->text();
        s.Save->click();
        return d.result();
    });
    auto runner = Answer({path});
    w->mnuSaveSegment->trigger();
    EXPECT_EQ(shownStart, QStringLiteral("1234"));
    EXPECT_EQ(shownStop, QStringLiteral("FFFF"));
    const QByteArray bytes = FileContents(path);
    // Both ends belong to the segment: FFFF - 1234 + 1 is 65535 - 4660 + 1 = 60876 bytes.
    ASSERT_EQ(bytes.size(), 60876);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x34);
    EXPECT_EQ(w->RAMFileName(), QString()) << "a segment leaves the image name alone";
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Memóriaszerkesztő"));
}

TEST_F(MemoryWindowTest, SaveSegmentDigitsTypedIntoABoxJustWrittenFillItFromTheLeft) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    for (int32_t a = 0; a < Ram::Size; ++a) M().RAM.Store(a, a & 0xFF);
    w->MemoryEditor->Select(5 + 3 * 4, 1);  // byte 0004
    const QString path = Path("typed.bin");
    platform::ScopedHook modal(platform::SetModalRunner, [&](QDialog& d) {
        auto& s = dynamic_cast<frmSaveSegment&>(d);
        d.show();
        d.activateWindow();
        // Keyboard focus is given only in an active window, and the next check asks which box has
        // it without any click.
        if (!QTest::qWaitFor([&] { return d.isActiveWindow(); })) {
            ADD_FAILURE() << "the dialog did not become active";
            return d.result();
        }
        // Right after the opening.
        EXPECT_EQ(QApplication::focusWidget(), s.Address[0]);
        // The box already holds the caret address, 0004. The typed digits must replace it from the
        // first cell on, with letters shown in upper case.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("00f0"));
        EXPECT_EQ(s.Address[0]->text(), QStringLiteral("00F0"));
        // A write into the box that has the focus, its caret on a middle cell.
        const struct {
            int box;
            std::function<void()> write;
            const char* typed;
        } writes[] = {
            {0, [&] { s.StartAddress(0x4000); }, "0101"},
            {1, [&] { s.StopAddress(0x8000); }, "0102"},
        };
        for (const auto& c : writes) {
            s.Address[c.box]->setFocus();
            // The caret is put on the third cell on purpose. The write must move it back to the
            // first one; otherwise the digits typed next would start in the middle.
            s.Address[c.box]->setSelection(2, 1);
            c.write();
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
            EXPECT_EQ(s.Address[c.box]->text(), QString::fromLatin1(c.typed)) << c.box;
        }
        s.Save->click();
        return d.result();
    });
    auto runner = Answer({path});
    w->mnuSaveSegment->trigger();
    // The boxes end at 0101 and 0102, and each byte of memory holds the low byte of its address,
    // so the file is 01 02.
    EXPECT_EQ(FileContents(path), QByteArray("\x01\x02", 2));
}

TEST_F(MemoryWindowTest, SaveSegmentBoxesAndButtons) {
    // The dialog works on the memory it is given, so the cases below use a separate one and leave
    // the machine's alone.
    Ram ram;
    ram.Store(0x0100, 0xAB);
    struct Case {
        const char* name;
        QString start, stop;  // typed into the boxes from their first cell
        bool save;
        int size;  // -1: no file
    };
    const Case cases[] = {
        {"one byte", "0100", "0100", true, 1},
        {"start above stop", "8000", "1000", true, 0},
        {"lower case digits", "00ff", "0100", true, 2},
        {"cancel", "0000", "FFFF", false, -1},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = Path(QStringLiteral("seg%1.bin").arg(++n));
        auto runner = Answer({path});
        frmSaveSegment d(ram, frame_->CommonDialog1);
        // The start box is filled beforehand so that the typed digits have something to overwrite.
        d.StartAddress(0x4000);
        d.show();
        for (int box = 0; box < 2; ++box) {
            d.Address[box]->setFocus();
            // Selecting the first cell makes the four digits replace the whole content from the
            // left.
            d.Address[box]->setSelection(0, 1);
            QTest::keyClicks(d.Address[box], box == 0 ? c.start : c.stop);
        }
        EXPECT_EQ(d.SegmentStart(), c.start.toInt(nullptr, 16)) << c.name;
        EXPECT_EQ(d.SegmentStop(), c.stop.toInt(nullptr, 16)) << c.name;
        (c.save ? d.Save : d.Cancel)->click();
        EXPECT_EQ(d.result(), c.save ? QDialog::Accepted : QDialog::Rejected) << c.name;
        if (c.size < 0) {
            EXPECT_FALSE(QFile::exists(path)) << c.name;
        } else {
            EXPECT_EQ(FileContents(path).size(), c.size) << c.name;
        }
    }
    const QByteArray one = FileContents(Path("seg1.bin"));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(static_cast<uint8_t>(one[0]), 0xAB);
}

TEST_F(MemoryWindowTest, SaveSegmentEnterCancelsAndACancelledFileDialogStays) {
    Ram ram;
    frmSaveSegment d(ram, frame_->CommonDialog1);
    d.show();
    d.Address[0]->setFocus();
    // Return in an address box acts as Cancel and not as Save.
    QTest::keyClick(d.Address[0], Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());

    frmSaveSegment again(ram, frame_->CommonDialog1);
    again.show();
    auto runner = Answer({QString()});
    // Cancelling the file dialog takes back only the choice of a name: the segment dialog stays
    // open, with the stop address still at its initial FFFF.
    again.Save->click();
    EXPECT_TRUE(again.isVisible()) << "back to the dialog";
    EXPECT_EQ(again.Address[1]->text(), QStringLiteral("FFFF"));
}

TEST_F(MemoryWindowTest, SaveSegmentFailureIsReportedAndTheDialogStays) {
    Ram ram;
    auto messages = RecordMessages();
    frmSaveSegment d(ram, frame_->CommonDialog1);
    d.show();
    auto runner = Answer({Path("missing/seg.bin")});
    d.Save->click();
    EXPECT_EQ(messages_.size(), 1u);
    // The dialog stays open after the message, so another file can be chosen without typing the
    // addresses again.
    EXPECT_TRUE(d.isVisible());
}

TEST_F(MemoryWindowTest, ReopeningStartsAfreshButKeepsMemoryAndBreakpoints) {
    Memory* w = Open();
    ASSERT_NE(w, nullptr);
    M().RAM.Store(0x10, 0x99);
    M().ToggleBreakPoint(0x10, Origin::MemoryWindow);
    w->mnuASCIIDisplay->trigger();
    w->Start->SetValue(40);
    QTest::keyClicks(w->MemoryEditor, QStringLiteral("1"));
    {
        auto runner = Answer({Path("r.z80")});
        w->mnuSaveAs->trigger();
    }
    w->mnuClose->trigger();
    // The old window has to be gone before Open is called, so that a new one is built and w points
    // to it.
    platform::FlushDeferredDeletes();

    w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Start->Value(), 0);
    EXPECT_FALSE(w->mnuASCIIDisplay->isChecked());
    EXPECT_EQ(w->RAMFileName(), QString());
    EXPECT_FALSE(w->Page().Undoable().CanUndo());
    // Memory and breakpoints belong to the machine, so the new window shows both. The scroll
    // position, the ASCII column, the file name and the undo belonged to the closed window.
    EXPECT_EQ(Line(w, 1).substr(0, 8), "0010*99 ");
}

}  // namespace
}  // namespace tessera
