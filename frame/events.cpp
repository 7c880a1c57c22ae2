#include <utility>

#include "frame/machine.h"

namespace tessera {

namespace {
std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}
// Whether a hook is installed: constant-initialised, so DoEvents can test it
// on every processor half-step without the function-local static's guard.
constinit bool hooked = false;
}  // namespace

void DoEvents() {
    if (!hooked) return;
    if (auto& hook = Hook()) hook();
}

void SetDoEventsHook(std::function<void()> hook) {
    Hook() = std::move(hook);
    hooked = static_cast<bool>(Hook());
}

}  // namespace tessera
