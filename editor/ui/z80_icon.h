#pragma once
// Z80ICON, the editor program's icon, drawn here: a page of source with a
// pen nib across it.
#include <QIcon>

namespace editor_ui {

QIcon z80_icon();

}  // namespace editor_ui
