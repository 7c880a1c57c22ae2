// Programs in RAM driving the devices through the processor: OUT and IN to a
// latch, and a mode 2 interrupt taken from the daisy chain and returned
// with RETI.
#include <gtest/gtest.h>

#include <vector>

#include "cpu/processor.h"
#include "cpu/tests/run_until.h"
#include "devices/latch.h"
#include "devices/tests/test_devices.h"
#include "machine/tests/poke.h"

namespace tessera {
namespace {

void RunUntilPC(Processor& cpu, int32_t stop) {
    RunUntil(cpu, [&] { return cpu.Registers()[Register::PC] == stop; });
}

TEST(DevicesWithProcessor, ProgramWritesALatchWithOutAndReadsItBack) {
    Machine m;
    LatchDevice latch(m);
    latch.Load();
    latch.SetPortAddress(0x20);
    latch.ClickAddressSet(true);
    Poke(m.RAM, 0,
         {
             0x3E, 0xF8,  // LD A,F8H
             0xD3, 0x20,  // OUT (20H),A
             0x3E, 0x00,  // LD A,00H
             0xDB, 0x20,  // IN A,(20H)
             0x76,        // HALT
         });
    Processor cpu(m);
    cpu.LoadState();
    cpu.Reset();
    RunUntilPC(cpu, 8);
    EXPECT_EQ(latch.LatchValue(), 0xF8);
    EXPECT_EQ(DeviceByteText(latch.LatchValue()), "F8 (248)");
    EXPECT_EQ(cpu.Registers()[Register::A], 0xF8) << "IN read the latch back";
}

TEST(DevicesWithProcessor, Mode2InterruptIsAcknowledgedAndReleasedAlongTheChain) {
    Machine m;
    auto top = testing::LoadedChainDevice(m);    // position 1, vectors 40H + 2c
    auto below = testing::LoadedChainDevice(m);  // position 2
    LatchDevice latch(m);
    latch.Load();
    latch.SetPortAddress(0x20);
    latch.ClickAddressSet(true);

    Poke(m.RAM, 0x0000,
         {
             0x31, 0x00, 0x10,  // LD SP,1000H
             0x3E, 0x02,        // LD A,02H
             0xED, 0x47,        // LD I,A
             0xED, 0x5E,        // IM 2
             0xFB,              // EI
             0x00,              // 000AH: NOP
             0x18, 0xFD,        // JR 000AH
         });
    Poke(m.RAM, 0x0242, {0x00, 0x03});  // channel 1's vector 42H -> handler 0300H
    Poke(m.RAM, 0x0300,
         {
             0x3E, 0x55,  // LD A,55H
             0xD3, 0x20,  // OUT (20H),A
             0xFB,        // EI
             0xED, 0x4D,  // RETI
         });
    Processor cpu(m);
    cpu.LoadState();
    cpu.Reset();
    RunUntilPC(cpu, 0x000A);

    top->RequestInterrupt(1);
    EXPECT_TRUE(m.INTPending);
    EXPECT_FALSE(below->IEIState());
    RunUntil(cpu, [&] { return top->ChannelInService(1); });
    ASSERT_TRUE(top->ChannelInService(1)) << "the processor acknowledged the request";
    EXPECT_GE(cpu.Registers()[Register::PC], 0x0300) << "the vector led to the handler";
    EXPECT_LT(cpu.Registers()[Register::PC], 0x0307);
    EXPECT_FALSE(m.INTPending);

    RunUntil(cpu, [&] { return cpu.Registers()[Register::PC] < 0x0100; });
    EXPECT_EQ(latch.LatchValue(), 0x55) << "the handler ran";
    EXPECT_FALSE(top->INTUnderService()) << "RETI released the device";
    EXPECT_TRUE(top->IEO());
    EXPECT_TRUE(below->IEIState());
}

}  // namespace
}  // namespace tessera
