#pragma once
// Printing a plain text on a printer chosen through the common dialog.
//
// How windows use it:
//     CommonDialog& d = Frame()->CommonDialog1;
//     d.Flags = cdl::PDNoSelection | cdl::PDNoPageNums | cdl::PDUseDevModeCopies |
//               (platform::PrinterAvailable() ? cdl::PDHidePrintToFile : 0);
//     platform::PrepareDefaultPrinter(d.Printer(), folderOfTheFile, "listing.pdf");
//     if (!d.ShowPrinter(this)) return;                       // cancelled: nothing more
//     const files::Outcome printed = platform::PrintText(d.Printer(), text, QFont("Courier", 12));
//
// Where no printer is set up, the printer writes a PDF file instead: the
// dialog then offers its print-to-file choice with a file name in a folder
// that exists, which the user may change.
#include <QFont>
#include <QString>

#include "files/file_access.h"

class QPrinter;
class QWidget;

namespace tessera::platform {

class CommonDialog;

// Whether the system has at least one printer set up.
bool PrinterAvailable();

// When no printer is set up, points the printer at a PDF file named
// fileName in folder; where folder is empty or no longer there, in the
// current folder, and failing that in the home folder.
void PrepareDefaultPrinter(QPrinter& printer, const QString& folder, const QString& fileName);

// Prints text (lines end at LF; a CR before it is dropped) in font, as
// many lines a page as fit, and ends the document. A failure when the
// printer could not be started, begin a page or end (EIO: the printer gives
// no reason, but a print to a file cut short by a file size limit or a full
// disk tells so), or when a print to a file could not be given to the file
// (PrintedFile: the file then stays as it was, and the outcome tells why).
files::Outcome PrintText(QPrinter& printer, const QString& text, const QFont& font);

// The Print command of the text windows (listings, sources): the printer
// dialog of dialog over parent, offering neither a page range nor a
// selection, with the copies left to the printer driver and, where a
// printer is set up, no printing to a file; then the whole text in Courier
// 12 pt. A cancel prints nothing and gives success; a failure gives
// PrintText's outcome, for the window to report. Without a printer the
// dialog proposes the PDF file of its last print, at first pdfName in the
// current folder; a dialog that shares a folder proposes that file's name
// in its folder (CommonDialog).
files::Outcome PrintThroughDialog(CommonDialog& dialog, const QString& text, const QString& pdfName,
                                  QWidget* parent);

}  // namespace tessera::platform
