// The counter/timer device on its own: processor writes and reads, ticks,
// CLK/TRG pulses, cascades, interrupt requests, the panel's clicks and
// entries.
#include <gtest/gtest.h>

#include <string>

#include "devices/ctc.h"

namespace tessera {
namespace {

// A loaded device at base 0, so that port c is channel c.
struct Ctc {
    Machine m;
    CTCDevice ctc{m};
    Ctc() { ctc.Load(); }
    void Write(int port, int value) { ctc.ServiceIORQ_WR(port, value); }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) ctc.ClockTick(2);
    }
    void Pulses(int c, int n) {
        for (int i = 0; i < n; ++i) ctc.ClockTriggerPulse(c);
    }
};

// Control word 87H (interrupt, timer, prescaler 16, time constant follows,
// reset) and time constant 10: loaded at the first tick, one count every
// 8 ticks, the zero count at tick 80 and the reload at tick 81.
TEST(CTC, TimerChannelCountsEveryEighthTickAndRequestsAtZero) {
    Ctc t;
    t.Write(0, 0x40);  // vector 40H
    t.Write(2, 0x87);
    EXPECT_EQ(t.ctc.State(2), ChannelState::reset);
    t.Write(2, 10);
    EXPECT_EQ(t.ctc.State(2), ChannelState::running);
    EXPECT_EQ(t.ctc.ChannelControl(2), 0x80);
    EXPECT_EQ(t.ctc.DownCounter(2), 0) << "the write itself loads nothing";

    struct Step {
        int tick;
        int downCounter;
        bool lamp;
    };
    const Step steps[] = {{1, 10, false}, {7, 10, false}, {8, 9, false},   {16, 8, false},
                          {79, 1, false}, {80, 0, true},  {81, 10, false}, {88, 9, false}};
    int ticked = 0;
    for (const Step& s : steps) {
        t.Ticks(s.tick - ticked);
        ticked = s.tick;
        EXPECT_EQ(t.ctc.ServiceIORQ_RD(2), s.downCounter) << "after tick " << s.tick;
        EXPECT_EQ(t.ctc.ZeroCountLamp(2), s.lamp) << "after tick " << s.tick;
        EXPECT_EQ(t.ctc.ChannelPending(2), s.tick >= 80) << "after tick " << s.tick;
    }
    EXPECT_TRUE(t.m.INTPending);
    EXPECT_TRUE(t.ctc.InterruptLamp(2));
    EXPECT_EQ(t.ctc.DeviceVector(), 0x44) << "vector + 2 * channel";

    // The second zero count comes one period later.
    t.Ticks(159 - ticked);
    EXPECT_EQ(t.ctc.DownCounter(2), 1);
    t.Ticks(1);
    EXPECT_EQ(t.ctc.DownCounter(2), 0);
    EXPECT_TRUE(t.ctc.ZeroCountLamp(2));
}

TEST(CTC, PrescalerTwoHundredFiftySixCountsEvery128Ticks) {
    Ctc t;
    t.Write(1, 0x27);  // timer, prescaler 256, no interrupt
    t.Write(1, 2);
    t.Ticks(128);
    EXPECT_EQ(t.ctc.DownCounter(1), 1);
    t.Ticks(127);
    EXPECT_EQ(t.ctc.DownCounter(1), 1);
    t.Ticks(1);
    EXPECT_EQ(t.ctc.DownCounter(1), 0);
    EXPECT_TRUE(t.ctc.ZeroCountLamp(1));
    EXPECT_FALSE(t.ctc.ChannelPending(1)) << "interrupt not enabled";
    EXPECT_FALSE(t.m.INTPending);
}

TEST(CTC, TriggeredChannelWaitsForItsPulseWhichOnlyStartsIt) {
    Ctc t;
    t.Write(0, 0x0F);  // trigger, time constant follows, reset, control
    t.Write(0, 3);
    EXPECT_EQ(t.ctc.State(0), ChannelState::pulse);
    t.Ticks(100);
    EXPECT_EQ(t.ctc.DownCounter(0), 0) << "waits";
    t.ctc.ClockTriggerPulse(0);
    EXPECT_EQ(t.ctc.State(0), ChannelState::running);
    EXPECT_EQ(t.ctc.DownCounter(0), 0) << "the starting pulse does not count";
    t.Ticks(1);
    EXPECT_EQ(t.ctc.DownCounter(0), 3);
}

// A channel waiting for its pulse has bit 2 clear, so a new time constant
// comes after a control word; the pulse of that control word's store
// starts the channel, and the store that clears bit 2 after the time
// constant is one more pulse, which loads the time constant and counts.
TEST(CTC, ControlWordBeforeANewTimeConstantStartsAWaitingChannel) {
    Ctc t;
    t.Write(3, 0x4F);  // counter mode, trigger, time constant follows
    t.Write(3, 5);
    ASSERT_EQ(t.ctc.State(3), ChannelState::pulse);
    t.Write(3, 0x45);  // counter mode, time constant follows, no reset
    EXPECT_EQ(t.ctc.State(3), ChannelState::running);
    EXPECT_EQ(t.ctc.DownCounter(3), 0) << "the starting pulse does not count";
    t.Write(3, 7);
    EXPECT_EQ(t.ctc.State(3), ChannelState::running);
    EXPECT_EQ(t.ctc.TimeConstant(3), 7);
    EXPECT_EQ(t.ctc.ChannelControl(3), 0x40);
    EXPECT_EQ(t.ctc.DownCounter(3), 6) << "the store clearing bit 2 is a pulse: load and count";
    t.ctc.ClockTriggerPulse(3);
    EXPECT_EQ(t.ctc.DownCounter(3), 5);
}

TEST(CTC, VectorWrittenToAnyChannelsPortIsTheDevicesVector) {
    Ctc t;
    t.Write(2, 0xA6);
    EXPECT_EQ(t.ctc.InterruptVector(), 0xA0) << "bits 0 to 2 cleared";
    EXPECT_EQ(t.ctc.ChannelControl(2), 0x02) << "no channel took it as a control word";
    t.Write(0, 0x58);
    EXPECT_EQ(t.ctc.InterruptVector(), 0x58);
}

// Counter mode, bit 3 clear: the pulse that finds the down counter at 0
// loads the time constant and counts at once, so a zero count comes at
// every third pulse for time constant 3, and the counter shows 2, 1, 0.
// Linked to channel 1 (time constant 2), each zero count of channel 0 is a
// pulse of channel 1, which interrupts at every second one.
TEST(CTC, CounterModeCountsPulsesAndClocksTheLinkedChannel) {
    Ctc t;
    t.Write(0, 0x80);  // vector 80H
    t.Write(0, 0x47);  // counter mode, time constant follows, reset
    t.Write(0, 3);
    t.Write(1, 0xC7);  // the same with interrupts
    t.Write(1, 2);
    t.ctc.ClickLink(0);
    ASSERT_TRUE(t.ctc.Cascade(0));
    t.Ticks(50);
    EXPECT_EQ(t.ctc.DownCounter(0), 0) << "counter mode ignores ticks";

    const int expected0[] = {2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0};
    const int expected1[] = {0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0};
    for (int press = 0; press < 12; ++press) {
        t.ctc.ClockTriggerPulse(0);
        EXPECT_EQ(t.ctc.ServiceIORQ_RD(0), expected0[press]) << "press " << press + 1;
        EXPECT_EQ(t.ctc.ZeroCountLamp(0), expected0[press] == 0) << "press " << press + 1;
        EXPECT_EQ(t.ctc.DownCounter(1), expected1[press]) << "press " << press + 1;
    }
    EXPECT_TRUE(t.ctc.ZeroCountLamp(1));
    EXPECT_TRUE(t.ctc.ChannelPending(1));
    EXPECT_FALSE(t.ctc.ChannelPending(0)) << "channel 0's interrupt is not enabled";
    EXPECT_EQ(t.ctc.DeviceVector(), 0x82);

    t.ctc.ClickLink(0);
    t.ctc.ClockTriggerPulse(0);
    t.Pulses(0, 3);
    EXPECT_EQ(t.ctc.DownCounter(1), 0) << "unlinked: channel 1 no longer follows";
}

// A zero count of channel c clocks c + 1 before c + 1 takes its own tick: a
// linked timer channel waiting for its pulse starts and reloads at once.
TEST(CTC, CascadePulseComesBeforeTheNextChannelsOwnTick) {
    Ctc t;
    t.Write(0, 0x07);
    t.Write(0, 1);     // a zero count every 8 ticks after the first
    t.Write(1, 0x0F);  // timer, waits for a pulse
    t.Write(1, 9);
    t.ctc.ClickLink(0);
    t.Ticks(8);
    ASSERT_EQ(t.ctc.DownCounter(0), 0);
    EXPECT_EQ(t.ctc.State(1), ChannelState::running);
    EXPECT_EQ(t.ctc.DownCounter(1), 9) << "started and reloaded in the same tick";
}

TEST(CTC, ControlWordStoreIsAPulseForARunningCounter) {
    struct Case {
        const char* name;
        int previous;
        int next;
        int expected;
    };
    const Case cases[] = {
        {"counter mode stays counter mode: counts", 0x47, 0x41, 4},
        {"counter mode to timer mode: counts by the previous word", 0x47, 0x01, 4},
        {"timer mode to counter mode: no count", 0x07, 0x41, 5},
        {"the reset bit stops the channel first", 0x47, 0x43, 0},
    };
    for (const Case& c : cases) {
        Ctc t;
        t.Write(0, c.previous);
        if (c.previous & CTCControl::CounterMode) {
            t.Write(0, 6);
            t.ctc.ClockTriggerPulse(0);  // loads 6 and counts
        } else {
            t.Write(0, 5);
            t.Ticks(1);
        }
        ASSERT_EQ(t.ctc.DownCounter(0), 5) << c.name;
        t.Write(0, c.next);
        EXPECT_EQ(t.ctc.DownCounter(0), c.expected) << c.name;
    }
}

TEST(CTC, ReadGivesTheDownCounterAndChangesNothing) {
    Ctc t;
    t.Write(1, 0x47);
    t.Write(1, 0x20);
    t.Pulses(1, 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.ctc.ServiceIORQ_RD(5), 0x1E) << "port 5 is channel 1";
    EXPECT_EQ(t.ctc.DownCounter(1), 0x1E);
    EXPECT_EQ(t.ctc.State(1), ChannelState::running);
    EXPECT_EQ(t.ctc.ServiceIORQ_RD(0), 0);
}

TEST(CTC, ResetStopsEveryChannelAndKeepsLinksAndPrescalers) {
    Ctc t;
    t.Write(0, 0x48);  // vector
    for (int c = 0; c < 4; ++c) {
        t.Write(c, 0xA5);
        t.Write(c, 0x10 + c);
    }
    t.ctc.ClickLink(1);
    t.Ticks(5);
    t.ctc.RequestInterrupt(3);
    const int32_t prescaler = t.ctc.PrescalerCount(0);
    ASSERT_GT(prescaler, 0);

    t.ctc.Reset();
    EXPECT_EQ(t.ctc.InterruptVector(), 0);
    EXPECT_FALSE(t.ctc.INTPending());
    EXPECT_FALSE(t.ctc.InterruptLamp(3));
    EXPECT_TRUE(t.ctc.Cascade(1));
    EXPECT_EQ(t.ctc.PrescalerCount(0), prescaler);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(t.ctc.ChannelControl(c), 0x02) << c;
        EXPECT_EQ(t.ctc.State(c), ChannelState::reset) << c;
        EXPECT_EQ(TimeConstantText(t.ctc.TimeConstant(c)), "Idő konstans: 00 (0)") << c;
        EXPECT_EQ(DownCounterText(t.ctc.DownCounter(c)), "Visszaszámláló: 00 (0)") << c;
        EXPECT_FALSE(t.ctc.ZeroCountLamp(c)) << c;
    }
    EXPECT_EQ(DeviceByteText(t.ctc.InterruptVector()), "00 (0)");
    t.Ticks(100);
    EXPECT_EQ(t.ctc.DownCounter(0), 0) << "stopped";
}

// clang-format off
TEST(CTC, ControlBitCaptions) {
    struct Case { int bit; const char* set; const char* clear; };
    const Case cases[] = {
        {1, "Törlés", "Folyamatos"},
        {2, "TC következik", "Nem TC következik"},
        {3, "Trigger=Clk/Trg", "Trigger=Auto"},
        {4, "Felfutó él", "Lefutó él"},
        {5, "Előosztó=256", "Előosztó=16"},
        {6, "Mode=Számláló", "Mode=Időzítő"},
        {7, "INT engedélyezve", "INT tiltva"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControlBitCaption(c.bit, true), c.set) << c.bit;
        EXPECT_EQ(ControlBitCaption(c.bit, false), c.clear) << c.bit;
    }
    EXPECT_EQ(TimeConstantText(0xF8), "Idő konstans: F8 (248)");
}
// clang-format on

TEST(CTC, ClickingAControlBitStoresTheWordWithAllItsEffects) {
    Ctc t;
    t.Write(0, 0x05);
    t.Write(0, 4);
    t.Ticks(1);
    ASSERT_EQ(t.ctc.DownCounter(0), 4);
    t.ctc.ClickControlBit(0, 7);
    EXPECT_EQ(t.ctc.ChannelControl(0), 0x80);
    EXPECT_EQ(t.ctc.State(0), ChannelState::running);
    t.ctc.ClickControlBit(0, 6);  // to counter mode: the store's pulse is judged in timer mode
    EXPECT_EQ(t.ctc.DownCounter(0), 4);
    t.ctc.ClickControlBit(0, 6);  // back to timer mode: judged in counter mode, counts
    EXPECT_EQ(t.ctc.DownCounter(0), 3);
    t.ctc.ClickControlBit(0, 1);
    EXPECT_EQ(t.ctc.State(0), ChannelState::reset);
    EXPECT_EQ(t.ctc.ChannelControl(0), 0x82);
    EXPECT_EQ(t.ctc.DownCounter(0), 0);
    t.ctc.ClickControlBit(0, 0);  // bit 0 has no lamp
    EXPECT_EQ(t.ctc.ChannelControl(0), 0x82);

    t.ctc.ClickVectorBit(3);
    t.ctc.ClickVectorBit(7);
    EXPECT_EQ(t.ctc.InterruptVector(), 0x88);
    t.ctc.ClickVectorBit(2);
    EXPECT_EQ(t.ctc.InterruptVector(), 0x88) << "bits 0 to 2 are the channel's";
    t.ctc.ClickLink(3);
    EXPECT_FALSE(t.ctc.Cascade(3)) << "no channel after the last";
}

// A time constant of 0 counts 256: the reload gives 0 without a zero count,
// the next zero count comes 256 counts later.
TEST(CTC, TimeConstantZeroCountsTwoHundredFiftySix) {
    Ctc t;
    t.Write(0, 0x87);
    t.Write(0, 0);
    t.Ticks(1);
    EXPECT_EQ(t.ctc.ServiceIORQ_RD(0), 0);
    EXPECT_FALSE(t.ctc.ZeroCountLamp(0));
    EXPECT_FALSE(t.ctc.ChannelPending(0));
    t.Ticks(7);
    EXPECT_EQ(t.ctc.DownCounter(0), 0xFF);
    t.Ticks(2048 - 8 - 1);
    EXPECT_EQ(t.ctc.DownCounter(0), 1);
    EXPECT_FALSE(t.ctc.ChannelPending(0));
    t.Ticks(1);
    EXPECT_TRUE(t.ctc.ZeroCountLamp(0));
    EXPECT_TRUE(t.ctc.ChannelPending(0));
    t.Ticks(1);
    EXPECT_EQ(t.ctc.DownCounter(0), 0);
    EXPECT_FALSE(t.ctc.ZeroCountLamp(0)) << "reloaded";

    // Counter mode: the first pulse loads 256 and counts it (255); the
    // 256th pulse is the zero count.
    t.Write(1, 0x47);
    t.Write(1, 0);
    t.Pulses(1, 1);
    EXPECT_EQ(t.ctc.DownCounter(1), 0xFF);
    t.Pulses(1, 254);
    EXPECT_EQ(t.ctc.DownCounter(1), 1);
    EXPECT_FALSE(t.ctc.ZeroCountLamp(1));
    t.Pulses(1, 1);
    EXPECT_TRUE(t.ctc.ZeroCountLamp(1));
}

TEST(CTC, EntriesAreMaskedToTheirFieldAndNeverHalfDone) {
    using F = EntryTarget::Field;
    struct Case {
        const char* name;
        EntryTarget target;
        const char* text;
        bool applied;
        int address, vector, timeConstant, downCounter;
        ChannelState state;
    };
    // Channel 1 waits for its time constant (control word 85H) with its
    // interrupt enabled; channel 2 is stopped.
    const Case cases[] = {
        {"address to bits 2 to 7", {F::Address, 0}, "1FF", true, 0xFC, 0, 0, 0, ChannelState::reset},
        {"vector to bits 3 to 7", {F::Vector, 0}, "FFFF", true, 0, 0xF8, 0, 0, ChannelState::reset},
        {"lower case digits", {F::Vector, 0}, "ab", true, 0, 0xA8, 0, 0, ChannelState::reset},
        // clang-format off
        {"time constant due: starts the channel", {F::TimeConstant, 1}, "1234", true, 0, 0, 0x34, 0,
         ChannelState::running},
        // clang-format on
        {"empty box", {F::TimeConstant, 1}, "", false, 0, 0, 0, 0, ChannelState::reset},
        {"five digits", {F::Vector, 0}, "12345", false, 0, 0, 0, 0, ChannelState::reset},
        {"not a hex number", {F::Vector, 0}, "1G", false, 0, 0, 0, 0, ChannelState::reset},
    };
    for (const Case& c : cases) {
        Ctc t;
        t.Write(1, 0x85);
        EXPECT_EQ(t.ctc.ApplyEntry(c.target, c.text), c.applied) << c.name;
        EXPECT_EQ(t.ctc.PortAddress(), c.address) << c.name;
        EXPECT_EQ(t.ctc.InterruptVector(), c.vector) << c.name;
        EXPECT_EQ(t.ctc.TimeConstant(1), c.timeConstant) << c.name;
        EXPECT_EQ(t.ctc.DownCounter(1), c.downCounter) << c.name;
        EXPECT_EQ(t.ctc.State(1), c.state) << c.name;
    }

    // A time constant that is not due only stores the register.
    Ctc t;
    EXPECT_TRUE(t.ctc.ApplyEntry({F::TimeConstant, 2}, "1FF"));
    EXPECT_EQ(t.ctc.TimeConstant(2), 0xFF);
    EXPECT_EQ(t.ctc.State(2), ChannelState::reset);

    // A down counter whose low byte is 0 is a zero count, with its request.
    t.Write(1, 0x85);
    EXPECT_TRUE(t.ctc.ApplyEntry({F::DownCounter, 1}, "100"));
    EXPECT_EQ(t.ctc.DownCounter(1), 0);
    EXPECT_TRUE(t.ctc.ZeroCountLamp(1));
    EXPECT_TRUE(t.ctc.ChannelPending(1));
    EXPECT_TRUE(t.ctc.ApplyEntry({F::DownCounter, 1}, "7"));
    EXPECT_FALSE(t.ctc.ZeroCountLamp(1));
}

// A device without a panel takes the counts between zero counts in one go;
// one with a panel works every count. Both must be the same device at every
// tick, whatever happens between ticks.
TEST(CTC, CountsAreTheSameWithAndWithoutAPanel) {
    CTCView panel;
    Ctc bare, shown;
    shown.ctc.SetPanel(&panel);
    const auto both = [&](auto action) {
        action(bare);
        action(shown);
    };
    both([](Ctc& t) {
        t.Write(0, 0x87);
        t.Write(0, 3);
        t.Write(1, 0x27);
        t.Write(1, 0);
        t.Write(2, 0x0F);  // waits for the pulse of channel 1's zero counts
        t.Write(2, 2);
        t.Write(3, 0x07);
        t.Write(3, 200);
        t.ctc.ClickLink(1);
    });
    for (int tick = 1; tick <= 40000; ++tick) {
        both([](Ctc& t) { t.Ticks(1); });
        if (tick == 5000) both([](Ctc& t) { t.ctc.ClickControlBit(3, 5); });  // prescaler 256 while running
        if (tick == 9001) both([](Ctc& t) { t.ctc.ApplyEntry({EntryTarget::Field::DownCounter, 3}, "5"); });
        if (tick == 20000) both([](Ctc& t) { t.Write(0, 0x05); });  // a new time constant follows
        if (tick == 20003) both([](Ctc& t) { t.Write(0, 7); });
        for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(bare.ctc.DownCounter(c), shown.ctc.DownCounter(c)) << "tick " << tick << ", channel " << c;
            ASSERT_EQ(bare.ctc.PrescalerCount(c), shown.ctc.PrescalerCount(c)) << "tick " << tick << ", channel " << c;
            ASSERT_EQ(bare.ctc.ZeroCountLamp(c), shown.ctc.ZeroCountLamp(c)) << "tick " << tick << ", channel " << c;
            ASSERT_EQ(bare.ctc.ChannelPending(c), shown.ctc.ChannelPending(c)) << "tick " << tick << ", channel " << c;
        }
    }
    EXPECT_EQ(shown.ctc.State(2), ChannelState::running) << "channel 1's zero counts reached channel 2";
    EXPECT_TRUE(shown.ctc.ChannelPending(0));
    shown.ctc.SetPanel(nullptr);
}

// The panel hears of every change it shows.
TEST(CTC, PanelIsToldWhatChanged) {
    struct Recorder : CTCView {
        std::string heard;
        void ControlChanged(int c) override { heard += "C" + std::to_string(c); }
        void CounterChanged(int c) override { heard += "D" + std::to_string(c); }
        void CascadeChanged(int c) override { heard += "L" + std::to_string(c); }
        void VectorChanged() override { heard += "V"; }
    };
    Ctc t;
    Recorder panel;
    t.ctc.SetPanel(&panel);
    t.Write(0, 0x10);
    t.ctc.ClickLink(2);
    EXPECT_EQ(panel.heard, "VL2");
    t.Write(3, 0x47);
    t.Write(3, 1);
    panel.heard.clear();
    t.ctc.ClockTriggerPulse(3);
    EXPECT_EQ(panel.heard, "D3");
    t.ctc.SetPanel(nullptr);
}

}  // namespace
}  // namespace tessera
