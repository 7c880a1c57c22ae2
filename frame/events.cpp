#include <utility>

#include "frame/machine.h"

namespace tessera {

namespace {
std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void DoEvents() {
    if (auto& hook = Hook()) hook();
}

void SetDoEventsHook(std::function<void()> hook) { Hook() = std::move(hook); }

}  // namespace tessera
