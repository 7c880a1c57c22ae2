#pragma once
// The catalogue of what each kind of a thing is, filled by the files that
// define the things, so that its user reaches them without knowing their
// classes. The frame keeps its windows in one (frame/ui/window_registry.h),
// the rack its device windows (devices/ui/rack_catalogue.h), the device
// panels their peripheral windows (devices/ui/peripheral_windows.h), and
// z80tool its commands (tools/z80tool/command.h) and the processors it runs
// programs on (tools/z80tool/cpm_run.h). It names none of them, so a new
// kind in one catalogue recompiles only the users of that catalogue.
//
//   using Shapes = Catalogue<ShapeKind, ShapeFactory>;
//   static const Shapes::Registration circle{ShapeKind::Circle, MakeCircle};
//   ShapeFactory make = Shapes::Find(ShapeKind::Circle);
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tessera {

// Entries by kind (an enumeration or a name), registered by the files that
// define them. The registrations run during static initialisation, in an
// order between files that nothing fixes, hence the map is built on first
// use; it is read-only afterwards. A kind registered twice (a copied file
// that kept another kind's value or name) would leave one of the two
// without its entry, whichever registered first, so the program stops at
// once and says so.
template <typename Kind, typename Entry>
class Catalogue {
public:
    struct Registration {
        Registration(Kind kind, Entry entry) {
            const auto [it, added] = Entries().emplace(std::move(kind), std::move(entry));
            if (added) return;
            if constexpr (std::is_convertible_v<const Kind&, std::string_view>) {
                const std::string_view name = it->first;
                std::fprintf(stderr,
                             "A catalogue has kind \"%.*s\" registered twice; each kind needs a name of its own.\n",
                             static_cast<int>(name.size()), name.data());
            } else {
                std::fprintf(stderr, "A catalogue has kind %ld registered twice; each kind needs a value of its own.\n",
                             static_cast<long>(it->first));
            }
            std::abort();
        }
    };
    // Every registered entry by kind.
    static const std::map<Kind, Entry>& All() { return Entries(); }
    // The registered entry of kind, or an empty one.
    static Entry Find(const Kind& kind) {
        auto it = Entries().find(kind);
        return it == Entries().end() ? Entry() : it->second;
    }

private:
    static std::map<Kind, Entry>& Entries() {
        static std::map<Kind, Entry> entries;
        return entries;
    }
};

}  // namespace tessera
