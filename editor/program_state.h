#pragma once
// The editor program's own state, shared by its main window and its
// dialogs: the file being edited, the memory image with the assembler that
// fills it, and the flags that decide which commands are offered.
//
// The main window owns the one instance; the assembler dialog and the
// runtime dialog get a reference to it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/assembler.h"
#include "editor/runtime.h"
#include "editor/search.h"

// The program's title: the caption of the main window and of every message box.
inline constexpr std::string_view program_title = "Ferrule";
// What stands for a text that has no file yet.
inline constexpr std::string_view untitled_name = "NONAME";

struct program_state {
    std::string file_path;   // empty: the text has no file yet
    std::string file_title;  // the file's name without its folder
    // Edited since New, Open or Save: Close, New and Open ask first.
    bool source_modified = false;
    // Edited since the last assembly: the assembler dialog offers Re-Assemble.
    bool source_changed = false;
    // Tools > Assemble: off while the assembler dialog is open.
    bool assemble_allowed = true;
    // Tools > Z80 Runtime: on after an assembly that built code.
    bool runtime_allowed = false;
    // The origin choice or the runtime dialog is up.
    bool runtime_open = false;
    // The file title when Assemble was chosen (the assembler dialog's caption).
    std::string assembly_title;

    // The find and replace boxes' texts and where the next search starts.
    search_state search;
    // The runtime's speed, memory tracking and start address.
    runtime_settings runtime;

    std::vector<uint8_t> memory_map = std::vector<uint8_t>(0x10000);
    editor_assembler assembler{memory_map.data()};

    program_state() = default;
    program_state(const program_state&) = delete;
    program_state& operator=(const program_state&) = delete;
};

// title, or "NONAME" when it is empty.
std::string shown_name(std::string_view title);

// "Ferrule - " and the shown name of file_title.
std::string window_title(std::string_view file_title);

// format with its one "%s" replaced by the shown name of argument; a format
// without "%s" stands as it is.
std::string format_warning(std::string_view format, std::string_view argument);

// The name part of a path (after the last "/").
std::string file_title_of(std::string_view path);
