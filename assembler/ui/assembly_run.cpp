#include "assembler/ui/assembly_run.h"

#include "assembler/assembler.h"

namespace tessera {

// Placeholder until the listing window exists: the assembly runs into memory.
void AssembleInWindow(MainForm&, SourceAssembler& assembler, const QString& text, const QString&) {
    assembler.AssembleSource(text.toStdString());
}

}  // namespace tessera
