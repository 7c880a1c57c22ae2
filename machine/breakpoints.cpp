#include "machine/breakpoints.h"

namespace tessera {

bool BreakPointList::CheckBreakPoint(int32_t a, int32_t l) const {
    // Plain integer range: an instruction at FFFFH does not see a
    // breakpoint at 0000H.
    const int64_t end = static_cast<int64_t>(a) + l;
    for (int i = 0; i < count_; ++i) {
        const int64_t b = slots_[static_cast<size_t>(i)];
        if (b >= a && b < end) return true;
    }
    return false;
}

BreakPointList::Toggle BreakPointList::ToggleBreakPoint(int32_t a) {
    for (int i = 0; i < count_; ++i) {
        if (slots_[static_cast<size_t>(i)] == a) {
            slots_[static_cast<size_t>(i)] = Removed;
            return {false, false};
        }
    }
    if (count_ >= Slots) return {false, true};
    slots_[static_cast<size_t>(count_)] = a;
    ++count_;
    return {true, false};
}

}  // namespace tessera
