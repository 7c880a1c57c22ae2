/*
 * Finds the disassembler window through the frame by its window kind and casts it to the
 * DisassemblerView interface; a null window or one without that interface comes back as null.
 */
#include "frame/ui/disassembler_view.h"

#include "frame/ui/main_form.h"
#include "frame/ui/shared_captions.h"

namespace tessera {

DisassemblerView* OpenDisassemblerAt(MainForm& frame, int32_t address) {
    auto* window = dynamic_cast<DisassemblerView*>(frame.ShowSingleInstance(
        WindowKind::Disassembler, QString::fromUtf8(LocalisedTexts::DisassemblerWindowCaption)));
    if (window) window->StartAddress(address);
    return window;
}

DisassemblerView* LoadedDisassembler(const MainForm& frame) {
    return dynamic_cast<DisassemblerView*>(frame.LoadedWindow(WindowKind::Disassembler));
}

}  // namespace tessera
