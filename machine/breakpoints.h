#pragma once
// The frame's breakpoint list: 513 slots filled strictly in order. A removed
// breakpoint's slot holds 66000, above every address so that it never
// matches, and is not reused before the next clear.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tessera {

class BreakPointList {
public:
    static constexpr int Slots = 513;
    static constexpr int32_t Removed = 66000;

    // Result of a toggle: whether the address is now a breakpoint, and
    // whether a new breakpoint was refused because every slot is used.
    struct Toggle {
        bool isBreakpoint;
        bool tableFull;
    };

    void ClearBreakPoints() { count_ = 0; }
    bool CheckBreakPoint(int32_t a, int32_t l) const;
    // Removes a when it is set, else appends it. With all 513 slots used a
    // new address is refused: nothing is written and the result is false.
    Toggle ToggleBreakPoint(int32_t a);

    int16_t BreakPointCount() const { return count_; }
    int32_t Slot(int i) const { return slots_[static_cast<size_t>(i)]; }

private:
    std::array<int32_t, Slots> slots_{};
    int16_t count_ = 0;
};

}  // namespace tessera
