#pragma once
// The kinds of window that the frame opens, and the catalogue of how each
// is made, so that the frame opens windows built in other folders without
// knowing their classes. The rack keeps its device windows, and the device
// panels their peripheral windows, in catalogues of the same kind
// (devices/ui/rack_catalogue.h, devices/ui/peripheral_windows.h).
//
// A window's .cpp registers its factory with a static object:
//
//     static const tessera::WindowRegistration registration{
//         tessera::WindowKind::Registers, [](tessera::MainForm& f) { return new frmRegisters(f); }};
//
// The factory makes the window over the frame it is given (which owns the
// workbench); the window loads in its constructor. The frame copies the
// catalogue when it is made, so a test replaces a factory on its own frame
// only (MainForm::SetWindowFactory). A kind without a factory is a window
// not built yet: the frame reports it in a message box.
#include <QWidget>
#include <functional>
#include <map>
#include <utility>

namespace tessera {

class MainForm;

// Factories by kind, registered by the files that define what they make.
// The registrations run during static initialisation, in an order between
// files that nothing fixes, hence the map is built on first use; it is
// read-only afterwards.
template <typename Kind, typename Factory>
class Catalogue {
public:
    struct Registration {
        Registration(Kind kind, Factory factory) { Entries()[kind] = std::move(factory); }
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

enum class WindowKind {
    Memory,
    Registers,
    VirtualMachine,
    AssemblerSource,
    AssemblerOutput,
    Disassembler,
    About,
};

using WindowFactory = std::function<QWidget*(MainForm&)>;
using WindowCatalogue = Catalogue<WindowKind, WindowFactory>;
using WindowRegistration = WindowCatalogue::Registration;

}  // namespace tessera
