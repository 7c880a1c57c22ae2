#include "frame/ui/window_registry.h"

#include <map>
#include <utility>

namespace tessera {

namespace {
// Built on first use: registrations run during static initialisation, in
// an order between files that nothing fixes.
std::map<std::string, WindowFactory>& Factories() {
    static std::map<std::string, WindowFactory> factories;
    return factories;
}
}  // namespace

WindowRegistration::WindowRegistration(const std::string& name, WindowFactory factory) {
    Factories()[name] = std::move(factory);
}

WindowFactory FindWindowFactory(const std::string& name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? WindowFactory() : it->second;
}

ScopedWindowFactory::ScopedWindowFactory(std::string name, WindowFactory factory)
    : name_(std::move(name)), previous_(FindWindowFactory(name_)) {
    Factories()[name_] = std::move(factory);
}

ScopedWindowFactory::~ScopedWindowFactory() {
    if (previous_)
        Factories()[name_] = std::move(previous_);
    else
        Factories().erase(name_);
}

}  // namespace tessera
