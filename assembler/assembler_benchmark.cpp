// Assembly speed over a generated 20,000-line source (labels, comments,
// logical and jump groups, relative jumps, PUSH, INC, DB, DW, OUT), headless,
// beside pasmo (Debian) on the same text. Numbers in bench/assembler.md.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <unistd.h>

#include "assembler/assembler.h"

namespace {

std::string GeneratedSource() {
    std::mt19937 random(1);
    const char* regs[] = {"B", "C", "D", "E", "H", "L", "A", "(HL)"};
    const char* pairs[] = {"BC", "DE", "HL", "AF", "IX"};
    std::ostringstream s;
    s << "        ORG 0\r\n";
    for (int i = 0; i < 20000; ++i) {
        const int block = i / 10 * 10;
        switch (i % 10) {
            case 0: s << 'L' << i << ":    AND " << regs[random() % 8] << "  ; step " << i; break;
            case 1: s << "        CP " << random() % 256; break;
            case 2: s << "        XOR (IX+" << random() % 100 << ')'; break;
            case 3: s << "        JR L" << i - 3; break;
            case 4: s << "        CALL NZ,L" << block; break;
            case 5: s << "        PUSH " << pairs[random() % 5]; break;
            case 6: s << "        INC " << regs[random() % 8]; break;
            case 7: s << "        DB 1,2,3," << i % 256; break;
            case 8: s << "        DW L" << block << ",1234H"; break;
            default: s << "        OUT (" << i % 256 << "),A"; break;
        }
        s << "\r\n";
    }
    return s.str();
}

// 20,000 lines of the loads, arithmetic, bit operations, rotates and the
// instructions without operands, with labels every tenth line.
std::string AllGroupsSource() {
    std::mt19937 random(2);
    const char* regs[] = {"B", "C", "D", "E", "H", "L", "A"};
    std::ostringstream s;
    s << "        ORG 0\r\n";
    for (int i = 0; i < 20000; ++i) {
        const int block = i / 10 * 10;
        const char* r = regs[random() % 7];
        const char* q = regs[random() % 7];
        switch (i % 10) {
            case 0: s << 'L' << i << ":    LD " << r << ',' << q; break;
            case 1: s << "        LD " << r << ",(IX+" << random() % 100 << ')'; break;
            case 2: s << "        LD HL,(L" << block << ')'; break;
            case 3: s << "        ADD A," << random() % 256; break;
            case 4: s << "        SBC HL,DE"; break;
            case 5: s << "        BIT " << random() % 8 << ',' << r; break;
            case 6: s << "        SET " << random() % 8 << ",(IY-" << random() % 100 << ')'; break;
            case 7: s << "        RL " << r; break;
            case 8: s << "        LDIR"; break;
            default: s << "        LD (L" << block << "),A"; break;
        }
        s << "\r\n";
    }
    return s.str();
}

std::string SourceOf(const benchmark::State& state) {
    return state.range(0) == 0 ? GeneratedSource() : AllGroupsSource();
}

void Tessera20000Lines(benchmark::State& state) {
    const std::string source = SourceOf(state);
    tessera::Machine machine;
    tessera::SourceAssembler as(machine);
    for (auto _ : state) {
        as.AssembleSource(source);
        benchmark::DoNotOptimize(as.ListingFile().data());
    }
    if (as.AssemblyFailed()) state.SkipWithError("the generated source did not assemble");
}
// Argument 0: the first text above; 1: the one of the other groups.
BENCHMARK(Tessera20000Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 60,000 labels in ascending order (the newest-first table is then in
// descending order) and one name defined twice: the symbol sort must not
// turn quadratic.
void Labels60000WithADuplicate(benchmark::State& state) {
    std::string source;
    for (int i = 0; i < 60000; ++i) source += "L" + std::to_string(100000 + i) + ": NOP\r\n";
    source += "L100005: NOP\r\n";
    tessera::Machine machine;
    tessera::SourceAssembler as(machine);
    for (auto _ : state) {
        as.AssembleSource(source);
        benchmark::DoNotOptimize(as.ListingFile().data());
    }
}
BENCHMARK(Labels60000WithADuplicate)->Unit(benchmark::kMillisecond);

// The same text through pasmo, one process per run (its start-up included).
void Pasmo20000Lines(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string name = "tessera-asm-bench-";
    name += std::to_string(::getpid());
    const fs::path dir = fs::temp_directory_path() / name;
    fs::create_directories(dir);
    std::ofstream(dir / "bench.asm", std::ios::binary) << SourceOf(state);
    const std::string command = "pasmo --bin " + (dir / "bench.asm").string() + " " + (dir / "bench.bin").string() +
                                " > /dev/null 2>&1";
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
