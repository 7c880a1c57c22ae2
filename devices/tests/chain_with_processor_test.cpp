// The daisy chain as programs meet it: requests that outlive a reset, a
// closed device or a move, and the chain's rules under random use of the
// rack and the processor.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cpu/processor.h"
#include "devices/ctc.h"
#include "devices/tests/test_devices.h"

namespace tessera {
namespace {

using Bytes = std::vector<int>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr int kPortA = 0x20;        // counter/timer A: ports 20H to 23H, chain position 1
constexpr int kPortB = 0x30;        // counter/timer B: ports 30H to 33H, chain position 2
constexpr int32_t kRunsA = 0x5000;  // how often A's handler ran
constexpr int32_t kRunsB = 0x5001;
constexpr int32_t kCode = 0x0100;
constexpr int32_t kStack = 0x1000;

Bytes Out(int port, int value) { return {0x3E, value, 0xD3, port}; }
// LD SP,1000H; LD A,02H; LD I,A; IM 2; DI
const Bytes kSetUp = {0x31, kStack & 0xFF, kStack >> 8, 0x3E, 0x02, 0xED, 0x47, 0xED, 0x5E, 0xF3};
// Channel 0 of the counter/timer at port: vector, then a timer with
// interrupts, prescaler 16 and time constant 4: a zero count every 32
// ticks, time enough for a handler and a few instructions between.
Bytes TimerWithInterrupts(int port, int vector) { return Out(port, vector) + Out(port, 0x87) + Out(port, 4); }
// LD B,n; DJNZ $: time for the timer to reach its zero count.
Bytes Wait(int n) { return {0x06, n, 0x10, 0xFE}; }
const Bytes kEI = {0xFB};
// loop: NOP; JR loop
const Bytes kIdle = {0x00, 0x18, 0xFD};

// Makes the next half a fetch at pc, as a start state: an instruction
// fetched and not yet executed is dropped, all else stays.
void StartAt(Processor& cpu, int32_t pc) {
    RegisterFile start = cpu.Registers();
    start.Set(Register::PC, pc);
    start.FetchPending = true;
    cpu.LoadRegisters(start);
}

// Two counter/timers, A at chain position 1 with vector 40H and B at 2 with
// vector 50H, and a processor in mode 2 (I = 02H). Each handler counts its
// runs in memory, enables interrupts and returns with RETI.
class TwoTimers {
public:
    TwoTimers() {
        for (auto [device, port] : {std::pair{a.get(), kPortA}, std::pair{b.get(), kPortB}}) {
            device->Load();
            device->SetPortAddress(port);
            device->ClickAddressSet(true);
        }
        Handler(0x0240, 0x0400, kRunsA);
        Handler(0x0250, 0x0500, kRunsB);
        cpu.LoadState();
        cpu.Reset();
        Run(kSetUp);
    }

    // Runs code at 0100H up to its end.
    void Run(const Bytes& code) {
        Place(code + Bytes{0x18, 0xFE});  // JR $
        const int32_t end = kCode + static_cast<int32_t>(code.size());
        for (int i = 0; i < 4000 && !(Reg(Register::PC) == end && cpu.Registers().FetchPending); ++i) cpu.StepCPU();
        ASSERT_EQ(Reg(Register::PC), end) << "the code ran to its end";
    }
    // Starts code at 0100H and runs it for n half-steps.
    void Start(const Bytes& code, int n) {
        Place(code);
        Steps(n);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) cpu.StepCPU();
    }

    int32_t Reg(Register r) const { return cpu.Registers()[r]; }
    int RunsA() const { return m.RAM.Read(kRunsA); }
    int RunsB() const { return m.RAM.Read(kRunsB); }

    Machine m;
    Processor cpu{m};
    std::shared_ptr<CTCDevice> a = std::make_shared<CTCDevice>(m);
    std::shared_ptr<CTCDevice> b = std::make_shared<CTCDevice>(m);

private:
    void Place(const Bytes& code) {
        int32_t address = kCode;
        for (int byte : code) m.RAM.Store(address++, byte);
        StartAt(cpu, kCode);
    }
    void Handler(int32_t entry, int32_t handler, int32_t runs) {
        m.RAM.Store(entry, handler & 0xFF);
        m.RAM.Store(entry + 1, handler >> 8);
        const Bytes code = {0xF5,                                 // PUSH AF
                            0x3A, runs & 0xFF, runs >> 8,         // LD A,(runs)
                            0x3C,                                 // INC A
                            0x32, runs & 0xFF, runs >> 8,         // LD (runs),A
                            0xF1, 0xFB,        0xED,      0x4D};  // POP AF; EI; RETI
        int32_t address = handler;
        for (int byte : code) m.RAM.Store(address++, byte);
    }
};

enum class Change { Reset, Close, MoveBelow };

const char* Name(Change change) {
    switch (change) {
    case Change::Reset: return "A reset";
    case Change::Close: return "A closed";
    case Change::MoveBelow: return "A moved below B";
    }
    return "";
}

void Apply(TwoTimers& t, Change change) {
    switch (change) {
    case Change::Reset: t.a->Reset(); break;
    case Change::Close: t.a->Unload(); break;
    case Change::MoveBelow:
        t.a->ChoosePriorityEntry(1);  // entries 1 (its own), 3, 4, ...
        ASSERT_EQ(t.a->PriorityPosition(), 3);
        break;
    }
}

// A request made while interrupts are off stays pending; when its device
// is reset or closed it goes with it: the program's EI takes no interrupt
// (nothing pushed, interrupts still enabled), unless another device asks.
TEST(ChainWithProcessor, ARequestDoesNotOutliveItsDevice) {
    for (Change change : {Change::Reset, Change::Close}) {
        for (bool otherAsks : {false, true}) {
            SCOPED_TRACE(std::string(Name(change)) + (otherAsks ? ", B asks" : ", nothing else asks"));
            TwoTimers t;
            t.Run(TimerWithInterrupts(kPortA, 0x40) + Wait(40) +
                  (otherAsks ? TimerWithInterrupts(kPortB, 0x50) + Wait(40) : Bytes{}));
            ASSERT_TRUE(t.a->INTPending());
            ASSERT_TRUE(t.m.INTPending);
            Apply(t, change);

            t.Start(kEI + kIdle, 400);
            EXPECT_EQ(t.RunsA(), 0);
            if (otherAsks) {
                EXPECT_GE(t.RunsB(), 3) << "B's requests are served";
            } else {
                EXPECT_EQ(t.RunsB(), 0);
                EXPECT_FALSE(t.m.INTPending);
                EXPECT_TRUE(t.cpu.Registers().On(Register::IFF1)) << "no interrupt was taken";
                EXPECT_EQ(t.Reg(Register::SP), kStack) << "nothing was pushed";
                EXPECT_FALSE(t.cpu.LampLit(Lamp::INT));
            }
        }
    }
}

// A device below one that blocked the chain is served once the one above
// is reset, closed or moved below it, whether it was programmed before
// the change (its request waiting) or after it.
TEST(ChainWithProcessor, TheDeviceBelowIsServedAfterTheOneAboveChanges) {
    for (Change change : {Change::Reset, Change::Close, Change::MoveBelow}) {
        for (bool before : {true, false}) {
            SCOPED_TRACE(std::string(Name(change)) + (before ? ", B programmed before" : ", B programmed after"));
            TwoTimers t;
            t.Run(TimerWithInterrupts(kPortA, 0x40) + Wait(40));
            ASSERT_TRUE(t.a->INTPending());
            if (before) {
                t.Run(TimerWithInterrupts(kPortB, 0x50) + Wait(40));
                ASSERT_TRUE(t.b->INTPending());
                ASSERT_FALSE(t.b->IEIState()) << "A blocks B";
            }
            Apply(t, change);
            EXPECT_TRUE(t.b->IEIState());

            t.Start(kEI + (before ? Bytes{} : TimerWithInterrupts(kPortB, 0x50)) + kIdle, 600);
            EXPECT_GE(t.RunsB(), 3) << "B interrupts again and again";
        }
    }
}

// A device reset between the half that accepted its interrupt and the half
// that would serve it: the acceptance is taken back, the program goes on
// with interrupts enabled and takes the next request normally.
TEST(ChainWithProcessor, AnAcceptanceWhoseRequestWentAwayIsTakenBack) {
    TwoTimers t;
    t.Run(TimerWithInterrupts(kPortA, 0x40) + Wait(40));
    t.Start(kEI + kIdle, 0);
    for (int i = 0; i < 8 && !t.cpu.Registers().INTAccepted; ++i) t.Steps(1);
    ASSERT_TRUE(t.cpu.Registers().INTAccepted);
    t.a->Reset();
    t.Steps(40);
    EXPECT_FALSE(t.cpu.Registers().INTAccepted);
    EXPECT_TRUE(t.cpu.Registers().On(Register::IFF1));
    EXPECT_TRUE(t.cpu.Registers().On(Register::IFF2));
    EXPECT_EQ(t.Reg(Register::SP), kStack);
    EXPECT_FALSE(t.cpu.LampLit(Lamp::INT));
    EXPECT_EQ(t.RunsA(), 0);

    t.b->ServiceIORQ_WR(kPortB, 0x50);
    t.b->ServiceIORQ_WR(kPortB, 0x87);
    t.b->ServiceIORQ_WR(kPortB, 4);
    t.Steps(200);
    EXPECT_GE(t.RunsB(), 3);
}

// ---------------------------------------------------------------------------
// Random use of the chain

// A chain device that counts its acknowledges.
class CountedDevice : public testing::ChainDevice {
public:
    using ChainDevice::ChainDevice;
    int DeviceVector() override {
        ++acknowledges;
        return ChainDevice::DeviceVector();
    }
    int acknowledges = 0;
};

// Up to six devices (two and four channels) are loaded, closed, reset,
// moved, asked for interrupts, acknowledged through the processor's mode 2
// acceptance, released by RETI and the processor reset, in a seeded random
// order. After every step the chain must be what a real chain settles to:
// each device's IEI is the IEO of the device above it (True at the top),
// its IEO is its IEI unless it is pending or under service, and the
// processor's line is up exactly when a pending device has a True IEI. An
// accepted interrupt is always answered by the first such device.
class RandomChain {
public:
    explicit RandomChain(unsigned seed) : random_(seed) {
        // Mode 2 set-up, EI, NOP, DI; every vector leads to 0404H: JR $.
        const Bytes accept = {0x31, 0x00, 0xF0, 0xED, 0x5E, 0x3E, 0x02, 0xED, 0x47, 0xFB, 0x00, 0xF3};
        for (size_t k = 0; k < accept.size(); ++k) m.RAM.Store(kAccept + static_cast<int32_t>(k), accept[k]);
        for (int32_t k = 0; k < 256; ++k) m.RAM.Store(0x0200 + k, 0x04);
        m.RAM.Store(kHandler, 0x18);
        m.RAM.Store(kHandler + 1, 0xFE);
        m.RAM.Store(kReti, 0xED);
        m.RAM.Store(kReti + 1, 0x4D);
        cpu.LoadState();
        cpu.Reset();
    }

    // One random step, described for the failure message.
    std::string Step() {
        switch (Pick(9)) {
        case 0: return Load();
        case 1: return Close();
        case 2: return WithDevice("reset", [](CountedDevice& d) { d.Reset(); });
        case 3: return Move();
        case 4:
        case 5: return Request();
        case 6: return Accept();
        case 7: return Reti();
        default: cpu.Reset(); return "processor reset";
        }
    }

    // Empty when the chain is as it must be; else what is wrong.
    std::string Check() const {
        bool enabled = true;  // what the device above passes
        bool asking = false;
        for (int p = 1; p <= DaisyChainPositions; ++p) {
            const DaisyChainDevice* holder = m.Priority(p);
            if (!holder) continue;
            const CountedDevice* d = Find(holder);
            if (!d) return "position " + std::to_string(p) + " holds a device that has gone";
            if (d->PriorityPosition() != p) return "position " + std::to_string(p) + " holds a device placed elsewhere";
            if (d->IEIState() != enabled)
                return "IEI at position " + std::to_string(p) + " disagrees with the chain above";
            const bool blocks = d->INTPending() || d->INTUnderService();
            if (d->IEO() != (enabled && !blocks)) return "IEO at position " + std::to_string(p) + " is wrong";
            asking = asking || (enabled && d->INTPending());
            enabled = enabled && !blocks;
        }
        for (const auto& d : devices_)
            if (d->PriorityPosition() != NoPriorityPosition && m.Priority(d->PriorityPosition()) != d.get())
                return "a loaded device lost its position";
        if (m.INTPending != asking)
            return asking ? "the line is down while a device asks" : "the line is up for no device";
        return acceptError_;
    }
    // The chain's marks, for a failure message.
    std::string Marks() const { return testing::ChainMarks(m); }

private:
    static constexpr int32_t kAccept = 0x0100;
    static constexpr int32_t kReti = 0x0120;
    static constexpr int32_t kHandler = 0x0404;

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    const CountedDevice* Find(const DaisyChainDevice* device) const {
        if (!device) return nullptr;
        for (const auto& d : devices_)
            if (d.get() == device) return d.get();
        return nullptr;
    }

    template <class Action>
    std::string WithDevice(const char* what, Action action) {
        if (devices_.empty()) return "nothing to " + std::string(what);
        const int k = Pick(static_cast<int>(devices_.size()));
        action(*devices_[static_cast<size_t>(k)]);
        return std::string(what) + " device " + std::to_string(k);
    }

    std::string Load() {
        if (devices_.size() >= 6) return "no room";
        const int channels = Pick(2) == 0 ? 2 : 4;
        devices_.push_back(std::make_shared<CountedDevice>(m, channels, channels));
        devices_.back()->Load();
        return "load with " + std::to_string(channels) + " channels at " +
               std::to_string(devices_.back()->PriorityPosition());
    }

    std::string Close() {
        if (devices_.empty()) return "nothing to close";
        const auto k = static_cast<size_t>(Pick(static_cast<int>(devices_.size())));
        devices_[k]->Unload();
        devices_.erase(devices_.begin() + static_cast<std::ptrdiff_t>(k));
        return "close device " + std::to_string(k);
    }

    std::string Move() {
        return WithDevice("move", [this](CountedDevice& d) {
            d.ChoosePriorityEntry(Pick(std::min<int>(8, static_cast<int>(d.PriorityEntries().size()))));
        });
    }

    std::string Request() {
        return WithDevice("request", [this](CountedDevice& d) { d.RequestInterrupt(Pick(4)); });
    }

    // EI; NOP in mode 2: the line is taken at the end of the NOP, and the
    // next half serves it; DI follows when nothing was taken.
    std::string Accept() {
        const CountedDevice* first = nullptr;
        for (int p = 1; p <= DaisyChainPositions && !first; ++p)
            if (const CountedDevice* d = Find(m.Priority(p)); d && d->INTPending() && d->IEIState()) first = d;
        const bool line = m.INTPending;
        std::vector<int> before;
        for (const auto& d : devices_) before.push_back(d->acknowledges);
        StartAt(cpu, kAccept);
        for (int i = 0; i < 13; ++i) cpu.StepCPU();
        // Taken: the handler's JR $ was fetched; else the DI was, and runs.
        const bool taken = cpu.Registers()[Register::PC] == kHandler + 2;
        if (!taken) cpu.StepCPU();
        acceptError_.clear();
        if (taken != line)
            acceptError_ = taken ? "an interrupt was taken with the line down" : "the line was not taken";
        for (size_t k = 0; k < devices_.size(); ++k) {
            const bool acknowledged = devices_[k]->acknowledges > before[k];
            if (acknowledged != (taken && devices_[k].get() == first))
                acceptError_ = "the interrupt was not answered by the first device that asked";
        }
        return taken ? "accept" : "accept (none)";
    }

    std::string Reti() {
        StartAt(cpu, kReti);
        cpu.StepCPU();
        cpu.StepCPU();
        return "RETI";
    }

    std::mt19937 random_;
    Machine m;
    Processor cpu{m};
    std::vector<std::shared_ptr<CountedDevice>> devices_;
    std::string acceptError_;
};

TEST(ChainWithProcessor, RandomUseKeepsTheChainWhole) {
    for (unsigned seed = 1; seed <= 100; ++seed) {
        RandomChain chain(seed);
        std::vector<std::string> steps;
        for (int i = 0; i < 10000; ++i) {
            steps.push_back(chain.Step());
            const std::string wrong = chain.Check();
            if (wrong.empty()) continue;
            std::string last;
            for (size_t k = steps.size() > 8 ? steps.size() - 8 : 0; k < steps.size(); ++k) last += "\n  " + steps[k];
            FAIL() << "seed " << seed << ", step " << i << ": " << wrong << "; last steps:" << last << "\n  "
                   << chain.Marks();
        }
    }
}

}  // namespace
}  // namespace tessera
