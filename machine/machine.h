#pragma once
// The state that every subsystem of the main program shares: the memory,
// the breakpoint list and the device tables, and the changes to them that
// windows hear of.
//
// The machine is GUI-free and knows no window. Whoever writes memory or
// toggles or clears breakpoints through it says so (Wrote, ToggleBreakPoint,
// ClearBreakPoints); the machine tells its listeners, each of which decides
// whether the change shows on its own page. A window subscribes while it is
// open:
//
//     class PageWindow : public MachineListener {
//         void MemoryWritten(int32_t first, int32_t last, Origin by) override { ... }
//         Subscription heard_ = machine.listeners.Subscribe(*this);
//     };
#include <cstdint>

#include "machine/breakpoints.h"
#include "machine/listeners.h"
#include "machine/ram.h"
#include "machine/shared_tables.h"

namespace tessera {

// Who changed memory or a breakpoint. Windows repaint by it: the
// disassembly, for one, is listed again after an edit in the memory window
// or an assembly, but not after the processor's own stores.
enum class Origin : uint8_t {
    Processor,       // an instruction's store
    RegisterEdit,    // the registers window's edit of a memory word
    MemoryWindow,    // a digit typed over a byte, its undo, a breakpoint toggle
    MemoryImage,     // the memory window's Zero and Load: all of memory and every breakpoint
    Disassembler,    // a breakpoint toggled on a disassembly line
    Listing,         // a breakpoint toggled on an assembly listing line
    Assembly,        // a finished assembly: its object code and breakpoints
    FailedAssembly,  // the same, for an assembly that found errors
};

// What a window hears of the machine. Every call comes after the change.
// A listener only repaints: it neither runs window events nor changes the
// machine from these calls.
class MachineListener {
public:
    virtual ~MachineListener() = default;
    // The bytes first to last (0 to FFFFH, first <= last) were written.
    virtual void MemoryWritten(int32_t /*first*/, int32_t /*last*/, Origin /*by*/) {}
    // The breakpoint at address was set (set) or removed.
    virtual void BreakpointToggled(int32_t /*address*/, bool /*set*/, Origin /*by*/) {}
    // Every breakpoint was removed at once.
    virtual void BreakpointsCleared(Origin /*by*/) {}
    // A breakpoint could not be set: every slot since the last clear is used.
    virtual void BreakpointTableFull() {}
};

// The processor's maskable interrupt request line. It reads as a bool; its
// one writer is Machine::ChainChanged. It can be neither copied nor
// assigned, so no other code can set it, not even by assigning a line
// made afresh.
class InterruptLine {
public:
    InterruptLine() = default;
    InterruptLine(const InterruptLine&) = delete;
    InterruptLine& operator=(const InterruptLine&) = delete;
    operator bool() const { return up_; }  // NOLINT: implicit, so that the line reads as a bool

private:
    friend struct Machine;
    bool up_ = false;
};

struct Machine {
    Ram RAM;
    BreakPointList BreakPoints;
    PortMap OUTPorts;
    PriorityChain Priority;
    ComponentList Components;
    int16_t ComponentCount = 0;

    // The processor's maskable interrupt request line: up exactly while a
    // device of the daisy chain asks (INTPending) and its IEI is True
    // (ChainInterruptLine, machine/daisy_chain.h). The chain keeps no state
    // of its own: the line is its answer, kept here only because the
    // processor reads it after every instruction, and written by
    // ChainChanged alone.
    InterruptLine INTPending;
    // Works the interrupt line out from the chain again. Called after every
    // change of a chain member's request or service and of the positions:
    // by a device after its request, release, withdrawal or reset and after
    // it moved or left the chain, and by the processor after it took a
    // device's vector (the acknowledge) and on its Reset.
    void ChainChanged();

    Listeners<MachineListener> listeners;

    // Whether memory was written since the memory window last saved it as an
    // image, loaded one or zeroed it: the memory window asks before Zero or
    // Load throws such contents away. A write of a whole image (Zero, Load)
    // leaves memory as the image, so it clears the flag; any other sets it.
    bool RAMModified = false;

    // Tells the listeners that the bytes first to last were written; a range
    // that runs past FFFFH is told as two, its part from 0000H second.
    void Wrote(int32_t first, int32_t last, Origin by) {
        RAMModified = by != Origin::MemoryImage;
        if (!listeners.empty()) TellWritten(first, last, by);
    }
    // Toggles a breakpoint and tells the listeners; a refused set (every
    // slot used) is told as BreakpointTableFull. Returns whether the address
    // is now a breakpoint.
    bool ToggleBreakPoint(int32_t address, Origin by);
    // Removes every breakpoint and tells the listeners.
    void ClearBreakPoints(Origin by);
    // Replaces the whole memory with image (the memory window's Zero and
    // Load): the breakpoints, which belong to the code replaced, are
    // removed, and every byte is told written as Origin::MemoryImage, which
    // leaves memory unmodified.
    void LoadImage(const RamImage& image);

private:
    void TellWritten(int32_t first, int32_t last, Origin by);
};

}  // namespace tessera
