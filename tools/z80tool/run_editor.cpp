// "z80tool run FILE --engine editor": the CP/M-style runner on the editor
// program's instruction engine, one engine(ENGINE_EXECUTE) call per
// instruction, as its runtime dialog steps it. An invalid code stops the run
// with the engine's error text; so does a HALT, which nothing here can end.
#include <memory>
#include <vector>

#include "editor/engine.h"
#include "number_text/hex.h"
#include "tools/z80tool/cpm_run.h"

namespace z80tool {
namespace {

class EditorEngine : public CpmEngine {
public:
    EditorEngine() {
        state_.memory_map = memory_.data();
        state_.running = 1;
    }
    int Read(int address) const override { return memory_[static_cast<size_t>(address & 0xFFFF)]; }
    void Write(int address, int value) override {
        memory_[static_cast<size_t>(address & 0xFFFF)] = static_cast<uint8_t>(value);
    }
    int PC() const override { return state_.pc_hi << 8 | state_.pc_lo; }
    void SetPC(int value) override {
        state_.pc_hi = static_cast<uint8_t>(value >> 8);
        state_.pc_lo = static_cast<uint8_t>(value);
    }
    int SP() const override { return state_.sp_hi << 8 | state_.sp_lo; }
    void SetSP(int value) override {
        state_.sp_hi = static_cast<uint8_t>(value >> 8);
        state_.sp_lo = static_cast<uint8_t>(value);
    }
    int C() const override { return state_.c; }
    int DE() const override { return state_.d << 8 | state_.e; }

    bool Step(std::string& why) override {
        const int pc = PC();
        state_.trace_text[0] = '\0';
        state_.running = 1;
        engine(ENGINE_EXECUTE, &state_);
        const std::string where = tessera::Hex4(static_cast<uint32_t>(pc));
        if (state_.error_text[0] != '\0') {
            why = std::string(state_.error_text) + " at " + where;
            state_.error_text[0] = '\0';
            return false;
        }
        if (state_.running == 0) {
            why = "HALT at " + where;
            return false;
        }
        return true;
    }

private:
    std::vector<uint8_t> memory_ = std::vector<uint8_t>(0x10000, 0);
    cpu_state state_{};
};

CpmEngineRegistration editorEngine{"editor", [] { return std::make_unique<EditorEngine>(); }};

}  // namespace
}  // namespace z80tool
