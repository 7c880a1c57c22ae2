/*
 * Applies each change to the machine's shared state first and then passes it to the listeners in
 * subscription order. The interrupt line is the exception: it is recomputed silently, for the
 * processor to poll.
 */
#include "machine/machine.h"

#include "machine/daisy_chain.h"

namespace tessera {

void Machine::ChainChanged() { INTPending.up_ = ChainInterruptLine(Priority); }

void Machine::TellWritten(int32_t first, int32_t last, Origin by) {
    // Taken before masking, so a wrapping range keeps its extent: FFFEH to 10001H is told as
    // FFFEH-FFFFH, then 0000H-0001H.
    const int32_t length = last - first;
    first &= 0xFFFF;
    last = first + length;
    if (last > 0xFFFF) {
        listeners.Notify([&](MachineListener& l) { l.MemoryWritten(first, 0xFFFF, by); });
        first = 0;
        last &= 0xFFFF;
    }
    listeners.Notify([&](MachineListener& l) { l.MemoryWritten(first, last, by); });
}

bool Machine::ToggleBreakPoint(int32_t address, Origin by) {
    const auto r = BreakPoints.ToggleBreakPoint(address);
    if (r.tableFull)
        listeners.Notify([](MachineListener& l) { l.BreakpointTableFull(); });
    else
        listeners.Notify([&](MachineListener& l) { l.BreakpointToggled(address, r.isBreakpoint, by); });
    return r.isBreakpoint;
}

void Machine::ClearBreakPoints(Origin by) {
    BreakPoints.ClearBreakPoints();
    listeners.Notify([by](MachineListener& l) { l.BreakpointsCleared(by); });
}

void Machine::LoadImage(const RamImage& image) {
    // Listeners told here still find the old bytes in RAM; Wrote follows once the image is in.
    ClearBreakPoints(Origin::MemoryImage);
    RAM.Load(image);
    Wrote(0, Ram::Size - 1, Origin::MemoryImage);
}

}  // namespace tessera
