#include "platform/mdi.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include "platform/events.h"
#include "platform/message_box.h"
#include "platform/twips.h"

namespace tessera::platform {

namespace {

// The frame of a tool window: a title bar with the system menu and the
// close button only.
Qt::WindowFlags ToolWindowFlags() {
    return Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint;
}

bool FixedSize(const QWidget* w) { return w->minimumSize() == w->maximumSize(); }

}  // namespace

// ---------------------------------------------------------------- ChildWindow

ChildWindow::ChildWindow(QWidget* parent) : QWidget(parent) {}

QMenu* ChildWindow::AddMenu(const QString& title) {
    auto* menu = new QMenu(title, this);
    menus_ << menu;
    return menu;
}

QList<QMenu*> ChildWindow::Menus() const {
    QList<QMenu*> out;
    for (const auto& m : menus_)
        if (m) out << m.data();
    return out;
}

QMdiSubWindow* ChildWindow::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

QWidget* ChildWindow::Outer() const {
    if (QMdiSubWindow* s = SubWindow()) return s;
    return const_cast<ChildWindow*>(this);
}

void ChildWindow::SetOuterSizeTwips(int width, int height) {
    Outer()->resize(TwipsToPixelsX(width, this), TwipsToPixelsY(height, this));
}

void ChildWindow::SetFixedOuterSizeTwips(int width, int height) {
    SetOuterSizeTwips(width, height);
    Outer()->setFixedSize(Outer()->size());
}

int ChildWindow::OuterWidthTwips() const { return PixelsToTwipsX(Outer()->width(), this); }

int ChildWindow::CaptionWidth() const {
    // The title bar laid out at some width: what it keeps from the caption
    // for its icon, buttons and margins is the same at any width.
    constexpr int kReference = 1000;
    QStyleOptionTitleBar bar;
    bar.initFrom(this);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = toolWindow_ ? ToolWindowFlags()
                                    : Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    bar.titleBarState = Qt::WindowNoState | QStyle::State_Active;
    bar.state |= QStyle::State_Active;
    bar.text = windowTitle();
    bar.rect = QRect(0, 0, kReference, style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, this));
    const int label = style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, this).width();
    // The frame draws its title bar 4 pixels inside its edges.
    constexpr int kTitleBarInset = 4;
    const QFontMetrics font(QApplication::font("QMdiSubWindowTitleBar"));
    return font.horizontalAdvance(windowTitle()) + kReference - label + 2 * kTitleBarInset;
}

void ChildWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QMdiSubWindow* sub = SubWindow();
    if (!sub || !FixedSize(this)) return;
    const QSize fits = sub->sizeHint();
    if (sub->size() != fits) sub->resize(fits);
}
int ChildWindow::OuterHeightTwips() const { return PixelsToTwipsY(Outer()->height(), this); }

void ChildWindow::FocusFirstControl() {
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus();
            return;
        }
}

bool ChildWindow::Unload() {
    if (unloaded_) return true;
    // Closing the MDI frame closes this window first (QMdiSubWindow asks
    // its widget), so one close covers both.
    QWidget* outer = Outer();
    outer->close();
    return unloaded_;
}

bool ChildWindow::AgreeToUnload() {
    if (unloaded_ || agreed_) return true;
    // A window that refused may be gone by now: nothing of it is touched.
    if (!QueryUnload()) return false;
    agreed_ = true;
    return true;
}

void ChildWindow::closeEvent(QCloseEvent* event) {
    if (!unloaded_) {
        if (!agreed_ && !QueryUnload()) {
            event->ignore();
            return;
        }
        unloaded_ = true;
        OnUnload();
    }
    event->accept();
    // The window and its frame in the MDI area go together, once no handler
    // of theirs is running. A child closed by its own close() hides its
    // frame here; a frame that asked the close hides itself.
    if (QMdiSubWindow* sub = SubWindow()) {
        sub->hide();
        UnloadLater(sub);
    } else {
        UnloadLater(this);
    }
}

// ------------------------------------------------------------------ MdiFrame

MdiFrame::MdiFrame(QWidget* parent) : QMainWindow(parent), area_(new QMdiArea(this)) {
    setCentralWidget(area_);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    windowMenu_ = new QMenu(
        CurrentLanguage() == Language::Hungarian ? QStringLiteral("&Ablak") : QStringLiteral("&Window"), this);
    connect(windowMenu_, &QMenu::aboutToShow, this, &MdiFrame::RebuildWindowMenu);
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) { UpdateMenuBar(); });
    UpdateMenuBar();
}

MdiFrame::~MdiFrame() { DeleteAllChildren(); }

void MdiFrame::DeleteAllChildren() {
    // Their frames' destruction must not update the menu bar of a frame
    // that is going.
    destroying_ = true;
    delete area_;
    area_ = nullptr;
}

void MdiFrame::SetFrameMenus(const QList<QMenu*>& menus, QMenu* windowMenuAfter) {
    frameMenus_.clear();
    for (QMenu* m : menus) frameMenus_ << m;
    windowMenuAfter_ = windowMenuAfter;
    UpdateMenuBar();
}

QMdiSubWindow* MdiFrame::AddChild(QWidget* w) {
    if (!area_) {
        UnloadLater(w);
        return nullptr;
    }
    auto* child = qobject_cast<ChildWindow*>(w);
    const bool fixedBorder = child && child->ToolWindowStyle();
    auto* sub = new QMdiSubWindow(area_->viewport(), fixedBorder ? ToolWindowFlags() : Qt::WindowFlags());
    // Setting the widget takes its focus widget away; it gets it back below.
    QWidget* focus = w->focusWidget();
    sub->setWidget(w);
    // While one child is maximised, the area maximises every child it
    // activates (and restores the one that was). A child of fixed border is
    // never maximised: it comes up at its own size in front, and the
    // maximised child stays as it is. The area reads the option in its own
    // handler of this signal, which is connected after this one.
    connect(sub, &QMdiSubWindow::aboutToActivate, area_,
            [area = area_, fixedBorder] { area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, fixedBorder); });
    area_->addSubWindow(sub);
    if (focus) focus->setFocus();
    // A ChildWindow hands itself and its frame to UnloadLater when it
    // closes; any other widget goes with its frame by Qt's deleteLater.
    sub->setAttribute(Qt::WA_DeleteOnClose, child == nullptr);
    // Closing a child may leave no active child without any activation signal.
    connect(sub, &QObject::destroyed, this, [this] { UpdateMenuBar(); });
    sub->show();
    // The area makes a new frame no larger than its visible part.
    if (FixedSize(w)) sub->resize(sub->sizeHint());
    KeepInside(sub);
    area_->setActiveSubWindow(sub);
    UpdateMenuBar();
    return sub;
}

QMdiSubWindow* MdiFrame::AddCascadedChild(QWidget* w) {
    QMdiSubWindow* sub = AddChild(w);
    if (!sub) return nullptr;
    if (lastCascaded_) {
        const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        const QSize visible = area_->viewport()->size();
        QPoint at = *lastCascaded_ + QPoint(step, step);
        if (at.x() + sub->width() > visible.width()) at.setX(0);
        if (at.y() + sub->height() > visible.height()) at.setY(0);
        sub->move(at);
        KeepInside(sub);
    }
    lastCascaded_ = sub->pos();
    return sub;
}

void MdiFrame::KeepInside(QMdiSubWindow* sub) const {
    // The window has its size now: it set it when it was first shown.
    const QSize visible = area_->viewport()->size();
    const QRect r = sub->geometry();
    if (r.width() > visible.width() || r.height() > visible.height()) {
        sub->move(0, 0);
        return;
    }
    sub->move(std::clamp(r.x(), 0, visible.width() - r.width()), std::clamp(r.y(), 0, visible.height() - r.height()));
}

void MdiFrame::ActivateChild(QWidget* w) {
    if (!w || !area_) return;
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (!sub) return;
    if (sub->isMinimized()) sub->showNormal();
    sub->show();
    w->show();
    sub->raise();
    area_->setActiveSubWindow(sub);
    UpdateMenuBar();
}

QList<QWidget*> MdiFrame::ChildWindows() const {
    QList<QWidget*> out;
    if (!area_) return out;
    for (QMdiSubWindow* s : area_->subWindowList(QMdiArea::CreationOrder))
        if (s->widget() && !s->isHidden()) out << s->widget();
    return out;
}

QWidget* MdiFrame::ActiveChild() const {
    if (!area_) return nullptr;
    QMdiSubWindow* s = area_->activeSubWindow();
    if (!s) s = area_->currentSubWindow();
    return s && !s->isHidden() ? s->widget() : nullptr;
}

bool MdiFrame::CloseAllChildren() {
    if (!area_) return true;
    QList<QPointer<QMdiSubWindow>> open;
    for (QMdiSubWindow* s : area_->subWindowList(QMdiArea::CreationOrder))
        if (!s->isHidden()) open << s;
    const auto childOf = [](const QPointer<QMdiSubWindow>& sub) {
        return sub ? qobject_cast<ChildWindow*>(sub->widget()) : nullptr;
    };
    // The windows that agreed are asked again by a later close.
    const auto forgetAgreements = [&] {
        for (const auto& sub : open)
            if (ChildWindow* child = childOf(sub)) child->ForgetAgreement();
    };
    // Every window is asked before any closes, so that a refusal leaves
    // every window as it was.
    for (const auto& sub : open) {
        ChildWindow* child = childOf(sub);
        if (!child || child->AgreeToUnload()) continue;
        forgetAgreements();
        if (sub) ActivateChild(sub->widget());
        return false;
    }
    for (const auto& sub : open) {
        if (!sub || sub->isHidden()) continue;
        if (!sub->close()) {
            forgetAgreements();
            if (sub) ActivateChild(sub->widget());
            return false;
        }
    }
    UpdateMenuBar();
    return true;
}

void MdiFrame::UpdateMenuBar() {
    if (destroying_) return;
    QList<QMenu*> menus;
    if (auto* child = qobject_cast<ChildWindow*>(ActiveChild()); child && child->HasMenuBar()) {
        menus = child->Menus();
        const int at = child->WindowMenuPosition();
        menus.insert(at >= 0 && at <= menus.size() ? at : menus.size(), windowMenu_);
    } else {
        for (const auto& m : frameMenus_)
            if (m) menus << m.data();
        const qsizetype after = windowMenuAfter_ ? menus.indexOf(windowMenuAfter_.data()) : -1;
        menus.insert(after >= 0 ? after + 1 : menus.size(), windowMenu_);
    }

    QMenuBar* bar = menuBar();
    QList<QAction*> wanted;
    for (QMenu* m : menus) wanted << m->menuAction();
    if (bar->actions() == wanted) return;
    for (QAction* a : bar->actions()) bar->removeAction(a);
    for (QAction* a : wanted) bar->addAction(a);
}

QStringList MdiFrame::MenuBarTitles() const {
    QStringList out;
    for (QAction* a : menuBar()->actions()) out << a->text();
    return out;
}

void MdiFrame::RebuildWindowMenu() {
    windowMenu_->clear();
    const QList<QWidget*> children = ChildWindows();
    QWidget* active = ActiveChild();
    int n = 0;
    for (QWidget* w : children) {
        ++n;
        const QString text = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(w->windowTitle())
                                    : QStringLiteral("%1 %2").arg(n).arg(w->windowTitle());
        QAction* a = windowMenu_->addAction(text);
        a->setCheckable(true);
        a->setChecked(w == active);
        QPointer<QWidget> target(w);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target) ActivateChild(target);
        });
    }
}

void MdiFrame::closeEvent(QCloseEvent* event) {
    if (!CloseAllChildren()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace tessera::platform
