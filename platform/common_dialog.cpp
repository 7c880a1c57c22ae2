#include "platform/common_dialog.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <utility>

#include "platform/focus_return.h"
#include "platform/message_box.h"

namespace tessera::platform {

namespace {

FileDialogRunner& FileRunner() {
    static FileDialogRunner runner;
    return runner;
}
PrinterDialogRunner& PrintRunner() {
    static PrinterDialogRunner runner;
    return runner;
}

bool MatchesEverything(const QString& pattern) { return pattern == QLatin1String("*.*") || pattern == QLatin1String("*"); }

// The Qt patterns of one written pattern: "*.*" is "*"; others in the case
// written, in lower case and in upper case, without repeats.
QStringList QtPatterns(const QStringList& patterns) {
    QStringList out;
    auto add = [&out](const QString& p) {
        if (!out.contains(p)) out << p;
    };
    for (const QString& p : patterns) {
        if (MatchesEverything(p)) {
            add(QStringLiteral("*"));
            continue;
        }
        add(p);
        add(p.toLower());
        add(p.toUpper());
    }
    if (out.isEmpty()) out << QStringLiteral("*");
    return out;
}

// The description without a trailing "(...)" pattern list.
QString BareDescription(const QString& description) {
    static const QRegularExpression trailing(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QString d = description;
    d.remove(trailing);
    return d.trimmed();
}

// Tells a listed file's icon and type from its name alone. The toolkit's
// own provider asks the MIME database, which reads the first bytes of a
// file whose name says nothing (no known extension); a file whose read
// waits, such as /proc/kmsg, then blocks the window thread for good as soon
// as its folder is listed or completed.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir()) return icon(info.isRoot() ? Drive : Folder);
        const QMimeType mime = TypeByName(info);
        return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), icon(File)));
    }

    QString type(const QFileInfo& info) const override {
        // Folders, links and the rest are told apart without reading.
        if (!info.isFile()) return QFileIconProvider::type(info);
        const QMimeType mime = TypeByName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeType TypeByName(const QFileInfo& info) const {
        return mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
    QMimeDatabase mimes_;
};

FileDialogAnswer RunRealFileDialog(const FileDialogRequest& r, QWidget* parent) {
    NameOnlyIconProvider icons;  // outlives the dialog and its listing thread
    QFileDialog dlg(parent, r.title);
    // The toolkit's own dialog, so that the provider above and the
    // program's translations apply; a desktop's native dialog would bypass
    // both.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setIconProvider(&icons);
    const bool save = r.kind == FileDialogRequest::Kind::Save;
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(!save && (r.flags & cdl::OFNFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (save && !(r.flags & cdl::OFNOverwritePrompt)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (r.flags & cdl::OFNReadOnly) dlg.setOption(QFileDialog::ReadOnly);
    if (!r.defaultExt.isEmpty()) dlg.setDefaultSuffix(r.defaultExt);
    if (!r.qtFilters.isEmpty()) {
        dlg.setNameFilters(r.qtFilters);
        const int i = r.filterIndex >= 1 && r.filterIndex <= r.qtFilters.size() ? r.filterIndex : 1;
        dlg.selectNameFilter(r.qtFilters[i - 1]);
    }
    if (!r.initDir.isEmpty()) dlg.setDirectory(r.initDir);
    if (!r.fileName.isEmpty()) dlg.selectFile(r.fileName);
    FileDialogAnswer a;
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return a;
    a.accepted = true;
    a.path = dlg.selectedFiles().first();
    a.filterIndex = static_cast<int>(r.qtFilters.indexOf(dlg.selectedNameFilter())) + 1;
    return a;
}

bool RunRealPrinterDialog(QPrinter& printer, long flags, QWidget* parent) {
    QPrintDialog dlg(&printer, parent);
    QAbstractPrintDialog::PrintDialogOptions options = dlg.options();
    if (flags & cdl::PDNoSelection) options &= ~QAbstractPrintDialog::PrintSelection;
    if (flags & cdl::PDNoPageNums) options &= ~QAbstractPrintDialog::PrintPageRange;
    if (flags & cdl::PDHidePrintToFile) options &= ~QAbstractPrintDialog::PrintToFile;
    dlg.setOptions(options);
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace

QList<FilterEntry> ParseFilter(const QString& filter) {
    QList<FilterEntry> entries;
    if (filter.isEmpty()) return entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        FilterEntry e;
        e.description = parts[i];
        if (i + 1 < parts.size()) {
            for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (!p.trimmed().isEmpty()) e.patterns << p.trimmed();
        }
        if (e.patterns.isEmpty()) e.patterns << QStringLiteral("*.*");
        entries << e;
    }
    return entries;
}

QStringList QtNameFilters(const QString& filter) {
    QStringList out;
    for (const FilterEntry& e : ParseFilter(filter)) {
        QString d = BareDescription(e.description);
        const QString patterns = QtPatterns(e.patterns).join(QLatin1Char(' '));
        out << (d.isEmpty() ? QStringLiteral("(%1)").arg(patterns) : QStringLiteral("%1 (%2)").arg(d, patterns));
    }
    return out;
}

bool MatchesFilterPattern(const QString& patterns, const QString& fileName) {
    for (const QString& raw : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = raw.trimmed();
        if (MatchesEverything(p)) return true;
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(fileName).hasMatch()) return true;
    }
    return false;
}

FileDialogRunner SetFileDialogRunner(FileDialogRunner runner) { return std::exchange(FileRunner(), std::move(runner)); }
PrinterDialogRunner SetPrinterDialogRunner(PrinterDialogRunner runner) {
    return std::exchange(PrintRunner(), std::move(runner));
}

CommonDialog::CommonDialog() = default;
CommonDialog::~CommonDialog() = default;

QString CommonDialog::FileTitle() const { return QFileInfo(FileName).fileName(); }

bool CommonDialog::ShowOpen(QWidget* parent) { return ShowFile(FileDialogRequest::Kind::Open, parent); }
bool CommonDialog::ShowSave(QWidget* parent) { return ShowFile(FileDialogRequest::Kind::Save, parent); }

bool CommonDialog::ShowSaveAs(const QString& filter, QWidget* parent) {
    FileName.clear();
    Filter = filter;
    Flags = cdl::OFNOverwritePrompt | cdl::OFNHideReadOnly | cdl::OFNPathMustExist | cdl::OFNExplorer | cdl::OFNLongNames;
    return ShowSave(parent);
}

bool CommonDialog::ShowFile(FileDialogRequest::Kind kind, QWidget* parent) {
    FileDialogRequest r;
    r.kind = kind;
    r.title = DialogTitle;
    r.fileName = FileName;
    r.initDir = InitDir;
    r.defaultExt = DefaultExt;
    r.qtFilters = QtNameFilters(Filter);
    r.filterIndex = FilterIndex >= 1 && FilterIndex <= r.qtFilters.size() ? FilterIndex : 1;
    r.flags = Flags;
    FileDialogAnswer a;
    {
        const FocusReturn back(parent);
        a = FileRunner() ? FileRunner()(r) : RunRealFileDialog(r, parent);
    }
    if (!a.accepted || a.path.isEmpty()) return false;
    FileName = a.path;
    if (a.filterIndex >= 1) FilterIndex = a.filterIndex;
    return true;
}

QPrinter& CommonDialog::Printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

bool CommonDialog::ShowPrinter(QWidget* parent) {
    QPrinter& p = Printer();
    const FocusReturn back(parent);
    return PrintRunner() ? PrintRunner()(p, Flags) : RunRealPrinterDialog(p, Flags, parent);
}

QString CommonDialog::HelpMessage() const {
    if (HelpFile.isEmpty() || HelpCommand == cdl::HelpQuit) return QString();
    const bool hu = CurrentLanguage() == Language::Hungarian;
    QString text = hu ? QStringLiteral("Nem található a súgóállomány: %1\n\n"
                                       "A régi Windows súgó formátuma ezen a rendszeren nem jeleníthető meg, "
                                       "ezért a súgó nem érhető el.")
                            .arg(HelpFile)
                      : QStringLiteral("Cannot find the help file: %1\n\n"
                                       "The old Windows help format cannot be shown on this system, "
                                       "so help is not available.")
                            .arg(HelpFile);
    if (HelpCommand == cdl::HelpContext)
        text += hu ? QStringLiteral("\nKért témakör: %1").arg(HelpContext)
                   : QStringLiteral("\nRequested topic: %1").arg(HelpContext);
    return text;
}

void CommonDialog::ShowHelp(QWidget* parent) {
    const QString text = HelpMessage();
    if (text.isEmpty()) return;
    MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation,
           CurrentLanguage() == Language::Hungarian ? QStringLiteral("Súgó") : QStringLiteral("Help"), parent);
}

}  // namespace tessera::platform
