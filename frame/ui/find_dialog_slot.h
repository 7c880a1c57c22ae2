#pragma once
// Where the program keeps its one find dialog while it is loaded
// (MainForm::FindDialog). A file that only holds the slot needs no more of
// the dialog than this; whoever opens or reads it includes
// frame/ui/find_dialog.h.
#include <QPointer>

namespace tessera {

class frmFind;
using FindDialogSlot = QPointer<frmFind>;

}  // namespace tessera
