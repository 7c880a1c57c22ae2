// z80tool asm: assembles a source file headless, as a source window would,
// and writes the listing (banner first) and the memory image.
#include <filesystem>
#include <iostream>
#include <string_view>

#include "assembler/assembler.h"
#include "number_text/number_parse.h"
#include "tools/z80tool/command.h"

namespace {

// Checks all arguments before touching a file, then reads, assembles and writes the listing before
// the image. Bad usage returns 2; a failed read, write or assembly returns 1.
int Assemble(const std::vector<std::string>& args) {
    std::string source, listing, image;
    int32_t from = 0, to = 0xFFFF;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that comes last, without its value, matches no branch below and ends in the
        // usage message.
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
            // Together these tests keep both ends within 0 to FFFFH and in order, so the image
            // slice below has at least one byte.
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
    const std::optional<std::string> text = z80tool::ReadInputFile(source, z80tool::kSourceLimit, "asm");
    if (!text) return 1;

    tessera::Machine machine;
    tessera::SourceAssembler as(machine);
    // The current folder may have been removed, and then it has no name:
    // relative names are looked up from ".", where nothing is left.
    std::error_code noFolder;
    const std::filesystem::path here = std::filesystem::current_path(noFolder);
    // The / operator drops here when source is an absolute path.
    as.SourcePath = noFolder ? source : (here / source).string();
    as.ReadInclude = tessera::FileIncludeReader(noFolder ? "." : here.string());
    const bool ran = as.AssembleSource(*text);

    // Written even when the assembly failed, so that its listing can still be read; without -l it
    // goes to the standard output.
    if (!z80tool::WriteOutput(listing, as.WindowText(), "asm")) return 1;
    if (!image.empty() && ran) {
        const auto& bytes = machine.RAM.Bytes();
        // Both ends count: 0100H to 01FFH gives 511 - 256 + 1 = 256 bytes. The view points into
        // the machine's memory and copies nothing.
        const std::string_view part(reinterpret_cast<const char*>(bytes.data() + from),
                                    static_cast<size_t>(to - from + 1));
        if (!z80tool::WriteOutput(image, part, "asm")) return 1;
    }
    // An image may have been written and the exit code still be 1, since the image depends on ran
    // alone.
    return ran && !as.AssemblyFailed() ? 0 : 1;
}

z80tool::Command reg{"asm", "SOURCE [-l LISTING] [-o IMAGE] [--range FROM TO]  (FROM, TO as 0100H, 256, ...)",
                     Assemble};

}  // namespace
