// The main program: the frame window and the event loop.
#include "frame/machine.h"
#include "frame/ui/main_form.h"
#include "platform/application.h"
#include "platform/events.h"

int main(int argc, char** argv) {
    tessera::platform::Application app(argc, argv);
    tessera::platform::Application::setApplicationName(QStringLiteral("Quenmark Tessera"));
    tessera::SetDoEventsHook(&tessera::platform::ProcessPendingEvents);
    tessera::MainForm frame;
    frame.Load();
    const int rc = tessera::platform::Application::exec();
    tessera::SetDoEventsHook(nullptr);
    return rc;
}
