#pragma once
// The catalogue of how each kind of a thing is made, filled by the files
// that define what they make, so that its user makes them without knowing
// their classes. The frame keeps its windows in one
// (frame/ui/window_registry.h), the rack its device windows
// (devices/ui/rack_catalogue.h) and the device panels their peripheral
// windows (devices/ui/peripheral_windows.h). It names no window, so a new
// kind in one catalogue recompiles only the users of that catalogue.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace tessera {

// Factories by kind, registered by the files that define what they make.
// The registrations run during static initialisation, in an order between
// files that nothing fixes, hence the map is built on first use; it is
// read-only afterwards. A kind registered twice (a copied file that kept
// another kind's value) would leave one of the two without its factory,
// whichever registered first, so the program stops at once and says so.
template <typename Kind, typename Factory>
class Catalogue {
public:
    struct Registration {
        Registration(Kind kind, Factory factory) {
            if (Entries().emplace(kind, std::move(factory)).second) return;
            std::fprintf(stderr, "A catalogue has kind %ld registered twice; each kind needs a value of its own.\n",
                         static_cast<long>(kind));
            std::abort();
        }
    };
    // Every registered factory by kind.
    static const std::map<Kind, Factory>& All() { return Entries(); }
    // The registered factory of kind, or an empty one.
    static Factory Find(Kind kind) {
        auto it = Entries().find(kind);
        return it == Entries().end() ? Factory() : it->second;
    }

private:
    static std::map<Kind, Factory>& Entries() {
        static std::map<Kind, Factory> entries;
        return entries;
    }
};

}  // namespace tessera
