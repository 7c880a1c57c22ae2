// z80tool run FILE [--engine NAME] [--max-instructions N]
// Runs a CP/M-style program headless and prints what it printed. The
// default engine is the main program's processor ("tessera"); other
// engines register themselves in files of their own (cpm_run.h).
#include <cstdio>
#include <iostream>

#include "cpu/processor.h"
#include "machine/machine.h"
#include "number_text/hex.h"
#include "tools/z80tool/command.h"
#include "tools/z80tool/cpm_run.h"

namespace z80tool {

namespace {

std::string OutputLimitText() { return std::to_string(kCpmOutputLimit >> 20) + " MB"; }

std::string Usage() {
    return "FILE [--engine NAME] [--max-instructions N]  (a run stops once the program has printed " +
           OutputLimitText() + ")";
}

}  // namespace

CpmRunResult RunCpmProgram(CpmEngine& engine, const std::vector<uint8_t>& program, uint64_t maxInstructions) {
    CpmRunResult result;
    for (size_t i = 0; i < program.size(); ++i) engine.Write(kCpmLoadAddress + static_cast<int>(i), program[i]);
    // Page zero: a warm-boot jump at 0000H, and at 0005H a jump to the BDOS
    // whose address (0006H) programs take as the top of their memory. The
    // BDOS itself is answered here before its code would run.
    const int pageZero[] = {0xC3, 0x00, 0x00, 0x00, 0x00, 0xC3, kCpmBdosEntry & 0xFF, kCpmBdosEntry >> 8};
    for (int i = 0; i < 8; ++i) engine.Write(i, pageZero[i]);
    engine.Write(kCpmBdosEntry, 0xC9);  // RET
    // The program returns to 0000H with a RET.
    engine.SetSP(kCpmBdosEntry - 2);
    engine.Write(kCpmBdosEntry - 2, 0x00);
    engine.Write(kCpmBdosEntry - 1, 0x00);
    engine.SetPC(kCpmLoadAddress);

    auto returnAddress = [&] {
        const int sp = engine.SP();
        return engine.Read(sp) | (engine.Read((sp + 1) & 0xFFFF) << 8);
    };
    auto popPC = [&] {
        engine.SetPC(returnAddress());
        engine.SetSP((engine.SP() + 2) & 0xFFFF);
    };

    while (true) {
        const int pc = engine.PC();
        if (pc == 0x0000) {
            result.finished = true;
            return result;
        }
        if (pc == kCpmBdosAddress) {
            const int function = engine.C();
            auto where = [&] { return "at " + tessera::Hex4(pc) + ", returning to " + tessera::Hex4(returnAddress()); };
            switch (function) {
            case 0: result.finished = true; return result;
            case 2: result.output += static_cast<char>(engine.DE() & 0xFF); break;
            case 9:
                // At most one pass over memory, so a missing "$" cannot loop.
                for (int a = engine.DE(), n = 0; n < 0x10000 && engine.Read(a) != '$'; a = (a + 1) & 0xFFFF, ++n)
                    result.output += static_cast<char>(engine.Read(a));
                break;
            default:
                result.stopReason = "unknown BDOS function " + std::to_string(function) + " (" +
                                    tessera::Hex2(function) + "H) " + where();
                return result;
            }
            if (result.output.size() > kCpmOutputLimit) {
                result.output.resize(kCpmOutputLimit);
                result.stopReason = "output limit of " + OutputLimitText() + " reached " + where();
                return result;
            }
            popPC();
            continue;
        }
        if (result.instructions >= maxInstructions) {
            result.stopReason =
                "instruction limit of " + std::to_string(maxInstructions) + " reached at " + tessera::Hex4(pc);
            return result;
        }
        ++result.instructions;
        if (!engine.Step(result.stopReason)) return result;
    }
}

namespace {

// The main program's processor, run through its half-step engine: a fetch
// half and an execute half make one instruction.
class TesseraEngine : public CpmEngine {
public:
    TesseraEngine() {
        cpu_.LoadState();
        cpu_.Reset();
    }
    int Read(int address) const override { return machine_.RAM.Read(address); }
    void Write(int address, int value) override { machine_.RAM.Store(address, value); }
    int PC() const override { return cpu_.Registers()[tessera::Register::PC]; }
    void SetPC(int value) override { Load(tessera::Register::PC, value); }
    int SP() const override { return cpu_.Registers()[tessera::Register::SP]; }
    void SetSP(int value) override { Load(tessera::Register::SP, value); }
    int C() const override { return cpu_.Registers()[tessera::Register::C]; }
    int DE() const override { return cpu_.Registers().Word(tessera::RegisterPair::DE); }

    bool Step(std::string& why) override {
        const tessera::RegisterFile& r = cpu_.Registers();
        cpu_.StepCPU();
        cpu_.StepCPU();
        if (r.BusAck()) {
            why = "stopped on an unsupported code at " + tessera::Hex4(r.InstructionAddress) + " (" +
                  cpu_.InstructionText() + ")";
            return false;
        }
        if (r.Instruction.IsHalt()) {
            // Nothing here raises an interrupt, so a HALT never ends.
            why = "HALT at " + tessera::Hex4(r.InstructionAddress);
            return false;
        }
        return true;
    }

private:
    // A start register, loaded with the rest of the register file.
    void Load(tessera::Register reg, int value) {
        tessera::RegisterFile start = cpu_.Registers();
        start.Set(reg, value);
        cpu_.LoadRegisters(start);
    }

    tessera::Machine machine_;
    tessera::Processor cpu_{machine_};
};

CpmEngineRegistration tesseraEngine{"tessera", [] { return std::make_unique<TesseraEngine>(); }};

int Run(const std::vector<std::string>& args) {
    std::string file;
    std::string engineName = "tessera";
    uint64_t maxInstructions = 100'000'000;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--engine" && i + 1 < args.size()) {
            engineName = args[++i];
        } else if (args[i] == "--max-instructions" && i + 1 < args.size()) {
            try {
                maxInstructions = std::stoull(args[++i]);
            } catch (const std::exception&) {
                std::cerr << "z80tool run: --max-instructions needs a number\n";
                return 2;
            }
        } else if (file.empty() && args[i].rfind("--", 0) != 0) {
            file = args[i];
        } else {
            std::cerr << "z80tool run: unexpected argument " << args[i] << "\n";
            return 2;
        }
    }
    if (file.empty()) {
        std::cerr << "usage: z80tool run " << Usage() << "\n";
        return 2;
    }
    const CpmEngineFactory engine = CpmEngineCatalogue::Find(engineName);
    if (!engine) {
        std::cerr << "z80tool run: no engine named " << engineName << "; engines:";
        for (const auto& [name, factory] : CpmEngineCatalogue::All()) std::cerr << " " << name;
        std::cerr << "\n";
        return 2;
    }
    const std::optional<std::string> bytes = ReadInputFile(file, kCpmProgramLimit, "run");
    if (!bytes) return 1;
    const std::vector<uint8_t> program(bytes->begin(), bytes->end());
    const std::unique_ptr<CpmEngine> cpu = engine();
    const CpmRunResult result = RunCpmProgram(*cpu, program, maxInstructions);
    if (!WriteOutput({}, result.output, "run")) return 1;
    if (!result.finished) {
        std::cerr << "z80tool run: " << result.stopReason << "\n";
        return 1;
    }
    return 0;
}

Command reg{"run", Usage(), Run};

}  // namespace

}  // namespace z80tool
