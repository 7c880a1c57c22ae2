// z80tool keeps its commands and engines in catalogues: a second one of a
// name (a copied command file that kept the name) stops the tool as it
// starts, where it would otherwise silently take the first one's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/z80tool/command.h"
#include "tools/z80tool/cpm_run.h"

namespace tessera::test {
namespace {

int Succeed(const std::vector<std::string>&) { return 0; }
int Fail(const std::vector<std::string>&) { return 1; }

// Registered as the tool's own commands and engines are, while the program
// starts; the second registration of each name runs only in the child
// process of a death test, so the catalogues stay as they were made.
const z80tool::Command sampleCommand{"sample", "FILE", Succeed};
const z80tool::CpmEngineRegistration sampleEngine{"sample", [] { return nullptr; }};

TEST(Z80ToolCommandsDeathTest, ACommandOrEngineNamedTwiceStopsTheTool) {
    EXPECT_DEATH(z80tool::Command("sample", "FILE", Fail), "kind \"sample\" registered twice");
    EXPECT_EQ(z80tool::CommandCatalogue::Find("sample").handler({}), 0) << "the first command kept";
    EXPECT_DEATH(z80tool::CpmEngineRegistration("sample", [] { return nullptr; }), "kind \"sample\" registered twice");
}

}  // namespace
}  // namespace tessera::test
