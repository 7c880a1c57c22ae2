#pragma once
// What the frame's windows ask of the disassembler window, which is built
// above them (decoder/ui/disassembler_window.h): the memory window's
// Tools > Disassemble opens it at an address, and a character typed into the
// memory window lists it again. They reach it through the frame by its
// window kind, never by its class.
//
//     if (DisassemblerView* d = LoadedDisassembler(frame_)) d->RedoDisassemble();
#include <cstdint>

namespace tessera {

class MainForm;

class DisassemblerView {
public:
    // Sets the start of the range to list (0 to FFFFH).
    virtual void StartAddress(int32_t v) = 0;
    // Lists the range again.
    virtual void RedoDisassemble() = 0;

protected:
    ~DisassemblerView() = default;
};

// Shows the disassembler window (loading it on first use) and sets its range
// start to address. Returns the window, or none when it could not be shown
// (a window this build does not contain is reported by the frame).
DisassemblerView* OpenDisassemblerAt(MainForm& frame, int32_t address);
// The loaded disassembler window, or none.
DisassemblerView* LoadedDisassembler(const MainForm& frame);

}  // namespace tessera
