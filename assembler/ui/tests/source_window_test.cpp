// The source windows on the offscreen platform: independent texts and
// assemblies, the save prompt on Open, Close and Exit, files and their
// encodings, find and replace, and the edit keys.
#include "assembler/ui/source_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "assembler/ui/limit_dialog.h"
#include "files/tests/file_size_limit.h"
#include "files/tests/ordinary_user.h"
#include "frame/ui/find_dialog.h"
#include "frame/ui/main_form.h"
#include "frame/ui/save_prompt.h"
#include "frame/ui/tests/frame_fixture.h"
#include "machine/machine.h"
#include "platform/clipboard.h"
#include "platform/common_dialog.h"
#include "platform/events.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/scoped_hook.h"
#include "platform/twips.h"

namespace tessera {
namespace {

using platform::FileDialogAnswer;
using platform::FileDialogRequest;

// Types text into w key by key, letters outside ASCII included.
void Type(QWidget* w, const QString& text) {
    // Each UTF-16 unit goes out as its own key press, sent synchronously, so the text is in place
    // when the function returns. The key code is Key_unknown because the letter itself travels in
    // the event's text. A character outside the basic plane would arrive as two presses, one for
    // each surrogate.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Tests load the answers first (promptAnswers_, fileAnswers_), then act on a window or the frame,
// and then read what was recorded: messages_, prompts_, limitDialogs_ and fileRequests_. The
// answers must be in place before the action, because the dialogs are run synchronously inside it.
class SourceWindowTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // Every dialog of these tests is answered here; none blocks.
        files_.emplace(platform::SetFileDialogRunner, [this](const FileDialogRequest& r) { return NextFileAnswer(r); });
        // Message boxes are answered OK at once and their texts kept in order. Tests that compare
        // messages_ as a whole depend on nothing else having added to it, which is why some clear
        // it between steps.
        boxes_.emplace(platform::SetMessageBoxRunner, [this](const platform::MessageBoxRequest& r) {
            messages_.push_back(r.text);
            return platform::MsgResult::OK;
        });
        // The prompt is never shown. Its real button is clicked, so the dialog's own handlers set
        // the answer and the result that the caller reads afterwards. With no answer queued the
        // prompt is rejected without a click, so a test that forgets an answer does not hang.
        modal_.emplace(platform::SetModalRunner, [this](QDialog& d) {
            if (auto* prompt = qobject_cast<frmAskSave*>(&d)) {
                ++prompts_;
                // The hook runs before an answer is taken from the queue, at the moment when a
                // user would have the prompt in front of him. It can therefore look at the frame,
                // or start other actions, while the asking window is still waiting.
                if (duringPrompt_) duringPrompt_();
                if (promptAnswers_.empty()) return int(QDialog::Rejected);
                const SaveAnswer a = promptAnswers_.front();
                promptAnswers_.erase(promptAnswers_.begin());
                (a == SaveAnswer::Yes ? prompt->Yes : a == SaveAnswer::No ? prompt->No : prompt->Cancel)->click();
                return d.result();
            }
            // The limit dialog is counted, and it is rejected like any other dialog that is not
            // the save prompt.
            if (qobject_cast<frmLimitDialog*>(&d)) ++limitDialogs_;
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override {
        // Tests often end with changed texts still open. Prompts raised while the base fixture
        // tears down get No, up to eight of them, and leftover answers such as Cancel are replaced
        // so that they cannot refuse a close. The hooks are dropped after the base teardown for
        // the same reason: until then a prompt still has to meet its runner.
        promptAnswers_.assign(8, SaveAnswer::No);
        FrameFixture::TearDown();
        modal_.reset();
        boxes_.reset();
        files_.reset();
    }

    // The new window is looked up by the frame's latest serial number, which is its key in
    // AssemblerWindows. The result is null if that entry is absent or of another type. A text
    // given here counts as an unsaved change, so closing the window or opening a file in it will
    // prompt; without a text the window stays unchanged.
    frmAssemblerSource* NewSource(const QString& text = QString()) {
        frame_->mnuNewAssemblerSource_Click();
        auto* w = qobject_cast<frmAssemblerSource*>(
            frame_->AssemblerWindows.Item(QString::number(frame_->SourceWindowSerial())));
        if (w && !text.isEmpty()) w->AssemblerText->setPlainText(text);
        return w;
    }
    // Opens path in w through File > Open.
    void OpenFile(frmAssemblerSource* w, const QString& path) {
        // The list is replaced, not extended, so exactly one path is on offer. If the text in w
        // has unsaved changes, a prompt comes before the file dialog, and the caller must have
        // queued an answer for it; otherwise the prompt is rejected and the file is not opened.
        fileAnswers_ = {path};
        w->mnuOpen_Click();
    }

    QString Path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    // Taken from the front, one for each prompt, so the order here is the order in which the
    // windows ask.
    std::vector<SaveAnswer> promptAnswers_;
    std::function<void()> duringPrompt_;
    int prompts_ = 0;
    int limitDialogs_ = 0;
    // The hooks are optional so that SetUp can install them after the base fixture is ready and
    // TearDown can choose when to remove them. If SetUp stops early at its assertion they are
    // still empty, and resetting them does nothing.
    std::optional<platform::ScopedHook<platform::FileDialogRunner>> files_;
    std::optional<platform::ScopedHook<platform::MessageBoxRunner>> boxes_;
    std::optional<platform::ScopedHook<platform::ModalRunner>> modal_;
};

// Both windows assemble into the same machine memory, so the two ORG addresses keep their code
// apart. What must not be shared is the text, the symbol table and the entry in AssemblerWindows.
TEST_F(SourceWindowTest, TwoWindowsKeepTheirOwnTextsAndAssembleTheirOwnCode) {
    frmAssemblerSource* one = NewSource(QStringLiteral("        ORG 100H\nFIRST:  LD A,1\n"));
    frmAssemblerSource* two = NewSource(QStringLiteral("        ORG 200H\nSECOND: LD B,2\n"));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->WindowID, QStringLiteral("1"));
    EXPECT_EQ(two->WindowID, QStringLiteral("2"));
    EXPECT_EQ(one->windowTitle(), QStringLiteral("Assembler forrás"));

    one->mnuAssemble->trigger();
    two->mnuAssemble->trigger();
    // LD A,1 assembles to 3E 01 at 100H and LD B,2 to 06 02 at 200H. All four bytes are checked
    // after both runs, so the second assembly is also shown not to have wiped the first one's
    // code.
    EXPECT_EQ(M().RAM(0x100), 0x3E);
    EXPECT_EQ(M().RAM(0x101), 0x01);
    EXPECT_EQ(M().RAM(0x200), 0x06);
    EXPECT_EQ(M().RAM(0x201), 0x02);
    ASSERT_EQ(one->Assembler().Symbols().size(), 1u);
    // The symbol table stores a label together with its colon.
    EXPECT_EQ(one->Assembler().Symbols()[0].Name, "FIRST:");
    ASSERT_EQ(two->Assembler().Symbols().size(), 1u);
    EXPECT_EQ(two->Assembler().Symbols()[0].Name, "SECOND:");

    // An edit in one window is assembled from that window alone.
    one->AssemblerText->setPlainText(QStringLiteral("        ORG 100H\nFIRST:  LD A,5\n"));
    one->mnuAssemble->trigger();
    // Only the operand of the first window's instruction moves, from 01 to 05. The byte at 201H is
    // still the one from the second window's earlier run.
    EXPECT_EQ(M().RAM(0x101), 0x05);
    EXPECT_EQ(M().RAM(0x201), 0x02);
    EXPECT_EQ(two->Assembler().Symbols()[0].Name, "SECOND:");

    // Closing the first (answering "&Nem") removes only its own entry.
    promptAnswers_ = {SaveAnswer::No};
    EXPECT_TRUE(one->Unload());
    EXPECT_FALSE(frame_->AssemblerWindows.Contains(QStringLiteral("1")));
    EXPECT_TRUE(frame_->AssemblerWindows.Contains(QStringLiteral("2")));
    // Assembling does not count as saving: the second window was assembled above and still has its
    // unsaved change.
    EXPECT_TRUE(two->Modified());
}

// An assembly with more BRK lines than the breakpoint table holds: no box
// opens in its middle (whose loop would run timers), and its refusals make
// one report once it has ended.
TEST_F(SourceWindowTest, AFullBreakpointTableIsReportedOnceAfterTheAssembly) {
    QString text;
    // The NOP after each BRK gives every breakpoint an address of its own, so the table fills up.
    // The seven lines past its size are each refused, yet they must lead to a single message.
    for (int i = 0; i < BreakPointList::Slots + 7; ++i) text += QStringLiteral(" BRK\n NOP\n");
    frmAssemblerSource* w = NewSource(text);
    ASSERT_TRUE(w);
    w->mnuAssemble->trigger();
    EXPECT_EQ(M().BreakPoints.BreakPointCount(), BreakPointList::Slots);
    EXPECT_TRUE(messages_.empty()) << "no box while the assembly runs";
    // The trigger above returns when the assembly is over, with the report still waiting in the
    // event queue. This call delivers it, so the checks before and after this line tell a deferred
    // report from an immediate one.
    QCoreApplication::processEvents();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0],
              "A töréspont tábla megtelt ! Az utolsó törlés óta legfeljebb 513 töréspont állítható be, ez a töréspont "
              "nem került beállításra.");
}

TEST_F(SourceWindowTest, ExitAsksEveryChangedWindowAndCancelKeepsEveryWindowAndTheProgram) {
    frame_->mnuMemoryViewer_Click();
    // Exit may delete the windows. A QPointer turns null when its window goes, so the later
    // assertion can tell a surviving window from a deleted one, where a plain pointer would
    // dangle.
    QPointer<frmAssemblerSource> one = NewSource(QStringLiteral("NOP\n"));
    QPointer<frmAssemblerSource> unchanged = NewSource();
    QPointer<frmAssemblerSource> two = NewSource(QStringLiteral("HALT\n"));
    // Another window is in front when the user chooses Exit.
    frame_->mnuMemoryViewer_Click();
    // Each prompt asks with its own window active and in front, so the
    // user sees which text it is about.
    std::vector<QWidget*> active, inFront;
    // The last window in stacking order is the topmost one. Recording it apart from the active
    // child catches a window that was activated but left hidden behind another.
    duringPrompt_ = [&] {
        active.push_back(frame_->ActiveChild());
        inFront.push_back(frame_->MdiArea()->subWindowList(QMdiArea::StackingOrder).last()->widget());
    };
    // The windows ask in the order they were opened, and the one without changes is passed over.
    // That is why three source windows give two prompts.
    const std::vector<QWidget*> asking{one.data(), two.data()};
    // The No comes before the Cancel on purpose. A loop that closed each window as soon as it was
    // answered would already have lost the first text when the second window refuses.
    promptAnswers_ = {SaveAnswer::No, SaveAnswer::Cancel};
    frame_->mnuExit_Click();
    // A window closed through deleteLater would still exist here until the event loop ran.
    // Flushing makes such a deletion happen now, so that the checks below cannot pass by mere
    // delay.
    platform::FlushDeferredDeletes();
    EXPECT_EQ(prompts_, 2);
    EXPECT_EQ(active, asking);
    EXPECT_EQ(inFront, active);
    // The function refers to local vectors and would go on adding to them at the next Exit, and it
    // must not be called once they are gone, as during the teardown.
    duringPrompt_ = nullptr;
    // A refusal closes no window: the one answered "&Nem" keeps its text.
    ASSERT_TRUE(one && unchanged && two);
    for (frmAssemblerSource* w : {one.data(), unchanged.data(), two.data()}) EXPECT_FALSE(w->IsUnloaded());
    EXPECT_TRUE(one->Modified());
    EXPECT_EQ(one->Text(), QStringLiteral("NOP\n"));
    EXPECT_TRUE(two->Modified());
    EXPECT_EQ(two->Text(), QStringLiteral("HALT\n"));
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(frame_->AssemblerWindows.Count(), 3u);

    // "&Igen" saves through Save as; the window closes once it is saved and
    // the program ends.
    promptAnswers_ = {SaveAnswer::No, SaveAnswer::Yes};
    // The second window has no file name yet, so its Yes leads to Save as, which takes this path.
    // The text HALT with a line feed is written as HALT with CR LF.
    fileAnswers_ = {Path("two.asm")};
    frame_->mnuExit_Click();
    platform::FlushDeferredDeletes();
    EXPECT_EQ(FileContents(Path("two.asm")), QByteArray("HALT\r\n"));
    EXPECT_FALSE(frame_->isVisible());
}

TEST_F(SourceWindowTest, OpenOverAChangedTextFollowsThePromptsAnswer) {
    PutFile(Path("new.asm"), "NEW\r\n");
    // Each case lists the dialogs it expects through its answers. The last one runs so: the prompt
    // gets Yes, Save as gets old.asm and writes the old text there, then Open gets new.asm and
    // replaces the text. An empty path stands for a file dialog that was cancelled, and it ends
    // the whole action with the old text kept.
    struct Case {
        const char* name;
        std::vector<SaveAnswer> answers;
        std::vector<QString> files;  // Save as (when asked), then Open
        bool replaced;
        bool saved;
    } cases[] = {
        {"No", {SaveAnswer::No}, {Path("new.asm")}, true, false},
        {"Cancel", {SaveAnswer::Cancel}, {}, false, false},
        {"Yes, Save as cancelled", {SaveAnswer::Yes}, {QString()}, false, false},
        {"Yes, saved", {SaveAnswer::Yes}, {Path("old.asm"), Path("new.asm")}, true, true},
    };
    for (const Case& c : cases) {
        // Without this, a file left by an earlier case could make a later one look saved.
        QFile::remove(Path("old.asm"));
        frmAssemblerSource* w = NewSource(QStringLiteral("OLD\n"));
        promptAnswers_ = c.answers;
        fileAnswers_ = c.files;
        fileRequests_.clear();
        w->mnuOpen_Click();
        EXPECT_EQ(w->Text(), c.replaced ? QStringLiteral("NEW\n") : QStringLiteral("OLD\n")) << c.name;
        EXPECT_EQ(w->SourceFileName(), c.replaced ? Path("new.asm") : QString()) << c.name;
        EXPECT_EQ(w->Modified(), !c.replaced) << c.name;
        EXPECT_EQ(QFile::exists(Path("old.asm")), c.saved) << c.name;
        if (c.saved) {
            EXPECT_EQ(FileContents(Path("old.asm")), QByteArray("OLD\r\n"));
            EXPECT_EQ(fileRequests_.front().kind, FileDialogRequest::Kind::Save);
        }
        // The requests must match the answers in number: none after Cancel, one when Save as is
        // cancelled or No goes straight to Open, and two when the old text is saved first. An
        // extra dialog would show up here.
        EXPECT_EQ(fileRequests_.size(), c.files.size()) << c.name;
        EXPECT_EQ(w->windowTitle(), c.replaced ? QStringLiteral("Assembler forrás (%1)").arg(Path("new.asm"))
                                               : QStringLiteral("Assembler forrás"))
            << c.name;
    }
}

// The three paths fail for different reasons: no such file, a folder, and a named pipe. Opening a
// pipe for reading normally blocks until there is a writer, so the alarm ends the process after 20
// seconds if Open should hang, and it is switched off after the loop.
TEST_F(SourceWindowTest, AFileThatCannotBeReadChangesNothingAndSaysSo) {
    frmAssemblerSource* w = NewSource(QStringLiteral("KEEP\n"));
    // A pipe that nobody writes must not make Open wait for a writer.
    ASSERT_EQ(::mkfifo(Path("pipe.asm").toLocal8Bit().constData(), 0600), 0);
    ::alarm(20);
    // One answer for each path. A failed open leaves the text marked as changed, so the next Open
    // prompts again.
    promptAnswers_ = {SaveAnswer::No, SaveAnswer::No, SaveAnswer::No};
    for (const QString& path : {Path("missing.asm"), dir_.path(), Path("pipe.asm")}) {
        messages_.clear();
        OpenFile(w, path);
        EXPECT_EQ(w->Text(), QStringLiteral("KEEP\n"));
        EXPECT_TRUE(w->Modified());
        EXPECT_TRUE(w->SourceFileName().isEmpty());
        ASSERT_EQ(messages_.size(), 1u) << path.toStdString();
        // Only the start is compared here, as the reason that follows differs with the cause. The
        // pipe comes last in the list, so messages_.back() after the loop is its message, and
        // there the reason is checked in full.
        EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("Az állomány nem nyitható meg:\n") + path));
    }
    ::alarm(0);
    EXPECT_EQ(messages_.back(), QStringLiteral("Az állomány nem nyitható meg:\n") + Path("pipe.asm") +
                                    QStringLiteral("\n(Ez nem közönséges file)"));
}

TEST_F(SourceWindowTest, SavesWriteThroughLinksTakeTheLongestNamesAndKeepReadOnlyFiles) {
    PutFileBehindLink(dir_.path(), QStringLiteral("target.asm"), QStringLiteral("link.asm"), "NOP\r\n");
    frmAssemblerSource* w = NewSource();
    OpenFile(w, Path("link.asm"));
    // After an open the caret is at the start of the text, so typed letters land in front of the
    // first line. The tests below rely on this as well.
    QTest::keyClicks(w->AssemblerText, QStringLiteral("X"));
    w->mnuSave_Click();
    // A save that put a new file in the place of the given path would turn the link into an
    // ordinary file and leave its target with the old text. Both are checked.
    EXPECT_TRUE(QFileInfo(Path("link.asm")).isSymLink());
    EXPECT_EQ(FileContents(Path("target.asm")), QByteArray("XNOP\r\n"));

    // The name has 251 letters and 4 characters of extension, 255 in all, which is the longest
    // name that common Linux file systems accept. A save that made a temporary name by adding to
    // this one would fail.
    const QString longest = Path(QString(251, QLatin1Char('n')) + QStringLiteral(".asm"));
    fileAnswers_ = {longest};
    w->mnuSaveAs_Click();
    EXPECT_EQ(FileContents(longest), QByteArray("XNOP\r\n"));
    EXPECT_EQ(w->SourceFileName(), longest);
    EXPECT_TRUE(messages_.empty());

    // The target becomes read-only for its owner. The superuser can write such a file regardless,
    // so the refusals below need an ordinary user, and the object on the next line has to live
    // until the end of the test.
    QFile::setPermissions(Path("target.asm"), QFileDevice::ReadOwner);
    const files::OrdinaryUser user;
    OpenFile(w, Path("link.asm"));
    QTest::keyClicks(w->AssemblerText, QStringLiteral("Y"));
    w->mnuSave_Click();
    fileAnswers_ = {Path("target.asm")};
    w->mnuSaveAs_Click();
    const QString refused = QStringLiteral("\n(Nincs jogosultság a file eléréséhez)");
    // The first refusal comes from Save through the link, the second from Save as onto the target
    // itself. Each message names the path the user chose, so the link is not replaced by its
    // target in the first one.
    EXPECT_EQ(messages_,
              (std::vector<QString>{QStringLiteral("Az állomány nem menthető:\n") + Path("link.asm") + refused,
                                    QStringLiteral("Az állomány nem menthető:\n") + Path("target.asm") + refused}));
    EXPECT_EQ(FileContents(Path("target.asm")), QByteArray("XNOP\r\n"));
    // A refused Save as must not take over the new name, or the next Save would go to a file the
    // user never managed to write.
    EXPECT_EQ(w->SourceFileName(), Path("link.asm"));
    EXPECT_TRUE(w->Modified());
    EXPECT_EQ(w->Text(), QStringLiteral("YXNOP\n"));
    EXPECT_EQ(w->DialogResponse, QStringLiteral("Cancel"));
}

TEST_F(SourceWindowTest, LineAndParagraphSeparatorsAreOrdinaryCharacters) {
    // U+2028 and U+2029 inside comments, each followed by what would be an
    // instruction if they broke the line: the file's bytes survive an open
    // and a save, and the text assembles as it does when the same file is
    // included.
    const QByteArray file = " ORG 100H\r\n; a\xE2\x80\xA8 NOP\r\n LD A,1 ;\xE2\x80\xA9 INC A\r\n";
    PutFile(Path("sep.asm"), file);
    frmAssemblerSource* w = NewSource();
    OpenFile(w, Path("sep.asm"));
    EXPECT_EQ(w->Text(), QString::fromUtf8(file).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Three lines and the empty block after the last line end make four. Either separator breaking
    // its line would raise the count.
    EXPECT_EQ(w->AssemblerText->document()->blockCount(), 4);
    w->mnuSave_Click();
    EXPECT_EQ(FileContents(Path("sep.asm")), file);

    w->mnuAssemble->trigger();
    // The bytes are copied, so clearing the memory below does not change them. They are 3E 01
    // followed by zeros. If the NOP had escaped from its comment, a 00 would stand before the 3E,
    // and an INC A would put 3C after the 01.
    const QByteArray opened(reinterpret_cast<const char*>(&M().RAM.Bytes()[0x100]), 8);
    EXPECT_FALSE(w->Assembler().AssemblyFailed());
    // Memory is cleared so that the including window has to produce the bytes itself; otherwise
    // those of the first assembly would satisfy the comparison.
    M().RAM.Zero();
    frmAssemblerSource* including = NewSource(QStringLiteral("; including\n#include ") + Path("sep.asm") + "\n");
    including->mnuAssemble->trigger();
    EXPECT_FALSE(including->Assembler().AssemblyFailed());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&M().RAM.Bytes()[0x100]), 8), opened);
    EXPECT_EQ(opened.left(4), QByteArray("\x3E\x01\x00\x00", 4));
}

TEST_F(SourceWindowTest, TheClipboardGetsLineAndParagraphSeparatorsNeverStandIns) {
    // A line with U+2028 and U+2029 in a comment: whichever way the
    // selection leaves the text box, the clipboard gets those characters,
    // and whichever way the text comes in, the window's text has them and
    // no more lines.
    const QString line = QStringLiteral("; a\u2028b\u2029c");
    // Menu shortcuts are matched in the active window. Without this wait the cases that press Ctrl
    // with a letter could run before the frame is active and do nothing.
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    // The inner function holds the key by value because it is called long after the outer one has
    // returned.
    const auto key = [](Qt::Key k) {
        return [k](frmAssemblerSource* w) { QTest::keyClick(w->AssemblerText, k, Qt::ControlModifier); };
    };
    const struct {
        const char* name;
        std::function<void(frmAssemblerSource*)> take;
        bool cuts;
    } outs[] = {
        {"menu Copy", [](frmAssemblerSource* w) { w->mnuCopy->trigger(); }, false},
        {"menu Cut", [](frmAssemblerSource* w) { w->mnuCut->trigger(); }, true},
        {"Ctrl+C", key(Qt::Key_C), false},
        {"Ctrl+X", key(Qt::Key_X), true},
    };
    PutFile(Path("sep.asm"), line.toUtf8() + "\r\n");
    for (const auto& out : outs) {
        frmAssemblerSource* w = NewSource();
        OpenFile(w, Path("sep.asm"));
        w->AssemblerText->setFocus();
        // The selection covers the seven characters of the line but not its line end. A cut
        // therefore leaves a single line feed, and a copy leaves the text whole.
        QTextCursor c = w->AssemblerText->textCursor();
        c.setPosition(0);
        c.setPosition(static_cast<int>(line.size()), QTextCursor::KeepAnchor);
        w->AssemblerText->setTextCursor(c);
        // A known other text is put on the clipboard first, so the result of the previous case
        // cannot pass for this one's.
        platform::SetClipboardText(QStringLiteral("-"));
        out.take(w);
        EXPECT_EQ(platform::ClipboardText(), line) << out.name;
        EXPECT_EQ(w->Text(), out.cuts ? QStringLiteral("\n") : line + "\n") << out.name;
    }

    const struct {
        const char* name;
        std::function<void(frmAssemblerSource*)> put;
    } ins[] = {
        {"menu Paste",
         [&](frmAssemblerSource* w) {
             platform::SetClipboardText(line);
             w->mnuPaste->trigger();
         }},
        {"Ctrl+V",
         [&](frmAssemblerSource* w) {
             platform::SetClipboardText(line);
             QTest::keyClick(w->AssemblerText, Qt::Key_V, Qt::ControlModifier);
         }},
        {"a drop",
         [&](frmAssemblerSource* w) {
             // The data can live on the stack because sendEvent returns after the event has been
             // handled. Both events go to the viewport, which is the widget that receives drags in
             // a scrolling text box.
             QMimeData data;
             data.setText(line);
             // A drag enters the box and drops there.
             QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(w->AssemblerText->viewport(), &enter);
             QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(w->AssemblerText->viewport(), &drop);
         }},
    };
    for (const auto& in : ins) {
        frmAssemblerSource* w = NewSource();
        w->AssemblerText->setFocus();
        in.put(w);
        EXPECT_EQ(w->Text(), line) << in.name;
        EXPECT_EQ(w->AssemblerText->document()->blockCount(), 1) << in.name;
    }
}

TEST_F(SourceWindowTest, AFileWithAByteOrderMarkAssemblesAsOpenedAndAsIncluded) {
    const QByteArray file = "\xEF\xBB\xBFSTART: LD A,1\r\n";
    PutFile(Path("marked.asm"), file);
    frmAssemblerSource* w = NewSource();
    OpenFile(w, Path("marked.asm"));
    w->mnuAssemble->trigger();
    EXPECT_FALSE(w->Assembler().AssemblyFailed());
    // Here the mark falls in the middle of the assembled text, after the including window's ORG
    // line. If it were kept, it would become part of the label, and JP START would not find its
    // target.
    frmAssemblerSource* including =
        NewSource(QStringLiteral(" ORG 100H\n#include ") + Path("marked.asm") + QStringLiteral("\n JP START\n"));
    including->mnuAssemble->trigger();
    EXPECT_FALSE(including->Assembler().AssemblyFailed());
    // LD A,1 gives 3E 01 at 100H, where START is. JP START follows as C3 00 01, the address 0100H
    // with its low byte first.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&M().RAM.Bytes()[0x100]), 5),
              QByteArray("\x3E\x01\xC3\x00\x01", 5));
}

TEST_F(SourceWindowTest, FindAndReplaceSeeLineAndParagraphSeparators) {
    // The find dialog finds U+2028 where it stands, and a replacement with
    // U+2029 stays a character of the line.
    PutFile(Path("sep.asm"), QStringLiteral("; a\u2028b X\r\n").toUtf8());
    frmAssemblerSource* w = NewSource();
    OpenFile(w, Path("sep.asm"));
    w->mnuFind->trigger();
    frmFind* d = frame_->FindDialog.data();
    ASSERT_NE(d, nullptr);
    d->FindWhat->setText(QStringLiteral("\u2028b"));
    d->Find->click();
    const QTextCursor c = w->AssemblerText->textCursor();
    // The characters before the hit are the semicolon, the blank and the letter a, at positions 0
    // to 2. U+2028 is at 3 and b at 4, so the selection runs from 3 to 5.
    EXPECT_EQ(c.selectionStart(), 3);
    EXPECT_EQ(c.selectionEnd(), 5);
    d->FindWhat->setText(QStringLiteral("X"));
    d->Replace->click();  // into replace mode
    d->ReplaceWith->setText(QStringLiteral("\u2029c"));
    d->ReplaceAll->click();
    EXPECT_EQ(w->Text(), QStringLiteral("; a\u2028b \u2029c\n"));
    // One line and the empty block after its line end. The U+2029 that came in with the
    // replacement must not have split the line.
    EXPECT_EQ(w->AssemblerText->document()->blockCount(), 2);
}

TEST_F(SourceWindowTest, LfAndCrLfFilesLoadAlike) {
    PutFile(Path("crlf.asm"), "ORG 0\r\nNOP\r\n");
    PutFile(Path("lf.asm"), "ORG 0\nNOP");
    frmAssemblerSource* a = NewSource();
    frmAssemblerSource* b = NewSource();
    OpenFile(a, Path("crlf.asm"));
    OpenFile(b, Path("lf.asm"));
    // The second file lacks the end of its last line; loading supplies it, so both windows show
    // the same text. This addition does not count as a change by the user.
    EXPECT_EQ(a->Text(), QStringLiteral("ORG 0\nNOP\n"));
    EXPECT_EQ(b->Text(), a->Text());
    EXPECT_FALSE(b->Modified());
    // Saved unchanged, a CR LF file keeps its bytes, and the other gets CR LF
    // line ends, its last line's end once, and nothing more at a second save.
    for (frmAssemblerSource* w : {a, b, b}) {
        w->mnuSave_Click();
        EXPECT_EQ(FileContents(w->SourceFileName()), QByteArray("ORG 0\r\nNOP\r\n"))
            << w->SourceFileName().toStdString();
    }
}

TEST_F(SourceWindowTest, EncodingsAreKeptUnlessTheCodePageLacksATypedCharacter) {
    // A row holds the bytes on disk, the text shown, what is typed, and the bytes and encoding
    // after the save. F5 and FB never occur in UTF-8, so the code page files cannot be valid
    // UTF-8. In the last row the typed letter has no place in the code page, and the whole file
    // moves to UTF-8: the old F5 becomes C5 91, and the new letter is D0 96.
    struct Case {
        const char* name;
        QByteArray file;
        QString shown;
        QString typed;  // appended as the user types it
        QByteArray saved;
        SourceEncoding encoding;
    } cases[] = {
        {"UTF-8", "; \xC5\x91\xC5\xB1\r\n", QStringLiteral("; őű\n"), QString(), "; \xC5\x91\xC5\xB1\r\n",
         SourceEncoding::Utf8},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF; \xC5\x91\r\n", QStringLiteral("; ő\n"), QString(),
         "\xEF\xBB\xBF; \xC5\x91\r\n", SourceEncoding::Utf8Marked},
        {"UTF-8 with a byte-order mark and a typed letter", "\xEF\xBB\xBF; \xC5\x91\r\n", QStringLiteral("; ő\n"),
         QStringLiteral("ű"), "\xEF\xBB\xBF; \xC5\x91\r\n\xC5\xB1\r\n", SourceEncoding::Utf8Marked},
        {"code page", "; \xF5\xFB\xA0\r\n", QStringLiteral("; őű\u00A0\n"), QString(), "; \xF5\xFB\xA0\r\n",
         SourceEncoding::CodePage},
        {"code page with a typed euro sign", "; \xF5\r\n", QStringLiteral("; ő\n"), QStringLiteral("€"),
         "; \xF5\r\n\x80\r\n", SourceEncoding::CodePage},
        {"code page with a typed character it lacks", "; \xF5\r\n", QStringLiteral("; ő\n"), QStringLiteral("Ж"),
         "; \xC5\x91\r\n\xD0\x96\r\n", SourceEncoding::Utf8},
    };
    for (const Case& c : cases) {
        const QString path = Path("enc.asm");
        PutFile(path, c.file);
        frmAssemblerSource* w = NewSource();
        OpenFile(w, path);
        EXPECT_EQ(w->Text(), c.shown) << c.name;
        if (!c.typed.isEmpty()) {
            // The end lies after the last line end, so the typed letter starts a line of its own.
            // The save then adds that line's CR LF, as the expected bytes show.
            w->AssemblerText->moveCursor(QTextCursor::End);
            Type(w->AssemblerText, c.typed);
            EXPECT_TRUE(w->Modified()) << c.name;
        }
        // Save writes the file even when nothing was typed, so the rows without a typed letter
        // check a full round trip of the bytes. It also has to raise no message when the encoding
        // changes.
        w->mnuSave_Click();
        EXPECT_EQ(FileContents(path), c.saved) << c.name;
        EXPECT_EQ(w->Encoding(), c.encoding) << c.name;
        EXPECT_FALSE(w->Modified()) << c.name;
        EXPECT_TRUE(messages_.empty()) << c.name;
    }
    // A new text is written as UTF-8.
    frmAssemblerSource* fresh = NewSource(QStringLiteral("; ő"));
    fileAnswers_ = {Path("fresh.asm")};
    // The window has no file name, so Save asks for one through Save as.
    fresh->mnuSave_Click();
    EXPECT_EQ(FileContents(Path("fresh.asm")), QByteArray("; \xC5\x91\r\n"));
}

TEST_F(SourceWindowTest, AFailedSaveKeepsTextNameAndChangesAndStopsTheClose) {
    PutFile(Path("kept.asm"), "OLD\r\n");
    frmAssemblerSource* w = NewSource();
    OpenFile(w, Path("kept.asm"));
    QTest::keyClicks(w->AssemblerText, QStringLiteral("X"));
    // Save as onto a folder cannot succeed.
    fileAnswers_ = {dir_.path()};
    w->mnuSaveAs_Click();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("Az állomány nem menthető:\n") + dir_.path()));
    EXPECT_EQ(w->SourceFileName(), Path("kept.asm"));
    EXPECT_TRUE(w->Modified());
    EXPECT_EQ(w->Text(), QStringLiteral("XOLD\n"));
    EXPECT_EQ(w->DialogResponse, QStringLiteral("Cancel"));

    // A save to a folder that went away leaves the old file's absence alone
    // and the window as it was.
    QDir(dir_.path()).mkdir(QStringLiteral("sub"));
    fileAnswers_ = {dir_.filePath(QStringLiteral("sub/a.asm"))};
    w->mnuSaveAs_Click();
    // The steps after this one depend on the window being bound to the file in the new folder, so
    // the test stops here if that save did not work.
    ASSERT_EQ(w->SourceFileName(), dir_.filePath(QStringLiteral("sub/a.asm")));
    QTest::keyClicks(w->AssemblerText, QStringLiteral("Y"));
    // With the folder gone the file can be neither replaced nor created. The window must keep both
    // its name and its changed mark, as its text now exists nowhere else in this state.
    QDir(dir_.filePath(QStringLiteral("sub"))).removeRecursively();
    messages_.clear();
    w->mnuSave_Click();
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(w->Modified());
    EXPECT_EQ(w->SourceFileName(), dir_.filePath(QStringLiteral("sub/a.asm")));

    // Closing with "&Igen" and a failing Save as keeps the window open.
    promptAnswers_ = {SaveAnswer::Yes};
    fileAnswers_ = {dir_.path()};
    // Unload prompts, gets Yes, and runs a save that is pointed at a folder. When the save fails,
    // Unload returns false, because closing now would lose the text.
    EXPECT_FALSE(w->Unload());
    EXPECT_FALSE(w->IsUnloaded());
    // The typed letters went to the file in the subfolder or nowhere; the file first opened was
    // never written again.
    EXPECT_EQ(FileContents(Path("kept.asm")), QByteArray("OLD\r\n"));
}

TEST_F(SourceWindowTest, ASaveOrPrintPastTheFileSizeLimitIsRefusedWithItsReasonAndTheProgramRunsOn) {
    // A file of 16,500 bytes under a limit of 5 KB, as for a user who works
    // under "ulimit -f 5", in a process that started as the program does.
    // Its pages are so many that the printer itself fails at one of them,
    // without saying why: the first print tells the limit all the same.
    QByteArray old;
    // Each line has 11 bytes with its CR LF, so 1500 of them make the 16,500 bytes, more than
    // three times the limit of 5,120.
    for (int i = 0; i < 1500; ++i) old += " LD A,123\r\n";
    PutFile(Path("big.asm"), old);
    PutFile(Path("big.pdf"), "old pages");
    QDir(dir_.path()).mkdir(QStringLiteral("temporary"));
    // Writing past the file size limit raises a signal whose default action ends the process. The
    // body therefore checks two things: that the program goes on running, and that it reports the
    // failed write as an error with a reason.
    files::ExpectToRunOnUnderSizeLimit(
        5 * 1024,
        [&] {
            // Temporary files are steered into a folder of the test's own, so that the check at
            // the end can see whether any were left behind.
            qputenv("TMPDIR", Path(QStringLiteral("temporary")).toLocal8Bit());
            // The hook stands in for the printer dialog: returning true accepts it, with the
            // output sent to a PDF file. It is local to this function, so it is removed when the
            // body ends.
            platform::ScopedHook printer(platform::SetPrinterDialogRunner, [&](QPrinter& p, long) {
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(Path(QStringLiteral("big.pdf")));
                return true;
            });
            frmAssemblerSource* w = NewSource();
            OpenFile(w, Path(QStringLiteral("big.asm")));
            QTest::keyClicks(w->AssemblerText, QStringLiteral(" NOP"));
            QTest::keyClick(w->AssemblerText, Qt::Key_Return);
            w->mnuSave_Click();
            w->mnuPrint_Click();
            const QString reason = QStringLiteral("\n(A file túl nagy)");
            EXPECT_EQ(messages_,
                      (std::vector<QString>{
                          QStringLiteral("Az állomány nem menthető:\n") + Path(QStringLiteral("big.asm")) + reason,
                          QStringLiteral("A nyomtatás nem menthető:\n") + Path(QStringLiteral("big.pdf")) + reason}));
            EXPECT_TRUE(w->Modified());
            EXPECT_TRUE(w->Text().startsWith(QStringLiteral(" NOP\n LD A,123\n")));
            // Both old files must be whole, not cut short at the limit. A save that wrote straight
            // into the old file would have damaged it before the refusal.
            EXPECT_EQ(FileContents(Path(QStringLiteral("big.asm"))), old);
            EXPECT_EQ(FileContents(Path(QStringLiteral("big.pdf"))), QByteArray("old pages"));
            // Hidden entries are listed too, so a temporary file with a leading dot would be
            // found. The names come back sorted, which fixes the order of the expected list.
            EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      (QStringList{QStringLiteral("big.asm"), QStringLiteral("big.pdf"), QStringLiteral("temporary")}))
                << "no temporary file left";
            EXPECT_TRUE(QDir(Path(QStringLiteral("temporary"))).isEmpty()) << "nor the print's temporary folder";
        },
        dir_.path().toStdString());
}

TEST_F(SourceWindowTest, ClosingTheWindowWhileItsPromptIsOpenIsSafe) {
    QPointer<frmAssemblerSource> w = NewSource(QStringLiteral("NOP\n"));
    // While the prompt of Open is up, the window's close box and the
    // program's Exit are used: both wait for the prompt, which is then
    // cancelled, and the window goes on as before.
    duringPrompt_ = [&] {
        duringPrompt_ = nullptr;
        // The window is in the middle of its own prompt, so Unload refuses at once and raises no
        // second one. Closing it here would destroy the window beneath the code of Open that is
        // still running.
        EXPECT_FALSE(w->Unload());
        frame_->mnuExit_Click();
    };
    promptAnswers_ = {SaveAnswer::Cancel};
    w->mnuOpen_Click();
    platform::FlushDeferredDeletes();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->IsUnloaded());
    // One prompt in all: neither the close nor the Exit added another. The file dialog was not
    // reached either, since the prompt of Open was cancelled.
    EXPECT_EQ(prompts_, 1);
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_TRUE(fileRequests_.empty());
}

TEST_F(SourceWindowTest, FindAndReplaceWorkInTheSourceText) {
    frmAssemblerSource* w = NewSource(QStringLiteral("LD A,1\nLD A,2\nld a,3\n"));
    w->mnuFind->trigger();
    frmFind* d = frame_->FindDialog.data();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Replace->isVisibleTo(d));
    EXPECT_TRUE(d->ReplaceWith->isVisibleTo(d));
    d->FindWhat->setText(QStringLiteral("LD A"));
    d->Replace->click();  // into replace mode
    d->ReplaceWith->setText(QStringLiteral("LD B"));
    d->ReplaceAll->click();
    // The search ignores case at first, so the lower-case third line is replaced too, and it takes
    // the replacement as typed, in capitals.
    EXPECT_EQ(w->Text(), QStringLiteral("LD B,1\nLD B,2\nLD B,3\n"));
    EXPECT_TRUE(w->Modified());
    EXPECT_EQ(w->LastFind, QStringLiteral("LD A"));

    // The window's own Find next repeats the dialog's last hit.
    d->FindWhat->setText(QStringLiteral("B,"));
    d->IgnoreCase->setChecked(false);
    d->Find->click();
    d->Cancel->click();
    EXPECT_EQ(w->LastFind, QStringLiteral("B,"));
    w->mnuFindNext->trigger();
    const QTextCursor c = w->AssemblerText->textCursor();
    // Each line has 7 characters, so the hits for "B," are at 3, 10 and 17. The dialog's Find
    // selects the first, and the menu's Find next moves on to the one at 10.
    EXPECT_EQ(c.selectionStart(), 10);
    EXPECT_EQ(c.selectedText(), QStringLiteral("B,"));
}

TEST_F(SourceWindowTest, CtrlAOpensSaveAsAndCtrlVPastesOnlyThroughTheMenu) {
    frmAssemblerSource* w = NewSource(QStringLiteral("NOP\n"));
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    w->AssemblerText->setFocus();
    w->AssemblerText->moveCursor(QTextCursor::End);

    QTest::keyClick(w->AssemblerText, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(fileRequests_.size(), 1u);
    EXPECT_EQ(fileRequests_[0].kind, FileDialogRequest::Kind::Save);
    // The text box would by itself select everything on Ctrl+A. No selection shows that the key
    // went to the menu and did not reach the box as well.
    EXPECT_FALSE(w->AssemblerText->textCursor().hasSelection());

    // Pasted text with CR LF line ends goes in once, caret after it.
    platform::SetClipboardText(QStringLiteral("HALT\r\nEI"));
    QTest::keyClick(w->AssemblerText, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->Text(), QStringLiteral("NOP\nHALT\nEI"));
    // The 4 characters of the old line, 4 of HALT, one line feed and 2 of EI make 11. Had both the
    // menu and the text box handled the key, the text would be in twice.
    EXPECT_EQ(w->AssemblerText->textCursor().position(), 11);
    // Ctrl+Z is the menu's Undo.
    QTest::keyClick(w->AssemblerText, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->Text(), QStringLiteral("NOP\n"));
    // Over a selection the pasted text replaces it.
    QTextCursor c = w->AssemblerText->textCursor();
    // The three letters of NOP are selected without their line end, which is why the result still
    // ends in a line feed. The clipboard still holds the text set above; with CR LF taken in as
    // one character it is 7 long, and so is the caret's position.
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    w->AssemblerText->setTextCursor(c);
    w->mnuPaste->trigger();
    EXPECT_EQ(w->Text(), QStringLiteral("HALT\nEI\n"));
    EXPECT_EQ(w->AssemblerText->textCursor().position(), 7);
}

TEST_F(SourceWindowTest, AFileTooLargeForTheTextBoxLeavesTheWindowUntitledWithTheLimitDialog) {
    PutFile(Path("small.asm"), "NOP\r\n");
    // One character more than the text box takes.
    PutFile(Path("huge.asm"), QByteArray(TextBoxCapacity + 1, 'A'));
    frmAssemblerSource* w = NewSource();
    OpenFile(w, Path("small.asm"));
    OpenFile(w, Path("huge.asm"));
    EXPECT_EQ(limitDialogs_, 1);
    // The earlier text stays, but the window no longer belongs to the small file, so a following
    // Save has to ask for a name and does not write to either file unasked.
    EXPECT_TRUE(w->SourceFileName().isEmpty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Assembler forrás"));
    EXPECT_FALSE(w->Modified());
    EXPECT_EQ(w->Text(), QStringLiteral("NOP\n"));
}

TEST(LimitDialog, GivesTheLimitAndNamesAListingsFileButNoneForAnOpenedFile) {
    const struct {
        const char* name;
        QString listingFile;
    } cases[] = {
        {"a listing", QStringLiteral("/home/felhasznalo/.cache/z80.lst")},
        {"an opened file", QString()},
    };
    for (const auto& c : cases) {
        frmLimitDialog d(nullptr, c.listingFile);
        EXPECT_TRUE(d.Label1->text().contains(QStringLiteral("ez a határ 16\u00A0777\u00A0216 karakter.")))
            << c.name << ": " << d.Label1->text().toStdString();
        // The Hungarian letters are the right code points: "ű" is U+0171,
        // and the one "û" (U+00FB) sits in "valószínûleg".
        EXPECT_TRUE(d.Label1->text().contains(QStringLiteral("val\u00F3sz\u00EDn\u00FBleg"))) << c.name;
        EXPECT_TRUE(d.Label2->text().contains(QStringLiteral("egyidej\u0171leg"))) << c.name;
        EXPECT_TRUE(d.Label2->text().contains(QStringLiteral("kisebb  \u00E1llom\u00E1nyra"))) << c.name;
        const bool listing = !c.listingFile.isEmpty();
        // The dialog is never shown in this test, so isVisible would be false for every label.
        // isVisibleTo tells whether the label would appear with the dialog.
        EXPECT_EQ(d.Label3->isVisibleTo(&d), listing) << c.name;
        // The label's text may hold zero-width spaces, which let a long path wrap without being
        // seen. They are taken out before the path is looked for.
        EXPECT_EQ(QString(d.Label3->text()).remove(QChar(0x200B)).contains(c.listingFile + QStringLiteral(" nevű")),
                  listing)
            << c.name;
        EXPECT_EQ(d.Label3->text().contains(QStringLiteral("~/.cache k\u00F6nyt\u00E1rban")), listing) << c.name;
        // The OK button follows the last text shown, with no room left for
        // a text that is not.
        const QLabel* last = listing ? d.Label3 : d.Label2;
        EXPECT_GT(d.OK->y(), last->geometry().bottom()) << c.name;
        // A twip is 1/1440 inch, so 150 of them are 10 pixels at 96 dots per inch. A larger gap
        // would mean that the hidden third label still takes up room above the button.
        EXPECT_LT(d.OK->y() - last->geometry().bottom(), platform::TwipsToPixelsY(150, &d)) << c.name;
    }
}

TEST(SavePrompt, EnterAnswersYesEscapeAndTheCloseBoxCancel) {
    for (const auto& [key, answer] :
         {std::pair{Qt::Key_Return, SaveAnswer::Yes}, {Qt::Key_Escape, SaveAnswer::Cancel}}) {
        // A new prompt for each key, so that the answer of the first cannot carry over to the
        // second.
        frmAskSave d;
        d.show();
        QTest::keyClick(&d, key);
        EXPECT_EQ(d.Answer(), answer);
        EXPECT_FALSE(d.isVisible());
    }
    frmAskSave d;
    d.show();
    // Closing the dialog takes the path of the window's close box, with no button pressed, and it
    // must still leave a definite answer, the one that loses nothing.
    d.close();
    EXPECT_EQ(d.Answer(), SaveAnswer::Cancel);
}

}  // namespace
}  // namespace tessera
