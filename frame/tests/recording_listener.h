/*
 * Turns each machine callback into one string with four-digit hex addresses and the origin's name,
 * so a test can compare whole lines.
 */
#pragma once
// A machine listener for tests: it subscribes for its lifetime and keeps
// every change it hears as a line of text, in order.
#include <string>
#include <vector>

#include "frame/machine.h"

namespace tessera {

inline const char* OriginName(Origin by) {
    // Indexed by the numeric value of Origin, so the names must keep the enumerators' order: value
    // 2 gives MemoryWindow.
    static constexpr const char* kNames[] = {"Processor", "RegisterEdit", "MemoryWindow", "MemoryImage",
                                             "Disassembler", "Listing", "Assembly", "FailedAssembly"};
    return kNames[static_cast<int>(by)];
}

class RecordingListener : public MachineListener {
public:
    explicit RecordingListener(Machine& machine) : heard_(machine.listeners.Subscribe(*this)) {}

    void MemoryWritten(int32_t first, int32_t last, Origin by) override {
        heard.push_back("written " + Hex(first) + "-" + Hex(last) + " by " + OriginName(by));
    }
    void BreakpointToggled(int32_t address, bool set, Origin by) override {
        heard.push_back(std::string(set ? "set " : "removed ") + Hex(address) + " by " + OriginName(by));
    }
    void BreakpointTableFull() override { heard.push_back("table full"); }

    std::vector<std::string> heard;

private:
    static std::string Hex(int32_t v) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string s(4, '0');
        // Fills from the last digit back and keeps the low 16 bits: 0x12AB gives "12AB", -1 gives
        // "FFFF".
        for (int i = 3; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = kDigits[v & 15];
        return s;
    }
    // Declared after heard, so it is destroyed first and heard outlives the subscription.
    Subscription heard_;
};

}  // namespace tessera
