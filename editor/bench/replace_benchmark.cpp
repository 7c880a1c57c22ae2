// Replace All in the search model: LD by ld over the largest text that the
// edit control lets one type (32,000 characters) and over a 1 MB file.
// Numbers in bench/editor_replace.md.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "editor/bench/replace_text.h"
#include "editor/search.h"

namespace {

void ReplaceAllInModel(benchmark::State& state) {
    const std::string text = load_lines(static_cast<std::size_t>(state.range(0)));
    std::size_t hits = 0;
    for (auto _ : state) {
        // The edit control's limit; the 1 MB text keeps its size, so it runs.
        const replacement r = replace_all(text, 0, "LD", "ld", 32000);
        hits = r.hits.size();
        benchmark::DoNotOptimize(r.text.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReplaceAllInModel)->Arg(replace_sizes[0])->Arg(replace_sizes[1])->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
