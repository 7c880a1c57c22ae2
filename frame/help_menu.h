#pragma once
// The Help menu that ends the menu bar of the frame's child windows:
// Contents (F1), Technical support, a separator and About, each carried out
// by the frame.
#include "platform/mdi.h"

class QAction;
class QMenu;

namespace tessera {

class MainForm;

struct HelpMenuItems {
    QMenu* menu;
    QAction* contents;
    QAction* support;
    QAction* about;
};

// Adds the Help menu to window's menu bar and connects its items to frame.
HelpMenuItems AddHelpMenu(platform::ChildWindow& window, MainForm& frame);

}  // namespace tessera
