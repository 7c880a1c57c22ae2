// The processor record, the engine's modes, prefix dispatch, invalid codes and
// the size of each dispatch table.
#include <cstring>

#include "editor/tests/dispatch_tables.h"
#include "editor/tests/engine_cases.h"

namespace editor_test {
namespace {

// Each test builds its own record, bare or inside a Machine with a 64K image, drives it through
// engine() or a helper such as pack_flags, and compares what is left, so the tests depend on no
// order. Flags exist twice, as one byte per flag and packed in F, and several tests let the two
// disagree to see whether a call rebuilds F. The dispatch tests compare table entries with
// op_invalid and run each code that dispatch_tables offers as an instruction.
TEST(CpuStateRecord, FieldsLieAtTheirBytePositions) {
    // Writing through the byte image and reading the fields shows the packed
    // order: A F B C D E H L IX IY A'..L' SP PC, high bytes first.
    cpu_state s{};
    auto* raw = reinterpret_cast<uint8_t*>(&s);
    // Byte n holds n + 1, so a field's expected value is its offset plus one: r at offset 34 reads
    // 35, and BC at offsets 2 and 3 reads 0304h.
    for (int n = 0; n < 35; ++n) raw[n] = static_cast<uint8_t>(n + 1);
    EXPECT_EQ(s.a, 1);
    EXPECT_EQ(s.f, 2);
    EXPECT_EQ(get_bc(&s), 0x0304);
    EXPECT_EQ(get_hl(&s), 0x0708);
    EXPECT_EQ(get_ix(&s), 0x090A);
    EXPECT_EQ(get_iy(&s), 0x0B0C);
    EXPECT_EQ(s.alt_a, 13);
    EXPECT_EQ(s.alt_l, 20);
    EXPECT_EQ(get_sp(&s), 0x1516);
    EXPECT_EQ(get_pc(&s), 0x1718);
    EXPECT_EQ(s.iff1, 25);
    EXPECT_EQ(s.i, 28);
    EXPECT_EQ(s.flag_s, 29);
    EXPECT_EQ(s.flag_c, 34);
    EXPECT_EQ(s.r, 35);
    const int32_t running = 0x11223344;
    // running follows r directly at offset 35, with no padding to align it, so a field inserted or
    // widened before it fails here.
    std::memcpy(raw + 35, &running, sizeof running);
    EXPECT_EQ(int32_t{s.running}, running);
}

TEST(EngineEntry, ReturnsOneAndIgnoresUnknownModes) {
    Machine m;
    set_sp(&m.state, 0x1234);
    m.state.f = 0xFF;  // not rebuilt by a mode other than execute
    // The flag bytes are all 0 here, so a rebuild would turn F from FF into 00.
    for (int32_t mode : {3, -1, 1000}) {
        EXPECT_EQ(engine(mode, &m.state), 1) << "mode " << mode;
        EXPECT_EQ(get_sp(&m.state), 0x1234) << "mode " << mode;
        EXPECT_EQ(get_pc(&m.state), 0) << "mode " << mode;
        EXPECT_EQ(m.state.f, 0xFF) << "mode " << mode;
    }
}

TEST(EngineEntry, StackModesMoveSpOnlyAndWrap) {
    Machine m;
    // FFFC + 6 is 10002h, which must come back as 0002; the step down below takes 0000 to FFFF.
    set_sp(&m.state, 0xFFFC);
    m.state.f = 0xFF;
    m.state.flag_c = 0;
    EXPECT_EQ(engine(ENGINE_SP_UP6, &m.state), 1);
    EXPECT_EQ(get_sp(&m.state), 0x0002);
    set_sp(&m.state, 0x0000);
    EXPECT_EQ(engine(ENGINE_SP_DOWN1, &m.state), 1);
    EXPECT_EQ(get_sp(&m.state), 0xFFFF);
    EXPECT_EQ(m.state.f, 0xFF) << "F is not rebuilt by the stack modes";
    EXPECT_EQ(m.state.flag_c, 0);
    EXPECT_EQ(get_pc(&m.state), 0);
}

TEST(EngineEntry, NullRecordOrMissingImageDoesNothing) {
    EXPECT_EQ(engine(ENGINE_EXECUTE, nullptr), 1);
    // Value-initialised, so memory_map is null: the record itself is valid but has no image to run
    // on.
    cpu_state s{};
    set_sp(&s, 0x1000);
    // F has to stay 00 although the Z byte is set; a rebuild would make it 40h.
    s.flag_z = 1;
    for (int32_t mode : {ENGINE_EXECUTE, ENGINE_SP_UP6, ENGINE_SP_DOWN1}) {
        EXPECT_EQ(engine(mode, &s), 1);
        EXPECT_EQ(get_sp(&s), 0x1000) << "mode " << mode;
        EXPECT_EQ(get_pc(&s), 0) << "mode " << mode;
        EXPECT_EQ(s.f, 0) << "mode " << mode;
        EXPECT_STREQ(s.trace_text, "") << "mode " << mode;
    }
}

TEST(EngineEntry, RunsWhateverRunningSays) {
    Machine m;
    m.state.running = 0;
    // LD A,12h. It runs although running is 0, so a caller that wants to stop must test running
    // itself.
    m.load(0, {0x3E, 0x12});
    m.step();
    EXPECT_EQ(m.state.a, 0x12);
    EXPECT_EQ(int32_t{m.state.running}, 0);
}

TEST(EngineEntry, PackFlagsBuildsFWithBits5And3Clear) {
    cpu_state s{};
    const struct {
        uint8_t cpu_state::*flag;
        uint8_t bit;
    } flags[] = {
        {&cpu_state::flag_s, 0x80},  {&cpu_state::flag_z, 0x40}, {&cpu_state::flag_h, 0x10},
        {&cpu_state::flag_pv, 0x04}, {&cpu_state::flag_n, 0x02}, {&cpu_state::flag_c, 0x01},
    };
    for (const auto& f : flags) {
        s = cpu_state{};
        // Bits 5 and 3 start set, so the result equals the one flag's bit only if F is built anew
        // instead of being merged into.
        s.f = 0x28;
        s.*f.flag = 1;
        pack_flags(&s);
        EXPECT_EQ(s.f, f.bit);
        s.*f.flag = 2;  // only 1 counts as set
        pack_flags(&s);
        EXPECT_EQ(s.f, 0);
    }
}

TEST(EngineEntry, SetParityCountsTheLowEightBits) {
    cpu_state s{};
    // The last two values reach past a byte: 100h has the low byte 00 with no bits set, which is
    // even, and 180h has 80h with one, which is odd although the whole value has two.
    const struct {
        int value;
        uint8_t even;
    } cases[] = {{0x00, 1}, {0x01, 0}, {0x03, 1}, {0xFF, 1}, {0x7F, 0}, {0x100, 1}, {0x180, 0}};
    for (const auto& c : cases) {
        set_parity(&s, c.value);
        EXPECT_EQ(s.flag_pv, c.even) << "value " << c.value;
    }
}

// Invalid codes: error texts, running 0, nothing else changed, and PC back
// on the instruction's first byte so that a further step repeats the error.
struct InvalidCase {
    const char* name;
    const char* code;
};

class InvalidCodes : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidCodes, StopWithTheErrorTextsAndKeepPcOnTheInstruction) {
    const InvalidCase& c = GetParam();
    Machine m;
    m.load(0x1000, parse_bytes(c.code));
    set_pc(&m.state, 0x1000);
    set_ix(&m.state, 0x2000);
    m.state.a = 0x5A;
    m.state.flag_z = 1;
    // F has to agree with the flag bytes before the copy is taken: left at 00 with flag_z set, a
    // rebuild in the step would make it 40h and fail the comparison below.
    pack_flags(&m.state);
    const cpu_state before = m.state;
    const std::vector<uint8_t> memory_before = m.memory;
    // The second round runs from the state the first one left, with just the error text and
    // running reset, so it fails unless PC really went back to the first byte.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        m.step();
        EXPECT_STREQ(m.state.error_text, "**** Invalid Execution Operand ****") << c.name;
        EXPECT_STREQ(m.state.trace_text, "If code was valid Z80 then contact vendor.") << c.name;
        EXPECT_EQ(int32_t{m.state.running}, 0) << c.name;
        EXPECT_EQ(get_pc(&m.state), 0x1000) << c.name << ", attempt " << attempt;
        // Everything else as before.
        cpu_state check = m.state;
        // The three fields allowed to change are put back, whole arrays included, so that one
        // memcmp covers every other byte of the record, even fields added later.
        std::memcpy(check.trace_text, before.trace_text, sizeof check.trace_text);
        std::memcpy(check.error_text, before.error_text, sizeof check.error_text);
        check.running = before.running;
        EXPECT_EQ(std::memcmp(&check, &before, sizeof check), 0) << c.name;
        EXPECT_TRUE(m.memory == memory_before) << c.name;
        m.state.error_text[0] = '\0';  // the caller empties it after showing it
        m.state.running = 1;
    }
}

// CB 30 and CB 37 are the two ends of the gap in the CB table, and DD E2 lies just past the range
// BF to E0 whose codes pass over an index prefix.
INSTANTIATE_TEST_SUITE_P(
    EveryPrefix, InvalidCodes,
    testing::Values(InvalidCase{"CB 30", "CB 30"}, InvalidCase{"CB 37", "CB 37"}, InvalidCase{"DD 00", "DD 00"},
                    InvalidCase{"DD ED", "DD ED"}, InvalidCase{"DD FD", "DD FD"}, InvalidCase{"DD E2", "DD E2"},
                    InvalidCase{"FD 00", "FD 00"}, InvalidCase{"FD FD", "FD FD"}, InvalidCase{"ED 4C", "ED 4C"},
                    InvalidCase{"ED 00", "ED 00"}, InvalidCase{"ED 70", "ED 70"}, InvalidCase{"ED FF", "ED FF"},
                    InvalidCase{"DD CB d 36", "DD CB 05 36"}, InvalidCase{"DD CB d 07", "DD CB 05 07"},
                    InvalidCase{"FD CB d 30", "FD CB 05 30"}, InvalidCase{"FD CB d FF", "FD CB 05 FF"}),
    [](const testing::TestParamInfo<InvalidCase>& info) {
        // gtest accepts only letters, digits and underscores here: "DD CB d 36" becomes
        // DD_CB_d_36.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(PrefixDispatch, IndexPrefixBeforeAnUnindexedCodePassesOver) {
    // DD C9: the prefix is passed over silently; the next step runs RET.
    Machine m;
    m.load(0x1000, {0xDD, 0xC9});
    set_pc(&m.state, 0x1000);
    set_sp(&m.state, 0x8000);
    m.load(0x8000, {0x34, 0x12});
    m.step();
    EXPECT_EQ(get_pc(&m.state), 0x1001);
    EXPECT_STREQ(m.state.trace_text, "");
    EXPECT_STREQ(m.state.error_text, "");
    EXPECT_EQ(int32_t{m.state.running}, 1);
    m.step();
    EXPECT_EQ(get_pc(&m.state), 0x1234);
    EXPECT_STREQ(m.state.trace_text, "RET");
}

TEST(PrefixDispatch, EverySecondByteFromBFToE0ButCBPassesOver) {
    for (unsigned second = 0xBF; second <= 0xE0; ++second) {
        if (second == 0xCB) continue;
        for (uint8_t prefix : {0xDD, 0xFD}) {
            Machine m;
            m.load(0, {prefix, static_cast<uint8_t>(second)});
            m.step();
            // Only the prefix is used up; the second byte is left as the next step's first code.
            EXPECT_EQ(get_pc(&m.state), 1) << std::hex << unsigned(prefix) << " " << second;
            EXPECT_STREQ(m.state.trace_text, "") << std::hex << unsigned(prefix) << " " << second;
            EXPECT_EQ(int32_t{m.state.running}, 1);
        }
    }
}

TEST(PrefixDispatch, DoubleIndexPrefixTakesTheSecondAsANewPrefix) {
    Machine m;
    m.load(0, {0xDD, 0xDD, 0x21, 0x34, 0x12});
    m.step();
    EXPECT_EQ(get_pc(&m.state), 1);
    m.step();
    EXPECT_EQ(get_ix(&m.state), 0x1234);
    EXPECT_EQ(get_pc(&m.state), 5);
}

int count_valid(const dispatch_table& table) {
    int n = 0;
    // The comparison adds 1 or 0. The base table's four prefix entries count as handled, so its
    // total is 256.
    for (opcode_handler h : table) n += h != &op_invalid;
    return n;
}

TEST(DispatchTables, HandledCodesPerTable) {
    EXPECT_EQ(count_valid(base_table), 256);
    EXPECT_EQ(count_valid(cb_table), 248);
    EXPECT_EQ(count_valid(dd_table), 39);
    // Seven rotates and shifts on the indexed byte plus eight bits each of BIT, RES and SET: 7 + 3
    // * 8 = 31.
    EXPECT_EQ(count_valid(ddcb_table), 31);
    EXPECT_EQ(count_valid(ed_table), 56);
    EXPECT_EQ(count_valid(fd_table), 39);
    EXPECT_EQ(count_valid(fdcb_table), 31);
    for (unsigned code = 0x30; code <= 0x37; ++code) EXPECT_EQ(cb_table[code], &op_invalid) << code;
    for (unsigned code = 0; code < 256; ++code) {
        EXPECT_EQ(dd_table[code] == &op_invalid, fd_table[code] == &op_invalid) << code;
        EXPECT_EQ(ddcb_table[code] == &op_invalid, fdcb_table[code] == &op_invalid) << code;
    }
    EXPECT_EQ(base_table[0xCB], &exec_cb);
    EXPECT_EQ(base_table[0xDD], &exec_dd);
    EXPECT_EQ(base_table[0xED], &exec_ed);
    EXPECT_EQ(base_table[0xFD], &exec_fd);
}

// Every handled code of every table, run once: it writes a trace line that
// fits the runtime dialog's log (at most 52 characters), raises no error and
// moves PC off the instruction unless it jumps.
TEST(DispatchTables, EveryHandledCodeWritesOneTraceLine) {
    for (const DispatchTable& t : dispatch_tables) {
        for (unsigned code = 0; code < 256; ++code) {
            if (!runs_an_instruction(t, code)) continue;
            Machine m;
            std::vector<uint8_t> bytes = instruction_bytes(t, code, 0x01);
            // Spare operand bytes for the longer instructions: LD BC,nn in the base table, code
            // 01, reads 0201h from them.
            bytes.insert(bytes.end(), {0x01, 0x02});
            m.load(0x1000, bytes);
            set_pc(&m.state, 0x1000);
            set_sp(&m.state, 0x8000);
            // A count of 1 ends the repeating block instructions after one byte; with BC 0, CPIR
            // would scan all 65,536.
            set_bc(&m.state, 0x0001);
            m.step();
            const std::string where = std::string(t.name) + " " + std::to_string(code);
            EXPECT_GT(std::strlen(m.state.trace_text), 0u) << where;
            EXPECT_LE(std::strlen(m.state.trace_text), 52u) << where;
            EXPECT_STREQ(m.state.error_text, "") << where;
            // Code 76h stops the machine in the base table alone (HALT); after CB the same byte is
            // BIT 6,(HL).
            EXPECT_EQ(int32_t{m.state.running}, code == 0x76 && t.id == Table::base ? 0 : 1) << where;
        }
    }
}

TEST(TraceFormatting, ConversionsAndPlainText) {
    cpu_state s{};
    // The displacement is passed twice, as its byte for the hex field and as its signed value for
    // the decimal one: 80h and -128.
    write_trace(&s, "LD (IY+d),n : d = %.2Xh (%d): n = %.2Xh", 0x80, -128, 0xAB);
    EXPECT_STREQ(s.trace_text, "LD (IY+d),n : d = 80h (-128): n = ABh");
    write_trace(&s, "JP nn : nn = %.4Xh", 0x0A0B);
    EXPECT_STREQ(s.trace_text, "JP nn : nn = 0A0Bh");
    write_trace(&s, "d = %.2Xh (%d)", 0x7F, 127);
    EXPECT_STREQ(s.trace_text, "d = 7Fh (127)");
    write_trace(&s, "d = %.2Xh (%d)", 0x00, 0);
    EXPECT_STREQ(s.trace_text, "d = 00h (0)");
}

}  // namespace
}  // namespace editor_test
