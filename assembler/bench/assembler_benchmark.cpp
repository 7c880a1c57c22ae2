// Assembly speed over a generated 20,000-line source (labels, comments,
// logical and jump groups, relative jumps, PUSH, INC, DB, DW, OUT), headless,
// beside pasmo (Debian) on the same text. Numbers in bench/assembler.md.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "assembler/assembler.h"
#include "assembler/bench/benchmark_sources.h"

namespace {

std::string SourceOf(const benchmark::State& state) {
    switch (state.range(0)) {
    case 0: return tessera::GeneratedSource();
    case 1: return tessera::AllGroupsSource();
    default: return tessera::ExpressionsSource();
    }
}

// Assembles source once per iteration; whether the last assembly failed.
bool AssembleEachIteration(benchmark::State& state, const std::string& source) {
    tessera::Machine machine;
    tessera::SourceAssembler as(machine);
    for (auto _ : state) {
        as.AssembleSource(source);
        benchmark::DoNotOptimize(as.ListingFile().data());
    }
    return as.AssemblyFailed();
}

void Tessera20000Lines(benchmark::State& state) {
    if (AssembleEachIteration(state, SourceOf(state))) state.SkipWithError("the generated source did not assemble");
}
// Argument 0: the first text above; 1: the one of the other groups; 2: the
// one of expressions.
BENCHMARK(Tessera20000Lines)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// 60,000 labels in ascending order (the newest-first table is then in
// descending order) and one name defined twice: the symbol sort must not
// turn quadratic.
void Labels60000WithADuplicate(benchmark::State& state) {
    std::string source;
    for (int i = 0; i < 60000; ++i) {
        source += 'L';
        source += std::to_string(100000 + i);
        source += ": NOP\r\n";
    }
    source += "L100005: NOP\r\n";
    AssembleEachIteration(state, source);
}
BENCHMARK(Labels60000WithADuplicate)->Unit(benchmark::kMillisecond);

// One line LD followed by n terms: the time must grow in proportion to n,
// not to its square.
void AssembleOneLongLine(benchmark::State& state, const std::string& first, const char* odd, const char* even) {
    std::string source = " LD " + first;
    for (int64_t i = 1; i < state.range(0); ++i) source += i % 2 ? odd : even;
    source += "\r\n";
    AssembleEachIteration(state, source);
    state.SetComplexityN(state.range(0));
}

// LD A,1+1+...+1.
void OneLongExpression(benchmark::State& state) { AssembleOneLongLine(state, "A,1", "+1", "+1"); }
BENCHMARK(OneLongExpression)->RangeMultiplier(4)->Range(2500, 160000)->Complexity()->Unit(benchmark::kMillisecond);

// LD HL,1-3*2/-6--3*2/-6...: signs after operators, "*" and "/" chains
// after "+" and "-".
void OneLongMixedExpression(benchmark::State& state) { AssembleOneLongLine(state, "HL,1", "-3*2/-6", "--3*2/-6"); }
BENCHMARK(OneLongMixedExpression)->RangeMultiplier(4)->Range(2500, 160000)->Complexity()->Unit(benchmark::kMillisecond);

// The same text through pasmo, one process per run (its start-up included).
void Pasmo20000Lines(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string name = "tessera-asm-bench-";
    name += std::to_string(::getpid());
    const fs::path dir = fs::temp_directory_path() / name;
    fs::create_directories(dir);
    std::ofstream(dir / "bench.asm", std::ios::binary) << SourceOf(state);
    const std::string command =
        "pasmo --bin " + (dir / "bench.asm").string() + " " + (dir / "bench.bin").string() + " > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("pasmo is not available");
            break;
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(Pasmo20000Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
