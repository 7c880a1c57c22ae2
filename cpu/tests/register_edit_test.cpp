// The conversion of the edit box's committed texts, and the processor's
// hand edits that the registers window forwards.
#include "cpu/register_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/processor.h"
#include "cpu/tests/cpu_harness.h"
#include "cpu/tests/test_devices.h"
#include "machine/tests/recording_listener.h"

namespace tessera {
namespace {

using test::CpuHarness;

// Texts that do not fit are refused, not cut down or wrapped. The decimal ranges are signed, with
// -32768 to 32767 for Dec16. The hex ranges take no sign and end at the largest positive value, so
// 8000 is refused for Hex16 and does not turn into -32768. The texts of twenty and more digits
// overflow any 32- or 64-bit sum on the way and must be refused as well.
TEST(RegisterEdit, Conversion) {
    struct Case {
        const char* text;
        EditRange range;
        bool converts;
        // Compared only where the text converts; the 0 in the other rows is a filler.
        int32_t value;
    };
    const Case cases[] = {
        {"-1", EditRange::Dec32, true, -1},
        {"300", EditRange::Dec32, true, 300},
        {"2147483647", EditRange::Dec32, true, 2147483647},
        {"-2147483648", EditRange::Dec32, true, INT32_MIN},
        {"2147483648", EditRange::Dec32, false, 0},
        {"-2147483649", EditRange::Dec32, false, 0},
        {"99999999999999999999999", EditRange::Dec32, false, 0},
        {"1-2", EditRange::Dec32, false, 0},
        {"--1", EditRange::Dec32, false, 0},
        {"-", EditRange::Dec32, false, 0},
        {"", EditRange::Dec32, false, 0},
        {"1A", EditRange::Dec32, false, 0},
        {"32767", EditRange::Dec16, true, 32767},
        {"-32768", EditRange::Dec16, true, -32768},
        {"32768", EditRange::Dec16, false, 0},
        {"1A2B3", EditRange::Hex32, true, 0x1A2B3},
        {"7FFFFFFF", EditRange::Hex32, true, 0x7FFFFFFF},
        {"80000000", EditRange::Hex32, false, 0},
        {"FFFFFFFFFFFFFFFFFFFF", EditRange::Hex32, false, 0},
        {"7FFF", EditRange::Hex16, true, 0x7FFF},
        {"8000", EditRange::Hex16, false, 0},
        {"-1", EditRange::Hex32, false, 0},
        {"G", EditRange::Hex32, false, 0},
    };
    for (const Case& c : cases) {
        const auto v = ConvertEditText(c.text, c.range);
        // An ASSERT, so a wrong verdict ends the test at that row, and the message names the text
        // and range.
        ASSERT_EQ(v.has_value(), c.converts) << "\"" << c.text << "\" range " << static_cast<int>(c.range);
        if (v) {
            EXPECT_EQ(*v, c.value) << "\"" << c.text << "\"";
        }
    }
}

// Counts the observer's calls and keeps the registers marked in the last.
class EditObserver : public ProcessorObserver {
public:
    // The call count adds up over the observer's life, while the marks are rebuilt each time and
    // describe the last call alone.
    void StateChanged(const StateChanges& changed) override {
        ++calls;
        marked.clear();
        // Goes through the registers by index, so the marks come out in the order of the Register
        // enumeration. Expected lists have to be written in that order, B before C and H before L.
        for (size_t k = 0; k < kRegisterCount; ++k)
            if (changed.Has(static_cast<Register>(k))) marked.push_back(static_cast<Register>(k));
        instruction = changed.Has(Shown::Instruction);
    }
    int calls = 0;
    std::vector<Register> marked;
    bool instruction = false;
};

// A value wider than its target is cut to the low bits, and a negative one is stored in two's
// complement: 300 is 12CH and leaves 2CH in A, and -257 leaves FEFFH in BC. The alternate rows
// also name the main register, which must keep its value.
TEST(HandEdit, EachTypedValueWritesItsTargetAndTellsOnce) {
    using enum EditRadix;
    struct Case {
        const char* name;
        EditTarget target;
        int32_t value;
        const char* expected;
        std::vector<Register> marked;
    };
    const Case cases[] = {
        {"8-bit register, negative", EditTarget::Of(Register::A, Dec), -1, "A=FF", {Register::A}},
        {"8-bit register, too wide", EditTarget::Of(Register::A, Dec), 300, "A=2C", {Register::A}},
        {"alternate register", EditTarget::Of(Register::Et, Hex), 0x5A, "E'=5A E=EE", {Register::Et}},
        {"16-bit register", EditTarget::Of(Register::IX, Hex), 0x1A2B3, "IX=A2B3", {Register::IX}},
        {"pair", EditTarget::Of(RegisterPair::BC, Dec), -257, "BC=FEFF", {Register::B, Register::C}},
        {"pair, too wide", EditTarget::Of(RegisterPair::HL, Dec), 0x12345, "HL=2345", {Register::H, Register::L}},
        {"alternate pair",
         EditTarget::Of(RegisterPair::DEt, Hex),
         0x1234,
         "DE'=1234 DE=DDEE",
         {Register::Dt, Register::Et}},
    };
    for (const Case& c : cases) {
        CpuHarness h;
        h.Apply("A=11 E=EE DE=DDEE IX=0000 BC=0000 HL=0000");
        EditObserver o;
        // Attached after the state is applied, so the count covers the edit alone.
        h.cpu.SetObserver(&o);
        h.cpu.EditValue(c.target, c.value);
        EXPECT_EQ(h.Mismatches(c.expected), "") << c.name;
        // An edit of a pair writes two registers but is told in one call, with both marked.
        EXPECT_EQ(o.calls, 1) << c.name;
        EXPECT_EQ(o.marked, c.marked) << c.name;
    }
}

// The register only gives the address; the word 12ABH goes to memory, ABH there and 12H in the
// next byte. From FFFFH the next byte is 0000H, and as the two do not adjoin, the listener hears
// two ranges of one byte each instead of one range of two.
TEST(HandEdit, AWordAtARegisterGoesToMemoryLowByteFirstAsARegisterEdit) {
    struct Case {
        const char* name;
        EditTarget target;
        const char* state;
        const char* expected;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"at BC",
         EditTarget::WordAt(RegisterPair::BC),
         "BC=1000",
         "(1000)=AB (1001)=12",
         {"written 1000-1001 by RegisterEdit"}},
        {"at HL', wrapping",
         EditTarget::WordAt(RegisterPair::HLt),
         "HL'=FFFF HL=2000",
         "(FFFF)=AB (0000)=12 (2000)=00",
         {"written FFFF-FFFF by RegisterEdit", "written 0000-0000 by RegisterEdit"}},
        {"at SP",
         EditTarget::WordAt(Register::SP),
         "SP=8000 BC=0000",
         "(8000)=AB (8001)=12 (0000)=00",
         {"written 8000-8001 by RegisterEdit"}},
    };
    for (const Case& c : cases) {
        CpuHarness h;
        h.Apply(c.state);
        EditObserver o;
        h.cpu.SetObserver(&o);
        // Starts listening after the state is applied, so the bytes heard are those of the edit.
        RecordingListener heard(h.machine);
        h.cpu.EditValue(c.target, 0x12AB);
        EXPECT_EQ(h.Mismatches(c.expected), "") << c.name;
        EXPECT_EQ(heard.heard, c.heard) << c.name;
        EXPECT_EQ(o.calls, 0) << c.name << ": no register changed";
    }
}

// Port numbers and values are cut to eight bits like the 8-bit registers: 300 selects port 2CH and
// 1E5H is stored as E5H. The steps build on one another, since the value typed second goes to the
// port selected first.
TEST(HandEdit, PortTargetsSelectAndSetThePorts) {
    CpuHarness h;
    test::FakeDevice device;
    device.answers = {0x77};
    h.machine.OUTPorts.Set(0x2C, &device);
    EditObserver o;
    h.cpu.SetObserver(&o);
    // Selecting an IN port asks its device for a byte at once, and the 77H it answers becomes the
    // value shown.
    h.cpu.EditValue(EditTarget::Port(EditKind::INPort, EditRadix::Dec), 300);
    EXPECT_EQ(h.regs().INPort(), 0x2C);
    EXPECT_EQ(device.reads, std::vector<int>{0x2C}) << "the device of the new port is read";
    EXPECT_EQ(h.regs().INValue(), 0x77);
    // Overwrites the latch of port 2CH, the one selected above, without going to the device.
    h.cpu.EditValue(EditTarget::Port(EditKind::INValue, EditRadix::Hex), 0x1E5);
    EXPECT_EQ(h.regs().INLatch(0x2C), 0xE5);
    h.machine.OUTPorts.Set(0x10, &device);
    h.cpu.EditValue(EditTarget::Port(EditKind::OUTPort, EditRadix::Hex), 0x10);
    EXPECT_EQ(h.regs().OUTPort(), 0x10);
    EXPECT_TRUE(device.writes.empty()) << "selecting an OUT port calls no device";
    // Still the one read from selecting the IN port: neither the typed latch value nor the OUT
    // port caused another.
    EXPECT_EQ(device.reads.size(), 1u);
    // Three edits, one call for each.
    EXPECT_EQ(o.calls, 3);
}

// An instruction takes two steps, one to fetch and one to execute. A typed PC drops the
// instruction already fetched and fetches at the new address within the edit itself. R shows it:
// 05H, then 06H after INC A is fetched, then 07H after LD HL,1234H, whose three bytes bring PC to
// 0103H.
TEST(HandEdit, AnEnteredPCFetchesThereAtOnce) {
    CpuHarness h;
    h.Apply("PC=4000 R=05");
    h.Place(0x4000, {0x3C});              // INC A, fetched and left half done
    h.Place(0x0100, {0x21, 0x34, 0x12});  // LD HL,1234H
    h.cpu.StepCPU();
    EditObserver o;
    h.cpu.SetObserver(&o);
    h.cpu.EditValue(EditTarget::Of(Register::PC, EditRadix::Hex), 0x100);
    EXPECT_EQ(h.Mismatches("PC=0103 R=07 A=00"), "");
    EXPECT_EQ(h.cpu.InstructionText(), "LD   HL,1234H");
    // Nothing is left to fetch, so the next step executes. Were it still set, the step below would
    // not load HL.
    EXPECT_FALSE(h.regs().FetchPending);
    EXPECT_EQ(o.calls, 1);
    EXPECT_TRUE(o.instruction);
    h.cpu.StepCPU();
    EXPECT_EQ(h.Mismatches("HL=1234 A=00"), "") << "the next half executes what the edit fetched";
}

// A flip inverts the one bit and keeps the other seven: bit 0 of 80H gives 81H, bit 3 of FFH gives
// F7H. It works on F and the alternate registers too, including bits that are no documented flags.
TEST(HandEdit, BitLampsFlipOneBitOfTheirRegister) {
    struct Case {
        Register reg;
        int bit;
        const char* state;
        const char* expected;
    };
    const Case cases[] = {
        {Register::A, 7, "A=80", "A=00"},    {Register::A, 0, "A=80", "A=81"},
        {Register::F, 5, "F=00", "F=20"},  // no flag setter sets bit 5; a hand edit does
        {Register::Ft, 3, "F'=FF", "F'=F7"}, {Register::L, 4, "L=0F", "L=1F"},
    };
    for (const Case& c : cases) {
        CpuHarness h;
        h.Apply(c.state);
        EditObserver o;
        h.cpu.SetObserver(&o);
        h.cpu.FlipBit(c.reg, c.bit);
        EXPECT_EQ(h.Mismatches(c.expected), "") << c.expected;
        EXPECT_EQ(o.calls, 1) << c.expected;
        EXPECT_EQ(o.marked, std::vector<Register>{c.reg}) << c.expected;
    }
}

// Two toggles must bring the flip-flop back, so the test needs no knowledge of how it starts. Each
// toggle is told separately, and the marks are those of the second call.
TEST(HandEdit, FlipFlopLampsToggleTheirFlipFlop) {
    for (Register flipFlop : {Register::IFF1, Register::IFF2, Register::IMFa, Register::IMFb}) {
        CpuHarness h;
        EditObserver o;
        h.cpu.SetObserver(&o);
        const bool before = h.regs().On(flipFlop);
        h.cpu.ToggleFlipFlop(flipFlop);
        EXPECT_NE(h.regs().On(flipFlop), before) << kRegisterRows[IndexOf(flipFlop)].name;
        h.cpu.ToggleFlipFlop(flipFlop);
        EXPECT_EQ(h.regs().On(flipFlop), before) << kRegisterRows[IndexOf(flipFlop)].name;
        EXPECT_EQ(o.calls, 2);
        EXPECT_EQ(o.marked, std::vector<Register>{flipFlop});
    }
    // IMFb alone is a combination no IM instruction sets: mode 0.
    CpuHarness h;
    h.cpu.ToggleFlipFlop(Register::IMFb);
    EXPECT_EQ(h.regs().InterruptMode(), 0);
}

// The whole register file is replaced in one call to the observer, with every register marked. The
// instruction counts as changed only when the new file names another instruction address.
TEST(LoadRegisters, LoadsTheWholeFileAndTellsOnce) {
    CpuHarness h;
    h.Place(CpuHarness::kCodeAddress, {0x00});
    h.cpu.StepCPU();  // a NOP fetched: the instruction shown stays
    EditObserver o;
    h.cpu.SetObserver(&o);
    // A copy of the running file, so PC 4001H and the address of the fetched NOP come along
    // unchanged; that keeps the instruction mark off in the first load.
    RegisterFile start = h.regs();
    start.SetWord(RegisterPair::HL, 0xBEEF);
    start.Set(Register::IFF2, true);
    // Carried over as it is: loading neither fetches nor clears the mark, unlike a typed PC.
    start.FetchPending = true;
    h.cpu.LoadRegisters(start);
    EXPECT_EQ(h.Mismatches("HL=BEEF IFF2=1 PC=4001"), "");
    EXPECT_TRUE(h.regs().FetchPending);
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.marked.size(), kRegisterCount) << "every register is redrawn";
    EXPECT_FALSE(o.instruction);
    // The only difference from the file just loaded, so the instruction mark can come from nothing
    // else.
    start.InstructionAddress = 0x1234;
    h.cpu.LoadRegisters(start);
    EXPECT_EQ(o.calls, 2);
    EXPECT_TRUE(o.instruction) << "another current instruction is shown";
}

}  // namespace
}  // namespace tessera
