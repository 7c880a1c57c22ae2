// The output latch: bus writes and reads, the hold box and the lamps.
#include <gtest/gtest.h>

#include <type_traits>

#include "devices/latch.h"
#include "devices/tests/test_devices.h"

namespace tessera {
namespace {

// What the processor does for OUT (n),A and IN A,(n): the port's device,
// when OUTPorts holds one, is handed the byte or asked for it.
void Out(Machine& m, int port, int value) {
    if (BusDevice* d = m.OUTPorts(port & 0xFF)) d->ServiceIORQ_WR(port & 0xFF, value & 0xFF);
}
// Gives -1 when no device holds the port; a byte read lies in 0 to FFH, so the two cannot be
// confused.
int In(Machine& m, int port) {
    BusDevice* d = m.OUTPorts(port & 0xFF);
    return d ? d->ServiceIORQ_RD(port & 0xFF) : -1;
}

// The machine is declared before the latch because the latch is built on it and has to be
// destroyed first. The constructor loads the latch, chooses the port and only then claims it, so a
// test can use the bus at once.
struct LatchAt {
    Machine m;
    LatchDevice latch{m};
    explicit LatchAt(int port) {
        latch.Load();
        latch.SetPortAddress(port);
        latch.ClickAddressSet(true);
    }
};

TEST(DeviceByteText, TwoHexDigitsAndDecimal) {
    struct Case {
        int value;
        const char* text;
    };
    // The last case goes past eight bits: 105H keeps its low byte 05H, and the decimal part
    // follows that byte, not the 261 passed in.
    const Case cases[] = {{0, "00 (0)"}, {0x5A, "5A (90)"}, {0xF8, "F8 (248)"}, {0xFF, "FF (255)"}, {0x105, "05 (5)"}};
    for (const auto& c : cases) EXPECT_EQ(DeviceByteText(c.value), c.text) << c.value;
}

TEST(Latch, LoadsAtAddressZeroWithValueZero) {
    Machine m;
    LatchDevice latch(m);
    latch.Load();
    EXPECT_EQ(latch.PortAddress(), 0);
    EXPECT_EQ(latch.LatchValue(), 0);
    EXPECT_FALSE(latch.AddressSet());
    EXPECT_TRUE(latch.AddressSetEnabled());
}

TEST(Latch, OutLightsTheLampsAndInReadsTheByteBack) {
    LatchAt t(0x20);
    Out(t.m, 0x20, 0x5A);
    EXPECT_EQ(t.latch.LatchValue(), 0x5A);
    // 5AH is 0101 1010 in binary, so lamps 1, 3, 4 and 6 are lit: 2 + 8 + 16 + 64 = 90.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(t.latch.Lamp(k), k == 1 || k == 3 || k == 4 || k == 6) << "lamp " << k;
    EXPECT_EQ(DeviceByteText(t.latch.LatchValue()), "5A (90)");
    EXPECT_EQ(In(t.m, 0x20), 90);
    Out(t.m, 0x21, 0x11);
    EXPECT_EQ(t.latch.LatchValue(), 0x5A) << "another port does not reach the latch";
}

TEST(Latch, HoldShutsOutTheBusButNotTheLamps) {
    LatchAt t(7);
    Out(t.m, 7, 0x81);
    t.latch.SetHold(true);
    Out(t.m, 7, 0x42);
    EXPECT_EQ(In(t.m, 7), 0x81);
    // A click flips one bit of the held byte: 81H with bit 1 set is 83H, and clearing bit 7 then
    // leaves 03H.
    t.latch.ClickLamp(1);
    EXPECT_EQ(In(t.m, 7), 0x83) << "a lamp click still sets a bit";
    t.latch.ClickLamp(7);
    EXPECT_EQ(In(t.m, 7), 0x03) << "and clears one";
    t.latch.SetHold(false);
    Out(t.m, 7, 0x42);
    EXPECT_EQ(In(t.m, 7), 0x42);
}

TEST(Latch, AnswersNothingOfTheChainOrAsAPeripheral) {
    LatchAt t(3);
    LatchDevice& l = t.latch;
    static_assert(!std::is_convertible_v<LatchDevice*, DaisyChainDevice*>, "the latch is no member of the chain");
    l.ClockTick(2);
    EXPECT_EQ(l.ReadyDelayValue(), 0);
    l.PortValue(0x99);
    EXPECT_EQ(l.LatchValue(), 0);
    for (int p = 0; p <= DaisyChainPositions; ++p) EXPECT_EQ(t.m.Priority(p), nullptr);
}

TEST(Latch, AtPortFiveExcludesADeviceAtBaseFour) {
    Machine m;
    LatchDevice latch(m);
    latch.Load();
    auto chain = testing::LoadedChainDevice(m);
    // The latch wants the single port 5, which falls inside the block the other device claims from
    // base 4. Whichever claims first disables the other's address box, and giving the claim up
    // enables it again.
    latch.SetPortAddress(5);
    chain->SetPortAddress(4);
    chain->ClickAddressSet(true);
    EXPECT_FALSE(latch.AddressSetEnabled());
    chain->ClickAddressSet(false);
    EXPECT_TRUE(latch.AddressSetEnabled());
    latch.ClickAddressSet(true);
    EXPECT_FALSE(chain->AddressSetEnabled());
}

}  // namespace
}  // namespace tessera
