// Replace All as the user sees it: LD by ld through the replace box of the
// editor's main window (offscreen platform), the text repainted after it;
// then the Undo that takes it back. Over 32,000 characters and a 1 MB file.
// Numbers in bench/editor_replace.md, beside the search model's.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPushButton>

#include "editor/bench/replace_text.h"
#include "editor/ui/find_box.h"
#include "editor/ui/main_window.h"
#include "editor/ui/source_edit.h"
#include "platform/events.h"

namespace editor_ui {
namespace {

// The window with text loaded and the replace box open on LD and ld.
struct replacing_window {
    explicit replacing_window(const std::string& text) {
        window.show();
        window.edit_window->set_bytes(text);
        window.run(command::CMD_REPLACE);
        box = window.search_box();
        box->find_what->setText("LD");
        box->replace_with->setText("ld");
    }
    ~replacing_window() { tessera::platform::FlushDeferredDeletes(); }

    // Replace All from the start of the text, and the text repainted.
    void replace_all() {
        window.edit_window->select_range(0, 0);
        window.state.search.search_position = 0;
        box->replace_all->click();
        window.edit_window->viewport()->repaint();
    }

    main_window window;
    find_box* box = nullptr;
};

void ReplaceAllInWindow(benchmark::State& state) {
    const std::string text = load_lines(static_cast<std::size_t>(state.range(0)));
    replacing_window w(text);
    for (auto _ : state) {
        w.replace_all();
        state.PauseTiming();
        w.window.edit_window->undo();
        state.ResumeTiming();
    }
    if (w.window.edit_window->bytes() != text) state.SkipWithError("Undo did not give the text back");
}
BENCHMARK(ReplaceAllInWindow)->Arg(replace_sizes[0])->Arg(replace_sizes[1])->Unit(benchmark::kMillisecond);

void UndoReplaceAllInWindow(benchmark::State& state) {
    const std::string text = load_lines(static_cast<std::size_t>(state.range(0)));
    replacing_window w(text);
    for (auto _ : state) {
        state.PauseTiming();
        w.replace_all();
        state.ResumeTiming();
        w.window.run(command::CMD_UNDO);
        w.window.edit_window->viewport()->repaint();
    }
    if (w.window.edit_window->bytes() != text) state.SkipWithError("Undo did not give the text back");
}
BENCHMARK(UndoReplaceAllInWindow)->Arg(replace_sizes[0])->Arg(replace_sizes[1])->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace editor_ui
