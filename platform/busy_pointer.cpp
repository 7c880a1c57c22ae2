/*
 * Keeps one flag beside the toolkit's stack of override cursors, so repeated sets push a single
 * entry.
 */
#include "platform/busy_pointer.h"

#include <QApplication>
#include <QCursor>

namespace tessera::platform {

namespace {
bool busy = false;
}

void SetBusyPointer() {
    if (busy) return;
    busy = true;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void SetDefaultPointer() {
    // A reset without a set must not pop another's cursor.
    if (!busy) return;
    busy = false;
    QApplication::restoreOverrideCursor();
}

bool BusyPointerShown() { return busy; }

}  // namespace tessera::platform
