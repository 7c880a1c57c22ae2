#include "platform/screen_fit.h"

#include "platform/twips.h"

#include <QApplication>
#include <QLayout>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace tessera::platform {

namespace {

QMargins FrameOf(const QWidget& w) { return w.windowHandle() ? w.windowHandle()->frameMargins() : QMargins(); }

// A window that is not shown yet has no frame; the frame of one that is
// shown (its owner first) is the best guess of what it will get, and with
// none shown, a title bar.
QMargins ExpectedFrame(const QWidget& window) {
    if (window.isVisible()) return FrameOf(window);
    if (const QWidget* owner = window.parentWidget(); owner && owner->window()->isVisible())
        return FrameOf(*owner->window());
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != &window && w->isVisible() && w->isWindow()) return FrameOf(*w);
    return {0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window), 0, 0};
}

QSize Room(const QMargins& frame, const QRect& area) {
    return {area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom()};
}

}  // namespace

QRect AvailableArea(const QWidget& window) {
    const QScreen* screen = ScreenOf(&window);
    return screen ? screen->availableGeometry() : QRect();
}

QSize RoomIn(const QWidget& window, const QRect& area) { return Room(ExpectedFrame(window), area); }

void FitToArea(QWidget& window, const QRect& area) {
    // The layout sets the window's minimum size from what its controls need now.
    if (window.layout()) window.layout()->activate();
    const QMargins frame = ExpectedFrame(window);
    const QSize size = window.sizeHint().boundedTo(Room(frame, area)).expandedTo(window.minimumSizeHint());
    window.resize(size);
    if (!window.isVisible() && !window.testAttribute(Qt::WA_Moved)) return;  // placed when shown
    const QRect outer = window.geometry().marginsAdded(frame);
    const int x = std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height()));
    window.move(x, y);
}

}  // namespace tessera::platform
