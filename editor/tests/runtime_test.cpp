// The runtime's stepping state: opening, single step and free run, the log,
// the memory blocks and the lock, the stack and binary listings, Alter
// Registers and the origin rows.
#include "editor/runtime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test gets zeroed memory, which the Z80 runs as NOPs, and its own record and settings. A
// session works on this record and these settings rather than on copies: the tests read its
// results from record, and change settings after opening to steer it.
class runtime : public ::testing::Test {
protected:
    runtime() {
        // The record only points into the vector, so memory must not be resized while a session
        // uses it.
        record.memory_map = memory.data();
        record.i = 0x12;  // carried over from one opening to the next
    }
    int32_t pc() const { return record.pc_hi << 8 | record.pc_lo; }
    std::vector<std::string> log(const runtime_session& s) const { return {s.log.begin(), s.log.end()}; }

    std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000);
    cpu_state record{};
    runtime_settings settings;
};

TEST_F(runtime, opening_clears_registers_and_shows_the_start) {
    record.a = 7;
    record.alt_h = 3;
    record.flag_c = 1;
    settings.current_address = 0;
    runtime_session s(record, settings);
    // Opening writes six lines. Later tests count on this number: what they log first after
    // opening is at index 6 until old lines drop out.
    EXPECT_EQ(log(s), (std::vector<std::string>{"Starting Z80 Runtime, Welcome..", "Current run mode is Single Step.",
                                                "Clearing Z80 registers to zero.", "Program Counter is set to: 0000h",
                                                "Memory tracking is active.", "Memory lock is inactive."}));
    EXPECT_EQ(record.a, 0);
    EXPECT_EQ(record.alt_h, 0);
    EXPECT_EQ(record.flag_c, 0);
    EXPECT_EQ(record.i, 0x12);
    EXPECT_EQ(s.shown_block, 0u);
    EXPECT_EQ(s.selected_row, 0);
}

TEST_F(runtime, blocks_cover_every_address_once) {
    // Counting the owners of each address finds gaps as well as overlaps. The blocks are not all
    // 4096 bytes: block 1 has 4095 (1000h to 1FFEh) and block 15 has 4097 (EFFFh to FFFFh), which
    // together still make 10000h.
    std::vector<int> owners(0x10000, 0);
    for (std::size_t b = 0; b < memory_block_count; ++b)
        for (int32_t a = block_range(b).first; a <= block_range(b).last; ++a) ++owners[static_cast<std::size_t>(a)];
    EXPECT_EQ(std::count(owners.begin(), owners.end(), 1), 0x10000);
    EXPECT_EQ(block_range(1).last - block_range(1).first + 1, 4095);
    EXPECT_EQ(block_range(2).first, 0x1FFF);
    EXPECT_EQ(block_range(14).last, 0xEFFE);
    EXPECT_EQ(memory_lines(memory.data(), 15).size(), 4097u);

    struct start_case {
        int32_t address;
        std::size_t block;
        int row;
    };
    // The row is the address less the first one of its block: FFFFh - EFFFh = 4096, the last row
    // of the long block 15. 1FFEh and 1FFFh are neighbours on either side of a block border.
    for (const start_case& c : {start_case{0x1FFF, 2, 0}, start_case{0xFFFF, 15, 4096}, start_case{0x1FFE, 1, 4094}}) {
        settings.current_address = c.address;
        runtime_session s(record, settings);
        EXPECT_EQ(s.shown_block, c.block) << c.address;
        EXPECT_EQ(s.selected_row, c.row) << c.address;
    }
}

TEST_F(runtime, memory_lines_show_characters_from_1fh_to_7eh) {
    memory[0] = 0x1F;
    memory[1] = 0x7F;
    memory[2] = 0x1E;
    memory[3] = 'A';
    const auto lines = memory_lines(memory.data(), 0);
    // 1Fh is a control character but is still shown as itself; 1Eh and 7Fh, just outside the
    // range, give N/A.
    EXPECT_EQ(lines[0], "0000           1F           \x1F");
    EXPECT_EQ(lines[1], "0001           7F           N/A");
    EXPECT_EQ(lines[2], "0002           1E           N/A");
    EXPECT_EQ(lines[3], "0003           41           A");
}

TEST_F(runtime, single_step_logs_the_instruction_and_keeps_nine_lines) {
    memory[0x100] = 0x3E;  // LD A,42H
    memory[0x101] = 0x42;
    memory[0x102] = 0x00;  // NOP
    settings.current_address = 0x100;
    runtime_session s(record, settings);
    EXPECT_EQ(s.execute(), redraw_registers | reload_memory);
    EXPECT_EQ(record.a, 0x42);
    // before keeps the registers as they were ahead of the latest instruction, so it trails record
    // by one step: A is 0 here and 42h after the second execute.
    EXPECT_EQ(s.before.a, 0);
    EXPECT_EQ(pc(), 0x102);
    EXPECT_EQ(s.log[6], "Executing Command...");
    EXPECT_EQ(s.log[7], "Location: 0100 -> LD A,n : n = 42h");
    // With tracking on, the selection follows the program counter; block 0 starts at 0000h, so row
    // and address are the same number.
    EXPECT_EQ(s.selected_row, 0x102);
    s.execute();
    // Six opening lines and two for each step make ten, one more than the log keeps, so the oldest
    // line is gone.
    EXPECT_EQ(s.log.size(), runtime_session::log_lines);
    EXPECT_EQ(s.log.front(), "Current run mode is Single Step.");
    EXPECT_EQ(s.before.a, 0x42);
    EXPECT_EQ(register_lines(s.before).byte_registers[1], " A=42");
}

TEST_F(runtime, free_run_execute_halt) {
    settings.current_address = 0;  // NOPs
    runtime_session s(record, settings);
    // In single step mode the timer does nothing, so a late tick cannot move the program.
    EXPECT_EQ(s.tick(), nothing_else);
    EXPECT_EQ(s.choose_free_run(), restart_timer);
    EXPECT_EQ(s.log.back(), "Selecting Free Run Mode, Push \"EXECUTE\" to start.");
    EXPECT_EQ(s.log[s.log.size() - 2], "Free Run timer is set to 6s.");
    EXPECT_EQ(s.tick(), nothing_else) << "not started";
    EXPECT_EQ(s.halt(), nothing_else);
    EXPECT_EQ(s.log.back(), "Emulator is currently inactive.");
    // In free run, execute only marks the program as running and leaves the program counter alone;
    // each tick then runs one instruction.
    EXPECT_EQ(s.execute(), nothing_else) << "the timer steps";
    EXPECT_EQ(pc(), 0);
    s.execute();
    EXPECT_EQ(s.log.back(), "Program already running!");
    s.tick();
    s.tick();
    EXPECT_EQ(pc(), 2);
    s.halt();
    EXPECT_EQ(s.log.back(), "Halting emulator.");
    // A tick that comes after halt must not step any further.
    s.tick();
    EXPECT_EQ(pc(), 2);
    s.choose_single_step();
    EXPECT_EQ(s.log.back(), "Selecting Single Step Mode, Push \"EXECUTE\" to start.");
    s.halt();
    EXPECT_EQ(s.log.back(), "Only available in \"Free Run\" mode.");
    s.choose_single_step();
    EXPECT_EQ(s.log.back(), "Already in \"Single Step\" mode.");
}

TEST_F(runtime, halt_instruction_ends_free_run) {
    memory[1] = 0x76;  // HALT
    runtime_session s(record, settings);
    s.choose_free_run();
    s.execute();
    s.tick();
    s.tick();
    // The first tick runs the NOP at 0000h, the second the HALT at 0001h. HALT clears running but
    // still moves the program counter past itself, to 2, where the third tick leaves it.
    EXPECT_EQ(int32_t{record.running}, 0);
    EXPECT_EQ(pc(), 2);
    s.tick();
    EXPECT_EQ(pc(), 2);
}

TEST_F(runtime, lock_holds_the_list_on_its_address) {
    settings.memory_tracking = false;
    runtime_session s(record, settings);
    // Without tracking no row is selected at opening, shown by -1.
    EXPECT_EQ(s.selected_row, -1);
    s.load_block(3);
    EXPECT_EQ(s.log.back(), "Loading 4k Memory block, 2FFF - 3FFE");
    s.toggle_lock(1);
    EXPECT_EQ(s.log.back(), "Activating memory lock.");
    // The lock stores an address, not a row: block 3 starts at 2FFFh, so row 1 is 3000h.
    EXPECT_EQ(s.memory_lock, 0x3000);
    // While locked, neither asking for another block nor stepping at 0000h moves the list away
    // from block 3, row 1.
    s.load_block(0);
    s.execute();
    EXPECT_EQ(s.shown_block, 3u);
    EXPECT_EQ(s.selected_row, 1);
    s.toggle_lock(1);
    EXPECT_EQ(s.log.back(), "Deactivating memory lock.");
    EXPECT_EQ(s.memory_lock, -1);
}

TEST_F(runtime, stack_lists_seven_bytes_and_keeps_sp) {
    for (int a = 0; a < 7; ++a) memory[static_cast<std::size_t>(a)] = static_cast<uint8_t>(0xA0 + a);
    runtime_session s(record, settings);
    s.list_stack();
    // The heading and seven bytes bring the log to 14 lines, of which the last nine stay. Index 0
    // is therefore the last opening line, and the heading comes at 1. The bytes run from SP + 6
    // down to SP itself.
    EXPECT_EQ(s.log[1], "Stack Pointer (0000) from 6 positions back (upwards):");
    EXPECT_EQ(s.log[2], "Location: 0006 holds the value: A6");
    EXPECT_EQ(s.log[8], "Location: 0000 holds the value: A0");
    EXPECT_EQ(record.sp_hi << 8 | record.sp_lo, 0);
}

TEST_F(runtime, binary_output) {
    EXPECT_EQ(binary_text(8, 0xA5), "1010 0101 ");
    EXPECT_EQ(binary_text(16, 0x1234), "0001 0010 0011 0100 ");
    // Digits come in whole bytes: a width of 3 gives eight, and bit 8 of 105h is lost.
    EXPECT_EQ(binary_text(3, 0x105), "0000 0101 ");
    runtime_session s(record, settings);
    // The registers are set after the session is made, since opening would clear them.
    record.a = 5;
    record.b = 1;
    record.c = 2;
    s.show_binary();
    EXPECT_EQ(s.log[1], "Binary Output:");
    EXPECT_EQ(s.log[2], "Register A: 0000 0101 ");
    EXPECT_EQ(s.log[3], "Register B: 0000 0001 Register C: 0000 0010 ");
    EXPECT_EQ(s.log[6], "Register BC: 0000 0001 0000 0010 ");
}

TEST_F(runtime, alter_registers_stores_all_boxes_or_none) {
    struct alter_case {
        std::size_t box;
        const char* text;
        const char* warning;
        int value;  // of the register after Done
    };
    // Spaces are taken out before the text is cut to the size of the register: "1 2 3 4 5" becomes
    // 12345 and then 1234h. An empty box counts as zero.
    const alter_case cases[] = {
        {0, " 1 F", "", 0x1F},
        {0, "", "", 0},
        {0, "1G", "Register A Not Valid!", 0x11},
        {10, "12345", "", 0x1234},
        {10, "1 2 3 4 5", "", 0x1234},
        {3, "ZZ", "Register D Not Valid!", 0x11},
        {19, "-1", "Register ALT F Not Valid!", 0x11},
    };
    for (const alter_case& c : cases) {
        cpu_state s{};
        alter_boxes boxes = register_boxes(s);
        // A filling other than zero tells a stored register from one left untouched in the zeroed
        // record. Boxes 8 to 11 belong to the 16-bit registers and take four digits.
        for (std::string& b : boxes) b = "11";
        boxes[8] = boxes[9] = boxes[10] = boxes[11] = "0011";
        boxes[c.box] = c.text;
        EXPECT_EQ(alter_registers(s, boxes), c.warning) << c.text;
        // Reads back the register of the box under test. A new case for a box other than 0, 3 or
        // 10 would be compared with ALT F unless it is added here.
        const int a = c.box == 10 ? (s.pc_hi << 8 | s.pc_lo) : c.box == 0 ? s.a : c.box == 3 ? s.d : s.alt_f;
        // All boxes are checked before the first is stored: when D or ALT F is refused, A stays 0
        // although its own box was good.
        if (*c.warning) {
            EXPECT_EQ(s.a, 0) << c.text << ": nothing is stored";
            EXPECT_EQ(s.d, 0) << c.text;
        } else {
            EXPECT_EQ(a, c.value) << c.text;
            EXPECT_EQ(s.b, 0x11) << c.text;
        }
    }
    cpu_state s{};
    s.a = 0xAB;
    s.ix_hi = 0x12;
    s.ix_lo = 0x34;
    const alter_boxes boxes = register_boxes(s);
    EXPECT_EQ(boxes[0], "AB");
    EXPECT_EQ(boxes[8], "1234");
    EXPECT_EQ(boxes[19], "00");
}

TEST_F(runtime, registers_and_origin_after_sub_dialogs) {
    runtime_session s(record, settings);
    s.stop_for_dialog();
    record.f = 0xC5;
    EXPECT_EQ(s.registers_altered(), redraw_registers | reload_memory);
    // C5h is 1100 0101; bits 7, 6, 4, 2, 1 and 0 (S, Z, H, P/V, N, C) give 1 1 0 1 0 1.
    EXPECT_EQ(register_lines(record).control[6], "  1  1   0    1     0   1");
    // An address past FFFFh keeps its low 16 bits, so 18000h becomes 8000h, and the memory list
    // follows to the block that holds it.
    settings.current_address = 0x18000;
    s.origin_chosen();
    EXPECT_EQ(pc(), 0x8000);
    EXPECT_EQ(s.log.back(), "Program Counter Set To: 8000");
    EXPECT_EQ(s.shown_block, block_holding(0x8000));
}

TEST_F(runtime, origin_rows_skip_the_zero_entries) {
    // The first entry gives a row even when it is zero, as a program may start at 0000h; zeros
    // after it are left out.
    const auto rows = origin_rows({0, 0, 0x8000});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "ORG: 0000h");
    EXPECT_EQ(rows[1].text, "ORG: 8000h");
    EXPECT_EQ(rows[1].address, 0x8000);
    EXPECT_EQ(origin_rows({0}).size(), 1u);
}

}  // namespace
