#pragma once
// The serial device of the rack: two channels, A = 0 and B = 1, modelled on
// the Z80 DART. Each channel has the read registers RR0 and RR1, the write
// registers WR0 (register pointer and commands), WR1, WR3, WR4 and WR5, a
// transmit and a receive data register, an output peripheral that takes the
// transmitted bytes after its ready delay and an input peripheral whose
// bytes are received while the receiver is enabled. The interrupt vector
// (WR2) is common to the device and written through channel B. No serial
// timing is modelled: the format bits are stored and shown only.
//
// Ports within the device's four: base + 0 A data, + 1 B data, + 2 A
// control, + 3 B control.
//
// A control write goes to the register the pointer (WR0 bits 0 to 2) names
// and returns the pointer to 0, so a channel is set up with pairs: a WR0
// byte that names register n, then the byte for register n.
//   DARTDevice dart(machine);
//   dart.Load();
//   dart.ServiceIORQ_WR(2, 0x18);                             // channel A reset
//   dart.ServiceIORQ_WR(2, 0x03); dart.ServiceIORQ_WR(2, 0xC1);  // WR3: Rx enable
//   dart.ChooseOutputPeripheral(0, PeripheralKind::Screen);
//   dart.ServiceIORQ_WR(0, 'A');   // reaches the screen after its delay
//
// A reset leaves "Tx buffer empty" set, so that a polled transmit loop
// can start at once.
//
// Each channel's receiver and transmitter are interrupt sources of their
// own, as on the chip: each has its own request and its own service, and
// an acknowledge takes one of them alone.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "devices/interrupting_device.h"
#include "devices/peripherals.h"

namespace tessera {

// The seven registers of a channel, in the order of the panel's lamp rows.
enum class DARTReg : uint8_t { RR0, RR1, WR0, WR1, WR3, WR4, WR5 };
inline constexpr int DARTRegisterCount = 7;

// The bits the device acts on.
struct DARTBit {
    // RR0
    static constexpr int RxCharacterAvailable = 0x01;
    static constexpr int InterruptPending = 0x02;
    static constexpr int TxBufferEmpty = 0x04;
    // WR0
    static constexpr int Pointer = 0x07;
    static constexpr int Command = 0x38;
    // WR1
    static constexpr int TxInterruptEnable = 0x02;
    static constexpr int StatusAffectsVector = 0x04;
    static constexpr int RxInterruptMode = 0x18;
    // WR3
    static constexpr int RxEnable = 0x01;
};

// The WR0 commands (bits 3 to 5).
enum class DARTCommand : uint8_t {
    Null = 0x00,
    NotUsed = 0x08,
    ResetExternalStatus = 0x10,
    ChannelReset = 0x18,
    InterruptOnNextRx = 0x20,
    ResetTxInterrupt = 0x28,
    ErrorReset = 0x30,
    ReturnFromInterrupt = 0x38,  // channel A only
};

// The device's interrupt sources in the order of their priority: each
// channel's receiver above its transmitter, channel A above channel B.
enum class DARTSource : uint8_t { ReceiveA, TransmitA, ReceiveB, TransmitB };
inline constexpr int DARTSourceCount = 4;
constexpr DARTSource ReceiveSource(int ch) { return static_cast<DARTSource>(2 * (ch & 1)); }
constexpr DARTSource TransmitSource(int ch) { return static_cast<DARTSource>(2 * (ch & 1) + 1); }

// The label beside the lamp of bit `bit` of register r of channel ch while
// the register holds value: a fixed caption, or for the lamp that carries a
// multi-bit field the name of the field's value (WR0's pointer and command,
// WR1's receive interrupt mode, the character lengths, stop bits and clock
// mode). Empty where the lamp has no label on that channel: "INT függő tár"
// is channel A's only and "Státusz->vektor" channel B's.
std::string DARTLampLabel(int ch, DARTReg r, int bit, int value);
// The data label: "Adott/vett érték" and the byte.
std::string DARTDataText(int value);

// What the serial device asks its window to redraw beyond DeviceView.
class DARTView {
public:
    virtual ~DARTView() = default;
    // The lamps and labels of register r of channel ch.
    virtual void RegisterChanged(int /*ch*/, DARTReg /*r*/) {}
    // The data label of channel ch.
    virtual void DataChanged(int /*ch*/) {}
    // The vector lamps and label.
    virtual void VectorChanged() {}
    // A peripheral of channel ch was replaced (or removed).
    virtual void PeripheralChanged(int /*ch*/) {}
};

class DARTDevice : public InterruptingDevice, public PeripheralOwner {
public:
    static constexpr int Channels = 2;
    // The longest peripheral delay the transmitter waits for.
    static constexpr int MaxDelay = 32767;
    // TxCounter while no byte waits for the transmitter.
    static constexpr int32_t NoByte = -1;

    explicit DARTDevice(Machine& machine);
    ~DARTDevice() override;

    void SetDARTView(DARTView* view) { dartView_ = view; }

    // --- Registers -------------------------------------------------------
    int Register(int ch, DARTReg r) const { return channel(ch).regs[static_cast<size_t>(r)]; }
    // Stores the value and redraws; never runs a command.
    void SetRegister(int ch, DARTReg r, int value);
    // A WR0 write: stores the value and runs its command on channel ch.
    void WriteWR0(int ch, int value);
    int InterruptVector() const { return interruptVector_; }
    void SetInterruptVector(int value);
    // RR2, the vector as a control read of channel B's register 2 gives
    // it: with status affects vector, that of the source in service of the
    // highest priority, while one is; otherwise the vector as written.
    int VectorByte() const;
    // The chain's marks of one source.
    bool SourcePending(DARTSource s) const { return ChannelPending(static_cast<int>(s)); }
    bool SourceInService(DARTSource s) const { return ChannelInService(static_cast<int>(s)); }
    // The byte last written for transmission or received, whichever came
    // last (the data label).
    int DataShown(int ch) const { return channel(ch).shown; }
    int RxData(int ch) const { return channel(ch).rxData; }
    int32_t TxCounter(int ch) const { return channel(ch).txCounter; }

    // --- Panel -----------------------------------------------------------
    // Turns bit b of register r of channel ch over through the setter; on
    // WR0 it is a WR0 write, whose command runs.
    void ClickRegisterBit(int ch, DARTReg r, int bit);
    // Turns vector bit 1 to 7 over.
    void ClickVectorBit(int bit);
    // A value typed into the entry box, masked to its field.
    void EnterVector(int value) { SetInterruptVector(value); }

    // --- Peripherals -----------------------------------------------------
    // Replaces channel ch's input or output peripheral by a new one of the
    // kind; None leaves the socket empty. Choosing the kind already
    // attached, or a kind the socket's list does not offer, changes
    // nothing. Returns whether it did.
    bool ChooseInputPeripheral(int ch, PeripheralKind kind);
    bool ChooseOutputPeripheral(int ch, PeripheralKind kind);
    const PeripheralSocket& InputSocket(int ch) const { return channel(ch).input; }
    const PeripheralSocket& OutputSocket(int ch) const { return channel(ch).output; }
    PeripheralKind InputKind(int ch) const { return channel(ch).input.Kind(); }
    PeripheralKind OutputKind(int ch) const { return channel(ch).output.Kind(); }
    PeripheralModel* InputPeripheral(int ch) const { return channel(ch).input.Model(); }
    PeripheralModel* OutputPeripheral(int ch) const { return channel(ch).output.Model(); }

    // --- Bus side --------------------------------------------------------
    int ServiceIORQ_RD(int a) override;
    void ServiceIORQ_WR(int a, int value) override;
    // The transmitters, channel A then B.
    void ClockTick(int t) override;
    // A byte from the input peripheral of channel ch.
    void Strobe(int ch, int value) override;

    void Load() override;
    // The "&Törlés" button: the interrupt state and both channels reset;
    // the vector keeps its value.
    void Reset() override;

    LifeSpan& Life() override { return BusDevice::Life(); }
    const LifeSpan& Life() const { return BusDevice::Life(); }

protected:
    // The vector the processor gets for source c: with status affects
    // vector it names the source (receive 04H, transmit 00H, channel A
    // 08H more).
    int ChannelVector(int c) const override;

private:
    struct Channel {
        std::array<int16_t, DARTRegisterCount> regs{};
        int16_t txData = 0;
        int16_t rxData = 0;
        int16_t shown = 0;
        int32_t txCounter = NoByte;
        bool firstRxDone = false;
        PeripheralSocket input{ConnectList::SerialInput};
        PeripheralSocket output{ConnectList::SerialOutput};
    };
    const Channel& channel(int ch) const { return channels_[static_cast<size_t>(ch & 1)]; }
    Channel& channel(int ch) { return channels_[static_cast<size_t>(ch & 1)]; }

    void ControlWrite(int ch, int value);
    int ControlRead(int ch) const;
    void DataWrite(int ch, int value);
    int DataRead(int ch);
    void RunCommand(int ch, DARTCommand command);
    void ChannelReset(int ch);
    void ChangeRR0(int ch, int andMask, int orMask);
    void Show(int ch, int value);
    void Request(DARTSource s) { RequestInterrupt(static_cast<int>(s)); }
    void Transmit(int ch, int t);
    bool ChoosePeripheral(int ch, PeripheralSocket& socket, PeripheralKind kind);

    std::array<Channel, Channels> channels_{};
    int16_t interruptVector_ = 0;
    DARTView* dartView_ = nullptr;
};

}  // namespace tessera
