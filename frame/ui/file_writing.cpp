#include "frame/ui/file_writing.h"

#include "platform/busy_pointer.h"
#include "platform/events.h"
#include "platform/message_box.h"

namespace tessera {

void ReportFileFailure(const QString& failureText, const QString& path, const std::string& reason, QWidget* owner) {
    platform::MsgBox(failureText + QStringLiteral("\n") + path + QStringLiteral("\n(") +
                         QString::fromStdString(reason) + QStringLiteral(")"),
                     platform::MsgButtons::OK, platform::MsgIcon::Exclamation, QString(), owner);
}

bool WriteFileReporting(const QString& path, const std::function<FileResult(const std::string&)>& write,
                        const QString& failureText, QWidget* owner) {
    platform::SetBusyPointer();
    platform::ProcessPendingEvents();
    const FileResult r = write(path.toStdString());
    platform::SetDefaultPointer();
    if (!r) ReportFileFailure(failureText, path, r.reason, owner);
    return r.ok;
}

}  // namespace tessera
