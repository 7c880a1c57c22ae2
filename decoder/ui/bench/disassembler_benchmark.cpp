// Listing the whole memory, 0000H to FFFFH, and showing it in the
// disassembler window: numbers in bench/disassembler.md.
#include <benchmark/benchmark.h>

#include <random>

#include "decoder/disassembly_listing.h"
#include "decoder/ui/disassembler_window.h"
#include "frame/ui/main_form.h"
#include "machine/machine.h"
#include "platform/events.h"
#include "platform/listing_box.h"

namespace tessera {
namespace {

// Zero memory gives the most lines (65,536 NOPs); a random image gives a
// realistic mix of instruction lengths (about 50,000 lines).
void Fill(Ram& ram, bool random) {
    std::mt19937 rng(12345);
    for (int32_t a = 0; a < Ram::Size; ++a) ram.Store(a, random ? static_cast<int>(rng() & 0xFF) : 0);
}

void ListingText(benchmark::State& state) {
    Machine machine;
    Fill(machine.RAM, state.range(0) != 0);
    for (auto _ : state) {
        auto listing = DisassembleRange(machine.RAM, machine.BreakPoints, 0x0000, 0xFFFF);
        benchmark::DoNotOptimize(listing);
    }
}
BENCHMARK(ListingText)->Arg(0)->Arg(1)->ArgNames({"random"})->Unit(benchmark::kMillisecond);

// The whole of a run as the user sees it: the listing built, put into the
// window's listing box in one assignment, and the box painted.
void WindowRun(benchmark::State& state) {
    MainForm frame;
    frame.Load();
    Fill(frame.machine().RAM, state.range(0) != 0);
    frmDisassemble* w = dynamic_cast<frmDisassemble*>(OpenDisassemblerAt(frame, 0x0000));
    if (!w) {
        state.SkipWithError("the disassembler window could not be opened");
        return;
    }
    w->StopAddress(0xFFFF);
    for (auto _ : state) {
        w->Run();
        w->DisassemblerOutput->viewport()->repaint();
    }
    frame.CloseAllChildren();
    platform::FlushDeferredDeletes();
}
BENCHMARK(WindowRun)->Arg(0)->Arg(1)->ArgNames({"random"})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera
