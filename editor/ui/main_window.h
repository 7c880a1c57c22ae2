#pragma once
// The editor program's main window: the edit control that fills it, the
// menus and accelerators of Z80MENU, the caption "Ferrule - name", the
// file commands and the save prompt. It owns the program's state (the
// file, the memory image and its assembler, the command flags) and opens
// the assembler dialog and the runtime.
#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>

#include "editor/program_state.h"
#include "platform/common_dialog.h"
#include "platform/message_box.h"

class QAction;
class QMenu;

namespace editor_ui {

class source_edit;
class assembler_dialog;
class find_box;
enum class find_request;

// The menu commands; the numbers are the menu items' identifiers.
enum class command : int {
    CMD_UNDO = 11842,
    CMD_CUT = 11843,
    CMD_COPY = 11844,
    CMD_PASTE = 11845,
    CMD_DELETE = 11846,
    CMD_SELECT_ALL = 11847,
    CMD_NEW = 11848,
    CMD_OPEN = 11849,
    CMD_SAVE = 11850,
    CMD_SAVE_AS = 11851,
    CMD_PRINT = 11852,
    CMD_EXIT = 11853,
    CMD_FIND = 11854,
    CMD_FIND_NEXT = 11855,
    CMD_REPLACE = 11856,
    CMD_HELP = 11857,
    CMD_ABOUT = 11858,
    CMD_ASSEMBLE = 11860,
    CMD_RUNTIME = 11861,
};

// The warning box of the program: format filled with argument (or "NONAME"),
// the caption "Ferrule", the exclamation icon and OK.
void warn_user(QWidget* owner, std::string_view format, std::string_view argument = {});

class main_window : public QMainWindow {
    Q_OBJECT
public:
    main_window();
    ~main_window() override;

    program_state state;
    source_edit* edit_window = nullptr;
    // The file dialogs' shared settings.
    tessera::platform::CommonDialog file_dialog;

    // Carries out a menu command or accelerator; false when it is not
    // offered now (grayed) or did not succeed (Save, Save As).
    bool run(command id);
    // Whether the menu offers id now.
    bool enabled(command id) const;

    // The save prompt: Yes saves (a failed or cancelled save answers
    // Cancel), No goes on without saving.
    tessera::platform::MsgResult ask_save_changes();

    // The open assembler dialog and find or replace box, or null.
    assembler_dialog* assembler_box() const;
    find_box* search_box() const;

    // The font the text is printed in.
    QFont print_font;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool new_file();
    bool open_file();
    bool save_file();
    bool save_file_as();
    bool write_to(const std::string& path);
    bool assemble();
    bool open_runtime();
    bool show_help();
    bool show_about();
    bool edit_command(command id);
    bool open_search_box(command id);
    bool find_again();
    void search(find_request request);
    // A message about a search from the find or replace box, which then has
    // the keyboard again with its find text selected.
    void warn_from_find_box(std::string_view text);
    // Selects the next occurrence of what from the search position.
    bool find_in_source(const std::string& what);
    // Replace (all false) or Replace All from the search position with the
    // texts of the box, as one step of Undo; a result past the text limit
    // changes nothing and says so. False when nothing was found.
    bool replace_in_source(bool all);
    bool print();
    void update_menu(QMenu* menu);
    void set_title();

    std::map<command, QAction*> actions_;
    QPointer<assembler_dialog> assembler_box_;
    QPointer<find_box> find_box_;
};

}  // namespace editor_ui
