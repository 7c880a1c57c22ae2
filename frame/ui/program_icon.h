#pragma once
// The program's icon, drawn here: a processor chip with a "Z" on it. The
// frame makes it the application's icon, so every window and dialog shows
// it, and the About box shows it large.
#include <QIcon>

namespace tessera {

QIcon ProgramIcon();

}  // namespace tessera
