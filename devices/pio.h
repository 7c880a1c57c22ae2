#pragma once
// The parallel I/O device: two ports, A = 0 and B = 1, each with
// a mode (output, input, bidirectional, bit control), a data register with a
// Ready/Strobe handshake towards the peripheral attached to it, an interrupt
// vector and interrupt control with a mask for bit-control mode.
//
// Ports within the device's four: base + 0 A data, + 1 B data, + 2 A
// control, + 3 B control. The attached peripheral takes output bytes through
// PortValue and sends input bytes through Strobe.
//
// A reset clears the data registers too, so an IN after it never reads a
// stale byte; port A's bidirectional mode needs port B in bit control only
// (B's mask may be anything).
//
//   auto pio = std::make_shared<PIODevice>(machine);
//   pio->Load();
//   pio->SetPortAddress(0x40); pio->ClickAddressSet(true);
//   pio->ChoosePeripheral(0, PeripheralKind::LEDLine);  // LED line on port A
#include <array>
#include <memory>
#include <string>

#include "devices/interrupting_device.h"
#include "devices/peripherals.h"

namespace tessera {

// The label that names a port's mode, from its mode word (bits 6 and 7):
// "Mode: Kimenet (0)" to "Mode: Bit vezérlés (3)".
std::string PIOModeLabel(int mode);
// The caption beside the lamp of interrupt control bit 4 to 7 for the
// interrupt control word `control`: what the bit means while it is set or
// clear ("Maszk következik" / "Nem maszk következik", ...). Empty for bits
// 0 to 3, which have no lamp.
std::string PIOInterruptControlLabel(int bit, int control);

// What the parallel device asks its window to redraw beyond DeviceView
// (the registers come through DeviceView::RegistersChanged).
class PIOView {
public:
    virtual ~PIOView() = default;
    // The Ready and Strobe lamps and the data label of port p.
    virtual void HandshakeChanged(int /*p*/) {}
    // Port p's attached peripheral was replaced (or removed).
    virtual void PeripheralChanged(int /*p*/) {}
};

class PIODevice : public InterruptingDevice, public PeripheralOwner {
public:
    static constexpr int ModeOutput = 0x00;
    static constexpr int ModeInput = 0x40;
    static constexpr int ModeBidirectional = 0x80;
    static constexpr int ModeBitControl = 0xC0;
    // A handshake counter above this restarts at 0.
    static constexpr int CounterLimit = 30000;

    explicit PIODevice(Machine& machine);
    ~PIODevice() override;

    // The window's view of the handshake and the peripherals; the window
    // drops itself with SetPIOView(nullptr).
    void SetPIOView(PIOView* view) { pioView_ = view; }

    // --- Registers ------------------------------------------------------
    int PortMode(int p) const { return port(p).mode; }
    int IOControl(int p) const { return port(p).ioControl; }
    int InterruptVector(int p) const { return port(p).vector; }
    int InterruptControl(int p) const { return port(p).intControl; }
    int MaskControl(int p) const { return port(p).mask; }
    int PortData(int p) const { return port(p).data; }
    bool IOControlFollows(int p) const { return port(p).ioControlFollows; }
    bool MaskFollows(int p) const { return port(p).maskFollows; }
    bool ReadyState(int p) const { return port(p).ready; }
    bool StrobeLamp(int p) const { return port(p).strobeMark; }
    int HandshakeCounter(int p) const { return port(p).counter; }

    // Setters; each redraws the port's lamps and labels.
    void SetPortMode(int p, int word);
    void SetIOControl(int p, int value);
    void SetInterruptVector(int p, int value);
    void SetInterruptControl(int p, int value);
    void SetMaskControl(int p, int value);
    // Starts an output on port p: data, Ready, restart mark.
    void WriteReady(int p, int value);

    // --- Panel ----------------------------------------------------------
    // Turns bit b of a register row over through its setter.
    enum class Row { Mode, IOControl, Vector, InterruptControl, Mask };
    void ClickRegisterBit(Row row, int p, int b);
    // Port A cycles 0, 1, 2, 3; port B skips the bidirectional mode.
    void ClickModeLabel(int p);
    // The value typed into the entry box (HexToLong of the text), set as the
    // address (target "addr") or a port's vector.
    void EnterAddress(int value) { SetPortAddress(value & 0xFC); }
    void EnterVector(int p, int value) { SetInterruptVector(p, value & 0xFE); }

    // --- Peripherals -----------------------------------------------------
    // Replaces port p's peripheral by a new one of the kind (None leaves
    // the port without one); an input kind gets this device as its owner.
    void ChoosePeripheral(int p, PeripheralKind kind);
    const PeripheralSocket& Socket(int p) const { return port(p).socket; }
    PeripheralKind AttachedKind(int p) const { return port(p).socket.Kind(); }
    PeripheralModel* Attached(int p) const { return port(p).socket.Model(); }

    // --- Bus side --------------------------------------------------------
    int ServiceIORQ_RD(int a) override;
    void ServiceIORQ_WR(int a, int value) override;
    void ClockTick(int t) override;
    // An input byte from the peripheral of port p.
    void Strobe(int p, int value) override;

    void Reset() override;

    LifeSpan& Life() override { return BusDevice::Life(); }
    const LifeSpan& Life() const { return BusDevice::Life(); }

protected:
    int ChannelVector(int c) const override { return port(c).vector; }

private:
    struct Port {
        int16_t mode = 0;
        int16_t ioControl = 0;
        int16_t vector = 0;
        int16_t intControl = 0;
        int16_t mask = 0;
        int16_t data = 0;
        bool ioControlFollows = false;
        bool maskFollows = false;
        bool ready = false;
        bool restartMark = false;
        bool strobeMark = false;
        int32_t counter = 0;
        PeripheralSocket socket{ConnectList::Parallel};
    };
    const Port& port(int p) const { return ports_[p & 1]; }
    Port& port(int p) { return ports_[p & 1]; }
    void ControlWord(int p, int v);
    void DataWrite(int p, int v);
    int DataRead(int p) const;
    bool BidirectionalA() const { return ports_[0].mode == ModeBidirectional && ports_[1].mode == ModeBitControl; }
    void SetReady(int p, bool ready);
    void SetStrobeLamp(int p, bool lit);
    void Registers();
    void Handshake(int p);

    std::array<Port, 2> ports_{};
    PIOView* pioView_ = nullptr;
};

}  // namespace tessera
