#pragma once
// A machine listener for tests: it subscribes for its lifetime and keeps
// every change it hears as a line of text, in order.
#include <string>
#include <vector>

#include "machine/machine.h"
#include "number_text/hex.h"

namespace tessera {

inline const char* OriginName(Origin by) {
    static constexpr const char* kNames[] = {"Processor",    "RegisterEdit", "MemoryWindow", "MemoryImage",
                                             "Disassembler", "Listing",      "Assembly",     "FailedAssembly"};
    return kNames[static_cast<int>(by)];
}

class RecordingListener : public MachineListener {
public:
    explicit RecordingListener(Machine& machine) : heard_(machine.listeners.Subscribe(*this)) {}

    void MemoryWritten(int32_t first, int32_t last, Origin by) override {
        heard.push_back("written " + Hex4(first) + "-" + Hex4(last) + " by " + OriginName(by));
    }
    void BreakpointToggled(int32_t address, bool set, Origin by) override {
        heard.push_back(std::string(set ? "set " : "removed ") + Hex4(address) + " by " + OriginName(by));
    }
    void BreakpointsCleared(Origin by) override { heard.push_back(std::string("cleared by ") + OriginName(by)); }
    void BreakpointTableFull() override { heard.push_back("table full"); }

    std::vector<std::string> heard;

private:
    Subscription heard_;
};

}  // namespace tessera
