#pragma once
// The registry of the main program's windows, so that the frame opens
// windows that are built in other folders without knowing their classes.
//
// How windows use it: the window's .cpp registers a factory under the
// window's name with a static object (tessera_ui is an object library, so
// the object is always linked in):
//
//     static tessera::WindowRegistration reg{tessera::windows::Registers,
//                                            [] { return new RegistersWindow; }};
//
// The factory creates the window, which loads in its constructor (sets its
// captions and its loaded-flag). The frame then shows it: a
// platform::ChildWindow (or any other widget) becomes a child of the MDI
// area; a QDialog (the About box) is shown modally and deleted afterwards.
// The frame keeps one instance of the memory, registers, rack, listing and
// disassembler windows (MainForm::ShowSingleInstance) and creates a new
// source or device window at every request.
//
// A name without a factory is a window not built yet: the frame reports it
// in a message box. Tests replace or remove a factory for their lifetime
// with ScopedWindowFactory.
#include <QWidget>
#include <functional>
#include <string>

namespace tessera {

namespace windows {
inline constexpr const char* Memory = "Memory";
inline constexpr const char* Registers = "frmRegisters";
inline constexpr const char* VirtualMachine = "frmVirtualMachine";
inline constexpr const char* AssemblerSource = "frmAssemblerSource";
inline constexpr const char* AssemblerOutput = "frmAssemblerOutput";
inline constexpr const char* Disassembler = "frmDisassemble";
inline constexpr const char* About = "About";
}  // namespace windows

using WindowFactory = std::function<QWidget*()>;

struct WindowRegistration {
    WindowRegistration(const std::string& name, WindowFactory factory);
};

// The factory registered under name, or an empty function.
WindowFactory FindWindowFactory(const std::string& name);

// Replaces the factory under name (an empty one removes it) until the
// object is destroyed.
class ScopedWindowFactory {
public:
    ScopedWindowFactory(std::string name, WindowFactory factory);
    ~ScopedWindowFactory();
    ScopedWindowFactory(const ScopedWindowFactory&) = delete;
    ScopedWindowFactory& operator=(const ScopedWindowFactory&) = delete;

private:
    std::string name_;
    WindowFactory previous_;
};

}  // namespace tessera
