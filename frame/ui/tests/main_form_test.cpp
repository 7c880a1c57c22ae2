// The frame: start-up state, the window operations, help, exit, and the
// machine's refresh requests.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "frame/ui/main_form.h"
#include "frame/ui/window_registry.h"
#include "machine/machine.h"
#include "platform/busy_pointer.h"
#include "platform/events.h"
#include "platform/mdi.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/scoped_hook.h"

namespace tessera {
namespace {

using platform::MessageBoxRequest;
using platform::MsgResult;

// Stands in for a child window: counts its loads and unloads and can refuse
// to close, as a source window does when its save prompt is cancelled.
class TestWindow : public platform::ChildWindow {
public:
    // The frame is kept by reference and used again in OnUnload, so it has to outlive the window.
    TestWindow(MainForm& frame, const QString& title) : frame_(frame) { setWindowTitle(title); }
    bool refuse = false;
    int queries = 0;

protected:
    bool QueryUnload() override {
        // The query is counted before the answer, so refused attempts count too.
        ++queries;
        return !refuse;
    }
    // Windows without an ID were never put in the collection and have nothing to remove. Without
    // the removal the frame would go on listing a source window that has been closed.
    void OnUnload() override {
        // A source window leaves the frame's collection by its own key.
        if (!WindowID.isEmpty()) frame_.AssemblerWindows.Remove(WindowID);
    }

private:
    MainForm& frame_;
};

struct FrameTest : ::testing::Test {
    // The frame is made but not loaded, so a test can exchange window factories before it calls
    // Load itself.
    FrameTest() {
        frame = new MainForm;
        // The replacement still processes the pending events after counting, so the frame's
        // operations behave as usual while they are being watched.
        frame->LetEventsRun = [this] {
            ++doEvents;
            if (platform::BusyPointerShown()) ++doEventsWhileBusy;
            platform::ProcessPendingEvents();
        };
    }
    // A window still set to refuse would stop close(), so the refusals are lifted first. The hook
    // on message boxes is a member and still answers during this body.
    ~FrameTest() override {
        for (QWidget* w : frame->ChildWindows())
            if (auto* t = dynamic_cast<TestWindow*>(w)) t->refuse = false;
        frame->close();
        delete frame;
        platform::FlushDeferredDeletes();
    }
    // Stands in for every window of the program, whatever the build holds.
    void RegisterTestWindows() {
        const std::pair<WindowKind, const char*> kinds[] = {
            {WindowKind::Memory, "Memóriaszerkesztő"},
            {WindowKind::Registers, "Regiszterek"},
            {WindowKind::VirtualMachine, "Virtuális gép"},
            {WindowKind::AssemblerSource, "Assembler forrás"},
        };
        // kind and title are captured by value because the factories are called long after this
        // function has returned. The title pointer stays valid, as it points to a string literal.
        for (const auto& [kind, title] : kinds)
            frame->SetWindowFactory(kind, [this, kind, title](MainForm& f) {
                // This counts windows made, not requests to show one, which is what lets a test
                // tell a new window from an old one brought up again.
                ++created[kind];
                return new TestWindow(f, QString::fromUtf8(title));
            });
    }
    int Count(WindowKind kind) const {
        // find is used because operator[] would insert an entry and cannot be called on a const
        // map; a kind never created counts as 0.
        auto it = created.find(kind);
        return it == created.end() ? 0 : it->second;
    }

    MainForm* frame;
    std::vector<MessageBoxRequest> boxes;
    // The hook is declared after boxes, which it writes to, and is set before the constructor's
    // body makes the frame, so no box from there on can wait for a user.
    platform::ScopedHook<platform::MessageBoxRunner> answerBoxes{platform::SetMessageBoxRunner,
                                                                 [this](const MessageBoxRequest& r) {
                                                                     boxes.push_back(r);
                                                                     return MsgResult::OK;
                                                                 }};
    int doEvents = 0, doEventsWhileBusy = 0;
    std::map<WindowKind, int> created;
};

TEST_F(FrameTest, StartUpShowsCaptionHungarianMenusAndNoChildWindow) {
    frame->Load();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Quenmark Tessera"));
    EXPECT_TRUE(frame->ChildWindows().isEmpty()) << "no child window after start-up";
    EXPECT_TRUE(frame->isMaximized());

    // The window list stands after "&Nézet", as in every child's menu bar.
    EXPECT_EQ(frame->MenuBarTitles(), QStringList({"&File", "&Nézet", "&Ablak", "&Súgó"}));
    struct Item {
        QMenu* menu;
        QStringList texts;
    };
    const Item items[] = {
        {frame->mnuFile, {"&Kilépés"}},
        {frame->mnuView, {"Új &forrás", "&Memóriaszerkesztő", "&Virtuális gép", "&Regiszterek"}},
        {frame->mnuHelp, {"&Tartalomjegyzék", "Tá&mogatás...", "", "&Névjegy..."}},
    };
    for (const Item& it : items) {
        QStringList texts;
        // A separator is listed as an empty text, which is how the third entry of the Help menu is
        // expected above.
        for (QAction* a : it.menu->actions()) texts << (a->isSeparator() ? QString() : a->text());
        EXPECT_EQ(texts, it.texts) << "menu " << it.menu->title().toStdString();
    }
    EXPECT_EQ(frame->mnuNewAssemblerSource->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(frame->mnuHelpContents->shortcut(), QKeySequence(Qt::Key_F1));
    for (QAction* a : {frame->mnuExit, frame->mnuMemoryViewer, frame->mnuVirtualMachine, frame->mnuRegisters,
                       frame->mnuTechnicalSupport, frame->mnuAbout})
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();

    // Restoring gives 90 % of the screen, centred.
    const QRect screen = frame->screen()->geometry();
    // The frame is maximized, so its own geometry would give the full size; normalGeometry is the
    // one it returns to. The tolerances allow for rounding, for example when 90 % of a width is
    // not a whole number.
    const QRect normal = frame->normalGeometry();
    EXPECT_NEAR(normal.width(), screen.width() * 0.9, 1);
    EXPECT_NEAR(normal.height(), screen.height() * 0.9, 1);
    EXPECT_NEAR(normal.center().x(), screen.center().x(), 2);
    EXPECT_NEAR(normal.center().y(), screen.center().y(), 2);
}

// The ID comes from a serial that only counts up. After closing "2" two windows are left; an ID
// taken from their number would be "3" and clash with the window still open, whereas the serial
// gives "4".
TEST_F(FrameTest, SourceWindowsGetSerialIdsThatAreNeverReused) {
    RegisterTestWindows();
    frame->Load();
    for (int i = 0; i < 3; ++i) frame->mnuNewAssemblerSource_Click();
    ASSERT_EQ(Count(WindowKind::AssemblerSource), 3);
    QStringList ids;
    for (QWidget* w : frame->ChildWindows()) ids << static_cast<platform::ChildWindow*>(w)->WindowID;
    EXPECT_EQ(ids, QStringList({"1", "2", "3"}));
    EXPECT_EQ(frame->AssemblerWindows.Count(), 3u);

    auto* second = static_cast<platform::ChildWindow*>(frame->AssemblerWindows.Item(QStringLiteral("2")));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->Unload());
    // Unload leaves the deletion of the window for later, so it is carried out here before the
    // child list is read again.
    platform::FlushDeferredDeletes();
    EXPECT_FALSE(frame->AssemblerWindows.Contains(QStringLiteral("2")));

    frame->mnuNewAssemblerSource_Click();
    ids.clear();
    for (QWidget* w : frame->ChildWindows()) ids << static_cast<platform::ChildWindow*>(w)->WindowID;
    EXPECT_EQ(ids, QStringList({"1", "3", "4"}));
    EXPECT_TRUE(frame->AssemblerWindows.Contains(QStringLiteral("4")));
    EXPECT_EQ(frame->SourceWindowSerial(), 4);
}

TEST_F(FrameTest, SingleInstanceWindowsAreBroughtUpAgain) {
    RegisterTestWindows();
    frame->Load();
    struct Case {
        WindowKind kind;
        const char* name;
        std::function<void()> operation;
        bool hourglass;
    };
    const Case cases[] = {
        {WindowKind::Memory, "memory", [this] { frame->mnuMemoryViewer_Click(); }, true},
        {WindowKind::Registers, "registers", [this] { frame->mnuRegisters_Click(); }, true},
        {WindowKind::VirtualMachine, "rack", [this] { frame->mnuVirtualMachine_Click(); }, false},
    };
    for (const Case& c : cases) {
        // The counters are shared by the whole fixture and must start at zero for each window, or
        // the sums below would include the previous case.
        doEvents = doEventsWhileBusy = 0;
        c.operation();
        QWidget* first = frame->LoadedWindow(c.kind);
        ASSERT_NE(first, nullptr) << c.name;
        // Without another window in front the first one would still be active, and the check on
        // ActiveChild would pass even if nothing had been raised.
        frame->mnuNewAssemblerSource_Click();  // another window in front
        c.operation();
        EXPECT_EQ(Count(c.kind), 1) << c.name << ": created once";
        EXPECT_EQ(frame->LoadedWindow(c.kind), first) << c.name;
        EXPECT_EQ(frame->ActiveChild(), first) << c.name << ": brought to the front";
        EXPECT_FALSE(platform::BusyPointerShown()) << c.name << ": default pointer afterwards";
        if (c.hourglass) {
            // The operation ran twice, for loading and for raising, with two event runs each: 2 x
            // 2 = 4. One of each pair falls under the hourglass, giving 2. Opening the source
            // window in between adds none.
            EXPECT_EQ(doEvents, 4) << c.name << ": events run twice per bring-up";
            EXPECT_EQ(doEventsWhileBusy, 2) << c.name << ": once under the hourglass";
        } else {
            EXPECT_EQ(doEventsWhileBusy, 0) << c.name;
        }
    }
    EXPECT_NE(frame->LoadedWindow(WindowKind::Memory), nullptr);
    EXPECT_NE(frame->LoadedWindow(WindowKind::Registers), nullptr);

    // Closed and brought up again: a new load.
    static_cast<platform::ChildWindow*>(frame->LoadedWindow(WindowKind::Memory))->Unload();
    // The frame forgets the window as soon as it unloads, before the object is deleted, so a new
    // request cannot get hold of a dying window.
    EXPECT_EQ(frame->LoadedWindow(WindowKind::Memory), nullptr);
    platform::FlushDeferredDeletes();
    frame->mnuMemoryViewer_Click();
    // Two windows made in all: the one from the loop above and this new one.
    EXPECT_EQ(Count(WindowKind::Memory), 2);
    EXPECT_NE(frame->LoadedWindow(WindowKind::Memory), nullptr);
}

TEST_F(FrameTest, WindowsNotBuiltAreReportedPlainly) {
    // An empty factory is how a kind counts as not built. It is set before Load and overrides
    // whatever the build registered.
    for (WindowKind kind : {WindowKind::Memory, WindowKind::Registers, WindowKind::VirtualMachine,
                            WindowKind::AssemblerSource, WindowKind::About})
        frame->SetWindowFactory(kind, {});
    frame->Load();
    frame->mnuMemoryViewer_Click();
    frame->mnuRegisters_Click();
    frame->mnuVirtualMachine_Click();
    frame->mnuNewAssemblerSource_Click();
    frame->mnuAbout_Click();
    const char* texts[] = {
        "Ez az ablak ebben a változatban még nem érhető el: Memóriaszerkesztő",
        "Ez az ablak ebben a változatban még nem érhető el: Regiszterek",
        "Ez az ablak ebben a változatban még nem érhető el: Virtuális gép",
        "Ez az ablak ebben a változatban még nem érhető el: Assembler forrás",
        "Ez az ablak ebben a változatban még nem érhető el: A Tessera névjegye",
    };
    // The counts must agree before the loop, which uses the index of a box to read texts as well.
    ASSERT_EQ(boxes.size(), std::size(texts));
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].text, texts[i]);
    EXPECT_TRUE(frame->ChildWindows().isEmpty());
    EXPECT_EQ(frame->SourceWindowSerial(), 0) << "no serial spent on a window not built";
    EXPECT_FALSE(platform::BusyPointerShown());
}

TEST_F(FrameTest, AboutIsShownModallyAndGoesWhenClosed) {
    QPointer<QDialog> shown;
    int modalRuns = 0;
    frame->SetWindowFactory(WindowKind::About, [](MainForm&) { return new QDialog; });
    // The runner notes the dialog and returns at once without running it, so no event loop waits
    // for somebody to close the box.
    platform::ScopedHook runner(platform::SetModalRunner, [&](QDialog& d) {
        ++modalRuns;
        shown = &d;
        return int(QDialog::Accepted);
    });
    frame->Load();
    frame->mnuAbout_Click();
    EXPECT_EQ(modalRuns, 1);
    EXPECT_TRUE(frame->ChildWindows().isEmpty()) << "a dialog is not an MDI child";
    // The deletion is deferred, so the pointer is checked after the flush.
    platform::FlushDeferredDeletes();
    EXPECT_TRUE(shown.isNull()) << "the box is deleted after it closed";
}

TEST_F(FrameTest, HelpOpensTheHelpFileAtContentsOrContext) {
    frame->Load();
    frame->mnuHelpContents_Click();
    frame->mnuTechnicalSupport_Click();
    // Both help requests end in a message box that names the file, which makes the target visible
    // without a help viewer. The boxes are indexed below, hence the ASSERT.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(frame->CommonDialog1.HelpFile, QStringLiteral("tessera.hlp"));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("tessera.hlp"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("tessera.hlp")));
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("1001"))) << boxes[1].text.toStdString();
    // The second request leaves its context number in the dialog object, where the next help call
    // finds it.
    EXPECT_EQ(frame->CommonDialog1.HelpContext, 1001);
}

TEST_F(FrameTest, ExitStopsWhenAChildRefusesToClose) {
    RegisterTestWindows();
    frame->Load();
    frame->mnuMemoryViewer_Click();
    frame->mnuNewAssemblerSource_Click();
    // The cast holds because RegisterTestWindows made this window a TestWindow. It is the first
    // source window, so its ID is "1".
    auto* source = static_cast<TestWindow*>(frame->AssemblerWindows.Item(QStringLiteral("1")));
    ASSERT_NE(source, nullptr);
    source->refuse = true;
    // The window is watched through a QPointer because the second exit deletes it, after which the
    // plain pointer must not be used.
    QPointer<TestWindow> keep(source);

    frame->mnuExit_Click();
    platform::FlushDeferredDeletes();
    EXPECT_TRUE(frame->isVisible()) << "the program keeps running";
    ASSERT_FALSE(keep.isNull());
    EXPECT_EQ(keep->queries, 1);
    QWidget* memory = frame->LoadedWindow(WindowKind::Memory);
    // The memory window agrees to close and was opened first, yet it is still there. The frame
    // therefore has to ask the children before it closes any of them.
    ASSERT_NE(memory, nullptr) << "no window closes when one refuses";
    EXPECT_EQ(frame->ChildWindows(), QList<QWidget*>({memory, keep.data()}));
    EXPECT_TRUE(frame->AssemblerWindows.Contains(QStringLiteral("1")));

    keep->refuse = false;
    frame->mnuExit_Click();
    platform::FlushDeferredDeletes();
    // Closing hides the frame but does not delete it; the test still reads it here, and the
    // fixture's destructor deletes it.
    EXPECT_FALSE(frame->isVisible()) << "the frame unloads last";
    EXPECT_TRUE(keep.isNull());
    EXPECT_EQ(frame->AssemblerWindows.Count(), 0u);
    EXPECT_EQ(frame->LoadedWindow(WindowKind::Memory), nullptr);
}

// Each item of a menu as its text and shortcut; a separator is empty.
QStringList Entries(const QMenu* menu) {
    QStringList entries;
    for (QAction* a : menu->actions())
        entries << (a->isSeparator() ? QString() : a->text() + QLatin1Char('\t') + a->shortcut().toString());
    return entries;
}

// The frame's View and Help menus are every child window's, item for item,
// and its File menu's Exit ends theirs; the disassembler alone leaves Ctrl+N
// to its own list.
TEST_F(FrameTest, TheFramesMenusAreTheChildWindowsViewHelpAndExit) {
    // No test windows are registered here, because the menus of the real child windows are what is
    // compared.
    frame->Load();
    const QStringList view = Entries(frame->mnuView), help = Entries(frame->mnuHelp), file = Entries(frame->mnuFile);
    ASSERT_EQ(view.size(), 4);
    ASSERT_EQ(file.size(), 1);
    QStringList viewWithoutNewSourceKey = view;
    // The first View entry keeps its text but loses its key, so nothing follows the tab; the other
    // three entries stay as in the frame.
    viewWithoutNewSourceKey[0] = frame->mnuNewAssemblerSource->text() + QLatin1Char('\t');
    const struct {
        const char* name;
        std::function<void()> open;
        WindowKind kind;
        QStringList view;
    } cases[] = {
        {"memory", [this] { frame->mnuMemoryViewer_Click(); }, WindowKind::Memory, view},
        {"registers", [this] { frame->mnuRegisters_Click(); }, WindowKind::Registers, view},
        {"disassembler",
         [this] { frame->ShowSingleInstance(WindowKind::Disassembler, QStringLiteral("Visszafordítás")); },
         WindowKind::Disassembler, viewWithoutNewSourceKey},
    };
    for (const auto& c : cases) {
        c.open();
        // LoadedWindow gives a QWidget, and SharedMenus is reached by a cast across the window's
        // base classes. It yields null for a window that does not share the menus.
        auto* child = dynamic_cast<SharedMenus*>(frame->LoadedWindow(c.kind));
        ASSERT_NE(child, nullptr) << c.name;
        EXPECT_EQ(Entries(child->mnuView), c.view) << c.name;
        EXPECT_EQ(Entries(child->mnuHelp), help) << c.name;
        // A child may have File entries of its own before Exit, so the last one is compared and
        // not the whole menu.
        EXPECT_EQ(Entries(child->mnuFile).last(), file.last()) << c.name;
        EXPECT_EQ(child->mnuView->title(), frame->mnuView->title()) << c.name;
        EXPECT_EQ(child->mnuHelp->title(), frame->mnuHelp->title()) << c.name;
        EXPECT_EQ(child->mnuFile->title(), frame->mnuFile->title()) << c.name;
    }
}

TEST_F(FrameTest, ChildWindowsShowTheWindowListAfterTheirViewMenu) {
    frame->Load();
    const struct {
        const char* name;
        std::function<void()> open;
        QStringList titles;
    } cases[] = {
        {"memory",
         [this] { frame->mnuMemoryViewer_Click(); },
         {"&File", "S&zerkesztés", "&Nézet", "&Ablak", "&Eszközök", "&Súgó"}},
        {"registers", [this] { frame->mnuRegisters_Click(); }, {"&File", "&Nézet", "&Ablak", "&Eszközök", "&Súgó"}},
        {"disassembler",
         [this] { frame->ShowSingleInstance(WindowKind::Disassembler, QStringLiteral("Visszafordítás")); },
         {"&File", "S&zerkesztés", "&Nézet", "&Ablak", "&Eszközök", "&Súgó"}},
    };
    for (const auto& c : cases) {
        c.open();
        // The titles are asked of the frame, whose bar shows the menus of the active child.
        // Opening each window makes it active, so the earlier ones may stay open. "&Ablak" follows
        // "&Nézet" with or without an edit menu before it.
        EXPECT_EQ(frame->MenuBarTitles(), c.titles) << c.name;
    }
}

TEST_F(FrameTest, FullBreakpointTableIsReportedAndChangesNothing) {
    frame->Load();
    Machine& m = frame->machine();
    // Distinct addresses from 0 upwards take one slot each until the table is full, and every one
    // of these calls has to succeed.
    for (int a = 0; a < BreakPointList::Slots; ++a) ASSERT_TRUE(m.ToggleBreakPoint(a, Origin::MemoryWindow));
    EXPECT_TRUE(boxes.empty());
    // This address lies outside the range just filled, so the call asks for a new slot and not for
    // a change to an existing breakpoint.
    EXPECT_FALSE(m.ToggleBreakPoint(0x8000, Origin::MemoryWindow));
    EXPECT_TRUE(boxes.empty()) << "the report waits for the event loop";
    // The report is queued, so the caller gets its false back before any box appears; running the
    // pending events brings it up.
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "A töréspont tábla megtelt ! Az utolsó törlés óta legfeljebb 513 töréspont állítható be, ez a töréspont "
              "nem került beállításra.");
    EXPECT_EQ(boxes[0].icon, platform::MsgIcon::Exclamation);
    // The refused call must neither push out an older breakpoint nor leave a trace of the new one.
    EXPECT_EQ(m.BreakPoints.BreakPointCount(), BreakPointList::Slots);
    EXPECT_FALSE(m.BreakPoints.CheckBreakPoint(0x8000, 1));
}

}  // namespace
}  // namespace tessera
