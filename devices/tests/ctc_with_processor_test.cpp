// A program programs the counter/timer in interrupt mode 2; its handler
// runs at the channel's period, counted in half-steps.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "cpu/processor.h"
#include "devices/ctc.h"

namespace tessera {
namespace {

constexpr int kBase = 0x20;           // the device's ports 20H to 23H
constexpr int32_t kHandler = 0x0300;  // channel 1's handler
constexpr int32_t kMark = 0x5000;     // the handler's store

// The device at 20H, and a program that sets up mode 2 (I = 02H, vector
// 40H, so channel 1's entry is the word at 0242H), writes outs as
// LD A,value / OUT (port),A, enables interrupts and loops on JR $. The
// handler stores A at 5000H, enables interrupts and returns with RETI.
class CtcProgram : private MachineListener {
public:
    explicit CtcProgram(const std::vector<std::pair<int, int>>& outs) {
        ctc.Load();
        ctc.SetPortAddress(kBase);
        ctc.ClickAddressSet(true);
        std::vector<int> code = {0x31, 0x00, 0x10,  // LD SP,1000H
                                 0x3E, 0x02,        // LD A,02H
                                 0xED, 0x47,        // LD I,A
                                 0xED, 0x5E,        // IM 2
                                 0x3E, 0x40,        // LD A,40H
                                 0xD3, kBase};      // OUT (20H),A: the vector
        for (const auto& [port, value] : outs) code.insert(code.end(), {0x3E, value, 0xD3, port});
        code.insert(code.end(), {0xFB, 0x18, 0xFE});  // EI; JR $
        Poke(0, code);
        Poke(0x0242, {kHandler & 0xFF, kHandler >> 8});
        Poke(kHandler, {0x32, kMark & 0xFF, kMark >> 8,  // LD (5000H),A
                        0xFB,                            // EI
                        0xED, 0x4D});                    // RETI
        cpu.LoadState();
        cpu.Reset();
    }

    // Runs n half-steps.
    void Run(int n) {
        for (int i = 0; i < n; ++i) {
            cpu.StepCPU();
            ++halfSteps;
        }
    }

    Machine m;
    CTCDevice ctc{m};
    Processor cpu{m};
    int halfSteps = 0;
    // The half-step during which each run of the handler made its store.
    std::vector<int> handlerRuns;

private:
    void Poke(int32_t address, const std::vector<int>& bytes) {
        for (int b : bytes) m.RAM.Store(address++, b);
    }
    void MemoryWritten(int32_t first, int32_t last, Origin) override {
        if (first <= kMark && kMark <= last) handlerRuns.push_back(halfSteps);
    }
    Subscription heard_ = m.listeners.Subscribe(*this);
};

std::vector<int> Intervals(const std::vector<int>& runs) {
    std::vector<int> out;
    for (size_t i = 1; i < runs.size(); ++i) out.push_back(runs[i] - runs[i - 1]);
    return out;
}

// A timer-mode channel gives one zero count, and so one run of the
// handler, every time constant x prescaler / 2 half-steps.
TEST(CTCWithProcessor, TimerInterruptsComeAtTheChannelsPeriod) {
    struct Case {
        const char* name;
        int control;
        int timeConstant;
        int period;
    };
    const Case cases[] = {
        {"prescaler 16, time constant 10", 0x87, 10, 80},
        {"prescaler 256, time constant 3", 0xA7, 3, 384},
        {"prescaler 16, time constant 0 counts 256", 0x87, 0, 2048},
    };
    for (const Case& c : cases) {
        CtcProgram p({{kBase + 1, c.control}, {kBase + 1, c.timeConstant}});
        int started = -1;
        while (p.handlerRuns.size() < 5 && p.halfSteps < 6 * c.period + 100) {
            p.Run(1);
            if (started < 0 && p.ctc.State(1) == ChannelState::running) started = p.halfSteps;
        }
        ASSERT_EQ(p.handlerRuns.size(), 5u) << c.name;
        EXPECT_EQ(Intervals(p.handlerRuns), std::vector<int>(4, c.period)) << c.name;
        // The zero count comes period ticks after the time constant; taking
        // the interrupt and reaching the handler's store takes a few more.
        EXPECT_GE(p.handlerRuns[0] - started, c.period) << c.name;
        EXPECT_LT(p.handlerRuns[0] - started, c.period + 16) << c.name;
        EXPECT_TRUE(p.ctc.ChannelInService(1)) << c.name;
        p.Run(6);  // EI; RETI
        EXPECT_FALSE(p.ctc.INTUnderService()) << c.name << ": RETI released the channel";
        EXPECT_EQ(p.m.Priority(1), &p.ctc);
    }
}

// Counter mode with the panel's CLK/TRG button: the first press loads the
// time constant 3 and counts it, so the handler runs after every third
// press, and an IN between a zero count and the next press reads 0.
TEST(CTCWithProcessor, CounterInterruptsFollowThePanelsPulses) {
    CtcProgram p({{kBase + 1, 0xC7}, {kBase + 1, 3}});
    p.Run(60);
    ASSERT_EQ(p.ctc.State(1), ChannelState::running);
    std::vector<int> pressesBeforeRuns;
    for (int press = 1; press <= 12; ++press) {
        const size_t before = p.handlerRuns.size();
        p.ctc.ClockTriggerPulse(1);
        p.Run(20);
        if (p.handlerRuns.size() > before) pressesBeforeRuns.push_back(press);
    }
    EXPECT_EQ(pressesBeforeRuns, (std::vector<int>{3, 6, 9, 12}));
    p.cpu.EditValue(EditTarget::Port(EditKind::INPort, EditRadix::Hex), kBase + 1);
    EXPECT_EQ(p.cpu.Registers().INValue(), 0);
    EXPECT_TRUE(p.ctc.ZeroCountLamp(1));
    EXPECT_EQ(p.m.RAM.Read(kMark), 0x03) << "the handler ran with A as the program left it";
}

// Channel 0 in timer mode (time constant 2: a zero count every 16
// half-steps) clocks channel 1 in counter mode (time constant 3) through
// the panel's link: channel 1 interrupts after every third zero count of
// channel 0, every 48 half-steps.
TEST(CTCWithProcessor, CascadedChannelsInterruptAtTheCombinedPeriod) {
    CtcProgram p({{kBase + 1, 0xC7}, {kBase + 1, 3}, {kBase, 0x07}, {kBase, 2}});
    p.ctc.ClickLink(0);
    while (p.handlerRuns.size() < 5 && p.halfSteps < 1000) p.Run(1);
    ASSERT_EQ(p.handlerRuns.size(), 5u);
    EXPECT_EQ(Intervals(p.handlerRuns), std::vector<int>(4, 48));
    EXPECT_FALSE(p.ctc.ChannelPending(0)) << "channel 0 does not interrupt";
}

}  // namespace
}  // namespace tessera
