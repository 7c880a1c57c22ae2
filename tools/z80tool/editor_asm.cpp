// z80tool editor-asm: assembles a source file headless with the editor
// program's assembler, as its assembler dialog would, and writes the 64 KB
// memory image and the Errors list.
#include <algorithm>
#include <iostream>
#include <string_view>
#include <vector>

#include "editor/assembler.h"
#include "tools/z80tool/command.h"

namespace {

constexpr char usage[] = "usage: z80tool editor-asm SOURCE [-o IMAGE] [-e ERRORS]\n";

int AssembleForEditor(const std::vector<std::string>& args) {
    std::string source, image, errors;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "-o" && hasValue) {
            image = args[++i];
        } else if (a == "-e" && hasValue) {
            errors = args[++i];
        } else if (source.empty() && !a.empty() && a[0] != '-') {
            source = a;
        } else {
            std::cerr << usage;
            return 2;
        }
    }
    if (source.empty()) {
        std::cerr << usage;
        return 2;
    }
    const std::optional<std::string> read = z80tool::ReadInputFile(source, z80tool::kSourceLimit, "editor-asm");
    if (!read) return 1;
    const std::string& text = *read;

    std::vector<uint8_t> memory(0x10000, 0);
    editor_assembler assembler(memory.data());
    assembly_report report;
    // The dialog's progress steps: two for each line feed, at least one line.
    report.steps = 2 * std::max<int>(1, static_cast<int>(std::count(text.begin(), text.end(), '\n')));
    const assembly_result result = assembler.assemble_source(text, report);

    std::string list;
    for (const std::string& line : report.errors) list += line + "\n";
    if (!z80tool::WriteOutput(errors, list, "editor-asm") || result == assembly_result::failed) return 1;
    const std::string_view bytes(reinterpret_cast<const char*>(memory.data()), memory.size());
    if (!image.empty() && !z80tool::WriteOutput(image, bytes, "editor-asm")) return 1;
    return 0;
}

z80tool::Command reg{"editor-asm", "SOURCE [-o IMAGE] [-e ERRORS]  (the editor program's assembler)",
                     AssembleForEditor};

}  // namespace
