#include "devices/ctc.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "number_text/number_parse.h"

namespace tessera {

namespace {

// Captions of control-word bits 1 to 7: {set, clear}.
constexpr const char* kBitCaptions[8][2] = {
    {"", ""},
    {"Törlés", "Folyamatos"},
    {"TC következik", "Nem TC következik"},
    {"Trigger=Clk/Trg", "Trigger=Auto"},
    {"Felfutó él", "Lefutó él"},
    {"Előosztó=256", "Előosztó=16"},
    {"Mode=Számláló", "Mode=Időzítő"},
    {InterruptEnabledCaption, InterruptDisabledCaption},
};

}  // namespace

std::string ControlBitCaption(int bit, bool set) { return kBitCaptions[bit & 7][set ? 0 : 1]; }

std::string TimeConstantText(int value) { return "Idő konstans: " + DeviceByteText(value); }

std::string DownCounterText(int value) { return "Visszaszámláló: " + DeviceByteText(value); }

CTCDevice::CTCDevice(Machine& machine) : InterruptingDevice(machine, Channels, Channels) {}

// ---------------------------------------------------------------------------
// Bus

int CTCDevice::ServiceIORQ_RD(int a) { return DownCounter(a); }

void CTCDevice::ServiceIORQ_WR(int a, int value) {
    ChannelsChanging();
    const int c = a & (Channels - 1);
    value &= 0xFF;
    if (Channel(c).control & CTCControl::TimeConstantFollows)
        WriteTimeConstant(c, value);
    else if (!(value & CTCControl::Control))
        StoreVector(value);  // whichever channel's port it came to
    else
        StoreControlWord(c, value);
}

int CTCDevice::ChannelVector(int c) const { return (interruptVector_ + 2 * c) & 0xFF; }

void CTCDevice::WorkDueChannels(int t) {
    // Channels 0 to 3 in turn. A cascade pulse may start the next channel
    // during the loop; it then takes its own tick in the same call.
    tickInProgress_ = t;
    for (int c = 0; (timerChannels_ >> c) != 0; ++c)
        if (((timerChannels_ >> c) & 1) && Channel(c).workAt <= now_) WorkChannel(c);
    tickInProgress_ = 0;
    int64_t next = INT64_MAX;
    for (int c = 0; c < Channels; ++c)
        if ((timerChannels_ >> c) & 1) next = std::min(next, Channel(c).workAt);
    nextWork_ = next;
}

namespace {
// Counts until the zero count: the down counter, 256 for a reloaded 0, and
// 0 while a reload is due.
int Remaining(int downCounter, bool reloadedZero) { return downCounter != 0 ? downCounter : reloadedZero ? 256 : 0; }
}  // namespace

void CTCDevice::WorkChannel(int c) {
    Sync(c);
    ChannelRegisters& ch = Channel(c);
    const int factor = Factor(ch);
    // The reload takes no ticks from the prescaler; at most one count per
    // channel and tick.
    if (ch.downCounter == 0 && !ch.reloadedZero) {
        CountStep(c);
    } else if (ch.prescalerCount >= factor) {
        ch.prescalerCount -= factor;
        CountStep(c);
    }
    const int remaining = Remaining(ch.downCounter, ch.reloadedZero);
    if (remaining == 0) {
        ch.workAt = AnyTick;
        return;
    }
    const int countsAhead = panel_ ? 1 : remaining;
    ch.workAt = now_ + (factor - ch.prescalerCount) + int64_t{countsAhead - 1} * factor;
}

CTCDevice::Gathered CTCDevice::GatheredTicks(const ChannelRegisters& ch) const {
    const int32_t prescaler = ch.prescalerCount + static_cast<int32_t>(now_ - ch.syncedAt);
    const int remaining = Remaining(ch.downCounter, ch.reloadedZero);
    if (remaining == 0) return {0, prescaler};
    const int factor = Factor(ch);
    const int counts = std::max(0, std::min(prescaler / factor, remaining - 1));
    return {counts, prescaler - counts * factor};
}

void CTCDevice::Sync(int c) {
    ChannelRegisters& ch = Channel(c);
    const Gathered gathered = GatheredTicks(ch);
    ch.syncedAt = now_;
    ch.prescalerCount = gathered.prescaler;
    if (gathered.counts == 0) return;
    ch.downCounter = static_cast<int16_t>(Remaining(ch.downCounter, ch.reloadedZero) - gathered.counts);
    ch.reloadedZero = false;
    if (panel_) panel_->CounterChanged(c);
}

int32_t CTCDevice::PrescalerCount(int c) const {
    const ChannelRegisters& ch = Channel(c);
    return ((timerChannels_ >> Slot(c)) & 1) ? GatheredTicks(ch).prescaler : ch.prescalerCount;
}

int CTCDevice::DownCounter(int c) const {
    const ChannelRegisters& ch = Channel(c);
    if (!((timerChannels_ >> Slot(c)) & 1)) return ch.downCounter;
    const int counts = GatheredTicks(ch).counts;
    return counts == 0 ? ch.downCounter : Remaining(ch.downCounter, ch.reloadedZero) - counts;
}

void CTCDevice::SetPanel(CTCView* panel) {
    // A panel shows every count, so the channels are worked at each while
    // one is set. The panel that goes is told nothing more; the new one
    // draws the whole device when it is set.
    panel_ = nullptr;
    ChannelsChanging();
    panel_ = panel;
}

void CTCDevice::ChannelsChanging() {
    for (int c = 0; c < Channels; ++c) {
        if (!((timerChannels_ >> c) & 1)) continue;
        Sync(c);
        Channel(c).workAt = AnyTick;
    }
    nextWork_ = AnyTick;
}

void CTCDevice::RefreshTimerChannels(int c) {
    ChannelRegisters& ch = Channel(c);
    const unsigned bit = 1u << c;
    const bool timer = ch.state == ChannelState::running && !(ch.control & CTCControl::CounterMode);
    if (timer == ((timerChannels_ & bit) != 0)) return;
    if (timer) {
        // A channel started inside a tick takes that tick too.
        timerChannels_ |= bit;
        ch.syncedAt = now_ - tickInProgress_;
        ch.workAt = AnyTick;
        nextWork_ = AnyTick;
    } else {
        Sync(c);
        timerChannels_ &= ~bit;
    }
}

// ---------------------------------------------------------------------------
// Registers

void CTCDevice::StoreControlWord(int c, int word) {
    word &= 0xFE;
    ChannelRegisters& ch = Channel(c);
    if (word & CTCControl::Reset) {
        ch.state = ChannelState::reset;
        StoreTimeConstant(c, 0);
        ClearDownCounter(c);
    }
    // Every store is a pulse, judged by the previous word and the state
    // just set: a running counter-mode channel counts it, a waiting one
    // starts.
    ClockTriggerPulse(c);
    ch.control = static_cast<int16_t>(word);
    RefreshTimerChannels(c);
    if (panel_) panel_->ControlChanged(c);
}

void CTCDevice::WriteTimeConstant(int c, int value) {
    StoreTimeConstant(c, value);
    ChannelRegisters& ch = Channel(c);
    if (ch.state == ChannelState::reset) {
        StoreControlWord(c, ch.control & ~(CTCControl::Reset | CTCControl::TimeConstantFollows));
        ch.state = (ch.control & CTCControl::Trigger) ? ChannelState::pulse : ChannelState::running;
        RefreshTimerChannels(c);
    } else {
        StoreControlWord(c, ch.control & ~CTCControl::TimeConstantFollows);
    }
}

void CTCDevice::StoreTimeConstant(int c, int value) {
    Channel(c).timeConstant = static_cast<int16_t>(value & 0xFF);
    if (panel_) panel_->ControlChanged(c);
}

void CTCDevice::StoreDownCounter(int c, int value) {
    ChannelRegisters& ch = Channel(c);
    value &= 0xFF;
    ch.downCounter = static_cast<int16_t>(value);
    ch.reloadedZero = false;
    ch.zeroCountLamp = value == 0;
    if (panel_) panel_->CounterChanged(c);
    if (value != 0) return;
    if (c + 1 < Channels && ch.cascade) ClockTriggerPulse(c + 1);
    if (ch.control & CTCControl::InterruptEnable) RequestInterrupt(c);
}

void CTCDevice::ClearDownCounter(int c) {
    ChannelRegisters& ch = Channel(c);
    ch.downCounter = 0;
    ch.reloadedZero = false;
    ch.zeroCountLamp = false;
    if (panel_) panel_->CounterChanged(c);
}

void CTCDevice::CountStep(int c) {
    ChannelRegisters& ch = Channel(c);
    if (ch.downCounter != 0 || ch.reloadedZero) {
        StoreDownCounter(c, ch.downCounter - 1);
    } else if (ch.timeConstant != 0) {
        StoreDownCounter(c, ch.timeConstant);
    } else {
        // A time constant of 0 stands for 256 counts: no zero count now.
        ClearDownCounter(c);
        ch.reloadedZero = true;
    }
}

void CTCDevice::CounterPulse(int c) {
    ChannelRegisters& ch = Channel(c);
    if (ch.downCounter != 0 || ch.reloadedZero) {
        CountStep(c);
        return;
    }
    // A counter at 0 loads the time constant and counts this pulse at once,
    // so a zero count comes at every time-constant-th pulse (256th for 0).
    StoreDownCounter(c, (ch.timeConstant == 0 ? 256 : ch.timeConstant) - 1);
}

void CTCDevice::StoreVector(int value) {
    interruptVector_ = static_cast<int16_t>(value & 0xF8);
    if (panel_) panel_->VectorChanged();
}

void CTCDevice::ClockTriggerPulse(int c) {
    ChannelsChanging();
    if (c < 0 || c >= Channels) return;
    ChannelRegisters& ch = Channel(c);
    if (ch.state == ChannelState::running && (ch.control & CTCControl::CounterMode)) CounterPulse(c);
    // The pulse that starts a channel does not count.
    if (ch.state == ChannelState::pulse) {
        ch.state = ChannelState::running;
        RefreshTimerChannels(c);
    }
}

void CTCDevice::Reset() {
    ChannelsChanging();
    StoreVector(0);
    InterruptingDevice::Reset();
    // The reset bit alone: the channel stops with time constant and down
    // counter 0 and every caption of the "clear" column but "Törlés".
    for (int c = 0; c < Channels; ++c) StoreControlWord(c, CTCControl::Reset);
}

// ---------------------------------------------------------------------------
// Panel

void CTCDevice::ClickControlBit(int c, int bit) {
    ChannelsChanging();
    if (c < 0 || c >= Channels || bit < 1 || bit > 7) return;
    StoreControlWord(c, Channel(c).control ^ (1 << bit));
}

void CTCDevice::ClickVectorBit(int bit) {
    if (bit < 3 || bit > 7) return;
    StoreVector(interruptVector_ ^ (1 << bit));
}

void CTCDevice::ClickLink(int c) {
    if (c < 0 || c + 1 >= Channels) return;
    Channel(c).cascade = !Channel(c).cascade;
    if (panel_) panel_->CascadeChanged(c);
}

bool CTCDevice::ApplyEntry(EntryTarget target, std::string_view text) {
    ChannelsChanging();
    if (text.empty() || text.size() > MaxEntryDigits) return false;
    std::string digits;
    for (char ch : text) {
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
        digits += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    const int value = HexToLong(digits);
    const int c = target.channel;
    if (c < 0 || c >= Channels) return false;
    switch (target.field) {
    case EntryTarget::Field::Address: SetPortAddress(value); break;
    case EntryTarget::Field::Vector: StoreVector(value); break;
    case EntryTarget::Field::TimeConstant:
        // As the processor's write when the channel waits for a time
        // constant (it may start the channel), else the register alone.
        if (Channel(c).control & CTCControl::TimeConstantFollows)
            WriteTimeConstant(c, value & 0xFF);
        else
            StoreTimeConstant(c, value);
        break;
    case EntryTarget::Field::DownCounter: StoreDownCounter(c, value); break;
    }
    return true;
}

}  // namespace tessera
