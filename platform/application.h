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
// It lets the program run on past a file size limit, so that a write past
// it fails and is reported (files::KeepRunningPastSizeLimit).
//
// It also sets the program's language (SetLanguage, message_box.h) and
// makes the toolkit's own dialogs and texts (file and print dialogs, their
// buttons and messages) speak it: for Hungarian it makes the Hungarian
// locale the default one (numbers, sizes, dates, the names of file types)
// and installs the toolkit's Hungarian translations, qtbase_hu from the
// toolkit's translations folder (Debian package qt6-translations-l10n).
// Without that file the toolkit's own texts stay English.
//
// How programs use it: main() creates a platform::Application instead of a
// QApplication; window code never deals with it.
#include <QApplication>
#include <QTranslator>

#include "platform/message_box.h"

namespace tessera::platform {

class Application : public QApplication {
public:
    Application(int& argc, char** argv, Language language = Language::Hungarian);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QTranslator toolkitTexts_;
};

// How many handlers of obj (or of any object inside it) are running now.
int RunningHandlers(const QObject* obj);

// Holds obj as if one of its handlers were running, for code that calls
// into a window from outside its own events and may let events run
// meanwhile (the processor ticking every device window): a window closed
// during that time stays until the hold ends.
//     for (BusDevice* d : devices) { platform::KeepAlive hold(window(d)); d->ClockTick(2); }
class KeepAlive {
public:
    explicit KeepAlive(const QObject* obj);
    ~KeepAlive();
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    const QObject* obj_;
    const QObject* parent_ = nullptr;
};

}  // namespace tessera::platform
