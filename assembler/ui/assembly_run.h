#pragma once
// The assemble command of a source window, on the window side: runs one
// assembly of the window's text with the single listing window as its
// output (created on first use, emptied, brought to the front, its progress
// bar moved, filled with the banner and the listing at the end).
#include <QString>

namespace tessera {

class MainForm;
class SourceAssembler;

// Assembles text with the source window's own assembler; sourcePath is the
// window's file ("" when untitled), whose folder is where its includes are
// looked up first.
void AssembleInWindow(MainForm& frame, SourceAssembler& assembler, const QString& text, const QString& sourcePath);

}  // namespace tessera
