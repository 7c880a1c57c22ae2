#pragma once
// Replaces one of the platform's hooks (the runner that stands in for a real
// dialog or message box, the beep hook) for the lifetime of the object, and
// puts the previous one back when the object goes. The setter installs its
// argument and returns the hook it replaced:
//     ScopedHook answer(SetMessageBoxRunner, [](const MessageBoxRequest&) {
//         return MsgResult::Cancel; });
// Tests use it so that a hook never outlives the test that installed it.
#include <type_traits>
#include <utility>

namespace tessera::platform {

template <typename Hook>
class ScopedHook {
public:
    using Setter = Hook (*)(Hook);
    ScopedHook(Setter set, std::type_identity_t<Hook> hook) : set_(set), previous_(set(std::move(hook))) {}
    ~ScopedHook() { set_(std::move(previous_)); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    Setter set_;
    Hook previous_;
};

}  // namespace tessera::platform
