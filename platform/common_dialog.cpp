#include "platform/common_dialog.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>
#include <QLocale>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTreeView>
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

bool MatchesEverything(const QString& pattern) {
    return pattern == QLatin1String("*.*") || pattern == QLatin1String("*");
}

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
        if (CurrentLanguage() == Language::Hungarian) return HungarianType(info);
        if (info.isFile()) {
            const QMimeType mime = TypeByName(info);
            return mime.comment().isEmpty() ? mime.name() : mime.comment();
        }
        return QFileIconProvider::type(info);
    }

private:
    // The toolkit has no Hungarian names for folders and links, and its
    // file types say "ismeretlen" for every name it does not know, which is
    // most of the program's own (.asm, .z80, .lst): a file is named by its
    // suffix, as "ASM fájl", or "fájl" without one. A link to a file counts
    // as a file to the toolkit, so links are told first; a link to a folder
    // lists and opens as the folder.
    static QString HungarianType(const QFileInfo& info) {
        if (info.isRoot()) return QStringLiteral("Meghajtó");
        if (info.isDir()) return QStringLiteral("Mappa");
        if (info.isSymLink()) return QStringLiteral("Hivatkozás");
        if (info.isFile())
            return info.suffix().isEmpty() ? QStringLiteral("fájl") : info.suffix().toUpper() + QStringLiteral(" fájl");
        return QStringLiteral("Ismeretlen");
    }
    QMimeType TypeByName(const QFileInfo& info) const {
        return mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
    QMimeDatabase mimes_;
};

// Writes the listed files' sizes and dates as the program's locale (the
// default one) writes them; the toolkit's file model writes them in the
// system's locale. A text the model has not learnt yet stays empty.
class LocalisedFileColumns : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The columns of the toolkit's file model: name, size, type, date.
    static constexpr int NameColumn = 0;
    static constexpr int SizeColumn = 1;
    static constexpr int DateColumn = 3;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* files = qobject_cast<const QFileSystemModel*>(index.model());
        if (!files || option->text.isEmpty()) return;
        if (index.column() == SizeColumn)
            option->text = QLocale().formattedDataSize(files->size(index));
        else if (index.column() == DateColumn)
            option->text = QLocale().toString(files->lastModified(index), QLocale::ShortFormat);
    }
};

// Writes the sizes and dates of the dialog's detail view in the program's
// locale, and lets its size, type and date columns take the width of their
// texts, so that none is cut; the names take the room that is left.
void LocaliseFileColumns(QFileDialog& dlg) {
    auto* columns = new LocalisedFileColumns(&dlg);
    for (QTreeView* view : dlg.findChildren<QTreeView*>()) {
        if (!qobject_cast<QFileSystemModel*>(view->model())) continue;
        view->setItemDelegateForColumn(LocalisedFileColumns::SizeColumn, columns);
        view->setItemDelegateForColumn(LocalisedFileColumns::DateColumn, columns);
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(LocalisedFileColumns::NameColumn, QHeaderView::Stretch);
        for (int c = LocalisedFileColumns::SizeColumn; c <= LocalisedFileColumns::DateColumn; ++c)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
}

FileDialogAnswer RunRealFileDialog(const FileDialogRequest& r, QWidget* parent) {
    NameOnlyIconProvider icons;  // outlives the dialog and its listing thread
    QFileDialog dlg(parent, r.title);
    // The toolkit's own dialog, so that the provider above and the
    // program's translations apply; a desktop's native dialog would bypass
    // both.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setIconProvider(&icons);
    LocaliseFileColumns(dlg);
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
    Flags =
        cdl::OFNOverwritePrompt | cdl::OFNHideReadOnly | cdl::OFNPathMustExist | cdl::OFNExplorer | cdl::OFNLongNames;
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
    QString text = hu ? QStringLiteral(
                            "Nem található a súgóállomány: %1\n\n"
                            "A régi Windows súgó formátuma ezen a rendszeren nem jeleníthető meg, "
                            "ezért a súgó nem érhető el.")
                            .arg(HelpFile)
                      : QStringLiteral(
                            "Cannot find the help file: %1\n\n"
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
