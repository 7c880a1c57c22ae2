// The half-step engine: the two halves, R and PC, HALT and the repeating
// block instructions, break-before options and breakpoints, device clocks,
// re-entrancy, the memory refresh, the observer and run control.
#include <gtest/gtest.h>

#include "machine/tests/recording_listener.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cpu/tests/cpu_harness.h"
#include "cpu/tests/test_devices.h"

namespace tessera::test {
namespace {

// The registers window's port edits (the radix plays no part here).
const EditTarget kINPort = EditTarget::Port(EditKind::INPort, EditRadix::Hex);
const EditTarget kINValue = EditTarget::Port(EditKind::INValue, EditRadix::Hex);
const EditTarget kOUTPort = EditTarget::Port(EditKind::OUTPort, EditRadix::Hex);

// Records what each call tells: the registers marked (in call order), the
// calls that took a new instruction, the M1 lamp at each call that marked
// it, and the breaks.
class RecordingObserver : public ProcessorObserver {
public:
    // Keeps a reference and not a copy, so the processor must outlive the observer and each call
    // reads its state as it stands at that moment.
    explicit RecordingObserver(const Processor& cpu) : cpu_(cpu) {}
    void StateChanged(const StateChanges& changed) override {
        ++calls;
        // The scan follows the numbering of Register, so registers marked in the same call are
        // listed in that order and not in the order they were written.
        for (size_t k = 0; k < kRegisterCount; ++k)
            if (changed.Has(static_cast<Register>(k))) written.push_back(static_cast<Register>(k));
        // The text is read back from the processor, so the new instruction must be in place before
        // the observer is told.
        if (changed.Has(Shown::Instruction)) shown.push_back(cpu_.InstructionText());
        // A mark only says that the lamp was touched; whether it is lit has to be asked for
        // separately, so m1 holds one entry per marking call.
        if (changed.Has(Lamp::M1)) m1.push_back(cpu_.LampLit(Lamp::M1));
    }
    void BreakRequested() override { ++breaks; }
    std::vector<Register> written;
    std::vector<std::string> shown;
    std::vector<bool> m1;
    int breaks = 0;
    int calls = 0;

private:
    const Processor& cpu_;
};

// StepCPU runs one half, while the harness's Step runs a whole instruction. The checks between the
// two calls pin which half owns what: text, PC, R and the M1 lamp belong to the fetch half, the
// load into A to the execute half.
TEST(Engine, FetchHalfDecodesAndAdvancesExecuteHalfRuns) {
    CpuHarness h;
    h.Place(0x4000, {0x3E, 0x05});  // LD A,05H
    h.cpu.StepCPU();
    EXPECT_EQ(h.cpu.InstructionText(), "LD   A,05H");
    EXPECT_EQ(h.regs().InstructionAddress, 0x4000);
    // The two-byte instruction has already moved PC from 4000H to 4002H and R from 00 to 01, while
    // A still holds its old value.
    EXPECT_EQ(h.Mismatches("PC=4002 R=01 A=00"), "");
    EXPECT_FALSE(h.regs().FetchPending);
    EXPECT_TRUE(h.cpu.LampLit(Lamp::M1));
    h.cpu.StepCPU();
    EXPECT_EQ(h.Mismatches("PC=4002 R=01 A=05"), "");
    EXPECT_TRUE(h.regs().FetchPending);
    EXPECT_FALSE(h.cpu.LampLit(Lamp::M1));
}

TEST(Engine, RegistersStyleTextDependsOnTheBytesAlone) {
    // The current instruction keeps only its bytes and address, and its
    // text is built again from them when shown; RegistersStyle must
    // therefore depend on the bytes alone.
    Ram low, high;
    // The fixed seed makes a failing round repeat on the next run.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        const int32_t a = static_cast<int32_t>(random() & 0xFFFF);
        const int32_t b = static_cast<int32_t>(random() & 0xFFFF);
        // Four bytes cover the longest Z80 instruction, so leftovers of earlier rounds cannot
        // reach the decoder. Near the top a + k goes up to 10002H, so Store and the decoder have
        // to agree on addresses past FFFFH.
        for (int k = 0; k < 4; ++k) {
            const int v = static_cast<int>(random() & 0xFF);
            // The same bytes go to unrelated addresses in two separate memories, so overlapping
            // ranges cannot disturb each other and the address is the only difference left between
            // x and y.
            low.Store(a + k, v);
            high.Store(b + k, v);
        }
        const DecodedInstruction x = DisassembleInstruction(low, a, DecodeStyle::RegistersStyle);
        const DecodedInstruction y = DisassembleInstruction(high, b, DecodeStyle::RegistersStyle);
        ASSERT_EQ(x.InstructionText, y.InstructionText) << "at " << a << " and " << b;
        ASSERT_EQ(x.InstructionLength, y.InstructionLength) << x.InstructionText;
    }
}

TEST(Engine, RewrittenCodeIsDecodedAfresh) {
    CpuHarness h;
    h.Place(0x4000, {0x00, 0xC3, 0x00, 0x40});  // NOP; JP 4000H
    // Two whole instructions, the NOP and the jump, bring PC back to 4000H after the NOP has been
    // decoded there once. A decoding kept by address alone would now show the old text.
    h.Step();
    h.Step();
    h.Place(0x4000, {0x3C});  // INC A over the NOP
    h.cpu.StepCPU();
    EXPECT_EQ(h.cpu.InstructionText(), "INC  A");
    h.cpu.StepCPU();
    EXPECT_EQ(h.regs()[Register::A], 1);
}

TEST(Engine, ShownTextIsTheDecoderTextAtEveryFetch) {
    // Fetches at random addresses of random memory, each now and then
    // repeated at the same address, with or without its bytes rewritten
    // in between: the text is always the decoder's for the bytes there now,
    // however the decoded instructions share the fetch half's slots.
    CpuHarness h;
    std::mt19937 random(11);
    for (int32_t a = 0; a < Ram::Size; ++a) h.machine.RAM.Store(a, static_cast<int>(random() & 0xFF));
    int32_t pc = 0;
    for (int i = 0; i < 20000; ++i) {
        // One round in four rewrites a byte at pc to pc+3 and fetches there again, one fetches the
        // same address unchanged, and two move to a random address.
        const unsigned choice = random() % 4;
        if (choice == 0) {
            const int32_t byte = pc + static_cast<int32_t>(random() % 4);
            h.machine.RAM.Store(byte, static_cast<int>(random() & 0xFF));
        }
        if (choice >= 2) pc = static_cast<int32_t>(random() & 0xFFFF);
        // The execute half is skipped on purpose: FetchPending is forced back to true so that each
        // StepCPU is a fetch. Otherwise the next call would execute random code, which could store
        // into the memory under test.
        h.Change([&](RegisterFile& r) {
            r.Set(Register::PC, pc);
            r.FetchPending = true;
        });
        h.cpu.StepCPU();
        const DecodedInstruction expected = DisassembleInstruction(h.machine.RAM, pc, DecodeStyle::RegistersStyle);
        ASSERT_EQ(h.cpu.InstructionText(), expected.InstructionText) << "fetch " << i << " at " << pc;
        ASSERT_EQ(int{h.regs().Instruction.length}, expected.InstructionLength) << "fetch " << i << " at " << pc;
    }
}

// R is a plain eight-bit counter here: 7FH goes on to 80H, FFH wraps to 00H, and a prefix byte
// adds nothing. A real Z80 keeps bit 7 and counts prefix fetches too, so these rows pin this
// engine's own rule.
TEST(Engine, RCountsAllEightBitsOncePerInstruction) {
    struct Case {
        const char* name;
        std::vector<int> code;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"7FH to 80H", {0x00}, "R=7F", "R=80"},
        {"FFH to 00H", {0x00}, "R=FF", "R=00"},
        {"a prefixed instruction counts once", {0xDD, 0x21, 0x00, 0x00}, "R=10", "R=11"},
        {"CB counts once", {0xCB, 0x00}, "R=10", "R=11"},
    };
    for (const Case& c : cases) {
        CpuHarness h;
        h.Apply(c.before);
        h.Run(c.code);
        EXPECT_EQ(h.Mismatches(c.after), "") << c.name;
    }
}

TEST(Engine, InstructionAcrossFFFFHLeavesPCWrapped) {
    CpuHarness h;
    // The operand's low byte 34H lies at FFFFH and its high byte 12H at 0000H. PC goes FFFEH + 3 =
    // 10001H, which must be kept as 0001H.
    h.Apply("PC=FFFE (FFFE)=21 (FFFF)=34 (0000)=12");  // LD HL,1234H
    h.Step();
    EXPECT_EQ(h.Mismatches("PC=0001 HL=1234"), "");
}

TEST(Engine, HaltStaysOnItselfAndCountsR) {
    CpuHarness h;
    h.Apply("PC=0200 R=00");
    // Three whole steps execute the same HALT three times: PC is back at 0200H after each, and R
    // goes from 00 to 03.
    h.Run({0x76}, 3);
    EXPECT_EQ(h.Mismatches("PC=0200 R=03"), "");
    EXPECT_TRUE(h.cpu.LampLit(Lamp::Halt));
}

TEST(Engine, BlockInstructionAdvancesPCAndROnlyWhenItEnds) {
    CpuHarness h;
    RecordingObserver o(h.cpu);
    h.Apply("HL=1000 DE=2000 BC=0003 R=00 (1000)=11 (1001)=22 (1002)=33");
    h.Place(0x4000, {0xED, 0xB0});  // LDIR
    h.cpu.SetObserver(&o);
    // BC=3 makes three repetitions, each a whole step. The first two leave PC on the LDIR and R at
    // 00; only the third, which brings BC to 0, moves PC by 2 and R by 1.
    for (int i = 0; i < 2; ++i) {
        h.Step();
        EXPECT_EQ(h.Mismatches("PC=4000 R=00"), "") << "iteration " << i + 1;
    }
    h.Step();
    EXPECT_EQ(h.Mismatches("PC=4002 R=01 BC=0000 HL=1003 DE=2003 (2000)=11 (2001)=22 (2002)=33"), "");
    // M1 lights at no fetch of the repetitions; each execute half puts it out.
    EXPECT_TRUE(std::none_of(o.m1.begin(), o.m1.end(), [](bool lit) { return lit; }));
}

// One row: the code placed at 4000H and whether fetching it must ask for a break. The text only
// labels failures.
struct BreakCase {
    const char* text;
    std::vector<int> code;
    bool breaks;
};

// Checks one break option over a table, with a fresh processor per row. The option is passed as a
// pointer to member, so the same loop serves the RAM write, IN and OUT flags; the string only
// names it in messages.
void ExpectBreaks(const char* option, bool Processor::*flag, const std::vector<BreakCase>& cases) {
    for (const BreakCase& c : cases) {
        CpuHarness h;
        RecordingObserver o(h.cpu);
        h.cpu.SetObserver(&o);
        h.cpu.*flag = true;
        h.Place(0x4000, c.code);
        // A single half step is enough and is the point: the request must come from the fetch
        // half, while the write or port access is still to be done.
        h.cpu.StepCPU();
        EXPECT_EQ(o.breaks, c.breaks ? 1 : 0)
            << option << ": " << c.text << " (decoded as \"" << h.cpu.InstructionText() << "\")";
    }
}

// The decision rests on the instruction and not on its outcome, so a conditional CALL breaks even
// if it will not be taken. Instructions that read and write back, such as INC (HL), count as
// writes; BIT, which only reads, does not.
TEST(Engine, BreakBeforeRamWrite) {
    ExpectBreaks("RAM write", &Processor::RAMWriteBreak,
                 {
                     {"LD (HL),A", {0x77}, true},
                     {"LD (BC),A", {0x02}, true},
                     {"LD (HL),n", {0x36, 0x01}, true},
                     {"LD (nn),HL", {0x22, 0x00, 0x10}, true},
                     {"LD (IX+5),A", {0xDD, 0x77, 0x05}, true},
                     {"EX (SP),HL", {0xE3}, true},
                     {"INC (HL)", {0x34}, true},
                     {"RLC (HL)", {0xCB, 0x06}, true},
                     {"RES 0,(HL)", {0xCB, 0x86}, true},
                     {"SET 1,(IX+2)", {0xDD, 0xCB, 0x02, 0xCE}, true},
                     {"PUSH BC", {0xC5}, true},
                     {"CALL nn", {0xCD, 0x00, 0x10}, true},
                     {"CALL NZ,nn whatever the condition", {0xC4, 0x00, 0x10}, true},
                     {"RST 38H", {0xFF}, true},
                     {"LDI", {0xED, 0xA0}, true},
                     {"LDD", {0xED, 0xA8}, true},
                     {"LDIR", {0xED, 0xB0}, true},
                     {"RLD", {0xED, 0x6F}, true},
                     {"LD A,(HL)", {0x7E}, false},
                     {"INC A", {0x3C}, false},
                     {"INC HL", {0x23}, false},
                     {"EX DE,HL", {0xEB}, false},
                     {"BIT 0,(HL)", {0xCB, 0x46}, false},
                     {"SLIA (HL)", {0xCB, 0x36}, false},
                     {"OUT (n),A", {0xD3, 0x10}, false},
                 });
}

TEST(Engine, BreakBeforeInAndOut) {
    ExpectBreaks("IN", &Processor::INBreak,
                 {
                     {"IN A,(n)", {0xDB, 0x10}, true},
                     {"IN B,(C)", {0xED, 0x40}, true},
                     {"INIR", {0xED, 0xB2}, true},
                     {"CPIR", {0xED, 0xB1}, true},
                     {"INI", {0xED, 0xA2}, false},
                     {"CPI", {0xED, 0xA1}, false},
                     {"OUT (n),A", {0xD3, 0x10}, false},
                 });
    // Each table also holds a plain instruction of the other direction as a negative row, which
    // shows that the IN and OUT options work independently.
    ExpectBreaks("OUT", &Processor::OUTBreak,
                 {
                     {"OUT (n),A", {0xD3, 0x10}, true},
                     {"OUT (C),A", {0xED, 0x79}, true},
                     {"OTIR", {0xED, 0xB3}, true},
                     {"OUTI", {0xED, 0xA3}, false},
                     {"IN A,(n)", {0xDB, 0x10}, false},
                 });
}

TEST(Engine, NoBreakWithoutTheOption) {
    CpuHarness h;
    RecordingObserver o(h.cpu);
    h.cpu.SetObserver(&o);
    // LD (HL),A breaks when the RAM write option is on, so the silence here comes from the option
    // being off by default.
    h.Place(0x4000, {0x77});
    h.cpu.StepCPU();
    EXPECT_EQ(o.breaks, 0);
}

TEST(Engine, BreakpointOnAnyByteBreaksAtEveryFetch) {
    CpuHarness h;
    RecordingObserver o(h.cpu);
    h.cpu.SetObserver(&o);
    h.Place(0x4000, {0xC3, 0x00, 0x40});  // JP 4000H: the same instruction again
    // The breakpoint sits on the last of the three bytes, so a test of the opcode's address alone
    // would miss it.
    h.machine.ToggleBreakPoint(0x4002, Origin::MemoryWindow);
    h.cpu.StepCPU();
    EXPECT_EQ(o.breaks, 1);
    EXPECT_FALSE(h.regs().FetchPending);  // stands between the halves
    h.cpu.StepCPU();                      // executes it
    EXPECT_EQ(o.breaks, 1);
    EXPECT_EQ(h.regs()[Register::PC], 0x4000);
    // The jump has led back to 4000H, so this is a new fetch and breaks again. The count goes 1,
    // 1, 2: fetch, execute, fetch.
    h.cpu.StepCPU();
    EXPECT_EQ(o.breaks, 2);
}

TEST(Engine, BreakpointTestDoesNotWrapPastFFFFH) {
    CpuHarness h;
    RecordingObserver o(h.cpu);
    h.cpu.SetObserver(&o);
    // The operand at 0000H belongs to the instruction, but the breakpoint test runs upward from
    // FFFFH and does not come round to 0000H, so no break is expected.
    h.Apply("PC=FFFF (FFFF)=3E (0000)=01");  // LD A,01H across the top
    h.machine.ToggleBreakPoint(0x0000, Origin::MemoryWindow);
    h.cpu.StepCPU();
    EXPECT_EQ(o.breaks, 0);
}

// A NOP gives each device two ticks of 2, one per half. Both devices are served within a half
// before the next half starts, in the order they were added.
TEST(Engine, DevicesTickTwicePerInstructionOldestFirst) {
    CpuHarness h;
    std::vector<std::string> order;
    FakeDevice first("first"), second("second");
    first.onTick = [&] { order.push_back("first"); };
    second.onTick = [&] { order.push_back("second"); };
    h.machine.Components.Add("1", &first);
    h.machine.Components.Add("2", &second);
    h.Run({0x00});
    EXPECT_EQ(first.ticks, (std::vector<int>{2, 2}));
    EXPECT_EQ(second.ticks, (std::vector<int>{2, 2}));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first", "second"}));
}

TEST(Engine, DeviceRemovedDuringAnEarlierTickIsNotTicked) {
    CpuHarness h;
    FakeDevice first, second;
    // The first device changes the component list while the processor is going through it. The
    // removed device must be skipped in that same round, so the walk may not rely on a list taken
    // beforehand without checking it.
    first.onTick = [&] { h.machine.Components.Remove("2"); };
    h.machine.Components.Add("1", &first);
    h.machine.Components.Add("2", &second);
    h.cpu.StepCPU();
    EXPECT_EQ(first.ticks.size(), 1u);
    EXPECT_TRUE(second.ticks.empty());
}

TEST(Engine, APcEditEndsTheWaitOfAHaltAndPutsItsLampOut) {
    CpuHarness h;
    h.Place(0x4000, {0x76});  // HALT
    h.cpu.StepCPU();
    h.cpu.StepCPU();
    ASSERT_TRUE(h.cpu.LampLit(Lamp::Halt));
    // No step follows the edit, yet PC reads 5001H afterwards: the edit itself runs the fetch half
    // of the one-byte instruction at 5000H.
    h.cpu.EditValue(EditTarget::Of(Register::PC, EditRadix::Hex), 0x5000);
    EXPECT_FALSE(h.cpu.LampLit(Lamp::Halt));
    EXPECT_EQ(h.regs()[Register::PC], 0x5001) << "the fetch runs from the new PC";
}

// Two bytes next to each other are told as one range: with SP=0101H a push fills 00FFH and 0100H.
// A word that wraps cannot be one range, so with SP=0001H it is told as FFFFH and then 0000H.
TEST(Engine, StoresAreToldToTheListenersOnceEachWithTheBytesWritten) {
    struct Case {
        const char* name;
        const char* before;
        std::vector<int> code;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"LD (nn),A", "", {0x32, 0x00, 0x01}, {"written 0100-0100 by Processor"}},
        {"LD (HL),n", "HL=023F", {0x36, 0x55}, {"written 023F-023F by Processor"}},
        {"PUSH", "SP=0101", {0xC5}, {"written 00FF-0100 by Processor"}},
        {"CALL", "SP=0101", {0xCD, 0x00, 0x50}, {"written 00FF-0100 by Processor"}},
        {"LD (nn),HL", "", {0x22, 0xFF, 0x00}, {"written 00FF-0100 by Processor"}},
        {"LD (nn),DE", "", {0xED, 0x53, 0xFF, 0x00}, {"written 00FF-0100 by Processor"}},
        {"LD (nn),IX", "", {0xDD, 0x22, 0xFF, 0x00}, {"written 00FF-0100 by Processor"}},
        {"EX (SP),HL", "SP=00FF", {0xE3}, {"written 00FF-0100 by Processor"}},
        {"PUSH across the top",
         "SP=0001",
         {0xC5},
         {"written FFFF-FFFF by Processor", "written 0000-0000 by Processor"}},
        {"LD A,(nn) stores nothing", "", {0x3A, 0x00, 0x01}, {}},
    };
    for (const Case& c : cases) {
        CpuHarness h;
        // The listener is attached before the code is placed, and the lists are compared whole, so
        // setting up the case must not be heard either.
        RecordingListener listener(h.machine);
        h.Apply(c.before);
        h.Run(c.code);
        EXPECT_EQ(listener.heard, c.heard) << c.name;
    }
}

TEST(Engine, ObserverHearsOnlyRealWrites) {
    struct Case {
        const char* name;
        std::vector<int> code;
        std::vector<Register> written;
    };
    const Case cases[] = {
        {"LD B,B writes nothing", {0x40}, {Register::R, Register::PC}},
        {"LD B,C writes B", {0x41}, {Register::R, Register::PC, Register::B}},
    };
    // R and PC come from the fetch half, B from the execute half. Loading B with itself marks
    // nothing, and the text is shown once because only the fetch takes a new instruction.
    for (const Case& c : cases) {
        CpuHarness h;
        RecordingObserver o(h.cpu);
        h.cpu.SetObserver(&o);
        h.Run(c.code);
        EXPECT_EQ(o.written, c.written) << c.name;
        EXPECT_EQ(o.shown.size(), 1u) << c.name;
    }
}

TEST(Engine, ObserverIsToldOncePerHalfStepAndOncePerOperation) {
    CpuHarness h;
    RecordingObserver o(h.cpu);
    h.cpu.SetObserver(&o);
    h.Run({0x3E, 0x05, 0x47, 0x00}, 3);  // LD A,05H / LD B,A / NOP
    // Three instructions of two halves each make six calls, however many registers each half
    // touched.
    EXPECT_EQ(o.calls, 6);
    EXPECT_EQ(o.shown, (std::vector<std::string>{"LD   A,05H", "LD   B,A", "NOP"}));
    h.cpu.Reset();
    EXPECT_EQ(o.calls, 7);
    h.cpu.PressNMI();
    h.cpu.EditValue(kOUTPort, 3);
    // The NMI press and the port selection add one call each.
    EXPECT_EQ(o.calls, 9);
    // A hand edit is told at once; a word stored at BC changes nothing of
    // the processor's.
    h.cpu.EditValue(EditTarget::Of(Register::C, EditRadix::Hex), 1);
    EXPECT_EQ(o.calls, 10);
    EXPECT_EQ(o.written.back(), Register::C);
    h.cpu.EditValue(EditTarget::WordAt(RegisterPair::BC), 0x1234);
    EXPECT_EQ(o.calls, 10) << "nothing marked, nothing told";
}

TEST(RunControl, LoadStateStopsTheProcessorWithEverythingZero) {
    Machine machine;
    Processor cpu(machine);
    // This is a copy: the changes reach the processor only when LoadRegisters hands the whole file
    // back.
    RegisterFile start = cpu.Registers();
    start.Set(Register::A, 5);
    start.Set(Register::IFF1, true);
    cpu.LoadRegisters(start);
    // The port has to be selected first, because an entered value goes into the latch of the port
    // selected at that time.
    cpu.EditValue(kINPort, 7);
    cpu.EditValue(kINValue, 0x42);
    FakeDevice asking("", &machine);
    machine.Priority.Set(1, &asking);
    asking.Raise();
    cpu.LoadState();
    EXPECT_EQ(cpu.Registers()[Register::A], 0);
    EXPECT_FALSE(cpu.Registers().On(Register::IFF1));
    // A granted bus is how the processor is shown as stopped, so this flag is set while the other
    // control state goes to zero.
    EXPECT_TRUE(cpu.Registers().BusAck());
    EXPECT_TRUE(cpu.Registers().FetchPending);
    EXPECT_EQ(cpu.Registers().PVLetter(), 'V');
    // Ports, latches and the request line survive.
    EXPECT_EQ(cpu.Registers().INLatch(7), 0x42);
    EXPECT_TRUE(machine.INTPending);
}

TEST(RunControl, ResetClearsControlStateAndKeepsTheRest) {
    CpuHarness h;
    h.Apply("PC=1234 R=56 I=78 IFF1=1 IFF2=1 IM=2 SP=ABCD BC=1111 A=22");
    h.cpu.PressNMI();
    // With no device asking, Reset must take the line down. A device that still asks would keep it
    // up, which the interrupt tests check.
    LeaveLineUpWithNoDeviceAsking(h.machine);
    // Both flags start opposite to what Reset must leave, so the checks below cannot pass by
    // accident.
    h.Change([](RegisterFile& r) {
        r.Set(Register::BusAck, true);
        r.FetchPending = false;
    });
    h.cpu.Reset();
    EXPECT_EQ(h.Mismatches("PC=0000 R=00 I=00 IFF1=0 IFF2=0 IM=0 SP=ABCD BC=1111 A=22"), "");
    EXPECT_FALSE(h.regs().BusAck());
    EXPECT_TRUE(h.regs().FetchPending);
    EXPECT_FALSE(h.machine.INTPending);
    EXPECT_FALSE(h.regs().NMIRequest);
    EXPECT_FALSE(h.cpu.LampLit(Lamp::NMI));
}

TEST(RunControl, BusRequestCompletesAHalfDoneInstructionAndTogglesTheBus) {
    // The halves run before the press; the press toggles the bus as it
    // stood when pressed, even when the completing half stopped the
    // processor itself (ED 00 is a code the ED executor refuses).
    const struct Case {
        const char* name;
        std::vector<int> code;
        // An odd count leaves an instruction fetched but not executed, an even one leaves the
        // processor between instructions.
        int halvesBefore;
        bool grantedBefore;
        bool executed;  // the press ran the execute half, which clocks the devices
        int aAfter;
        bool grantedAfter;
    } cases[] = {
        {"fetched, not executed", {0x3C}, 1, false, true, 1, true},  // INC A
        {"between instructions", {0x3C}, 2, false, false, 1, true},
        {"refused code fetched", {0xED, 0x00}, 1, false, true, 0, true},
        {"bus granted, fetched", {0x3C}, 1, true, false, 0, false},
        {"bus granted, between instructions", {0x3C}, 0, true, false, 0, false},
    };
    for (const Case& c : cases) {
        CpuHarness h;
        FakeDevice device;
        h.machine.Components.Add("1", &device);
        h.Place(CpuHarness::kCodeAddress, c.code);
        for (int k = 0; k < c.halvesBefore; ++k) h.cpu.StepCPU();
        // The grant is set by hand after the halves have run, so it does not affect how the case
        // was brought about.
        h.Change([&](RegisterFile& r) { r.Set(Register::BusAck, c.grantedBefore); });
        const size_t ticks = device.ticks.size();
        // For the refused code the completing half sets the grant itself. Toggling that new value
        // would clear it again; toggling the value from before the press, false, gives true. With
        // the bus already granted no half runs and the press only gives the bus back.
        h.cpu.BusRequest();
        EXPECT_EQ(device.ticks.size() - ticks, c.executed ? 1u : 0u) << c.name;
        EXPECT_EQ(h.regs()[Register::A], c.aAfter) << c.name;
        EXPECT_EQ(h.regs().BusAck(), c.grantedAfter) << c.name;
        // A fetch is due if the press finished the instruction or if none was half done. In the
        // granted, fetched row neither holds, so the instruction still waits for its execute half.
        EXPECT_EQ(h.regs().FetchPending, c.executed || c.halvesBefore % 2 == 0) << c.name;
    }
}

TEST(Ports, OutWritesTheLatchThenTheDevice) {
    CpuHarness h;
    FakeDevice device;
    h.machine.OUTPorts.Set(0x34, &device);
    h.Apply("A=5A");
    h.Run({0xD3, 0x34});  // OUT (34H),A
    EXPECT_EQ(h.regs().OUTLatch(0x34), 0x5A);
    // The instruction also selects its port for the registers window, so OUTPort and OUTValue
    // follow the program without an edit.
    EXPECT_EQ(h.regs().OUTPort(), 0x34);
    EXPECT_EQ(h.regs().OUTValue(), 0x5A);
    EXPECT_EQ(device.writes, (std::vector<std::pair<int, int>>{{0x34, 0x5A}}));
}

TEST(Ports, OutToAPortWithoutDeviceOnlyLatches) {
    CpuHarness h;
    h.Apply("A=77");
    h.Run({0xD3, 0x20});
    EXPECT_EQ(h.regs().OUTLatch(0x20), 0x77);
}

TEST(Ports, InReadsTheDeviceAndOverwritesAnEnteredValue) {
    CpuHarness h;
    FakeDevice device;
    // The one answer has to serve both reads, the one made by selecting the port and the one made
    // by the IN instruction.
    device.answers = {0xC3};
    h.machine.OUTPorts.Set(0x05, &device);
    h.cpu.EditValue(kINPort, 5);  // selecting reads the device once, like IN
    EXPECT_EQ(device.reads.size(), 1u);
    // Entering a value changes the latch without asking the device; the final count of two reads
    // shows it.
    h.cpu.EditValue(kINValue, 0x11);
    EXPECT_EQ(h.regs().INLatch(5), 0x11);
    h.Run({0xDB, 0x05});
    EXPECT_EQ(h.regs()[Register::A], 0xC3);
    EXPECT_EQ(h.regs().INLatch(5), 0xC3);
    EXPECT_EQ(device.reads.size(), 2u);
}

TEST(Ports, EnteredValueServesAPortWithoutDevice) {
    CpuHarness h;
    h.cpu.EditValue(kINPort, 9);
    // Only the low eight bits are kept: 1ABH becomes ABH.
    h.cpu.EditValue(kINValue, 0x1AB);
    EXPECT_EQ(h.regs().INValue(), 0xAB);
    // Two INs in a row show that reading does not use up the entered value.
    h.Run({0xDB, 0x09, 0xDB, 0x09}, 2);
    EXPECT_EQ(h.regs()[Register::A], 0xAB);
}

TEST(Ports, PortNumbersAreEightBits) {
    CpuHarness h;
    h.cpu.EditValue(kINPort, 0x1FF);
    EXPECT_EQ(h.regs().INPort(), 0xFF);
    h.cpu.EditValue(kOUTPort, 0x1FF);
    EXPECT_EQ(h.regs().OUTPort(), 0xFF);
}

TEST(Ports, SelectingAnOutPortShowsItsLatchWithoutAskingTheDevice) {
    CpuHarness h;
    FakeDevice device;
    h.machine.OUTPorts.Set(0x10, &device);
    h.Apply("A=99");
    h.Run({0xD3, 0x10});
    h.cpu.EditValue(kOUTPort, 0x11);
    // Port 11H was never written, so its latch reads 00; going back to 10H brings up 99H again
    // from that port's own latch.
    EXPECT_EQ(h.regs().OUTValue(), 0x00);
    h.cpu.EditValue(kOUTPort, 0x10);
    EXPECT_EQ(h.regs().OUTValue(), 0x99);
    // The one write is the OUT itself. Selecting an output port neither repeats it nor reads the
    // device, unlike selecting an input port.
    EXPECT_EQ(device.writes.size(), 1u);
    EXPECT_TRUE(device.reads.empty());
}

}  // namespace
}  // namespace tessera::test
