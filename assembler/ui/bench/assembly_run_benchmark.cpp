// Assembling the generated 20,000-line sources from the window side: the
// whole run as the user sees it, with the listing window shown (offscreen
// platform), its progress bar moving, the windows repainted during the run
// and the banner and listing put into the window at the end. Numbers in
// bench/assembler.md, beside the headless assembler's.
#include <benchmark/benchmark.h>

#include "assembler/assembler.h"
#include "assembler/bench/benchmark_sources.h"
#include "assembler/ui/assembly_run.h"
#include "assembler/ui/listing_window.h"
#include "frame/ui/main_form.h"
#include "platform/events.h"
#include "platform/listing_box.h"

namespace tessera {
namespace {

void AssembleInListingWindow20000Lines(benchmark::State& state) {
    const QString source = QString::fromStdString(state.range(0) == 0 ? GeneratedSource() : AllGroupsSource());
    MainForm frame;
    frame.Load();
    SourceAssembler assembler(frame.machine());
    for (auto _ : state) {
        AssembleInWindow(frame, assembler, source, QString());
        // The listing painted once, as the event loop does after the run.
        auto* window = qobject_cast<frmAssemblerOutput*>(frame.LoadedWindow(WindowKind::AssemblerOutput));
        if (!window) {
            state.SkipWithError("the listing window was not shown");
            break;
        }
        window->ObjectText->viewport()->repaint();
    }
    if (assembler.AssemblyFailed()) state.SkipWithError("the generated source did not assemble");
    frame.CloseAllChildren();
    platform::FlushDeferredDeletes();
}
// Argument 0: the text of Tessera20000Lines/0; 1: that of Tessera20000Lines/1.
BENCHMARK(AssembleInListingWindow20000Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera
