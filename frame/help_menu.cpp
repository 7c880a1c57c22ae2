/*
 * Builds a child window's Help menu and routes its items to click handlers of the frame, handing
 * back the created pointers for later use by the caller.
 */
#include "frame/help_menu.h"

#include <QAction>
#include <QMenu>

#include "frame/main_form.h"

namespace tessera {

HelpMenuItems AddHelpMenu(platform::ChildWindow& window, MainForm& frame) {
    HelpMenuItems m{};
    m.menu = window.AddMenu(QStringLiteral("&Súgó"));
    m.contents = m.menu->addAction(QStringLiteral("&Tartalomjegyzék"));
    m.contents->setShortcut(QKeySequence(Qt::Key_F1));
    m.support = m.menu->addAction(QStringLiteral("Tá&mogatás..."));
    m.menu->addSeparator();
    m.about = m.menu->addAction(QStringLiteral("&Névjegy..."));
    // The frame is the receiver of these connections, so Qt drops them when it is destroyed.
    QObject::connect(m.contents, &QAction::triggered, &frame, &MainForm::mnuHelpContents_Click);
    QObject::connect(m.support, &QAction::triggered, &frame, &MainForm::mnuTechnicalSupport_Click);
    QObject::connect(m.about, &QAction::triggered, &frame, &MainForm::mnuAbout_Click);
    return m;
}

}  // namespace tessera
