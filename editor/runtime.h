#pragma once
// The runtime's stepping state, without windows: what the "Z80 Runtime"
// dialog shows and what its commands do to the processor record.
//
// The dialog makes a session when it opens, calls a command for each
// button, and then redraws what the command says changed:
//
//   runtime_session run(cpu, settings, start_address);
//   view_change c = run.execute();
//   if (c & redraw_registers) { beep(); show(register_lines(run.before), register_lines(cpu)); }
//   if (c & reload_memory) show(run.memory_lines(), run.selected_row);
//   show(run.log);
//
// It runs the code with `engine`, one instruction a step; a HALT or an
// invalid code clears `running`, which ends free run.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "editor/engine.h"

// What outlives one opening of the dialog: the free-run speed and memory
// tracking, and the address the origin choice picked.
struct runtime_settings {
    int32_t free_run_interval = 6000;  // ms: 1000, 3000 or 6000
    bool memory_tracking = true;
    int32_t current_address = 0;
};

// The 16 memory blocks of the block buttons, by their captions: 0000-0FFF,
// 1000-1FFE, 1FFF-2FFE, ..., DFFF-EFFE, EFFF-FFFF.
struct memory_block {
    int32_t first;
    int32_t last;
};
inline constexpr std::size_t memory_block_count = 16;
memory_block block_range(std::size_t block);
std::size_t block_holding(int32_t address);

// The lines of the memory list for the block.
std::vector<std::string> memory_lines(const uint8_t* memory_map, std::size_t block);

// The three register lists (8 Bit, 16 Bit, Control) of a record.
struct register_lists {
    std::vector<std::string> byte_registers;
    std::vector<std::string> word_registers;
    std::vector<std::string> control;
};
register_lists register_lines(const cpu_state& state);

// The width low bits of value (16, or 8 for any other width), highest
// first, a blank after every four.
std::string binary_text(int width, int value);

// What a command changed on the dialog, besides the log.
enum view_change : unsigned {
    nothing_else = 0,
    redraw_registers = 1,
    reload_memory = 2,
    restart_timer = 4,
};

class runtime_session {
public:
    static constexpr std::size_t log_lines = 9;

    // Opens the runtime at settings.current_address: clears the registers
    // (not IFF1, IFF2, the interrupt mode, I, R or running) and sets PC.
    runtime_session(cpu_state& cpu, runtime_settings& settings);

    view_change execute();
    view_change choose_free_run();
    view_change choose_single_step();
    view_change halt();
    // A tick of the free-run timer.
    view_change tick();
    view_change load_block(std::size_t block);
    // A double-click on row of the memory list.
    view_change toggle_lock(int row);
    view_change list_stack();
    view_change show_binary();

    // Before a sub-dialog: stop, and keep the registers as "before".
    void stop_for_dialog();
    // After the origin choice set settings.current_address.
    view_change origin_chosen();
    // After Alter Registers (either button): the flag bytes follow F.
    view_change registers_altered();
    // After the set-up dialog.
    view_change setup_done();

    // The registers before the last instruction (or sub-dialog).
    cpu_state before{};
    std::deque<std::string> log;
    bool free_run = false;
    int32_t memory_lock = -1;
    std::size_t shown_block = 0;
    int selected_row = -1;  // -1: none

private:
    void add(std::string line);
    view_change step();
    // The list follows the PC or the lock when tracking is on or a lock is set.
    void follow();
    void show_address(int32_t address);
    int32_t pc() const;
    void set_pc(int32_t value);

    cpu_state& cpu_;
    runtime_settings& settings_;
};

// Alter Registers: the texts of the 20 boxes in the order A, B, C, D, E, H,
// L, F, IX, IY, PC, SP, A', B', C', D', E', H', L', F'.
inline constexpr std::size_t alter_box_count = 20;
using alter_boxes = std::array<std::string, alter_box_count>;

// The boxes as the dialog opens: each register in hex, 2 or 4 digits.
alter_boxes register_boxes(const cpu_state& state);

// Reads every box (blanks removed, then cut to 2 or 4 characters, read as
// hex) and stores all of them, or none: the warning of the first invalid
// box ("Register A Not Valid!", ...) is returned, "" when all were stored.
std::string alter_registers(cpu_state& state, const alter_boxes& boxes);

// The hexadecimal value of text, blanks skipped; -1 for any other character.
int32_t hex_to_int(const std::string& text);

// The rows of the origin choice: "ORG: 0000h", then each origin of the
// table that is not 0, with its address.
struct origin_row {
    std::string text;
    int32_t address;
};
std::vector<origin_row> origin_rows(const std::vector<int32_t>& org_table);
