/*
 * Runs waiting events on request and puts off deleting objects until their handlers have returned.
 * UnloadLater queues an object once, and a single-shot timer then tries the queue, again after 10
 * ms while objects are left; FlushDeferredDeletes makes the same pass at once.
 */
#include "platform/events.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <utility>

#include "platform/application.h"

namespace tessera::platform {

namespace {

QList<QPointer<QObject>>& Pending() {
    static QList<QPointer<QObject>> pending;
    return pending;
}
bool flushScheduled = false;

// Deletes the pending objects whose handlers have all returned; returns
// whether some are left.
bool DeleteIdle() {
    QList<QPointer<QObject>> keep;
    // The queue is emptied before any delete, so an object that a destructor hands to UnloadLater
    // lands in the fresh queue and stays there when keep is appended.
    const QList<QPointer<QObject>> now = std::exchange(Pending(), {});
    for (const QPointer<QObject>& p : now) {
        // Null when the object was deleted elsewhere meanwhile.
        if (!p) continue;
        if (RunningHandlers(p)) {
            keep << p;
            continue;
        }
        delete p.data();
    }
    Pending() << keep;
    return !Pending().isEmpty();
}

void ScheduleFlush(int ms) {
    if (flushScheduled) return;
    flushScheduled = true;
    QTimer::singleShot(ms, QCoreApplication::instance(), [] {
        flushScheduled = false;
        if (DeleteIdle()) ScheduleFlush(10);
    });
}

}  // namespace

void ProcessPendingEvents() { QCoreApplication::processEvents(); }

void RepaintWithoutInput() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
}

void UnloadLater(QObject* obj) {
    if (!obj || Pending().contains(obj)) return;
    Pending() << obj;
    ScheduleFlush(0);
}

void FlushDeferredDeletes() {
    DeleteIdle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace tessera::platform
