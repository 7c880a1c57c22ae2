/*
 * Gives dialogs a fixed frame with a title and a close button, and adjusts their X11 window type
 * when the window manager is Openbox. KeepFixedDialogFrame sets the flags and hangs an event
 * filter on the dialog; at each show the filter asks the X server for the manager's name and, on a
 * match, rewrites the type property. The filter object doubles as the mark that a dialog was
 * prepared, which KeepsFixedDialogFrame looks for.
 */
#include "platform/dialog_frame.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QObject>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace tessera::platform {

namespace {

#if QT_CONFIG(xcb)
// A reply of xcb, freed with free() as xcb asks.
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// Waits for the server's reply. The 0 lets the server create a name it does not know yet, so NONE
// comes back only when the request fails.
xcb_atom_t Atom(xcb_connection_t* c, std::string_view name) {
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The name that the window manager gives itself, empty when there is none.
std::string_view WindowManagerName(xcb_connection_t* c, xcb_window_t root, XcbReply<xcb_get_property_reply_t>& held) {
    XcbReply<xcb_get_property_reply_t> check(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr),
        &std::free);
    if (!check || xcb_get_property_value_length(check.get()) != sizeof(xcb_window_t)) return {};
    const xcb_window_t manager = *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
    // The returned view points into this reply, so the caller's held must outlive it. The length
    // counts 32-bit units: 64 reads at most 256 bytes of the name.
    held.reset(xcb_get_property_reply(
        c, xcb_get_property(c, 0, manager, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 0, 64), nullptr));
    if (!held) return {};
    return {static_cast<const char*>(xcb_get_property_value(held.get())),
            static_cast<size_t>(xcb_get_property_value_length(held.get()))};
}

// Types the (created, not yet mapped) window as a torn-off menu and then a
// dialog, when Openbox manages the screen.
void TypeForOpenbox(QWidget& dialog) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform answers for X11 too, without a connection.
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    XcbReply<xcb_get_property_reply_t> name(nullptr, &std::free);
    if (!screen || WindowManagerName(c, screen->root, name) != "Openbox") return;
    const xcb_atom_t types[] = {Atom(c, "_NET_WM_WINDOW_TYPE_MENU"), Atom(c, "_NET_WM_WINDOW_TYPE_DIALOG")};
    // The list is in order of preference, so the menu type comes first and the dialog type is the
    // fallback. winId() creates the native window if there is none yet.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(dialog.winId()),
                        Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 2, types);
    xcb_flush(c);
}
#else
// Without xcb the filter is still installed and does nothing, so KeepsFixedDialogFrame answers
// alike on every platform.
void TypeForOpenbox(QWidget&) {}
#endif

// Sees the dialog's show, which comes before its window is mapped.
class OpenboxTyping : public QObject {
public:
    // The dialog is the parent and deletes the filter with itself.
    explicit OpenboxTyping(QWidget& dialog) : QObject(&dialog) { dialog.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) TypeForOpenbox(*static_cast<QWidget*>(watched));
        return false;
    }
};

// Uses dynamic_cast because OpenboxTyping has no Q_OBJECT macro, which qobject_cast needs.
bool TypedForOpenbox(const QWidget& dialog) {
    const QObjectList& children = dialog.children();
    return std::any_of(children.begin(), children.end(),
                       [](const QObject* o) { return dynamic_cast<const OpenboxTyping*>(o) != nullptr; });
}

}  // namespace

Qt::WindowFlags FixedDialogFlags() {
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
           Qt::WindowCloseButtonHint;
}

// Call it before showing the dialog, since setWindowFlags hides a visible widget. A repeated call
// adds no second filter.
void KeepFixedDialogFrame(QWidget& dialog) {
    dialog.setWindowFlags(FixedDialogFlags());
    if (!TypedForOpenbox(dialog)) new OpenboxTyping(dialog);
}

bool KeepsFixedDialogFrame(const QWidget& dialog) {
    const Qt::WindowFlags flags = dialog.windowFlags();
    return flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) &&
           !(flags & Qt::WindowMinMaxButtonsHint) && TypedForOpenbox(dialog);
}

int FixedDialogCaptionWidth(const QWidget& dialog) {
    QFont title = QApplication::font("QMdiSubWindowTitleBar");
    title.setBold(true);
    // With a caption 120 pixels wide, a font height of 18 and a style bar of 24, bar is 24 and the
    // result 120 + 72 = 192.
    const int bar = std::max(QFontMetrics(title).height(), dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    // The icon, the close button and a margin on each side and between.
    return QFontMetrics(title).horizontalAdvance(dialog.windowTitle()) + 3 * bar;
}

}  // namespace tessera::platform
