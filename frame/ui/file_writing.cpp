/*
 * Runs a write or a print job and turns a failure into a message box built by ReportFileFailure.
 */
#include "frame/ui/file_writing.h"

#include <QPrinter>

#include "platform/busy_pointer.h"
#include "platform/common_dialog.h"
#include "platform/events.h"
#include "platform/message_box.h"
#include "platform/text_printing.h"

namespace tessera {

void ReportFileFailure(const QString& failureText, const QString& path, const std::string& reason, QWidget* owner) {
    platform::MsgBox(failureText + QStringLiteral("\n") + path + QStringLiteral("\n(") +
                         QString::fromStdString(reason) + QStringLiteral(")"),
                     platform::MsgButtons::OK, platform::MsgIcon::Exclamation, QString(), owner);
}

bool WriteFileReporting(const QString& path, const std::function<FileResult(const std::string&)>& write,
                        const QString& failureText, QWidget* owner) {
    platform::SetBusyPointer();
    // Handlers that run here can change the program's state before write starts.
    platform::ProcessPendingEvents();
    const FileResult r = write(path.toStdString());
    // Restored before the report, so that the message box does not open under the busy pointer.
    platform::SetDefaultPointer();
    if (!r) ReportFileFailure(failureText, path, r.reason, owner);
    return r.ok;
}

void PrintReporting(platform::CommonDialog& dialog, const QString& text, const QString& pdfName, QWidget* owner) {
    const files::Outcome printed = platform::PrintThroughDialog(dialog, text, pdfName, owner);
    // Read after the job, so it is the name that the printer holds once the dialog is done;
    // QPrinter leaves it empty when it does not print to a file.
    const QString file = dialog.Printer().outputFileName();
    if (!printed && !file.isEmpty())
        ReportFileFailure(QStringLiteral("A nyomtatás nem menthető:"), file, FileOutcomeResult(printed).reason, owner);
}

}  // namespace tessera
