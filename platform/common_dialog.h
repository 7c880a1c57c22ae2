#pragma once
// The common dialog object: open and save file, printer selection, help.
//
// The frame owns one, `CommonDialog1`, shared by most windows; a window that
// needs a dialog of its own (the source windows) owns another. The object
// keeps its settings (file name, filter, filter index, flags, help file,
// help command, help context) from one use to the next, so each user sets
// what it needs before showing it:
//
//     CommonDialog& d = Frame()->CommonDialog1;
//     d.FileName.clear();                               // a save starts empty
//     d.Filter = "RAM tartalom (*.z80)|*.z80|Minden file (*.*)|*.*";
//     d.Flags = cdl::OFNOverwritePrompt | cdl::OFNHideReadOnly | cdl::OFNPathMustExist;
//     if (!d.ShowSave(this)) return;                    // cancelled: nothing happens
//     Write(d.FileName);
//
// Filters are written as on the old desktop: description|patterns pairs,
// patterns separated by ";". They are converted for Qt (QtNameFilters):
// "*.*" becomes "*" so that it matches every file, with or without a dot,
// and each pattern is offered in lower and upper case, since the system's
// file names were not case-sensitive: "Text (*.x)|*.x" becomes
// "Text (*.x *.X)" and "Minden file (*.*)|*.*" becomes "Minden file (*)".
//
// The open and save dialogs take one name: a typed name is the file's name
// as typed, double quotes included (the toolkit's dialog would read quoted
// words as a list of names). A name longer than the system takes is handed
// to the program, whose open or save then says why it cannot be used; the
// question before an existing file is replaced has the frame of the
// program's other fixed dialogs.
//
// The dialogs of a program can share a FileDialogFolder: each of them then
// opens in the folder of the file last chosen in any of them (a name the
// dialog starts with shows there without its folder), and a print to a
// file goes to that folder too.
//
// A name typed into the printer dialog as the file to print to means one
// file: a relative name the file of that name in the folder of the file
// that the dialog proposed, which the user saw in the box, a name starting
// with "~/" the file in the home folder. The dialog puts that absolute path
// into the box before it checks the name, so the file it checks and asks
// about is the file printed to, and the user sees which. It refuses a file
// that is there and is neither a plain file nor a folder (a named pipe, a
// socket, a device), without opening it, since its open could wait for
// another process; the dialog says so in the program's language and stays
// open. A name that is a symbolic link is checked without opening a file
// to read or write it and without removing one (the toolkit's own check
// would make a missing target and remove the link): the file it finally
// points to is checked as the print's save will find it
// (files::CheckReplace), with the toolkit's own refusals and its question
// before an existing file is replaced, and the link stays. A name longer
// than the system takes is handed to the program, whose print then says
// why it cannot be used, as for the open and save dialogs.
//
// Tests replace the dialog runners (SetFileDialogRunner,
// SetPrinterDialogRunner) to answer a path or a cancel without a real
// dialog; the runner sees the whole request, Qt filters included.
//
// Help: the program's help file ("tessera.hlp") is in the old Windows help
// format, which cannot be shown here. ShowHelp therefore shows a message box
// that names the help file (and the requested topic), through MsgBox, so
// tests see it through the message-box runner.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace tessera::platform {

// Flag values, as the old common dialog numbered them.
namespace cdl {
inline constexpr long OFNReadOnly = 0x1;
inline constexpr long OFNOverwritePrompt = 0x2;
inline constexpr long OFNHideReadOnly = 0x4;
inline constexpr long OFNNoChangeDir = 0x8;
inline constexpr long OFNPathMustExist = 0x800;
inline constexpr long OFNFileMustExist = 0x1000;
inline constexpr long OFNCreatePrompt = 0x2000;
inline constexpr long OFNExplorer = 0x80000;
inline constexpr long OFNLongNames = 0x200000;

inline constexpr long PDNoSelection = 0x4;
inline constexpr long PDNoPageNums = 0x8;
inline constexpr long PDUseDevModeCopies = 0x40000;
inline constexpr long PDHidePrintToFile = 0x100000;

// Help commands.
inline constexpr int HelpContext = 1;    // open the help file at HelpContext
inline constexpr int HelpQuit = 2;       // close the help file
inline constexpr int HelpContents = 3;   // open the help file at its contents
inline constexpr int HelpForceFile = 9;  // open the file at its contents unless shown
}  // namespace cdl

struct FilterEntry {
    QString description;
    QStringList patterns;  // as written, e.g. "*.z80" or "*.*"
};
// Splits "Text (*.x)|*.x|Minden (*.*)|*.*" into its pairs; a description
// without a pattern part matches every file.
QList<FilterEntry> ParseFilter(const QString& filter);
// The Qt name filters for filter, one for each pair, in the same order.
QStringList QtNameFilters(const QString& filter);
// Whether fileName (without folder) matches one of patterns ("*.z80;*.bin"),
// case-insensitively; "*.*" and "*" match every name.
bool MatchesFilterPattern(const QString& patterns, const QString& fileName);

// The folder that the file dialogs sharing it open in: the folder of the file
// last chosen in any of them, and at first the current folder. The program
// owns one for its run and hands it to each of its dialogs.
class FileDialogFolder {
public:
    QString Folder() const;
    // A file was chosen at path (a dialog's answer, a printer's file).
    void Chose(const QString& path);

private:
    QString folder_;
};

// The first of folder and the current folder that is there, else the home
// folder: the print dialog refuses a file in a folder that is not there, so
// a print to a file is proposed in one that is.
QString ExistingFolder(const QString& folder);

struct FileDialogRequest {
    enum class Kind { Open, Save } kind = Kind::Open;
    QString title;
    QString fileName;  // the name the dialog starts with; shown in initDir without its folder
    QString initDir;
    QString defaultExt;
    QStringList qtFilters;  // converted filter, see QtNameFilters
    int filterIndex = 1;    // 1-based index into qtFilters
    long flags = 0;
};
struct FileDialogAnswer {
    bool accepted = false;
    QString path;
    int filterIndex = 0;  // 1-based filter the user ended on; 0 keeps it
};
using FileDialogRunner = std::function<FileDialogAnswer(const FileDialogRequest&)>;
// Installs runner (an empty one restores the real dialog); returns the previous one.
FileDialogRunner SetFileDialogRunner(FileDialogRunner runner);

// A printer dialog runner answers whether the user confirmed; it may set up
// the printer (tests point it at a PDF file).
using PrinterDialogRunner = std::function<bool(QPrinter& printer, long flags)>;
PrinterDialogRunner SetPrinterDialogRunner(PrinterDialogRunner runner);

class CommonDialog {
public:
    // A dialog of its own: it opens where the toolkit's dialog opens.
    CommonDialog();
    // A dialog that opens in folder and moves it to each file chosen in it.
    explicit CommonDialog(FileDialogFolder& folder);
    ~CommonDialog();
    CommonDialog(const CommonDialog&) = delete;
    CommonDialog& operator=(const CommonDialog&) = delete;

    QString FileName;     // the chosen path after a confirmed open or save
    QString Filter;       // "description|patterns|..." (see above)
    int FilterIndex = 1;  // 1-based
    long Flags = 0;       // cdl:: values
    QString DialogTitle;
    QString DefaultExt;
    QString InitDir;  // where the dialog opens, over the shared folder
    QString HelpFile;
    int HelpCommand = 0;
    int HelpContext = 0;

    // The file name part of FileName.
    QString FileTitle() const;

    // Show the dialog; true when the user confirmed, false on cancel (then
    // FileName is unchanged).
    bool ShowOpen(QWidget* parent = nullptr);
    bool ShowSave(QWidget* parent = nullptr);
    // A save under a new name, as every window offers it: the name starts
    // empty, filter is offered, the folder must exist and an existing file
    // is replaced only after asking (Flags are set so); then ShowSave.
    bool ShowSaveAs(const QString& filter, QWidget* parent = nullptr);
    // With a shared folder, a printer that prints to a file is pointed at
    // the file of that name in the folder first (or, where that folder is
    // gone, in ExistingFolder), and the folder follows the file the user
    // confirms.
    bool ShowPrinter(QWidget* parent = nullptr);
    // The printer chosen by the last confirmed ShowPrinter (created on first use).
    QPrinter& Printer();
    // Carries out HelpCommand on HelpFile (see above).
    void ShowHelp(QWidget* parent = nullptr);

    // The message ShowHelp shows for the current help settings (empty when
    // it shows nothing).
    QString HelpMessage() const;

private:
    bool ShowFile(FileDialogRequest::Kind kind, QWidget* parent);
    FileDialogFolder* folder_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace tessera::platform
