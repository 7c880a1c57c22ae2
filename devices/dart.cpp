#include "devices/dart.h"

#include <algorithm>

namespace tessera {

namespace {

constexpr size_t Index(DARTReg r) { return static_cast<size_t>(r); }

// The register a control write reaches, by the pointer; the pointers
// 2, 6 and 7 reach none of the channel's own (2 is the vector on channel B).
constexpr std::array<int, 8> WrittenRegister{
    static_cast<int>(DARTReg::WR0), static_cast<int>(DARTReg::WR1), -1, static_cast<int>(DARTReg::WR3),
    static_cast<int>(DARTReg::WR4), static_cast<int>(DARTReg::WR5), -1, -1};

// The code in vector bits 1 to 3 under status affects vector, by source:
// receive 04H, transmit 00H, and 08H more on channel A.
constexpr std::array<int, DARTSourceCount> SourceCode{
    0x0C,  // receive A
    0x08,  // transmit A
    0x04,  // receive B
    0x00,  // transmit B
};

// A lamp caption, on both channels or on one only.
struct Caption {
    const char* text = nullptr;
    int onlyChannel = -1;
};

constexpr Caption Label(const char* text, int onlyChannel = -1) { return {text, onlyChannel}; }

// The fixed captions by register and bit; an empty caption is no label.
// clang-format off
constexpr Caption kFixedCaptions[DARTRegisterCount][8] = {
    // RR0
    {Label("Vett karakter"), Label("INT függő tár", 0), Label("Adó üres"), Label("DCD"), Label("RI"),
     Label("CTS"), {}, Label("BREAK")},
    // RR1
    {Label("Minden elküldve"), {}, {}, {}, Label("Paritás hiba"), Label("Vételi túlcsord."), Label("Kerethiba"), {}},
    // WR0: only decoded fields
    {},
    // WR1
    {Label("Külső INT eng."), Label("Adás INT eng."), Label("Státusz->vektor", 1), {}, {},
     Label("W/RDY Ad./Vét."), Label("W/RDY Funkció"), Label("W/RDY eng.")},
    // WR3
    {Label("Vétel eng."), {}, {}, {}, Label("Nem használt (értéke 0)"), Label("Auto (DCD/CTS)"), {}, {}},
    // WR4
    {Label("Paritás eng."), Label("Páros paritás"), {}, {}, {}, {}, {}, {}},
    // WR5
    {{}, Label("RTS"), {}, Label("Adás eng."), Label("BREAK küld."), {}, {}, Label("DTR")},
};
// clang-format on

// A multi-bit field whose value names the label of one of its lamps.
struct Field {
    DARTReg reg;
    int bit;    // the lamp that carries the label
    int low;    // the field's lowest bit
    int width;  // 2 or 3 bits
    Caption values[8];
};

// clang-format off
const Field kFields[] = {
    {DARTReg::WR0, 2, 0, 3,
     {Label("Regiszter 0"), Label("Regiszter 1"), Label("Regiszter 2"), Label("Regiszter 3"), Label("Regiszter 4"),
      Label("Regiszter 5"), Label("Nem használt"), Label("Nem használt")}},
    {DARTReg::WR0, 5, 3, 3,
     {Label("Null kód"), Label("Nem használt"), Label("Külső/Státusz INT, törlés"),
      Label("Csatorna törlés"), Label("INT a köv.vételnél"), Label("Adó INT törlés"), Label("Hiba törlés"),
      Label("RETI", 0)}},  // on channel B the code is not used
    {DARTReg::WR1, 4, 3, 2,
     {Label("Vevő INT tiltva"), Label("INT az 1.vett karakterre"),
      Label("INT minden vett kar. (P->V)"), Label("INT minden vett karakterre")}},
    {DARTReg::WR3, 7, 6, 2,
     {Label("Vétel: 5 bit/kar."), Label("Vétel: 7 bit/kar."), Label("Vétel: 6 bit/kar."), Label("Vétel: 8 bit/kar.")}},
    {DARTReg::WR4, 3, 2, 2,
     {Label("Nem használt"), Label("1 Stop bit/kar."), Label("1.5 Stop bit/kar."), Label("2 Stop bit/kar.")}},
    {DARTReg::WR4, 7, 6, 2, {Label("x1 óra mód"), Label("x16 óra mód"), Label("x32 óra mód"), Label("x64 óra mód")}},
    {DARTReg::WR5, 6, 5, 2,
     {Label("Adás: <6 bit/kar."), Label("Adás: 7 bit/kar."), Label("Adás: 6 bit/kar."), Label("Adás: 8 bit/kar.")}},
};
// clang-format on

std::string CaptionText(const Caption& caption, int ch) {
    if (caption.onlyChannel >= 0 && caption.onlyChannel != ch) return {};
    return caption.text ? caption.text : "";
}

}  // namespace

std::string DARTLampLabel(int ch, DARTReg r, int bit, int value) {
    ch &= 1;
    bit &= 7;
    for (const Field& f : kFields) {
        if (f.reg != r || f.bit != bit) continue;
        const int code = (value >> f.low) & ((1 << f.width) - 1);
        const std::string text = CaptionText(f.values[code], ch);
        return text.empty() ? "Nem használt" : text;
    }
    return CaptionText(kFixedCaptions[Index(r)][bit], ch);
}

std::string DARTDataText(int value) { return "Adott/vett érték " + DeviceByteText(value); }

DARTDevice::DARTDevice(Machine& machine) : InterruptingDevice(machine, DARTSourceCount, 1) {}

DARTDevice::~DARTDevice() {
    // Unload while the device is whole; its input peripherals' links to it
    // read empty from now on.
    Unload();
    BusDevice::Life().End();
}

void DARTDevice::Load() {
    InterruptingDevice::Load();
    SetInterruptVector(0);
}

// ---------------------------------------------------------------------------
// Registers

void DARTDevice::SetRegister(int ch, DARTReg r, int value) {
    channel(ch).regs[Index(r)] = static_cast<int16_t>(value & 0xFF);
    if (dartView_) dartView_->RegisterChanged(ch & 1, r);
}

void DARTDevice::ChangeRR0(int ch, int andMask, int orMask) {
    SetRegister(ch, DARTReg::RR0, (Register(ch, DARTReg::RR0) & andMask) | orMask);
}

void DARTDevice::SetInterruptVector(int value) {
    interruptVector_ = static_cast<int16_t>(value & 0xFE);
    if (dartView_) dartView_->VectorChanged();
}

void DARTDevice::Show(int ch, int value) {
    channel(ch).shown = static_cast<int16_t>(value & 0xFF);
    if (dartView_) dartView_->DataChanged(ch & 1);
}

void DARTDevice::WriteWR0(int ch, int value) {
    SetRegister(ch, DARTReg::WR0, value);
    RunCommand(ch, static_cast<DARTCommand>(value & DARTBit::Command));
}

void DARTDevice::RunCommand(int ch, DARTCommand command) {
    switch (command) {
    case DARTCommand::ResetExternalStatus:
        ChangeRR0(ch, DARTBit::RxCharacterAvailable | DARTBit::TxBufferEmpty, 0);
        break;
    case DARTCommand::ChannelReset: ChannelReset(ch); break;
    case DARTCommand::InterruptOnNextRx: channel(ch).firstRxDone = false; break;
    case DARTCommand::ResetTxInterrupt:
        // Only the channel's transmit request is taken back; the buffer
        // state stays as it is.
        ChangeRR0(ch, ~DARTBit::InterruptPending, 0);
        WithdrawRequest(static_cast<int>(TransmitSource(ch)));
        break;
    case DARTCommand::ReturnFromInterrupt:
        if ((ch & 1) == 0) ReleaseINT();
        break;
    case DARTCommand::Null:
    case DARTCommand::NotUsed:
    case DARTCommand::ErrorReset: break;
    }
}

void DARTDevice::ChannelReset(int ch) {
    for (int r = 0; r < DARTRegisterCount; ++r) SetRegister(ch, static_cast<DARTReg>(r), 0);
    // The transmitter is idle with its buffer empty, as on the chip.
    SetRegister(ch, DARTReg::RR0, DARTBit::TxBufferEmpty);
    Channel& c = channel(ch);
    c.txCounter = NoByte;
    c.firstRxDone = false;
    Show(ch, 0);
}

void DARTDevice::Reset() {
    InterruptingDevice::Reset();
    for (int ch = 0; ch < Channels; ++ch) ChannelReset(ch);
}

int DARTDevice::ChannelVector(int c) const {
    if (!(Register(1, DARTReg::WR1) & DARTBit::StatusAffectsVector)) return interruptVector_;
    return (interruptVector_ & 0xF0) | SourceCode[static_cast<size_t>(c) % SourceCode.size()];
}

int DARTDevice::VectorByte() const {
    const int s = FirstInService();
    return s < 0 ? interruptVector_ : ChannelVector(s);
}

// ---------------------------------------------------------------------------
// Panel

void DARTDevice::ClickRegisterBit(int ch, DARTReg r, int bit) {
    const int value = Register(ch, r) ^ (1 << (bit & 7));
    if (r == DARTReg::WR0)
        WriteWR0(ch, value);
    else
        SetRegister(ch, r, value);
}

void DARTDevice::ClickVectorBit(int bit) {
    if (bit < 1 || bit > 7) return;
    SetInterruptVector(interruptVector_ ^ (1 << bit));
}

// ---------------------------------------------------------------------------
// Peripherals

bool DARTDevice::ChooseInputPeripheral(int ch, PeripheralKind kind) {
    return ChoosePeripheral(ch, channel(ch).input, kind);
}

bool DARTDevice::ChooseOutputPeripheral(int ch, PeripheralKind kind) {
    return ChoosePeripheral(ch, channel(ch).output, kind);
}

bool DARTDevice::ChoosePeripheral(int ch, PeripheralSocket& socket, PeripheralKind kind) {
    if (kind == socket.Kind() || !socket.Attach(kind, *this, ch & 1)) return false;
    if (dartView_) dartView_->PeripheralChanged(ch & 1);
    return true;
}

// ---------------------------------------------------------------------------
// Bus side

void DARTDevice::ControlWrite(int ch, int value) {
    const int pointer = Register(ch, DARTReg::WR0) & DARTBit::Pointer;
    SetRegister(ch, DARTReg::WR0, Register(ch, DARTReg::WR0) & ~DARTBit::Pointer);
    if (pointer == 0) {
        WriteWR0(ch, value);
    } else if (pointer == 2) {
        if ((ch & 1) == 1) SetInterruptVector(value);
    } else if (const int r = WrittenRegister[static_cast<size_t>(pointer)]; r >= 0) {
        SetRegister(ch, static_cast<DARTReg>(r), value);
    }
}

int DARTDevice::ControlRead(int ch) const {
    switch (Register(ch, DARTReg::WR0) & DARTBit::Pointer) {
    case 0: return Register(ch, DARTReg::RR0);
    case 1: return Register(ch, DARTReg::RR1);
    case 2: return (ch & 1) == 1 ? VectorByte() : 0;
    default: return 0;
    }
}

void DARTDevice::DataWrite(int ch, int value) {
    Channel& c = channel(ch);
    c.txData = static_cast<int16_t>(value & 0xFF);
    c.txCounter = 0;
    ChangeRR0(ch, ~DARTBit::TxBufferEmpty, 0);
    Show(ch, value);
}

int DARTDevice::DataRead(int ch) {
    const int value = channel(ch).rxData;
    ChangeRR0(ch, ~DARTBit::RxCharacterAvailable, 0);
    return value;
}

int DARTDevice::ServiceIORQ_RD(int a) {
    const int ch = a & 1;
    return (a & 2) ? ControlRead(ch) : DataRead(ch);
}

void DARTDevice::ServiceIORQ_WR(int a, int value) {
    const int ch = a & 1;
    if (a & 2)
        ControlWrite(ch, value & 0xFF);
    else
        DataWrite(ch, value & 0xFF);
}

void DARTDevice::Transmit(int ch, int t) {
    Channel& c = channel(ch);
    if (c.txCounter == NoByte || !c.output.Model()) return;
    const int delay = std::clamp(c.output.Model()->ReadyDelayValue(), 0, MaxDelay);
    if (c.txCounter > delay) {
        c.txCounter = NoByte;
        // The peripheral may be replaced while it takes the byte; keep it
        // alive until it returns.
        std::shared_ptr<PeripheralModel> output = c.output.Shared();
        output->PortValue(c.txData);
        ChangeRR0(ch, 0xFF, DARTBit::TxBufferEmpty);
        if (Register(ch, DARTReg::WR1) & DARTBit::TxInterruptEnable) Request(TransmitSource(ch));
        return;
    }
    // Past the longest delay the count has no more to tell: it stops there.
    c.txCounter = std::min(c.txCounter + t, MaxDelay + 1);
}

void DARTDevice::ClockTick(int t) {
    for (int ch = 0; ch < Channels; ++ch) Transmit(ch, t);
}

void DARTDevice::Strobe(int ch, int value) {
    ch &= 1;
    if (!(Register(ch, DARTReg::WR3) & DARTBit::RxEnable)) return;
    Channel& c = channel(ch);
    c.rxData = static_cast<int16_t>(value & 0xFF);
    Show(ch, value);
    ChangeRR0(ch, 0xFF, DARTBit::RxCharacterAvailable);
    switch (Register(ch, DARTReg::WR1) & DARTBit::RxInterruptMode) {
    case 0x00: break;
    case 0x08:
        if (!c.firstRxDone) {
            c.firstRxDone = true;
            Request(ReceiveSource(ch));
        }
        break;
    default: Request(ReceiveSource(ch)); break;
    }
}

}  // namespace tessera
