#pragma once
// The one pair of lamp pictures that every window shows ("LEDon" lit,
// "LEDoff" dark): 16 by 16 pixels, a disc ten pixels across with a
// one-pixel black rim on light grey, red when lit and grey when dark.
#include <QPixmap>

namespace tessera::platform {

// Drawn on first use and kept to the end of the run.
const QPixmap& LampPixmap(bool lit);

}  // namespace tessera::platform
