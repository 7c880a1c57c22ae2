/*
 * Pins down the rules that callers rely on in the simulated memory, the breakpoint table, the
 * device tables and the machine's change messages. The plain containers are driven directly. Where
 * messages matter, a Machine is driven through Wrote and ToggleBreakPoint while a
 * RecordingListener turns what it is told into lines of text, compared in order. A listener hears
 * only what happens after it subscribes, so the place where a test creates it decides what the
 * expected list holds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "machine/machine.h"
#include "machine/tests/recording_listener.h"

namespace tessera {
namespace {

// Machine::ChainChanged alone sets the interrupt line: other code can
// neither assign a line (not even one made afresh, m.INTPending = {}) nor
// copy one.
static_assert(!std::is_copy_assignable_v<InterruptLine> && !std::is_move_assignable_v<InterruptLine>);
static_assert(!std::is_copy_constructible_v<InterruptLine> && !std::is_move_constructible_v<InterruptLine>);
// A plain bool is refused as well, so m.INTPending = true does not compile.
static_assert(!std::is_assignable_v<InterruptLine&, bool>);

TEST(Ram, FreshMemoryIsZeroAndReadsWrap) {
    Ram ram;
    // 257 is 0101H, so the samples run 0000H, 0101H, 0202H up to FFFFH and meet each high byte and
    // each low byte once.
    for (int32_t a = 0; a < Ram::Size; a += 257) EXPECT_EQ(ram.Read(a), 0);
    int32_t top = 0xFFFF;
    ram.Write(top, 0x5A);
    // -1 and 1FFFFH both keep FFFFH as their low 16 bits, while 10000H wraps to 0000H, which was
    // never written.
    EXPECT_EQ(ram.Read(-1), 0x5A);
    EXPECT_EQ(ram.Read(0x1FFFF), 0x5A);
    EXPECT_EQ(ram.Read(0x10000), 0);
}

TEST(Ram, WriteMasksValueAndCallersAddress) {
    Ram ram;
    int32_t address = 0x10005;
    ram.Write(address, 0x1FF);
    EXPECT_EQ(address, 0x0005);
    EXPECT_EQ(ram.Read(5), 0xFF);

    // Read takes its address by value, so unlike Write it leaves the caller's variable unwrapped.
    int32_t readAddress = 0x10005;
    EXPECT_EQ(ram.Read(readAddress), 0xFF);
    EXPECT_EQ(readAddress, 0x10005);

    int32_t a = 7;
    ram.Write(a, -1);
    EXPECT_EQ(ram.Read(7), 0xFF);
    ram.Write(a, 0x1234);
    EXPECT_EQ(ram.Read(7), 0x34);
}

TEST(BreakPoints, ToggleSequenceUsesSlotsInOrder) {
    BreakPointList list;
    EXPECT_TRUE(list.ToggleBreakPoint(0x1000).isBreakpoint);
    EXPECT_FALSE(list.ToggleBreakPoint(0x1000).isBreakpoint);
    EXPECT_EQ(list.BreakPointCount(), 1);
    // Removing a breakpoint overwrites its slot with 66000, which is above FFFFH and so matches no
    // address. The slot still counts, and setting 1000H again takes slot 1.
    EXPECT_EQ(list.Slot(0), 66000);
    EXPECT_FALSE(list.CheckBreakPoint(0x1000, 1));
    EXPECT_TRUE(list.ToggleBreakPoint(0x1000).isBreakpoint);
    EXPECT_EQ(list.BreakPointCount(), 2);
    EXPECT_EQ(list.Slot(1), 0x1000);
    EXPECT_TRUE(list.CheckBreakPoint(0x1000, 1));
}

TEST(BreakPoints, ClearEmptiesAndRestartsAtSlotZero) {
    BreakPointList list;
    list.ToggleBreakPoint(5);
    list.ToggleBreakPoint(9);
    list.ClearBreakPoints();
    // Slots emptied by clearing must not match any address either, 0 included.
    for (int32_t a = 0; a < 0x10000; ++a) ASSERT_FALSE(list.CheckBreakPoint(a, 1)) << a;
    list.ToggleBreakPoint(0x2000);
    EXPECT_EQ(list.BreakPointCount(), 1);
    EXPECT_EQ(list.Slot(0), 0x2000);
}

TEST(BreakPoints, CheckRangeDoesNotWrap) {
    BreakPointList list;
    list.ToggleBreakPoint(0);
    // The second argument is a number of bytes: FFFFH with 2 covers FFFFH and 10000H, not the
    // breakpoint at 0. Zero or a negative number covers nothing.
    EXPECT_FALSE(list.CheckBreakPoint(0xFFFF, 2));
    EXPECT_TRUE(list.CheckBreakPoint(0, 1));
    EXPECT_FALSE(list.CheckBreakPoint(0, 0));
    EXPECT_FALSE(list.CheckBreakPoint(0, -3));
    list.ToggleBreakPoint(0x1003);
    // Four bytes from 1000H end at 1003H and include the breakpoint; three end at 1002H.
    EXPECT_TRUE(list.CheckBreakPoint(0x1000, 4));
    EXPECT_FALSE(list.CheckBreakPoint(0x1000, 3));
}

TEST(BreakPoints, FullTableRefusesAndChangesNothing) {
    Machine machine;
    for (int i = 0; i < BreakPointList::Slots; ++i) ASSERT_TRUE(machine.ToggleBreakPoint(i, Origin::MemoryWindow));
    // Subscribed only after the table is filled, so the messages of the filling are not in the
    // expected list.
    RecordingListener listener(machine);
    EXPECT_FALSE(machine.ToggleBreakPoint(0x9000, Origin::MemoryWindow));
    EXPECT_EQ(machine.BreakPoints.BreakPointCount(), 513);
    EXPECT_FALSE(machine.BreakPoints.CheckBreakPoint(0x9000, 1));
    // Removing still works on a full table, and the slot is not reused.
    EXPECT_FALSE(machine.ToggleBreakPoint(7, Origin::Disassembler));
    // Both a removal and a refusal return false; only the listener's messages tell them apart.
    EXPECT_FALSE(machine.ToggleBreakPoint(0x9000, Origin::Listing));
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"table full", "removed 0007 by Disassembler", "table full"}));
}

TEST(MachineListeners, WritesAreToldWithTheirOriginAndSplitAtTheTopOfMemory) {
    Machine machine;
    RecordingListener listener(machine);
    machine.Wrote(0x1234, 0x1235, Origin::Processor);
    // The range runs past FFFFH, so it is told as two messages, the top byte first and then
    // address 0000H.
    machine.Wrote(0xFFFF, 0x10000, Origin::Processor);      // a word stored at FFFFH
    machine.Wrote(0x1FFFE, 0x1FFFE, Origin::RegisterEdit);  // wrapped like the memory itself
    machine.Wrote(0, Ram::Size - 1, Origin::MemoryImage);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{
                                  "written 1234-1235 by Processor",
                                  "written FFFF-FFFF by Processor",
                                  "written 0000-0000 by Processor",
                                  "written FFFE-FFFE by RegisterEdit",
                                  "written 0000-FFFF by MemoryImage",
                              }));
}

TEST(MachineListeners, ASubscriptionEndsWithItsObjectAndListenersMayLeaveWhileTold) {
    Machine machine;
    RecordingListener first(machine);
    {
        // Its subscription ends with this block, so the two later writes reach only the listeners
        // that remain.
        RecordingListener gone(machine);
        machine.Wrote(1, 1, Origin::Processor);
        EXPECT_EQ(gone.heard.size(), 1u);
    }
    // One listener cancels another while both are being told: the one that
    // left hears nothing more, the rest hear everything.
    struct Leaver : MachineListener {
        Subscription* other = nullptr;
        int heard = 0;
        void MemoryWritten(int32_t, int32_t, Origin) override {
            ++heard;
            // Runs on both writes, so cancelling an already cancelled subscription must do no
            // harm.
            if (other) other->Cancel();
        }
    } leaver;
    struct Counter : MachineListener {
        int heard = 0;
        void MemoryWritten(int32_t, int32_t, Origin) override { ++heard; }
    } counter;
    // The order matters: leaver subscribes first and must be told first, or counter would hear the
    // first write before being cancelled. Both subscriptions are declared after their listeners
    // and therefore end before them.
    Subscription l = machine.listeners.Subscribe(leaver);
    Subscription c = machine.listeners.Subscribe(counter);
    leaver.other = &c;
    machine.Wrote(2, 2, Origin::Processor);
    machine.Wrote(3, 3, Origin::Processor);
    EXPECT_EQ(first.heard.size(), 3u);
    EXPECT_EQ(leaver.heard, 2);
    EXPECT_EQ(counter.heard, 0);
}

TEST(DeviceTables, IndexesOutsideTheTableAreEmptyAndIgnored) {
    PortMap ports;
    PriorityChain chain;
    // Made-up pointers are enough here, because the tables only store and compare them and never
    // follow them.
    auto* device = reinterpret_cast<BusDevice*>(0x10);
    auto* chained = reinterpret_cast<DaisyChainDevice*>(0x20);
    ports.Set(255, device);
    EXPECT_EQ(ports(255), device);
    ports.Set(300, device);
    ports.Set(-1, device);
    EXPECT_EQ(ports(300), nullptr);
    EXPECT_EQ(ports(-1), nullptr);
    // The chain has slots 0 to 60, so 61 is the position just after the last one.
    EXPECT_EQ(chain(61), nullptr);
    chain.Set(1, chained);
    EXPECT_EQ(chain(1), chained);
    chain.Set(1, nullptr);
    EXPECT_EQ(chain(1), nullptr);
}

TEST(DeviceTables, ComponentsKeepOrderOfAddition) {
    ComponentList list;
    auto* a = reinterpret_cast<BusDevice*>(0x10);
    auto* b = reinterpret_cast<BusDevice*>(0x20);
    auto* c = reinterpret_cast<BusDevice*>(0x30);
    list.Add("0", a);
    list.Add("1", b);
    list.Add("2", c);
    // Taking out the middle entry must close the gap without reordering the others or changing
    // their keys.
    list.Remove("1");
    EXPECT_EQ(list.InOrder(), (std::vector<BusDevice*>{a, c}));
    EXPECT_EQ(list.Find("2"), c);
    EXPECT_EQ(list.Find("1"), nullptr);
}

TEST(MachineListeners, EveryWriteButAWholeImageMarksMemoryChanged) {
    Machine machine;
    EXPECT_FALSE(machine.RAMModified);
    for (Origin by :
         {Origin::Processor, Origin::RegisterEdit, Origin::MemoryWindow, Origin::Assembly, Origin::FailedAssembly}) {
        // Clears the flag at the start of each pass; otherwise the mark left by the previous
        // origin would let the next check pass by itself.
        machine.Wrote(0, Ram::Size - 1, Origin::MemoryImage);
        EXPECT_FALSE(machine.RAMModified) << "a whole image leaves memory as saved";
        machine.Wrote(0x100, 0x100, by);
        EXPECT_TRUE(machine.RAMModified) << static_cast<int>(by);
    }
}

}  // namespace
}  // namespace tessera
