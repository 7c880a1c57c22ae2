/*
 * Builds the File, Edit, View and Help menus and stores the created menus and actions in the
 * caller's SharedMenus. The Make functions get an empty menu from a MenuPlace, fill it and connect
 * the frame's operations. The Add functions work on a child window: for File, View and Help they
 * pass a MenuPlace bound to that window's menu bar, and they add what only such a window needs.
 * File and Edit items other than Exit and Close leave here unconnected.
 */
#include "frame/ui/child_menus.h"

#include <QAction>
#include <QMenu>
#include <vector>

#include "frame/ui/main_form.h"
#include "frame/ui/shared_captions.h"

namespace tessera {

QAction* AddMenuItem(QMenu* menu, const QString& text, const QKeySequence& key) {
    QAction* a = menu->addAction(text);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
}

void SetStatesWhileOpen(QMenu* menu, std::initializer_list<QAction*> items, std::function<void()> setStates) {
    // The menu is also the context object of both connections, so they end with it. Qt emits
    // aboutToShow before the menu appears, so the states are set by the time it is seen.
    QObject::connect(menu, &QMenu::aboutToShow, menu, std::move(setStates));
    // The pointers are copied into a vector because the array behind an initializer_list does not
    // outlive the call. The actions themselves are not owned here and must stay valid for as long
    // as the menu can close.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [list = std::vector<QAction*>(items)] {
        for (QAction* a : list) a->setEnabled(true);
    });
}

namespace {

constexpr const char* FindNextCaption = "Köve&tkező";

// The File and Edit items: the member each fills, its text and its shortcut.
struct MenuItemRow {
    MenuItem item;
    // A pointer to member names the field without an object; AddItems applies it to the
    // SharedMenus it was given.
    QAction* SharedMenus::*slot;
    QString text;
    QKeySequence key;
};

void AddItems(QMenu* menu, std::initializer_list<MenuItem> items, SharedMenus& m) {
    using enum MenuItem;
    // The order of the rows does not matter, since items sets the order in the menu. A new
    // MenuItem needs a row here, because an item without one adds nothing.
    const MenuItemRow rows[] = {
        {Open, &SharedMenus::mnuOpen, QStringLiteral("&Megnyitás"), Qt::CTRL | Qt::Key_O},
        {Zero, &SharedMenus::mnuZero, QStringLiteral("&RAM törlése"), {}},
        {Load, &SharedMenus::mnuLoad, QStringLiteral("RAM tarta&lom betöltése..."), Qt::CTRL | Qt::Key_L},
        {Save, &SharedMenus::mnuSave, QStringLiteral("Men&tés"), Qt::CTRL | Qt::Key_S},
        {SaveAs, &SharedMenus::mnuSaveAs, QStringLiteral("Mentés má&sként..."), Qt::CTRL | Qt::Key_A},
        {SaveSegment, &SharedMenus::mnuSaveSegment, QStringLiteral("Memóriaszegmens &mentése..."), {}},
        {Print, &SharedMenus::mnuPrint, QStringLiteral("&Nyomtatás"), Qt::CTRL | Qt::Key_P},
        {Close, &SharedMenus::mnuClose, QStringLiteral("&Bezárás"), Qt::CTRL | Qt::Key_F4},
        {Exit, &SharedMenus::mnuExit, QStringLiteral("&Kilépés"), {}},
        {Undo, &SharedMenus::mnuUndo, QStringLiteral("&Visszavonás"), Qt::CTRL | Qt::Key_Z},
        {Cut, &SharedMenus::mnuCut, QStringLiteral("Kivágá&s"), Qt::CTRL | Qt::Key_X},
        {Copy, &SharedMenus::mnuCopy, QStringLiteral("&Másolás"), Qt::CTRL | Qt::Key_C},
        {Paste, &SharedMenus::mnuPaste, QStringLiteral("&Beillesztés"), Qt::CTRL | Qt::Key_V},
        {Find, &SharedMenus::mnuFind, QStringLiteral("&Keresés..."), Qt::CTRL | Qt::Key_F},
        {FindNext, &SharedMenus::mnuFindNext, QString::fromUtf8(FindNextCaption), Qt::Key_F3},
    };
    for (MenuItem item : items) {
        if (item == Separator) {
            menu->addSeparator();
            continue;
        }
        // For {Save, Separator, Exit} this fills mnuSave and mnuExit with a line between them, and
        // the other members keep the value they had.
        for (const MenuItemRow& row : rows)
            if (row.item == item) m.*row.slot = AddMenuItem(menu, row.text, row.key);
    }
}

}  // namespace

void MakeFileMenu(const MenuPlace& place, MainForm& frame, std::initializer_list<MenuItem> items, SharedMenus& m) {
    m.mnuFile = place(QStringLiteral("&File"));
    AddItems(m.mnuFile, items, m);
    // AddItems must have run first: it sets mnuExit only when items lists Exit, so a null pointer
    // here means this menu has no such item.
    if (m.mnuExit) QObject::connect(m.mnuExit, &QAction::triggered, &frame, &MainForm::mnuExit_Click);
}

void MakeViewMenu(const MenuPlace& place, MainForm& frame, ViewMenuOptions options, SharedMenus& m) {
    m.mnuView = place(QStringLiteral("&Nézet"));
    // An empty key sequence makes AddMenuItem leave the shortcut unset.
    m.mnuNewAssemblerSource =
        AddMenuItem(m.mnuView, QStringLiteral("Új &forrás"),
                    options.newSourceShortcut ? QKeySequence(Qt::CTRL | Qt::Key_N) : QKeySequence());
    m.mnuMemoryViewer = m.mnuView->addAction(QString::fromUtf8(LocalisedTexts::MemoryViewerMenuText));
    m.mnuVirtualMachine = m.mnuView->addAction(QStringLiteral("&Virtuális gép"));
    m.mnuRegisters = m.mnuView->addAction(QString::fromUtf8(LocalisedTexts::RegistersMenuText));

    // With the frame as receiver, Qt drops these connections when either the action or the frame
    // is destroyed.
    QObject::connect(m.mnuNewAssemblerSource, &QAction::triggered, &frame, &MainForm::mnuNewAssemblerSource_Click);
    QObject::connect(m.mnuVirtualMachine, &QAction::triggered, &frame, &MainForm::mnuVirtualMachine_Click);
    // Either ticks an item or connects it, never both: with own set to Registers, mnuRegisters is
    // ticked and mnuMemoryViewer calls the frame. Qt flips the tick of a checkable action whenever
    // it is chosen, so a window that wants it to stay must set it again in its own handler.
    const auto own = [&](QAction* item, void (MainForm::*operation)(), ViewMenuOwnItem which) {
        if (options.own == which) {
            item->setCheckable(true);
            item->setChecked(true);
        } else {
            QObject::connect(item, &QAction::triggered, &frame, operation);
        }
    };
    own(m.mnuMemoryViewer, &MainForm::mnuMemoryViewer_Click, ViewMenuOwnItem::MemoryViewer);
    own(m.mnuRegisters, &MainForm::mnuRegisters_Click, ViewMenuOwnItem::Registers);
}

void MakeHelpMenu(const MenuPlace& place, MainForm& frame, SharedMenus& m) {
    m.mnuHelp = place(QStringLiteral("&Súgó"));
    m.mnuHelpContents = AddMenuItem(m.mnuHelp, QStringLiteral("&Tartalomjegyzék"), QKeySequence(Qt::Key_F1));
    m.mnuTechnicalSupport = m.mnuHelp->addAction(QStringLiteral("Tá&mogatás..."));
    m.mnuHelp->addSeparator();
    m.mnuAbout = m.mnuHelp->addAction(QStringLiteral("&Névjegy..."));
    QObject::connect(m.mnuHelpContents, &QAction::triggered, &frame, &MainForm::mnuHelpContents_Click);
    QObject::connect(m.mnuTechnicalSupport, &QAction::triggered, &frame, &MainForm::mnuTechnicalSupport_Click);
    QObject::connect(m.mnuAbout, &QAction::triggered, &frame, &MainForm::mnuAbout_Click);
}

namespace {
// A child window's menu bar.
MenuPlace MenuBarOf(platform::ChildWindow& window) {
    // The function holds a reference to the window, so it must not outlive it; the callers below
    // use it for a single call.
    return [&window](const QString& title) { return window.AddMenu(title); };
}
}  // namespace

void AddFileMenu(platform::ChildWindow& window, MainForm& frame, std::initializer_list<MenuItem> items,
                 SharedMenus& m) {
    MakeFileMenu(MenuBarOf(window), frame, items, m);
    // The window is the context object, so the connection ends with it and the captured reference
    // is not used afterwards.
    if (m.mnuClose) QObject::connect(m.mnuClose, &QAction::triggered, &window, [&window] { window.Unload(); });
}

void AddEditMenu(platform::ChildWindow& window, std::initializer_list<MenuItem> items, SharedMenus& m) {
    m.mnuEdit = window.AddMenu(QStringLiteral("S&zerkesztés"));
    AddItems(m.mnuEdit, items, m);
}

void AddViewMenu(platform::ChildWindow& window, MainForm& frame, ViewMenuOptions options, SharedMenus& m) {
    MakeViewMenu(MenuBarOf(window), frame, options, m);
    // The frame's window list follows the View menu.
    window.PlaceWindowMenuHere();
}

void AddHelpMenu(platform::ChildWindow& window, MainForm& frame, SharedMenus& m) {
    MakeHelpMenu(MenuBarOf(window), frame, m);
}

}  // namespace tessera
