#include "assembler/ui/assembly_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "assembler/assembler.h"
#include "assembler/ui/limit_dialog.h"
#include "assembler/ui/listing_window.h"
#include "frame/ram_files.h"
#include "frame/ui/file_writing.h"
#include "frame/ui/main_form.h"
#include "platform/busy_pointer.h"
#include "platform/events.h"

namespace tessera {

namespace {

// How often the windows repaint while an assembly runs: often enough for
// the progress bar to move smoothly, rarely enough to cost nothing next to
// the assembly (which offers a repaint after every token and line).
constexpr qint64 RepaintIntervalMs = 50;

// Puts the assembler's hooks back as they were when the run ends, so that
// nothing of one run (the listing window, this function's locals) stays in
// the source window's assembler.
class HooksForOneRun {
public:
    explicit HooksForOneRun(AssemblerHooks& hooks) : hooks_(hooks), saved_(hooks) {}
    ~HooksForOneRun() { hooks_ = std::move(saved_); }
    HooksForOneRun(const HooksForOneRun&) = delete;
    HooksForOneRun& operator=(const HooksForOneRun&) = delete;

private:
    AssemblerHooks& hooks_;
    AssemblerHooks saved_;
};

// Writes listing as the user's one too-large listing, z80.lst in the user's
// cache folder ($XDG_CACHE_HOME, else ~/.cache; made when missing), which
// each such listing replaces whole, and returns its path; reports why when
// it cannot and returns "".
QString KeepListingInCacheFile(const std::string& listing, QWidget* owner) {
    const QString failure = QStringLiteral("A lista nem fér el az ablakban, és ideiglenes állományba sem írható:");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    std::error_code made = std::make_error_code(std::errc::no_such_file_or_directory);
    if (!folder.isEmpty()) std::filesystem::create_directories(folder.toStdString(), made);
    if (made) {
        ReportFileFailure(failure, folder, FileErrorText(made.value()), owner);
        return QString();
    }
    const QString path = QDir(folder).filePath(QStringLiteral("z80.lst"));
    if (const FileResult written = WriteFileReplacing(path.toStdString(), listing); !written) {
        ReportFileFailure(failure, path, written.reason, owner);
        return QString();
    }
    return path;
}

}  // namespace

void AssembleInWindow(MainForm& frame, SourceAssembler& assembler, const QString& text, const QString& sourcePath) {
    AssembleInWindow(frame, assembler, text, sourcePath, TextBoxCapacity);
}

void AssembleInWindow(MainForm& frame, SourceAssembler& assembler, const QString& text, const QString& sourcePath,
                      qsizetype listingCapacity) {
    platform::SetBusyPointer();
    AssemblerHooks& hooks = assembler;
    const HooksForOneRun restore(hooks);

    // The listing window, made or brought to the front by the run's first
    // text. The run holds nothing of the source window, so the listing
    // stays when that window closes.
    QPointer<frmAssemblerOutput> window;
    bool windowAsked = false;
    bool lastTextTooLarge = false;
    hooks.ShowListingText = [&](const std::string& shown) {
        if (!windowAsked) {
            windowAsked = true;
            window = qobject_cast<frmAssemblerOutput*>(
                frame.ShowSingleInstance(WindowKind::AssemblerOutput, QString::fromUtf8(ListingWindowCaption)));
        }
        const QString listing = QString::fromStdString(shown);
        lastTextTooLarge = listing.size() > listingCapacity;
        if (window) window->SetListing(lastTextTooLarge ? QString() : listing);
    };
    hooks.Progress = [&](int percent) {
        if (window) window->SetProgress(percent);
    };
    QElapsedTimer sinceRepaint;
    hooks.Repaint = [&] {
        if (sinceRepaint.isValid() && sinceRepaint.elapsed() < RepaintIntervalMs) return;
        platform::RepaintWithoutInput();
        sinceRepaint.start();
    };
    hooks.SourcePath = sourcePath.toStdString();
    // Relative includes are looked up in the source's folder, or for an
    // untitled text in the program's current folder.
    const QString folder = sourcePath.isEmpty() ? QDir::currentPath() : QFileInfo(sourcePath).absolutePath();
    hooks.ReadInclude = FileIncludeReader(folder.toStdString());

    const bool ran = assembler.AssembleSource(text.toStdString());
    platform::SetDefaultPointer();
    if (ran && !lastTextTooLarge && window) {
        // Marks of breakpoints changed elsewhere go on these lines alone.
        const std::string& shown = assembler.WindowText();
        window->SetListingLinesStart(static_cast<int>(
            QString::fromStdString(shown.substr(0, std::min(assembler.ListingLinesStart(), shown.size()))).size()));
    }
    if (!ran || !lastTextTooLarge) return;

    // The listing does not fit: the window shows the banner alone, and the
    // listing, already complete in memory, goes to a file for the user.
    if (window) window->SetListing(QString::fromStdString(assembler.Banner()));
    QWidget* owner = window ? static_cast<QWidget*>(window) : &frame;
    const QString file = KeepListingInCacheFile(assembler.ListingFile(), owner);
    if (!file.isEmpty()) ShowLimitDialog(owner, file);
}

}  // namespace tessera
