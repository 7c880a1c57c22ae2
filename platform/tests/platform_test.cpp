// The platform layer: twips, text metrics, busy pointer, message boxes, the
// common dialog's filters and settings, help, and the MDI frame.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/application.h"
#include "platform/busy_pointer.h"
#include "platform/common_dialog.h"
#include "platform/entry_keys.h"
#include "platform/events.h"
#include "platform/focus_return.h"
#include "platform/mdi.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/scoped_hook.h"
#include "platform/twips.h"

namespace tessera::platform {
namespace {

// Checks the platform layer by calling it and reading back what it shows. Where a call would open
// a dialog, a test puts a runner in its place through ScopedHook, which records the request and
// gives the answer, or queues a timer that works the real box from inside its event loop. The
// frame tests use FrameFixture, which builds a frame and empties it afterwards, and TestChild,
// which counts how often it is asked to close and how often it does. Windows are deleted later
// than they close, so tests flush the deferred deletes before looking whether one is gone.
TEST(Twips, OneInchIsTheLogicalDpi) {
    const double dpi = LogicalDpiX();
    // A twip is 1/1440 inch. At 96 dpi, 1440 twips are 96 pixels and one pixel is 15 twips, which
    // is also the tolerance of the round trip at the end; 4530 twips are then exactly 302 pixels.
    EXPECT_EQ(TwipsToPixelsX(1440), static_cast<int>(std::lround(dpi)));
    EXPECT_EQ(PixelsToTwipsX(dpi), 1440);
    EXPECT_EQ(TwipsToPixelsY(720), static_cast<int>(std::lround(LogicalDpiY() / 2)));
    // Round trip of a typical control position.
    EXPECT_NEAR(PixelsToTwipsX(TwipsToPixelsX(4530)), 4530, 1440 / dpi);
}

TEST(Twips, TextMetricsTakeTheWidestLineAndCountLines) {
    QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
    const int x = TextWidthTwips(font, QStringLiteral("X"));
    EXPECT_GT(x, 0);
    // The width of one X is already rounded to whole twips, and the factor ten multiplies that
    // rounding, hence the tolerance of 10.
    EXPECT_NEAR(TextWidthTwips(font, QStringLiteral("XXXXXXXXXX")), 10 * x, 10) << "ten X in a monospaced font";
    // A CR LF and a bare LF both end a line here. If either were measured as part of a line, the
    // width would differ from that of "abcd" alone.
    EXPECT_EQ(TextWidthTwips(font, QStringLiteral("ab\r\nabcd\nX")), TextWidthTwips(font, QStringLiteral("abcd")))
        << "widest line counts";
    const int one = TextHeightTwips(font, QStringLiteral("X"));
    EXPECT_GT(one, 0);
    EXPECT_EQ(TextHeightTwips(font, QString()), one) << "an empty text is one line high";
    // A CR LF is one break: two breaks make three lines, where counting CR and LF apart would make
    // five.
    EXPECT_NEAR(TextHeightTwips(font, QStringLiteral("a\r\nb\r\nc")), 3 * one, 2) << "three lines";
}

TEST(BusyPointer, IsAPlainSetAndResetNotACount) {
    SetBusyPointer();
    // Qt keeps override cursors on a stack, so setting one twice without a check would need two
    // restores. The second call must therefore not push another.
    SetBusyPointer();
    EXPECT_TRUE(BusyPointerShown());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetDefaultPointer();
    EXPECT_FALSE(BusyPointerShown());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "one reset after two sets shows the default pointer";
    // A reset with no busy pointer set must change nothing.
    SetDefaultPointer();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(MessageBox, RunnerSeesTheRequestAndAnswers) {
    // Declared before the hook whose lambda writes into it, so it is destroyed after the hook.
    std::vector<MessageBoxRequest> shown;
    ScopedHook runner(SetMessageBoxRunner, [&](const MessageBoxRequest& r) {
        shown.push_back(r);
        return MsgResult::No;
    });
    SetDefaultCaption(QStringLiteral("Quenmark Tessera"));
    EXPECT_EQ(
        MsgBox(QStringLiteral("Az állomány megváltozott ! Elmentsem ?"), MsgButtons::YesNoCancel, MsgIcon::Question),
        MsgResult::No);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Az állomány megváltozott ! Elmentsem ?"));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Quenmark Tessera")) << "a box without caption takes the program's";
    EXPECT_EQ(shown[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(shown[0].icon, MsgIcon::Question);
    // A caption given in the call takes precedence over the default one set above.
    MsgBox(QStringLiteral("x"), MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Saját"));
    EXPECT_EQ(shown[1].caption, QStringLiteral("Saját"));
}

// The real box, played by a timer: a button pressed by its text, or Escape.
TEST(MessageBox, RealBoxReturnsThePressedButton) {
    struct Case {
        MsgButtons buttons;
        const char* press;  // button text, or nullptr for Escape
        MsgResult expected;
    };
    // Escape has to give an answer that the box really offers: Cancel where there is such a
    // button, and OK on a box that has nothing else.
    const Case cases[] = {
        {MsgButtons::YesNoCancel, "&Nem", MsgResult::No},
        {MsgButtons::YesNoCancel, nullptr, MsgResult::Cancel},
        {MsgButtons::OK, nullptr, MsgResult::OK},
        {MsgButtons::OKCancel, "&OK", MsgResult::OK},
        {MsgButtons::RetryCancel, "Ú&jra", MsgResult::Retry},
        {MsgButtons::AbortRetryIgnore, "&Kihagyás", MsgResult::Ignore},
    };
    // The buttons are found by their Hungarian texts, so the language must be set before a box is
    // built.
    SetLanguage(Language::Hungarian);
    for (const Case& c : cases) {
        // MsgBox does not return until the box is answered, so the press is queued beforehand. The
        // timer then fires inside the box's own event loop, when the box is the active modal
        // widget. Holding c by reference is sound because MsgBox returns before the loop moves on.
        QTimer::singleShot(0, [&c] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            if (!c.press) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            // The whole text is compared, with the & that marks the access key, and decoded from
            // UTF-8 because some of the texts have accented letters.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QString::fromUtf8(c.press)) b->click();
        });
        EXPECT_EQ(MsgBox(QStringLiteral("Kérdés"), c.buttons, MsgIcon::Question), c.expected)
            << "pressing " << (c.press ? c.press : "Escape");
    }
}

// A message that names a long path, which has no blank to wrap at, fits on
// the screen and still shows every character of the path.
TEST(MessageBox, ALongPathWrapsInsideTheScreen) {
    // 282 characters without a blank: 11 for the beginning, 120, a slash and 150. Neither long
    // name has a slash inside it, so breaking at slashes alone leaves pieces of 120 and 150
    // characters.
    const QString folder = QStringLiteral("/home/user/") + QString(120, QLatin1Char('a')) + QLatin1Char('/') +
                           QString(150, QLatin1Char('b'));
    const QString texts[] = {
        QStringLiteral("Unable to print file %1/listing.pdf.\n(The file name or its path is too long)").arg(folder),
        QStringLiteral("Nem sikerült: ") + QString(400, QChar(0x0151)),  // a word with no slash at all
    };
    for (const QString& text : texts) {
        QRect screen, box;
        QString shown;
        // The box is gone once MsgBox returns, so its frame, its screen and its text are copied
        // out while it is open; Escape then ends it.
        QTimer::singleShot(0, [&] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(b, nullptr);
            screen = b->screen()->availableGeometry();
            box = b->frameGeometry();
            shown = b->text();
            QTest::keyClick(b, Qt::Key_Escape);
        });
        MsgBox(text, MsgButtons::OK, MsgIcon::Critical);
        EXPECT_LE(box.width(), screen.width()) << text.left(40).toStdString();
        // The box may put zero-width spaces (U+200B) into the text as places to wrap. They are
        // invisible, and without them the text must be the original, character for character.
        EXPECT_EQ(shown.remove(QChar(0x200B)), text);
    }
}

TEST(MessageBox, ButtonTextsFollowTheLanguage) {
    SetLanguage(Language::Hungarian);
    EXPECT_EQ(ButtonText(MsgResult::Yes), QStringLiteral("&Igen"));
    EXPECT_EQ(ButtonText(MsgResult::No), QStringLiteral("&Nem"));
    EXPECT_EQ(ButtonText(MsgResult::Cancel), QStringLiteral("&Mégsem"));
    SetLanguage(Language::English);
    EXPECT_EQ(ButtonText(MsgResult::Cancel), QStringLiteral("Cancel"));
    // The language outlasts the test, so Hungarian is put back for the tests that run after this
    // one.
    SetLanguage(Language::Hungarian);
}

TEST(MessageBox, BeepGoesThroughTheHook) {
    int beeps = 0;
    // The hook stands in for the sound, so the count shows one call of it for each MessageBeep.
    ScopedHook counter(SetBeepHook, [&] { ++beeps; });
    MessageBeep();
    MessageBeep();
    EXPECT_EQ(beeps, 2);
}

TEST(FileDialogFilter, ConvertsToQtNameFilters) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    // A filter is a list of description and pattern pairs parted by bars. Patterns get a twin in
    // the other case, with the given spelling first: *.ASM becomes "*.ASM *.asm". Semicolons turn
    // into blanks, and *.* becomes *, since Qt would otherwise leave out names without a dot. A
    // description's own bracket is replaced and not doubled, one without a bracket gets one, and a
    // description without a pattern stands for all files.
    const Case cases[] = {
        {"Text (*.x)|*.x", {"Text (*.x *.X)"}},
        {"RAM tartalom (*.z80)|*.z80|Minden file (*.*)|*.*", {"RAM tartalom (*.z80 *.Z80)", "Minden file (*)"}},
        {"Visszafordított file-ok (*.dis)|*.dis|Assembler file-ok (*.asm)|*.asm|Minden file (*.*)|*.*",
         {"Visszafordított file-ok (*.dis *.DIS)", "Assembler file-ok (*.asm *.ASM)", "Minden file (*)"}},
        {"Assembler files (*.ASM)|*.ASM", {"Assembler files (*.ASM *.asm)"}},
        {"Képek|*.bmp;*.ico", {"Képek (*.bmp *.BMP *.ico *.ICO)"}},
        {"Minden", {"Minden (*)"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtNameFilters(QString::fromUtf8(c.filter)), c.expected) << "filter: " << c.filter;
}

TEST(FileDialogFilter, StarDotStarMatchesEveryFile) {
    struct Case {
        const char* patterns;
        const char* name;
        bool matches;
    };
    // *.* matches README although it has no dot. Other patterns ignore case but must cover the
    // whole name, so ram.z80.bak is no *.z80 file, and with several patterns one match is enough.
    const Case cases[] = {
        {"*.*", "README", true},         {"*.*", "a.b.c", true},         {"*.*", ".hidden", true},
        {"*.z80", "ram.z80", true},      {"*.z80", "RAM.Z80", true},     {"*.z80", "ram.z8", false},
        {"*.z80", "ram.z80.bak", false}, {"*.bmp;*.ico", "x.ico", true}, {"*.asm", "prog", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesFilterPattern(QString::fromUtf8(c.patterns), QString::fromUtf8(c.name)), c.matches)
            << c.patterns << " against " << c.name;
}

TEST(CommonDialog, KeepsItsSettingsBetweenUses) {
    CommonDialog d;
    std::vector<FileDialogRequest> asked;
    // The runner returns whatever next holds when the dialog is shown, because it captures it by
    // reference. Assigning to next below therefore sets the answer for the following call. The
    // fields are accepted or not, the file name and the filter index.
    FileDialogAnswer next{true, QStringLiteral("/tmp/first.z80"), 2};
    ScopedHook runner(SetFileDialogRunner, [&](const FileDialogRequest& r) {
        asked.push_back(r);
        return next;
    });

    d.Filter = QStringLiteral("RAM tartalom (*.z80)|*.z80|Minden file (*.*)|*.*");
    d.Flags = cdl::OFNHideReadOnly | cdl::OFNFileMustExist;
    ASSERT_TRUE(d.ShowOpen());
    EXPECT_EQ(d.FileName, QStringLiteral("/tmp/first.z80"));
    EXPECT_EQ(d.FileTitle(), QStringLiteral("first.z80"));
    EXPECT_EQ(d.FilterIndex, 2) << "the filter the user ended on is kept";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(asked[0].qtFilters, QStringList({"RAM tartalom (*.z80 *.Z80)", "Minden file (*)"}));
    EXPECT_EQ(asked[0].flags, cdl::OFNHideReadOnly | cdl::OFNFileMustExist);

    // The next open starts with the name, filter, index and flags of the last use.
    next = FileDialogAnswer{};  // cancel
    // The request is built from the stored settings, so it carries index 2 from the first answer.
    // The cancelled answer has an empty name, and nothing of it may be copied back.
    EXPECT_FALSE(d.ShowOpen());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].fileName, QStringLiteral("/tmp/first.z80"));
    EXPECT_EQ(asked[1].filterIndex, 2);
    EXPECT_EQ(asked[1].flags, cdl::OFNHideReadOnly | cdl::OFNFileMustExist);
    EXPECT_EQ(d.FileName, QStringLiteral("/tmp/first.z80")) << "a cancel leaves the file name";

    // A save that clears the name first starts empty and records the new name.
    d.FileName.clear();
    d.Flags = cdl::OFNOverwritePrompt;
    // Index 0 means that no filter was reported, so it must not overwrite the 2 kept since the
    // first open.
    next = FileDialogAnswer{true, QStringLiteral("/tmp/second.bin"), 0};
    ASSERT_TRUE(d.ShowSave());
    EXPECT_EQ(asked[2].kind, FileDialogRequest::Kind::Save);
    EXPECT_TRUE(asked[2].fileName.isEmpty());
    EXPECT_EQ(d.FileName, QStringLiteral("/tmp/second.bin"));
    EXPECT_EQ(d.FilterIndex, 2) << "an answer without a filter index keeps it";
}

TEST(CommonDialog, HelpNamesTheMissingFileAndTheTopic) {
    std::vector<MessageBoxRequest> shown;
    ScopedHook runner(SetMessageBoxRunner, [&](const MessageBoxRequest& r) {
        shown.push_back(r);
        return MsgResult::OK;
    });
    CommonDialog d;
    d.HelpFile = QStringLiteral("tessera.hlp");
    d.HelpCommand = cdl::HelpForceFile;
    // This command asks for the file alone, so its message names no topic; the next one adds the
    // topic number 1001.
    d.ShowHelp();
    d.HelpCommand = cdl::HelpContext;
    d.HelpContext = 1001;
    d.ShowHelp();
    d.HelpCommand = cdl::HelpQuit;
    d.ShowHelp();
    ASSERT_EQ(shown.size(), 2u) << "quitting help shows nothing";
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("tessera.hlp"))) << shown[0].text.toStdString();
    EXPECT_FALSE(shown[0].text.contains(QStringLiteral("1001")));
    EXPECT_TRUE(shown[1].text.contains(QStringLiteral("tessera.hlp")));
    EXPECT_TRUE(shown[1].text.contains(QStringLiteral("1001"))) << shown[1].text.toStdString();
}

// A child window with one menu, which can be told to refuse closing.
class TestChild : public ChildWindow {
public:
    // Without a menu the child leaves action null and the frame keeps showing its own menus.
    explicit TestChild(const QString& title, bool withMenu) {
        setWindowTitle(title);
        if (withMenu) {
            QMenu* m = AddMenu(QStringLiteral("&Szerkesztés"));
            action = m->addAction(QStringLiteral("&Valami"));
            // The same Ctrl+N as the frame's action in FrameFixture, so that the shortcut test can
            // tell which of the two is live.
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        }
    }
    // Read at every query, so a test can change the child's mind between two attempts to close it.
    bool refuse = false;
    // Queries counts the times the child was asked, unloads the times it really closed. After a
    // refused close of all children, the first has grown for those asked while the second is still
    // 0.
    int queries = 0;
    int unloads = 0;
    QAction* action = nullptr;

protected:
    // False stops the close before OnUnload is reached.
    bool QueryUnload() override {
        ++queries;
        return !refuse;
    }
    void OnUnload() override { ++unloads; }
};

// GoogleTest builds a new fixture for each test, so a test starts with a visible frame that has
// one menu and no children.
struct FrameFixture : ::testing::Test {
    FrameFixture() {
        // The frame is the menu's parent and deletes it, so the fixture holds plain pointers.
        frameMenu = new QMenu(QStringLiteral("&File"), &frame);
        frameAction = frameMenu->addAction(QStringLiteral("&Új"));
        frameAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        frame.SetFrameMenus({frameMenu});
        frame.resize(640, 480);
        frame.show();
    }
    ~FrameFixture() override {
        // A child that still refuses would stop CloseAllChildren and be left open. The cast relies
        // on the fixture's tests adding nothing but TestChild windows.
        for (QWidget* w : frame.ChildWindows()) static_cast<TestChild*>(w)->refuse = false;
        frame.CloseAllChildren();
        // Closed children are deleted later through the event queue. Flushing here lets that
        // happen while the frame is still alive.
        FlushDeferredDeletes();
    }
    MdiFrame frame;
    QMenu* frameMenu;
    QAction* frameAction;
};

TEST_F(FrameFixture, ActiveChildMenusReplaceTheFramesAndWindowMenuListsChildren) {
    EXPECT_EQ(frame.MenuBarTitles(), QStringList({"&File", "&Ablak"})) << "no child: the frame's menus";
    auto* withMenu = new TestChild(QStringLiteral("Első"), true);
    frame.AddChild(withMenu);
    EXPECT_EQ(frame.MenuBarTitles(), QStringList({"&Szerkesztés", "&Ablak"})) << "active child's own menus";
    auto* plain = new TestChild(QStringLiteral("Második"), false);
    frame.AddChild(plain);
    EXPECT_EQ(frame.ActiveChild(), plain);
    EXPECT_EQ(frame.MenuBarTitles(), QStringList({"&File", "&Ablak"})) << "a child without menus shows the frame's";

    // Nothing opens the menu in this test, so the signal is sent by hand to have the window list
    // brought up to date before it is read.
    emit frame.WindowMenu()->aboutToShow();
    const QList<QAction*> entries = frame.WindowMenu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("&1 Első"));
    EXPECT_EQ(entries[1]->text(), QStringLiteral("&2 Második"));
    EXPECT_TRUE(entries[1]->isChecked()) << "the active child is ticked";
    // The second child is active at this point, so both the change of the active child and the
    // change of menus come from this entry.
    entries[0]->trigger();
    EXPECT_EQ(frame.ActiveChild(), withMenu) << "choosing an entry activates that child";
    EXPECT_EQ(frame.MenuBarTitles(), QStringList({"&Szerkesztés", "&Ablak"}));

    // A child may place the window list among its own menus.
    auto* placed = new TestChild(QStringLiteral("Harmadik"), true);
    // The place is fixed by the order of calls: the constructor has added one menu already and the
    // next line adds another, so the window list lands between them. Without this call it comes
    // last.
    placed->PlaceWindowMenuHere();
    placed->AddMenu(QStringLiteral("&Eszközök"));
    frame.AddChild(placed);
    EXPECT_EQ(frame.MenuBarTitles(), QStringList({"&Szerkesztés", "&Ablak", "&Eszközök"}));
}

TEST_F(FrameFixture, NewChildrenLieInsideTheVisibleArea) {
    frame.resize(700, 500);
    frame.show();
    // The viewport is what the user sees of the area, so a window inside this rectangle needs no
    // scrolling.
    const QRect visible(QPoint(0, 0), frame.MdiArea()->viewport()->size());
    for (int k = 0; k < 6; ++k) {
        auto* child = new TestChild(QStringLiteral("Ablak %1").arg(k), false);
        child->resize(360, 260);
        QMdiSubWindow* sub = frame.AddChild(child);
        EXPECT_TRUE(visible.contains(sub->geometry())) << k;
    }
    auto* big = new TestChild(QStringLiteral("Nagy"), false);
    // A width of 2000 cannot fit into a frame of 700, so no position would show the whole window.
    big->setMinimumSize(2000, 300);
    EXPECT_EQ(frame.AddChild(big)->pos(), QPoint(0, 0)) << "too wide: at the top-left corner";
}

// Cascaded children open one title bar's height right of and below the
// last one, and start again at the visible part's edge where they would run
// past it; none opens over the one before it.
TEST_F(FrameFixture, CascadedChildrenOpenOffsetFromTheLast) {
    frame.resize(700, 500);
    const QSize visible = frame.MdiArea()->viewport()->size();
    QPoint last;
    for (int k = 0; k < 12; ++k) {
        auto* child = new TestChild(QStringLiteral("Ablak %1").arg(k), false);
        child->SetToolWindowStyle(true);
        child->setFixedSize(300, 200);
        QMdiSubWindow* sub = frame.AddCascadedChild(child);
        EXPECT_TRUE(QRect(QPoint(0, 0), visible).contains(sub->geometry())) << k;
        if (k > 0) {
            // The step is taken from the style in use for this very window, so the test holds
            // whatever the height of a title bar is.
            const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
            QPoint expected = last + QPoint(step, step);
            // The two directions start again independently. Say the visible height is 470, the
            // window 230 high and the step 24: y = 240 still fits exactly, the next would be 264 +
            // 230 = 494, so y goes back to 0 while x goes on to 264.
            if (expected.x() + sub->width() > visible.width()) expected.setX(0);
            if (expected.y() + sub->height() > visible.height()) expected.setY(0);
            EXPECT_EQ(sub->pos(), expected) << k;
            EXPECT_NE(sub->pos(), last) << k;
        }
        last = sub->pos();
    }
}

// A child of fixed size gets a frame that holds all of it, also when it is
// larger than the visible part or grows later.
TEST_F(FrameFixture, AFixedSizeChildIsNeverCutByItsFrame) {
    auto* child = new TestChild(QStringLiteral("Panel"), false);
    child->SetToolWindowStyle(true);
    auto* layout = new QVBoxLayout(child);
    auto* content = new QWidget(child);
    content->setFixedSize(900, 200);
    layout->addWidget(content);
    // With this constraint the child takes its size from its layout, so resizing the content
    // resizes the child without a call to it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QMdiSubWindow* sub = frame.AddChild(child);
    // Both rectangles are in the coordinates of the sub-window, the child's parent, so they can be
    // compared directly.
    EXPECT_TRUE(sub->contentsRect().contains(child->geometry())) << "wider than the area";
    content->setFixedSize(950, 260);
    // Qt posts the new layout as an event, so the child and its frame have their new sizes only
    // after events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(child->width(), 950 + layout->contentsMargins().left() + layout->contentsMargins().right());
    EXPECT_TRUE(sub->contentsRect().contains(child->geometry())) << "grown";
}

// A child of fixed border is never maximised. Opened or brought to the
// front in any way while a sizable child is maximised, it comes up at its
// own size below its title bar, in front of the maximised child, which
// stays maximised; the frame's caption does not name it. The sizable children keep
// the area's maximised mode among themselves.
TEST_F(FrameFixture, AFixedBorderChildComesUpInFrontOfAMaximisedOne) {
    const auto fixedChild = [](const QString& title) {
        auto* c = new TestChild(title, false);
        c->SetToolWindowStyle(true);
        c->setFixedSize(200, 120);
        return c;
    };
    struct Case {
        const char* name;
        // Brings up a fixed child, given the one opened before the sizable
        // child was maximised; returns the child brought up.
        std::function<TestChild*(MdiFrame&, TestChild*)> bringUp;
    };
    const Case cases[] = {
        {"a new one opened",
         [&](MdiFrame& f, TestChild*) {
             TestChild* c = fixedChild(QStringLiteral("Új"));
             f.AddChild(c);
             return c;
         }},
        {"a new one opened cascaded",
         [&](MdiFrame& f, TestChild*) {
             TestChild* c = fixedChild(QStringLiteral("Új"));
             f.AddCascadedChild(c);
             return c;
         }},
        {"chosen in the Window menu",
         [](MdiFrame& f, TestChild* open) {
             emit f.WindowMenu()->aboutToShow();
             // The fixed child was opened first and is therefore the first entry.
             f.WindowMenu()->actions().at(0)->trigger();
             return open;
         }},
        {"clicked on its title bar",
         [](MdiFrame&, TestChild* open) {
             // Half the width keeps clear of the buttons at the ends of the title bar, and 6
             // pixels down is still within the bar.
             QTest::mouseClick(open->SubWindow(), Qt::LeftButton, {}, QPoint(open->SubWindow()->width() / 2, 6));
             return open;
         }},
        {"the area's next window",
         [](MdiFrame& f, TestChild* open) {
             // Two windows are open and the sizable one is active, so the next one can only be the
             // fixed child.
             f.MdiArea()->activateNextSubWindow();
             return open;
         }},
    };
    for (const Case& c : cases) {
        TestChild* open = fixedChild(QStringLiteral("Latch"));
        frame.AddChild(open);
        // Taken before anything is maximised. A child newly opened by a case has the same style
        // and fixed size, so it must end up with the same frame size.
        const QSize ownSize = open->SubWindow()->size();
        auto* source = new TestChild(QStringLiteral("Forrás"), true);
        frame.AddChild(source);
        // Maximising one sub-window puts the whole area into a mode in which a window that becomes
        // active is maximised as well. The fixed child must stay out of it.
        source->SubWindow()->showMaximized();
        ASSERT_EQ(frame.ActiveChild(), source) << c.name;

        TestChild* fixed = c.bringUp(frame, open);
        // Showing and activating can leave events behind, so the checks wait until those have run.
        ProcessPendingEvents();
        QMdiSubWindow* sub = fixed->SubWindow();
        EXPECT_EQ(frame.ActiveChild(), fixed) << c.name;
        EXPECT_FALSE(sub->isMaximized()) << c.name;
        EXPECT_EQ(sub->size(), ownSize) << c.name << ": its own size";
        EXPECT_GE(fixed->y(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub))
            << c.name << ": below its title bar";
        // In stacking order the last window of the list is the topmost.
        EXPECT_EQ(frame.MdiArea()->subWindowList(QMdiArea::StackingOrder).last(), sub) << c.name << ": in front";
        EXPECT_TRUE(source->SubWindow()->isMaximized()) << c.name << ": the maximised child stays so";
        EXPECT_FALSE(frame.windowTitle().contains(fixed->windowTitle())) << c.name << ": the frame's caption";

        frame.ActivateChild(source);
        EXPECT_TRUE(source->SubWindow()->isMaximized()) << c.name << ": in front again, still maximised";
        EXPECT_FALSE(sub->isMaximized()) << c.name;
        auto* other = new TestChild(QStringLiteral("Másik"), true);
        // Added while the source is active and maximised, the new window takes over the mode, so
        // the source gives up its maximised state.
        frame.AddChild(other);
        EXPECT_TRUE(other->SubWindow()->isMaximized()) << c.name << ": a sizable child takes the maximised mode";
        EXPECT_FALSE(source->SubWindow()->isMaximized()) << c.name;

        // The next case needs an empty frame again: it expects its own fixed child as the first
        // entry of the window list and no leftover window between the two it opens.
        ASSERT_TRUE(frame.CloseAllChildren());
        FlushDeferredDeletes();
    }
}

// The frame, active, with the keyboard in a line edit of its child window.
struct KeyboardFixture : FrameFixture {
    // This is SetUp and not a constructor because GTEST_SKIP and ASSERT_EQ return from the
    // function they stand in. A skip here also keeps the test body from running.
    void SetUp() override {
        frame.activateWindow();
        if (!QTest::qWaitForWindowActive(&frame)) GTEST_SKIP() << "the platform cannot activate windows";
        child = new TestChild(QStringLiteral("Első"), true);
        // The child owns the line edit, so edit must not be used once the child has been deleted.
        edit = new QLineEdit(child);
        frame.AddChild(child);
        edit->setFocus();
        // The tests that follow compare the focus with edit afterwards, which means something only
        // if it was there to begin with.
        ASSERT_EQ(QApplication::focusWidget(), edit);
    }
    TestChild* child = nullptr;
    QLineEdit* edit = nullptr;
};

TEST_F(KeyboardFixture, TheWindowThatOpensADialogGetsTheKeyboardBack) {
    // Each dialog takes the keyboard to a window of its own while it is open.
    QLineEdit elsewhere;
    const auto takeKeyboard = [&] {
        elsewhere.show();
        elsewhere.activateWindow();
        elsewhere.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    };
    {
        // The runner plays the part of the file dialog: it moves the keyboard away as a real one
        // would, then answers with a cancel.
        ScopedHook runner(SetFileDialogRunner, [&](const FileDialogRequest&) {
            takeKeyboard();
            return FileDialogAnswer{};
        });
        CommonDialog d;
        // The child is passed as the opener, so the keyboard must go back to the window that holds
        // edit.
        d.ShowOpen(child);
    }
    // The window system may report a change of the active window later, so the test waits for the
    // focus and does not read it just once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; })) << "after a file dialog";
    {
        ScopedHook runner(SetModalRunner, [&](QDialog&) {
            takeKeyboard();
            return 0;
        });
        // Here the opener is given by the dialog's parent alone, since ShowModal receives nothing
        // but the dialog.
        QDialog dialog(child);
        ShowModal(dialog);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; })) << "after a modal dialog";
}

// A modeless box has the keyboard once shown and gives it back when hidden:
// to the window that opened it, or, while a modal dialog is up over that
// window, to the dialog, since the window under it takes no keys.
TEST_F(KeyboardFixture, AModelessBoxGivesTheKeyboardBackWhereKeysWork) {
    const auto active = [](const QWidget* w) {
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
    };
    for (const bool underModal : {false, true}) {
        QDialog box;  // a window of its own, which a modal dialog over frame does not block
        QLineEdit boxField(&box);
        ShowModeless(box, &frame);
        EXPECT_TRUE(active(&box)) << underModal;
        EXPECT_EQ(QApplication::focusWidget(), &boxField) << underModal;
        QDialog modal(&frame);
        // A window-modal dialog blocks its parent window and the windows above that, not the whole
        // program, so the box can still be activated.
        modal.setWindowModality(Qt::WindowModal);
        if (underModal) {
            // The dialog comes after the box and takes the keyboard from it. The box has to be
            // activated again, or hiding it would have no keyboard to give back.
            modal.show();
            ASSERT_TRUE(active(&modal));
            box.activateWindow();  // clicked
            ASSERT_TRUE(active(&box));
        }
        box.hide();
        EXPECT_TRUE(active(underModal ? static_cast<QWidget*>(&modal) : &frame)) << underModal;
        // Under the modal dialog the keyboard goes to the dialog, so edit can have it again only
        // in the first round.
        if (!underModal) {
            EXPECT_EQ(QApplication::focusWidget(), edit);
        }
    }
}

TEST_F(FrameFixture, OnlyTheShownMenusShortcutsAreLive) {
    frame.activateWindow();
    // Qt delivers shortcuts to the active window, so without activation neither count would mean
    // anything.
    if (!QTest::qWaitForWindowActive(&frame)) GTEST_SKIP() << "the platform cannot activate windows";
    int frameHits = 0, childHits = 0;
    QObject::connect(frameAction, &QAction::triggered, [&] { ++frameHits; });
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(frameHits, 1) << "no child: the frame's Ctrl+N";
    auto* child = new TestChild(QStringLiteral("Első"), true);
    QObject::connect(child->action, &QAction::triggered, [&] { ++childHits; });
    frame.AddChild(child);
    // Both actions carry Ctrl+N. If both were live, Qt would find the shortcut ambiguous and
    // trigger neither, so the count of 1 for the child also shows that the frame's action is off.
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(childHits, 1) << "the active child's Ctrl+N";
    EXPECT_EQ(frameHits, 1) << "the frame's Ctrl+N is not live while the child's menus are shown";
}

TEST_F(FrameFixture, RefusingChildStopsClosingAllWithEveryChildOpen) {
    auto* a = new TestChild(QStringLiteral("A"), false);
    auto* b = new TestChild(QStringLiteral("B"), false);
    auto* c = new TestChild(QStringLiteral("C"), false);
    frame.AddChild(a);
    frame.AddChild(b);
    frame.AddChild(c);
    b->refuse = true;
    // These turn null when a window is deleted, so they can be tested safely even if a window has
    // gone.
    QPointer<TestChild> pa(a), pb(b), pc(c);
    EXPECT_FALSE(frame.CloseAllChildren());
    // A window closed too early would still exist until its deferred delete has run; flushing
    // makes such a mistake visible.
    FlushDeferredDeletes();
    ASSERT_TRUE(pa && pb && pc) << "no window closes before every window has agreed";
    EXPECT_EQ(frame.ChildWindows(), QList<QWidget*>({pa.data(), pb.data(), pc.data()}));
    EXPECT_EQ(pa->unloads + pb->unloads + pc->unloads, 0);
    // The children are asked in the order they were opened: the first agrees, the second refuses,
    // the third is not reached.
    EXPECT_EQ(pc->queries, 0) << "the asking stopped at the refusal";
    EXPECT_EQ(frame.ActiveChild(), pb.data()) << "the refusing window is in front";
    // The second refused round. The first child has now been asked twice and the third still not
    // at all.
    EXPECT_FALSE(frame.close()) << "closing the frame asks the children and stops";
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.ChildWindows().size(), 3);

    // The next close asks again the windows that agreed before, and each
    // window once only.
    pb->refuse = false;
    // Holds 2 here, one from each refused attempt. An earlier agreement does not count any more,
    // so the next close must bring it to 3.
    const int askedBefore = pa->queries;
    EXPECT_TRUE(frame.CloseAllChildren());
    EXPECT_EQ(pa->queries, askedBefore + 1);
    EXPECT_EQ(pc->queries, 1);
    EXPECT_EQ(pa->unloads + pb->unloads + pc->unloads, 3);
    FlushDeferredDeletes();
    EXPECT_TRUE(frame.ChildWindows().isEmpty());
}

// A window that agreed to an exit that another window then refused asks
// again when it is closed on its own.
TEST_F(FrameFixture, AnAgreementToARefusedCloseIsForgotten) {
    auto* a = new TestChild(QStringLiteral("A"), false);
    auto* b = new TestChild(QStringLiteral("B"), false);
    frame.AddChild(a);
    frame.AddChild(b);
    b->refuse = true;
    // The first child is asked before the second one refuses, so it has already agreed when the
    // close is called off.
    ASSERT_FALSE(frame.CloseAllChildren());
    a->refuse = true;
    EXPECT_FALSE(a->Unload());
    EXPECT_FALSE(a->IsUnloaded());
}

TEST_F(FrameFixture, UnloadClosesTheMdiFrameToo) {
    auto* a = new TestChild(QStringLiteral("A"), true);
    frame.AddChild(a);
    QPointer<TestChild> pa(a);
    EXPECT_TRUE(a->Unload());
    EXPECT_EQ(a->unloads, 1);
    // Unload closes the window at once but leaves the deletion to the event queue, so the pointer
    // turns null only after this.
    FlushDeferredDeletes();
    EXPECT_TRUE(pa.isNull());
    EXPECT_TRUE(frame.ChildWindows().isEmpty());
    EXPECT_EQ(frame.MenuBarTitles(), QStringList({"&File", "&Ablak"})) << "back to the frame's menus";
    // The sub-window around the child must go with it, or an empty frame would stay in the area.
    EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
}

TEST_F(FrameFixture, ChildClosedByItsOwnCloseLeavesNoEmptyFrame) {
    auto* a = new TestChild(QStringLiteral("A"), false);
    frame.AddChild(a);
    // Goes through Qt's own close and not through Unload, so the removal of the frame around the
    // child must not depend on Unload being called.
    a->close();
    // Events run first, because handling them may be what queues the deletion that the next line
    // carries out.
    ProcessPendingEvents();
    FlushDeferredDeletes();
    EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
}

// A window closed while one of its handlers runs (here: its handler lets
// events run, and one of them is a click on the window's close box) lives
// until that handler has returned.
TEST_F(FrameFixture, WindowSurvivesACloseDuringItsOwnHandler) {
    struct Case {
        const char* name;
        bool closeFromNestedEvent;
    };
    for (const Case c : {Case{"closed by its own handler", false}, Case{"closed by a nested event", true}}) {
        auto* a = new TestChild(QStringLiteral("A"), false);
        frame.AddChild(a);
        QPointer<TestChild> pa(a);
        QPointer<QMdiSubWindow> sub(a->SubWindow());
        bool aliveAfterEvents = false;
        bool ran = false;
        // Queued with the window as its context, the lambda runs as an event delivered to that
        // window, which makes it one of the window's own handlers. It starts at the
        // ProcessPendingEvents call after it, so the captured locals are still there.
        QMetaObject::invokeMethod(
            a,
            [&] {
                ran = true;
                // In the nested case the close is queued too and happens inside the
                // ProcessPendingEvents calls below, while this handler is still on the stack.
                // Otherwise the handler closes its window directly.
                if (c.closeFromNestedEvent)
                    QMetaObject::invokeMethod(
                        sub, [&] { sub->close(); }, Qt::QueuedConnection);
                else
                    a->Unload();
                ProcessPendingEvents();
                // The first pass can queue further events, such as those that follow the close,
                // and a second pass runs these as well.
                ProcessPendingEvents();
                // Read inside the handler: the window must have closed already, once, and yet
                // still exist.
                aliveAfterEvents = !pa.isNull() && pa->unloads == 1;
            },
            Qt::QueuedConnection);
        ProcessPendingEvents();
        // Without this check, a handler that never ran would look like a window deleted too early.
        ASSERT_TRUE(ran) << c.name;
        EXPECT_TRUE(aliveAfterEvents) << c.name << ": not deleted inside its own handler";
        FlushDeferredDeletes();
        EXPECT_TRUE(pa.isNull()) << c.name << ": deleted once the handler returned";
        EXPECT_TRUE(frame.ChildWindows().isEmpty()) << c.name;
    }
}

// A window that other code holds (it calls into the window from outside
// the window's own events) stays while held, even when closed meanwhile.
TEST_F(FrameFixture, HeldWindowStaysUntilReleased) {
    auto* a = new TestChild(QStringLiteral("A"), false);
    frame.AddChild(a);
    QPointer<TestChild> pa(a);
    {
        // The hold lasts to the end of the block. Flushing inside the block must leave the closed
        // window alone, and the same flush after it must delete it.
        KeepAlive hold(a);
        a->Unload();
        ProcessPendingEvents();
        FlushDeferredDeletes();
        EXPECT_FALSE(pa.isNull()) << "held";
    }
    FlushDeferredDeletes();
    EXPECT_TRUE(pa.isNull()) << "deleted once released";
}

// The in-place entry box's keys: what each leaves in the box, and whether
// it committed.
TEST(InPlaceEntry, KeysEditFilterCommitOrCancel) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString boxAfter;
        bool committed;
        bool visible;
    };
    // The box starts with 12 and the caret behind it, so an accepted character is appended. Enter,
    // Ctrl+J and Ctrl+M commit and leave both text and box as they are; Escape empties and hides
    // the box without committing.
    const Case cases[] = {
        {"a digit through the filter", Qt::Key_5, Qt::NoModifier, "5", "125", false, true},
        {"a letter the filter upper-cases", Qt::Key_B, Qt::NoModifier, "b", "12B", false, true},
        {"a letter the filter drops", Qt::Key_G, Qt::NoModifier, "g", "12", false, true},
        {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", "12", true, true},
        {"a line feed typed as Ctrl+J", Qt::Key_J, Qt::ControlModifier, "\n", "12", true, true},
        {"a carriage return typed as Ctrl+M", Qt::Key_M, Qt::ControlModifier, "\r", "12", true, true},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", "", false, false},
    };
    for (const Case& c : cases) {
        QLineEdit box;
        box.setText(QStringLiteral("12"));
        // A widget that was never shown is not visible anyway, so without this the box would look
        // hidden after every key.
        box.show();
        bool committed = false;
        // Returns the character to insert, or 0 to drop it. Lower-case letters are shifted to
        // upper case: 'b' - 'a' + 'A' is 'B', while 'g' lies outside a to f and A to F and gives
        // 0.
        const auto hexOnly = [](char ch) -> char {
            if (ch >= '0' && ch <= '9') return ch;
            if (ch >= 'a' && ch <= 'f') return static_cast<char>(ch - 'a' + 'A');
            return ch >= 'A' && ch <= 'F' ? ch : 0;
        };
        const QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers, c.text);
        // True means that the key was dealt with, and that goes for a dropped letter too: it must
        // not go on to the line edit, which would insert it.
        EXPECT_TRUE(InPlaceEntryKey(box, key, hexOnly, [&] { committed = true; })) << c.name;
        EXPECT_EQ(box.text(), c.boxAfter) << c.name;
        EXPECT_EQ(committed, c.committed) << c.name;
        EXPECT_EQ(box.isVisible(), c.visible) << c.name;
    }
}

}  // namespace
}  // namespace tessera::platform
