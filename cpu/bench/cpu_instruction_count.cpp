// Runs a fixed number of whole instructions of the benchmark loop on one
// engine, for counting machine instructions under valgrind's callgrind
// (repeatable on a loaded machine, unlike times). Two runs with different
// counts give the cost of one emulated instruction without the start-up:
//   valgrind --tool=callgrind cpu_instruction_count tessera 100000
//   valgrind --tool=callgrind cpu_instruction_count tessera 200000
// Engines: tessera, tessera-2-devices, z80ex (when built with libz80ex).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cpu/bench/benchmark_loop.h"
#include "number_text/hex.h"

int main(int argc, char** argv) {
    const std::string engine = argc > 1 ? argv[1] : "";
    const long long n = argc > 2 ? std::atoll(argv[2]) : 0;
    if (n <= 0 || (engine != "tessera" && engine != "tessera-2-devices" && engine != "z80ex")) {
        std::fprintf(stderr, "usage: cpu_instruction_count tessera|tessera-2-devices|z80ex COUNT\n");
        return 2;
    }
    int pc = 0;
    if (engine == "z80ex") {
#ifdef TESSERA_HAVE_Z80EX
        tessera::bench::Z80exLoop loop;
        loop.Run(n);
        pc = loop.PC();
#else
        std::fprintf(stderr, "cpu_instruction_count: built without libz80ex\n");
        return 2;
#endif
    } else {
        tessera::bench::TesseraLoop loop(engine == "tessera" ? 0 : 2);
        loop.Run(n);
        pc = loop.PC();
    }
    std::printf("%lld instructions, PC %s\n", n, tessera::Hex4(static_cast<uint32_t>(pc)).c_str());
    return 0;
}
