// The main program: the frame window and the event loop.
#include "frame/ui/main_form.h"
#include "frame/ui/shared_captions.h"
#include "platform/application.h"

int main(int argc, char** argv) {
    tessera::platform::Application app(argc, argv);
    tessera::platform::Application::setApplicationName(QString::fromUtf8(tessera::LocalisedTexts::ProgramName));
    tessera::MainForm frame;
    frame.Load();
    // The keyboard comes to the frame at once, as a window manager would
    // give it; without one the menus' keys would wait for a click.
    frame.activateWindow();
    return tessera::platform::Application::exec();
}
