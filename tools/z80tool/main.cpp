// z80tool: the project's test-support command (disassemble, assemble,
// run a program headless). Not part of either program.
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

#include "tools/z80tool/command.h"

namespace z80tool {

namespace {
struct Entry {
    std::string usage;
    Handler handler;
};
std::map<std::string, Entry>& Registry() {
    static std::map<std::string, Entry> registry;
    return registry;
}
}  // namespace

Command::Command(std::string name, std::string usage, Handler handler) {
    Registry()[std::move(name)] = Entry{std::move(usage), std::move(handler)};
}

std::optional<std::string> ReadInputFile(const std::string& file, const std::string& command) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in || in.bad()) {
        std::cerr << "z80tool " << command << ": cannot read " << file << "\n";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace z80tool

int main(int argc, char** argv) {
    auto& registry = z80tool::Registry();
    if (argc < 2 || registry.find(argv[1]) == registry.end()) {
        std::cerr << "usage: z80tool COMMAND [ARGS]\n";
        for (const auto& [name, entry] : registry) std::cerr << "  z80tool " << name << " " << entry.usage << "\n";
        return 2;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    return registry[argv[1]].handler(args);
}
