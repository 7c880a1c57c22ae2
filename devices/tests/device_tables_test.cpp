// Devices joining and leaving Components, OUTPorts and Priority.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/latch.h"
#include "devices/tests/test_devices.h"

namespace tessera {
namespace {

using testing::ChainDevice;
using testing::LoadedChainDevice;

// Exercises how devices register with one Machine and leave it again, checking the shared tables
// after each step. Loading puts a device into Components and gives a chain device a slot in
// Priority, while ticking its address box claims its entries in OUTPorts. The tables are shared,
// so one device's change shows in the others: a claimed port disables a rival's box, and a freed
// position appears in the others' lists. Two helpers read OUTPorts, one as an inclusive range to
// compare with an expected list, the other as a count of one device's entries.
std::vector<BusDevice*> Ports(const Machine& m, int from, int to) {
    std::vector<BusDevice*> out;
    for (int p = from; p <= to; ++p) out.push_back(m.OUTPorts(p));
    return out;
}

// Counts by identity over entries 0 to 256, one more than the byte-sized addresses need, so a
// stray claim in the last entry is counted too. Comparing the result with PortCount shows that a
// device holds its own number of ports and no extra one.
int PortsHeldBy(const Machine& m, const BusDevice* d) {
    int n = 0;
    for (int p = 0; p < 257; ++p) n += m.OUTPorts(p) == d;
    return n;
}

// The key comes from ComponentCount at load time, not from construction order: a is built first
// but loads second, so it gets 1. Unloading does not lower the count, so with three devices left
// the next key is 3 and the count goes to 4. Taking keys from the number of devices present would
// hand out 2 again, which c still holds.
TEST(DeviceLifecycle, KeysFollowComponentCountAndAreNeverReused) {
    Machine m;
    auto a = std::make_unique<LatchDevice>(m);
    auto b = LoadedChainDevice(m);
    a->Load();  // loaded after b: key 1
    auto c = std::make_unique<LatchDevice>(m);
    c->Load();
    EXPECT_EQ(b->ComponentKeyText(), "0");
    EXPECT_EQ(a->ComponentKeyText(), "1");
    EXPECT_EQ(c->ComponentKeyText(), "2");
    EXPECT_EQ(m.Components.InOrder(), (std::vector<BusDevice*>{b.get(), a.get(), c.get()}));

    a->Unload();
    EXPECT_EQ(m.Components.Find("1"), nullptr);
    auto d = std::make_unique<LatchDevice>(m);
    d->Load();
    EXPECT_EQ(d->ComponentKeyText(), "3");
    EXPECT_EQ(m.ComponentCount, 4);
    EXPECT_EQ(m.Components.InOrder(), (std::vector<BusDevice*>{b.get(), c.get(), d.get()}));
}

// Switch n stands for bit n on the one-port latch but for bit n + 2 on the four-port device, whose
// base must be a multiple of four. That is why the latter has six switches, and its switch 5
// reaches bit 7.
TEST(DeviceLifecycle, AddressSwitchesAndMasks) {
    Machine m;
    LatchDevice latch(m);
    latch.Load();
    auto chain = LoadedChainDevice(m);
    EXPECT_EQ(latch.SwitchCount(), 8);
    EXPECT_EQ(chain->SwitchCount(), 6);

    latch.ClickAddressSwitch(7);
    EXPECT_EQ(latch.PortAddress(), 0x80) << "latch switch 7 is bit 7";
    EXPECT_EQ(DeviceByteText(latch.PortAddress()), "80 (128)");
    latch.ClickAddressSwitch(0);
    EXPECT_EQ(latch.PortAddress(), 0x81) << "latch switch 0 is bit 0";
    latch.ClickAddressSwitch(7);
    EXPECT_EQ(latch.PortAddress(), 0x01) << "a second click clears the bit";

    chain->ClickAddressSwitch(0);
    EXPECT_EQ(chain->PortAddress(), 0x04) << "four-port switch 0 is bit 2";
    chain->ClickAddressSwitch(5);
    EXPECT_EQ(chain->PortAddress(), 0x84) << "four-port switch 5 is bit 7";
    EXPECT_TRUE(chain->SwitchOn(0));
    EXPECT_FALSE(chain->SwitchOn(1));

    struct Case {
        const char* name;
        DeviceBase* device;
        int value;
        int expected;
    };
    const Case cases[] = {
        {"latch keeps every bit", &latch, 0xFF, 0xFF},
        {"latch drops bits above 7", &latch, 0x1FE, 0xFE},
        {"four-port clears bits 0 and 1", chain.get(), 0xFF, 0xFC},
        {"four-port from 7", chain.get(), 7, 4},
    };
    // The cases share two devices, so each value must replace the previous address entirely: the
    // four-port device goes from FCH to 04H, since 7 with bits 0 and 1 cleared is 4.
    for (const auto& c : cases) {
        c.device->SetPortAddress(c.value);
        EXPECT_EQ(c.device->PortAddress(), c.expected) << c.name;
    }
}

// The range read is one port wider on each side than the claim of 20H to 23H, so a claim that is
// off by one shows as a device where null is expected.
TEST(DeviceLifecycle, SetBoxClaimsAndReleasesEveryPort) {
    Machine m;
    auto chain = LoadedChainDevice(m);
    chain->SetPortAddress(0x20);
    EXPECT_TRUE(chain->AddressSetEnabled());
    chain->ClickAddressSet(true);
    EXPECT_EQ(Ports(m, 0x1F, 0x24),
              (std::vector<BusDevice*>{nullptr, chain.get(), chain.get(), chain.get(), chain.get(), nullptr}));
    chain->ClickAddressSet(false);
    EXPECT_EQ(PortsHeldBy(m, chain.get()), 0);
}

// A latch at port 5 and a four-port device at base 4 fight over port 5.
// Whoever ticks first wins, the other's box is disabled, and closing them in
// either order leaves the tables consistent.
TEST(DeviceLifecycle, TwoDevicesFightingOverOnePortCloseInEitherOrder) {
    // Four combinations run, each on a fresh machine, so that neither the order of ticking nor the
    // order of closing can hide a leftover entry.
    for (bool latchFirst : {true, false}) {
        for (bool closeLatchFirst : {true, false}) {
            const std::string name = std::string(latchFirst ? "latch ticks first" : "chain ticks first") +
                                     (closeLatchFirst ? ", latch closes first" : ", chain closes first");
            Machine m;
            auto latch = std::make_unique<LatchDevice>(m);
            latch->Load();
            auto chain = LoadedChainDevice(m);
            latch->SetPortAddress(5);
            chain->SetPortAddress(4);
            // The two pointer types are unrelated to the conditional operator, so one branch is
            // cast to the common base and the other then converts to it.
            DeviceBase* first = latchFirst ? static_cast<DeviceBase*>(latch.get()) : chain.get();
            DeviceBase* second = latchFirst ? static_cast<DeviceBase*>(chain.get()) : latch.get();

            first->ClickAddressSet(true);
            EXPECT_TRUE(first->AddressSet()) << name;
            EXPECT_FALSE(second->AddressSetEnabled()) << name;
            second->ClickAddressSet(true);  // a disabled box cannot be ticked
            EXPECT_FALSE(second->AddressSet()) << name;
            EXPECT_EQ(m.OUTPorts(5), first) << name;

            if (closeLatchFirst)
                latch->Unload();
            else
                chain->Unload();
            DeviceBase* survivor = closeLatchFirst ? static_cast<DeviceBase*>(chain.get()) : latch.get();
            DeviceBase* closed = closeLatchFirst ? static_cast<DeviceBase*>(latch.get()) : chain.get();
            EXPECT_EQ(PortsHeldBy(m, closed), 0) << name;
            EXPECT_TRUE(survivor->AddressSetEnabled()) << name;
            // If the winner survives, the loser's closing must not untick it. If the loser
            // survives, its box has only become enabled, and the click below makes the claim.
            if (survivor == first) {
                EXPECT_TRUE(survivor->AddressSet()) << name;
            }
            // For a survivor that is already ticked this repeats the click, which must leave its
            // claim at PortCount entries.
            survivor->ClickAddressSet(true);
            EXPECT_EQ(PortsHeldBy(m, survivor), survivor->PortCount()) << name;
            EXPECT_EQ(m.Components.InOrder(), std::vector<BusDevice*>{survivor}) << name;

            survivor->Unload();
            for (int p = 0; p < 257; ++p) ASSERT_EQ(m.OUTPorts(p), nullptr) << name << ", port " << p;
            EXPECT_TRUE(m.Components.empty()) << name;
            for (int p = 0; p <= DaisyChainPositions; ++p)
                ASSERT_EQ(m.Priority(p), nullptr) << name << ", position " << p;
        }
    }
}

// Both devices start at address 0, so the latch's claim on port 0 blocks the four-port device.
// Moving the latch to 80H drops the old claim and the tick together; the box stays enabled because
// 80H is free, but a new click is needed to claim it.
TEST(DeviceLifecycle, ChangingTheAddressOfATickedDeviceFreesItsPortsAndClaimsNothing) {
    Machine m;
    LatchDevice latch(m);
    latch.Load();
    auto chain = LoadedChainDevice(m);  // base 0 covers port 0
    latch.ClickAddressSet(true);
    EXPECT_EQ(m.OUTPorts(0), &latch);
    EXPECT_FALSE(chain->AddressSetEnabled());

    latch.ClickAddressSwitch(7);
    EXPECT_EQ(latch.PortAddress(), 0x80);
    EXPECT_FALSE(latch.AddressSet());
    EXPECT_TRUE(latch.AddressSetEnabled());
    EXPECT_EQ(PortsHeldBy(m, &latch), 0);
    EXPECT_TRUE(chain->AddressSetEnabled()) << "port 0 is free again";
}

// The box follows the address as soon as it is set, without a click: 33H is held by a, 34H by
// nobody.
TEST(DeviceLifecycle, NewAddressOnATakenPortDisablesTheBox) {
    Machine m;
    LatchDevice a(m), b(m);
    a.Load();
    b.Load();
    a.SetPortAddress(0x33);
    a.ClickAddressSet(true);
    b.SetPortAddress(0x33);
    EXPECT_FALSE(b.AddressSetEnabled());
    b.SetPortAddress(0x34);
    EXPECT_TRUE(b.AddressSetEnabled());
}

// Unloading must compare each entry with the device itself before clearing it. Clearing by address
// or position alone would wipe out the new holder's entry.
TEST(DeviceLifecycle, ClosingGivesBackOnlyEntriesStillItsOwn) {
    Machine m;
    LatchDevice latch(m), intruder(m);
    latch.Load();
    intruder.Load();
    auto chain = LoadedChainDevice(m);
    auto other = LoadedChainDevice(m);
    latch.SetPortAddress(9);
    latch.ClickAddressSet(true);
    // The overwrite of position 1 below only tests anything if chain really holds that position.
    ASSERT_EQ(chain->PriorityPosition(), 1);

    // Entries taken over by other devices behind the owners' backs.
    m.OUTPorts.Set(9, &intruder);
    m.Priority.Set(1, other.get());

    latch.Unload();
    chain->Unload();
    EXPECT_EQ(m.OUTPorts(9), &intruder);
    EXPECT_EQ(m.Priority(1), other.get());
}

// A device's list holds its own position and the free ones in ascending order, so it shifts
// whenever another device moves or closes. For b that is 2 and 4 to 60, 1 + 57 = 58 entries.
// ChoosePriorityEntry takes an index into this list, not a position.
TEST(DeviceLifecycle, DevicesTakeTheLowestFreePositionAndListFreeOnes) {
    Machine m;
    auto a = LoadedChainDevice(m);
    auto b = LoadedChainDevice(m);
    auto c = LoadedChainDevice(m);
    EXPECT_EQ(a->PriorityPosition(), 1);
    EXPECT_EQ(b->PriorityPosition(), 2);
    EXPECT_EQ(c->PriorityPosition(), 3);
    EXPECT_EQ(m.Priority(2), b.get());

    // b's list: its own position 2 (selected) and the free 4..60.
    ASSERT_EQ(b->PriorityEntries().size(), 58u);
    EXPECT_EQ(b->PriorityEntries()[0], 2);
    EXPECT_EQ(b->PriorityEntries()[1], 4);
    EXPECT_EQ(b->SelectedPriorityEntry(), 0);

    // b moves to 7: 2 becomes free in everyone's list, 7 leaves the others'.
    b->ChoosePriorityEntry(4);  // entries 2, 4, 5, 6, 7
    EXPECT_EQ(b->PriorityPosition(), 7);
    EXPECT_EQ(m.Priority(2), nullptr);
    EXPECT_EQ(m.Priority(7), b.get());
    // The list of a now starts 1, 2, 4, so the freed position sits at index 1.
    EXPECT_EQ(a->PriorityEntries()[1], 2);
    for (int p : a->PriorityEntries()) EXPECT_NE(p, 7);
    EXPECT_EQ(b->PriorityEntries()[b->SelectedPriorityEntry()], 7);

    // Closing c frees 3 in the others' lists.
    c->Unload();
    EXPECT_EQ(m.Priority(3), nullptr);
    EXPECT_EQ(a->PriorityEntries()[2], 3);
    auto d = LoadedChainDevice(m);
    EXPECT_EQ(d->PriorityPosition(), 2) << "the lowest free position";
}

// Sixty devices fill positions 1 to 60. The next one still loads, but with an empty list and a
// selection of -1, and callers must allow for that before indexing the list.
TEST(DeviceLifecycle, SixtyFirstDeviceGetsNoPositionUntilOneIsFreed) {
    Machine m;
    std::vector<std::shared_ptr<ChainDevice>> devices;
    for (int i = 0; i < 60; ++i) devices.push_back(LoadedChainDevice(m));
    EXPECT_EQ(devices.back()->PriorityPosition(), 60);
    auto extra = LoadedChainDevice(m);
    EXPECT_EQ(extra->PriorityPosition(), NoPriorityPosition);
    EXPECT_TRUE(extra->PriorityEntries().empty());
    EXPECT_EQ(extra->SelectedPriorityEntry(), -1);

    // A request of a device without a position passes nothing down.
    extra->RequestInterrupt(0);
    EXPECT_TRUE(devices[0]->IEIState());

    // Positions start at 1, so index 9 holds position 10.
    devices[9]->Unload();  // frees position 10
    EXPECT_EQ(extra->PriorityEntries(), std::vector<int>{10});
    EXPECT_EQ(extra->PriorityPosition(), NoPriorityPosition) << "the device stays out until chosen";
    extra->ChoosePriorityEntry(0);
    EXPECT_EQ(extra->PriorityPosition(), 10);
    EXPECT_EQ(m.Priority(10), extra.get());

    extra->Unload();
    EXPECT_EQ(m.Priority(10), nullptr);
}

// The inner block destroys both devices while the machine still exists, with no explicit Unload.
// Their claims, 0 to 3 and 10H, do not overlap, so both have ports to give back.
TEST(DeviceLifecycle, DroppedDeviceUnloadsItself) {
    Machine m;
    {
        auto chain = LoadedChainDevice(m);
        chain->ClickAddressSet(true);
        LatchDevice latch(m);
        latch.Load();
        latch.SetPortAddress(0x10);
        latch.ClickAddressSet(true);
    }
    EXPECT_TRUE(m.Components.empty());
    for (int p = 0; p < 257; ++p) ASSERT_EQ(m.OUTPorts(p), nullptr) << p;
    for (int p = 0; p <= DaisyChainPositions; ++p) ASSERT_EQ(m.Priority(p), nullptr) << p;
}

TEST(DeviceLifecycle, ClosedDeviceClaimsNothing) {
    Machine m;
    LatchDevice latch(m);
    latch.Load();
    latch.Unload();
    // The address is still 0, so port 0 is the entry that a wrongly accepted click would fill.
    latch.ClickAddressSet(true);
    EXPECT_FALSE(latch.AddressSet());
    EXPECT_EQ(m.OUTPorts(0), nullptr);
    latch.Unload();  // a second close does nothing
    EXPECT_TRUE(m.Components.empty());
}

// One object is linked through two of its bases, and the links end at different moments: the
// BusDevice link when the device unloads, the Peripheral link only when the object is destroyed.
TEST(SafeLink, ReadsEmptyOnceTheTargetClosesOrIsDestroyed) {
    Machine m;
    auto latch = std::make_unique<LatchDevice>(m);
    latch->Load();
    SafeLink<BusDevice> closed(latch.get());
    SafeLink<Peripheral> asPeripheral(latch.get());
    EXPECT_EQ(closed.get(), latch.get());
    latch->Unload();
    EXPECT_FALSE(closed) << "a closed device is not reached";
    EXPECT_TRUE(asPeripheral);
    latch.reset();
    EXPECT_FALSE(asPeripheral) << "a destroyed peripheral is not reached";

    SafeLink<BusDevice> none;
    EXPECT_EQ(none.get(), nullptr);
}

}  // namespace
}  // namespace tessera
