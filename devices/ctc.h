#pragma once
// The counter/timer device of the rack: four channels, each an 8-bit down
// counter that counts device ticks through a prescaler (timer mode) or
// pulses on its CLK/TRG input (counter mode), reports every zero count on
// its ZC/TO lamp, can clock the next channel with it (the cascade link) and
// can request an interrupt. Its registers are those of the Z80 CTC: a
// control word, a time constant and a down counter per channel, and one
// interrupt vector whose bits 1 and 2 name the channel.
//
// Ports: base + c is channel c. A write is the channel's time constant when
// its control word asked for one, else the vector (bit 0 clear) or a new
// control word (bit 0 set); a read gives the down counter and changes
// nothing.
//
// A channel programmed as timer with interrupts, time constant 10:
//   CTCDevice ctc(machine);
//   ctc.Load();
//   ctc.ServiceIORQ_WR(0, 0x87);   // interrupt, timer, prescaler 16, reset
//   ctc.ServiceIORQ_WR(0, 10);     // time constant: the channel runs
//   // the first tick loads 10 into the down counter, every 8th tick counts
//   // one down: a zero count (and a request) every 80 ticks.
//
// In timer mode a count that reaches 0 reloads the time constant at the
// channel's next tick, which takes no prescaler ticks; a time constant of 0
// counts 256: the reload puts 0 in the down counter without a zero count,
// and the next zero count comes 256 counts later. In counter mode the pulse
// that finds the down counter at 0 loads the time constant and counts at
// once, so after the time constant is written every time-constant-th pulse
// is a zero count (every 256th for 0).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/interrupting_device.h"

namespace tessera {

// The bits of a channel's control word.
struct CTCControl {
    static constexpr int Control = 0x01;              // in a write: control word, not vector
    static constexpr int Reset = 0x02;                // stops the channel
    static constexpr int TimeConstantFollows = 0x04;  // the next write is the time constant
    static constexpr int Trigger = 0x08;              // wait for a CLK/TRG pulse before running
    static constexpr int Edge = 0x10;                 // rising edge; no effect on counting
    static constexpr int Prescaler256 = 0x20;         // timer prescaler 256 (clear: 16)
    static constexpr int CounterMode = 0x40;          // counts CLK/TRG pulses (clear: ticks)
    static constexpr int InterruptEnable = 0x80;      // a zero count requests an interrupt
};

enum class ChannelState : uint8_t {
    reset,  // stopped; waits for a time constant
    pulse,  // time constant loaded; waits for a first CLK/TRG pulse
    running,
};

// What the panel's entry box edits.
struct EntryTarget {
    enum class Field : uint8_t { Address, Vector, TimeConstant, DownCounter };
    Field field = Field::Address;
    int channel = 0;  // for the time constant and the down counter
    bool operator==(const EntryTarget&) const = default;
};

// The caption beside the lamp of control-word bit 1 to 7, for the bit set
// or clear ("Törlés" / "Folyamatos", ...).
std::string ControlBitCaption(int bit, bool set);
// The time-constant and down-counter labels: "Idő konstans: 0A (10)",
// "Visszaszámláló: 00 (0)".
std::string TimeConstantText(int value);
std::string DownCounterText(int value);

// What the device asks its panel to redraw, besides the common parts.
class CTCView {
public:
    virtual ~CTCView() = default;
    // The control word's lamps and captions and the time-constant label.
    virtual void ControlChanged(int /*channel*/) {}
    // The down-counter label and the ZC/TO lamp.
    virtual void CounterChanged(int /*channel*/) {}
    // The link picture right of the channel.
    virtual void CascadeChanged(int /*channel*/) {}
    // The vector lamps and label.
    virtual void VectorChanged() {}
};

class CTCDevice : public InterruptingDevice {
public:
    static constexpr int Channels = 4;
    // The entry box takes at most this many hex digits.
    static constexpr int MaxEntryDigits = 4;

    explicit CTCDevice(Machine& machine);

    void SetPanel(CTCView* panel);

    // --- Registers -------------------------------------------------------
    int InterruptVector() const { return interruptVector_; }
    int ChannelControl(int c) const { return Channel(c).control; }
    bool ControlBit(int c, int bit) const { return (Channel(c).control >> bit) & 1; }
    int TimeConstant(int c) const { return Channel(c).timeConstant; }
    int DownCounter(int c) const;
    ChannelState State(int c) const { return Channel(c).state; }
    int32_t PrescalerCount(int c) const;
    // Channel c's zero count clocks channel c + 1 (channels 0 to 2).
    bool Cascade(int c) const { return Channel(c).cascade; }
    bool ZeroCountLamp(int c) const { return Channel(c).zeroCountLamp; }

    // --- Bus -------------------------------------------------------------
    int ServiceIORQ_RD(int a) override;
    void ServiceIORQ_WR(int a, int value) override;
    // Advances the running timer-mode channels, 0 to 3 in turn; at most one
    // count per channel and tick. Most ticks only add to the device time.
    void ClockTick(int t) override {
        now_ += t;
        if (now_ >= nextWork_) WorkDueChannels(t);
    }

    // --- Panel -----------------------------------------------------------
    // A click on the lamp or caption of control-word bit 1 to 7: the word
    // with that bit turned over is stored, with all its effects.
    void ClickControlBit(int c, int bit);
    // A click on the lamp of vector bit 3 to 7.
    void ClickVectorBit(int bit);
    // A click on the link picture right of channel c (0 to 2).
    void ClickLink(int c);
    // A pulse on channel c's CLK/TRG input: its button, the zero count of a
    // linked channel c - 1, and every control-word store.
    void ClockTriggerPulse(int c);
    // Enter in the entry box: text (hex digits, at most MaxEntryDigits) is
    // applied to target, masked to the field. An empty text, or one that is
    // no such number, applies nothing. Returns whether it applied.
    bool ApplyEntry(EntryTarget target, std::string_view text);

    // The "&Törlés" button, also run while loading: vector 0, the chain
    // state cleared, every channel stopped with control word 02H, time
    // constant and down counter 0. Cascade links and prescalers stay.
    void Reset() override;

protected:
    int ChannelVector(int c) const override;

private:
    struct ChannelRegisters {
        int16_t control = 0;
        int16_t timeConstant = 0;
        int16_t downCounter = 0;
        ChannelState state = ChannelState::reset;
        bool cascade = false;
        bool zeroCountLamp = false;
        // The down counter holds a reloaded time constant 0: its next count
        // is the first of 256, not a reload.
        bool reloadedZero = false;
        int32_t prescalerCount = 0;
        // While the channel runs as a timer: the device time up to which
        // prescalerCount holds the ticks, and the time of its next count
        // or reload (AnyTick for a reload due).
        int64_t syncedAt = 0;
        int64_t workAt = 0;
    };
    static constexpr int64_t AnyTick = INT64_MIN;

    static size_t Slot(int c) { return static_cast<size_t>(c & (Channels - 1)); }
    static int Factor(const ChannelRegisters& ch) { return (ch.control & CTCControl::Prescaler256) ? 256 : 16; }
    const ChannelRegisters& Channel(int c) const { return channels_[Slot(c)]; }
    ChannelRegisters& Channel(int c) { return channels_[Slot(c)]; }

    void StoreControlWord(int c, int word);
    // A time constant as the processor writes it while one is due: it
    // starts a stopped channel (or one waiting for its pulse).
    void WriteTimeConstant(int c, int value);
    void StoreTimeConstant(int c, int value);
    // Any down-counter value; 0 is a zero count.
    void StoreDownCounter(int c, int value);
    // 0 without a zero count (control-word reset and device reset).
    void ClearDownCounter(int c);
    // One count step: down by one, or the reload of a counter at 0.
    void CountStep(int c);
    // A counter-mode pulse: a count step, except that a counter at 0 loads
    // the time constant and counts in the same pulse.
    void CounterPulse(int c);
    void StoreVector(int value);
    // Keeps the set of running timer-mode channels that ClockTick walks.
    void RefreshTimerChannels(int c);

    // Most ticks change nothing but the prescalers, and most counts nothing
    // but the down counter, so a running timer takes its ticks and counts
    // when it has work: ClockTick only adds t to the device time until the
    // first channel's workAt (its zero count or reload; with a panel that
    // shows every count, its next count), and then brings up to date and
    // works only the channels whose time has come. Working a channel whose
    // time has not come is harmless: it is the plain tick (prescaler up,
    // count when it reaches the factor, reload a counter at 0). A tick's t
    // is taken to be at most the prescaler factor (the processor's is 2),
    // so that no tick counts twice.
    void WorkDueChannels(int t);
    void WorkChannel(int c);
    // The counts a running timer made since its last sync, short of its
    // zero count (which is always worked at its own tick), and the
    // prescaler after them.
    struct Gathered {
        int counts;
        int32_t prescaler;
    };
    Gathered GatheredTicks(const ChannelRegisters& ch) const;
    // The prescaler and down counter hold every tick of the device time so far.
    void Sync(int c);
    // Before a channel changes from outside its own work: every prescaler
    // is brought up to date and every channel is worked at the next tick.
    void ChannelsChanging();

    CTCView* panel_ = nullptr;
    std::array<ChannelRegisters, Channels> channels_{};
    unsigned timerChannels_ = 0;  // bit c: channel c runs in timer mode
    int64_t now_ = 0;             // device time: the sum of every tick's t
    int64_t nextWork_ = 0;        // the earliest workAt of the running timers (none: never)
    int tickInProgress_ = 0;      // t of the tick being worked, 0 outside one
    int16_t interruptVector_ = 0;
};

}  // namespace tessera
