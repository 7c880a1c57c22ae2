#include "assembler/ui/limit_dialog.h"

namespace tessera {

// Placeholder until the dialog exists.
void ShowLimitDialog(QWidget*, const QString&) {}

}  // namespace tessera
