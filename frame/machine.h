#pragma once
// The state that every subsystem of the main program shares: the memory,
// the breakpoint list, the device tables, the window loaded-flags and the
// refresh requests that the machine sends to loaded windows.
//
// The machine itself (processor, assembler, devices) is GUI-free: it reaches
// windows only through MachineViews, whose default does nothing, and always
// tests the matching loaded-flag first so that no window is ever opened as a
// side effect.
#include <cstdint>
#include <functional>

#include "frame/breakpoints.h"
#include "frame/ram.h"
#include "frame/shared_tables.h"

namespace tessera {

// The memory window shows memory in lines of this many bytes.
inline constexpr int32_t BytesPerMemoryLine = 16;

// What the machine asks of the windows. The frame installs an implementation
// that forwards to the real windows; tests install recording doubles.
class MachineViews {
public:
    virtual ~MachineViews() = default;
    // Memory window: rebuild the page from RAM and the breakpoints, caret kept.
    virtual void RedrawMemoryEditor() {}
    // Memory window: top line of the page and number of lines on it.
    virtual int32_t MemoryStart() const { return 0; }
    virtual int32_t MemoryPageLines() const { return 0; }
    // Registers window: redraw every register display.
    virtual void CheckRegisterViews() {}
    // Disassembler window: re-run the listing; re-run it for a toggled
    // breakpoint when the address lies in the listed range.
    virtual void RedoDisassemble() {}
    virtual void AddBreakpoint(int32_t /*address*/) {}
    // Disassembler window, just shown by the memory window's Disassemble
    // item: its range starts at address (its StartAddress).
    virtual void DisassemblerStartAddress(int32_t /*address*/) {}
    // A breakpoint could not be set because all slots are used.
    virtual void BreakpointTableFull() {}
};

struct Machine {
    Ram RAM;
    BreakPointList BreakPoints;
    PortMap OUTPorts;
    PriorityChain Priority;
    ComponentList Components;
    int16_t ComponentCount = 0;

    // The processor's maskable interrupt request line: a device sets it when
    // it raises a request while its daisy-chain input is enabled; the
    // processor clears it when it accepts the interrupt and on Reset.
    bool INTPending = false;

    // Window loaded-flags: each is written only by its window's load and
    // unload handlers.
    bool MemoryFormVisible = false;
    bool RegisterFormVisible = false;
    bool AssemblerOutputVisible = false;
    bool DisassemblerFormVisible = false;

    MachineViews* Views() const { return views_ ? views_ : &noViews_; }
    void SetViews(MachineViews* views) { views_ = views; }

    // Toggles a breakpoint; a refused set (all slots used) is reported to
    // the views. Returns whether the address is now a breakpoint.
    bool ToggleBreakPoint(int32_t a) {
        const auto r = BreakPoints.ToggleBreakPoint(a);
        if (r.tableFull) Views()->BreakpointTableFull();
        return r.isBreakpoint;
    }

private:
    MachineViews* views_ = nullptr;
    static inline MachineViews noViews_;
};

// "Let pending window events run": the program installs the event loop's
// own step; headless code and tests leave it doing nothing or script it.
void DoEvents();
void SetDoEventsHook(std::function<void()> hook);

}  // namespace tessera
