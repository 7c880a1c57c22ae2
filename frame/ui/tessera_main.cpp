// The main program: the frame window and the event loop.
#include "frame/ui/main_form.h"
#include "platform/application.h"

int main(int argc, char** argv) {
    tessera::platform::Application app(argc, argv);
    tessera::platform::Application::setApplicationName(QStringLiteral("Quenmark Tessera"));
    tessera::MainForm frame;
    frame.Load();
    return tessera::platform::Application::exec();
}
