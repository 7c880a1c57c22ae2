#include "platform/text_printing.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <algorithm>

#include "platform/common_dialog.h"
#include "platform/printed_file.h"
#include "platform/twips.h"

namespace tessera::platform {

bool PrinterAvailable() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

void PrepareDefaultPrinter(QPrinter& printer, const QString& folder, const QString& fileName) {
    if (PrinterAvailable()) return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(ExistingFolder(folder)).filePath(fileName));
}

namespace {

// Paints text on the printer, as PrintText says.
bool PaintText(QPrinter& printer, const QString& text, const QFont& font) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setFont(QFont(font, painter.device()));
    const QFontMetrics fm = painter.fontMetrics();
    const QRect page = painter.viewport();
    const int lineHeight = std::max(1, fm.lineSpacing());
    const int linesPerPage = std::max(1, page.height() / lineHeight);
    QStringList lines = text.split(QLatin1Char('\n'));
    // A text that ends in a line break has no line after it.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    int onPage = 0;
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (onPage == linesPerPage) {
            if (!printer.newPage()) {
                painter.end();
                return false;
            }
            onPage = 0;
        }
        painter.drawText(0, onPage * lineHeight + fm.ascent(), line);
        ++onPage;
    }
    return painter.end();
}

}  // namespace

files::Outcome PrintText(QPrinter& printer, const QString& text, const QFont& font) {
    PrintedFile file(printer);
    // A print to a file that a file size limit or a full disk cuts short may
    // fail in the printer, or finish and be found cut short: the file tells
    // why in both cases.
    if (!file.Ready() || !PaintText(printer, text, font)) return file.Failure();
    return file.Commit();
}

files::Outcome PrintThroughDialog(CommonDialog& dialog, const QString& text, const QString& pdfName,
                                  QWidget* parent) {
    dialog.Flags = cdl::PDNoSelection | cdl::PDNoPageNums | cdl::PDUseDevModeCopies |
                   (PrinterAvailable() ? cdl::PDHidePrintToFile : 0);
    // A later print proposes the file of the last one.
    if (dialog.Printer().outputFileName().isEmpty()) PrepareDefaultPrinter(dialog.Printer(), QString(), pdfName);
    if (!dialog.ShowPrinter(parent)) return {};
    return PrintText(dialog.Printer(), text, CourierFont(12));
}

}  // namespace tessera::platform
