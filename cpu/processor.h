#pragma once
// The simulated Z80 of the main program: the half-step engine StepCPU, the
// executors of every instruction group, interrupts and the I/O port latches.
// GUI-free: it works on the shared Machine (memory, breakpoints, device
// tables, INTPending), tells the machine's listeners of every store and its
// ProcessorObserver, once per half-step, of what the half-step changed.
//
// Driving it:
//   Machine machine;
//   Processor cpu(machine);
//   cpu.LoadState();        // all registers 0, processor stopped (BusAck)
//   cpu.Reset();            // PC 0, bus released, next half is a fetch
//   while (!cpu.Registers().BusAck()) {
//       cpu.StepCPU();      // fetch half: decode at PC, advance R and PC
//       cpu.StepCPU();      // execute half: run it, latch interrupts
//   }
//
// One call of StepCPU runs one half of an instruction, so an instruction
// takes two calls and a repeating block instruction two calls per
// iteration. A half runs to its end without window events: the observer and
// the listeners only repaint, and whoever drives the processor (the free-run
// timer, Single step, Bus Req) lets the windows repaint between halves.
// Every call ends with one clock tick of two time units (ClockTick(2)) for
// each device in Components.
//
// StepCPU is the only way an instruction runs: the executors are private,
// so every instruction is a half-step that the observer hears of.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cpu/register_edit.h"
#include "cpu/register_file.h"
#include "decoder/decoder.h"
#include "machine/machine.h"

namespace tessera {

class BusDevice;

// Where an accepted interrupt continues: the non-maskable one, and the
// maskable one in modes 0 and 1 (mode 0 takes the RST 38H that the bus's
// pull-up resistors give).
inline constexpr int32_t NmiEntryAddress = 0x0066;
inline constexpr int32_t Mode1EntryAddress = 0x0038;

class Processor {
public:
    explicit Processor(Machine& machine);

    // The register file, for reading. It is written only by the processor's
    // own operations, each of which ends by telling the observer.
    const RegisterFile& Registers() const { return regs_; }
    // The observer that the registers window installs (nullptr: none).
    // Marks made before it was installed are dropped.
    void SetObserver(ProcessorObserver* observer) {
        observer_ = observer;
        regs_.changed_ = 0;
    }
    ProcessorObserver* Observer() const { return observer_; }

    // A whole register file loaded from outside a half-step (a start
    // state; z80tool's return from a system call that it answers itself):
    // the registers, flip-flops, half-step fields and port latches are
    // replaced by file. The observer
    // hears of every register, both P/V letters and both port frames, and of
    // the current instruction when it differs. The lamps keep their state.
    //   RegisterFile start = cpu.Registers();
    //   start.Set(Register::SP, 0xF000);
    //   cpu.LoadRegisters(start);
    void LoadRegisters(const RegisterFile& file);

    // The current instruction's text in RegistersStyle, built from the
    // bytes that the fetch half found.
    std::string InstructionText() const;

    // ------------------------------------------------------ half-step engine
    // Runs the half that FetchPending selects, then clocks the devices. It
    // tests neither BusAck nor the speed: its callers decide whether a step
    // may run.
    void StepCPU() {
        if (regs_.FetchPending)
            FetchHalf();
        else
            ExecuteHalf();
        if (!machine_.Components.empty()) [[unlikely]]
            ClockDevices();
        if (observer_) [[unlikely]]
            Tell();
    }

    // The break-before options of the Tools menu (their check marks).
    bool INBreak = false;
    bool OUTBreak = false;
    bool RAMWriteBreak = false;

    bool LampLit(Lamp lamp) const { return lamps_[static_cast<size_t>(lamp)]; }

    // ------------------------------------------------------ run control
    // The processor's part of the registers window's load steps: every
    // register and flip-flop 0, C cleared, both P/V letters "V",
    // M1/HALT/INT/NMI lamps dark, FetchPending set, and the processor
    // stopped (BusAck 1). Ports, latches, INTPending and
    // the interrupt markers keep their values.
    void LoadState();
    // The processor's part of the Reset button: PC, R, I 0, both IFFs and
    // the interrupt mode cleared, FetchPending set, bus released, every lamp
    // but BUSACK dark, the NMI and an accepted interrupt dropped, and the
    // interrupt line as the devices' chain drives it. Other registers,
    // ports, memory and devices keep their state.
    void Reset();

    // ------------------------------------------------------ hand edits
    // The registers window's edits. Each is one call that writes through
    // the register setters (so their masking applies) and ends by telling
    // the observer once.
    //
    // A typed value for target: a register or flip-flop keeps its low bits;
    // a pair takes floor(v / 256) in its high half and the low 8 bits in
    // its low half; a word at a pair's or a 16-bit register's address is
    // stored low byte first (the address wraps to 0000H) and told to the
    // machine's listeners as a register edit.
    // The IN port target selects IN port v (its low 8 bits); a device mapped
    // to it is asked for the byte, as by IN, which goes into the port's latch
    // and INValue. The IN value target is the selected IN port's byte
    // entered by hand (no device asked): how a port without a device gets
    // its byte. The OUT port target selects OUT port v; OUTValue shows its
    // latch and no device is asked.
    // PC takes v, the wait of a HALT ends with its lamp, and the fetch half
    // runs at once at v, so the instruction there is shown and the next half
    // executes it.
    void EditValue(const EditTarget& target, int32_t v);
    // Flips bit (0 to 7) of an 8-bit register; F and F' take all eight.
    void FlipBit(Register reg, int bit);
    // Sets a flip-flop (IFF1, IFF2, IMFa, IMFb) to the opposite of its state.
    void ToggleFlipFlop(Register flipFlop);
    // The Bus Req button: when the bus is free, a fetched instruction
    // completes with its execute half and the bus is granted; when it is
    // granted, it is released and no step runs. The press toggles BusAck as
    // it stood before that half, so a half that stopped the processor on a
    // refused code still ends with the bus granted.
    void BusRequest();

    // ------------------------------------------------------ interrupts
    // The NMI button: one request until it is serviced.
    void PressNMI();

private:
    // RETN after its pop: NMI lamp dark, IFF1 takes the value of IFF2.
    void ReturnFromNMI();
    // RETI after its pop: releases the first device along Priority that
    // has a source in service, passing any that only asks (the release
    // works the line out again, so it rises for a device still waiting),
    // and lights the INT lamp again while any device is still under
    // service.
    void ReturnFromInterrupt();

    // ------------------------------------------------------ executors
    // Each runs one instruction (one iteration of a repeating block
    // instruction) whose first byte is at a, reading its bytes from memory.
    // Only the execute half runs them (the prefixed ones through the
    // handler table).
    void ExecuteInstruction(int32_t a);
    void ExecuteCB(int32_t a);
    void ExecuteED(int32_t a);
    // DD and FD: the unprefixed executors with IX or IY for HL.
    void ExecuteIndexed(int32_t a, Register index);

    // Hands the marks made since the last call to the observer, if any. A
    // half-step and every public operation end with it.
    void Tell();
    // The PC edit before its fetch half: PC takes v, the wait of a HALT ends
    // with its lamp, and the next half is a fetch at v.
    void EnterPC(int32_t v);

    // Half-step engine
    void FetchHalf();
    void ExecuteHalf();
    void BreakTests(const InstructionFacts& facts, int32_t pc);
    void Break();
    void ClockDevices();
    // Out of line, so that the usual path saves no registers.
    [[gnu::noinline]] void TakeDeviceSnapshot();
    [[gnu::noinline]] void ClockDevicesInTurn(BusDevice* const* device, BusDevice* const* end);
    void SetLamp(Lamp lamp, bool lit) {
        lamps_[static_cast<size_t>(lamp)] = lit;
        regs_.changed_ |= StateChanges::Mark(lamp);
    }
    bool OptionTicked(BreakClass option) const {
        return (option == BreakClass::RAMWrite && RAMWriteBreak) || (option == BreakClass::IN && INBreak) ||
               (option == BreakClass::OUT && OUTBreak);
    }
    // The port operations, without the observer call: the executors use
    // them inside a half-step, EditValue for the port targets. WriteOUT puts
    // v into the selected OUT port's latch, then hands it to its device.
    void SelectIN(int32_t p);
    void SetINValue(int32_t v);
    void SelectOUT(int32_t p);
    void WriteOUT(int32_t v);

    // Interrupts
    void AcceptInterrupts();
    void ServiceInterrupts();
    void PushPC();

    // Memory
    int Mem(int32_t a) const { return machine_.RAM.Read(a); }
    int32_t Word(int32_t a) const { return Mem(a) + 256 * Mem(a + 1); }
    // Stores the low 8 bits of v at a, wrapped to 16 bits, and tells the
    // machine's listeners.
    void Store(int32_t a, int32_t v) {
        machine_.RAM.Write(a, v);
        machine_.Wrote(a, a, Origin::Processor);
    }
    // Stores low at a and high at a + 1, told as one write of two bytes:
    // the running program's, or a hand edit's.
    void StoreWord(int32_t a, int low, int high, Origin by = Origin::Processor) {
        machine_.RAM.Store(a, low);
        machine_.RAM.Store(a + 1, high);
        machine_.Wrote(a, a + 1, by);
    }

    // Shared operations
    bool Condition(int cc) const;
    void Alu8(int op, int x, bool operandIsA);
    void Inc8Flags(int v);
    void Dec8Flags(int v);
    void BitFlags(int b, int v);
    int32_t Add16(int32_t x, int32_t y);  // writes H, N and C; returns x + y
    int32_t Pair(int p) const;            // 0 BC, 1 DE, 2 HL (or IX, IY), 3 SP
    void SetPair(int p, int32_t v);
    void StepPair(int p, int delta);
    void Push(int32_t v);
    int32_t Pop();
    // A repeating block instruction that ends moves PC past itself and
    // counts R once.
    void EndRepetition();

    // The unprefixed codes, also for DD and FD through the operand
    // resolver: one handler stored per code.
    using Handler = void (*)(Processor& cpu, int32_t a, int o);
    struct Main;
    static const std::array<Handler, 256> kMainHandlers;
    void AccumulatorOp(int y);
    // The operand resolver: with an index register (indexed_), HL is IX or
    // IY, H and L are its halves and (HL) is (IX+d); a is the address of
    // the code byte (the displacement follows it).
    int32_t HLOrIndex() const;
    void SetHLOrIndex(int32_t v);
    int32_t MemoryOperand(int32_t a) const;
    int Operand8(int k, int32_t a) const;
    void SetOperand8(int k, int32_t a, int32_t v);
    // DD CB and FD CB
    void ExecuteIndexedBit(int32_t a, Register index);
    void ExecuteIndexedSet(int32_t a, Register index);
    int32_t IndexedAddress(int32_t a, Register index) const;
    // ED groups
    void BlockInstruction(int y, int z);
    void ArithmeticWithCarry16(bool add, int p);
    void SpecialLoad(int y);

    Machine& machine_;
    const InstructionFactTables& facts_;
    RegisterFile regs_;
    ProcessorObserver* observer_ = nullptr;
    bool indexed_ = false;
    Register index_ = Register::IX;
    std::vector<BusDevice*> clockedDevices_;  // ClockDevices' snapshot
    uint64_t clockedChanges_ = 0;             // Components.Changes() when it was taken
    std::array<bool, 4> lamps_{};
};

// The operations of the ALU group, in the order of their 3-bit code.
enum AluOp : int { kAluAdd, kAluAdc, kAluSub, kAluSbc, kAluAnd, kAluXor, kAluOr, kAluCp };

}  // namespace tessera
