// The assembly run into the listing window and the listing window itself, on
// the offscreen platform: the run's texts and progress, breakpoints toggled
// on listing lines and their agreement with the memory and disassembler
// windows, keys, Save as, and a listing too large for the window.
#include "assembler/ui/listing_window.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/ui/assembly_run.h"
#include "decoder/ui/disassembler_window.h"
#include "files/tests/ordinary_user.h"
#include "frame/ui/main_form.h"
#include "frame/ui/memory_window.h"
#include "frame/ui/save_prompt.h"
#include "frame/ui/tests/frame_fixture.h"
#include "machine/machine.h"
#include "platform/busy_pointer.h"
#include "platform/common_dialog.h"
#include "platform/events.h"
#include "platform/listing_box.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/scoped_hook.h"
#include "platform/text_box.h"

namespace tessera {
namespace {

// Assembles short Z80 sources through AssembleInWindow, then compares the listing window's text
// with the assembler's own listing and with the breakpoints set. Tests toggle breakpoints in the
// listing, the memory page or the disassembler and expect column 5 of the line with that address's
// code to follow. File dialogs, modal dialogs and messages are answered by hooks that tests keep
// in local variables for as long as they are needed. Many expected addresses come from this
// source: LD takes 0010H-0011H, the nine DB bytes 0012H-001AH and JP 001BH-001DH, so code appended
// to it starts at 001EH.
const QString Program = QStringLiteral(
    "        ORG 10H\r\n"
    "START:  LD A,5          ; öt\r\n"
    "; a comment line\r\n"
    "        DB 1,2,3,4,5,6,7,8,9\r\n"
    "        JP START\r\n");

// Keeps the assembler apart from the window it fills, as a source window does, so a test can
// destroy the one and go on using the other.
class ListingWindowTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        assembler_ = std::make_unique<SourceAssembler>(M());
    }

    // Asks the frame at each call instead of keeping a pointer, so it gives null until the first
    // assembly has made the window.
    frmAssemblerOutput* Window() const {
        return qobject_cast<frmAssemblerOutput*>(frame_->LoadedWindow(WindowKind::AssemblerOutput));
    }
    // Runs the whole assembly before it returns, so callers can check text, memory and breakpoints
    // at once. The path matters only to sources with #INCLUDE, whose files are looked for beside
    // it; the other tests leave it empty.
    frmAssemblerOutput* Assemble(const QString& text, const QString& path = QString()) {
        AssembleInWindow(*frame_, *assembler_, text, path);
        return Window();
    }
    static QString Listing(frmAssemblerOutput* w) { return w->ObjectText->Text(); }
    // The disassembler's Toggle breakpoint on its line of address.
    static void ToggleInDisassembler(frmDisassemble* disassembler, int address) {
        const QString text = disassembler->DisassemblerOutput->Text();
        // The address as the disassembler prints it, four upper-case hex digits with leading
        // zeros: 0x1B becomes "001B".
        const QString head = QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper();
        // The line feed in the search keeps an address inside an operand, such as the one in "JP
        // 0010H", from matching. Adding 1 steps over the line feed; when nothing is found, -1
        // becomes 0 and the assertion below reports the mismatch instead of toggling a wrong line.
        const int at = text.startsWith(head) ? 0 : static_cast<int>(text.indexOf(QStringLiteral("\n") + head)) + 1;
        ASSERT_EQ(text.mid(at, 4), head);
        disassembler->DisassemblerOutput->SetSelStart(at);
        disassembler->mnuToggleBreakpoint->trigger();
    }
    // The position of the first character of the line that contains what.
    static int LineOf(frmAssemblerOutput* w, const QString& what) {
        const QString text = Listing(w);
        // The first match counts, and the symbol list stands above the statements. A label such as
        // START would therefore find the symbol line, which is why callers search for operation
        // and operands, with the listing's column spacing.
        const int at = static_cast<int>(text.indexOf(what));
        EXPECT_GE(at, 0) << what.toStdString();
        // Searches backwards from the match for the line feed that ends the line before. On the
        // first line there is none, and -1 + 1 gives 0, the start of the text.
        return static_cast<int>(text.lastIndexOf(QLatin1Char('\n'), at)) + 1;
    }

    QTemporaryDir dir_;
    // Held by pointer so that a test can destroy it early, as closing the source window would,
    // while the listing window stays open.
    std::unique_ptr<SourceAssembler> assembler_;
};

// Starts with no listing window at all, so it covers the creation of the window as well as its
// filling.
TEST_F(ListingWindowTest, TheFirstAssemblyMakesTheWindowAndFillsItWithBannerAndListing) {
    EXPECT_EQ(Window(), nullptr);
    frmAssemblerOutput* w = Assemble(Program);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Lefordított kód"));
    EXPECT_EQ(Listing(w), QString::fromStdString(assembler_->WindowText()));
    // The text starts with an empty line, the banner and another empty line; the symbol list
    // follows directly, here with START at 0010H.
    EXPECT_TRUE(Listing(w).startsWith(QStringLiteral("\r\n   *** Kész ***\r\n\r\n0010 START")));
    EXPECT_NE(Listing(w).indexOf(QStringLiteral("0010 3E 05         START:       LD   A,5             ; öt")), -1);
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    EXPECT_EQ(M().RAM.Read(0x10), 0x3E) << "the code is in memory";
    EXPECT_FALSE(platform::BusyPointerShown());
    EXPECT_EQ(frame_->ActiveChild(), w);
    // The menus, with their shortcuts.
    EXPECT_EQ(w->mnuFindNext->text(), QStringLiteral("Köve&tkező"));
    EXPECT_EQ(w->mnuNewAssemblerSource->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(w->mnuSaveAs->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(w->mnuToggleBreakpoint->text(), QStringLiteral("&Töréspont"));
    EXPECT_EQ(w->mnuToggleBreakpoint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));

    // The source window's assembler is left as it was: the next run made
    // without the window side reaches no window.
    EXPECT_FALSE(assembler_->ShowListingText);
    EXPECT_FALSE(assembler_->Repaint);
    // This run uses the same assembler without AssembleInWindow. Had the callbacks stayed
    // attached, its one NOP would have replaced the listing, and START would be gone from the
    // window.
    assembler_->AssembleSource(" NOP\r\n");
    EXPECT_NE(Listing(w).indexOf(QStringLiteral("START")), -1);
}

TEST_F(ListingWindowTest, DuringTheRunTheWindowIsEmptiedThenShowsTheSymbolsWhileTheProgressBarMoves) {
    // Text and bar as the progress bar sees them change.
    Assemble(QStringLiteral(" NOP\r\n"));
    frmAssemblerOutput* w = Window();
    ASSERT_NE(w, nullptr);
    // Moves the caret off 0, so that the check for 0 at the end proves that the run puts it back.
    w->ObjectText->SetSelStart(5);
    // Puts another window in front; otherwise the later check that the listing is brought forward
    // would pass without anything having happened.
    frame_->mnuMemoryViewer_Click();
    ASSERT_NE(frame_->ActiveChild(), w);

    struct Seen {
        int percent;
        QString text;
        bool busy;
    };
    std::vector<Seen> seen;
    // The signal comes in the middle of the run, which makes it the one place to see the text and
    // the pointer as they are between the passes. It is emitted only when the value changes, so
    // each entry is a real movement of the bar.
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w, [&](int v) {
        seen.push_back({v, Listing(w), platform::BusyPointerShown()});
    });
    QString source;
    // Two hundred labels give the bar enough steps to be watched, and make L199 the sign that the
    // symbol list is complete.
    for (int i = 0; i < 200; ++i) source += QStringLiteral("L%1: NOP\r\n").arg(i);
    Assemble(source);
    ASSERT_EQ(Window(), w) << "one listing window";
    EXPECT_EQ(frame_->ActiveChild(), w) << "brought to the front";
    ASSERT_GE(seen.size(), 3u);
    // Taken after the run, when the listing is whole; the texts seen earlier are compared with its
    // beginning.
    const QString listed = QString::fromStdString(assembler_->ListingFile());
    bool symbolsShown = false;
    int highest = 0;
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.busy);
        // Empty, or the symbol list alone: the head of the listing with every
        // symbol and no statement yet.
        const bool symbols = listed.startsWith(s.text) && s.text.contains(QStringLiteral("L199 ")) &&
                             !s.text.contains(QStringLiteral("NOP"));
        EXPECT_TRUE(s.text.isEmpty() || symbols) << s.text.left(40).toStdString();
        symbolsShown = symbolsShown || symbols;
        highest = std::max(highest, s.percent);
    }
    EXPECT_TRUE(symbolsShown) << "the symbol list is on the screen during pass 2";
    EXPECT_EQ(highest, 100);
    // The last change brings the bar back to 0, so it does not stay full after the run.
    EXPECT_EQ(seen.back().percent, 0);
    EXPECT_EQ(Listing(w), QString::fromStdString(assembler_->WindowText()));
    EXPECT_EQ(w->ObjectText->SelStart(), 0);
}

TEST_F(ListingWindowTest, NoTimerRunsInTheMiddleOfAnAssembly) {
    QString source;
    // Two thousand statements make the run long enough to pass through many progress updates, each
    // a chance for a due timer to slip in.
    for (int i = 0; i < 2000; ++i) source += QStringLiteral(" NOP\r\n");
    std::vector<bool> firedWhileBusy;
    QTimer due;
    due.setSingleShot(true);
    QObject::connect(&due, &QTimer::timeout, [&] { firedWhileBusy.push_back(platform::BusyPointerShown()); });
    // With an interval of 0 the timer is due from the start, so it would fire at the first point
    // in the run where timers are served.
    due.start(0);
    Assemble(source);
    platform::ProcessPendingEvents();
    // Checked first, because a timer that never fired would leave nothing to look at in the next
    // line.
    ASSERT_EQ(firedWhileBusy.size(), 1u);
    EXPECT_FALSE(firedWhileBusy[0]) << "the due timer waited for the end of the assembly";
}

TEST_F(ListingWindowTest, APreprocessorFailureShowsItsMessageAndChangesNothingElse) {
    // Set before the run as something to lose: an assembly that gets past the preprocessor clears
    // the breakpoints, even if it ends with errors, while a preprocessor failure has to leave this
    // one.
    M().ToggleBreakPoint(0x0100, Origin::MemoryWindow);
    frmAssemblerOutput* w = Assemble(QStringLiteral(" NOP\r\n#BOGUS\r\n"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Listing(w).startsWith(QStringLiteral("Előfeldolgozó hiba: Ismeretlen parancs:")));
    EXPECT_TRUE(M().BreakPoints.CheckBreakPoint(0x0100, 1));
    EXPECT_FALSE(platform::BusyPointerShown());
}

TEST_F(ListingWindowTest, IncludesAreReadBesideTheSource) {
    QFile part(dir_.filePath(QStringLiteral("part.asm")));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write(" LD B,7\r\n");
    // Closing writes the buffered text to the disk; the run opens the file by its name and would
    // otherwise find it empty.
    part.close();
    // main.asm itself is never written: the text is passed directly, and the path only tells in
    // which folder part.asm is to be found.
    const QString source = dir_.filePath(QStringLiteral("main.asm"));
    frmAssemblerOutput* w = Assemble(QStringLiteral(" NOP\r\n#INCLUDE part.asm\r\n RET\r\n"), source);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(assembler_->AssemblyFailed()) << Listing(w).toStdString();
    // Without ORG the code starts at 0000H: NOP takes 0000H, the included LD B,7 gives 06 07 at
    // 0001H-0002H, and RET, C9 at 0003H, shows that the source continues after the included file.
    EXPECT_EQ(M().RAM.Read(1), 0x06);
    EXPECT_EQ(M().RAM.Read(2), 0x07);
    EXPECT_EQ(M().RAM.Read(3), 0xC9);
}

TEST_F(ListingWindowTest, TheListingOutlivesItsAssemblerAndKeepsWorking) {
    frmAssemblerOutput* w = Assemble(Program);
    ASSERT_NE(w, nullptr);
    assembler_.reset();  // the source window closed
    // From here the window has only its own text and the machine to work from, so finding the line
    // and its address must not lead back to the assembler.
    w->ObjectText->SetSelStart(LineOf(w, QStringLiteral("JP")));
    w->mnuToggleBreakpoint->trigger();
    EXPECT_EQ(M().BreakPoints.BreakPointCount(), 1);
}

TEST_F(ListingWindowTest, ToggleFindsTheLineAndWritesItsMark) {
    frmAssemblerOutput* w = Assemble(Program);
    ASSERT_NE(w, nullptr);
    const QString listing = Listing(w);
    const int ld = LineOf(w, QStringLiteral("LD   A,5 "));
    const int comment = LineOf(w, QStringLiteral("; a comment line"));
    const int symbols = LineOf(w, QStringLiteral("0010 START"));
    const int db = LineOf(w, QStringLiteral("DB"));
    const int banner = LineOf(w, QStringLiteral("*** Kész ***"));
    // A caret moved up from the comment line stops before the CR of the LD line, not after the
    // line end.
    const int lineEndOfLd = static_cast<int>(listing.indexOf(QLatin1Char('\r'), ld));
    // Positions count from the start of the whole text. The mark stands at line start + 4, in the
    // blank after the four address digits; for the DB line that is db + 4, with address 12H.
    const struct {
        const char* name;
        int caret;
        int address;  // -1: nothing toggled
        int markAt;   // where "*" appears
        int caretAfter;
    } cases[] = {
        {"caret inside an instruction line", ld + 7, 0x10, ld + 4, ld + 7},
        {"caret at the start of an instruction line", ld, 0x10, ld + 4, ld},
        {"comment line: the line above, caret to its end", comment + 3, 0x10, ld + 4, lineEndOfLd},
        {"a line of the symbol list: its first value, marked on its code", symbols + 2, 0x10, ld + 4, symbols + 2},
        {"DB line", db + 1, 0x12, db + 4, db + 1},
        {"the banner: no line above counts", banner + 5, -1, -1, banner + 5},
        {"the first line", 0, -1, -1, 0},
    };
    for (const auto& c : cases) {
        // Clears through the machine, with an origin, so that the window hears of it and takes its
        // marks away. The assertion after it makes sure that each case starts from the unmarked
        // listing.
        M().ClearBreakPoints(Origin::MemoryImage);
        ASSERT_EQ(Listing(w), listing);
        w->ObjectText->SetSelStart(c.caret);
        w->mnuToggleBreakpoint->trigger();
        if (c.address < 0) {
            EXPECT_EQ(M().BreakPoints.BreakPointCount(), 0) << c.name;
            EXPECT_EQ(Listing(w), listing) << c.name;
        } else {
            EXPECT_TRUE(M().BreakPoints.CheckBreakPoint(c.address, 1)) << c.name;
            QString marked = listing;
            // Exactly one character may differ from the unmarked text. The mark replaces a blank,
            // so the length and all the later positions stay as they were.
            marked[c.markAt] = QLatin1Char('*');
            EXPECT_EQ(Listing(w), marked) << c.name;
        }
        EXPECT_EQ(w->ObjectText->SelStart(), c.caretAfter) << c.name;
    }

    // Toggling again removes the breakpoint and the mark.
    M().ClearBreakPoints(Origin::MemoryImage);
    w->ObjectText->SetSelStart(ld + 1);
    w->mnuToggleBreakpoint->trigger();
    // The second toggle starts from the caret the first one left, so this also needs the caret to
    // stay on the LD line.
    w->mnuToggleBreakpoint->trigger();
    EXPECT_FALSE(M().BreakPoints.CheckBreakPoint(0x10, 1));
    EXPECT_EQ(Listing(w), listing);
}

// Uses texts no assembly would produce, to pin down how the first four characters of a line become
// an address: they count as a hex number only as a whole, and anything else reads as 0.
TEST_F(ListingWindowTest, ToggleOnALineWhoseFirstCharactersAreNoAddress) {
    frmAssemblerOutput* w = Assemble(QStringLiteral(" NOP\r\n"));
    ASSERT_NE(w, nullptr);
    const struct {
        const char* text;
        int address;
    } cases[] = {
        {"\r\nEgy hiba\r\n", 0x0000},  // "Egy " has a blank: the whole reads 0
        {"\r\nEől\r\n", 0x0000},       // letters outside the hex digits
        {"\r\nC0DE and more\r\n", 0xC0DE},
        {"\r\nAB\r\n", 0x00AB},  // a short line: toggled, no column 5
    };
    for (const auto& c : cases) {
        // No mark has to be taken away here, because SetListing replaces the whole text right
        // after.
        M().BreakPoints.ClearBreakPoints();
        w->SetListing(QString::fromUtf8(c.text));
        // The leading CR LF takes positions 0 and 1, so 3 is the second character of the line
        // under test.
        w->ObjectText->SetSelStart(3);
        w->mnuToggleBreakpoint->trigger();
        EXPECT_EQ(M().BreakPoints.BreakPointCount(), 1) << c.text;
        EXPECT_TRUE(M().BreakPoints.CheckBreakPoint(c.address, 1)) << c.text;
    }
    // The line "AB" ends before column 5. Writing a mark there would overwrite part of the line
    // end or lengthen the text, so the text has to stay unchanged although 00ABH is now a
    // breakpoint.
    EXPECT_EQ(Listing(w), QStringLiteral("\r\nAB\r\n"));
}

TEST_F(ListingWindowTest, ToggledBreakpointsAgreeWithTheMemoryAndDisassemblerWindows) {
    // Both other windows are open before the assembly, so the checks show that open windows follow
    // the changes, not just that new ones are filled correctly.
    platform::TextBox* page = OpenMemoryPage();
    ASSERT_NE(page, nullptr);
    frmDisassemble* disassembler = dynamic_cast<frmDisassemble*>(OpenDisassemblerAt(*frame_, 0x10));
    ASSERT_NE(disassembler, nullptr);
    disassembler->StopAddress(0x1F);

    frmAssemblerOutput* w = Assemble(Program);
    ASSERT_NE(w, nullptr);
    disassembler->Run();
    // Each line of the page takes 55 characters including its line end, so the line of 0010H, the
    // second, starts at 55.
    const int lineOfMemory = 55;  // the memory page's line of 0010H
    ASSERT_EQ(page->Text().mid(lineOfMemory, 10), QStringLiteral("0010 3E 05"));

    // Toggles on the LD line (0010H) and on the JP line.
    w->ObjectText->SetSelStart(LineOf(w, QStringLiteral("LD   A,5 ")) + 2);
    w->mnuToggleBreakpoint->trigger();
    w->ObjectText->SetSelStart(LineOf(w, QStringLiteral("JP   ")) + 2);
    w->mnuToggleBreakpoint->trigger();
    // LD takes two bytes and DB nine, which puts JP at 001BH.
    const int jp = 0x10 + 2 + 9;
    EXPECT_TRUE(M().BreakPoints.CheckBreakPoint(0x10, 1));
    EXPECT_TRUE(M().BreakPoints.CheckBreakPoint(jp, 1));
    EXPECT_EQ(page->Text().mid(lineOfMemory, 10), QStringLiteral("0010*3E 05"));
    // Every byte takes three characters, a separator and two digits, starting at column 4 of the
    // line. For 001BH that is 55 + 4 + 3 * 11 = 92, where "*" has replaced the separator before
    // C3, the code of JP.
    EXPECT_EQ(page->Text().mid(lineOfMemory + 4 + 3 * (jp - 0x10), 3), QStringLiteral("*C3"));
    const QString disassembly = disassembler->DisassemblerOutput->Text();
    EXPECT_TRUE(disassembly.startsWith(QStringLiteral("0010*   LD   A,05H"))) << disassembly.toStdString();
    EXPECT_NE(disassembly.indexOf(QStringLiteral("001B*   JP   0010H")), -1) << disassembly.toStdString();
    // The two toggled lines carry the mark.
    EXPECT_EQ(Listing(w).mid(LineOf(w, QStringLiteral("LD   A,5 ")), 5), QStringLiteral("0010*"));
    EXPECT_EQ(Listing(w).mid(LineOf(w, QStringLiteral("JP   ")), 5), QStringLiteral("001B*"));

    // A breakpoint toggled elsewhere sets or clears the mark of its line.
    M().ToggleBreakPoint(0x12, Origin::MemoryWindow);
    // 0010H is already a breakpoint from the first toggle, so this call clears it, while the one
    // before sets 0012H: one mark appears and the other goes.
    M().ToggleBreakPoint(0x10, Origin::Disassembler);
    EXPECT_EQ(Listing(w).mid(LineOf(w, QStringLiteral("DB   1,2,3,4")), 5), QStringLiteral("0012*"));
    EXPECT_EQ(Listing(w).mid(LineOf(w, QStringLiteral("LD   A,5 ")), 5), QStringLiteral("0010 "));

    // An assembly with errors has cleared every mark and written its correct
    // lines: the memory window shows both, as the disassembler does.
    Assemble(QStringLiteral("        ORG 10H\r\n        LD A,6\r\n        JP (BC)\r\n"));
    ASSERT_TRUE(assembler_->AssemblyFailed());
    EXPECT_EQ(page->Text().mid(lineOfMemory, 10), QStringLiteral("0010 3E 06"));
    // 0012H and 001BH were still set before this run, so a single star left on the page would be
    // one of them.
    EXPECT_FALSE(page->Text().contains(QLatin1Char('*'))) << page->Text().toStdString();
    EXPECT_TRUE(disassembler->DisassemblerOutput->Text().startsWith(QStringLiteral("0010    LD   A,06H")));
}

TEST_F(ListingWindowTest, ToggleInTheMemoryWindowOrTheDisassemblerRewritesTheMarkOfTheLineOfItsAddress) {
    platform::TextBox* page = OpenMemoryPage();
    ASSERT_NE(page, nullptr);
    auto* memory = qobject_cast<Memory*>(frame_->LoadedWindow(WindowKind::Memory));
    frmDisassemble* disassembler = dynamic_cast<frmDisassemble*>(OpenDisassemblerAt(*frame_, 0x10));
    ASSERT_NE(disassembler, nullptr);
    disassembler->StopAddress(0x1F);
    frmAssemblerOutput* w = Assemble(Program);
    ASSERT_NE(w, nullptr);
    disassembler->Run();

    const auto inMemoryWindow = [&](int address) {
        // Selects the first digit of the byte, one place after its separator: for 0016H that is 55
        // + 5 + 3 * 6 = 78.
        page->Select(55 + 5 + 3 * (address - 0x10), 1);  // the page's line of 0010H
        memory->mnuToggleBreakpoint->trigger();
    };
    const auto inDisassembler = [&](int address) { ToggleInDisassembler(disassembler, address); };
    // The steps build on each other: the last two remove what earlier ones set, so their order
    // matters. DB lists four bytes to a line, which gives 0016H a line of its own, "DB   5,6,7,8".
    // 0011H is the second byte of LD, and no listing line starts there.
    const struct {
        const char* name;
        std::function<void(int)> toggle;
        int address;
        const char* line;  // the listing line that changes; none when null
        char mark;
    } steps[] = {
        // The symbol list begins with START at 0010H too: it keeps its blank.
        {"memory window sets", inMemoryWindow, 0x10, "LD   A,5 ", '*'},
        {"disassembler sets", inDisassembler, 0x1B, "JP   START", '*'},
        {"memory window, a DB continuation line", inMemoryWindow, 0x16, "DB   5,6,7,8", '*'},
        {"memory window, inside an instruction", inMemoryWindow, 0x11, nullptr, ' '},
        {"disassembler removes", inDisassembler, 0x10, "LD   A,5 ", ' '},
        {"memory window removes", inMemoryWindow, 0x16, "DB   5,6,7,8", ' '},
    };
    QString expected = Listing(w);
    for (const auto& s : steps) {
        s.toggle(s.address);
        // The expected text is carried from step to step, so a mark that an earlier step set must
        // survive until a step removes it.
        if (s.line) expected[LineOf(w, QString::fromLatin1(s.line)) + 4] = QLatin1Char(s.mark);
        EXPECT_EQ(Listing(w), expected) << s.name;
        // The step without a line sets its breakpoint too; only the listing has no place to show
        // it. So a null line counts as set, whatever its mark says.
        EXPECT_EQ(M().BreakPoints.CheckBreakPoint(s.address, 1), s.mark == '*' || !s.line) << s.name;
    }
}

TEST_F(ListingWindowTest, OnlyLinesOfObjectCodeCarryMarksWhereverTheToggleIsMade) {
    platform::TextBox* page = OpenMemoryPage();
    ASSERT_NE(page, nullptr);
    auto* memory = qobject_cast<Memory*>(frame_->LoadedWindow(WindowKind::Memory));
    frmDisassemble* disassembler = dynamic_cast<frmDisassemble*>(OpenDisassemblerAt(*frame_, 0));
    ASSERT_NE(disassembler, nullptr);
    disassembler->StopAddress(0xF);
    // EQU, ORG and DS lines have an address and no object code; the label
    // alone and the empty line after it share the NOP's line.
    frmAssemblerOutput* w =
        Assemble(QStringLiteral("X       EQU 5\r\n"
                                "; demo\r\n"
                                "        ORG 0\r\n"
                                "START:  LD A,1\r\n"
                                "        INC A\r\n"
                                "        JR START\r\n"
                                "BUF:    DS 2\r\n"
                                "LOOSE:\r\n"
                                "\r\n"
                                "        NOP\r\n"));
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(assembler_->AssemblyFailed()) << Listing(w).toStdString();
    disassembler->Run();
    // The lines with an address that carry a mark in column 5 (the banner
    // has stars of its own), and the text without those marks.
    const QRegularExpression markedLine(QStringLiteral("^[0-9A-F]{4}\\*"));
    // Looks for a star right after four hex digits at the start of a line. The banner's stars come
    // after blanks and do not match.
    const auto markedLines = [&] { return Listing(w).split(QStringLiteral("\r\n")).filter(markedLine); };
    // Puts the blank back in marked lines only, so that comparing with the unmarked text reveals a
    // change in any other column.
    const auto withoutMarks = [&] {
        QStringList lines = Listing(w).split(QStringLiteral("\r\n"));
        for (QString& line : lines)
            if (markedLine.match(line).hasMatch()) line[4] = QLatin1Char(' ');
        return lines.join(QStringLiteral("\r\n"));
    };
    const QString unmarked = Listing(w);
    ASSERT_TRUE(markedLines().isEmpty());

    // All three helpers take both a line and an address, though each uses one of them, so that one
    // table can hold steps for any window.
    const auto inMemoryWindow = [&](const char*, int address) {
        page->Select(5 + 3 * address, 1);  // the page's first line, 0000H
        memory->mnuToggleBreakpoint->trigger();
    };
    const auto inDisassembler = [&](const char*, int address) { ToggleInDisassembler(disassembler, address); };
    const auto inListing = [&](const char* line, int) {
        w->ObjectText->SetSelStart(LineOf(w, QString::fromLatin1(line)) + 2);
        w->mnuToggleBreakpoint->trigger();
    };
    // Breakpoints add up over the steps, and "marked" names every marked line from top to bottom,
    // not just the new one. After the DS line sets 0005H, for instance, that breakpoint stays
    // without a mark, because DS has no code; setting 0007H then gives NOP as the only marked
    // line.
    const struct {
        const char* name;
        std::function<void(const char*, int)> toggle;
        const char* line;  // the listing line toggled on
        int address;
        bool set;                         // whether address is a breakpoint afterwards
        std::vector<const char*> marked;  // the listing lines that carry "*"
    } steps[] = {
        {"memory window sets 0000H: the LD line alone", inMemoryWindow, nullptr, 0x0000, true, {"LD   A,1"}},
        {"the listing's LD line clears it: no mark is left", inListing, "LD   A,1", 0x0000, false, {}},
        {"the listing's ORG line sets 0000H on the LD line", inListing, "ORG  0", 0x0000, true, {"LD   A,1"}},
        {"disassembler clears it", inDisassembler, nullptr, 0x0000, false, {}},
        {"the listing's EQU line sets 0000H on the LD line", inListing, "EQU  5", 0x0000, true, {"LD   A,1"}},
        {"memory window clears it", inMemoryWindow, nullptr, 0x0000, false, {}},
        {"the listing's DS line: no code at 0005H, no mark", inListing, "DS   2", 0x0005, true, {}},
        {"disassembler sets 0007H: the NOP after the label alone", inDisassembler, nullptr, 0x0007, true, {"NOP"}},
        {"memory window clears 0005H", inMemoryWindow, nullptr, 0x0005, false, {"NOP"}},
        {"the symbol list's line (BUF, 0005H) sets it again", inListing, "0005 BUF", 0x0005, true, {"NOP"}},
        {"the comment line toggles the EQU line's 0000H", inListing, "; demo", 0x0000, true, {"LD   A,1", "NOP"}},
        {"the listing's NOP line clears 0007H", inListing, "NOP", 0x0007, false, {"LD   A,1"}},
    };
    for (const auto& s : steps) {
        s.toggle(s.line, s.address);
        EXPECT_EQ(M().BreakPoints.CheckBreakPoint(s.address, 1), s.set) << s.name;
        const QStringList marked = markedLines();
        EXPECT_EQ(static_cast<size_t>(marked.size()), s.marked.size()) << s.name << "\n"
                                                                       << marked.join('\n').toStdString();
        // The size check above does not end the test, so the loop stops at the shorter of the two
        // lists.
        for (size_t i = 0; i < std::min(s.marked.size(), static_cast<size_t>(marked.size())); ++i)
            EXPECT_TRUE(marked[static_cast<qsizetype>(i)].contains(QString::fromLatin1(s.marked[i])))
                << s.name << ": " << marked[static_cast<qsizetype>(i)].toStdString();
        EXPECT_EQ(withoutMarks(), unmarked) << s.name << ": nothing but column 5 changes";
    }
}

TEST_F(ListingWindowTest, ZeroAndLoadInTheMemoryWindowClearEveryMark) {
    const QString image = dir_.filePath(QStringLiteral("image.z80"));
    PutFile(image, QByteArray(Ram::Size, '\0'));
    ASSERT_NE(OpenMemoryPage(), nullptr);
    auto* memory = qobject_cast<Memory*>(frame_->LoadedWindow(WindowKind::Memory));
    // The cast to a reference throws if any other dialog turns up, so a dialog the test does not
    // expect cannot go unnoticed.
    platform::ScopedHook modal(platform::SetModalRunner, [](QDialog& d) {
        dynamic_cast<frmAskSave&>(d).No->click();  // the assembled code is not saved
        return d.result();
    });
    auto answer = AnswerFileDialogs(image);
    for (QAction* command : {memory->mnuZero, memory->mnuLoad}) {
        // Assembled anew for each command, because the one before has cleared the breakpoints and
        // overwritten the code. BRK lands at 001EH, right after the three bytes of JP.
        frmAssemblerOutput* w = Assemble(Program + QStringLiteral("        BRK\r\n        NOP\r\n"));
        ASSERT_NE(w, nullptr);
        // BRK sets a breakpoint of its own during the assembly, so a fresh listing already has a
        // mark. It is blanked here to get the text expected once everything is cleared.
        const QString unmarked = QString(Listing(w)).replace(QStringLiteral("001E*"), QStringLiteral("001E "));
        ASSERT_NE(unmarked, Listing(w)) << "the BRK line's mark";
        for (const char* line : {"LD   A,5 ", "DB   5,6,7,8", "JP   START"}) {
            w->ObjectText->SetSelStart(LineOf(w, QString::fromLatin1(line)));
            w->mnuToggleBreakpoint->trigger();
        }
        // Three toggled by hand and the one from BRK.
        ASSERT_EQ(M().BreakPoints.BreakPointCount(), 4);
        command->trigger();
        EXPECT_EQ(M().BreakPoints.BreakPointCount(), 0) << command->text().toStdString();
        EXPECT_EQ(Listing(w), unmarked) << command->text().toStdString();
    }
}

TEST_F(ListingWindowTest, TypingChangesNothingButTheCaretMoves) {
    frmAssemblerOutput* w = Assemble(Program);
    ASSERT_NE(w, nullptr);
    const QString text = Listing(w);
    platform::ListingBox* box = w->ObjectText;
    box->setFocus();
    // Inside a line, with text on both sides, so that Delete and Backspace would each have
    // something to remove.
    const int start = LineOf(w, QStringLiteral("LD   A,5 ")) + 3;
    box->SetSelStart(start);
    for (int key : {int(Qt::Key_X), int(Qt::Key_5), int(Qt::Key_Delete), int(Qt::Key_Backspace), int(Qt::Key_Return),
                    int(Qt::Key_Space)}) {
        QTest::keyClick(box, Qt::Key(key));
        EXPECT_EQ(Listing(w), text) << "key " << key;
    }
    QTest::keyClicks(box, "abc");
    EXPECT_EQ(Listing(w), text);
    // Sets the caret again, so the movement checks do not depend on what the typed keys did to it.
    box->SetSelStart(start);
    QTest::keyClick(box, Qt::Key_Right);
    EXPECT_EQ(box->SelStart(), start + 1) << "the caret keys work";
    QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
    // Shift+Left goes back over the character that Right had just passed: the selection covers
    // that one character and begins at the old caret position.
    EXPECT_EQ(box->SelStart(), start);
    EXPECT_EQ(box->SelLength(), 1);
}

TEST_F(ListingWindowTest, SaveAsWritesTheListingWithALineEnd) {
    frmAssemblerOutput* w = Assemble(Program);
    ASSERT_NE(w, nullptr);
    const QString path = dir_.filePath(QStringLiteral("prog.lst"));
    {
        auto answer = AnswerFileDialogs(path);
        w->mnuSaveAs->trigger();
    }
    // The window's text has no line end after its last line; the file gets one, and is written in
    // UTF-8.
    EXPECT_EQ(FileContents(path), (Listing(w) + QStringLiteral("\r\n")).toUtf8());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Lefordított kód")) << "the window keeps no file name";
    EXPECT_EQ(frame_->CommonDialog1.Filter, QStringLiteral("Listafile-ok (*.lst)|*.lst|Minden file (*.*)|*.*"));
}

TEST_F(ListingWindowTest, SaveAsWritesThroughALinkAndKeepsAReadOnlyFile) {
    frmAssemblerOutput* w = Assemble(Program);
    ASSERT_NE(w, nullptr);
    auto messages = RecordMessages();
    const QString target = dir_.filePath(QStringLiteral("target.lst"));
    const QString link =
        PutFileBehindLink(dir_.path(), QStringLiteral("target.lst"), QStringLiteral("link.lst"), "old");
    {
        auto answer = AnswerFileDialogs(link);
        w->mnuSaveAs->trigger();
    }
    // Writing a new file over the name would have turned the link into an ordinary file and left
    // the target with its old bytes.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(FileContents(target), (Listing(w) + QStringLiteral("\r\n")).toUtf8());

    PutFile(target, "old");
    QFile::setPermissions(target, QFileDevice::ReadOwner);
    // Permission bits do not stop the superuser, so the refusal can be observed only while running
    // as an ordinary user.
    const files::OrdinaryUser user;
    for (const QString& name : {target, link}) {
        auto answer = AnswerFileDialogs(name);
        w->mnuSaveAs->trigger();
    }
    const QString refused = QStringLiteral("\n(Nincs jogosultság a file eléréséhez)");
    // The message names the path that was chosen, so a save through the link reports the link and
    // not the file behind it.
    EXPECT_EQ(messages_, (std::vector<QString>{QStringLiteral("A lista nem menthető:\n") + target + refused,
                                               QStringLiteral("A lista nem menthető:\n") + link + refused}));
    EXPECT_EQ(FileContents(target), QByteArray("old"));
}

TEST_F(ListingWindowTest, AFailedSaveIsReportedInHungarian) {
    frmAssemblerOutput* w = Assemble(Program);
    ASSERT_NE(w, nullptr);
    auto messages = RecordMessages();
    {
        // A folder cannot be replaced by a file.
        auto answer = AnswerFileDialogs(dir_.path());
        w->mnuSaveAs->trigger();
    }
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("A lista nem menthető:"))) << messages_[0].toStdString();
    EXPECT_NE(messages_[0].indexOf(dir_.path()), -1);
    EXPECT_TRUE(QFileInfo(dir_.path()).isDir());
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty()) << "nothing half-written is left";
    EXPECT_FALSE(Listing(w).isEmpty());

    // A cancelled dialog writes nothing and says nothing.
    auto cancel = AnswerFileDialogs(QString());
    w->mnuSaveAs->trigger();
    EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(ListingWindowTest, ListingsTooLargeForTheWindowReplaceTheUsersOneZ80Lst) {
    // The cache folder does not exist yet; nothing goes to the temporary one.
    const QString cache = dir_.filePath(QStringLiteral("cache"));
    const QString temp = dir_.filePath(QStringLiteral("temp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    // Both folders are redirected for this process, so the test neither touches the user's own
    // cache nor misses a file that goes to the temporary folder.
    qputenv("XDG_CACHE_HOME", cache.toLocal8Bit());
    qputenv("TMPDIR", temp.toLocal8Bit());
    std::vector<QString> dialogTexts;
    // Collects the text of every label in each dialog and accepts it, so the run goes on without a
    // user and the wording can be checked afterwards.
    platform::ScopedHook modal(platform::SetModalRunner, [&](QDialog& d) {
        QString all;
        for (const QLabel* label : d.findChildren<QLabel*>()) all += label->text();
        dialogTexts.push_back(all);
        return int(QDialog::Accepted);
    });
    // One changed operand is enough to give the two listings different bytes and to tell by memory
    // which run came last: 0011H holds 06 instead of 05.
    const QString second = QString(Program).replace(QStringLiteral("LD A,5"), QStringLiteral("LD A,6"));
    std::vector<QByteArray> written;
    for (const QString& program : {Program, second}) {
        // The last argument is the size limit: the listing is too large at 200 and fits at 2000,
        // as the end of the test shows.
        AssembleInWindow(*frame_, *assembler_, program, QString(), 200);
        // Hidden files are listed too, so a working file left beside z80.lst would be noticed, and
        // so would a second listing under another name.
        EXPECT_EQ(QDir(cache).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("z80.lst")});
        written.push_back(FileContents(QDir(cache).filePath(QStringLiteral("z80.lst"))));
        EXPECT_EQ(written.back(), QByteArray::fromStdString(assembler_->ListingFile())) << "replaced whole";
    }
    // Nothing above can end the test early once the variables are set, so they are certain to be
    // removed before later tests run.
    qunsetenv("TMPDIR");
    qunsetenv("XDG_CACHE_HOME");
    EXPECT_NE(written[0], written[1]);
    EXPECT_TRUE(QDir(temp).isEmpty());
    frmAssemblerOutput* w = Window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Listing(w), QStringLiteral("\r\n   *** Kész ***\r\n")) << "the window shows the banner";
    EXPECT_EQ(M().RAM.Read(0x11), 0x06) << "the code is in memory all the same";
    // The limit dialog names the file, with its folder.
    ASSERT_EQ(dialogTexts.size(), 2u);
    // Each text is copied because zero-width spaces are taken out of it; these are invisible in
    // the dialog but would break up the path being searched for.
    for (QString text : dialogTexts)
        EXPECT_TRUE(text.remove(QChar(0x200B)).contains(QDir(cache).filePath(QStringLiteral("z80.lst"))))
            << text.toStdString();

    // A listing that fits is shown whole again.
    AssembleInWindow(*frame_, *assembler_, Program, QString(), 2000);
    EXPECT_EQ(Listing(w), QString::fromStdString(assembler_->WindowText()));
}

}  // namespace
}  // namespace tessera
