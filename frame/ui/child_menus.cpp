#include "frame/ui/child_menus.h"

#include <QAction>
#include <QMenu>
#include <vector>

#include "frame/localised_texts.h"
#include "frame/ui/main_form.h"

namespace tessera {

QAction* AddMenuItem(QMenu* menu, const QString& text, const QKeySequence& key) {
    QAction* a = menu->addAction(text);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
}

void SetStatesWhileOpen(QMenu* menu, std::initializer_list<QAction*> items, std::function<void()> setStates) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, std::move(setStates));
    QObject::connect(menu, &QMenu::aboutToHide, menu, [list = std::vector<QAction*>(items)] {
        for (QAction* a : list) a->setEnabled(true);
    });
}

void AddViewMenu(platform::ChildWindow& window, MainForm& frame, ViewMenuOptions options, SharedMenus& m) {
    m.mnuView = window.AddMenu(QStringLiteral("&Nézet"));
    m.mnuNew = AddMenuItem(m.mnuView, QStringLiteral("Új &forrás"),
                           options.newSourceShortcut ? QKeySequence(Qt::CTRL | Qt::Key_N) : QKeySequence());
    m.mnuMemoryViewer = m.mnuView->addAction(QString::fromUtf8(LocalisedTexts::MemoryViewerMenuText));
    m.mnuVirtualMachine = m.mnuView->addAction(QStringLiteral("&Virtuális gép"));
    m.mnuRegisters = m.mnuView->addAction(QStringLiteral("&Regiszterek"));

    QObject::connect(m.mnuNew, &QAction::triggered, &frame, &MainForm::mnuNewAssemblerSource_Click);
    QObject::connect(m.mnuVirtualMachine, &QAction::triggered, &frame, &MainForm::mnuVirtualMachine_Click);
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
    // The frame's window list follows the View menu.
    window.PlaceWindowMenuHere();
}

void AddHelpMenu(platform::ChildWindow& window, MainForm& frame, SharedMenus& m) {
    m.mnuHelp = window.AddMenu(QStringLiteral("&Súgó"));
    m.mnuHelpContents = AddMenuItem(m.mnuHelp, QStringLiteral("&Tartalomjegyzék"), QKeySequence(Qt::Key_F1));
    m.mnuTechnicalSupport = m.mnuHelp->addAction(QStringLiteral("Tá&mogatás..."));
    m.mnuHelp->addSeparator();
    m.mnuAbout = m.mnuHelp->addAction(QStringLiteral("&Névjegy..."));
    QObject::connect(m.mnuHelpContents, &QAction::triggered, &frame, &MainForm::mnuHelpContents_Click);
    QObject::connect(m.mnuTechnicalSupport, &QAction::triggered, &frame, &MainForm::mnuTechnicalSupport_Click);
    QObject::connect(m.mnuAbout, &QAction::triggered, &frame, &MainForm::mnuAbout_Click);
}

}  // namespace tessera
