#pragma once
// z80tool subcommands. A subcommand is one .cpp file that defines a function
// and registers it with a static z80tool::Command object:
//
//   static int Disassemble(const std::vector<std::string>& args);
//   static z80tool::Command reg{"disasm", "FILE [--style registers|disassembler]", Disassemble};
//
// The function gets the arguments after the subcommand's name and returns
// the process exit code (0 success, 1 failure, 2 bad usage). A name
// registered twice stops the tool as it starts.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"

namespace z80tool {

using Handler = std::function<int(const std::vector<std::string>&)>;

// What the tool knows of a subcommand: its usage line and its function.
struct CommandEntry {
    std::string usage;
    Handler handler;
};

// The subcommands by name.
using CommandCatalogue = tessera::Catalogue<std::string, CommandEntry>;

struct Command : CommandCatalogue::Registration {
    Command(std::string name, std::string usage, Handler handler)
        : Registration(std::move(name), CommandEntry{std::move(usage), std::move(handler)}) {}
};

// Files are read and written through the file layer (files/file_access.h),
// so an input that is no plain file (a pipe, a device, a folder) is refused
// at once and an output is replaced all or nothing. Each function says on
// standard error why it failed, as "z80tool COMMAND: cannot read FILE:
// REASON" or "cannot write ...", and the subcommand then ends with exit
// code 1.

// The most bytes a source file may have.
inline constexpr size_t kSourceLimit = size_t{16} << 20;

// The whole content of file, which holds at most limit bytes; nothing when it
// cannot be read.
std::optional<std::string> ReadInputFile(const std::string& file, size_t limit, const std::string& command);
// Makes bytes the whole content of file, or writes them to the standard
// output when file is empty; false when it cannot.
bool WriteOutput(const std::string& file, std::string_view bytes, const std::string& command);

}  // namespace z80tool
