// Decoding speed: a whole random 64 KB image, listed from 0000H to FFFFH as
// the disassembly listing does, in both styles. bench/decoder.md compares the
// numbers with z80dasm on the same image.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "decoder/decoder.h"

namespace {

const tessera::Ram& RandomImage() {
    static const tessera::Ram ram = [] {
        tessera::RamImage image;
        std::mt19937 random(20261217);
        for (uint8_t& byte : image) byte = static_cast<uint8_t>(random() & 0xFF);
        tessera::Ram r;
        r.Load(image);
        return r;
    }();
    return ram;
}

// The listing's way: one record, reused for every line.
void DecodeImage(benchmark::State& state, tessera::DecodeStyle style) {
    const tessera::Ram& ram = RandomImage();
    tessera::DecodedInstruction decoded;
    int64_t instructions = 0;
    for (auto _ : state) {
        for (int32_t address = 0; address < tessera::Ram::Size; address += decoded.InstructionLength) {
            tessera::DisassembleInstruction(ram, address, style, decoded);
            benchmark::DoNotOptimize(decoded.InstructionText.data());
            ++instructions;
        }
    }
    state.SetItemsProcessed(instructions);
    state.SetBytesProcessed(state.iterations() * tessera::Ram::Size);
}

// A fresh record per instruction, as a caller that keeps none would do.
void DecodeImageFreshRecords(benchmark::State& state, tessera::DecodeStyle style) {
    const tessera::Ram& ram = RandomImage();
    int64_t instructions = 0;
    for (auto _ : state) {
        for (int32_t address = 0; address < tessera::Ram::Size;) {
            const tessera::DecodedInstruction decoded = tessera::DisassembleInstruction(ram, address, style);
            benchmark::DoNotOptimize(decoded.InstructionText.data());
            address += decoded.InstructionLength;
            ++instructions;
        }
    }
    state.SetItemsProcessed(instructions);
    state.SetBytesProcessed(state.iterations() * tessera::Ram::Size);
}

BENCHMARK_CAPTURE(DecodeImage, DisassemblerStyle, tessera::DecodeStyle::DisassemblerStyle)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecodeImage, RegistersStyle, tessera::DecodeStyle::RegistersStyle)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecodeImageFreshRecords, DisassemblerStyle, tessera::DecodeStyle::DisassemblerStyle)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecodeImageFreshRecords, RegistersStyle, tessera::DecodeStyle::RegistersStyle)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// Besides Google Benchmark's own flags: --write_image=FILE writes the random
// image first, so that other disassemblers can be timed on the same bytes.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write_image=", 14) != 0) continue;
        std::FILE* file = std::fopen(argv[i] + 14, "wb");
        const auto& bytes = RandomImage().Bytes();
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", argv[i] + 14);
            return 1;
        }
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        --i;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
