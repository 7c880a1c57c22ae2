/*
 * Emulates a two-port parallel interface between the processor's bus and a peripheral on each
 * port. Bus writes are split by address into data bytes and control words; the latter go through
 * the same setters as panel clicks. In the handshake modes an output byte is only latched and
 * marked Ready, and later ClockTick calls run Handshake, which hands it over once the peripheral's
 * delay has passed. Input travels the other way through Strobe, which latches the byte for
 * DataRead and may request an interrupt. Both directions share a port's data, Ready and Strobe
 * marks.
 */
#include "devices/pio.h"

namespace tessera {

namespace {

// The mode labels by mode (the mode word's bits 7 and 6).
constexpr const char* kModeLabels[4] = {"Mode: Kimenet (0)", "Mode: Bemenet (1)", "Mode: Kétirányú (2)",
                                        "Mode: Bit vezérlés (3)"};

// Captions of interrupt control bits 4 to 7: {set, clear}.
constexpr const char* kInterruptControlCaptions[4][2] = {
    {"Maszk következik", "Nem maszk következik"},
    {"Aktív H szint", "Aktív L szint"},
    {"ÉS művelet", "VAGY művelet"},
    {InterruptEnabledCaption, InterruptDisabledCaption},
};

}  // namespace

std::string PIOModeLabel(int mode) { return kModeLabels[(mode >> 6) & 3]; }

std::string PIOInterruptControlLabel(int bit, int control) {
    if (bit < 4 || bit > 7) return {};
    return kInterruptControlCaptions[bit - 4][((control >> bit) & 1) ? 0 : 1];
}

PIODevice::PIODevice(Machine& machine) : InterruptingDevice(machine, 2, 2) {}

PIODevice::~PIODevice() {
    // Unload while the device is whole; its input peripherals' links to it
    // read empty from now on.
    Unload();
    BusDevice::Life().End();
}

void PIODevice::Registers() {
    if (view()) view()->RegistersChanged();
}

void PIODevice::SetReady(int p, bool ready) {
    port(p).ready = ready;
    if (pioView_) pioView_->HandshakeChanged(p);
}

void PIODevice::SetStrobeLamp(int p, bool lit) {
    port(p).strobeMark = lit;
    if (pioView_) pioView_->HandshakeChanged(p);
}

// ---------------------------------------------------------------------------
// Setters

void PIODevice::SetPortMode(int p, int word) {
    // Only bits 7 and 6 select the mode, so 4FH and 40H both give ModeInput.
    const int m = word & 0xC0;
    Port& pt = port(p);
    pt.ioControlFollows = false;
    bool ready = false;
    if (m == ModeInput) ready = true;
    if (m == ModeBitControl) {
        pt.ioControlFollows = true;
        // Port B carries A's input handshake while A is bidirectional.
        if ((p & 1) == 1 && ports_[0].mode == ModeBidirectional) ready = true;
    }
    pt.strobeMark = false;
    // Port B in bit control starts out Ready when A is bidirectional and not otherwise. Together
    // with the test above, this gives the same result whichever port is set first.
    if ((p & 1) == 0 && ports_[1].mode == ModeBitControl) {
        ports_[1].ready = (m == ModeBidirectional);
        ports_[1].strobeMark = false;
        if (pioView_) pioView_->HandshakeChanged(1);
    }
    pt.mode = static_cast<int16_t>(m);
    SetReady(p, ready);
    Registers();
}

void PIODevice::SetIOControl(int p, int value) {
    port(p).ioControl = static_cast<int16_t>(value & 0xFF);
    Registers();
}

void PIODevice::SetInterruptVector(int p, int value) {
    port(p).vector = static_cast<int16_t>(value & 0xFE);
    Registers();
}

void PIODevice::SetInterruptControl(int p, int value) {
    port(p).intControl = static_cast<int16_t>(value & 0xF0);
    Registers();
}

void PIODevice::SetMaskControl(int p, int value) {
    port(p).mask = static_cast<int16_t>(value & 0xFF);
    Registers();
}

void PIODevice::WriteReady(int p, int value) {
    Port& pt = port(p);
    pt.data = static_cast<int16_t>(value & 0xFF);
    // Makes the next Handshake zero the counter instead of delivering. A second write before
    // delivery therefore replaces the byte and starts the wait over.
    pt.restartMark = true;
    SetReady(p, true);
}

// ---------------------------------------------------------------------------
// Panel

void PIODevice::ClickRegisterBit(Row row, int p, int b) {
    if (b < 0 || b > 7) return;
    const int bit = 1 << b;
    auto flip = [bit](int v) { return (v & bit) ? v - bit : v + bit; };
    switch (row) {
    case Row::Mode:
        if (b >= 6) SetPortMode(p, flip(PortMode(p)));
        break;
    case Row::IOControl: SetIOControl(p, flip(IOControl(p))); break;
    case Row::Vector:
        if (b >= 1) SetInterruptVector(p, flip(InterruptVector(p)));
        break;
    case Row::InterruptControl:
        if (b >= 4) {
            const int v = flip(InterruptControl(p));
            SetInterruptControl(p, v);
            // Keeps the panel in step with ControlWord: with bit 4 set, the next control word is
            // taken as the mask.
            port(p).maskFollows = (v & 0x10) != 0;
        }
        break;
    case Row::Mask: SetMaskControl(p, flip(MaskControl(p))); break;
    }
}

// Relies on SetPortMode to drop the carry: from C0H the sum is 100H, which becomes mode 0.
void PIODevice::ClickModeLabel(int p) {
    const int mode = PortMode(p);
    if ((p & 1) == 1 && mode == ModeInput)
        SetPortMode(p, ModeBitControl);
    else
        SetPortMode(p, mode + 0x40);
}

// ---------------------------------------------------------------------------
// Peripherals

void PIODevice::ChoosePeripheral(int p, PeripheralKind kind) {
    if (!port(p).socket.Attach(kind, *this, p & 1)) return;
    if (pioView_) pioView_->PeripheralChanged(p & 1);
}

// ---------------------------------------------------------------------------
// Bus side

void PIODevice::ControlWord(int p, int v) {
    Port& pt = port(p);
    // An awaited direction or mask byte may hold any bits, so both flags are tested before the low
    // bits are decoded. Otherwise an even word is a vector, and a low digit of F, 7 or 3 selects
    // the mode, the interrupt control or its enable bit alone; other odd words change nothing. For
    // example, 97H stores 90H and makes the next word the mask.
    if (pt.ioControlFollows) {
        pt.ioControlFollows = false;
        SetIOControl(p, v);
    } else if (pt.maskFollows) {
        pt.maskFollows = false;
        SetMaskControl(p, v);
        // Bit 4 announces a mask still to come, so it goes out once the mask has arrived; bits 7
        // to 5 stay.
        SetInterruptControl(p, pt.intControl & ~0x10);
    } else if ((v & 1) == 0) {
        SetInterruptVector(p, v & 0xFE);
    } else if ((v & 0x0F) == 0x0F) {
        SetPortMode(p, v);
    } else if ((v & 0x0F) == 0x07) {
        SetInterruptControl(p, v & 0xF0);
        pt.maskFollows = (v & 0x10) != 0;
    } else if ((v & 0x0F) == 0x03) {
        SetInterruptControl(p, (pt.intControl & 0x7F) | (v & 0x80));
    }
}

void PIODevice::DataWrite(int p, int v) {
    Port& pt = port(p);
    switch (pt.mode) {
    case ModeOutput: WriteReady(p, v); break;
    case ModeInput: break;
    case ModeBidirectional:
        if ((p & 1) == 0 && BidirectionalA()) WriteReady(0, v);
        break;
    case ModeBitControl: {
        // A set ioControl bit is an input and keeps its latched value; a clear one takes the
        // written bit. With ioControl F0H, data A5H and v 3CH the result is ACH, which reaches the
        // peripheral at once, without Ready or a delay.
        pt.data = static_cast<int16_t>((pt.data & pt.ioControl) | (v & ~pt.ioControl & 0xFF));
        if (pioView_) pioView_->HandshakeChanged(p);
        if (PeripheralModel* attached = pt.socket.Model()) attached->PortValue(pt.data);
        break;
    }
    default: break;
    }
}

int PIODevice::DataRead(int p) const {
    const Port& pt = port(p);
    switch (pt.mode) {
    case ModeInput:
    case ModeBitControl: return pt.data;
    // While A is bidirectional its input arrives through port B's Strobe and is latched there, so
    // A's own data can hold the output byte.
    case ModeBidirectional: return ((p & 1) == 0 && BidirectionalA()) ? ports_[1].data : 0;
    default: return 0;
    }
}

int PIODevice::ServiceIORQ_RD(int a) {
    if (a & 2) return 0;
    return DataRead(a & 1) & 0xFF;
}

void PIODevice::ServiceIORQ_WR(int a, int value) {
    value &= 0xFF;
    if (a & 2)
        ControlWord(a & 1, value);
    else
        DataWrite(a & 1, value);
}

// Runs after ClockTick has advanced the counter. With a delay of 10 and ticks of 4, the first tick
// after a write zeroes the counter, the next two bring it to 4 and 8, and the fourth reaches 12
// and delivers. The Strobe lamp lit then goes out at the port's next tick.
void PIODevice::Handshake(int p) {
    Port& pt = port(p);
    if (pt.strobeMark) SetStrobeLamp(p, false);
    if (!pt.restartMark && pt.ready && pt.socket.Model()) {
        if (pt.counter > pt.socket.Model()->ReadyDelayValue()) {
            // The peripheral may be replaced by what it does; keep it alive.
            const std::shared_ptr<PeripheralModel> keep = pt.socket.Shared();
            keep->PortValue(pt.data);
            // Cleared without SetReady because the SetStrobeLamp call that follows redraws both
            // lamps.
            pt.ready = false;
            SetStrobeLamp(p, true);
            if (pt.intControl & 0x80) RequestInterrupt(p);
        }
    }
    // Comes after the delivery test, so the tick that clears the mark does not deliver, even with
    // a delay of 0.
    if (pt.restartMark) {
        pt.counter = 0;
        pt.restartMark = false;
    }
    if (pt.counter > CounterLimit) pt.counter = 0;
}

void PIODevice::ClockTick(int t) {
    for (int p = 0; p < 2; ++p) {
        Port& pt = ports_[static_cast<size_t>(p)];
        pt.counter += t;
        // Nothing waits and nothing is lit: only the counter runs.
        if (!pt.strobeMark && !pt.restartMark && !pt.ready) {
            if (pt.counter > CounterLimit) pt.counter = 0;
            continue;
        }
        Handshake(p);
    }
}

void PIODevice::Strobe(int p, int value) {
    p &= 1;
    value &= 0xFF;
    Port& pt = port(p);
    // Port B takes this path even in bit control while A is bidirectional, because the byte is
    // then A's input.
    if (pt.mode != ModeBitControl || (p == 1 && ports_[0].mode == ModeBidirectional)) {
        pt.data = static_cast<int16_t>(value);
        pt.strobeMark = true;
        SetReady(p, false);
        if (pt.intControl & 0x80) RequestInterrupt(p);
        return;
    }
    bool match = false;
    if (pt.intControl & 0x80) {
        const int changed = (pt.data ^ value) & 0xFF;
        if (changed != 0 && (changed & pt.mask) == 0 && (changed & ~pt.ioControl & 0xFF) == 0) {
            const bool activeHigh = (pt.intControl & 0x20) != 0;
            // AND: every unmasked input bit must be at the active level. With ioControl 0FH, mask
            // FCH and active high, bits 0 and 1 are watched: 03H matches and 01H does not.
            if (pt.intControl & 0x40) {
                match = true;
                for (int b = 0; b < 8; ++b) {
                    const int bit = 1 << b;
                    if ((pt.mask & bit) || !(pt.ioControl & bit)) continue;
                    const bool high = (value & bit) != 0;
                    if (high != activeHigh) {
                        match = false;
                        break;
                    }
                }
            } else {
                // OR looks at the direction of the change: bit 2 going from 0 to 1 matches when
                // active high, and its return to 0 when active low.
                const bool allHigh = (changed & value) == changed;
                match = activeHigh ? allHigh : !allHigh;
            }
        }
    }
    // Stored only after the comparison, which needs the previous byte, and before the request, so
    // that the new byte is already readable when the interrupt is raised.
    pt.data = static_cast<int16_t>(value);
    if (pioView_) pioView_->HandshakeChanged(p);
    if (match) RequestInterrupt(p);
}

void PIODevice::Reset() {
    for (int p = 0; p < 2; ++p) {
        SetPortMode(p, ModeOutput);
        SetIOControl(p, 0);
        SetInterruptVector(p, 0);
        SetInterruptControl(p, 0);
        SetMaskControl(p, 0);
        Port& pt = port(p);
        pt.data = 0;  // ruling: an IN after a reset never returns a stale byte
        pt.ioControlFollows = false;
        pt.maskFollows = false;
        pt.strobeMark = false;
        // Comes last so that the view's redraw finds the port's data and marks already cleared.
        SetReady(p, false);
    }
    InterruptingDevice::Reset();
}

}  // namespace tessera
