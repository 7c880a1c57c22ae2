// z80tool asm: assembles a source file headless, as a source window would,
// and writes the listing (banner first) and the memory image.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "assembler/assembler.h"
#include "machine/numeric.h"
#include "tools/z80tool/command.h"

namespace {

int Assemble(const std::vector<std::string>& args) {
    std::string source, listing, image;
    int32_t from = 0, to = 0xFFFF;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "-l" && hasValue) {
            listing = args[++i];
        } else if (a == "-o" && hasValue) {
            image = args[++i];
        } else if (a == "--range" && i + 2 < args.size()) {
            char fromStatus = ' ', toStatus = ' ';
            from = tessera::value(args[i + 1], &fromStatus);
            to = tessera::value(args[i + 2], &toStatus);
            i += 2;
            if (fromStatus != ' ' || toStatus != ' ' || from < 0 || to > 0xFFFF || from > to) {
                std::cerr << "asm: bad range\n";
                return 2;
            }
        } else if (source.empty() && !a.empty() && a[0] != '-') {
            source = a;
        } else {
            std::cerr << "usage: z80tool asm SOURCE [-l LISTING] [-o IMAGE] [--range FROM TO]\n";
            return 2;
        }
    }
    if (source.empty()) {
        std::cerr << "usage: z80tool asm SOURCE [-l LISTING] [-o IMAGE] [--range FROM TO]\n";
        return 2;
    }
    const std::optional<std::string> text = z80tool::ReadInputFile(source, "asm");
    if (!text) return 1;

    tessera::Machine machine;
    tessera::SourceAssembler as(machine);
    as.SourcePath = std::filesystem::absolute(source).string();
    as.ReadInclude = tessera::FileIncludeReader(std::filesystem::current_path().string());
    const bool ran = as.AssembleSource(*text);

    if (!listing.empty()) {
        std::ofstream out(listing, std::ios::binary);
        out << as.WindowText();
        if (!out) {
            std::cerr << "asm: cannot write " << listing << "\n";
            return 1;
        }
    } else {
        std::cout << as.WindowText();
    }
    if (!image.empty() && ran) {
        std::ofstream out(image, std::ios::binary);
        const auto& bytes = machine.RAM.Bytes();
        out.write(reinterpret_cast<const char*>(bytes.data() + from), to - from + 1);
        if (!out) {
            std::cerr << "asm: cannot write " << image << "\n";
            return 1;
        }
    }
    return ran && !as.AssemblyFailed() ? 0 : 1;
}

z80tool::Command reg{"asm", "SOURCE [-l LISTING] [-o IMAGE] [--range FROM TO]  (FROM, TO as 0100H, 256, ...)",
                     Assemble};

}  // namespace
