#pragma once
// Pending window events and window lifetimes.
//
// "Let pending window events run" is one hook (MainForm::DoEvents, which
// calls MainForm::LetEventsRun, in frame/ui/main_form.h); the program
// installs ProcessPendingEvents below as that hook, tests script it.
//
// Because events run in the middle of handlers (a processor half-step, an
// assembly), a window may be asked to close while one of its own handlers is
// still on the stack. The rule that keeps this safe: no window is ever
// deleted directly. Child windows close with ChildWindow::Unload() (or their
// close box), which hands them to UnloadLater(); other objects that must go
// while events run are handed to UnloadLater() too. UnloadLater deletes an
// object only once no handler of it (or of anything inside it) is running,
// as counted by platform::Application. So a window's own handler may close
// it and let events run, and still use its members until it returns.
// Another window may be gone after a DoEvents: code that keeps a pointer to
// another window across one holds it in a QPointer and checks it:
//     QPointer<QWidget> other(memoryWindow);
//     frame.DoEvents();
//     if (other) ...
class QObject;

namespace tessera::platform {

// Runs the window events that are waiting now, once, and returns.
void ProcessPendingEvents();

// Lets the windows paint what changed, once, without running user input or
// timers: for a long operation that keeps its progress on the screen but
// must not have a command or a timer tick run in its middle. Keys and
// clicks made meanwhile are handled after the operation.
void RepaintWithoutInput();

// Deletes obj once no handler of it is running (see above).
void UnloadLater(QObject* obj);

// Deletes now the objects whose deletion was deferred and whose handlers
// have returned; for tests, which run without an event loop.
void FlushDeferredDeletes();

}  // namespace tessera::platform
