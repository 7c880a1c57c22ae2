// Differential test: every handled code of every table, from random register
// and memory states, against the z80ex emulator library as the reference Z80.
//
// Compared after one instruction: A, F (documented bits, mask D7H), BC, DE,
// HL, IX, IY, SP, PC, the alternate set, I, IFF1, IFF2, the interrupt mode and
// all 64 KB of memory. Not compared, since this engine has no such things: R,
// I/O, interrupt acceptance and HALT's waiting; so the I/O codes, HALT and
// LD A,R are left out here and checked by the tables of cases instead.
//
// Flags that this engine computes by rules of its own are compared with those
// rules instead of the reference: H of SUB, CP, SBC with the carry clear and
// of the block compares; H of XOR; P/V of INC and DEC; S and P/V of BIT; H of
// the 16-bit additions. LDIR and LDDR are given BC other than 0 here (with
// BC = 0 this engine moves nothing, by its own rule).
#include <z80ex/z80ex.h>

#include <random>
#include <sstream>

#include "editor/tests/dispatch_tables.h"
#include "editor/tests/engine_cases.h"

namespace editor_test {
namespace {

// ---- The reference ---------------------------------------------------------

struct Reference {
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000, 0);
    Z80EX_CONTEXT* cpu = nullptr;

    static Z80EX_BYTE read(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* self) {
        return static_cast<Reference*>(self)->memory[address];
    }
    static void write(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* self) {
        static_cast<Reference*>(self)->memory[address] = value;
    }
    static Z80EX_BYTE port_read(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
    static void port_write(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
    static Z80EX_BYTE int_read(Z80EX_CONTEXT*, void*) { return 0xFF; }

    Reference() { cpu = z80ex_create(read, this, write, this, port_read, this, port_write, this, int_read, this); }
    ~Reference() { z80ex_destroy(cpu); }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    void load(const cpu_state& s) {
        z80ex_reset(cpu);
        z80ex_set_reg(cpu, regAF, pair_value(s.a, s.f));
        z80ex_set_reg(cpu, regBC, get_bc(&s));
        z80ex_set_reg(cpu, regDE, get_de(&s));
        z80ex_set_reg(cpu, regHL, get_hl(&s));
        z80ex_set_reg(cpu, regAF_, pair_value(s.alt_a, s.alt_f));
        z80ex_set_reg(cpu, regBC_, pair_value(s.alt_b, s.alt_c));
        z80ex_set_reg(cpu, regDE_, pair_value(s.alt_d, s.alt_e));
        z80ex_set_reg(cpu, regHL_, pair_value(s.alt_h, s.alt_l));
        z80ex_set_reg(cpu, regIX, get_ix(&s));
        z80ex_set_reg(cpu, regIY, get_iy(&s));
        z80ex_set_reg(cpu, regSP, get_sp(&s));
        z80ex_set_reg(cpu, regPC, get_pc(&s));
        z80ex_set_reg(cpu, regI, s.i);
        z80ex_set_reg(cpu, regIM, s.int_mode);
        z80ex_set_reg(cpu, regIFF1, s.iff1);
        z80ex_set_reg(cpu, regIFF2, s.iff2);
    }

    // One whole instruction; a repeating block instruction runs until PC
    // leaves it, as this engine runs it in one step.
    void run_instruction(bool repeats) {
        const Z80EX_WORD start = z80ex_get_reg(cpu, regPC);
        for (int guard = 0; guard < 70000; ++guard) {
            do z80ex_step(cpu);
            while (z80ex_last_op_type(cpu) != 0);
            if (!repeats || z80ex_get_reg(cpu, regPC) != start) return;
        }
    }
};

// ---- The instructions under test ------------------------------------------

struct Instruction {
    Table table;
    unsigned code;
};

bool is_ed_io(unsigned code) {
    return (code >= 0x40 && code < 0x80 && (code & 6) == 0) || (code >= 0xA0 && (code & 3) >= 2);
}

// Codes left to the tables of cases (see the file comment).
bool compared_with_reference(Table t, unsigned code) {
    if (t == Table::base) return code != 0x76 && code != 0xD3 && code != 0xDB;
    if (t == Table::ed) return !is_ed_io(code) && code != 0x5F;
    return true;
}

bool block_repeats(Table t, unsigned code) { return t == Table::ed && code >= 0xB0 && (code & 3) < 2; }

// ---- The engine's own flag rules ------------------------------------------

struct OwnFlags {
    uint8_t mask = 0;   // F bits set by the engine's own rules
    uint8_t value = 0;  // their values
    void set(uint8_t bit, bool on) {
        mask |= bit;
        if (on) value |= bit;
    }
};

constexpr uint8_t S = 0x80, H = 0x10, PV = 0x04;

bool half_borrow_rule(unsigned a, unsigned v) {
    const unsigned x = a & 0x0F, y = v & 0x0F;
    return x < y && x + y <= 16;
}

// The 8-bit operand of an instruction from the state before it.
uint8_t operand_before(const Machine& m, Table t, unsigned code, unsigned r) {
    const cpu_state& s = m.state;
    const uint16_t pc = get_pc(&s);
    if (t == Table::dd || t == Table::fd) {
        const uint16_t index = t == Table::dd ? get_ix(&s) : get_iy(&s);
        return m.memory[static_cast<uint16_t>(index + static_cast<int8_t>(m.memory[uint16_t(pc + 2)]))];
    }
    if (t == Table::base && (code & 0xC7) == 0xC6) return m.memory[uint16_t(pc + 1)];
    const uint8_t regs[8] = {s.b, s.c, s.d, s.e, s.h, s.l, m.memory[get_hl(&s)], s.a};
    return regs[r & 7];
}

OwnFlags own_flags(const Machine& before, Table t, unsigned code, const Reference& after) {
    OwnFlags own;
    const cpu_state& s = before.state;
    const unsigned y = (code >> 3) & 7;
    const bool carry = s.flag_c == 1;
    const bool base_alu = t == Table::base && ((code & 0xC0) == 0x80 || (code & 0xC7) == 0xC6);
    const bool index_alu = (t == Table::dd || t == Table::fd) && code >= 0x86 && code <= 0xBE;
    if (base_alu || index_alu) {
        const uint8_t v = operand_before(before, t, code, code & 7);
        if (y == 2 || y == 7 || (y == 3 && !carry)) own.set(H, half_borrow_rule(s.a, v));  // SUB, CP, SBC c=0
        if (y == 5) own.set(H, true);                                                      // XOR
    }
    const bool base_inc_dec = t == Table::base && (code & 0xC6) == 0x04;
    const bool index_inc_dec = (t == Table::dd || t == Table::fd) && (code == 0x34 || code == 0x35);
    if (base_inc_dec || index_inc_dec) {
        const uint8_t v = operand_before(before, t, code, y);
        const bool inc = (code & 1) == 0;
        own.set(PV, inc ? (v == 0x7F || v == 0xFF) : (v == 0x80 || v == 0x00));
    }
    const bool bit_test =
        (t == Table::cb && (code & 0xC0) == 0x40) || ((t == Table::ddcb || t == Table::fdcb) && (code & 0xC0) == 0x40);
    if (bit_test) {
        own.set(S, s.flag_s != 1);
        own.set(PV, s.flag_pv != 1);
    }
    const bool add16 = (t == Table::base || t == Table::dd || t == Table::fd) && (code & 0xCF) == 0x09;
    const bool adc16 = t == Table::ed && (code & 0xCF) == 0x4A;
    if (add16 || adc16) {
        unsigned p = get_hl(&s);
        if (t == Table::dd) p = get_ix(&s);
        if (t == Table::fd) p = get_iy(&s);
        const unsigned sources[4] = {get_bc(&s), get_de(&s), p, get_sp(&s)};
        const unsigned q = sources[(code >> 4) & 3];
        const unsigned c = adc16 && carry ? 1 : 0;
        own.set(H, (p & 0x0FFF) + (q & 0x0FFF) + c > 0x0FFF || s.flag_h == 1);
    }
    if (t == Table::ed && code >= 0xA0 && (code & 3) == 1) {  // CPI CPD CPIR CPDR: the last byte compared
        const uint16_t hl_after = z80ex_get_reg(after.cpu, regHL);
        const uint16_t last = (code & 0x08) ? uint16_t(hl_after + 1) : uint16_t(hl_after - 1);
        own.set(H, half_borrow_rule(s.a, after.memory[last]));
    }
    return own;
}

// ---- Running the cases ----------------------------------------------------

std::string describe(const Machine& m, const std::vector<uint8_t>& bytes, Table t, unsigned code) {
    std::ostringstream out;
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s %02X at %04X, bytes", dispatch_table_of(t).name, code, get_pc(&m.state));
    out << buf;
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, " %02X", b);
        out << buf;
    }
    const cpu_state& s = m.state;
    std::snprintf(buf, sizeof buf, "; before A=%02X F=%02X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X SP=%04X (HL)=%02X",
                  s.a, s.f, get_bc(&s), get_de(&s), get_hl(&s), get_ix(&s), get_iy(&s), get_sp(&s),
                  m.memory[get_hl(&s)]);
    out << buf;
    return out.str();
}

void randomise(Machine& m, std::mt19937& random, Table t, unsigned code) {
    auto byte = [&] { return static_cast<uint8_t>(random()); };
    // Edge values turn up more often than chance would give them.
    auto interesting = [&] {
        constexpr uint8_t edges[] = {0x00, 0x01, 0x0F, 0x10, 0x7F, 0x80, 0x81, 0xFF};
        return random() % 4 == 0 ? edges[random() % 8] : byte();
    };
    cpu_state& s = m.state;
    s.a = interesting();
    s.b = interesting();
    s.c = byte();
    s.d = byte();
    s.e = byte();
    s.h = byte();
    s.l = byte();
    s.f = static_cast<uint8_t>(byte() & 0xD7);
    unpack_flags(&s);
    s.ix_hi = byte();
    s.ix_lo = byte();
    s.iy_hi = byte();
    s.iy_lo = byte();
    s.alt_a = byte();
    s.alt_f = static_cast<uint8_t>(byte() & 0xD7);
    s.alt_b = byte();
    s.alt_c = byte();
    s.alt_d = byte();
    s.alt_e = byte();
    s.alt_h = byte();
    s.alt_l = byte();
    set_sp(&s, random());
    set_pc(&s, random());
    s.i = byte();
    s.iff1 = static_cast<uint8_t>(random() & 1);
    s.iff2 = static_cast<uint8_t>(random() & 1);
    s.int_mode = static_cast<uint8_t>(random() % 3);
    s.running = 1;
    if (t == Table::ed && code >= 0xA0) {
        // Block instructions: a short count, and a repeating transfer kept
        // away from its own code.
        set_bc(&s, 1 + random() % 40);
        const uint16_t pc = get_pc(&s);
        for (;;) {
            const unsigned de = get_de(&s), step = (code & 0x08) ? 0xFFFFu : 1u;
            bool clear = true;
            for (unsigned k = 0; k < get_bc(&s); ++k) {
                const uint16_t target = static_cast<uint16_t>(de + k * step);
                if (static_cast<uint16_t>(target - pc) < 2) clear = false;
            }
            if (clear) break;
            set_de(&s, random());
        }
    }
}

void compare_one(const std::vector<uint8_t>& image, std::mt19937& random, Instruction ins, Reference& ref, Machine& m) {
    m.memory = image;
    randomise(m, random, ins.table, ins.code);
    const DispatchTable& table = dispatch_table_of(ins.table);
    std::vector<uint8_t> bytes = instruction_bytes(table, ins.code, table.displaced ? uint8_t(random()) : 0);
    if (!table.displaced) {
        bytes.push_back(static_cast<uint8_t>(random()));
        bytes.push_back(static_cast<uint8_t>(random()));
    }
    m.load(get_pc(&m.state), bytes);
    const Machine before = m;
    ref.memory = m.memory;
    ref.load(m.state);

    m.state.memory_map = m.memory.data();
    m.step();
    ref.run_instruction(block_repeats(ins.table, ins.code));

    const std::string what = describe(before, bytes, ins.table, ins.code);
    const OwnFlags own = own_flags(before, ins.table, ins.code, ref);
    const uint16_t ref_af = z80ex_get_reg(ref.cpu, regAF);
    const uint8_t expected_f = static_cast<uint8_t>(((ref_af & 0xD7) & ~own.mask) | own.value);
    ASSERT_STREQ(m.state.error_text, "") << what;
    EXPECT_EQ(m.state.a, ref_af >> 8) << "A; " << what;
    EXPECT_EQ(m.state.f, expected_f) << "F; " << what;
    // clang-format off
    const struct { const char* name; uint16_t engine; Z80_REG_T reg; } pairs[] = {
        {"BC", get_bc(&m.state), regBC}, {"DE", get_de(&m.state), regDE}, {"HL", get_hl(&m.state), regHL},
        {"IX", get_ix(&m.state), regIX}, {"IY", get_iy(&m.state), regIY}, {"SP", get_sp(&m.state), regSP},
        {"PC", get_pc(&m.state), regPC}, {"BC'", pair_value(m.state.alt_b, m.state.alt_c), regBC_},
        {"DE'", pair_value(m.state.alt_d, m.state.alt_e), regDE_}, {"HL'", pair_value(m.state.alt_h, m.state.alt_l), regHL_},
    };
    // clang-format on
    for (const auto& p : pairs) EXPECT_EQ(p.engine, z80ex_get_reg(ref.cpu, p.reg)) << p.name << "; " << what;
    const uint16_t ref_alt_af = z80ex_get_reg(ref.cpu, regAF_);
    EXPECT_EQ(m.state.alt_a, ref_alt_af >> 8) << "A'; " << what;
    EXPECT_EQ(m.state.alt_f, ref_alt_af & 0xD7) << "F'; " << what;
    EXPECT_EQ(m.state.i, z80ex_get_reg(ref.cpu, regI)) << "I; " << what;
    EXPECT_EQ(m.state.int_mode, z80ex_get_reg(ref.cpu, regIM)) << "IM; " << what;
    // RETI returns without touching the flip-flops here, as its manual entry
    // says; the reference copies IFF2 into IFF1 as the chip does.
    if (!(ins.table == Table::ed && ins.code == 0x4D)) {
        EXPECT_EQ(m.state.iff1, z80ex_get_reg(ref.cpu, regIFF1)) << "IFF1; " << what;
        EXPECT_EQ(m.state.iff2, z80ex_get_reg(ref.cpu, regIFF2)) << "IFF2; " << what;
    }
    if (m.memory != ref.memory) {
        for (unsigned a = 0; a < 0x10000; ++a) {
            if (m.memory[a] != ref.memory[a]) {
                ADD_FAILURE() << "memory at " << a << " is " << unsigned(m.memory[a]) << ", reference "
                              << unsigned(ref.memory[a]) << "; " << what;
                break;
            }
        }
    }
}

class AgainstReference : public testing::TestWithParam<Table> {};

TEST_P(AgainstReference, EveryHandledCodeFromRandomStates) {
    const Table t = GetParam();
    std::mt19937 random(0xED170 + static_cast<unsigned>(t));
    std::vector<uint8_t> image(0x10000);
    for (uint8_t& b : image) b = static_cast<uint8_t>(random());
    Reference ref;
    Machine m;
    constexpr int cases_per_code = 24;
    int compared = 0;
    for (unsigned code = 0; code < 256; ++code) {
        if (!runs_an_instruction(dispatch_table_of(t), code) || !compared_with_reference(t, code)) continue;
        for (int n = 0; n < cases_per_code; ++n) {
            compare_one(image, random, {t, code}, ref, m);
            if (HasFailure()) return;  // one clear report rather than thousands
        }
        ++compared;
    }
    const int expected[] = {249, 248, 39, 39, 33, 31, 31};  // handled codes less the ones left to the cases
    EXPECT_EQ(compared, expected[static_cast<int>(t)]);
}

// The table's name without blanks ("DDCB").
std::string table_test_name(const testing::TestParamInfo<Table>& info) {
    std::string name = dispatch_table_of(info.param).name;
    std::erase(name, ' ');
    return name;
}

std::vector<Table> every_table() {
    std::vector<Table> ids;
    for (const DispatchTable& t : dispatch_tables) ids.push_back(t.id);
    return ids;
}

INSTANTIATE_TEST_SUITE_P(Tables, AgainstReference, testing::ValuesIn(every_table()), table_test_name);

}  // namespace
}  // namespace editor_test
