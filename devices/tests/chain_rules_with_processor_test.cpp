// The daisy chain as the counter/timer, parallel and serial devices meet
// the processor in mode 2: a device whose requests and services are over
// blocks nobody, a RETI ends the service really in progress and passes a
// device that only asks, a source's own service holds it back, and a
// serial channel's receiver and transmitter are sources of their own.
// First short programs whose handlers log their entries and ends, then a
// randomised run of mixed devices against a model of the chain kept per
// interrupt source.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cpu/processor.h"
#include "devices/ctc.h"
#include "devices/dart.h"
#include "devices/pio.h"
#include "devices/tests/test_devices.h"
#include "machine/tests/poke.h"

namespace tessera {
namespace {

using Code = std::vector<int>;

Code Joined(std::initializer_list<Code> parts) {
    Code all;
    for (const Code& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// LD A,value; OUT (port),A
Code OutByte(int port, int value) { return {0x3E, value, 0xD3, port}; }
Code OutBytes(int port, std::initializer_list<int> values) {
    Code all;
    for (int v : values) all = Joined({all, OutByte(port, v)});
    return all;
}

// The handlers write their letters at the address kept in kLogPointer.
constexpr int32_t kLogPointer = 0x0F00;
constexpr int32_t kLogStart = 0x0F10;
// LD HL,(kLogPointer); LD (HL),letter; INC HL; LD (kLogPointer),HL
Code LogLetter(char letter) {
    return {0x2A, kLogPointer & 0xFF, kLogPointer >> 8, 0x36, letter, 0x23, 0x22, kLogPointer & 0xFF, kLogPointer >> 8};
}
// LD BC,n; loop: DEC BC; LD A,B; OR C; JR NZ,loop
Code Pause(int n) { return {0x01, n & 0xFF, n >> 8, 0x0B, 0x78, 0xB1, 0x20, 0xFB}; }

// Ports: counter/timer 00H-03H (channel c at c), serial 04H-07H (A data,
// B data, A control, B control), parallel 08H-0BH (A data, B data, A
// control, B control), wherever each device stands in the chain.
constexpr int kCTCBase = 0x00;
constexpr int kDARTBase = 0x04;
constexpr int kPIOBase = 0x08;
constexpr int kDARTAData = kDARTBase;
constexpr int kDARTBData = kDARTBase + 1;
constexpr int kDARTBControl = kDARTBase + 3;
// Vectors: counter/timer 10H + 2c, parallel port A 20H, serial 30H with
// status affects vector (channel A receive 3CH and transmit 38H, channel B
// receive 34H and transmit 30H).
constexpr int kCTCVector = 0x10;
constexpr int kPIOVector = 0x20;
constexpr int kDARTVector = 0x30;

// The handlers' letters and the vectors that lead to them.
struct HandlerLetter {
    char letter;
    int vector;
};
constexpr HandlerLetter kHandlerLetters[] = {
    {'C', kCTCVector},  // the counter/timer's channel 0
    {'P', kPIOVector},  // parallel port A
    {'A', 0x3C},        // serial channel A's receive
    {'S', 0x38},        // serial channel A's transmit
    {'R', 0x34},        // serial channel B's receive
    {'B', 0x30},        // serial channel B's transmit
};

// How one handler runs: it logs its upper-case letter on entry and its
// lower-case one at its end, and pauses in between.
struct HandlerPlan {
    // Whose handler, by kHandlerLetters.
    char letter;
    bool enablesFirst = false;  // starts with EI, so that others may nest
    Code body = {};             // after the entry's letter
    int pause = 40;             // rounds of the pause loop
    bool bareReti = false;      // ends with RETI alone, not EI; RETI
};

Code HandlerCode(const HandlerPlan& h) {
    const char lower = static_cast<char>(h.letter - 'A' + 'a');
    return Joined({h.enablesFirst ? Code{0xFB} : Code{},
                   {0xF5, 0xC5, 0xE5},  // PUSH AF; PUSH BC; PUSH HL
                   LogLetter(h.letter),
                   h.body,
                   Pause(h.pause),
                   LogLetter(lower),
                   {0xE1, 0xC1, 0xF1},  // POP HL; POP BC; POP AF
                   h.bareReti ? Code{} : Code{0xFB},
                   {0xED, 0x4D}});
}

enum class Kind { CTC, PIO, DART };

// A counter/timer (channel 0 counts CLK/TRG pulses, one zero count and
// request a pulse), a parallel device (port A input from a keyboard) and a
// serial device (each channel receives from a keyboard, with an interrupt
// at every key, and transmits to a LED line at once, with an interrupt
// when the byte is out), loaded in the chain order given, and a program
// that sets them up in mode 2, enables interrupts and idles.
class ChainProgram {
public:
    static constexpr int32_t kMainLoop = 0x0100;

    ChainProgram(std::initializer_list<Kind> order, const std::vector<HandlerPlan>& handlers) {
        for (Kind kind : order) {
            DeviceBase& device = kind == Kind::CTC   ? static_cast<DeviceBase&>(ctc)
                                 : kind == Kind::PIO ? static_cast<DeviceBase&>(pio)
                                                     : static_cast<DeviceBase&>(dart);
            device.Load();
            device.SetPortAddress(kind == Kind::CTC ? kCTCBase : kind == Kind::PIO ? kPIOBase : kDARTBase);
            device.ClickAddressSet(true);
        }
        pio.ChoosePeripheral(0, PeripheralKind::Keyboard);
        for (int ch = 0; ch < 2; ++ch) {
            dart.ChooseInputPeripheral(ch, PeripheralKind::Keyboard);
            dart.ChooseOutputPeripheral(ch, PeripheralKind::LEDLine);
            static_cast<LEDLineModel*>(dart.OutputPeripheral(ch))->SetDelayText("0");
        }

        const Code setUp = Joined({
            {0x31, 0x00, 0xF0, 0x3E, 0x02, 0xED, 0x47, 0xED, 0x5E},  // LD SP,F000H; LD A,02H; LD I,A; IM 2
            // Vector; channel 0: interrupt, counter, time constant 1.
            OutBytes(kCTCBase, {kCTCVector, 0xC5, 0x01}),
            // Port A: vector, input, interrupt enabled.
            OutBytes(kPIOBase + 2, {kPIOVector, 0x4F, 0x87}),
            // Channel B: vector; WR3 receiver on; WR1 status affects vector,
            // transmit and every-character receive interrupts.
            OutBytes(kDARTBControl, {0x02, kDARTVector, 0x03, 0xC1, 0x01, 0x16}),
            // Channel A: WR3 receiver on; WR1 transmit and receive interrupts.
            OutBytes(kDARTBase + 2, {0x03, 0xC1, 0x01, 0x12}),
            {0xFB, 0xC3, kMainLoop & 0xFF, kMainLoop >> 8},  // EI; JP main loop
        });
        Poke(m.RAM, 0x0000, setUp);
        Poke(m.RAM, kMainLoop, {0x18, 0xFE});  // JR $
        Poke(m.RAM, kLogPointer, {kLogStart & 0xFF, kLogStart >> 8});

        // Every vector leads to a handler that logs "?" and halts, but
        // those of the handlers given.
        constexpr int32_t stray = 0x0300;
        Poke(m.RAM, stray, Joined({LogLetter('?'), {0x76}}));
        for (int v = 0; v < 256; v += 2) Poke(m.RAM, 0x0200 + v, {stray & 0xFF, stray >> 8});
        int32_t address = 0x0400;
        for (const HandlerPlan& h : handlers) {
            const auto served = std::find_if(std::begin(kHandlerLetters), std::end(kHandlerLetters),
                                             [&](const HandlerLetter& l) { return l.letter == h.letter; });
            Poke(m.RAM, 0x0200 + served->vector, {address & 0xFF, address >> 8});
            const Code code = HandlerCode(h);
            Poke(m.RAM, address, code);
            handlerAt[h.letter] = {address, address + static_cast<int32_t>(code.size())};
            address += static_cast<int32_t>(code.size());
        }
        cpu.LoadState();
        cpu.Reset();
        for (int i = 0; i < 1000 && !InMainLoop(); ++i) cpu.StepCPU();
    }

    bool InMainLoop() const { return cpu.Registers()[Register::PC] == kMainLoop && cpu.Registers().FetchPending; }
    std::string Log() const {
        std::string log;
        const int32_t end = m.RAM.Read(kLogPointer) | m.RAM.Read(kLogPointer + 1) << 8;
        for (int32_t a = kLogStart; a < end && a < kLogStart + 64; ++a) log += static_cast<char>(m.RAM.Read(a));
        return log;
    }

    void Pulse() { ctc.ClockTriggerPulse(0); }
    void KeyIntoPIO() { static_cast<KeyboardModel*>(pio.Attached(0))->Type(u'p'); }
    void KeyIntoDART(int ch = 0) { static_cast<KeyboardModel*>(dart.InputPeripheral(ch))->Type(u'd'); }
    // Whether the processor is inside the handler of letter.
    bool InHandler(char letter) const {
        const auto [from, to] = handlerAt.at(letter);
        const int32_t pc = cpu.Registers()[Register::PC];
        return pc >= from && pc < to;
    }

    // An action taken once the log holds `after` letters (and, when asked,
    // once the processor is back in the main loop).
    struct Event {
        size_t after;
        bool inMainLoop;
        std::function<void(ChainProgram&)> action;
    };
    // Runs the program for 100,000 half-steps, taking the events in turn
    // and calling watch after every half-step, and gives the log.
    std::string Run(const std::vector<Event>& events, const std::function<void(ChainProgram&)>& watch = {}) {
        size_t next = 0;
        for (int i = 0; i < 100000; ++i) {
            if (next < events.size() && Log().size() == events[next].after &&
                (!events[next].inMainLoop || InMainLoop()))
                events[next++].action(*this);
            cpu.StepCPU();
            if (watch) watch(*this);
        }
        return Log();
    }

    Machine m;
    Processor cpu{m};
    CTCDevice ctc{m};
    PIODevice pio{m};
    DARTDevice dart{m};
    // Where each handler's code lies: its first address and the one after
    // it.
    std::map<char, std::pair<int32_t, int32_t>> handlerAt;
};

// Channel A's handler writes a byte to channel B, whose transmit request
// waits behind A's service; the timer's handler takes that request back
// (Reset Tx Int Pending). The serial device is then left with nothing
// pending and nothing in service, and must block nobody: the parallel
// device's key is served.
TEST(ChainRulesWithProcessor, AWithdrawalLeavesNoEmptyServiceBehind) {
    ChainProgram p({Kind::CTC, Kind::DART, Kind::PIO},
                   {{.letter = 'A', .body = OutByte(kDARTBData, 'x')},
                    {.letter = 'C', .body = OutByte(kDARTBControl, 0x28)},  // Reset Tx Int Pending
                    {.letter = 'P'},
                    {.letter = 'B'}});
    ASSERT_TRUE(p.InMainLoop());
    const std::string log = p.Run({
        {0, true, [](ChainProgram& q) { q.KeyIntoDART(); }},
        {1, false, [](ChainProgram& q) { q.Pulse(); }},  // while A's handler pauses
        {4, true, [](ChainProgram& q) { q.KeyIntoPIO(); }},
    });
    EXPECT_EQ(log, "AaCcPp") << testing::ChainMarks(p.m);
    EXPECT_FALSE(p.dart.INTUnderService());
    EXPECT_FALSE(p.m.INTPending);
}

// The timer's handler enables interrupts at once; channel A interrupts it,
// writes a byte to channel B and returns with a bare RETI, so channel B
// only asks. The timer's RETI ends the timer's service, not the serial
// device's request; channel B is served after it, and then the parallel
// device.
TEST(ChainRulesWithProcessor, ARetiPassesADeviceThatOnlyAsks) {
    ChainProgram p({Kind::DART, Kind::CTC, Kind::PIO},
                   {{.letter = 'C', .enablesFirst = true, .pause = 120},
                    {.letter = 'A', .body = OutByte(kDARTBData, 'x'), .bareReti = true},
                    {.letter = 'B'},
                    {.letter = 'P'}});
    ASSERT_TRUE(p.InMainLoop());
    const std::string log = p.Run({
        {0, true, [](ChainProgram& q) { q.Pulse(); }},
        {1, false, [](ChainProgram& q) { q.KeyIntoDART(); }},  // in the timer's handler
        {6, true, [](ChainProgram& q) { q.KeyIntoPIO(); }},
    });
    EXPECT_EQ(log, "CAacBbPp") << testing::ChainMarks(p.m);
    EXPECT_FALSE(p.ctc.INTUnderService());
    EXPECT_FALSE(p.m.INTPending);
}

// The parallel handler and the timer's handler both enable interrupts at
// once. A second pulse on the timer's channel while its handler runs waits
// for that handler's RETI, and then interrupts the parallel handler anew;
// a key into the serial device, below, waits for the parallel handler's
// end.
TEST(ChainRulesWithProcessor, AChannelsOwnServiceHoldsItBack) {
    ChainProgram p({Kind::CTC, Kind::PIO, Kind::DART}, {{.letter = 'P', .enablesFirst = true, .pause = 400},
                                                        {.letter = 'C', .enablesFirst = true, .pause = 60},
                                                        {.letter = 'A'}});
    ASSERT_TRUE(p.InMainLoop());
    const std::string log = p.Run({
        {0, true, [](ChainProgram& q) { q.KeyIntoPIO(); }},
        {1, false, [](ChainProgram& q) { q.Pulse(); }},        // in the parallel handler
        {2, false, [](ChainProgram& q) { q.Pulse(); }},        // in the timer's handler
        {5, false, [](ChainProgram& q) { q.KeyIntoDART(); }},  // back in the parallel handler
    });
    EXPECT_EQ(log, "PCcCcpAa") << testing::ChainMarks(p.m);
    EXPECT_FALSE(p.m.INTPending);
}

// IN A,(port): a receive handler reads its byte.
Code ReadByte(int port) { return {0xDB, port}; }

// Channel B's receive handler enables interrupts at once and, the first
// time only, sends a byte on channel B, whose transmit request waits behind
// the receive service. A key into channel A nests in it; channel A's
// handler sends a byte on A, and a second key reaches channel B meanwhile.
// Every source is served, each by its own handler: A's transmit nests in
// B's receive once A's receive is over, and B's second key and B's
// transmit follow B's first service in their order.
TEST(ChainRulesWithProcessor, EverySerialSourceIsServedByItsOwnHandler) {
    constexpr int32_t sent = 0x0F04;                                      // set once channel B's handler has sent
    const Code sendOnBOnce = {0x3A, sent & 0xFF, sent >> 8,               // LD A,(sent)
                              0xB7, 0x20,        0x06,                    // OR A; JR NZ,+6
                              0x3C, 0x32,        sent & 0xFF, sent >> 8,  // INC A; LD (sent),A
                              0xD3, kDARTBData};                          // OUT (B data),A
    ChainProgram p({Kind::CTC, Kind::DART, Kind::PIO},
                   {{.letter = 'R', .enablesFirst = true, .body = Joined({ReadByte(kDARTBData), sendOnBOnce})},
                    {.letter = 'A', .body = Joined({ReadByte(kDARTAData), OutByte(kDARTAData, 'y')})},
                    {.letter = 'S'},
                    {.letter = 'B'}});
    ASSERT_TRUE(p.InMainLoop());
    const std::string log = p.Run({
        {0, true, [](ChainProgram& q) { q.KeyIntoDART(1); }},
        {1, false, [](ChainProgram& q) { q.KeyIntoDART(0); }},  // in B's receive handler
        {2, false, [](ChainProgram& q) { q.KeyIntoDART(1); }},  // in A's receive handler
    });
    EXPECT_EQ(log, "RAaSsrRrBb") << testing::ChainMarks(p.m);
    EXPECT_FALSE(p.dart.INTUnderService());
    EXPECT_FALSE(p.m.INTPending);
}

// A channel's receiver ranks above its transmitter: a key that arrives
// while channel A's transmit handler runs with interrupts enabled nests in
// it. The parallel handler starts the transmitter.
TEST(ChainRulesWithProcessor, AKeyNestsInItsChannelsTransmitHandler) {
    ChainProgram p({Kind::CTC, Kind::DART, Kind::PIO}, {{.letter = 'P', .body = OutByte(kDARTAData, 'y')},
                                                        {.letter = 'S', .enablesFirst = true, .pause = 120},
                                                        {.letter = 'A', .body = ReadByte(kDARTAData)}});
    ASSERT_TRUE(p.InMainLoop());
    const std::string log = p.Run({
        {0, true, [](ChainProgram& q) { q.KeyIntoPIO(); }},
        {3, false, [](ChainProgram& q) { q.KeyIntoDART(0); }},  // in A's transmit handler
    });
    EXPECT_EQ(log, "PpSAas") << testing::ChainMarks(p.m);
    EXPECT_FALSE(p.m.INTPending);
}

// The serial handler enables interrupts and pauses; a timer pulse nests in
// it, and the timer's handler keeps interrupts off and ends with a bare
// RETI while a parallel key waits above the serial device. After that RETI
// the serial service is still open, and the processor's INT lamp says so
// until the serial handler's own RETI.
TEST(ChainRulesWithProcessor, TheIntLampStaysLitWhileAnInterruptedServiceIsOpen) {
    ChainProgram p({Kind::CTC, Kind::PIO, Kind::DART},
                   {{.letter = 'A', .enablesFirst = true, .body = ReadByte(kDARTAData), .pause = 120},
                    {.letter = 'C', .bareReti = true},
                    {.letter = 'P'}});
    ASSERT_TRUE(p.InMainLoop());
    int darkInTheSerialHandler = 0;
    int watched = 0;
    const std::string log = p.Run(
        {
            {0, true, [](ChainProgram& q) { q.KeyIntoDART(0); }},
            {1, false, [](ChainProgram& q) { q.Pulse(); }},       // in the serial handler
            {2, false, [](ChainProgram& q) { q.KeyIntoPIO(); }},  // in the timer's handler
        },
        [&](ChainProgram& q) {
            // Back in the serial handler after the timer's RETI.
            if (q.Log() != "ACc" || !q.InHandler('A') || !q.dart.INTUnderService()) return;
            ++watched;
            if (!q.cpu.LampLit(Lamp::INT)) ++darkInTheSerialHandler;
        });
    EXPECT_EQ(log, "ACcaPp") << testing::ChainMarks(p.m);
    EXPECT_GT(watched, 0);
    EXPECT_EQ(darkInTheSerialHandler, 0) << "of " << watched << " half-steps";
}

// ---------------------------------------------------------------------------
// Random use of a chain of real devices, against a model of the chain kept
// per interrupt source

// The chain as the rules describe it, one interrupt source at a time. A
// counter/timer or parallel channel is one source; a serial channel is two,
// its receiver and its transmitter, ranked receive A, transmit A, receive
// B, transmit B. The sources are ranked by their device's position and then
// by their rank inside the device. A source asks when it is pending and
// nothing ranked above it is pending or in service (its own service
// included); the processor acknowledges the source that asks, and it
// alone; a RETI, and the serial device's RETI command within that device,
// end the highest-ranked service in progress; Reset Tx Int Pending takes
// back the transmit request of its channel only. The model knows what each
// step does to a source and nothing of the devices' own state.
class SourceChainModel {
public:
    struct Source {
        bool pending = false;
        bool inService = false;
    };
    struct Unit {
        Kind kind;
        int position;
        std::vector<Source> sources;
    };
    using Ref = std::pair<size_t, int>;  // device, source

    // A serial channel's two sources.
    static int SerialSource(int channel, bool transmit) { return 2 * channel + (transmit ? 1 : 0); }

    void Add(Kind kind, int position) {
        units.push_back({kind, position, std::vector<Source>(kind == Kind::PIO ? 2 : 4)});
        Rank();
    }
    void Move(size_t d, int position) {
        units[d].position = position;
        Rank();
    }

    std::optional<Ref> Asking() const {
        for (Ref r : ranked_) {
            if (At(r).inService) return std::nullopt;
            if (At(r).pending) return r;
        }
        return std::nullopt;
    }
    bool Line() const { return Asking().has_value(); }
    bool AnyService() const {
        return std::any_of(ranked_.begin(), ranked_.end(), [&](Ref r) { return At(r).inService; });
    }

    void Request(Ref r) { At(r).pending = true; }
    void ResetTxIntPending(size_t d, int channel) { At({d, SerialSource(channel, true)}).pending = false; }
    std::optional<Ref> Acknowledge() {
        const std::optional<Ref> r = Asking();
        if (r) At(*r) = Source{.inService = true};
        return r;
    }
    std::optional<Ref> Reti() {
        for (Ref r : ranked_)
            if (At(r).inService) {
                At(r).inService = false;
                return r;
            }
        return std::nullopt;
    }
    // The serial device's own RETI command: its highest source in service.
    void DeviceReti(size_t d) {
        for (Source& s : units[d].sources)
            if (s.inService) {
                s.inService = false;
                return;
            }
    }
    void Reset(size_t d) {
        for (Source& s : units[d].sources) s = Source{};
    }
    bool PositionFree(int position) const {
        return std::none_of(units.begin(), units.end(), [&](const Unit& u) { return u.position == position; });
    }
    // Whether a serial channel has its receiver and its transmitter both
    // pending or in service, so that the two meet.
    bool SerialSourcesMeet() const {
        for (size_t d = 0; d < units.size(); ++d) {
            if (units[d].kind != Kind::DART) continue;
            for (int ch = 0; ch < 2; ++ch) {
                const Source& rx = At({d, SerialSource(ch, false)});
                const Source& tx = At({d, SerialSource(ch, true)});
                if ((rx.pending || rx.inService) && (tx.pending || tx.inService)) return true;
            }
        }
        return false;
    }

    std::vector<Unit> units;

private:
    Source& At(Ref r) { return units[r.first].sources[static_cast<size_t>(r.second)]; }
    const Source& At(Ref r) const { return units[r.first].sources[static_cast<size_t>(r.second)]; }
    void Rank() {
        ranked_.clear();
        for (size_t d = 0; d < units.size(); ++d)
            for (int c = 0; c < static_cast<int>(units[d].sources.size()); ++c) ranked_.emplace_back(d, c);
        std::sort(ranked_.begin(), ranked_.end(), [&](Ref a, Ref b) {
            return std::pair(units[a.first].position, a.second) < std::pair(units[b.first].position, b.second);
        });
    }

    std::vector<Ref> ranked_;  // the sources by position, then rank
};

// Two to five counter/timers, parallel and serial devices in one chain,
// under a processor in mode 2, used at random through the devices' own
// inputs (CLK/TRG pulses, keys, transmitted bytes, commands), the
// processor's acknowledge and RETI, resets and moves. Every counter/timer
// channel counts pulses and asks at each one; both parallel ports take
// keys; both serial channels take keys and send bytes at once, with status
// affects vector. Every chain holds a serial device. Device k has the
// vectors 10H * (k + 1) onwards; each vector leads to its own handler,
// JR $, so the handler reached names the source acknowledged.
class RandomMixedChain {
public:
    explicit RandomMixedChain(unsigned seed) : random_(seed) {
        std::vector<Kind> kinds(static_cast<size_t>(2 + Pick(4)));
        for (Kind& kind : kinds) kind = static_cast<Kind>(Pick(3));
        if (std::find(kinds.begin(), kinds.end(), Kind::DART) == kinds.end())
            kinds[static_cast<size_t>(Pick(static_cast<int>(kinds.size())))] = Kind::DART;
        for (int k = 0; k < static_cast<int>(kinds.size()); ++k) {
            const Kind kind = kinds[static_cast<size_t>(k)];
            std::shared_ptr<InterruptingDevice> device;
            if (kind == Kind::CTC) device = std::make_shared<CTCDevice>(m);
            if (kind == Kind::PIO) device = std::make_shared<PIODevice>(m);
            if (kind == Kind::DART) device = std::make_shared<DARTDevice>(m);
            device->Load();
            devices_.push_back(device);
            model_.Add(kind, k + 1);  // the first free position
            Attach(static_cast<size_t>(k));
            SetUp(static_cast<size_t>(k));
        }
        Poke(m.RAM, kAccept, {0xFB, 0x00, 0xF3});  // EI; NOP; DI
        Poke(m.RAM, kReti, {0xED, 0x4D});
        for (int v = 0; v < 256; v += 2) {
            const int32_t handler = kHandlers + 2 * v;
            Poke(m.RAM, 0x0200 + v, {handler & 0xFF, handler >> 8});
            Poke(m.RAM, handler, {0x18, 0xFE});  // JR $
        }
        cpu.LoadState();
        cpu.Reset();
        RegisterFile start = cpu.Registers();
        start.Set(Register::I, 0x02);
        start.Set(Register::IMFa, 1);
        start.Set(Register::IMFb, 1);
        cpu.LoadRegisters(start);
    }

    // One random step; what it was, for the failure message.
    std::string Step() {
        switch (Pick(12)) {
        case 0:
        case 1:
        case 2:
        case 3: return Request();
        case 4: return Withdraw();
        case 5: return SerialReti();
        case 6:
        case 7: return Accept();
        case 8:
        case 9: return Reti();
        case 10: return Reset();
        default: return Move();
        }
    }
    // Serves whatever is left, as a program that enables interrupts and
    // ends every handler with RETI would; false when that takes too long.
    bool Drain(const std::function<bool(const std::string&)>& stepDone) {
        for (int i = 0; i < 100; ++i) {
            if (model_.Line()) {
                if (!stepDone(Accept())) return true;
            } else if (model_.AnyService()) {
                if (!stepDone(Reti())) return true;
            } else {
                return true;
            }
        }
        return false;
    }

    // Empty when the devices and the processor's line are as the model
    // says; else what differs.
    std::string Check() const {
        if (!stepError_.empty()) return stepError_;
        if (m.INTPending != model_.Line()) return model_.Line() ? "the line is down" : "the line is up";
        for (size_t d = 0; d < devices_.size(); ++d) {
            if (devices_[d]->PriorityPosition() != model_.units[d].position)
                return "device " + std::to_string(d) + " stands at position " +
                       std::to_string(devices_[d]->PriorityPosition());
            const auto& sources = model_.units[d].sources;
            for (size_t c = 0; c < sources.size(); ++c) {
                const auto where = [&] { return " at device " + std::to_string(d) + " source " + std::to_string(c); };
                const auto [pending, inService] = Marks(d, static_cast<int>(c));
                if (pending != sources[c].pending)
                    return (sources[c].pending ? "a request is lost" : "a request stays") + where();
                if (inService != sources[c].inService)
                    return (sources[c].inService ? "a service ended" : "a service is in progress") + where();
            }
        }
        return "";
    }
    bool Idle() const { return !model_.Line() && !model_.AnyService(); }
    bool SerialSourcesMeet() const { return model_.SerialSourcesMeet(); }
    // The devices' marks and the model's, for a failure message.
    std::string State() const {
        std::string model = "model:";
        for (const SourceChainModel::Unit& u : model_.units) {
            model += " " + std::to_string(u.position) + " [";
            for (const SourceChainModel::Source& s : u.sources) {
                model += s.pending ? "P" : "-";
                model += s.inService ? "S " : "- ";
            }
            model.back() = ']';
        }
        return "devices: " + testing::ChainMarks(m) + "\n  " + model;
    }

private:
    static constexpr int32_t kAccept = 0x0100;
    static constexpr int32_t kReti = 0x0120;
    static constexpr int32_t kHandlers = 0x1000;  // vector v: kHandlers + 2v

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    Kind KindOf(size_t d) const { return model_.units[d].kind; }
    // The marks of the model's source c of device d: a serial device's by
    // the name of its channel's receiver or transmitter.
    std::pair<bool, bool> Marks(size_t d, int c) const {
        const InterruptingDevice& device = *devices_[d];
        if (KindOf(d) != Kind::DART) return {device.ChannelPending(c), device.ChannelInService(c)};
        static constexpr DARTSource kByRank[] = {DARTSource::ReceiveA, DARTSource::TransmitA, DARTSource::ReceiveB,
                                                 DARTSource::TransmitB};
        const auto& dart = static_cast<const DARTDevice&>(device);
        const DARTSource s = kByRank[c];
        return {dart.SourcePending(s), dart.SourceInService(s)};
    }
    int VectorBlock(size_t d) const { return 0x10 * static_cast<int>(d + 1); }

    void Attach(size_t d) {
        InterruptingDevice* device = devices_[d].get();
        if (auto* pio = dynamic_cast<PIODevice*>(device)) {
            for (int p = 0; p < 2; ++p) pio->ChoosePeripheral(p, PeripheralKind::Keyboard);
        } else if (auto* dart = dynamic_cast<DARTDevice*>(device)) {
            for (int ch = 0; ch < 2; ++ch) {
                dart->ChooseInputPeripheral(ch, PeripheralKind::Keyboard);
                dart->ChooseOutputPeripheral(ch, PeripheralKind::LEDLine);
                static_cast<LEDLineModel*>(dart->OutputPeripheral(ch))->SetDelayText("0");
            }
        }
    }

    // What a program writes to the device's ports after its reset.
    void SetUp(size_t d) {
        InterruptingDevice& device = *devices_[d];
        const int block = VectorBlock(d);
        switch (KindOf(d)) {
        case Kind::CTC:
            device.ServiceIORQ_WR(0, block);
            for (int c = 0; c < 4; ++c) {
                device.ServiceIORQ_WR(c, 0xC5);  // interrupt, counter, time constant follows
                device.ServiceIORQ_WR(c, 0x01);  // every pulse a zero count
            }
            break;
        case Kind::PIO:
            for (int p = 0; p < 2; ++p) {
                device.ServiceIORQ_WR(2 + p, block + 2 * p);
                device.ServiceIORQ_WR(2 + p, 0x4F);  // input
            }
            // The input handshake's first Ready is handed over before the
            // interrupts are enabled.
            device.ClockTick(2);
            for (int p = 0; p < 2; ++p) device.ServiceIORQ_WR(2 + p, 0x87);
            break;
        case Kind::DART:
            device.ServiceIORQ_WR(3, 0x02);
            device.ServiceIORQ_WR(3, block);
            for (int ch = 0; ch < 2; ++ch) {
                device.ServiceIORQ_WR(2 + ch, 0x03);
                device.ServiceIORQ_WR(2 + ch, 0xC1);  // receiver on
                device.ServiceIORQ_WR(2 + ch, 0x01);
                // Transmit and every-character receive interrupts; channel
                // B: status affects vector.
                device.ServiceIORQ_WR(2 + ch, ch == 0 ? 0x12 : 0x16);
            }
            break;
        }
    }

    // The source a vector names.
    std::optional<SourceChainModel::Ref> SourceOf(int vector) const {
        const size_t d = static_cast<size_t>(vector >> 4) - 1;
        if (d >= devices_.size()) return std::nullopt;
        switch (KindOf(d)) {
        case Kind::CTC: return std::pair(d, (vector >> 1) & 3);
        case Kind::PIO: return std::pair(d, (vector >> 1) & 1);
        // Channel A adds 08H, a receive 04H.
        case Kind::DART: return std::pair(d, SourceChainModel::SerialSource((vector & 0x08) ? 0 : 1, !(vector & 0x04)));
        }
        return std::nullopt;
    }

    std::string Request() {
        const size_t d = static_cast<size_t>(Pick(static_cast<int>(devices_.size())));
        const int c = Pick(KindOf(d) == Kind::DART ? 2 : static_cast<int>(model_.units[d].sources.size()));
        const std::string where = " on device " + std::to_string(d) + " channel " + std::to_string(c);
        InterruptingDevice* device = devices_[d].get();
        switch (KindOf(d)) {
        case Kind::CTC:
            static_cast<CTCDevice*>(device)->ClockTriggerPulse(c);
            model_.Request({d, c});
            return "pulse" + where;
        case Kind::PIO:
            static_cast<KeyboardModel*>(static_cast<PIODevice*>(device)->Attached(c))->Type(u'k');
            model_.Request({d, c});
            return "key" + where;
        case Kind::DART: {
            auto* dart = static_cast<DARTDevice*>(device);
            if (Pick(2) == 0) {
                static_cast<KeyboardModel*>(dart->InputPeripheral(c))->Type(u'k');
                model_.Request({d, SourceChainModel::SerialSource(c, false)});
                return "key" + where;
            }
            dart->ServiceIORQ_WR(c, 0x55);
            dart->ClockTick(2);
            dart->ClockTick(2);  // the LED line takes the byte
            model_.Request({d, SourceChainModel::SerialSource(c, true)});
            return "byte sent" + where;
        }
        }
        return "";
    }

    // Reset Tx Int Pending on a serial channel.
    std::string Withdraw() {
        for (size_t d = 0; d < devices_.size(); ++d) {
            if (KindOf(d) != Kind::DART || Pick(2) == 0) continue;
            const int ch = Pick(2);
            devices_[d]->ServiceIORQ_WR(2 + ch, 0x28);
            model_.ResetTxIntPending(d, ch);
            return "reset Tx int pending on device " + std::to_string(d) + " channel " + std::to_string(ch);
        }
        return "no withdrawal";
    }

    // The serial device's own RETI command (38H to channel A).
    std::string SerialReti() {
        for (size_t d = 0; d < devices_.size(); ++d) {
            if (KindOf(d) != Kind::DART || Pick(2) == 0) continue;
            devices_[d]->ServiceIORQ_WR(2, 0x38);
            model_.DeviceReti(d);
            return "RETI command to device " + std::to_string(d);
        }
        return "no RETI command";
    }

    // Makes the next half a fetch at pc with a fresh stack.
    void StartAt(int32_t pc) {
        RegisterFile start = cpu.Registers();
        start.Set(Register::PC, pc);
        start.Set(Register::SP, 0xF000);
        start.FetchPending = true;
        cpu.LoadRegisters(start);
    }

    // EI; NOP; DI: a request is taken at the end of the NOP, and the next
    // half enters its handler; DI follows when none was.
    std::string Accept() {
        const bool line = m.INTPending;
        StartAt(kAccept);
        for (int i = 0; i < 5; ++i) cpu.StepCPU();
        const int32_t pc = cpu.Registers()[Register::PC];
        const bool taken = pc >= kHandlers && pc < kHandlers + 0x202;
        cpu.StepCPU();  // JR $, or DI
        const std::optional<SourceChainModel::Ref> expected = model_.Acknowledge();
        if (taken != line) {
            stepError_ = taken ? "an interrupt was taken with the line down" : "the line was not taken";
        } else if (taken) {
            const int vector = (pc - 2 - kHandlers) / 2;
            const std::optional<SourceChainModel::Ref> got = SourceOf(vector);
            if (!expected)
                stepError_ = "vector " + std::to_string(vector) + " acknowledged while no source asks";
            else if (got != expected)
                stepError_ = "vector " + std::to_string(vector) + " acknowledged, not that of device " +
                             std::to_string(expected->first) + " source " + std::to_string(expected->second);
        }
        return taken ? "acknowledge" : "acknowledge (none)";
    }

    std::string Reti() {
        StartAt(kReti);
        cpu.StepCPU();
        cpu.StepCPU();
        const std::optional<SourceChainModel::Ref> ended = model_.Reti();
        return ended ? "RETI (device " + std::to_string(ended->first) + " source " + std::to_string(ended->second) + ")"
                     : "RETI (no service)";
    }

    std::string Reset() {
        const size_t d = static_cast<size_t>(Pick(static_cast<int>(devices_.size())));
        devices_[d]->Reset();
        model_.Reset(d);
        SetUp(d);
        return "reset device " + std::to_string(d);
    }

    // To a free position among the first eight, or its own.
    std::string Move() {
        const size_t d = static_cast<size_t>(Pick(static_cast<int>(devices_.size())));
        const int target = 1 + Pick(8);
        if (target != model_.units[d].position && !model_.PositionFree(target)) return "no move";
        const std::vector<int>& entries = devices_[d]->PriorityEntries();
        const auto entry = std::find(entries.begin(), entries.end(), target);
        if (entry == entries.end()) {
            stepError_ = "position " + std::to_string(target) + " is not offered";
            return "move";
        }
        devices_[d]->ChoosePriorityEntry(static_cast<int>(entry - entries.begin()));
        model_.Move(d, target);
        return "move device " + std::to_string(d) + " to " + std::to_string(target);
    }

    std::mt19937 random_;
    Machine m;
    Processor cpu{m};
    std::vector<std::shared_ptr<InterruptingDevice>> devices_;
    SourceChainModel model_;
    std::string stepError_;
};

TEST(ChainRulesWithProcessor, RandomMixedDevicesFollowTheSourceModel) {
    int meetings = 0;  // sequences in which a serial channel's two sources met
    for (unsigned seed = 1; seed <= 4000; ++seed) {
        RandomMixedChain chain(seed);
        std::vector<std::string> steps;
        std::string wrong;
        bool met = false;
        const auto stepDone = [&](const std::string& step) {
            steps.push_back(step);
            met = met || chain.SerialSourcesMeet();
            wrong = chain.Check();
            return wrong.empty();
        };
        for (int i = 0; i < 150 && wrong.empty(); ++i) stepDone(chain.Step());
        if (wrong.empty()) {
            steps.push_back("-- drain");
            if (!chain.Drain(stepDone)) wrong = "the requests are never all served";
            if (wrong.empty() && !chain.Idle()) wrong = "not idle after the drain";
        }
        meetings += met ? 1 : 0;
        if (wrong.empty()) continue;
        std::string last;
        for (size_t k = steps.size() > 12 ? steps.size() - 12 : 0; k < steps.size(); ++k) last += "\n  " + steps[k];
        FAIL() << "seed " << seed << ", step " << steps.size() << ": " << wrong << "; last steps:" << last << "\n  "
               << chain.State();
    }
    EXPECT_GT(meetings, 3000) << "receive and transmit requests of one serial channel seldom meet";
}

}  // namespace
}  // namespace tessera
