#pragma once
// The CP/M-style harness behind "z80tool run": a program is loaded at
// 0100H, a call to 0005H is answered as a BDOS call (function 2 prints the
// character in E, function 9 the text at DE up to "$"; function 0 and a
// jump to 0000H end the program), and what the program printed is returned.
// Any other BDOS function stops the run, and so does printing more than
// kCpmOutputLimit bytes.
//
// The harness drives any processor through CpmEngine, one whole
// instruction at a time. An engine registers itself under a name with a
// static object in its own file, and "z80tool run --engine NAME" picks it
// (a name registered twice stops the tool as it starts):
//
//   static z80tool::CpmEngineRegistration reg{"myengine", [] { return std::make_unique<MyEngine>(); }};
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"

namespace z80tool {

class CpmEngine {
public:
    virtual ~CpmEngine() = default;
    // Memory of the engine's 64 KB address space.
    virtual int Read(int address) const = 0;
    virtual void Write(int address, int value) = 0;
    virtual int PC() const = 0;
    virtual void SetPC(int value) = 0;
    virtual int SP() const = 0;
    virtual void SetSP(int value) = 0;
    // The BDOS call's arguments: the function in C, a byte in E, an address in DE.
    virtual int C() const = 0;
    virtual int DE() const = 0;
    // Runs one whole instruction at PC. Returns false when the engine
    // cannot go on (an unsupported code, a HALT that nothing can end), with
    // the reason in `why`.
    virtual bool Step(std::string& why) = 0;
};

using CpmEngineFactory = std::function<std::unique_ptr<CpmEngine>()>;

// The engines by name.
using CpmEngineCatalogue = tessera::Catalogue<std::string, CpmEngineFactory>;
using CpmEngineRegistration = CpmEngineCatalogue::Registration;

struct CpmRunResult {
    std::string output;         // everything the program printed
    bool finished = false;      // it ended through 0000H or BDOS function 0
    std::string stopReason;     // why it did not finish
    uint64_t instructions = 0;  // instructions run, BDOS calls not counted
};

inline constexpr int kCpmLoadAddress = 0x0100;
inline constexpr int kCpmBdosAddress = 0x0005;
// Where the jump at 0005H leads; the stack starts just below it.
inline constexpr int kCpmBdosEntry = 0xF000;
// The largest program: it ends below the stack's first word.
inline constexpr size_t kCpmProgramLimit = kCpmBdosEntry - 2 - kCpmLoadAddress;
// The most that a run prints (4 MB): a program that prints in a loop stops
// there instead of filling the memory.
inline constexpr size_t kCpmOutputLimit = size_t{4} << 20;

// Loads the program, prepares page zero and the stack, and runs it for at
// most maxInstructions instructions.
CpmRunResult RunCpmProgram(CpmEngine& engine, const std::vector<uint8_t>& program, uint64_t maxInstructions);

}  // namespace z80tool
