#pragma once
// Writing a file from a window: the busy pointer while the write runs, and a
// message box with the reason when a file command fails. The memory
// window, the Save Segment dialog, the source, listing and disassembler
// windows and the assembly run write their files and report failures
// through it; the text windows print through it.
#include <QString>
#include <functional>
#include <string>

#include "frame/ram_files.h"

class QWidget;

namespace tessera {

namespace platform {
class CommonDialog;
}

// Shows failureText, the path and the reason (FileResult::reason, in
// parentheses), each on a line of its own, in a message box over owner.
void ReportFileFailure(const QString& failureText, const QString& path, const std::string& reason, QWidget* owner);

// Runs write(path) under the busy pointer, letting events run first so the
// pointer shows; a failure is reported with failureText. True when written.
bool WriteFileReporting(const QString& path, const std::function<FileResult(const std::string&)>& write,
                        const QString& failureText, QWidget* owner);

// The Print command of the text windows (platform::PrintThroughDialog). A
// print to a file that the file did not take is reported with the reason
// (the file stays as it was); a printer's own failure ends without a
// message.
void PrintReporting(platform::CommonDialog& dialog, const QString& text, const QString& pdfName, QWidget* owner);

}  // namespace tessera
