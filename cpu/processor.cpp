// The half-step engine, run control, the register and memory refresh, the
// I/O port latches and the interrupts.
#include "cpu/processor.h"

#include <string_view>
#include <vector>

#include "devices/bus_device.h"

namespace tessera {

namespace {

// How the fetch half treats an instruction, chosen by its mnemonic (the
// instruction text up to the first blank).
enum class BreakOption : uint8_t { None, RAMWrite, IN, OUT };
enum class BreakWhen : uint8_t { Never, Always, MemoryDestination, MemoryOperand };

struct FetchRow {
    bool lightsM1;   // M1 lamp lit
    bool advances;   // R + 1 and PC + length; false: both stay (HALT and
                     // the repeating block instructions count themselves)
    BreakOption option;
    BreakWhen when;
};

constexpr FetchRow kStoreRow{true, true, BreakOption::RAMWrite, BreakWhen::MemoryDestination};
constexpr FetchRow kOperandRow{true, true, BreakOption::RAMWrite, BreakWhen::MemoryOperand};
constexpr FetchRow kWriteRow{true, true, BreakOption::RAMWrite, BreakWhen::Always};
constexpr FetchRow kBlockWriteRow{false, false, BreakOption::RAMWrite, BreakWhen::Always};
constexpr FetchRow kBlockInRow{false, false, BreakOption::IN, BreakWhen::Always};
constexpr FetchRow kHaltRow{true, false, BreakOption::None, BreakWhen::Never};
constexpr FetchRow kBlockOutRow{false, false, BreakOption::OUT, BreakWhen::Always};
constexpr FetchRow kInRow{true, true, BreakOption::IN, BreakWhen::Always};
constexpr FetchRow kOutRow{true, true, BreakOption::OUT, BreakWhen::Always};
constexpr FetchRow kOtherRow{true, true, BreakOption::None, BreakWhen::Never};

// The rows by mnemonic. Every mnemonic that has a row of its own has two to
// four letters, so it is looked up as those letters packed into a number.
constexpr uint32_t Key(std::string_view m) {
    uint32_t k = 0;
    for (char c : m) k = (k << 8) | static_cast<uint8_t>(c);
    return k;
}

enum RowIndex : uint8_t { kStore, kOperand, kWrite, kBlockWrite, kBlockIn, kHalt, kBlockOut, kIn, kOut, kOther };
constexpr const FetchRow* kRows[] = {&kStoreRow,    &kOperandRow, &kWriteRow, &kBlockWriteRow, &kBlockInRow,
                                     &kHaltRow,     &kBlockOutRow, &kInRow,   &kOutRow,        &kOtherRow};

RowIndex RowOf(std::string_view text) {
    // The mnemonic: the text before its first blank, or the whole text.
    size_t n = 0;
    while (n < text.size() && n < 5 && text[n] != ' ') ++n;
    if (n > 4 || (n < text.size() && text[n] != ' ')) return kOther;
    switch (Key(text.substr(0, n))) {
    case Key("LD"):
    case Key("EX"): return kStore;
    case Key("INC"):
    case Key("DEC"):
    case Key("RLC"):
    case Key("RL"):
    case Key("RRC"):
    case Key("RR"):
    case Key("SLA"):
    case Key("SRA"):
    case Key("SRL"):
    case Key("SET"):
    case Key("RES"): return kOperand;
    case Key("PUSH"):
    case Key("LDI"):
    case Key("LDD"):
    case Key("RLD"):
    case Key("RRD"):
    case Key("CALL"):
    case Key("RST"): return kWrite;
    case Key("LDIR"):
    case Key("LDDR"): return kBlockWrite;
    case Key("CPIR"):
    case Key("CPDR"):
    case Key("INIR"):
    case Key("INDR"): return kBlockIn;
    case Key("HALT"): return kHalt;
    case Key("OTIR"):
    case Key("OTDR"): return kBlockOut;
    case Key("IN"): return kIn;
    case Key("OUT"): return kOut;
    default: return kOther;
    }
}

bool BreaksBefore(const FetchRow& row, std::string_view text) {
    switch (row.when) {
    case BreakWhen::Always: return true;
    case BreakWhen::MemoryDestination: return text.find("),") != std::string_view::npos;
    case BreakWhen::MemoryOperand: return text.find('(') != std::string_view::npos;
    case BreakWhen::Never: break;
    }
    return false;
}

// The up to four bytes at pc that select the decoded instruction, the byte
// at pc lowest. Addresses wrap round at FFFFH.
uint32_t InstructionBytes(const Ram& ram, int32_t pc) {
    const auto& bytes = ram.Bytes();
    if (pc >= 0 && pc <= Ram::Size - 4) {
        const uint8_t* b = bytes.data() + pc;
        return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    }
    uint32_t key = 0;
    for (int k = 3; k >= 0; --k) key = key << 8 | static_cast<uint32_t>(ram.Read(pc + k));
    return key;
}

}  // namespace

Processor::Processor(Machine& machine) : machine_(machine), decodeCache_(size_t{1} << kDecodeCacheBits) {}

// ---------------------------------------------------------------- engine

void Processor::StepCPU() {
    if (regs_.FetchPending)
        FetchHalf();
    else
        ExecuteHalf();
    if (!machine_.Components.empty()) ClockDevices();
}

void Processor::FetchHalf() {
    if (regs_.NMIAccepted || regs_.INTAccepted) ServiceInterrupts();

    RegisterFile& r = regs_;
    const int32_t pc = r.PC();
    // The decoder's RegistersStyle text and length depend on the bytes of
    // the instruction alone (at most four), not on its address: recent
    // results are kept by those bytes, together with what the fetch half
    // makes of the text.
    const uint32_t bytes = InstructionBytes(machine_.RAM, pc);
    const uint32_t slot = (bytes * 2654435761u) >> (32 - kDecodeCacheBits);
    DecodeCacheEntry& entry = decodeCache_[slot];
    if (!entry.valid || entry.bytes != bytes) {
        // The slot takes another instruction: the text last shown is no
        // longer the slot's.
        if (slot == shownSlot_) shownSlot_ = kNoSlot;
        DisassembleInstruction(machine_.RAM, pc, DecodeStyle::RegistersStyle, entry.decoded);
        entry.bytes = bytes;
        entry.valid = true;
        const FetchRow& row = *kRows[RowOf(entry.decoded.InstructionText)];
        entry.lightsM1 = row.lightsM1;
        entry.advances = row.advances;
        entry.breakOption = static_cast<uint8_t>(
            BreaksBefore(row, entry.decoded.InstructionText) ? row.option : BreakOption::None);
    }
    // The text is copied only when it differs from the slot's last copy: a
    // HALT, a repeating block instruction or a one-instruction loop shows
    // the same text at every fetch.
    if (slot != shownSlot_ || r.Instruction.InstructionText.size() != entry.decoded.InstructionText.size()) {
        r.Instruction.InstructionText.assign(entry.decoded.InstructionText);
        shownSlot_ = slot;
    }
    const int length = entry.decoded.InstructionLength;
    r.Instruction.InstructionLength = length;
    if (ProcessorObserver* o = r.Observer()) o->CurrentInstructionShown(r.Instruction.InstructionText);
    r.InstructionAddress = pc;

    if (entry.lightsM1) SetLamp(Lamp::M1, true);
    if (entry.advances) {
        r.SetR(r.R() + 1);
        r.SetPC(pc + length);
    }
    if (entry.breakOption != static_cast<uint8_t>(BreakOption::None)) {
        bool breaks = false;
        switch (static_cast<BreakOption>(entry.breakOption)) {
        case BreakOption::RAMWrite: breaks = RAMWriteBreak; break;
        case BreakOption::IN: breaks = INBreak; break;
        case BreakOption::OUT: breaks = OUTBreak; break;
        case BreakOption::None: break;
        }
        if (breaks) Break();
    }
    const BreakPointList& breakPoints = machine_.BreakPoints;
    if (breakPoints.BreakPointCount() > 0 && breakPoints.CheckBreakPoint(pc, length)) Break();
    r.FetchPending = false;
}

void Processor::ExecuteHalf() {
    SetLamp(Lamp::M1, false);
    ExecuteInstruction(regs_.InstructionAddress);
    regs_.FetchPending = true;
    if (regs_.NMIRequest || machine_.INTPending) AcceptInterrupts();
}

void Processor::Break() {
    BreakRequested = true;
    if (ProcessorObserver* o = regs_.Observer()) o->BreakRequested();
}

void Processor::ClockDevices() {
    // The snapshot lives in a member and is taken again only when the
    // collection changed, so that a step neither allocates nor copies; a
    // half-step never runs inside another, so it is never in use twice.
    const ComponentList& components = machine_.Components;
    if (clockedChanges_ != components.Changes()) {
        components.InOrder(clockedDevices_);
        clockedChanges_ = components.Changes();
    }
    // One device (the usual case) is ticked without the loop's bookkeeping.
    if (clockedDevices_.size() == 1) return clockedDevices_.front()->ClockTick(2);
    ClockDevicesInTurn();
}

void Processor::ClockDevicesInTurn() {
    // A device may leave the collection (its window closes) while an
    // earlier one ticks: then each is ticked only while it is still a member.
    const ComponentList& components = machine_.Components;
    for (BusDevice* device : clockedDevices_) {
        if (components.Changes() != clockedChanges_ && !components.Contains(device)) continue;
        device->ClockTick(2);
    }
}

void Processor::SetLamp(Lamp lamp, bool lit) {
    lamps_[static_cast<size_t>(lamp)] = lit;
    if (ProcessorObserver* o = regs_.Observer()) o->LampSwitched(lamp, lit);
}

// ---------------------------------------------------------------- run control

void Processor::LoadState() {
    RegisterFile& r = regs_;
    for (Lamp lamp : {Lamp::M1, Lamp::Halt, Lamp::INT, Lamp::NMI}) SetLamp(lamp, false);
    r.SetPC(0);
    r.SetR(0);
    r.SetI(0);
    r.SetA(0);
    r.SetF(0);
    r.SetB(0);
    r.SetC(0);
    r.SetD(0);
    r.SetE(0);
    r.SetH(0);
    r.SetL(0);
    r.SetAt(0);
    r.SetFt(0);
    r.SetBt(0);
    r.SetCt(0);
    r.SetDt(0);
    r.SetEt(0);
    r.SetHt(0);
    r.SetLt(0);
    r.SetIX(0);
    r.SetIY(0);
    r.SetSP(0);
    r.SetIFF1(false);
    r.SetIFF2(false);
    r.SetIMFa(false);
    r.SetIMFb(false);
    r.ResetPVLetters();
    r.SetCarryFlag(false);
    r.FetchPending = true;
    r.SetBusAck(true);
}

void Processor::Reset() {
    RegisterFile& r = regs_;
    r.SetPC(0);
    r.SetR(0);
    r.SetI(0);
    r.SetIFF1(false);
    r.SetIFF2(false);
    r.SetIMFa(false);
    r.SetIMFb(false);
    r.FetchPending = true;
    r.SetBusAck(false);
    SetLamp(Lamp::M1, false);
    SetLamp(Lamp::INT, false);
    SetLamp(Lamp::NMI, false);
    SetLamp(Lamp::Halt, false);
    machine_.INTPending = false;
    r.INTAccepted = false;
    r.NMIRequest = false;
    r.NMIAccepted = false;
}

void Processor::EditPC(int32_t v) {
    regs_.SetPC(v);
    regs_.FetchPending = true;
    SetLamp(Lamp::Halt, false);
}

void Processor::BusRequest() {
    if (!regs_.BusAck() && !regs_.FetchPending) StepCPU();
    regs_.SetBusAck(!regs_.BusAck());
}

// ---------------------------------------------------------------- refresh

void Processor::CheckRegisterViews() {
    if (ProcessorObserver* o = regs_.Observer()) {
        for (Register which : {Register::F, Register::A, Register::B, Register::D, Register::H, Register::IX,
                               Register::IY, Register::SP})
            o->RegisterWritten(which);
    }
}

// ---------------------------------------------------------------- I/O ports

void Processor::SelectINPort(int32_t p) {
    RegisterFile& r = regs_;
    const int port = p & 0xFF;
    r.inPort_ = static_cast<int16_t>(port);
    if (BusDevice* device = machine_.OUTPorts(port))
        r.inLatch_[static_cast<size_t>(port)] = static_cast<int16_t>(device->ServiceIORQ_RD(port) & 0xFF);
    r.inValue_ = r.inLatch_[static_cast<size_t>(port)];
    if (ProcessorObserver* o = r.Observer()) o->INPortShown(false);
}

void Processor::SetINPortValue(int32_t v) {
    RegisterFile& r = regs_;
    r.inValue_ = static_cast<int16_t>(v & 0xFF);
    r.inLatch_[static_cast<size_t>(r.inPort_)] = r.inValue_;
    if (ProcessorObserver* o = r.Observer()) o->INPortShown(true);
}

void Processor::SelectOUTPort(int32_t p) {
    RegisterFile& r = regs_;
    r.outPort_ = static_cast<int16_t>(p & 0xFF);
    r.outValue_ = r.outLatch_[static_cast<size_t>(r.outPort_)];
    if (ProcessorObserver* o = r.Observer()) o->OUTPortShown(false);
}

void Processor::WriteOUTPort(int32_t v) {
    RegisterFile& r = regs_;
    r.outValue_ = static_cast<int16_t>(v & 0xFF);
    r.outLatch_[static_cast<size_t>(r.outPort_)] = r.outValue_;
    if (ProcessorObserver* o = r.Observer()) o->OUTPortShown(true);
    if (BusDevice* device = machine_.OUTPorts(r.outPort_)) device->ServiceIORQ_WR(r.outPort_, r.outValue_);
}

// ---------------------------------------------------------------- interrupts

void Processor::PressNMI() {
    SetLamp(Lamp::NMI, true);
    regs_.NMIRequest = true;
}

void Processor::AcceptInterrupts() {
    RegisterFile& r = regs_;
    if (r.NMIRequest && !r.NMIAccepted) {
        r.SetIFF1(false);
        r.NMIAccepted = true;
        SetLamp(Lamp::NMI, true);
        SetLamp(Lamp::Halt, false);
    }
    // No interrupt right after EI: the instruction after it runs first.
    if (r.IFF1() && machine_.INTPending && !r.INTAccepted && r.Instruction.InstructionText != "EI") {
        r.SetIFF1(false);
        r.SetIFF2(false);
        r.INTAccepted = true;
        SetLamp(Lamp::INT, true);
        SetLamp(Lamp::Halt, false);
    }
}

void Processor::PushPC() {
    // A processor halted on a HALT returns to the instruction after it.
    RegisterFile& r = regs_;
    const int32_t pc = r.halted_ ? r.PC() + 1 : r.PC();
    r.SetSP(r.SP() - 2);
    StoreWord(r.SP(), pc & 0xFF, (pc >> 8) & 0xFF);
}

BusDevice* Processor::FirstDevice(bool (*test)(const BusDevice&)) const {
    for (int position = 1; position <= DaisyChainPositions; ++position) {
        BusDevice* device = machine_.Priority(position);
        if (device && test(*device)) return device;
    }
    return nullptr;
}

namespace {
bool Pending(const BusDevice& d) { return d.INTPending(); }
bool UnderService(const BusDevice& d) { return d.INTUnderService(); }
bool PendingOrUnderService(const BusDevice& d) { return d.INTUnderService() || d.INTPending(); }
}  // namespace

void Processor::ServiceInterrupts() {
    RegisterFile& r = regs_;
    if (r.NMIRequest && r.NMIAccepted) {
        PushPC();
        r.SetPC(NmiEntryAddress);
        r.NMIRequest = false;
        r.NMIAccepted = false;
    }
    if (machine_.INTPending && r.INTAccepted) {
        BusDevice* device = FirstDevice(Pending);
        if (r.InterruptMode() == 2) {
            if (device) {
                PushPC();
                const int32_t v = device->DeviceVector() + r.I() * 256;
                r.SetPC(Mem(v + 1) * 256 + Mem(v));
            }
        } else {
            // Modes 0 and 1: the requesting device is acknowledged as in
            // mode 2, so that its channel enters service and the chain can
            // be released by RETI; mode 0 then takes the RST 38H that the
            // bus's pull-up resistors give.
            if (device) device->DeviceVector();
            PushPC();
            r.SetPC(Mode1EntryAddress);
        }
        machine_.INTPending = false;
        r.INTAccepted = false;
    }
}

void Processor::ReturnFromNMI() {
    SetLamp(Lamp::NMI, false);
    regs_.SetIFF1(regs_.IFF2());
}

void Processor::ReturnFromInterrupt() {
    SetLamp(Lamp::INT, false);
    BusDevice* device = FirstDevice(UnderService);
    if (!device) return;
    device->ReleaseINT();
    device = FirstDevice(PendingOrUnderService);
    if (!device) return;
    if (device->INTUnderService())
        SetLamp(Lamp::INT, true);
    else
        machine_.INTPending = true;
}

}  // namespace tessera
