#include "frame/ui/disassembler_view.h"

#include "frame/ui/main_form.h"

namespace tessera {

DisassemblerView* OpenDisassemblerAt(MainForm& frame, int32_t address) {
    auto* window = dynamic_cast<DisassemblerView*>(
        frame.ShowSingleInstance(WindowKind::Disassembler, QStringLiteral("Visszafordítás")));
    if (window) window->StartAddress(address);
    return window;
}

DisassemblerView* LoadedDisassembler(const MainForm& frame) {
    return dynamic_cast<DisassemblerView*>(frame.LoadedWindow(WindowKind::Disassembler));
}

}  // namespace tessera
