#pragma once
// z80tool subcommands. A subcommand is one .cpp file that defines a function
// and registers it with a static z80tool::Command object:
//
//   static int Disassemble(const std::vector<std::string>& args);
//   static z80tool::Command reg{"disasm", "FILE [--style registers|disassembler]", Disassemble};
//
// The function gets the arguments after the subcommand's name and returns
// the process exit code (0 success, 1 failure, 2 bad usage).
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace z80tool {

using Handler = std::function<int(const std::vector<std::string>&)>;

struct Command {
    Command(std::string name, std::string usage, Handler handler);
};

// The whole content of file; nothing, after saying on standard error that
// "z80tool COMMAND" cannot read it, when it cannot be read.
std::optional<std::string> ReadInputFile(const std::string& file, const std::string& command);

}  // namespace z80tool
