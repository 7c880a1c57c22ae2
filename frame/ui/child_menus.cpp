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

ViewMenuItems AddViewMenu(platform::ChildWindow& window, MainForm& frame, ViewMenuOptions options) {
    ViewMenuItems m{};
    m.menu = window.AddMenu(QStringLiteral("&Nézet"));
    m.newSource = AddMenuItem(m.menu, QStringLiteral("Új &forrás"),
                              options.newSourceShortcut ? QKeySequence(Qt::CTRL | Qt::Key_N) : QKeySequence());
    m.memoryViewer = m.menu->addAction(QString::fromStdString(LocalisedTexts().MemoryViewerMenuText));
    m.virtualMachine = m.menu->addAction(QStringLiteral("&Virtuális gép"));
    m.registers = m.menu->addAction(QStringLiteral("&Regiszterek"));

    QObject::connect(m.newSource, &QAction::triggered, &frame, &MainForm::mnuNewAssemblerSource_Click);
    QObject::connect(m.virtualMachine, &QAction::triggered, &frame, &MainForm::mnuVirtualMachine_Click);
    const auto own = [&](QAction* item, void (MainForm::*operation)(), ViewMenuOwnItem which) {
        if (options.own == which) {
            item->setCheckable(true);
            item->setChecked(true);
        } else {
            QObject::connect(item, &QAction::triggered, &frame, operation);
        }
    };
    own(m.memoryViewer, &MainForm::mnuMemoryViewer_Click, ViewMenuOwnItem::MemoryViewer);
    own(m.registers, &MainForm::mnuRegisters_Click, ViewMenuOwnItem::Registers);
    // The frame's window list follows the View menu.
    window.PlaceWindowMenuHere();
    return m;
}

HelpMenuItems AddHelpMenu(platform::ChildWindow& window, MainForm& frame) {
    HelpMenuItems m{};
    m.menu = window.AddMenu(QStringLiteral("&Súgó"));
    m.contents = AddMenuItem(m.menu, QStringLiteral("&Tartalomjegyzék"), QKeySequence(Qt::Key_F1));
    m.support = m.menu->addAction(QStringLiteral("Tá&mogatás..."));
    m.menu->addSeparator();
    m.about = m.menu->addAction(QStringLiteral("&Névjegy..."));
    QObject::connect(m.contents, &QAction::triggered, &frame, &MainForm::mnuHelpContents_Click);
    QObject::connect(m.support, &QAction::triggered, &frame, &MainForm::mnuTechnicalSupport_Click);
    QObject::connect(m.about, &QAction::triggered, &frame, &MainForm::mnuAbout_Click);
    return m;
}

}  // namespace tessera
