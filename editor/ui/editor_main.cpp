// The editor program: its main window and the event loop.
#include "editor/engine.h"
#include "editor/program_state.h"
#include "editor/ui/main_window.h"
#include "editor/ui/z80_icon.h"
#include "platform/application.h"
#include "platform/qt_text.h"

int main(int argc, char** argv) {
    tessera::platform::Application app(argc, argv, tessera::platform::Language::English);
    tessera::platform::Application::setApplicationName(tessera::platform::QtText(program_title));
    tessera::platform::Application::setWindowIcon(editor_ui::z80_icon());
    tessera::platform::SetDefaultCaption(tessera::platform::QtText(program_title));
    // The processor starts without interrupts, and stopped.
    cpu.iff1 = cpu.iff2 = cpu.int_mode = cpu.i = cpu.r = 0;
    cpu.running = 0;
    editor_ui::main_window window;
    window.show();
    // The keyboard comes to the window at once, as a window manager would
    // give it; without one the accelerators would wait for a click.
    window.activateWindow();
    return tessera::platform::Application::exec();
}
