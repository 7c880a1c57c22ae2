#pragma once
// The multiple-document frame and its child windows.
//
// MdiFrame is a main window whose client area is a QMdiArea. It shows its
// own menus while no child window is active or while the active child has
// no menus of its own; while a child with menus is active, the menu bar
// shows that child's menus instead. Only the menus in the menu bar are live,
// so only their shortcuts work: a child's Ctrl+N works while it is active,
// the frame's while the frame's menus are shown. A Window menu, last unless
// the frame or the child places it, lists the open child windows and
// activates the one chosen.
//
// How windows use it: a child window derives from ChildWindow, builds its
// menus with AddMenu in its constructor, and is shown with
// MdiFrame::AddChild. It closes with Unload() (never delete it): that asks
// QueryUnload, which may refuse (a source window whose save prompt was
// cancelled), then runs OnUnload (clear the loaded-flag, leave the frame's
// collections) and closes the child's frame inside the MDI area; the window
// is deleted later, once no handler of it is running.
//
//     class frmRegisters : public platform::ChildWindow {
//         explicit frmRegisters(MainForm& frame) : frame_(frame) {
//             setWindowTitle("A Z80 regiszterei");
//             QMenu* view = AddMenu("&Nézet");
//             view->addAction("Új &forrás", QKeySequence("Ctrl+N"), [this] { frame_.mnuNewAssemblerSource_Click(); });
//         }
//         void OnUnload() override { heard_.Cancel(); }  // stops listening to the machine
//     };
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QCloseEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace tessera::platform {

class ChildWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChildWindow(QWidget* parent = nullptr);

    // A new menu of this window's menu bar, titled title ("&Nézet").
    QMenu* AddMenu(const QString& title);
    QList<QMenu*> Menus() const;
    bool HasMenuBar() const { return !Menus().isEmpty(); }
    // The frame's window list ("&Ablak") stands after the menus added so
    // far; without this call it stands after all of them.
    void PlaceWindowMenuHere() { windowMenuAt_ = static_cast<int>(menus_.size()); }
    int WindowMenuPosition() const { return windowMenuAt_; }

    // The window's key in a frame collection (the source windows' WindowID).
    QString WindowID;

    // A fixed tool-window border without minimise and maximise buttons (the
    // registers, rack, device and peripheral windows). Such a window is
    // never maximised: opened or activated while another child is
    // maximised, it shows at its own size in front of that child, which
    // stays maximised. Set before the window is added.
    void SetToolWindowStyle(bool on) { toolWindow_ = on; }
    bool ToolWindowStyle() const { return toolWindow_; }
    // The width the window needs for its frame's title bar to show the
    // whole caption (windowTitle) beside the bar's buttons.
    int CaptionWidth() const;

    // The frame around this window inside the MDI area, or none.
    QMdiSubWindow* SubWindow() const;
    // The window's outer size, frame included, in twips.
    void SetOuterSizeTwips(int width, int height);
    // As SetOuterSizeTwips, for a window whose size the user cannot change;
    // once its frame exists (from its first showing on).
    void SetFixedOuterSizeTwips(int width, int height);
    int OuterWidthTwips() const;
    int OuterHeightTwips() const;

    // Gives the keyboard focus to the first control in Tab order that can
    // take it (enabled, not hidden), so that the window's access keys work
    // as soon as it opens. For the end of a window's load.
    void FocusFirstControl();

    // Closes the window, asking QueryUnload first; false when refused.
    bool Unload();
    bool IsUnloaded() const { return unloaded_; }

    // Asks QueryUnload now for a close that comes later (the frame's exit,
    // which closes no window before every window has agreed); once agreed,
    // the close asks no more. ForgetAgreement takes the agreement back, so
    // that a later close asks again.
    bool AgreeToUnload();
    void ForgetAgreement() { agreed_ = false; }

protected:
    // Asked before the window closes, for any reason (its own Close, its
    // close box, the frame's exit); return false to stay open.
    virtual bool QueryUnload() { return true; }
    // Runs once when the close goes on.
    virtual void OnUnload() {}

    void closeEvent(QCloseEvent* event) override;
    // A window of fixed size keeps its frame in the MDI area fitted to it,
    // so that the frame never cuts off a part of it.
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* Outer() const;
    QList<QPointer<QMenu>> menus_;
    int windowMenuAt_ = -1;
    bool toolWindow_ = false;
    bool unloaded_ = false;
    bool agreed_ = false;
};

class MdiFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit MdiFrame(QWidget* parent = nullptr);
    ~MdiFrame() override;

    QMdiArea* MdiArea() const { return area_; }

    // The frame's own menus, in menu-bar order, with the window list after
    // windowMenuAfter (one of them), or after all of them.
    void SetFrameMenus(const QList<QMenu*>& menus, QMenu* windowMenuAfter = nullptr);
    QMenu* WindowMenu() const { return windowMenu_; }

    // Puts w into the MDI area (in a frame that is deleted when it closes),
    // shows and activates it. Returns the frame. The new child lies wholly
    // inside the area's visible part when it fits there, else at its
    // top-left corner; a window of fixed size gets a frame that holds all
    // of it.
    QMdiSubWindow* AddChild(QWidget* w);
    // As AddChild, but the new child opens one title bar's height right of
    // and below the last child added this way (where the area places it for
    // the first), so that such windows never open over one another; where
    // that runs past the visible part, it starts again at the part's edge.
    QMdiSubWindow* AddCascadedChild(QWidget* w);
    // Shows w again and brings it to the front.
    void ActivateChild(QWidget* w);
    // The open child windows, in the order they were opened.
    QList<QWidget*> ChildWindows() const;
    // The active child (or the current one while the frame is inactive).
    QWidget* ActiveChild() const;

    // Asks every child window in turn whether it may close, in the order
    // they were opened; when one refuses, it is brought to the front, every
    // window stays open and the result is false. Only when none refused are
    // they all closed.
    bool CloseAllChildren();

    // Deletes every child window at once, without asking them; for the
    // frame's destructor, so that child windows go while the state of a
    // derived frame is still whole.
    void DeleteAllChildren();

    // Puts the right menus into the menu bar (see above).
    void UpdateMenuBar();
    // The texts of the menus in the menu bar now (for tests and checks).
    QStringList MenuBarTitles() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RebuildWindowMenu();
    void KeepInside(QMdiSubWindow* sub) const;
    QMdiArea* area_;
    QMenu* windowMenu_;
    QList<QPointer<QMenu>> frameMenus_;
    QPointer<QMenu> windowMenuAfter_;
    bool destroying_ = false;
    // Where the last cascaded child opened; none before the first.
    std::optional<QPoint> lastCascaded_;
};

}  // namespace tessera::platform
