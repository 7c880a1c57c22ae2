// The registers window on the offscreen platform: opening, run control,
// in-place editing and the lamps.
#include "cpu/ui/registers_window.h"

#include <gtest/gtest.h>

#include "machine/tests/recording_listener.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "cpu/processor.h"
#include "frame/ui/main_form.h"
#include "frame/ui/memory_window.h"
#include "frame/ui/tests/frame_fixture.h"
#include "frame/ui/window_registry.h"
#include "machine/machine.h"
#include "platform/events.h"

namespace tessera {
namespace {

// Drives the window as a user does, with real mouse clicks and key strokes, then compares three
// views of the same state: the label texts, the lamps and the processor's own register file. Set
// and Place prepare registers and memory directly, while Commit goes through the entry box. Since
// opening clears the registers, start values that a test relies on must be set after Open. Memory,
// ports and breakpoints are not part of that clearing.
class RegistersWindowTest : public FrameFixture {
protected:
    // A live reference into the processor, so its contents move with every step. Tests that
    // compare before and after copy the number out first.
    const RegisterFile& R() { return frame_->cpu().Registers(); }
    // A start value, loaded with the rest of the register file.
    void Set(Register reg, int32_t v) {
        // The register file can only be loaded as a whole, so this copies the current one and
        // changes a single entry. Everything set earlier in the test stays as it was.
        RegisterFile start = R();
        start.Set(reg, v);
        frame_->cpu().LoadRegisters(start);
    }

    // Opens through the frame's menu handler, the way the program does. The result is null if no
    // registers window is loaded afterwards.
    frmRegisters* Open() {
        frame_->mnuRegisters_Click();
        return qobject_cast<frmRegisters*>(frame_->LoadedWindow(WindowKind::Registers));
    }
    // A name that matches no control gives a text holding that name, so a comparison fails with a
    // readable message instead of dereferencing null.
    QString Text(frmRegisters* w, const char* name) {
        QLabel* l = w->Control(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<no control %1>").arg(QString::fromLatin1(name));
    }
    // Stores the bytes at consecutive addresses without calling Wrote, so it does not itself
    // announce the change to listeners. Addresses are not wrapped here; callers keep the block
    // inside memory.
    void Place(int32_t address, const std::vector<int>& bytes) {
        for (int b : bytes) M().RAM.Store(address++, b);
    }
    // The edit target of a short key: a register or pair name in lower
    // case ("a", "bct" for BC') and "dec", "hex" or "idx" (the memory word,
    // or the IN port's byte); "pc"; "in" and "out" with a radix.
    static EditTarget Key(const std::string& key) {
        // For a key without a space, find gives npos and substr takes the whole string. So "pc"
        // has the name "pc" and falls back to the kind "hex".
        const std::string name = key.substr(0, key.find(' '));
        const std::string kind = key.find(' ') == std::string::npos ? "hex" : key.substr(key.find(' ') + 1);
        // Everything but "dec" counts as Hex, "idx" included, which is why the IN port's byte is
        // typed in hex.
        const EditRadix radix = kind == "dec" ? EditRadix::Dec : EditRadix::Hex;
        // Brings the table names to key form: letters go to lower case and an apostrophe becomes
        // t, so BC' matches "bct". The cast to unsigned char is needed because tolower is
        // undefined for negative char values.
        const auto lower = [](std::string_view n) {
            std::string out;
            for (char c : n) out += c == '\'' ? 't' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return out;
        };
        // The ports are handled before the tables are searched. For IN, "idx" selects the port's
        // byte rather than its number; for OUT only the number has a target.
        if (name == "in") return EditTarget::Port(kind == "idx" ? EditKind::INValue : EditKind::INPort, radix);
        if (name == "out") return EditTarget::Port(EditKind::OUTPort, radix);
        // The index in the table is also the enum value, so the casts hold only while kPairRows
        // and kRegisterRows stay in the order of their enums.
        for (size_t p = 0; p < kPairCount; ++p)
            if (lower(kPairRows[p].name) == name) {
                const auto pair = static_cast<RegisterPair>(p);
                return kind == "idx" ? EditTarget::WordAt(pair) : EditTarget::Of(pair, radix);
            }
        for (size_t k = 0; k < kRegisterCount; ++k)
            if (lower(kRegisterRows[k].name) == name) {
                const auto reg = static_cast<Register>(k);
                return kind == "idx" ? EditTarget::WordAt(reg) : EditTarget::Of(reg, radix);
            }
        // A mistyped key marks the test as failed but lets it go on with a default target.
        ADD_FAILURE() << "no target " << key;
        return {};
    }
    // Types text into the box opened by the label of key, then Enter.
    void Commit(frmRegisters* w, const std::string& key, const QString& text) {
        // TargetLabel gives null for a value that cannot be edited. The ASSERT below then leaves
        // only this helper, not the calling test, which goes on to its own checks.
        ClickLabel* label = w->TargetLabel(Key(key));
        ASSERT_NE(label, nullptr) << key;
        QTest::mouseClick(label, Qt::LeftButton);
        ASSERT_TRUE(w->EnterRegisterValue->isVisible()) << key;
        QTest::keyClicks(w->EnterRegisterValue, text);
        QTest::keyClick(w->EnterRegisterValue, Qt::Key_Return);
    }
    // Lets events (timer ticks) run until done() or about two seconds.
    bool RunEventsUntil(const std::function<bool()>& done) {
        // The condition is tested before any event runs, so one that already holds returns at
        // once. Each pass handles events for at most 5 ms, which keeps the time limit effective
        // even while a 1 ms timer keeps firing.
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Asked again after the loop, so the result tells a met condition from a timeout.
        return done();
    }
    // Lets events run for 20 ms: a free run that had not stopped would take
    // about twenty steps in that time, the fastest one ticking every
    // millisecond. It shows that nothing happens, which takes a span of
    // time: no condition can end this wait sooner.
    static void LetEventsRunAWhile() { QTest::qWait(20); }
    // Manual stepping with the bus released.
    void Manual(frmRegisters* w) {
        // The slider must move before Reset. Reset releases the bus, and at the opening position 0
        // that would start free run at once; at 25 the processor waits for Single step.
        w->Speed->setValue(25);
        QTest::mouseClick(w->Reset, Qt::LeftButton);
    }
};

TEST_F(RegistersWindowTest, OpensWithEveryRegisterZeroAndTheProcessorStopped) {
    Place(0, {0x34, 0x12});  // a word at 0000H that every memory label shows
    frmRegisters* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_NE(frame_->LoadedWindow(WindowKind::Registers), nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("A Z80 regiszterei"));
    for (const char* name : {"RegADecValue", "RegBCDecValue", "RegAtDecValue", "RegBCtDecValue", "RegIDecValue",
                             "RegRDecValue", "RegIXDecValue", "RegSPDecValue", "INPortDecValue", "OUTPortDecValue"})
        EXPECT_EQ(Text(w, name), "0") << name;
    for (const char* name : {"RegAHexValue", "RegLHexValue", "RegLtHexValue", "RegIHexValue", "RegRHexValue",
                             "INPortHexValue", "OUTPortHexValue"})
        EXPECT_EQ(Text(w, name), "00") << name;
    for (const char* name : {"RegBCHexValue", "RegHLtHexValue", "RegIYHexValue", "RegPCHexValue"})
        EXPECT_EQ(Text(w, name), "0000") << name;
    // All pairs are 0, so each memory label reads 0000H and 0001H. The low byte comes first: 34H,
    // then 12H, reads as 1234.
    EXPECT_EQ(Text(w, "RegHLIndexValue"), "(HL) = 1234");
    EXPECT_EQ(Text(w, "RegSPIndexValue"), "(SP) = 1234");
    EXPECT_EQ(Text(w, "INPortIndexValue"), "(Port) = 00");
    EXPECT_EQ(Text(w, "RegFPVLabel"), "V");
    EXPECT_EQ(w->CurrentInstruction->text(), "<Ismeretlen>");
    // BUSACK is the only lit lamp.
    for (LampImage* lamp : w->findChildren<LampImage*>())
        EXPECT_EQ(lamp->Lit(), lamp == w->BusackLED) << lamp->objectName().toStdString();
    // Single step needs the bus released as well as the slider at 25. After opening neither holds,
    // so the button is disabled.
    EXPECT_FALSE(w->SingleStep->isEnabled());
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->Speed->value(), 0);
    EXPECT_EQ(w->mnuINBreak->text(), QStringLiteral("Törés &IN előtt"));
    EXPECT_EQ(w->mnuRAMWriteBreak->text(), QStringLiteral("Törés &RAM írás előtt"));
    EXPECT_FALSE(w->mnuOUTBreak->isChecked());
    EXPECT_EQ(w->BusRequest->text(), QStringLiteral("&BUSREQ"));
    EXPECT_EQ(w->Reset->text(), QStringLiteral("&Törlés"));
    ASSERT_NE(w->FrameBox(QStringLiteral("Óra")), nullptr);
    // 650 by 350 pixels at 96 dots per inch, and not resizable.
    EXPECT_EQ(w->SubWindow()->size(), QSize(650, 350));
    EXPECT_EQ(w->SubWindow()->minimumSize(), w->SubWindow()->maximumSize());
}

TEST_F(RegistersWindowTest, TheButtonsAccessKeysWorkRightAfterOpening) {
    frame_->activateWindow();
    // Qt delivers shortcuts only in the active window, so without this wait the Alt keys could go
    // nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    frmRegisters* w = Open();
    ASSERT_NE(w, nullptr);
    // The keys are sent to whichever widget took the focus on opening, as they would be for a user
    // who has not clicked anything yet.
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && w->isAncestorOf(focus)) << "the first control in Tab order has the focus";
    // In an order that leaves each button enabled when its key comes: Single
    // step needs the bus released at the manual speed.
    w->Speed->setValue(25);
    const struct {
        Qt::Key key;
        QPushButton* button;
    } keys[] = {{Qt::Key_B, w->BusRequest}, {Qt::Key_L, w->SingleStep}, {Qt::Key_M, w->NMI}, {Qt::Key_T, w->Reset}};
    // The window opens with the bus granted, so Alt+B releases it. With the slider at 25 this
    // enables Single step in time for Alt+L.
    for (const auto& k : keys) {
        // A new spy for each button starts counting at zero, so exactly one click must come from
        // its own key.
        QSignalSpy pressed(k.button, &QPushButton::clicked);
        QTest::keyClick(focus ? focus : w, k.key, Qt::AltModifier);
        // An access key presses its button as a click does, a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.count() == 1; }, 1000))
            << "Alt+" << QKeySequence(k.key).toString().toStdString();
    }
}

TEST_F(RegistersWindowTest, EveryViewMenuBringsTheOneWindowToTheFrontUnchanged) {
    frame_->mnuMemoryViewer_Click();
    auto* memory = qobject_cast<Memory*>(frame_->LoadedWindow(WindowKind::Memory));
    ASSERT_NE(memory, nullptr);
    // The first opening, from another window's View menu, loads it.
    Set(Register::A, 0x77);
    // A was loaded with 77H just before, so the 00 seen below shows that this opening ran the load
    // steps and cleared it.
    memory->mnuRegisters->trigger();
    auto* w = qobject_cast<frmRegisters*>(frame_->LoadedWindow(WindowKind::Registers));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Text(w, "RegAHexValue"), "00");
    EXPECT_TRUE(w->BusackLED->Lit());
    // This value is set while the window is open. If one of the menus ran the load steps again
    // instead of raising the window, the label would fall back to 00.
    Set(Register::A, 0x55);
    const std::vector<std::pair<const char*, QAction*>> items = {{"frame", frame_->mnuRegisters},
                                                                 {"memory window", memory->mnuRegisters},
                                                                 {"registers window", w->mnuRegisters}};
    for (const auto& [where, item] : items) {
        // The memory window is put in front before every trigger, so each menu item has to bring
        // the registers window forward itself.
        frame_->ActivateChild(memory);
        item->trigger();
        EXPECT_EQ(frame_->LoadedWindow(WindowKind::Registers), w) << where;
        EXPECT_EQ(frame_->ActiveChild(), w) << where;
        EXPECT_EQ(Text(w, "RegAHexValue"), "55") << where;
        EXPECT_TRUE(w->mnuRegisters->isChecked()) << where;
    }
}

TEST_F(RegistersWindowTest, SingleStepShowsTheFetchAndExecuteHalvesOfOut) {
    frmRegisters* w = Open();
    Place(0, {0xD3, 0xA0});  // OUT (0A0H),A
    Set(Register::A, 0x42);
    Manual(w);
    EXPECT_TRUE(w->SingleStep->isEnabled());
    EXPECT_FALSE(w->BusackLED->Lit());

    // The first press is the fetch half. PC goes from 0000 to 0002, past both bytes of the
    // instruction, R counts one fetch and M1 lights. The port frame still shows 00 because nothing
    // has been sent yet.
    QTest::mouseClick(w->SingleStep, Qt::LeftButton);
    EXPECT_EQ(w->CurrentInstruction->text(), "OUT  (0A0H),A");
    EXPECT_TRUE(w->M1LED->Lit());
    EXPECT_EQ(Text(w, "RegPCHexValue"), "0002");
    EXPECT_EQ(Text(w, "RegRHexValue"), "01");
    EXPECT_EQ(Text(w, "OUTPortIndexValue"), "(Port) = 00");

    // The second press is the execute half. PC stays at 0002 and M1 goes out, while A's 42H
    // reaches port A0H, shown as 160 in decimal, and is kept in that port's latch.
    QTest::mouseClick(w->SingleStep, Qt::LeftButton);
    EXPECT_FALSE(w->M1LED->Lit());
    EXPECT_EQ(Text(w, "RegPCHexValue"), "0002");
    EXPECT_EQ(Text(w, "OUTPortDecValue"), "160");
    EXPECT_EQ(Text(w, "OUTPortHexValue"), "A0");
    EXPECT_EQ(Text(w, "OUTPortIndexValue"), "(Port) = 42");
    EXPECT_EQ(R().OUTLatch(0xA0), 0x42);
}

TEST_F(RegistersWindowTest, ReopeningClearsRegistersAndRedrawsThePortFramesFromTheLatches) {
    frmRegisters* w = Open();
    Place(0, {0xD3, 0x7F});  // OUT (7FH),A
    Set(Register::A, 0x99);
    Set(Register::SP, 0x1234);
    // Reset leaves the registers alone, so the A and SP loaded above are still there for the OUT
    // and for the check after reopening.
    Manual(w);
    // Two presses make one whole instruction, fetch then execute; only the second puts 99H into
    // the latch of port 7FH.
    QTest::mouseClick(w->SingleStep, Qt::LeftButton);
    QTest::mouseClick(w->SingleStep, Qt::LeftButton);
    frame_->cpu().EditValue(EditTarget::Port(EditKind::INPort, EditRadix::Hex), 0x30);
    frame_->cpu().EditValue(EditTarget::Port(EditKind::INValue, EditRadix::Hex), 0xBE);
    w->mnuINBreak->setChecked(true);
    ASSERT_TRUE(w->Unload());
    EXPECT_EQ(frame_->LoadedWindow(WindowKind::Registers), nullptr);
    // The closed window is destroyed only when its deferred delete runs. Forcing that here makes
    // sure the second opening builds a new window with the old one gone.
    platform::FlushDeferredDeletes();

    w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Text(w, "RegSPHexValue"), "0000");
    EXPECT_EQ(Text(w, "RegAHexValue"), "00");
    EXPECT_TRUE(w->BusackLED->Lit());
    EXPECT_FALSE(w->mnuINBreak->isChecked());
    // The option must be off in the processor as well as in the menu. If only the check mark were
    // cleared, free run would still stop before an IN.
    EXPECT_FALSE(frame_->cpu().INBreak);
    EXPECT_EQ(Text(w, "OUTPortHexValue"), "7F");
    EXPECT_EQ(Text(w, "OUTPortIndexValue"), "(Port) = 99");
    // The IN port number and its byte are processor state that outlives the window: 30H comes back
    // as 48 in decimal, with BEH beside it.
    EXPECT_EQ(Text(w, "INPortDecValue"), "48");
    EXPECT_EQ(Text(w, "INPortIndexValue"), "(Port) = BE");
}

TEST_F(RegistersWindowTest, SpeedSetsTheTimerInterval) {
    frmRegisters* w = Open();
    // The first press after opening releases the bus, since opening left it granted. With the
    // slider at 0 that starts free run.
    QTest::mouseClick(w->BusRequest, Qt::LeftButton);  // release: free run at 1 ms
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 1);
    // Positions 1 to 24 give 40 ms each, so 10 gives 400 and 24 gives 960. Position 0 is the
    // exception with 1 ms, since an interval of 0 would not follow the others. The last pair goes
    // back to 0 to check the way down.
    const std::pair<int, int> cases[] = {{1, 40}, {10, 400}, {24, 960}, {0, 1}};
    for (const auto& [value, interval] : cases) {
        w->Speed->setValue(value);
        EXPECT_TRUE(w->Timer1->isActive()) << value;
        EXPECT_EQ(w->Timer1->interval(), interval) << value;
        EXPECT_FALSE(w->SingleStep->isEnabled()) << value;
    }
    // Position 25 is not a further step of 40 ms: it stops the timer and hands control to Single
    // step.
    w->Speed->setValue(25);
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_TRUE(w->SingleStep->isEnabled());
}

TEST_F(RegistersWindowTest, BreakpointAndEachBreakBeforeOptionStopFreeRun) {
    struct Case {
        const char* what;
        std::vector<int> instruction;  // placed at 0004H
        std::function<void(frmRegisters*)> arm;
        const char* shown;
    };
    // The options are armed with trigger, which toggles them. That turns them on only because each
    // opening starts with them unchecked.
    const std::vector<Case> cases = {
        {"breakpoint", {0x3C}, [this](frmRegisters*) { M().ToggleBreakPoint(4, Origin::MemoryWindow); }, "INC  A"},
        {"IN option", {0xDB, 0x10}, [](frmRegisters* w) { w->mnuINBreak->trigger(); }, "IN   A,(10H)"},
        {"OUT option", {0xD3, 0x10}, [](frmRegisters* w) { w->mnuOUTBreak->trigger(); }, "OUT  (10H),A"},
        {"RAM write option", {0x77}, [](frmRegisters* w) { w->mnuRAMWriteBreak->trigger(); }, "LD   (HL),A"},
    };
    for (const Case& c : cases) {
        frmRegisters* w = Open();
        ASSERT_NE(w, nullptr) << c.what;
        // Breakpoints belong to the machine and survive the window. The one set at 0004H by the
        // first case would otherwise stop the later cases too, and hide an option that does not
        // work.
        M().BreakPoints.ClearBreakPoints();
        // Four NOPs, the instruction, then JP 0000H; HL points above the code.
        M().RAM.Zero();
        Place(4, c.instruction);
        // The jump goes right after the instruction under test: at 0005H after the one-byte INC A,
        // at 0006H after the two-byte IN. Should a stop be missed, the loop keeps running and the
        // wait below times out.
        Place(4 + static_cast<int32_t>(c.instruction.size()), {0xC3, 0x00, 0x00});
        Set(Register::H, 0x80);
        // The stop has to be armed before Reset, because the slider is at 0 and Reset starts free
        // run immediately.
        c.arm(w);
        QTest::mouseClick(w->Reset, Qt::LeftButton);
        EXPECT_TRUE(w->Timer1->isActive()) << c.what;
        // A break moves the slider to the manual position, and that is the sign waited for here.
        ASSERT_TRUE(RunEventsUntil([w] { return w->Speed->value() == 25; })) << c.what << ": free run did not stop";
        EXPECT_FALSE(w->Timer1->isActive()) << c.what;
        EXPECT_TRUE(w->SingleStep->isEnabled()) << c.what;
        EXPECT_EQ(w->CurrentInstruction->text().toStdString(), c.shown) << c.what;
        // The stop falls between the halves: the instruction at 0004H has been fetched and is
        // shown, but its execute half, which would do the IN, OUT or write, has not run.
        EXPECT_FALSE(R().FetchPending) << c.what;
        EXPECT_EQ(R().InstructionAddress, 4) << c.what;
        // Stopped: nothing runs while events go on.
        const int32_t pc = R()[Register::PC];
        LetEventsRunAWhile();
        EXPECT_EQ(R()[Register::PC], pc) << c.what;
        // Closing ends the round, so the next Open runs the load steps again and starts with the
        // bus granted, the slider at 0 and the options off.
        ASSERT_TRUE(w->Unload());
        platform::FlushDeferredDeletes();
    }
}

TEST_F(RegistersWindowTest, SliderToManualStopsFreeRunAtOnce) {
    frmRegisters* w = Open();
    Place(0, {0x00, 0x00, 0xC3, 0x00, 0x00});
    QTest::mouseClick(w->Reset, Qt::LeftButton);
    // R grows with each fetch and starts at 0 after opening, so a value above 20 shows that free
    // run has gone round the loop several times.
    ASSERT_TRUE(RunEventsUntil([this] { return R()[Register::R] > 20; }));
    w->Speed->setValue(25);
    EXPECT_FALSE(w->Timer1->isActive());
    // The stop may fall after either half. A further fetch would change R and a further execute
    // would change FetchPending, so both are kept and compared.
    const int r = R()[Register::R];
    const bool fetchPending = R().FetchPending;
    LetEventsRunAWhile();
    EXPECT_EQ(R()[Register::R], r);
    EXPECT_EQ(R().FetchPending, fetchPending);
}

TEST_F(RegistersWindowTest, BusRequestCompletesTheInstructionAndAlwaysGrantsTheBus) {
    frmRegisters* w = Open();
    Place(0, {0x3E, 0x07, 0xED, 0x00});  // LD A,7, then a code the ED executor refuses
    Manual(w);
    // Leaves LD A,7 half done: fetched but not yet executed, with A still 0.
    QTest::mouseClick(w->SingleStep, Qt::LeftButton);  // fetch of LD A,7
    QTest::mouseClick(w->BusRequest, Qt::LeftButton);
    EXPECT_EQ(R()[Register::A], 7);  // its execute half ran first
    // FetchPending means that the next half-step is a fetch, so the processor gives up the bus
    // only on an instruction boundary.
    EXPECT_TRUE(R().FetchPending);
    EXPECT_TRUE(w->BusackLED->Lit());
    EXPECT_FALSE(w->SingleStep->isEnabled());
    // Released again, the next step is a fetch.
    QTest::mouseClick(w->BusRequest, Qt::LeftButton);
    EXPECT_FALSE(R().BusAck());
    EXPECT_TRUE(w->SingleStep->isEnabled());
    // Fetches the refused code. This half succeeds and shows it as a DB line; the refusal comes
    // only when it is executed.
    QTest::mouseClick(w->SingleStep, Qt::LeftButton);
    EXPECT_EQ(w->CurrentInstruction->text().left(2), "DB");
    // Bus Req now runs the refused code, which stops the processor itself:
    // the press still ends with the bus granted.
    QTest::mouseClick(w->BusRequest, Qt::LeftButton);
    EXPECT_TRUE(R().BusAck());
    EXPECT_TRUE(w->BusackLED->Lit());
    EXPECT_FALSE(w->SingleStep->isEnabled());
}

TEST_F(RegistersWindowTest, BusRequestDuringFreeRunStopsIt) {
    frmRegisters* w = Open();
    Place(0, {0x00, 0x3C, 0xC3, 0x00, 0x00});  // NOP; INC A; JP 0
    QTest::mouseClick(w->Reset, Qt::LeftButton);
    // Waits for more than ten fetches so that the press comes in the middle of free run, possibly
    // between the two halves of an instruction.
    ASSERT_TRUE(RunEventsUntil([this] { return R()[Register::R] > 10; }));
    QTest::mouseClick(w->BusRequest, Qt::LeftButton);
    EXPECT_TRUE(R().BusAck());
    EXPECT_TRUE(R().FetchPending) << "the half-done instruction was not completed";
    EXPECT_FALSE(w->Timer1->isActive());
    const int r = R()[Register::R];
    LetEventsRunAWhile();
    EXPECT_EQ(R()[Register::R], r);
    // Released, free run goes on at the slider's rate.
    w->Speed->setValue(10);
    QTest::mouseClick(w->BusRequest, Qt::LeftButton);
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 400);
}

TEST_F(RegistersWindowTest, ResetKeepsRegistersAndRestartsAtZero) {
    frmRegisters* w = Open();
    Set(Register::SP, 0x4321);
    Set(Register::B, 0x12);
    Set(Register::PC, 0x200);
    Set(Register::IFF1, true);
    // At the manual position Reset does not start free run, so PC is still 0000 when the labels
    // are read.
    w->Speed->setValue(25);
    // The bus has been granted since opening, so the request only waits and its lamp stays lit
    // until Reset drops it.
    QTest::mouseClick(w->NMI, Qt::LeftButton);
    EXPECT_TRUE(w->NMILED->Lit());
    QTest::mouseClick(w->Reset, Qt::LeftButton);
    EXPECT_EQ(Text(w, "RegPCHexValue"), "0000");
    EXPECT_EQ(Text(w, "RegSPHexValue"), "4321");
    EXPECT_EQ(Text(w, "RegBHexValue"), "12");
    // Reset clears the interrupt state and PC but not the general registers: IFF1, set above, goes
    // off while SP and B keep their values.
    EXPECT_FALSE(w->IFF1Bit->Lit());
    EXPECT_FALSE(w->NMILED->Lit());
    EXPECT_FALSE(w->BusackLED->Lit());
    EXPECT_TRUE(w->SingleStep->isEnabled());
    EXPECT_EQ(w->CurrentInstruction->text(), "<Ismeretlen>");
}

TEST_F(RegistersWindowTest, EveryRegisterCanBeTypedInBothRadixes) {
    frmRegisters* w = Open();
    using Get = std::function<int32_t(const RegisterFile&)>;
    // One edit: the key of the label to click, the text typed, the value the processor must then
    // hold and how to read it back.
    struct Case {
        std::string key;
        QString typed;
        int32_t expected;
        Get get;
    };
    std::vector<Case> cases;
    // clang-format off
    const std::vector<std::pair<std::string, Get>> bytes = {
        {"a", [](const RegisterFile& r) { return r[Register::A]; }},   {"b", [](const RegisterFile& r) { return r[Register::B]; }},
        {"c", [](const RegisterFile& r) { return r[Register::C]; }},   {"d", [](const RegisterFile& r) { return r[Register::D]; }},
        {"e", [](const RegisterFile& r) { return r[Register::E]; }},   {"h", [](const RegisterFile& r) { return r[Register::H]; }},
        {"l", [](const RegisterFile& r) { return r[Register::L]; }},   {"at", [](const RegisterFile& r) { return r[Register::At]; }},
        {"bt", [](const RegisterFile& r) { return r[Register::Bt]; }}, {"ct", [](const RegisterFile& r) { return r[Register::Ct]; }},
        {"dt", [](const RegisterFile& r) { return r[Register::Dt]; }}, {"et", [](const RegisterFile& r) { return r[Register::Et]; }},
        {"ht", [](const RegisterFile& r) { return r[Register::Ht]; }}, {"lt", [](const RegisterFile& r) { return r[Register::Lt]; }},
        {"i", [](const RegisterFile& r) { return r[Register::I]; }}};
    // clang-format on
    for (const auto& [name, get] : bytes) {
        // Values are cut to the low byte: -1 becomes FFH, and 300, which is 12CH, becomes 2CH. The
        // hex digits are typed in lower case on purpose.
        cases.push_back({name + " dec", "-1", 0xFF, get});
        cases.push_back({name + " dec", "300", 0x2C, get});
        cases.push_back({name + " hex", "c8", 0xC8, get});
    }
    // clang-format off
    const std::vector<std::pair<std::string, Get>> words = {
        {"ix", [](const RegisterFile& r) { return r[Register::IX]; }},   {"iy", [](const RegisterFile& r) { return r[Register::IY]; }},
        {"sp", [](const RegisterFile& r) { return r[Register::SP]; }},   {"bc", [](const RegisterFile& r) { return r.Word(RegisterPair::BC); }},
        {"de", [](const RegisterFile& r) { return r.Word(RegisterPair::DE); }},   {"hl", [](const RegisterFile& r) { return r.Word(RegisterPair::HL); }},
        {"bct", [](const RegisterFile& r) { return r.Word(RegisterPair::BCt); }}, {"det", [](const RegisterFile& r) { return r.Word(RegisterPair::DEt); }},
        {"hlt", [](const RegisterFile& r) { return r.Word(RegisterPair::HLt); }}};
    // clang-format on
    for (const auto& [name, get] : words) {
        // Words are cut to 16 bits: -257 becomes 65279 or FEFFH, 65836 becomes 300 or 012CH, and
        // the five digits 1A2B3H lose the first and leave A2B3H.
        cases.push_back({name + " dec", "-257", 0xFEFF, get});
        cases.push_back({name + " dec", "65836", 0x012C, get});
        cases.push_back({name + " hex", "1a2b3", 0xA2B3, get});
    }
    const Get inPort = [](const RegisterFile& r) { return r.INPort(); };
    const Get outPort = [](const RegisterFile& r) { return r.OUTPort(); };
    cases.push_back({"in dec", "300", 0x2C, inPort});
    cases.push_back({"in hex", "3d", 0x3D, inPort});
    cases.push_back({"in idx", "1ff", 0xFF, [](const RegisterFile& r) { return r.INValue(); }});
    cases.push_back({"out dec", "-1", 0xFF, outPort});
    cases.push_back({"out hex", "12", 0x12, outPort});

    for (const Case& c : cases) {
        // The cases run in order on one window. The pairs come after the single bytes and
        // overwrite the registers they share, which decides the final texts checked below.
        Commit(w, c.key, c.typed);
        EXPECT_FALSE(w->EnterRegisterValue->isVisible()) << c.key;
        EXPECT_TRUE(w->EnterRegisterValue->text().isEmpty()) << c.key;
        EXPECT_EQ(c.get(R()), c.expected) << c.key << " \"" << c.typed.toStdString() << "\"";
    }
    // The labels follow their registers.
    EXPECT_EQ(Text(w, "RegHLtHexValue"), "A2B3");
    // BC ends at A2B3H, which is 41651. Read as signed it is 41651 - 65536 = -23885. For the byte
    // A the same rule gives 200 - 256 = -56.
    EXPECT_EQ(Text(w, "RegBCDecValue"), "41651 (-23885)");
    EXPECT_EQ(Text(w, "RegADecValue"), "200 (-56)");
    EXPECT_EQ(Text(w, "INPortIndexValue"), "(Port) = FF");
}

TEST_F(RegistersWindowTest, TextsThatDoNotConvertWriteNothing) {
    frmRegisters* w = Open();
    // The start values differ from 0, so a failed conversion that wrote 0 would be noticed.
    Set(Register::A, 0x11);
    Set(Register::IX, 0x2222);
    frame_->cpu().EditValue(EditTarget::Port(EditKind::INPort, EditRadix::Hex), 5);
    // Besides malformed signs, these are numbers just too large: 3000000000 and 80000000H exceed a
    // signed 32-bit value, while for the ports 8000H, or 32768, and 40000 exceed a signed 16-bit
    // one. Large values within the limit are cut instead, as 65836 is for a pair.
    const std::vector<std::pair<std::string, QString>> cases = {
        {"a dec", "1-2"},   {"a dec", "-"},     {"a dec", "3000000000"}, {"ix hex", "80000000"},
        {"in hex", "8000"}, {"in idx", "8000"}, {"in dec", "40000"},     {"ix dec", "--5"},
    };
    for (const auto& [key, typed] : cases) {
        Commit(w, key, typed);
        // The box closes even when its text is refused, so the user gets no second try at the same
        // text.
        EXPECT_FALSE(w->EnterRegisterValue->isVisible()) << key;
        // Every round checks all four values, so a text written to the wrong target shows up as
        // well.
        EXPECT_EQ(R()[Register::A], 0x11) << key << " \"" << typed.toStdString() << "\"";
        EXPECT_EQ(R()[Register::IX], 0x2222) << key << " \"" << typed.toStdString() << "\"";
        EXPECT_EQ(R().INPort(), 5) << key << " \"" << typed.toStdString() << "\"";
        EXPECT_EQ(R().INValue(), 0) << key << " \"" << typed.toStdString() << "\"";
    }
}

TEST_F(RegistersWindowTest, TheBoxFiltersKeysAndKeepsItsTextAcrossLabels) {
    frmRegisters* w = Open();
    QLineEdit* box = w->EnterRegisterValue;
    QTest::mouseClick(w->TargetLabel(Key("a hex")), Qt::LeftButton);
    EXPECT_EQ(w->EditRadixText(), "hex");
    // Box placed 60 twips above the label, 390 twips left of it.
    QWidget* label = w->TargetLabel(Key("a hex"));
    const QPoint at = label->mapTo(w, QPoint(0, 0));
    // At 15 twips to the pixel, 390 twips are 26 pixels and 60 twips are 4.
    EXPECT_EQ(box->pos(), at - QPoint(26, 4));
    // In hex the box takes digits and A to F, turning b into B. The space, g, minus and point are
    // dropped as they are typed.
    QTest::keyClicks(box, "1b g-.");
    EXPECT_EQ(box->text(), "1B");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "1");
    QTest::keyClicks(box, "2");
    // Text typed for A goes to the label clicked last, in its radix.
    QTest::mouseClick(w->TargetLabel(Key("b dec")), Qt::LeftButton);
    EXPECT_EQ(box->text(), "12");
    // In decimal x is dropped but the minus is accepted, even after digits. The box filters single
    // characters; whether the whole text is a number is decided on Enter.
    QTest::keyClicks(box, "x-");
    EXPECT_EQ(box->text(), "12-");
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Return);
    // The text 12 is read as decimal, giving 12 and not 12H, which would be 18. So both the target
    // and the radix come from the last label clicked.
    EXPECT_EQ(R()[Register::B], 12);
    EXPECT_EQ(R()[Register::A], 0);
    // Escape hides and empties; Enter on an empty box writes nothing.
    QTest::mouseClick(w->TargetLabel(Key("c dec")), Qt::LeftButton);
    QTest::keyClicks(box, "7");
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(R()[Register::C], 0);
    QTest::mouseClick(w->TargetLabel(Key("c dec")), Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(R()[Register::C], 0);
    // R and the OUT port's byte cannot be edited.
    EXPECT_EQ(w->TargetLabel(Key("r dec")), nullptr);
    QTest::mouseClick(w->Control("RegRDecValue"), Qt::LeftButton);
    QTest::mouseClick(w->Control("OUTPortIndexValue"), Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
}

TEST_F(RegistersWindowTest, MemoryWordEditWritesBothBytesAndRedrawsTheMemoryWindow) {
    frmRegisters* w = Open();
    frame_->mnuMemoryViewer_Click();
    auto* memory = qobject_cast<Memory*>(frame_->LoadedWindow(WindowKind::Memory));
    ASSERT_NE(memory, nullptr);
    memory->SubWindow()->resize(500, 400);
    Set(Register::B, 0x00);
    Set(Register::C, 0x0F);  // the word at 000FH spans two lines of the page
    const std::string before = memory->Page().Text();
    Commit(w, "bc idx", "12ab");
    // The low byte ABH goes to the address itself and the high byte 12H to the next one.
    EXPECT_EQ(M().RAM.Read(0x0F), 0xAB);
    EXPECT_EQ(M().RAM.Read(0x10), 0x12);
    EXPECT_EQ(Text(w, "RegBCIndexValue"), "(BC) = 12AB");
    const std::string after = memory->Page().Text();
    EXPECT_NE(after, before);
    // A full redraw serves as the reference. Had the edit refreshed only the line holding 000FH,
    // the line of 0010H would change now and the texts would differ.
    memory->RedrawMemoryEditor();
    EXPECT_EQ(memory->Page().Text(), after) << "the page was not redrawn with both bytes";

    // At FFFFH the high byte goes to 0000H.
    Set(Register::IX, 0xFFFF);
    Commit(w, "ix idx", "3456");
    EXPECT_EQ(M().RAM.Read(0xFFFF), 0x56);
    EXPECT_EQ(M().RAM.Read(0x0000), 0x34);
    EXPECT_EQ(Text(w, "RegIXIndexValue"), "(IX) = 3456");
    memory->RedrawMemoryEditor();
    // Taken after a full redraw, so the next edit starts from a page known to be up to date.
    const std::string redrawn = memory->Page().Text();
    Commit(w, "ix idx", "9999");
    const std::string afterWrap = memory->Page().Text();
    memory->RedrawMemoryEditor();
    EXPECT_EQ(memory->Page().Text(), afterWrap);
    // Without this check the comparison above would also pass if the edit had not changed the page
    // at all.
    EXPECT_NE(afterWrap, redrawn);
}

TEST_F(RegistersWindowTest, TheMemoryWordsFollowEveryWriteWhoeverMadeIt) {
    frmRegisters* w = Open();
    Set(Register::H, 0x40);
    int value = 0xC0;
    for (Origin by :
         {Origin::MemoryWindow, Origin::MemoryImage, Origin::Assembly, Origin::FailedAssembly, Origin::Processor}) {
        // The byte changes in each round, so a label left over from the previous origin cannot
        // match. It runs from C1H to C5H at the low address, with 00 above it, giving texts such
        // as (HL) = 00C1.
        M().RAM.Store(0x4000, ++value);
        M().Wrote(0x4000, 0x4000, by);
        EXPECT_EQ(Text(w, "RegHLIndexValue"), QStringLiteral("(HL) = 00%1").arg(value, 2, 16).toUpper())
            << OriginName(by);
    }
}

TEST_F(RegistersWindowTest, PcEditFetchesTheInstructionThere) {
    frmRegisters* w = Open();
    Place(0x100, {0x21, 0x34, 0x12});  // LD HL,1234H
    Manual(w);
    // Entering PC does more than store 0100H: it fetches the three-byte instruction there at once,
    // so PC already reads 0103 and R has counted one fetch.
    Commit(w, "pc", "100");
    EXPECT_EQ(w->CurrentInstruction->text(), "LD   HL,1234H");
    EXPECT_EQ(Text(w, "RegPCHexValue"), "0103");
    EXPECT_EQ(R()[Register::R], 1);
    // The fetch was done by the edit, so this one press executes the instruction and loads HL.
    QTest::mouseClick(w->SingleStep, Qt::LeftButton);
    EXPECT_EQ(R().Word(RegisterPair::HL), 0x1234);

    // With the bus granted the fetch still runs; a breakpoint there moves
    // the slider to manual but leaves Single step disabled.
    QTest::mouseClick(w->BusRequest, Qt::LeftButton);
    ASSERT_TRUE(R().BusAck());
    // Moved off 25 so that the break has a visible effect. The timer stays off because the bus is
    // still granted.
    w->Speed->setValue(3);
    M().ToggleBreakPoint(0x100, Origin::MemoryWindow);
    Commit(w, "pc", "100");
    EXPECT_EQ(Text(w, "RegPCHexValue"), "0103");
    EXPECT_EQ(w->Speed->value(), 25);
    EXPECT_FALSE(w->SingleStep->isEnabled());
    EXPECT_FALSE(w->Timer1->isActive());
}

TEST_F(RegistersWindowTest, APcEditEndsAHaltAndItsLamp) {
    frmRegisters* w = Open();
    Place(0x200, {0x76});  // HALT
    Manual(w);
    // The edit fetches HALT and the press below executes it; only then does the lamp light.
    Commit(w, "pc", "200");
    QTest::mouseClick(w->SingleStep, Qt::LeftButton);
    ASSERT_TRUE(w->HaltLED->Lit());
    Commit(w, "pc", "100");
    EXPECT_FALSE(w->HaltLED->Lit());
    // Leaving the halt includes a fetch at the new address. The instruction there is one byte
    // long, so PC reads 0101.
    EXPECT_EQ(Text(w, "RegPCHexValue"), "0101");
}

TEST_F(RegistersWindowTest, LampClicksFlipTheirBits) {
    frmRegisters* w = Open();
    using Get = std::function<int(const RegisterFile&)>;
    const std::vector<std::pair<QString, Get>> rows = {{"A", [](const RegisterFile& r) { return r[Register::A]; }},
                                                       {"F", [](const RegisterFile& r) { return r[Register::F]; }},
                                                       {"B", [](const RegisterFile& r) { return r[Register::B]; }},
                                                       {"C", [](const RegisterFile& r) { return r[Register::C]; }},
                                                       {"D", [](const RegisterFile& r) { return r[Register::D]; }},
                                                       {"E", [](const RegisterFile& r) { return r[Register::E]; }},
                                                       {"H", [](const RegisterFile& r) { return r[Register::H]; }},
                                                       {"L", [](const RegisterFile& r) { return r[Register::L]; }},
                                                       {"Ft", [](const RegisterFile& r) { return r[Register::Ft]; }}};
    for (const auto& [reg, get] : rows) {
        for (int bit = 0; bit < 8; ++bit) {
            const QString name = QStringLiteral("Reg%1Bit(%2)").arg(reg).arg(bit);
            auto* lamp = qobject_cast<LampImage*>(w->Control(name));
            ASSERT_NE(lamp, nullptr) << name.toStdString();
            const int before = get(R());
            QTest::mouseClick(lamp, Qt::LeftButton);
            // Each click flips one bit and keeps the others. With bits 0 to 2 already set, the
            // click on bit 3 gives 07H ^ 08H = 0FH, and after all eight the register holds FFH.
            EXPECT_EQ(get(R()), before ^ (1 << bit)) << name.toStdString();
            EXPECT_TRUE(lamp->Lit()) << name.toStdString();
        }
        EXPECT_EQ(get(R()), 0xFF) << reg.toStdString();
    }
    // H and L were filled by separate lamps, so this also shows that a lamp click redraws the
    // pair's label.
    EXPECT_EQ(Text(w, "RegHLDecValue"), "65535 (-1)");
    const std::vector<std::pair<LampImage*, std::function<bool()>>> flipFlops = {
        {w->IFF1Bit, [this] { return R().On(Register::IFF1); }},
        {w->IFF2Bit, [this] { return R().On(Register::IFF2); }},
        {w->IMFaBit, [this] { return R().On(Register::IMFa); }},
        {w->IMFbBit, [this] { return R().On(Register::IMFb); }}};
    // The first click sets the flip-flop and the second clears it, so both directions are covered.
    for (const auto& [lamp, get] : flipFlops) {
        QTest::mouseClick(lamp, Qt::LeftButton);
        EXPECT_TRUE(get()) << lamp->objectName().toStdString();
        EXPECT_TRUE(lamp->Lit()) << lamp->objectName().toStdString();
        QTest::mouseClick(lamp, Qt::LeftButton);
        EXPECT_FALSE(get()) << lamp->objectName().toStdString();
    }
}

TEST_F(RegistersWindowTest, ClosingDuringFreeRunStopsAndNeverCrashes) {
    // The loop includes a memory write, so the closing also happens while the window is being told
    // of writes.
    Place(0, {0x00, 0x32, 0x00, 0x80, 0xC3, 0x00, 0x00});  // NOP; LD (8000H),A; JP 0
    for (int round = 0; round < 3; ++round) {
        frmRegisters* w = Open();
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->Reset, Qt::LeftButton);
        ASSERT_TRUE(RunEventsUntil([this] { return R()[Register::R] > 10; })) << round;
        // Closed from the event loop, between two half-steps of free run.
        QPointer<frmRegisters> guard(w);
        // With the window as context object, Qt drops the call if the window is destroyed before
        // it runs.
        QTimer::singleShot(0, w, [w] { w->Unload(); });
        ASSERT_TRUE(RunEventsUntil([this] { return frame_->LoadedWindow(WindowKind::Registers) == nullptr; })) << round;
        const int r = R()[Register::R];
        LetEventsRunAWhile();
        EXPECT_EQ(R()[Register::R], r) << "the processor went on after the window closed, round " << round;
        // The processor outlives the window, so a closed window must be unregistered before it is
        // deleted; otherwise the next state change would call into a dead object.
        EXPECT_EQ(frame_->cpu().Observer(), nullptr) << round;
        platform::FlushDeferredDeletes();
        EXPECT_TRUE(guard.isNull()) << round;
    }
    // Opening again finds the processor stopped with all registers 0.
    frmRegisters* w = Open();
    EXPECT_TRUE(R().BusAck());
    EXPECT_EQ(Text(w, "RegPCHexValue"), "0000");
}

}  // namespace
}  // namespace tessera
