/*
 * Runs the editor's main window: menus and keys both lead to run, which checks enabled and then
 * calls a handler of this class or hands the command to the edit window. The handlers share
 * program_state: the source flags decide when to ask about saving, and assemble_allowed and
 * runtime_allowed decide which tools are offered. Search requests come back from the find box
 * through callbacks, and the search position moves on with each hit. File commands change the path
 * and title only after the file was read or written.
 */
#include "editor/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <functional>
#include <vector>

#include "editor/source_file.h"
#include "editor/ui/about_dialog.h"
#include "editor/ui/assembler_dialog.h"
#include "editor/ui/find_box.h"
#include "editor/ui/print_job.h"
#include "editor/ui/runtime_dialog.h"
#include "editor/ui/runtime_dialogs.h"
#include "editor/ui/source_edit.h"
#include "platform/focus_return.h"
#include "platform/modal.h"
#include "platform/qt_text.h"
#include "platform/screen_fit.h"
#include "platform/text_printing.h"

namespace editor_ui {

using tessera::platform::MsgBox;
using tessera::platform::MsgButtons;
using tessera::platform::MsgIcon;
using tessera::platform::MsgResult;
using tessera::platform::QtText;
namespace cdl = tessera::platform::cdl;

namespace {

// Z80MENU: the menus with their items; a separator follows an item marked so.
struct menu_item {
    command id;
    // The part after the tab is only shown beside the item; the keys themselves work through
    // z80_accelerators.
    const char* text;
    bool separator_after = false;
};
struct menu_entry {
    const char* title;
    std::vector<menu_item> items;
};
const std::vector<menu_entry>& z80_menu() {
    static const std::vector<menu_entry> menus = {
        {"&File",
         {{command::CMD_NEW, "&New\tCtrl+N"},
          {command::CMD_OPEN, "&Open...\tCtrl+O"},
          {command::CMD_SAVE, "&Save...\tCtrl+S"},
          {command::CMD_SAVE_AS, "Save &As...", true},
          {command::CMD_PRINT, "&Print...\tCtrl+P", true},
          {command::CMD_EXIT, "E&xit"}}},
        {"&Edit",
         {{command::CMD_UNDO, "&Undo\tCtrl+Z", true},
          {command::CMD_CUT, "Cu&t\tCtrl+X"},
          {command::CMD_COPY, "&Copy\tCtrl+C"},
          {command::CMD_PASTE, "&Paste\tCrtl+l+V"},
          {command::CMD_DELETE, "De&lete\tDel", true},
          {command::CMD_SELECT_ALL, "&Select All"}}},
        {"&Search",
         {{command::CMD_FIND, "&Find...\tCtrl+F"},
          {command::CMD_FIND_NEXT, "Find &Next\tF3"},
          {command::CMD_REPLACE, "R&eplace...\tCtrl+R"}}},
        {"&Tools", {{command::CMD_ASSEMBLE, "&Assemble...", true}, {command::CMD_RUNTIME, "&Z80 Runtime..."}}},
        {"&Help", {{command::CMD_HELP, "&Help", true}, {command::CMD_ABOUT, "&About..."}}},
    };
    return menus;
}

// The accelerators of Z80MENU. F3 sends Find, as the table always has.
struct accelerator {
    QKeySequence keys;
    command id;
};
// A command may have several keys, and the constructor makes one window-wide shortcut for each
// row.
const std::vector<accelerator>& z80_accelerators() {
    static const std::vector<accelerator> table = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), command::CMD_NEW},
        {QKeySequence(Qt::CTRL | Qt::Key_O), command::CMD_OPEN},
        {QKeySequence(Qt::CTRL | Qt::Key_S), command::CMD_SAVE},
        {QKeySequence(Qt::CTRL | Qt::Key_P), command::CMD_PRINT},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), command::CMD_UNDO},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), command::CMD_UNDO},
        {QKeySequence(Qt::CTRL | Qt::Key_X), command::CMD_CUT},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), command::CMD_CUT},
        {QKeySequence(Qt::CTRL | Qt::Key_C), command::CMD_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), command::CMD_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_V), command::CMD_PASTE},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), command::CMD_PASTE},
        {QKeySequence(Qt::Key_Delete), command::CMD_DELETE},
        {QKeySequence(Qt::CTRL | Qt::Key_F), command::CMD_FIND},
        {QKeySequence(Qt::Key_F3), command::CMD_FIND},
        {QKeySequence(Qt::CTRL | Qt::Key_R), command::CMD_REPLACE},
        {QKeySequence(Qt::Key_F1), command::CMD_HELP},
    };
    return table;
}

const QString file_filter = QStringLiteral("Assembler files (*.ASM)|*.asm|All files (*.*)|*.*");

}  // namespace

// Also used by the assembler dialog, so it stands outside the unnamed namespaces around it. The
// argument takes the place of %s in the format.
void warn_user(QWidget* owner, std::string_view format, std::string_view argument) {
    MsgBox(QtText(format_warning(format, argument)), MsgButtons::OK, MsgIcon::Exclamation, QtText(program_title),
           owner);
}

namespace {
// A message that a file could not be written, with the reason under it in
// parentheses when there is one to tell.
std::string with_reason(std::string_view message, const std::string& reason) {
    return reason.empty() ? std::string(message) : std::string(message) + "\n(" + reason + ")";
}

// Beeps and tells that a paste was refused for character, one that a source
// file cannot keep.
void refuse_paste(QWidget* owner, const QString& character) {
    tessera::platform::MessageBeep();
    // The code names the character beyond doubt, even one that looks like
    // the quotes around a text or shows nothing at all.
    const char32_t code =
        character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1]) : char32_t{character[0].unicode()};
    // At least four hexadecimal digits, padded with zeros: code 101H is shown as U+0101. A
    // character outside the first 65536 arrives as two UTF-16 units, which were joined above, so
    // D83DH DE00H is shown as U+1F600.
    const QString name = QStringLiteral("U+%1 (%2)")
                             .arg(QString::number(static_cast<uint>(code), 16).toUpper(), 4, QLatin1Char('0'))
                             .arg(character);
    warn_user(owner, "Nothing was pasted: the text holds %s, a character that a source file cannot keep.",
              name.toStdString());
}
}  // namespace

main_window::main_window() {
    setWindowTitle(QtText(program_title));
    edit_window = new source_edit(this);
    setCentralWidget(edit_window);
    resize(QSize(800, 600).boundedTo(tessera::platform::RoomIn(*this, tessera::platform::AvailableArea(*this))));

    for (const menu_entry& m : z80_menu()) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(m.title));
        for (const menu_item& item : m.items) {
            QAction* a = menu->addAction(QString::fromLatin1(item.text));
            // The command travels with the action, so that update_menu can read it back.
            a->setData(static_cast<int>(item.id));
            connect(a, &QAction::triggered, this, [this, id = item.id] { run(id); });
            actions_[item.id] = a;
            if (item.separator_after) menu->addSeparator();
        }
        // Items are enabled or greyed just before their menu opens, so code that changes the state
        // need not touch the actions.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { update_menu(menu); });
    }
    // These shortcuts do not belong to the actions, whose enabled state may date from the last
    // time their menu was open. The state is asked when the key is pressed.
    for (const accelerator& a : z80_accelerators()) {
        auto* s = new QShortcut(a.keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this, id = a.id] {
            if (enabled(id)) run(id);
        });
    }

    // Two flags, because they are cleared at different times: source_changed when the assembler
    // dialog opens or re-assembles, source_modified when the text is saved, loaded or emptied.
    connect(edit_window, &QPlainTextEdit::textChanged, this, [this] {
        state.source_changed = true;
        state.source_modified = true;
    });
    // Held as a callback because replace_in_source calls it too, when a replacement would not fit.
    edit_window->full = [this] {
        MsgBox(QStringLiteral("Editor is full."), MsgButtons::OK, MsgIcon::Critical, QtText(program_title), this);
    };
    edit_window->unkept = [this](const QString& c) { refuse_paste(this, c); };

    print_font = QFont(QStringLiteral("Courier"), 10);
    print_font.setStyleHint(QFont::TypeWriter);
    // The end of the desktop session asks like Close; Cancel refuses it.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& session) {
        // The question is asked only if the session manager allows interaction; otherwise the
        // session ends without it. A Yes whose save fails counts as Cancel and so also holds the
        // session back.
        if (state.source_modified && session.allowsInteraction() && ask_save_changes() == MsgResult::Cancel)
            session.cancel();
    });
    file_dialog.Filter = file_filter;
    file_dialog.FilterIndex = 1;
    file_dialog.DefaultExt = QStringLiteral("asm");
    set_title();
    edit_window->setFocus();
}

assembler_dialog* main_window::assembler_box() const { return assembler_box_; }
find_box* main_window::search_box() const { return find_box_; }

// The assembler dialog has no parent, so Qt does not delete it with this window. Left alive, its
// timer would go on using a reference to a window that is gone.
main_window::~main_window() { delete assembler_box_; }

void main_window::set_title() { setWindowTitle(QtText(window_title(state.file_title))); }

// The one place that decides whether a command may run now; menus, keys and run all ask it.
bool main_window::enabled(command id) const {
    switch (id) {
    case command::CMD_UNDO: return edit_window->document()->isUndoAvailable();
    case command::CMD_PASTE: return !QApplication::clipboard()->text().isEmpty();
    case command::CMD_CUT:
    case command::CMD_COPY:
    case command::CMD_DELETE: return edit_window->textCursor().hasSelection();
    case command::CMD_FIND:
    case command::CMD_FIND_NEXT:
    // Find and Replace share find_box_, so only one of the two boxes can be open at a time.
    case command::CMD_REPLACE: return !find_box_;
    // False from the opening of the assembler dialog until its finish, so there is never a second
    // one.
    case command::CMD_ASSEMBLE: return state.assemble_allowed;
    case command::CMD_RUNTIME: return state.runtime_allowed;
    default: return true;
    }
}

void main_window::update_menu(QMenu* menu) {
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) a->setEnabled(enabled(static_cast<command>(a->data().toInt())));
}

// Returns false if the command is disabled or unknown, or if its handler was cancelled or failed.
// ask_save_changes relies on this result for Save. Commands without a handler here go to
// edit_command.
bool main_window::run(command id) {
    using handler = std::function<bool(main_window&)>;
    static const std::map<command, handler> handlers = {
        {command::CMD_NEW, &main_window::new_file},
        {command::CMD_OPEN, &main_window::open_file},
        {command::CMD_SAVE, &main_window::save_file},
        {command::CMD_SAVE_AS, &main_window::save_file_as},
        {command::CMD_PRINT, &main_window::print},
        {command::CMD_FIND, [](main_window& w) { return w.open_search_box(command::CMD_FIND); }},
        {command::CMD_FIND_NEXT, &main_window::find_again},
        {command::CMD_REPLACE, [](main_window& w) { return w.open_search_box(command::CMD_REPLACE); }},
        {command::CMD_EXIT, [](main_window& w) { return w.close(); }},
        {command::CMD_ASSEMBLE, &main_window::assemble},
        {command::CMD_RUNTIME, &main_window::open_runtime},
        {command::CMD_HELP, &main_window::show_help},
        {command::CMD_ABOUT, &main_window::show_about},
    };
    if (!enabled(id)) return false;
    const auto it = handlers.find(id);
    return it != handlers.end() ? it->second(*this) : edit_command(id);
}

bool main_window::edit_command(command id) {
    static const std::map<command, void (*)(source_edit&)> commands = {
        {command::CMD_UNDO, [](source_edit& e) { e.undo(); }},
        {command::CMD_CUT, [](source_edit& e) { e.cut(); }},
        {command::CMD_COPY, [](source_edit& e) { e.copy(); }},
        {command::CMD_PASTE, [](source_edit& e) { e.paste(); }},
        {command::CMD_DELETE, [](source_edit& e) { e.textCursor().removeSelectedText(); }},
        {command::CMD_SELECT_ALL, [](source_edit& e) { e.selectAll(); }},
    };
    const auto it = commands.find(id);
    if (it == commands.end()) return false;
    it->second(*edit_window);
    return true;
}

// Callers need to test only for Cancel, since a Yes whose save did not succeed is turned into it.
// For an untitled text, Yes opens Save As; if that is cancelled, run returns false, the answer
// becomes Cancel, and the text stays as it was.
MsgResult main_window::ask_save_changes() {
    const MsgResult answer =
        MsgBox(QtText(format_warning("Would you like to save the current changes in %s?", state.file_title)),
               MsgButtons::YesNoCancel, MsgIcon::Question, QtText(program_title), this);
    if (answer == MsgResult::Yes && !run(command::CMD_SAVE)) return MsgResult::Cancel;
    return answer;
}

bool main_window::new_file() {
    if (state.source_modified && ask_save_changes() == MsgResult::Cancel) return false;
    edit_window->set_bytes({});
    state.file_path.clear();
    state.file_title.clear();
    set_title();
    // Cleared after set_bytes, because changing the text can raise textChanged, which sets the
    // flag.
    state.source_modified = false;
    state.runtime_allowed = false;
    return true;
}

bool main_window::open_file() {
    // After No, the text and its modified flag stay until another file has been loaded, so
    // cancelling the file dialog loses nothing.
    if (state.source_modified && ask_save_changes() == MsgResult::Cancel) return false;
    file_dialog.FileName = QString::fromStdString(state.file_path);
    file_dialog.Flags = cdl::OFNHideReadOnly | cdl::OFNPathMustExist | cdl::OFNFileMustExist;
    if (!file_dialog.ShowOpen(this)) return false;
    const std::string path = file_dialog.FileName.toStdString();
    std::string bytes;
    // The file is read into a local string first; each failure returns before the edit text, path
    // or title is touched.
    switch (load_source(path, bytes)) {
    case load_status::unreadable: warn_user(this, "Unable to open file %s.", file_title_of(path)); return false;
    case load_status::holds_nul:
        warn_user(this, "The file %s holds a NUL byte and cannot be edited.", file_title_of(path));
        return false;
    case load_status::too_large:
        // Only the size is put in here; the %s stays in the format for the file's title.
        warn_user(this,
                  "The file %s is larger than " + std::to_string(max_source_bytes / (1024 * 1024)) +
                      " MB and cannot be edited.",
                  file_title_of(path));
        return false;
    case load_status::loaded: break;
    }
    edit_window->set_bytes(bytes);
    state.file_path = path;
    state.file_title = file_title_of(path);
    set_title();
    state.source_modified = false;
    // The memory image belongs to the text that was assembled, not to this one.
    state.runtime_allowed = false;
    return true;
}

// Tells the user about a failure itself, so callers just return false and leave source_modified
// set.
bool main_window::write_to(const std::string& path) {
    const tessera::files::Outcome saved = store_source(path, edit_window->bytes());
    if (saved) return true;
    warn_user(this, with_reason("Unable to save file %s.", failure_reason(saved)), file_title_of(path));
    return false;
}

bool main_window::save_file() {
    if (state.file_path.empty()) return save_file_as();
    if (!write_to(state.file_path)) return false;
    state.source_modified = false;
    return true;
}

// The new path and title are taken over only once the file is written. After a failure, Save still
// goes to the earlier file, or asks again if there was none.
bool main_window::save_file_as() {
    file_dialog.FileName = QString::fromStdString(state.file_path);
    file_dialog.Flags = cdl::OFNHideReadOnly | cdl::OFNOverwritePrompt | cdl::OFNPathMustExist;
    if (!file_dialog.ShowSave(this)) return false;
    const std::string path = file_dialog.FileName.toStdString();
    if (!write_to(path)) return false;
    state.file_path = path;
    state.file_title = file_title_of(path);
    set_title();
    state.source_modified = false;
    return true;
}

bool main_window::assemble() {
    // A copy, so the dialog goes on naming the file as it was called when Assemble was chosen,
    // even if the text is saved under another name meanwhile.
    state.assembly_title = state.file_title;
    state.assemble_allowed = false;
    // The image is about to be replaced; the dialog allows the runtime again only if code was
    // built.
    state.runtime_allowed = false;
    // Without a parent window: the runtime dialog, modal to this window,
    // leaves it usable.
    assembler_box_ = new assembler_dialog(*this);
    tessera::platform::ShowModeless(*assembler_box_, this);
    return true;
}

bool main_window::open_runtime() {
    if (screen()->geometry().width() < 640) {
        warn_user(this, "Screen Resolution Unable To Hande Dialog Box.");
        return false;
    }
    // The assembler dialog can still be used while the runtime is open. This flag greys its
    // Re-Assemble button, so the memory image is not rebuilt under a running program.
    state.runtime_open = true;
    // The processor works directly on the memory image held in state, not on a copy, so what a
    // program writes stays there after the runtime closes.
    cpu.memory_map = state.memory_map.data();
    org_choice_dialog choice(this, state.assembler.org_table, state.runtime);
    show_modal(choice);
    runtime_dialog runtime(*this, cpu);
    show_modal(runtime);
    state.runtime_open = false;
    return true;
}

bool main_window::open_search_box(command id) {
    // The search starts behind the selection, so text that is already selected is not found again.
    state.search.search_position = edit_window->selection_end();
    const auto latin1 = [](const std::string& t) {
        return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
    };
    find_box_ = new find_box(this, id == command::CMD_REPLACE, latin1(state.search.find_text),
                             latin1(state.search.replace_text));
    find_box_->requested = [this](find_request r) { search(r); };
    find_box_->unkept = [this](const QString& c) { refuse_paste(find_box_, c); };
    tessera::platform::ShowModeless(*find_box_, this);
    return true;
}

// Works without the box, on the text last searched for; if there is none yet, it opens the Find
// box instead.
bool main_window::find_again() {
    if (state.search.find_text.empty()) return open_search_box(command::CMD_FIND);
    state.search.search_position = edit_window->selection_end();
    if (find_in_source(state.search.find_text)) return true;
    warn_user(this, "Text not found.");
    return false;
}

// The fields are copied into the state on each request, so that Find Next and the next box opened
// start from the same texts. The Find box has no replace field, and the earlier replacement text
// is then kept.
void main_window::search(find_request request) {
    search_state& s = state.search;
    s.find_text = find_box_->find_what->text().toLatin1().toStdString();
    if (find_box_->replace_with) s.replace_text = find_box_->replace_with->text().toLatin1().toStdString();
    const bool hit = request == find_request::find_next ? find_in_source(s.find_text)
                                                        : replace_in_source(request == find_request::replace_all);
    if (!hit) warn_from_find_box("Text not found.");
}

void main_window::warn_from_find_box(std::string_view text) {
    warn_user(find_box_, text);
    // Tested again because the box can be gone by the time the message is closed.
    if (find_box_) find_box_->return_to(find_box_->find_what);
}

bool main_window::find_in_source(const std::string& what) {
    const int at = find_from(edit_window->bytes(), state.search.search_position, what);
    if (at < 0) return false;
    const int end = at + static_cast<int>(what.size());
    edit_window->select_range(at, end);
    // The next search goes on behind this hit: LD found at 10 selects 10 to 12, and the next
    // search starts at 12.
    state.search.search_position = end;
    return true;
}

bool main_window::replace_in_source(bool all) {
    search_state& s = state.search;
    // The function only works out the result from a copy of the text; the edit window is changed
    // further down, once the outcome is known.
    const replacement r = (all ? replace_all : replace_next)(edit_window->bytes(), s.search_position, s.find_text,
                                                             s.replace_text, source_edit::text_limit);
    if (r.outcome == replace_outcome::not_found) return false;
    // Returns true although nothing was replaced: the user has been told already, and false would
    // make search add "Text not found."
    if (r.outcome == replace_outcome::full) {
        // Like the box's other messages, this one gives the keyboard back
        // to the find field.
        edit_window->full();
        if (find_box_) find_box_->return_to(find_box_->find_what);
        return true;
    }
    edit_window->replace_at(r.hits, static_cast<int>(s.find_text.size()),
                            QString::fromLatin1(s.replace_text.data(), static_cast<qsizetype>(s.replace_text.size())));
    // The caret and the next search both go to the end position of the replacement, so repeated
    // Replace requests move forwards through the text.
    edit_window->select_range(r.end, r.end);
    s.search_position = r.end;
    return true;
}

bool main_window::print() {
    namespace platform = tessera::platform;
    // Printing to a file is hidden only when there is a printer; without one it has to stay on
    // offer.
    file_dialog.Flags =
        cdl::PDNoSelection | cdl::PDNoPageNums | (platform::PrinterAvailable() ? cdl::PDHidePrintToFile : 0);
    // A reference to the dialog's own printer: what is set here is what the dialog starts from,
    // and the user's choices come back in the same object for print_text.
    QPrinter& printer = file_dialog.Printer();
    // Each print proposes NAME.pdf beside the open file, as Save As starts
    // at that file; an untitled text's goes in the current folder.
    const QString folder = state.file_path.empty() ? QString() : QFileInfo(QtText(state.file_path)).absolutePath();
    platform::PrepareDefaultPrinter(printer, folder, QtText(shown_name(state.file_title) + ".pdf"));
    // The printer object lives on between prints, so the copies chosen last time are reset.
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    // A cancelled dialog or job ends silently.
    if (!file_dialog.ShowPrinter(this)) return false;
    const print_result printed = print_text(this, printer, edit_window->bytes(),
                                            QString::fromStdString(shown_name(state.file_title)), print_font);
    if (printed.outcome != print_outcome::failed) return printed.outcome == print_outcome::printed;
    warn_user(this, with_reason("Unable to print file %s.", printed.reason), state.file_title);
    return false;
}

bool main_window::show_help() {
    warn_user(this, "Consult the user manual");
    return true;
}

bool main_window::show_about() {
    about_dialog box(this);
    tessera::platform::ShowModal(box);
    return true;
}

// Ignoring the event keeps the window open, and close then returns false, which is also the result
// of the Exit command.
void main_window::closeEvent(QCloseEvent* e) {
    if (state.source_modified && ask_save_changes() == MsgResult::Cancel) {
        e->ignore();
        return;
    }
    // As a separate top-level window, the assembler dialog would otherwise stay on the screen
    // after this one closed and could keep the program running.
    delete assembler_box_;
    e->accept();
}

}  // namespace editor_ui
