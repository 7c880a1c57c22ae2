// The interrupt daisy chain: request, acknowledge, release and reset, as
// the processor drives them through Priority. A test that acknowledges a
// device itself (DeviceVector) then has the machine work the line out
// (ChainChanged), as the processor's service does once it has the vector.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devices/tests/test_devices.h"

namespace tessera {
namespace {

using testing::ChainDevice;
using testing::LoadedChainDevice;

// Three devices at chain positions 1, 3 and 60.
struct Chain {
    Machine m;
    std::shared_ptr<ChainDevice> top, middle, bottom;
    Chain() {
        top = LoadedChainDevice(m);
        middle = LoadedChainDevice(m);
        bottom = LoadedChainDevice(m);
        bottom->ChoosePriorityEntry(static_cast<int>(bottom->PriorityEntries().size()) - 1);  // 60
        middle->ChoosePriorityEntry(1);                                                       // entries 2, 3, 4, ...
    }
};

TEST(DaisyChain, RequestBlocksEveryDeviceBelowAndReleaseUnblocksThem) {
    Chain c;
    ASSERT_EQ(c.top->PriorityPosition(), 1);
    ASSERT_EQ(c.middle->PriorityPosition(), 3);
    ASSERT_EQ(c.bottom->PriorityPosition(), 60);

    c.top->RequestInterrupt(2);
    EXPECT_TRUE(c.m.INTPending);
    EXPECT_TRUE(c.top->INTPending());
    EXPECT_TRUE(c.top->InterruptLamp(2));
    EXPECT_FALSE(c.top->IEO());
    EXPECT_FALSE(c.middle->IEIState());
    EXPECT_FALSE(c.middle->IEO());
    EXPECT_FALSE(c.bottom->IEIState());

    EXPECT_EQ(c.top->DeviceVector(), 0x44);
    c.m.ChainChanged();
    EXPECT_FALSE(c.top->INTPending());
    EXPECT_TRUE(c.top->INTUnderService());
    EXPECT_TRUE(c.top->ChannelInService(2));
    EXPECT_FALSE(c.top->ChannelPending(2));
    EXPECT_FALSE(c.top->InterruptLamp(2));
    EXPECT_FALSE(c.top->IEO()) << "IEO stays False from the request";

    // A blocked device below stays pending without raising the line.
    c.bottom->RequestInterrupt(0);
    EXPECT_TRUE(c.bottom->INTPending());
    EXPECT_FALSE(c.m.INTPending);

    c.top->ReleaseINT();
    EXPECT_FALSE(c.top->INTUnderService());
    EXPECT_TRUE(c.top->IEO());
    EXPECT_TRUE(c.middle->IEIState());
    EXPECT_TRUE(c.middle->IEO());
    EXPECT_TRUE(c.bottom->IEIState());
    EXPECT_FALSE(c.bottom->IEO()) << "a pending device turns the value into False";
    EXPECT_TRUE(c.m.INTPending) << "the True IEI lets the waiting device ask";
}

TEST(DaisyChain, NestedRequestsFollowChannelPriority) {
    Machine m;
    auto d = LoadedChainDevice(m);

    // Channel 1 in service, channel 0 asks: nested request at once.
    d->RequestInterrupt(1);
    EXPECT_EQ(d->DeviceVector(), 0x42);
    m.ChainChanged();
    d->RequestInterrupt(0);
    EXPECT_TRUE(m.INTPending);
    EXPECT_TRUE(d->INTPending());
    EXPECT_EQ(d->DeviceVector(), 0x40);
    m.ChainChanged();
    d->ReleaseINT();  // releases channel 0 first
    EXPECT_FALSE(d->ChannelInService(0));
    EXPECT_TRUE(d->ChannelInService(1));
    EXPECT_FALSE(d->IEO()) << "still under service";
    d->ReleaseINT();
    EXPECT_FALSE(d->INTUnderService());
    EXPECT_TRUE(d->IEO());

    // Channel 0 in service, channel 1 asks: it waits until the release.
    d->RequestInterrupt(0);
    d->DeviceVector();
    m.ChainChanged();
    d->RequestInterrupt(1);
    EXPECT_FALSE(m.INTPending);
    EXPECT_FALSE(d->INTPending());
    EXPECT_TRUE(d->ChannelPending(1));
    EXPECT_TRUE(d->InterruptLamp(1));
    d->ReleaseINT();
    EXPECT_TRUE(m.INTPending) << "the release raises the waiting request";
    EXPECT_TRUE(d->INTPending());
    EXPECT_FALSE(d->INTUnderService()) << "no channel is in service: the device only asks";
    EXPECT_EQ(d->DeviceVector(), 0x42);
}

// A channel's own service holds it back as a higher channel's does: it
// asks again once its service has ended.
TEST(DaisyChain, SameChannelRequestingAgainInServiceWaitsForItsRelease) {
    Machine m;
    auto d = LoadedChainDevice(m);
    d->RequestInterrupt(2);
    d->DeviceVector();
    m.ChainChanged();
    d->RequestInterrupt(2);
    EXPECT_FALSE(m.INTPending) << "its own service is in progress";
    EXPECT_FALSE(d->INTPending());
    EXPECT_TRUE(d->ChannelPending(2));
    d->ReleaseINT();
    EXPECT_TRUE(m.INTPending);
    EXPECT_FALSE(d->INTUnderService());
    EXPECT_EQ(d->DeviceVector(), 0x44);
}

// Whether a device asks after a withdrawal or a release follows the same
// rule as a new request: a pending channel asks while no channel of higher
// priority than itself is in service; a lower one waits for the release.
TEST(DaisyChain, WithdrawalAndReleaseAskOnlyForAChannelThatMayInterrupt) {
    enum class Op { Request, Acknowledge, Withdraw, Release };
    struct Do {
        Op op;
        int channel = 0;
    };
    const auto request = [](int c) { return Do{Op::Request, c}; };
    const auto withdraw = [](int c) { return Do{Op::Withdraw, c}; };
    const Do ack{Op::Acknowledge}, release{Op::Release};
    struct Case {
        const char* name;
        std::vector<Do> steps;
        int vector;  // the vector of the request left, -1 for none
    };
    const Case cases[] = {
        {"withdrawn in service, a lower channel pending", {request(1), ack, request(1), request(2), withdraw(1)}, -1},
        {"withdrawn in service, a higher channel pending",
         {request(1), ack, request(1), request(0), withdraw(1)},
         0x40},
        {"withdrawn while idle", {request(1), request(2), withdraw(1)}, 0x44},
        {"released, a lower channel still in service", {request(2), ack, request(0), ack, request(1), release}, 0x42},
        {"released, a higher channel still in service", {request(1), ack, request(0), ack, request(2), release}, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Machine m;
        auto d = LoadedChainDevice(m);
        for (const Do& step : k.steps) {
            switch (step.op) {
            case Op::Request: d->RequestInterrupt(step.channel); break;
            case Op::Acknowledge:
                ASSERT_TRUE(d->INTPending());
                d->DeviceVector();
                m.ChainChanged();
                break;
            case Op::Withdraw: d->WithdrawRequest(step.channel); break;
            case Op::Release: d->ReleaseINT(); break;
            }
        }
        EXPECT_EQ(d->INTPending(), k.vector >= 0);
        EXPECT_EQ(m.INTPending, k.vector >= 0);
        if (k.vector >= 0) {
            EXPECT_EQ(d->DeviceVector(), k.vector);
        }
    }
}

TEST(DaisyChain, LaterRequestsJoinThePendingOne) {
    Machine m;
    auto d = LoadedChainDevice(m);
    d->RequestInterrupt(3);
    d->RequestInterrupt(1);
    EXPECT_EQ(d->DeviceVector(), 0x42) << "lowest pending channel first";
    m.ChainChanged();
    EXPECT_FALSE(m.INTPending) << "joins the pending request";
    EXPECT_TRUE(d->ChannelPending(3));
}

TEST(DaisyChain, RequestWithIEIFalseWaitsAndIsTakenByRelease) {
    Chain c;
    c.top->RequestInterrupt(0);
    c.top->DeviceVector();
    c.m.ChainChanged();
    c.middle->RequestInterrupt(1);
    EXPECT_FALSE(c.m.INTPending);
    EXPECT_TRUE(c.middle->INTPending());
    c.top->ReleaseINT();
    EXPECT_TRUE(c.middle->IEIState());
    EXPECT_TRUE(c.m.INTPending) << "the release lets the middle device's request through";
}

// A device released while a device above it is pending passes on the False
// it receives, so the devices below stay blocked until the one above is done.
TEST(DaisyChain, ReleaseBelowAPendingDevicePassesOnItsIEI) {
    Chain c;
    c.middle->RequestInterrupt(0);
    c.middle->DeviceVector();
    c.m.ChainChanged();          // the processor, once it has the vector
    c.top->RequestInterrupt(0);  // nested, from above
    ASSERT_FALSE(c.middle->IEIState());
    c.middle->ReleaseINT();
    EXPECT_FALSE(c.middle->INTUnderService());
    EXPECT_FALSE(c.middle->IEO());
    EXPECT_FALSE(c.bottom->IEIState());
}

TEST(DaisyChain, WritingFalseNeverTouchesTheLine) {
    Machine m;
    auto d = LoadedChainDevice(m);
    d->RequestInterrupt(0);
    ASSERT_TRUE(m.INTPending);
    d->DeviceVector();  // writes INTPending False
    EXPECT_TRUE(m.INTPending) << "only the processor clears its line";
}

// A move settles the chain from the higher of the two positions: a device
// that blocks the chain, moved below another one, unblocks it and is
// blocked by it in turn.
TEST(DaisyChain, MovingADeviceSettlesTheChainFromTheHigherPosition) {
    Machine m;
    auto a = LoadedChainDevice(m);      // 1
    auto b = LoadedChainDevice(m);      // 2
    auto below = LoadedChainDevice(m);  // 3
    a->RequestInterrupt(0);
    EXPECT_FALSE(b->IEIState());
    EXPECT_FALSE(b->IEO());
    EXPECT_FALSE(below->IEIState());

    b->ChoosePriorityEntry(4);  // entries 2, 4, 5, 6, 7
    ASSERT_EQ(b->PriorityPosition(), 7);
    EXPECT_FALSE(b->IEIState()) << "a above still blocks";
    EXPECT_FALSE(below->IEIState());

    b->RequestInterrupt(1);
    a->DeviceVector();
    m.ChainChanged();                                                           // the processor, once it has the vector
    a->ChoosePriorityEntry(static_cast<int>(a->PriorityEntries().size()) - 1);  // 60, below everything
    ASSERT_EQ(a->PriorityPosition(), 60);
    EXPECT_TRUE(below->IEIState());
    EXPECT_TRUE(b->IEIState());
    EXPECT_TRUE(m.INTPending) << "the pending device that now leads the chain asks";
    EXPECT_FALSE(a->IEIState()) << "blocked by b above it";
    a->ChoosePriorityEntry(0);  // back to 1
    ASSERT_EQ(a->PriorityPosition(), 1);
    EXPECT_TRUE(a->IEIState());
    EXPECT_FALSE(b->IEIState());

    auto last = LoadedChainDevice(m);  // 2, below 'a', above 'below'
    ASSERT_EQ(last->PriorityPosition(), 2);
    a->ReleaseINT();  // True travels 1 -> 2 -> 3 -> 7
    EXPECT_TRUE(last->IEIState());
    EXPECT_TRUE(below->IEIState());
    EXPECT_TRUE(b->IEIState());
}

TEST(DaisyChain, ReleaseWithNothingInServiceChangesNothing) {
    Machine m;
    auto top = LoadedChainDevice(m);
    auto d = LoadedChainDevice(m);
    top->RequestInterrupt(0);
    ASSERT_FALSE(d->IEIState());
    d->ReleaseINT();
    EXPECT_FALSE(d->IEO());
    EXPECT_FALSE(d->INTUnderService());
}

// A device that leaves or resets takes its request with it: the devices
// below take the chain's value from above, and the processor's line
// follows the devices that still ask.
TEST(DaisyChain, ClosingOrResettingADeviceWithdrawsItsRequestAndFreesTheChain) {
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "close" : "reset");
        const auto leave = [close](ChainDevice& d) { close ? d.Unload() : d.Reset(); };
        Chain c;
        c.top->RequestInterrupt(1);
        ASSERT_TRUE(c.m.INTPending);
        ASSERT_FALSE(c.middle->IEIState());
        leave(*c.top);
        EXPECT_FALSE(c.m.INTPending);
        EXPECT_TRUE(c.middle->IEIState());
        EXPECT_TRUE(c.bottom->IEIState());
        if (close) {
            EXPECT_EQ(c.m.Priority(1), nullptr);
            EXPECT_EQ(c.middle->PriorityEntries().front(), 1) << "position 1 is free again";
        } else {
            EXPECT_FALSE(c.top->INTPending());
            EXPECT_FALSE(c.top->ChannelPending(1));
            EXPECT_FALSE(c.top->InterruptLamp(1));
            EXPECT_TRUE(c.top->IEO());
        }

        // A device below that asked meanwhile keeps the line up.
        Chain d;
        d.top->RequestInterrupt(0);
        d.bottom->RequestInterrupt(0);
        leave(*d.top);
        EXPECT_TRUE(d.m.INTPending);
        EXPECT_TRUE(d.bottom->IEIState());
    }
}

// A device under service blocks the devices below it; once it is reset it
// no longer does, and a later request below reaches the processor.
TEST(DaisyChain, ResetOfADeviceUnderServiceUnblocksTheDevicesBelow) {
    Chain c;
    c.top->RequestInterrupt(0);
    c.top->DeviceVector();
    c.m.ChainChanged();
    c.top->Reset();
    EXPECT_FALSE(c.top->INTUnderService());
    c.middle->RequestInterrupt(2);
    EXPECT_TRUE(c.m.INTPending);
}

// A device of the chain that answers only the processor's calls, as any
// device in Priority may: whether it has a request and whether it is under
// service. The test sets both; the next change of the device below has the
// machine work the line out.
struct BareMember : DaisyChainDevice {
    bool INTPending() const override { return pending; }
    bool INTUnderService() const override { return underService; }
    int DeviceVector() override { return 0; }
    void ReleaseINT() override {}
    bool pending = false;
    bool underService = false;
};

// What a device passes down follows from its request and service alone, so
// a member above blocks the device below while it is pending or under
// service, and stops blocking the moment it is neither.
TEST(DaisyChain, EveryMemberAboveBlocksWhilePendingOrUnderService) {
    struct Case {
        const char* name;
        bool pending, underService;
        bool enabled;  // the IEI of the device below
        bool line;     // the processor's line once the device below asked
    };
    const Case cases[] = {
        {"idle", false, false, true, true},
        {"pending", true, false, false, true},  // the member above asks
        {"under service", false, true, false, false},
        {"pending under service", true, true, false, true},
    };
    for (const Case& k : cases) {
        Machine m;
        BareMember above;
        m.Priority.Set(1, &above);
        auto below = LoadedChainDevice(m);
        ASSERT_EQ(below->PriorityPosition(), 2);
        above.pending = k.pending;
        above.underService = k.underService;
        EXPECT_EQ(below->IEIState(), k.enabled) << k.name;
        below->RequestInterrupt(0);
        EXPECT_EQ(m.INTPending, k.line)
            << k.name << ": up while the member above asks, and for the request below only when enabled";

        above.pending = above.underService = false;
        EXPECT_TRUE(below->IEIState()) << k.name;
        EXPECT_FALSE(below->IEO()) << k.name << ": its own request blocks below";
        m.Priority.Set(1, nullptr);
    }
}

TEST(DaisyChain, OneLampDeviceShowsEveryChannelOnIt) {
    Machine m;
    auto d = std::make_shared<ChainDevice>(m, 2, 1);
    d->Load();
    d->RequestInterrupt(1);
    EXPECT_TRUE(d->InterruptLamp(0));
    d->DeviceVector();
    EXPECT_FALSE(d->InterruptLamp(0));
}

}  // namespace
}  // namespace tessera
