#pragma once
// The application object of both programs and of the window tests.
//
// Besides being a QApplication it keeps, for every window, how many of its
// handlers are running now: every event delivered to an object inside a
// window counts for that window (and for the window frames around it) until
// the handler returns. UnloadLater (events.h) deletes a window only when
// that count is zero, so a window closed while one of its handlers is still
// on the stack (it let pending events run, and a click closed it) lives
// until that handler has returned. Qt's own deleteLater cannot promise this
// when the close happens deeper than the handler that let events run.
//
// How programs use it: main() creates a platform::Application instead of a
// QApplication; window code never deals with it.
#include <QApplication>

namespace tessera::platform {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// How many handlers of obj (or of any object inside it) are running now.
int RunningHandlers(const QObject* obj);

}  // namespace tessera::platform
