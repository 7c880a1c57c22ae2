// NMI and maskable interrupts: acceptance at the end of an execute half,
// service at the next fetch half, the three modes along Priority, RETI and
// RETN, the EI delay, HALT, and a hand-assembled program interrupted by a
// test device in each mode.
#include <gtest/gtest.h>

#include "cpu/tests/cpu_harness.h"
#include "cpu/tests/test_devices.h"

namespace tessera::test {
namespace {

TEST(Interrupts, NmiIsTakenWhateverIFF1AndKeepsIFF2) {
    CpuHarness h;
    h.Apply("SP=8000 IFF1=0 IFF2=1");
    h.Place(0x4000, {0x00, 0x00});
    h.cpu.PressNMI();
    h.cpu.PressNMI();  // one NMI however often it is pressed
    h.Step();          // NOP; accepted at its end
    EXPECT_TRUE(h.regs().NMIAccepted);
    h.cpu.StepCPU();  // fetch half: pushes 4001H and enters 0066H
    EXPECT_EQ(h.Mismatches("SP=7FFE (7FFF)=40 (7FFE)=01 IFF1=0 IFF2=1"), "");
    EXPECT_EQ(h.regs().InstructionAddress, 0x0066);
    EXPECT_FALSE(h.regs().NMIRequest);
    h.cpu.StepCPU();
    h.Step();
    EXPECT_EQ(h.regs()[Register::SP], 0x7FFE);  // no second NMI
}

TEST(Interrupts, RetnRestoresIFF1FromIFF2) {
    CpuHarness h;
    h.Apply("SP=8000 IFF1=1 IFF2=1");
    h.Place(0x4000, {0x00});
    h.Place(0x0066, {0xED, 0x45});  // RETN
    h.cpu.PressNMI();
    h.Step();
    EXPECT_FALSE(h.regs().On(Register::IFF1));
    h.Step();  // RETN
    EXPECT_EQ(h.Mismatches("PC=4001 SP=8000 IFF1=1 IFF2=1"), "");
    EXPECT_FALSE(h.cpu.LampLit(Lamp::NMI));
}

TEST(Interrupts, NoInterruptRightAfterEI) {
    CpuHarness h;
    FakeDevice device("", &h.machine);
    h.machine.Priority.Set(1, &device);
    h.Apply("SP=8000 IM=1 IFF1=0 IFF2=0");
    h.Place(0x4000, {0xFB, 0x00, 0x00});  // EI; NOP; NOP
    device.Raise();
    h.Step();  // EI: not accepted at its end
    EXPECT_FALSE(h.regs().INTAccepted);
    h.Step();  // NOP: accepted
    EXPECT_TRUE(h.regs().INTAccepted);
    EXPECT_EQ(h.Mismatches("IFF1=0 IFF2=0"), "");
    h.cpu.StepCPU();
    EXPECT_EQ(h.Mismatches("SP=7FFE (7FFF)=40 (7FFE)=02"), "");  // the address after the NOP
    EXPECT_EQ(h.regs().InstructionAddress, 0x0038);
    EXPECT_FALSE(h.machine.INTPending);
}

TEST(Interrupts, DisabledInterruptsWait) {
    CpuHarness h;
    FakeDevice device("", &h.machine);
    h.machine.Priority.Set(1, &device);
    h.Apply("IM=1 IFF1=0");
    h.Place(0x4000, {0x00, 0x00});
    device.Raise();
    h.Step();
    h.Step();
    EXPECT_FALSE(h.regs().INTAccepted);
    EXPECT_TRUE(h.machine.INTPending);
}

struct ModeCase {
    const char* name;
    const char* state;
    int vector;
    bool device;
    const char* after;  // after the service's fetch half
    int acknowledged;
};

TEST(Interrupts, ServiceByMode) {
    const ModeCase cases[] = {
        {"mode 0 acknowledges the device and takes 0038H", "IM=0", 0x10, true, "PC=0039 SP=7FFE (7FFE)=01", 1},
        {"IMFb alone is mode 0", "IM=0", 0x10, true, "PC=0039", 1},
        {"mode 1 takes 0038H", "IM=1", 0x10, true, "PC=0039 SP=7FFE (7FFF)=40 (7FFE)=01", 1},
        {"mode 1 without a device still takes 0038H", "IM=1", 0x10, false, "PC=0039 SP=7FFE", 0},
        {"mode 2 takes the word at I and the vector", "IM=2 I=80 (8010)=34 (8011)=12", 0x10, true,
         "PC=1235 SP=7FFE (7FFF)=40 (7FFE)=01", 1},
        {"mode 2 vector table across FFFFH", "IM=2 I=FF (FFFF)=78 (0000)=56", 0xFF, true, "PC=5679", 1},
        {"mode 2 without a device drops the request", "IM=2 I=80", 0x10, false, "PC=4002 SP=8000", 0},
    };
    for (const ModeCase& c : cases) {
        CpuHarness h;
        FakeDevice device("", &h.machine);
        device.vector = c.vector;
        if (c.device) h.machine.Priority.Set(5, &device);
        h.Apply("SP=8000 IFF1=1 IFF2=1");
        h.Apply(c.state);
        if (std::string(c.name).find("IMFb") != std::string::npos)
            h.Change([](RegisterFile& r) { r.Set(Register::IMFb, true); });
        h.Place(0x4000, {0x00, 0x00});
        if (c.device)
            device.Raise();
        else
            LeaveLineUpWithNoDeviceAsking(h.machine);
        h.Step();         // NOP; accepted at its end
        h.cpu.StepCPU();  // service and fetch of the handler's first instruction
        EXPECT_EQ(h.Mismatches(c.after), "") << c.name;
        EXPECT_EQ(h.Mismatches("IFF1=0 IFF2=0"), "") << c.name;
        EXPECT_EQ(device.acknowledged, c.acknowledged) << c.name;
        EXPECT_FALSE(h.machine.INTPending) << c.name;
        EXPECT_FALSE(h.regs().INTAccepted) << c.name;
    }
}

TEST(Interrupts, InterruptOnHaltReturnsAfterTheHalt) {
    CpuHarness h;
    FakeDevice device("", &h.machine);
    h.machine.Priority.Set(1, &device);
    h.Apply("SP=8000 IM=1 IFF1=1 IFF2=1 PC=0200");
    h.Place(0x0200, {0x76});  // HALT
    h.Step();
    h.Step();
    EXPECT_EQ(h.regs()[Register::PC], 0x0200);
    device.Raise();
    h.Step();  // HALT again; accepted at its end
    EXPECT_FALSE(h.cpu.LampLit(Lamp::Halt));
    h.cpu.StepCPU();
    EXPECT_EQ(h.Mismatches("SP=7FFE (7FFF)=02 (7FFE)=01"), "");
}

TEST(Interrupts, RetiReleasesAndHandsOnToTheNextPendingDevice) {
    CpuHarness h;
    FakeDevice third("third", &h.machine), seventh("seventh", &h.machine);
    third.vector = 0x00;
    seventh.vector = 0x02;
    h.machine.Priority.Set(3, &third);
    h.machine.Priority.Set(7, &seventh);
    // Mode 2 table at 8000H: the two handlers, each EI; RETI.
    h.Apply("SP=9000 IM=2 I=80 IFF1=1 IFF2=1 (8000)=00 (8001)=50 (8002)=00 (8003)=60");
    h.Place(0x5000, {0xFB, 0xED, 0x4D});
    h.Place(0x6000, {0xFB, 0xED, 0x4D});
    h.Place(0x4000, {0x00, 0x00, 0x00});
    third.Raise();
    seventh.Raise();
    h.Step();  // NOP, accepted
    h.cpu.StepCPU();
    EXPECT_EQ(h.regs().InstructionAddress, 0x5000);
    EXPECT_EQ(third.acknowledged, 1);
    EXPECT_EQ(seventh.acknowledged, 0);
    h.cpu.StepCPU();  // EI
    h.Step();         // RETI: releases the third, raises the line for the seventh
    EXPECT_EQ(third.released, 1);
    EXPECT_TRUE(h.regs().INTAccepted);  // accepted at the end of that same RETI
    h.cpu.StepCPU();
    EXPECT_EQ(h.regs().InstructionAddress, 0x6000);
    EXPECT_EQ(seventh.acknowledged, 1);
    h.cpu.StepCPU();
    h.Step();
    EXPECT_EQ(seventh.released, 1);
    EXPECT_EQ(h.regs()[Register::PC], 0x4001);
    EXPECT_EQ(h.regs()[Register::SP], 0x9000);
}

TEST(Interrupts, InnerRetiFindsTheOuterServiceStillOpen) {
    CpuHarness h;
    FakeDevice inner("inner", &h.machine), outer("outer", &h.machine);
    h.machine.Priority.Set(2, &inner);
    h.machine.Priority.Set(5, &outer);
    outer.underService = true;
    inner.underService = true;
    h.Place(0x4000, {0xED, 0x4D});
    h.Apply("SP=8000");
    h.Step();
    EXPECT_EQ(inner.released, 1);
    EXPECT_EQ(outer.released, 0);
    EXPECT_TRUE(h.cpu.LampLit(Lamp::INT));
    EXPECT_FALSE(h.machine.INTPending);
}

TEST(Interrupts, ResetDropsEveryRequest) {
    CpuHarness h;
    h.cpu.PressNMI();
    LeaveLineUpWithNoDeviceAsking(h.machine);
    h.cpu.Reset();
    h.Apply("SP=8000");
    h.Place(0x0000, {0x00, 0x00});
    h.Step();
    h.Step();
    EXPECT_EQ(h.regs()[Register::SP], 0x8000);
    EXPECT_EQ(h.regs()[Register::PC], 0x0002);
}

// After Reset the line follows the chain: a device that still asks is
// taken once the program enables interrupts, whatever kind of device it is.
TEST(Interrupts, ResetKeepsTheLineForADeviceStillAsking) {
    CpuHarness h;
    FakeDevice device("", &h.machine);
    h.machine.Priority.Set(4, &device);
    device.Raise();
    h.cpu.Reset();
    EXPECT_TRUE(h.machine.INTPending);
    h.Apply("SP=8000");
    h.Place(0x0000, {0xED, 0x56, 0xFB, 0x00, 0x00});  // IM 1; EI; NOP; NOP
    for (int i = 0; i < 3; ++i) h.Step();
    h.cpu.StepCPU();  // fetch half: the service
    EXPECT_EQ(device.acknowledged, 1);
    EXPECT_EQ(h.regs().InstructionAddress, 0x0038);
    EXPECT_EQ(h.Mismatches("SP=7FFE (7FFE)=04 (7FFF)=00"), "");
}

// A program assembled by hand:
//   0000 JP 0100H
//   0038 INC B / EI / RETI             handler of modes 0 and 1
//   0100 LD SP,9000H / LD A,80H / LD I,A / IM n / EI
//   010A loop: INC C / JR loop
//   0200 INC D / EI / RETI             mode 2 handler, vector 20H
//   8020 DW 0200H
// The device raises its request once the loop runs; the handler counts in
// B (0038H) or D (0200H), and RETI releases the device.
TEST(Interrupts, ProgramInterruptedInEachModeTakesItsHandler) {
    struct Case {
        const char* name;
        int im;  // second byte of IM n
        const char* after;
    };
    const Case cases[] = {
        {"IM 0", 0x46, "B=01 D=00"},
        {"IM 1", 0x56, "B=01 D=00"},
        {"IM 2", 0x5E, "B=00 D=01"},
    };
    for (const Case& c : cases) {
        CpuHarness h;
        FakeDevice device("", &h.machine);
        device.vector = 0x20;
        h.machine.Priority.Set(10, &device);
        h.Apply("PC=0000 BC=0000 DE=0000 (8020)=00 (8021)=02");
        h.Place(0x0000, {0xC3, 0x00, 0x01});
        h.Place(0x0038, {0x04, 0xFB, 0xED, 0x4D});
        h.Place(0x0100, {0x31, 0x00, 0x90, 0x3E, 0x80, 0xED, 0x47, 0xED, c.im, 0xFB, 0x0C, 0x18, 0xFD});
        h.Place(0x0200, {0x14, 0xFB, 0xED, 0x4D});
        for (int i = 0; i < 10; ++i) h.Step();
        device.Raise();
        for (int i = 0; i < 10; ++i) h.Step();
        EXPECT_EQ(h.Mismatches(c.after), "") << c.name;
        EXPECT_EQ(device.acknowledged, 1) << c.name;
        EXPECT_EQ(device.released, 1) << c.name;
        EXPECT_FALSE(device.underService) << c.name;
        EXPECT_EQ(h.regs()[Register::SP], 0x9000) << c.name;
        EXPECT_TRUE(h.regs()[Register::PC] == 0x010A || h.regs()[Register::PC] == 0x010B) << c.name;
        EXPECT_TRUE(h.regs().On(Register::IFF1)) << c.name;
        // It can interrupt again.
        device.Raise();
        for (int i = 0; i < 10; ++i) h.Step();
        EXPECT_EQ(device.acknowledged, 2) << c.name;
        EXPECT_EQ(device.released, 2) << c.name;
    }
}

}  // namespace
}  // namespace tessera::test
