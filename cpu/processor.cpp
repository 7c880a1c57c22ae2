// The fetch half, run control, the observer's marks, the I/O port latches,
// the device clock and the interrupts.
#include "cpu/processor.h"

#include <string_view>
#include <vector>

#include "machine/bus_device.h"
#include "machine/daisy_chain.h"

namespace tessera {

using enum Register;

Processor::Processor(Machine& machine) : machine_(machine), facts_(FactTables()) {}

// ---------------------------------------------------------------- engine

void Processor::Tell() {
    if (!observer_ || regs_.changed_ == 0) return;
    const StateChanges changed(regs_.changed_);
    regs_.changed_ = 0;
    observer_->StateChanged(changed);
}

std::string Processor::InstructionText() const {
    DecodedInstruction decoded;
    DecodeBytes(regs_.InstructionBytes, regs_.InstructionAddress, DecodeStyle::RegistersStyle, decoded);
    return decoded.InstructionText;
}

void Processor::FetchHalf() {
    RegisterFile& r = regs_;
    if (r.NMIAccepted || r.INTAccepted) [[unlikely]]
        ServiceInterrupts();

    const int32_t pc = r[PC];
    const uint32_t bytes = InstructionBytesAt(machine_.RAM, pc);
    const InstructionFacts& facts = facts_.Of(bytes);
    r.InstructionBytes = bytes;
    r.Instruction = facts;
    r.InstructionAddress = pc;

    // A repeating block instruction leaves M1 dark and counts R and moves
    // PC itself when it ends; a HALT lights M1 but keeps PC on itself.
    uint64_t marks = StateChanges::Mark(Shown::Instruction);
    if (!facts.repeats) {
        lamps_[static_cast<size_t>(Lamp::M1)] = true;
        marks |= StateChanges::Mark(Lamp::M1);
        if (!facts.IsHalt()) {
            r.Set(R, r[R] + 1);
            r.Set(PC, pc + facts.length);
        }
    }
    r.changed_ |= marks;
    if ((facts.breakClass != BreakClass::None && OptionTicked(facts.breakClass)) ||
        machine_.BreakPoints.BreakPointCount() > 0) [[unlikely]]
        BreakTests(facts, pc);
    r.FetchPending = false;
}

// The break-before option of the instruction's class, then the breakpoints
// on any of its bytes (also when the option broke already).
void Processor::BreakTests(const InstructionFacts& facts, int32_t pc) {
    if (OptionTicked(facts.breakClass)) Break();
    const BreakPointList& breakPoints = machine_.BreakPoints;
    if (breakPoints.BreakPointCount() > 0 && breakPoints.CheckBreakPoint(pc, facts.length)) Break();
}

void Processor::Break() {
    if (observer_) observer_->BreakRequested();
}

void Processor::ClockDevices() {
    // The snapshot lives in a member and is taken again only when the
    // collection changed, so that a step neither allocates nor copies; a
    // half-step never runs inside another, so it is never in use twice.
    const ComponentList& components = machine_.Components;
    if (clockedChanges_ != components.Changes()) [[unlikely]]
        TakeDeviceSnapshot();
    BusDevice* const* device = clockedDevices_.data();
    BusDevice* const* const end = device + clockedDevices_.size();
    for (; device != end; ++device) {
        (*device)->ClockTick(2);
        if (components.Changes() != clockedChanges_) [[unlikely]]
            return ClockDevicesInTurn(device + 1, end);
    }
}

void Processor::TakeDeviceSnapshot() {
    machine_.Components.InOrder(clockedDevices_);
    clockedChanges_ = machine_.Components.Changes();
}

void Processor::ClockDevicesInTurn(BusDevice* const* device, BusDevice* const* end) {
    // A device left the collection (its window closed) while an earlier one
    // ticked: the rest are ticked only while they are still members.
    const ComponentList& components = machine_.Components;
    for (; device != end; ++device)
        if (components.Contains(*device)) (*device)->ClockTick(2);
}

// ---------------------------------------------------------------- run control

void Processor::LoadState() {
    RegisterFile& r = regs_;
    for (Lamp lamp : {Lamp::M1, Lamp::Halt, Lamp::INT, Lamp::NMI}) SetLamp(lamp, false);
    for (size_t k = 0; k < IndexOf(BusAck); ++k) r.Set(static_cast<Register>(k), 0);
    r.ResetPVLetters();
    r.SetCarryFlag(false);
    r.FetchPending = true;
    r.Set(BusAck, true);
    Tell();
}

void Processor::Reset() {
    RegisterFile& r = regs_;
    for (Register k : {PC, R, I, IFF1, IFF2, IMFa, IMFb, BusAck}) r.Set(k, 0);
    r.FetchPending = true;
    for (Lamp lamp : {Lamp::M1, Lamp::INT, Lamp::NMI, Lamp::Halt}) SetLamp(lamp, false);
    // The devices keep their requests: the line stays up for one that
    // still asks, so that it is taken once the program enables interrupts.
    machine_.ChainChanged();
    r.INTAccepted = false;
    r.NMIRequest = false;
    r.NMIAccepted = false;
    Tell();
}

void Processor::EnterPC(int32_t v) {
    regs_.Set(PC, v);
    regs_.FetchPending = true;
    SetLamp(Lamp::Halt, false);
}

void Processor::BusRequest() {
    const bool granted = regs_.BusAck();
    // A half-done instruction completes before the bus is granted.
    if (!granted && !regs_.FetchPending) StepCPU();
    // A press while running always ends with the bus granted, even when that
    // execute half already stopped the processor.
    regs_.Set(BusAck, !granted);
    Tell();
}

// ---------------------------------------------------------------- state and edits

void Processor::LoadRegisters(const RegisterFile& file) {
    const bool sameInstruction =
        regs_.InstructionBytes == file.InstructionBytes && regs_.InstructionAddress == file.InstructionAddress;
    regs_ = file;
    uint64_t marks = StateChanges::Mark(Shown::PVLetter) | StateChanges::Mark(Shown::PVLetterAlternate) |
                     StateChanges::Mark(Shown::INPort) | StateChanges::Mark(Shown::OUTPort);
    for (size_t k = 0; k < kRegisterCount; ++k) marks |= StateChanges::Mark(static_cast<Register>(k));
    if (!sameInstruction) marks |= StateChanges::Mark(Shown::Instruction);
    regs_.changed_ = marks;
    Tell();
}

void Processor::EditValue(const EditTarget& target, int32_t v) {
    const auto reg = static_cast<Register>(target.which);
    const auto pair = static_cast<RegisterPair>(target.which);
    // A word typed at an address is stored low byte first, as a hand edit.
    const auto storeAt = [&](int32_t a) { StoreWord(a, v & 0xFF, (v >> 8) & 0xFF, Origin::RegisterEdit); };
    switch (target.kind) {
    case EditKind::Register:
        if (reg == PC) {
            // The fetch half tells the new PC with what it fetched.
            EnterPC(v);
            StepCPU();
            return;
        }
        regs_.Set(reg, v);
        break;
    case EditKind::Pair: regs_.SetWord(pair, v); break;
    case EditKind::WordAtPair: storeAt(regs_.Word(pair)); break;
    case EditKind::WordAtRegister: storeAt(regs_[reg]); break;
    case EditKind::INPort: SelectIN(v); break;
    case EditKind::INValue: SetINValue(v); break;
    case EditKind::OUTPort: SelectOUT(v); break;
    }
    Tell();
}

void Processor::FlipBit(Register reg, int bit) {
    regs_.Set(reg, regs_[reg] ^ (1 << (bit & 7)));
    Tell();
}

void Processor::ToggleFlipFlop(Register flipFlop) {
    regs_.Set(flipFlop, !regs_.On(flipFlop));
    Tell();
}

// ---------------------------------------------------------------- I/O ports

void Processor::SelectIN(int32_t p) {
    RegisterFile& r = regs_;
    const int port = p & 0xFF;
    r.inPort_ = static_cast<int16_t>(port);
    if (BusDevice* device = machine_.OUTPorts(port))
        r.inLatch_[static_cast<size_t>(port)] = static_cast<int16_t>(device->ServiceIORQ_RD(port) & 0xFF);
    r.inValue_ = r.inLatch_[static_cast<size_t>(port)];
    r.changed_ |= StateChanges::Mark(Shown::INPort);
}

void Processor::SetINValue(int32_t v) {
    RegisterFile& r = regs_;
    r.inValue_ = static_cast<int16_t>(v & 0xFF);
    r.inLatch_[static_cast<size_t>(r.inPort_)] = r.inValue_;
    r.changed_ |= StateChanges::Mark(Shown::INValue);
}

void Processor::SelectOUT(int32_t p) {
    RegisterFile& r = regs_;
    r.outPort_ = static_cast<int16_t>(p & 0xFF);
    r.outValue_ = r.outLatch_[static_cast<size_t>(r.outPort_)];
    r.changed_ |= StateChanges::Mark(Shown::OUTPort);
}

void Processor::WriteOUT(int32_t v) {
    RegisterFile& r = regs_;
    r.outValue_ = static_cast<int16_t>(v & 0xFF);
    r.outLatch_[static_cast<size_t>(r.outPort_)] = r.outValue_;
    r.changed_ |= StateChanges::Mark(Shown::OUTValue);
    if (BusDevice* device = machine_.OUTPorts(r.outPort_)) device->ServiceIORQ_WR(r.outPort_, r.outValue_);
}

// ---------------------------------------------------------------- interrupts

void Processor::PressNMI() {
    SetLamp(Lamp::NMI, true);
    regs_.NMIRequest = true;
    Tell();
}

void Processor::AcceptInterrupts() {
    RegisterFile& r = regs_;
    if (r.NMIRequest && !r.NMIAccepted) {
        r.Set(IFF1, false);
        r.NMIAccepted = true;
        SetLamp(Lamp::NMI, true);
        SetLamp(Lamp::Halt, false);
    }
    // No interrupt right after EI: the instruction after it runs first.
    if (r.On(IFF1) && machine_.INTPending && !r.INTAccepted && !r.Instruction.IsEI()) {
        r.Set(IFF1, false);
        r.Set(IFF2, false);
        r.INTAccepted = true;
        SetLamp(Lamp::INT, true);
        SetLamp(Lamp::Halt, false);
    }
}

void Processor::PushPC() {
    // A processor halted on a HALT returns to the instruction after it.
    RegisterFile& r = regs_;
    const int32_t pc = r.halted_ ? r[PC] + 1 : r[PC];
    r.Set(SP, r[SP] - 2);
    StoreWord(r[SP], pc & 0xFF, (pc >> 8) & 0xFF);
}

namespace {
bool UnderService(const DaisyChainDevice& d) { return d.INTUnderService(); }
}  // namespace

void Processor::ServiceInterrupts() {
    RegisterFile& r = regs_;
    if (r.NMIRequest && r.NMIAccepted) {
        PushPC();
        r.Set(PC, NmiEntryAddress);
        r.NMIRequest = false;
        r.NMIAccepted = false;
    }
    if (r.INTAccepted && !machine_.INTPending) [[unlikely]] {
        // The request went away between the two halves (its device was
        // reset or closed): the acceptance is taken back, so the program
        // goes on with interrupts enabled, as before it.
        r.INTAccepted = false;
        r.Set(IFF1, true);
        r.Set(IFF2, true);
        SetLamp(Lamp::INT, false);
    }
    if (machine_.INTPending && r.INTAccepted) {
        // The device whose request the chain let through: the line is up
        // for it.
        DaisyChainDevice* device = AskingDevice(machine_.Priority);
        if (r.InterruptMode() == 2) {
            if (device) {
                PushPC();
                const int32_t v = device->DeviceVector() + r[I] * 256;
                r.Set(PC, Mem(v + 1) * 256 + Mem(v));
            }
        } else {
            // Modes 0 and 1: the requesting device is acknowledged as in
            // mode 2, so that its source enters service and the chain can
            // be released by RETI; mode 0 then takes the RST 38H that the
            // bus's pull-up resistors give.
            if (device) device->DeviceVector();
            PushPC();
            r.Set(PC, Mode1EntryAddress);
        }
        // The device asked is in service now and blocks the chain below it,
        // and none above it asked: the line follows.
        machine_.ChainChanged();
        r.INTAccepted = false;
    }
}

void Processor::ReturnFromNMI() {
    SetLamp(Lamp::NMI, false);
    regs_.Set(IFF1, regs_.On(IFF2));
}

void Processor::ReturnFromInterrupt() {
    SetLamp(Lamp::INT, false);
    // The service in progress that ranks highest ends: that of the first
    // device with a source in service. A device above it that only asks
    // is passed; its request waits for the acknowledge.
    DaisyChainDevice* device = FirstInChain(machine_.Priority, UnderService);
    if (!device) return;
    // The release works the line out again: it rises when the enable now
    // reaches a device that waits.
    device->ReleaseINT();
    // A service that the released one interrupted is still open, whether
    // or not a device above it now asks.
    if (FirstInChain(machine_.Priority, UnderService)) SetLamp(Lamp::INT, true);
}

}  // namespace tessera
