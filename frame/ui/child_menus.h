#pragma once
// The menus that the frame and every child window with a menu bar of its
// own share: View (new source, memory, rack, registers) and Help (contents
// with F1, technical support, a separator and About), each item carried out
// by the frame's public operations; and the File and Edit items, whose
// texts and shortcuts one table gives, each window taking the ones it has
// (the frame's File menu has Exit alone). The same builders fill the
// frame's menu bar and the child windows'.
#include <QKeySequence>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "platform/mdi.h"

class QAction;
class QMenu;

namespace tessera {

class MainForm;

// Adds an item to a child window's menu, with its shortcut when it has one.
QAction* AddMenuItem(QMenu* menu, const QString& text, const QKeySequence& key = {});

// Sets the enabled states of items when menu opens (setStates), and enables
// items again when it closes: a disabled item's shortcut would stay dead
// until the menu was opened again, so each of these commands checks its own
// condition when it runs.
void SetStatesWhileOpen(QMenu* menu, std::initializer_list<QAction*> items, std::function<void()> setStates);

// The File, Edit, View and Help items of a child window, under the names
// the window uses; a window with these menus derives from it. The File and
// Edit items that a window does not have stay null.
struct SharedMenus {
    QMenu* mnuFile = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuZero = nullptr;
    QAction* mnuLoad = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuSaveAs = nullptr;
    QAction* mnuSaveSegment = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuClose = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuUndo = nullptr;
    QAction* mnuCut = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* mnuFind = nullptr;
    QAction* mnuFindNext = nullptr;
    QMenu* mnuView = nullptr;
    QAction* mnuNewAssemblerSource = nullptr;
    QAction* mnuMemoryViewer = nullptr;
    QAction* mnuVirtualMachine = nullptr;
    QAction* mnuRegisters = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpContents = nullptr;
    QAction* mnuTechnicalSupport = nullptr;
    QAction* mnuAbout = nullptr;
};

// A File or Edit item, or the line between groups of items.
// clang-format off
enum class MenuItem : uint8_t {
    Separator, Open, Zero, Load, Save, SaveAs, SaveSegment, Print, Close, Exit,
    Undo, Cut, Copy, Paste, Find, FindNext,
};
// clang-format on

// Where a builder puts the menu it makes, given the menu's title: a child
// window's menu bar or the frame's.
using MenuPlace = std::function<QMenu*(const QString& title)>;

// Makes the File menu with items, in their order; Exit is the frame's.
void MakeFileMenu(const MenuPlace& place, MainForm& frame, std::initializer_list<MenuItem> items, SharedMenus& menus);

// Adds the File menu with items, in their order, to window's menu bar;
// Close unloads the window and Exit is the frame's. The window connects the
// other items.
void AddFileMenu(platform::ChildWindow& window, MainForm& frame, std::initializer_list<MenuItem> items,
                 SharedMenus& menus);
// Adds the Edit menu with items, in their order, to window's menu bar.
void AddEditMenu(platform::ChildWindow& window, std::initializer_list<MenuItem> items, SharedMenus& menus);

// The window's own item in the View menu, if it has one: it is shown ticked
// and left unconnected, for the window to say what choosing it does.
enum class ViewMenuOwnItem { None, MemoryViewer, Registers };

struct ViewMenuOptions {
    bool newSourceShortcut = true;  // Ctrl+N on "Új &forrás"
    ViewMenuOwnItem own = ViewMenuOwnItem::None;
};

// Makes the View menu, its items connected to frame.
void MakeViewMenu(const MenuPlace& place, MainForm& frame, ViewMenuOptions options, SharedMenus& menus);
// Makes the Help menu, its items connected to frame.
void MakeHelpMenu(const MenuPlace& place, MainForm& frame, SharedMenus& menus);

// Adds the View menu to window's menu bar, connects its items to frame and
// places the frame's window list ("&Ablak") right after it; the items go
// into menus.
void AddViewMenu(platform::ChildWindow& window, MainForm& frame, ViewMenuOptions options, SharedMenus& menus);

// Adds the Help menu to window's menu bar and connects its items to frame.
void AddHelpMenu(platform::ChildWindow& window, MainForm& frame, SharedMenus& menus);

}  // namespace tessera
