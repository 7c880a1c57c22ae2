#pragma once
// The kinds of window that the frame opens, and the catalogue of how each
// is made, so that the frame opens windows built in other folders without
// knowing their classes (a Catalogue, catalogue/catalogue.h).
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

#include "catalogue/catalogue.h"

namespace tessera {

class MainForm;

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
