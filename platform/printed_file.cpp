#include "platform/printed_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <cerrno>
#include <limits>
#include <string>
#include <string_view>

namespace tessera::platform {

namespace {

constexpr files::Outcome Unknown{files::Fault::System, EIO};

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Makes a new, empty, hidden file in folder that only the user may read and
// write, ending in suffix; path receives its name.
files::Outcome MakePagesFile(const QString& folder, const QString& suffix, QString& path) {
    QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".print-XXXXXX") + suffix));
    const int fd = ::mkostemps(name.data(), static_cast<int>(QFile::encodeName(suffix).size()), O_CLOEXEC);
    if (fd < 0) return {files::Fault::System, errno};
    ::close(fd);
    path = QFile::decodeName(name);
    return {};
}

// Whether a PDF file was written to its end. Qt writes a print to a file as
// PDF and does not report a write that failed (a full disk, a file size
// limit): the document is then cut short of its end mark.
bool EndsWhole(std::string_view pdf) {
    while (!pdf.empty() && (pdf.back() == '\n' || pdf.back() == '\r' || pdf.back() == ' ')) pdf.remove_suffix(1);
    return pdf.ends_with("%%EOF");
}

// Why the printer left the pages at path cut short. It does not tell, but
// room past their end is refused the same way: by the file size limit
// (EFBIG) or a full disk (ENOSPC). A write error (EIO) when room is there.
files::Outcome WhyCutShort(const std::string& path) {
    constexpr off_t Room = 1 << 16;
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {files::Fault::System, errno};
    struct stat st {};
    const int error = ::fstat(fd, &st) != 0 ? errno : ::posix_fallocate(fd, st.st_size, Room);
    ::close(fd);
    return {files::Fault::System, error != 0 ? error : EIO};
}

}  // namespace

PrintedFile::PrintedFile(QPrinter& printer) : printer_(printer), target_(printer.outputFileName()) {
    if (target_.isEmpty()) return;
    // The printer chooses PDF by the name's suffix.
    const bool pdf = QFileInfo(target_).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
    const QString suffix = pdf ? QStringLiteral(".pdf") : QString();
    made_ = MakePagesFile(QFileInfo(target_).absolutePath(), suffix, pages_);
    // A folder that the user may not write can still hold a file that the
    // user may write, which the save then writes over.
    if (!made_ && (made_.error == EACCES || made_.error == EPERM)) {
        folder_ = std::make_unique<QTemporaryDir>();
        made_ = folder_->isValid() ? MakePagesFile(folder_->path(), suffix, pages_) : Unknown;
    }
    if (made_) printer_.setOutputFileName(pages_);
}

PrintedFile::~PrintedFile() {
    if (target_.isEmpty()) return;
    if (made_) ::unlink(LocalPath(pages_).c_str());
    printer_.setOutputFileName(target_);
}

bool PrintedFile::Ready() const { return target_.isEmpty() || static_cast<bool>(made_); }

files::Outcome PrintedFile::Failure() const {
    if (target_.isEmpty()) return Unknown;
    if (!made_) return made_;
    const std::string printed = LocalPath(pages_);
    struct stat st {};
    if (::stat(printed.c_str(), &st) != 0) return Unknown;
    return WhyCutShort(printed);
}

files::Outcome PrintedFile::Commit() {
    if (target_.isEmpty()) return {};
    if (!made_) return made_;
    std::string pages;
    const std::string printed = LocalPath(pages_);
    if (const files::Outcome r = files::ReadWhole(printed, std::numeric_limits<size_t>::max() / 2, pages); !r) return r;
    if (!EndsWhole(pages)) return WhyCutShort(printed);
    return files::Replace(LocalPath(target_), pages);
}

}  // namespace tessera::platform
