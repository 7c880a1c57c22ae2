/*
 * Runs the emulated processor for the runtime dialog and turns its record into list texts. A
 * command logs lines, works on the caller's cpu_state and settings through references, which must
 * outlive the session, and returns flags for what to redraw. Instructions run through step, called
 * by execute in single step mode and by tick in free run while running is 1; follow then moves the
 * memory list to the lock or the PC. Edited registers are stored by alter_registers, after which
 * registers_altered must bring the flag bytes into line with F.
 */
#include "editor/runtime.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

// A text longer than 127 characters is cut to fit the buffer. The trace text is therefore appended
// to its line in step instead of passing through here.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

int32_t pair(uint8_t hi, uint8_t lo) { return hi << 8 | lo; }

const char* tracking_text(bool tracking) {
    return tracking ? "Memory tracking is active." : "Memory tracking is inactive.";
}

// One register of Alter Registers: its name in the warning, its byte (the
// high byte of a pair) and, for a pair, its low byte.
struct alter_register {
    const char* name;
    uint8_t cpu_state::*hi;
    uint8_t cpu_state::*lo = nullptr;
    std::size_t digits() const { return lo ? 4 : 2; }
};
// The position in this table is also the box number in alter_boxes, so the order must stay that of
// the dialog's boxes.
const std::array<alter_register, alter_box_count> alter_table = {{
    {"A", &cpu_state::a},
    {"B", &cpu_state::b},
    {"C", &cpu_state::c},
    {"D", &cpu_state::d},
    {"E", &cpu_state::e},
    {"H", &cpu_state::h},
    {"L", &cpu_state::l},
    {"F", &cpu_state::f},
    {"IX", &cpu_state::ix_hi, &cpu_state::ix_lo},
    {"IY", &cpu_state::iy_hi, &cpu_state::iy_lo},
    {"PC", &cpu_state::pc_hi, &cpu_state::pc_lo},
    {"SP", &cpu_state::sp_hi, &cpu_state::sp_lo},
    {"ALT A", &cpu_state::alt_a},
    {"ALT B", &cpu_state::alt_b},
    {"ALT C", &cpu_state::alt_c},
    {"ALT D", &cpu_state::alt_d},
    {"ALT E", &cpu_state::alt_e},
    {"ALT H", &cpu_state::alt_h},
    {"ALT L", &cpu_state::alt_l},
    {"ALT F", &cpu_state::alt_f},
}};

// The registers that the runtime clears when it opens: everything from A to
// SP, and the six flag bytes.
void clear_registers(cpu_state& s) {
    // The loop runs over the whole table, so the ALT registers are cleared too.
    for (const alter_register& r : alter_table) {
        s.*r.hi = 0;
        if (r.lo) s.*r.lo = 0;
    }
    s.flag_s = s.flag_z = s.flag_h = s.flag_pv = s.flag_n = s.flag_c = 0;
}

}  // namespace

// The blocks join without gaps but differ in size: block 1 has 4095 bytes, the last 4097 and the
// others 4096. Block 2 starts at 1FFFh and block 14 at 1FFFh + 12 * 1000h = DFFFh. The block must
// be below memory_block_count; load_block clamps it for that reason.
memory_block block_range(std::size_t block) {
    if (block == 0) return {0x0000, 0x0FFF};
    if (block == 1) return {0x1000, 0x1FFE};
    if (block == memory_block_count - 1) return {0xEFFF, 0xFFFF};
    const int32_t first = 0x1FFF + static_cast<int32_t>(block - 2) * 0x1000;
    return {first, first + 0xFFF};
}

// Comparing with the last address is enough because the blocks ascend: 1FFFh is past block 1,
// which ends at 1FFEh, so it belongs to block 2.
std::size_t block_holding(int32_t address) {
    for (std::size_t b = 0; b < memory_block_count; ++b)
        if (address <= block_range(b).last) return b;
    return memory_block_count - 1;
}

std::vector<std::string> memory_lines(const uint8_t* memory_map, std::size_t block) {
    const memory_block r = block_range(block);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(r.last - r.first + 1));
    // One line for each address, in order, so that a row number is the address less the block's
    // first. show_address and toggle_lock depend on this.
    for (int32_t a = r.first; a <= r.last; ++a) {
        const int b = memory_map[a];
        lines.push_back(b >= 31 && b <= 126 ? format("%.4X           %.2X           %c", a, b, b)
                                            : format("%.4X           %.2X           N/A", a, b));
    }
    return lines;
}

// F and the six flags come from separate fields of the record, so they agree only while both are
// kept in step. The empty strings are spacer rows.
register_lists register_lines(const cpu_state& s) {
    return {
        {"", format(" A=%.2X", s.a), format(" B=%.2X    C=%.2X", s.b, s.c), format(" D=%.2X    E=%.2X", s.d, s.e),
         format(" H=%.2X    L=%.2X", s.h, s.l)},
        {format("   BC=%.4X", pair(s.b, s.c)), format("   DE=%.4X", pair(s.d, s.e)),
         format("   HL=%.4X", pair(s.h, s.l)), "", format("   IX=%.4X", pair(s.ix_hi, s.ix_lo)),
         format("   IY=%.4X", pair(s.iy_hi, s.iy_lo))},
        {format("        PC=%.4X", pair(s.pc_hi, s.pc_lo)), format("        SP=%.4X", pair(s.sp_hi, s.sp_lo)), "",
         format("        F=%.2X", s.f), "", "  S  Z  H  P/V  N  C",
         format("  %d  %d   %d    %d     %d   %d", s.flag_s, s.flag_z, s.flag_h, s.flag_pv, s.flag_n, s.flag_c)},
    };
}

// A5h in width 8 gives "1010 0101 ". The blank at the end is what separates two registers on one
// line in show_binary.
std::string binary_text(int width, int value) {
    const int bits = width == 16 ? 16 : 8;
    std::string text;
    for (int bit = bits - 1; bit >= 0; --bit) {
        text += (value >> bit & 1) ? '1' : '0';
        if (bit % 4 == 0) text += ' ';
    }
    return text;
}

runtime_session::runtime_session(cpu_state& cpu, runtime_settings& settings) : cpu_(cpu), settings_(settings) {
    // Clearing zeroes PC as well, so PC is set afterwards, and the snapshot in before is taken
    // last so that it equals the opening state.
    clear_registers(cpu_);
    set_pc(settings_.current_address & 0xFFFF);
    before = cpu_;
    settings_.current_address = pc();
    add("Starting Z80 Runtime, Welcome..");
    add("Current run mode is Single Step.");
    add("Clearing Z80 registers to zero.");
    add(format("Program Counter is set to: %.4Xh", pc()));
    add(tracking_text(settings_.memory_tracking));
    add("Memory lock is inactive.");
    if (settings_.memory_tracking) show_address(settings_.current_address);
    // An error left from an earlier run would otherwise be logged by the first step.
    cpu_.error_text[0] = '\0';
}

int32_t runtime_session::pc() const { return pair(cpu_.pc_hi, cpu_.pc_lo); }

void runtime_session::set_pc(int32_t value) {
    cpu_.pc_hi = static_cast<uint8_t>(value >> 8);
    cpu_.pc_lo = static_cast<uint8_t>(value);
}

void runtime_session::add(std::string line) {
    log.push_back(std::move(line));
    if (log.size() > log_lines) log.pop_front();
}

// For 2005h the block is 2, which starts at 1FFFh, so the row is 6.
void runtime_session::show_address(int32_t address) {
    shown_block = block_holding(address);
    selected_row = address - block_range(shown_block).first;
}

// A lock wins over the PC, even with tracking off. With neither, the selection is dropped and
// current_address keeps its value. The lock uses -1 for none because 0 is a lockable address.
void runtime_session::follow() {
    if (!settings_.memory_tracking && memory_lock == -1) {
        selected_row = -1;
        return;
    }
    settings_.current_address = memory_lock != -1 ? memory_lock : pc();
    show_address(settings_.current_address);
}

view_change runtime_session::step() {
    before = cpu_;
    add("Executing Command...");
    cpu_.trace_text[0] = '\0';
    // The location is formatted before the engine runs, since executing changes PC. The trace text
    // was emptied above so that an old trace cannot appear on this line.
    std::string line = format("Location: %.4X -> ", pc());
    engine(ENGINE_EXECUTE, &cpu_);
    line += cpu_.trace_text;
    add(std::move(line));
    if (cpu_.error_text[0] != '\0') {
        add(cpu_.error_text);
        cpu_.error_text[0] = '\0';
    }
    follow();
    return static_cast<view_change>(redraw_registers | reload_memory);
}

view_change runtime_session::execute() {
    if (free_run && cpu_.running == 1) {
        add("Program already running!");
        return nothing_else;
    }
    // In free run this just arms the session, and the next tick executes the first instruction. In
    // single step mode running may stay 1 after the step, which is why the check above also asks
    // for free_run.
    cpu_.running = 1;
    return free_run ? nothing_else : step();
}

// Outside free run, or while halted, a tick does nothing, so the timer may keep firing.
view_change runtime_session::tick() { return free_run && cpu_.running == 1 ? step() : nothing_else; }

view_change runtime_session::choose_free_run() {
    if (free_run) {
        add("Already in \"Free Run\" mode.");
        return nothing_else;
    }
    add(format("Free Run timer is set to %ds.", settings_.free_run_interval / 1000));
    add("Selecting Free Run Mode, Push \"EXECUTE\" to start.");
    free_run = true;
    // Single stepping can leave running at 1; without this reset the next tick would start the
    // program before EXECUTE is pushed.
    cpu_.running = 0;
    return restart_timer;
}

view_change runtime_session::choose_single_step() {
    if (!free_run) {
        add("Already in \"Single Step\" mode.");
        return nothing_else;
    }
    add("Selecting Single Step Mode, Push \"EXECUTE\" to start.");
    free_run = false;
    cpu_.running = 0;
    return nothing_else;
}

view_change runtime_session::halt() {
    if (!free_run)
        add("Only available in \"Free Run\" mode.");
    else if (cpu_.running == 0)
        add("Emulator is currently inactive.");
    else {
        cpu_.running = 0;
        add("Halting emulator.");
    }
    return nothing_else;
}

// The lock is kept, so the next step brings the list back to the locked address, or to the PC when
// tracking is on.
view_change runtime_session::load_block(std::size_t block) {
    shown_block = std::min(block, memory_block_count - 1);
    selected_row = -1;
    const memory_block r = block_range(shown_block);
    add(format("Loading 4k Memory block, %.4X - %.4X", r.first, r.last));
    return reload_memory;
}

view_change runtime_session::toggle_lock(int row) {
    const int32_t first = block_range(shown_block).first;
    // A second double-click on the locked row releases it; another row moves the lock there. If
    // the lock lies in another block, the difference is outside the shown rows and cannot match:
    // 2005h less 2FFFh is negative.
    if (memory_lock != -1 && row == memory_lock - first) {
        add("Deactivating memory lock.");
        memory_lock = -1;
    } else {
        memory_lock = first + row;
        add("Activating memory lock.");
    }
    return nothing_else;
}

view_change runtime_session::list_stack() {
    // The engine calls below move SP in the record itself, so both bytes are saved here and put
    // back after the seven readings. Otherwise listing the stack would change the running program.
    const uint8_t hi = cpu_.sp_hi, lo = cpu_.sp_lo;
    add(format("Stack Pointer (%.4X) from 6 positions back (upwards):", pair(hi, lo)));
    engine(ENGINE_SP_UP6, &cpu_);
    for (int k = 0; k < 7; ++k) {
        const int32_t sp = pair(cpu_.sp_hi, cpu_.sp_lo);
        add(format("Location: %.4X holds the value: %.2X", sp, cpu_.memory_map[sp]));
        engine(ENGINE_SP_DOWN1, &cpu_);
    }
    cpu_.sp_hi = hi;
    cpu_.sp_lo = lo;
    return nothing_else;
}

// These eight lines fit the nine-line log, so none of them is pushed out by the others.
view_change runtime_session::show_binary() {
    add("Binary Output:");
    add("Register A: " + binary_text(8, cpu_.a));
    add("Register B: " + binary_text(8, cpu_.b) + "Register C: " + binary_text(8, cpu_.c));
    add("Register D: " + binary_text(8, cpu_.d) + "Register E: " + binary_text(8, cpu_.e));
    add("Register H: " + binary_text(8, cpu_.h) + "Register L: " + binary_text(8, cpu_.l));
    add("Register BC: " + binary_text(16, pair(cpu_.b, cpu_.c)));
    add("Register DE: " + binary_text(16, pair(cpu_.d, cpu_.e)));
    add("Register HL: " + binary_text(16, pair(cpu_.h, cpu_.l)));
    return nothing_else;
}

// With running at 0, ticks that arrive while the sub-dialog is open execute nothing.
void runtime_session::stop_for_dialog() {
    cpu_.running = 0;
    before = cpu_;
}

// The masked address is written back so that the settings and PC agree. A lock, or tracking being
// off, leaves the memory list where it is.
view_change runtime_session::origin_chosen() {
    set_pc(settings_.current_address & 0xFFFF);
    settings_.current_address = pc();
    add(format("Program Counter Set To: %.4X", pc()));
    if (!settings_.memory_tracking || memory_lock != -1) return redraw_registers;
    show_address(settings_.current_address);
    return static_cast<view_change>(redraw_registers | reload_memory);
}

view_change runtime_session::registers_altered() {
    const uint8_t f = cpu_.f;
    // F = 45h is 0100 0101 in binary, so Z, P/V and C become 1 and S, H and N become 0. Bits 5 and
    // 3 have no flag byte.
    cpu_.flag_s = f >> 7 & 1;
    cpu_.flag_z = f >> 6 & 1;
    cpu_.flag_h = f >> 4 & 1;
    cpu_.flag_pv = f >> 2 & 1;
    cpu_.flag_n = f >> 1 & 1;
    cpu_.flag_c = f & 1;
    if (!settings_.memory_tracking || memory_lock != -1) return redraw_registers;
    // PC may be among the altered registers, so the list follows it as after a step.
    settings_.current_address = pc();
    show_address(settings_.current_address);
    return static_cast<view_change>(redraw_registers | reload_memory);
}

// A change of tracking is only logged here; the memory list reacts at the next step.
view_change runtime_session::setup_done() {
    add("****************");
    add(format("Free Run timer set to %ds", settings_.free_run_interval / 1000));
    add(tracking_text(settings_.memory_tracking));
    return restart_timer;
}

alter_boxes register_boxes(const cpu_state& state) {
    alter_boxes boxes;
    for (std::size_t k = 0; k < alter_box_count; ++k) {
        const alter_register& r = alter_table[k];
        boxes[k] = r.lo ? format("%.4X", pair(state.*r.hi, state.*r.lo)) : format("%.2X", state.*r.hi);
    }
    return boxes;
}

// Empty or blank text gives 0, and "1 F" gives 1Fh. The length is not checked, so the caller must
// keep the value within 32 bits; alter_registers passes at most four digits.
int32_t hex_to_int(const std::string& text) {
    int32_t sum = 0;
    // clang-format off
    for (char c : text) {
        if (c == ' ') continue;
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else return -1;
        sum = sum * 16 + digit;
    }
    // clang-format on
    return sum;
}

std::string alter_registers(cpu_state& state, const alter_boxes& boxes) {
    // All boxes are read before the first store, so an invalid one leaves the record untouched. An
    // empty box counts as 0, and "12345" in a pair's box is cut to 1234h.
    std::array<int32_t, alter_box_count> values{};
    for (std::size_t k = 0; k < alter_box_count; ++k) {
        std::string text = boxes[k];
        std::erase(text, ' ');
        values[k] = hex_to_int(text.substr(0, alter_table[k].digits()));
        if (values[k] < 0) return std::string("Register ") + alter_table[k].name + " Not Valid!";
    }
    for (std::size_t k = 0; k < alter_box_count; ++k) {
        const alter_register& r = alter_table[k];
        if (r.lo) {
            state.*r.hi = static_cast<uint8_t>(values[k] >> 8);
            state.*r.lo = static_cast<uint8_t>(values[k]);
        } else {
            state.*r.hi = static_cast<uint8_t>(values[k]);
        }
    }
    return {};
}

std::vector<origin_row> origin_rows(const std::vector<int32_t>& org_table) {
    // The 0000h row is put in first whatever the table holds, and zeros in the table are skipped
    // so that it appears once. Other repeated addresses keep a row each.
    std::vector<origin_row> rows = {{"ORG: 0000h", 0}};
    for (int32_t address : org_table)
        if (address != 0) rows.push_back({format("ORG: %.4Xh", address), address});
    return rows;
}
