#include "platform/printed_file.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <limits>
#include <string>
#include <string_view>

#include "files/file_access.h"

namespace tessera::platform {

namespace {

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Whether a PDF file was written to its end. Qt writes a print to a file as
// PDF and does not report a write that failed (a full disk, a file size
// limit): the document is then cut short of its end mark.
bool EndsWhole(std::string_view pdf) {
    while (!pdf.empty() && (pdf.back() == '\n' || pdf.back() == '\r' || pdf.back() == ' ')) pdf.remove_suffix(1);
    return pdf.ends_with("%%EOF");
}

}  // namespace

PrintedFile::PrintedFile(QPrinter& printer) : printer_(printer), target_(printer.outputFileName()) {
    if (target_.isEmpty()) return;
    folder_ = std::make_unique<QTemporaryDir>();
    if (!folder_->isValid()) return;
    // The printer chooses PDF by the name's suffix.
    const bool pdf = QFileInfo(target_).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
    printer_.setOutputFileName(folder_->filePath(pdf ? QStringLiteral("print.pdf") : QStringLiteral("print")));
}

PrintedFile::~PrintedFile() {
    if (!target_.isEmpty()) printer_.setOutputFileName(target_);
}

bool PrintedFile::Ready() const { return target_.isEmpty() || folder_->isValid(); }

bool PrintedFile::Commit() {
    if (target_.isEmpty()) return true;
    if (!folder_->isValid()) return false;
    std::string pages;
    if (!files::ReadWhole(LocalPath(printer_.outputFileName()), std::numeric_limits<size_t>::max() / 2, pages) ||
        !EndsWhole(pages))
        return false;
    return static_cast<bool>(files::Replace(LocalPath(target_), pages));
}

}  // namespace tessera::platform
