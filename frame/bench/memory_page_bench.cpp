// How long the memory window takes to redraw one page and to scroll through
// all 4,096 lines: the page model alone, and (built with the windows) the
// window with its text area on the offscreen platform. A page redraw must
// stay well under one frame (16 ms) so that scrolling stays fluid.
#include <benchmark/benchmark.h>

#include "frame/memory_page.h"

#ifdef TESSERA_BENCH_WINDOW
#include <QApplication>
#include <QMdiSubWindow>

#include "frame/ui/main_form.h"
#include "frame/ui/memory_window.h"
#include "frame/ui/window_registry.h"
#include "machine/machine.h"
#include "platform/events.h"
#include "platform/vb_scroll_bar.h"
#endif

namespace tessera {
namespace {

// The slowest case: every byte scans a full breakpoint table.
void FillMachine(Machine& m) {
    for (int32_t a = 0; a < Ram::Size; ++a) m.RAM.Store(a, a * 37);
    for (int32_t i = 0; i < BreakPointList::Slots; ++i) m.ToggleBreakPoint(0x8000 + i * 3, Origin::MemoryWindow);
}

void BM_PageRedraw(benchmark::State& state) {
    Machine m;
    FillMachine(m);
    MemoryPage page(m);
    page.Reset();
    page.SetAsciiDisplay(state.range(1) != 0);
    page.SetPageLines(static_cast<int16_t>(state.range(0)));
    page.SetStart(0x7F0);
    for (auto _ : state) {
        page.Redraw();
        benchmark::DoNotOptimize(page.Text().data());
    }
}
BENCHMARK(BM_PageRedraw)->Args({40, 0})->Args({40, 1})->Args({100, 1})->Unit(benchmark::kMicrosecond);

void BM_ScrollAllLines(benchmark::State& state) {
    Machine m;
    FillMachine(m);
    MemoryPage page(m);
    page.Reset();
    page.SetPageLines(40);
    for (auto _ : state) {
        for (int32_t v = 0; v <= page.Scroll().maximum; ++v) page.SetStart(v);
        benchmark::DoNotOptimize(page.Text().data());
    }
}
BENCHMARK(BM_ScrollAllLines)->Unit(benchmark::kMillisecond);

#ifdef TESSERA_BENCH_WINDOW
Memory* OpenWindow(MainForm& frame) {
    frame.mnuMemoryViewer_Click();
    auto* w = qobject_cast<Memory*>(frame.LoadedWindow(WindowKind::Memory));
    w->SubWindow()->resize(900, 800);
    return w;
}

void BM_WindowPageRedraw(benchmark::State& state) {
    MainForm frame;
    frame.Load();
    FillMachine(frame.machine());
    Memory* w = OpenWindow(frame);
    w->Start->SetValue(0x7F0);
    for (auto _ : state) w->RedrawMemoryEditor();
    state.counters["lines"] = w->PageLines();
    frame.CloseAllChildren();
    platform::FlushDeferredDeletes();
}
BENCHMARK(BM_WindowPageRedraw)->Unit(benchmark::kMicrosecond);

void BM_WindowScrollAllLines(benchmark::State& state) {
    MainForm frame;
    frame.Load();
    FillMachine(frame.machine());
    Memory* w = OpenWindow(frame);
    for (auto _ : state) {
        for (int v = 0; v <= w->Start->Max(); ++v) w->Start->SetValue(v);
        w->Start->SetValue(0);
    }
    state.counters["lines"] = w->PageLines();
    frame.CloseAllChildren();
    platform::FlushDeferredDeletes();
}
BENCHMARK(BM_WindowScrollAllLines)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace tessera

int main(int argc, char** argv) {
#ifdef TESSERA_BENCH_WINDOW
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
