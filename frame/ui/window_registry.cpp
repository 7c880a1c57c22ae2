#include "frame/ui/window_registry.h"

#include <map>
#include <utility>

namespace tessera {

namespace {
// Filled during static initialisation, in an order between files that
// nothing fixes, hence built on first use; read-only afterwards.
std::map<WindowKind, WindowFactory>& Catalogue() {
    static std::map<WindowKind, WindowFactory> catalogue;
    return catalogue;
}
}  // namespace

WindowRegistration::WindowRegistration(WindowKind kind, WindowFactory factory) {
    Catalogue()[kind] = std::move(factory);
}

WindowFactory RegisteredWindowFactory(WindowKind kind) {
    auto it = Catalogue().find(kind);
    return it == Catalogue().end() ? WindowFactory() : it->second;
}

}  // namespace tessera
