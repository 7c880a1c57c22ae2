#include "platform/common_dialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <cerrno>
#include <utility>

#include "files/file_access.h"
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

    // The toolkit's file types say "unknown" ("ismeretlen") for every name
    // it does not know, which is most of the program's own (.asm, .z80,
    // .lst), links included: a file is named by its suffix, as "ASM fájl" or
    // "ASM File", or "fájl" / "File" without one. A link to a file counts as
    // a file to the toolkit, so links are told first; a link to a folder
    // lists and opens as the folder. The toolkit has no Hungarian names for
    // folders and the rest; its English ones stay.
    QString type(const QFileInfo& info) const override {
        const bool hungarian = CurrentLanguage() == Language::Hungarian;
        if (info.isSymLink() && !info.isDir())
            return hungarian ? QStringLiteral("Hivatkozás") : QStringLiteral("Shortcut");
        if (info.isFile()) {
            const QString file = hungarian ? QStringLiteral("fájl") : QStringLiteral("File");
            return info.suffix().isEmpty() ? file : info.suffix().toUpper() + QLatin1Char(' ') + file;
        }
        if (!hungarian) return QFileIconProvider::type(info);
        if (info.isRoot()) return QStringLiteral("Meghajtó");
        if (info.isDir()) return QStringLiteral("Mappa");
        return QStringLiteral("Ismeretlen");
    }

private:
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

// The toolkit's dialog reads a typed text with a double quote in it as a
// list of quoted names ("a" "b") and keeps only the quoted words: `"q".asm`
// became q.asm, and a file of that name was selected, opened or replaced in
// its stead. The program's dialogs take one name, so this one takes such a
// text whole, as typed, and asks and refuses in the toolkit's own words (a
// file to replace, a file not found). Other texts are left to the toolkit,
// except for two things it does differently:
// - For a name longer than the folder takes, the toolkit greys out its
//   button, so that Enter does nothing and nothing says why. Such a name is
//   handed to the program, whose open or save refuses it with its reason.
// - The toolkit asks before a file is replaced in a message box of its own,
//   which keeps the minimise and maximise buttons; this dialog asks through
//   the program's message box, with the fixed dialog frame.
class OneNameFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // Whether a save asks before it replaces an existing file.
    void AskBeforeReplacing(bool ask) {
        setOption(DontConfirmOverwrite);
        askReplace_ = ask;
    }

    // Hooks the toolkit's name box and confirming button; call once the
    // dialog is set up, since its accept mode makes its buttons.
    void TakeTypedNames() {
        name_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = findChild<QDialogButtonBox*>();
        if (!name_ || !buttons) return;
        for (QAbstractButton* b : buttons->buttons())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) confirm_ = b;
        if (confirm_) confirm_->installEventFilter(this);
        // Runs after the toolkit's own handlers, which mark in the list the
        // files of the quoted words, judge the button by them and, while the
        // box has no focus (a name clicked in the list), write the marked
        // names back into the box as a list. What the user typed or clicked
        // is put back, with only the file of that very name marked.
        connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text.contains(QLatin1Char('"'))) MarkQuotedName(text);
            if (confirm_ && TakenWhole()) confirm_->setEnabled(true);
        });
    }

    // The path the user confirmed.
    QString ChosenPath() const { return chosen_.isEmpty() ? selectedFiles().value(0) : chosen_; }

protected:
    void accept() override {
        chosen_.clear();
        const bool quoted = TypedWithQuote();
        const QFileInfo file(TypedPath());
        if (quoted && file.isDir()) {
            setDirectory(file.absoluteFilePath());
            name_->clear();
            return;
        }
        if (TooLongName(file)) {
            Choose(file);
            return;
        }
        if (!quoted) {
            if (file.isDir() || Replaces(file)) QFileDialog::accept();
            return;
        }
        if (fileMode() == ExistingFile && !file.exists()) {
            MsgBox(tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(file.fileName()),
                   MsgButtons::OK, MsgIcon::Exclamation, windowTitle(), this);
            return;
        }
        if (Replaces(file)) Choose(file);
    }

    // Keeps the button enabled for a quoted text or a name too long,
    // whatever the toolkit makes of it when it judges the button again
    // (stepping into a folder does).
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == confirm_ && event->type() == QEvent::EnabledChange && !confirm_->isEnabled() && TakenWhole())
            confirm_->setEnabled(true);
        return QFileDialog::eventFilter(watched, event);
    }

private:
    bool TypedWithQuote() const { return name_ && name_->text().contains(QLatin1Char('"')); }
    // Whether the typed text is taken here, not judged by the toolkit.
    bool TakenWhole() const { return TypedWithQuote() || TooLongName(QFileInfo(TypedPath())); }

    // Puts the quoted text back as typed and marks the file of that name.
    void MarkQuotedName(const QString& text) {
        if (name_->text() != text) {
            const QSignalBlocker quiet(name_);
            name_->setText(text);
        }
        for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
            auto* files = qobject_cast<QFileSystemModel*>(view->model());
            QItemSelectionModel* marks = view->selectionModel();
            if (!files || !marks) continue;
            const QSignalBlocker quiet(marks);
            const QModelIndex named = files->index(directory().filePath(text));
            marks->select(named, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            view->viewport()->update();
        }
    }

    // The file that the typed text names: a quoted text whole, in the
    // dialog's folder and with the default suffix where it has none; any
    // other as the toolkit reads it.
    QString TypedPath() const {
        if (!TypedWithQuote()) return selectedFiles().value(0);
        QString name = name_->text();
        if (!defaultSuffix().isEmpty() && !QFileInfo(name).fileName().contains(QLatin1Char('.')))
            name += QLatin1Char('.') + defaultSuffix();
        return directory().filePath(name);
    }

    // Whether file's name is longer, in bytes, than its folder takes.
    static bool TooLongName(const QFileInfo& file) {
        if (file.fileName().isEmpty()) return false;
        long longest = ::pathconf(QFile::encodeName(file.absolutePath()).constData(), _PC_NAME_MAX);
        if (longest <= 0) longest = 255;
        return QFile::encodeName(file.fileName()).size() > longest;
    }

    // Whether the file may be taken: anything but an existing file in a
    // save that asks first, and that one when the user says so.
    bool Replaces(const QFileInfo& file) {
        if (acceptMode() != AcceptSave || !askReplace_ || !file.exists() || file.isDir()) return true;
        return MsgBox(tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName()), MsgButtons::YesNo,
                      MsgIcon::Exclamation, windowTitle(), this, 1) == MsgResult::Yes;
    }

    void Choose(const QFileInfo& file) {
        chosen_ = file.absoluteFilePath();
        QDialog::accept();
    }

    QLineEdit* name_ = nullptr;
    QAbstractButton* confirm_ = nullptr;
    bool askReplace_ = false;
    QString chosen_;
};

FileDialogAnswer RunRealFileDialog(const FileDialogRequest& r, QWidget* parent) {
    NameOnlyIconProvider icons;  // outlives the dialog and its listing thread
    OneNameFileDialog dlg(parent, r.title);
    // The toolkit's own dialog, so that the provider above and the
    // program's translations apply; a desktop's native dialog would bypass
    // both.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setIconProvider(&icons);
    LocaliseFileColumns(dlg);
    const bool save = r.kind == FileDialogRequest::Kind::Save;
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(!save && (r.flags & cdl::OFNFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dlg.AskBeforeReplacing(save && (r.flags & cdl::OFNOverwritePrompt));
    if (r.flags & cdl::OFNReadOnly) dlg.setOption(QFileDialog::ReadOnly);
    if (!r.defaultExt.isEmpty()) dlg.setDefaultSuffix(r.defaultExt);
    if (!r.qtFilters.isEmpty()) {
        dlg.setNameFilters(r.qtFilters);
        const int i = r.filterIndex >= 1 && r.filterIndex <= r.qtFilters.size() ? r.filterIndex : 1;
        dlg.selectNameFilter(r.qtFilters[i - 1]);
    }
    if (!r.initDir.isEmpty()) dlg.setDirectory(r.initDir);
    if (!r.fileName.isEmpty()) dlg.selectFile(r.initDir.isEmpty() ? r.fileName : QFileInfo(r.fileName).fileName());
    dlg.TakeTypedNames();
    FileDialogAnswer a;
    if (dlg.exec() != QDialog::Accepted || dlg.ChosenPath().isEmpty()) return a;
    a.accepted = true;
    a.path = dlg.ChosenPath();
    a.filterIndex = static_cast<int>(r.qtFilters.indexOf(dlg.selectedNameFilter())) + 1;
    return a;
}

// Whether path names something that is there and is neither a plain file
// nor a folder: a named pipe, a socket or a device. Told by stat alone,
// which opens nothing.
bool NeitherFileNorFolder(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// The print dialog's refusal of such a name, worded as the toolkit's own
// refusals in that dialog ("... is a directory.").
QString NotAPlainFileToPrintTo(const QString& name) {
    return CurrentLanguage() == Language::Hungarian
               ? QStringLiteral("A(z) %1 nem közönséges fájl.\nVálasszon egy másik fájlnevet.").arg(name)
               : QStringLiteral("%1 is not a plain file.\nPlease choose a different file name.").arg(name);
}

// Whether lstat finds a symbolic link at path.
bool IsLink(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Whether the system refuses path as too long: a name in it longer than
// its folder takes, or the whole path longer than the system takes.
bool TooLongToPrintTo(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENAMETOOLONG;
}

// The file that a name typed to print to means, as one absolute path: a
// name that starts with "~/" (or is "~") in the home folder, as a shell
// reads it; any other relative name in folder, the folder of the file the
// dialog proposed, which the user saw in the box; an absolute name as it is.
// Nothing else is changed ("sub/../x.pdf" stays as typed: the system reads
// it through a link in sub as the user meant it), and an empty name stays
// empty.
QString PathToPrintTo(const QString& typed, const QString& folder) {
    if (typed.isEmpty() || QDir::isAbsolutePath(typed)) return typed;
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/"))) return QDir::homePath() + typed.mid(1);
    return folder.endsWith(QLatin1Char('/')) ? folder + typed : folder + QLatin1Char('/') + typed;
}

// The toolkit's check of a name to print to, for a name that is a symbolic
// link, made without opening a file to read or write it: the print is saved
// through the link into the file that it finally points to
// (platform/printed_file.h), so that file is checked as the save will find
// it. A folder, and a file that cannot be written or made there (a missing
// or read-only folder, a link loop), are refused with the toolkit's own
// texts in its own boxes, and the toolkit's question is asked before an
// existing file is replaced: the user meets what a name without a link
// meets. Whether the dialog may take the name.
bool LinkMayTakeThePrint(QPrintDialog& dlg, const QString& name) {
    const files::SaveCheck check = files::CheckReplace(QFile::encodeName(name).toStdString());
    if (const files::Outcome& r = check.refusal; !r) {
        const bool folder = r.fault == files::Fault::System && r.error == EISDIR;
        QMessageBox::warning(&dlg, dlg.windowTitle(),
                             QPrintDialog::tr(folder ? "%1 is a directory.\nPlease choose a different file name."
                                                     : "File %1 is not writable.\nPlease choose a different file name.")
                                 .arg(name));
        return false;
    }
    return !check.exists ||
           QMessageBox::question(&dlg, dlg.windowTitle(),
                                 QPrintDialog::tr("%1 already exists.\nDo you want to overwrite it?").arg(name),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// When Print is pressed while the toolkit's print dialog prints to a file,
// the dialog checks the file by opening it for appending, and a file that
// was not there before it removes again. Two names must not get there:
// - A named pipe's open waits until another process reads the pipe, and the
//   window thread waits with it; a device's open may wait too. A name that
//   is there and is neither a plain file nor a folder is refused in the
//   program's own message, as the toolkit refuses a folder, and the
//   dialog stays open.
// - A symbolic link whose target is not there: the open makes the target,
//   and the removal then takes the user's link (the name), leaving the
//   empty target behind. A link is checked here instead, without opening
//   it (LinkMayTakeThePrint), and the dialog is accepted without the
//   toolkit's check: accept() sets the printer up from the dialog, as after
//   the toolkit's check. The check's other refusal (pages per sheet with a
//   page set) needs choices that the dialog offers only for a printer.
// A name longer than the system takes is not checked either: the toolkit
// would call it not writable. The dialog takes it, and the print's save
// refuses it with the reason a save gives.
// Any other name goes on to the toolkit's check. The check is the dialog's
// slot _q_checkFields, which its button box's accepted signal calls
// (accept() runs only after it), so this check is put before it. The name
// is the text of the file name box, and only while the box is enabled, as
// the toolkit enables it only for a print to a file. The toolkit reads a
// relative name in two folders: its check in the current folder, the print
// in the home folder. So the name is first made one absolute path
// (PathToPrintTo), which is put back into the box: the checks, the
// toolkit's question and the print then all mean that one file, and the
// user sees which. A dialog built otherwise (no such box, button box or
// slot) is left as it is.
void CheckTheFileBeforeTheToolkit(QPrintDialog& dlg) {
    const QList<QLineEdit*> names = dlg.findChildren<QLineEdit*>(QStringLiteral("filename"));
    const QMetaMethod check = dlg.metaObject()->method(dlg.metaObject()->indexOfSlot("_q_checkFields()"));
    if (names.size() != 1 || !check.isValid()) return;
    QLineEdit* name = names.front();
    // The box holds the file the dialog proposes from the start (without
    // one, a relative name is read in the current folder).
    const QString proposed = name->text();
    const QString proposedFolder = proposed.isEmpty() ? QDir::currentPath() : QFileInfo(proposed).absolutePath();
    for (QDialogButtonBox* buttons : dlg.findChildren<QDialogButtonBox*>()) {
        if (!QObject::disconnect(buttons, QMetaMethod::fromSignal(&QDialogButtonBox::accepted), &dlg, check)) continue;
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&dlg, name, check, proposedFolder] {
            if (name->isEnabled()) {
                const QString path = PathToPrintTo(name->text(), proposedFolder);
                if (path != name->text()) name->setText(path);
                if (NeitherFileNorFolder(path)) {
                    MsgBox(NotAPlainFileToPrintTo(path), MsgButtons::OK, MsgIcon::Exclamation, dlg.windowTitle(), &dlg);
                    return;
                }
                if (IsLink(path)) {
                    if (LinkMayTakeThePrint(dlg, path)) dlg.accept();
                    return;
                }
                if (TooLongToPrintTo(path)) {
                    dlg.accept();
                    return;
                }
            }
            check.invoke(&dlg, Qt::DirectConnection);
        });
        return;
    }
}

bool RunRealPrinterDialog(QPrinter& printer, long flags, QWidget* parent) {
    QPrintDialog dlg(&printer, parent);
    CheckTheFileBeforeTheToolkit(dlg);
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

QString ExistingFolder(const QString& folder) {
    for (const QString& candidate : {folder, QDir::currentPath()})
        if (QFileInfo(candidate).isDir()) return candidate;
    return QDir::homePath();
}

QString FileDialogFolder::Folder() const { return folder_.isEmpty() ? QDir::currentPath() : folder_; }

void FileDialogFolder::Chose(const QString& path) { folder_ = QFileInfo(path).absolutePath(); }

CommonDialog::CommonDialog() = default;
CommonDialog::CommonDialog(FileDialogFolder& folder) : folder_(&folder) {}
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
    r.initDir = !InitDir.isEmpty() ? InitDir : folder_ ? folder_->Folder() : QString();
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
    if (folder_) folder_->Chose(a.path);
    if (a.filterIndex >= 1) FilterIndex = a.filterIndex;
    return true;
}

QPrinter& CommonDialog::Printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

bool CommonDialog::ShowPrinter(QWidget* parent) {
    QPrinter& p = Printer();
    if (folder_ && !p.outputFileName().isEmpty())
        p.setOutputFileName(QDir(ExistingFolder(folder_->Folder())).filePath(QFileInfo(p.outputFileName()).fileName()));
    bool confirmed = false;
    {
        const FocusReturn back(parent);
        confirmed = PrintRunner() ? PrintRunner()(p, Flags) : RunRealPrinterDialog(p, Flags, parent);
    }
    if (confirmed && folder_ && !p.outputFileName().isEmpty()) folder_->Chose(p.outputFileName());
    return confirmed;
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
