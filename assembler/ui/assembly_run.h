#pragma once
// The assemble command of a source window, on the window side: runs one
// assembly of the window's text with the single listing window as its
// output (created on first use, emptied, brought to the front, its progress
// bar moved, filled with the banner and the listing at the end).
//
// While the assembly runs the hourglass shows and the windows repaint now
// and then, but no key, click or timer is handled: no command can start in
// its middle. A listing larger than the listing window holds replaces the
// user's one such file, z80.lst in the user's cache folder; the window shows
// the banner alone, and the limit dialog names the file.
#include <QString>

namespace tessera {

class MainForm;
class SourceAssembler;

// Assembles text with the source window's own assembler; sourcePath is the
// window's file ("" when untitled), whose folder is where its includes are
// looked up first.
void AssembleInWindow(MainForm& frame, SourceAssembler& assembler, const QString& text, const QString& sourcePath);

// The same with the number of characters the listing window takes in place
// of TextBoxCapacity, so that a test reaches the limit with a small listing.
void AssembleInWindow(MainForm& frame, SourceAssembler& assembler, const QString& text, const QString& sourcePath,
                      qsizetype listingCapacity);

}  // namespace tessera
