// z80tool: the project's test-support command (disassemble, assemble,
// run a program headless). Not part of either program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "files/file_access.h"
#include "tools/z80tool/command.h"

namespace z80tool {

namespace {

// Why the file layer refused, as the end of a message.
std::string Reason(const tessera::files::Outcome& outcome, size_t limit = 0) {
    switch (outcome.fault) {
    case tessera::files::Fault::NotPlainFile: return "not a plain file";
    case tessera::files::Fault::TooLarge: return "larger than " + std::to_string(limit) + " bytes";
    case tessera::files::Fault::WriteOnly: return "write-only, so its old content could not be kept";
    default: return std::strerror(outcome.error);
    }
}

// Returns false in every case, so that a failing bool function can report and return in one
// expression.
bool Report(const std::string& command, const std::string& what, const std::string& reason) {
    std::cerr << "z80tool " << command << ": " << what << ": " << reason << "\n";
    return false;
}

}  // namespace

std::optional<std::string> ReadInputFile(const std::string& file, size_t limit, const std::string& command) {
    std::string bytes;
    // The message is printed here, so a caller only has to turn the empty result into its exit
    // code.
    if (const tessera::files::Outcome r = tessera::files::ReadWhole(file, limit, bytes); !r) {
        Report(command, "cannot read " + file, Reason(r, limit));
        return std::nullopt;
    }
    return bytes;
}

bool WriteOutput(const std::string& file, std::string_view bytes, const std::string& command) {
    if (file.empty()) {
        // fwrite may do no more than fill the buffer, so a full disk can first show up in fflush;
        // both must succeed before the output counts as written.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0) return true;
        return Report(command, "cannot write the standard output", std::strerror(errno));
    }
    const tessera::files::Outcome r = tessera::files::Replace(file, bytes);
    // Report runs only when the outcome is a failure, and its false then becomes the result.
    return r || Report(command, "cannot write " + file, Reason(r));
}

}  // namespace z80tool

int main(int argc, char** argv) {
    // A write past a file size limit is reported as any failed write.
    tessera::files::KeepRunningPastSizeLimit();
    const z80tool::CommandEntry command = argc < 2 ? z80tool::CommandEntry() : z80tool::CommandCatalogue::Find(argv[1]);
    // No command name on the command line leaves an entry without a handler, which gets the list
    // of commands and exit code 2.
    if (!command.handler) {
        std::cerr << "usage: z80tool COMMAND [ARGS]\n";
        for (const auto& [name, entry] : z80tool::CommandCatalogue::All())
            std::cerr << "  z80tool " << name << " " << entry.usage << "\n";
        return 2;
    }
    // With a handler found, argc is at least 2, so this range is valid; it is empty when nothing
    // follows the command name.
    const std::vector<std::string> args(argv + 2, argv + argc);
    return command.handler(args);
}
