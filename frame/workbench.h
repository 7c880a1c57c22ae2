#pragma once
// Everything of the main program that lives as long as the program and is
// free of windows: the machine (memory, breakpoints, device tables), the
// processor that runs on it, and the range that the disassembler lists.
//
// The frame owns the one workbench and hands it to every window it makes;
// headless tools and GUI-free tests build a Machine, and a Processor over
// it, instead. A window reaches it through its frame:
//
//     Workbench& bench = frame.workbench();
//     bench.machine.RAM.Store(0, 0x76);     // HALT
//     bench.cpu.Reset();
//     bench.cpu.StepCPU();
#include "cpu/processor.h"
#include "decoder/disassembly_listing.h"
#include "machine/machine.h"

namespace tessera {

struct Workbench {
    Machine machine;
    Processor cpu{machine};
    // The disassembler window's range: kept while that window is closed.
    DisassemblyRange disassembly;
};

}  // namespace tessera
