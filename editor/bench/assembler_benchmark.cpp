// Assembly speed of the editor program's assembler, headless, beside pasmo
// (Debian) on the same programs: the largest source the edit control holds
// (32,000 characters) and a generated 20,000-line source within the
// assembler's table limits (99 labels, 99 EQU names). Numbers in
// bench/editor_assembler.md.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "editor/assembler.h"
#include "editor/tests/pasmo_syntax.h"

namespace {

constexpr std::size_t edit_control_limit = 32000;
constexpr int equ_names = 99;

// A program of loads, arithmetic, indexed and bit operations, relative and
// absolute jumps to labels, I/O and data, with a label starting every
// `block` lines and a comment on some lines. Stops before `lines` lines or
// `characters` characters, whichever comes first.
std::string GeneratedSource(int lines, int block, std::size_t characters) {
    std::mt19937 random(1);
    std::ostringstream s;
    s << "; generated for the benchmark\r\n        ORG 0\r\n";
    for (int k = 0; k < equ_names; ++k) s << 'K' << k << "      EQU " << k * 2 << "\r\n";
    std::string text = s.str();
    for (int i = 0; i < lines; ++i) {
        const int label = i / block;
        const std::string k = "K" + std::to_string(random() % equ_names);
        std::string line;
        switch (i % block == 0 ? -1 : i % 16) {
        case -1: line = "L" + std::to_string(label) + ":     LD A,(IX+5)   ; block " + std::to_string(label); break;
        case 0: line = "        LD HL,0" + std::to_string(1000 + random() % 8000) + "H"; break;
        case 1: line = "        ADD A,(HL)"; break;
        case 2: line = "        DJNZ,-4"; break;
        case 3: line = "        JR NZ,3"; break;
        case 4: line = "        CALL Z,L" + std::to_string(label); break;
        case 5: line = "        LD (IY+-3),B"; break;
        case 6: line = "        AND " + k; break;
        case 7: line = "        OUT (0FEH),A  ; to the port"; break;
        case 8: line = "        LD DE," + k; break;
        case 9: line = "        DEFB 1,2,'A',0FFH"; break;
        case 10: line = "        SET 3,(IX+7)"; break;
        case 11: line = "        DEFW 1234H"; break;
        case 12: line = "        PUSH BC"; break;
        case 13: line = "        EX AF,AF'"; break;
        case 14: line = "        JP PE,L" + std::to_string(label); break;
        default: line = "        LD C," + std::to_string(random() % 256); break;
        }
        line += "\r\n";
        if (text.size() + line.size() > characters) break;
        text += line;
    }
    return text;
}

const std::string& EditControlSource() {
    static const std::string source = GeneratedSource(20000, 40, edit_control_limit);
    return source;
}
const std::string& Source20000Lines() {
    static const std::string source = GeneratedSource(20000, 203, std::string::npos);
    return source;
}

void Assemble(benchmark::State& state, const std::string& source) {
    std::vector<uint8_t> memory(0x10000, 0);
    editor_assembler assembler(memory.data());
    for (auto _ : state) {
        assembly_report report;
        if (assembler.assemble_source(source, report) != assembly_result::code_built) {
            state.SkipWithError(("the source did not assemble: " + report.errors.front()).c_str());
            break;
        }
        benchmark::DoNotOptimize(memory.data());
    }
    state.counters["lines"] = static_cast<double>(std::count(source.begin(), source.end(), '\n'));
}

// The same program through pasmo, one process per run (its start-up
// included); its bytes are compared with ours once.
void Pasmo(benchmark::State& state, const std::string& source) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("editor-asm-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "bench.asm", std::ios::binary) << editor_test::PasmoSource(source);
    const std::string command =
        "pasmo --bin " + (dir / "bench.asm").string() + " " + (dir / "bench.bin").string() + " > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("pasmo is not available or refused the source");
            break;
        }
    }
    std::vector<uint8_t> memory(0x10000, 0);
    editor_assembler assembler(memory.data());
    assembly_report report;
    assembler.assemble_source(source, report);
    std::ifstream binary(dir / "bench.bin", std::ios::binary);
    const std::string theirs((std::istreambuf_iterator<char>(binary)), std::istreambuf_iterator<char>());
    if (theirs.empty() || !std::equal(theirs.begin(), theirs.end(), memory.begin(),
                                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }))
        state.SkipWithError("pasmo's bytes differ from ours");
    fs::remove_all(dir);
}

void EditorAssembler32000Characters(benchmark::State& state) { Assemble(state, EditControlSource()); }
void Pasmo32000Characters(benchmark::State& state) { Pasmo(state, EditControlSource()); }
void EditorAssembler20000Lines(benchmark::State& state) { Assemble(state, Source20000Lines()); }
void Pasmo20000Lines(benchmark::State& state) { Pasmo(state, Source20000Lines()); }

BENCHMARK(EditorAssembler32000Characters)->Unit(benchmark::kMillisecond);
BENCHMARK(Pasmo32000Characters)->Unit(benchmark::kMillisecond);
BENCHMARK(EditorAssembler20000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(Pasmo20000Lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
