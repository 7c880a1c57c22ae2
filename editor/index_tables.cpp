// dd_table and fd_table: the instructions after the DDH (IX) and FDH (IY)
// prefixes, indexed by the second byte. Both tables hold the same 39 codes and
// the same work on their own index register; the rest of each table is
// op_invalid. (The DD CB / FD CB forms have tables of their own.)
#include "editor/alu.h"
#include "editor/dispatch.h"

namespace {

// The conversions in text must match, in number and order, the arguments that run passes to
// write_trace: a text with d takes the byte and then its signed value, and 0x36 takes n as a
// third.
struct index_row {
    unsigned code;
    const char* text;  // the DD form
};

// This list alone decides which codes are valid, through index_valid. A new row therefore needs a
// branch in index_op::run as well; the static_assert there stops the build if the code would fall
// through to LD SP,IX.
constexpr index_row dd_rows[] = {
    {0x09, "ADD IX,BC"},
    {0x19, "ADD IX,DE"},
    {0x21, "LD IX,nn : nn = %.4Xh"},
    {0x22, "LD (nn),IX : nn = %.4Xh"},
    {0x23, "INC IX"},
    {0x29, "ADD IX,IX"},
    {0x2A, "LD IX,(nn) : nn = %.4Xh"},
    {0x2B, "DEC IX"},
    {0x34, "INC (IX+d) : d = %.2Xh (%d)"},
    {0x35, "DEC (IX+d) : d = %.2Xh (%d)"},
    {0x36, "LD (IX+d),n : d = %.2Xh (%d) : n = %.2Xh"},
    {0x39, "ADD IX,SP"},
    {0x46, "LD B,(IX+d) : d = %.2Xh (%d)"},
    {0x4E, "LD C,(IX+d) : d = %.2Xh (%d)"},
    {0x56, "LD D,(IX+d) : d = %.2Xh (%d)"},
    {0x5E, "LD E,(IX+d) : d = %.2Xh (%d)"},
    {0x66, "LD H,(IX+d) : d = %.2Xh (%d)"},
    {0x6E, "LD L,(IX+d) : d = %.2Xh (%d)"},
    {0x70, "LD (IX+d),B : d = %.2Xh (%d)"},
    {0x71, "LD (IX+d),C : d = %.2Xh (%d)"},
    {0x72, "LD (IX+d),D : d = %.2Xh (%d)"},
    {0x73, "LD (IX+d),E : d = %.2Xh (%d)"},
    {0x74, "LD (IX+d),H : d = %.2Xh (%d)"},
    {0x75, "LD (IX+d),L : d = %.2Xh (%d)"},
    {0x77, "LD (IX+d),A : d = %.2Xh (%d)"},
    {0x7E, "LD A,(IX+d) : d = %.2Xh (%d)"},
    {0x86, "ADD A,(IX+d) : d = %.2Xh (%d)"},
    {0x8E, "ADC A,(IX+d) : d = %.2Xh (%d)"},
    {0x96, "SUB A,(IX+d) : d = %.2Xh (%d)"},
    {0x9E, "SBC A,(IX+d) : d = %.2Xh (%d)"},
    {0xA6, "AND (IX+d) : d = %.2Xh (%d)"},
    {0xAE, "XOR (IX+d) : d = %.2Xh (%d)"},
    {0xB6, "OR (IX+d) : d = %.2Xh (%d)"},
    {0xBE, "CP (IX+d) : d = %.2Xh (%d)"},
    {0xE1, "POP IX"},
    {0xE3, "EX (SP),IX"},
    {0xE5, "PUSH IX"},
    {0xE9, "JP IX"},
    {0xF9, "LD SP,IX"},
};

// FD texts that are not simply the DD text with IY for IX.
constexpr index_row fd_own_rows[] = {
    {0x36, "LD (IY+d),n : d = %.2Xh (%d): n = %.2Xh"},
    {0x74, "LD (IY+d),H : d = %.2Xh (%d) "},
    {0xE9, "JP (IY)"},
};

constexpr const char* find_text(const index_row* first, const index_row* last, unsigned code) {
    for (; first != last; ++first)
        if (first->code == code) return first->text;
    return nullptr;
}

// fd_own_rows is not asked: its codes 0x36, 0x74 and 0xE9 also stand in dd_rows, so one test
// serves both tables. A code added only there would stay invalid.
constexpr bool index_valid(unsigned code) { return find_text(std::begin(dd_rows), std::end(dd_rows), code) != nullptr; }

constexpr trace_pattern index_pattern(unsigned code, bool iy) {
    if (iy) {
        if (const char* own = find_text(std::begin(fd_own_rows), std::end(fd_own_rows), code))
            return make_pattern({own});
    }
    const char* text = find_text(std::begin(dd_rows), std::end(dd_rows), code);
    // A code without a row gets an empty pattern, so the pattern can still be built when index_op
    // is instantiated for such a code.
    trace_pattern out = make_pattern({text ? text : ""});
    if (iy) {
        // Each IX in the text is changed, so ADD IX,IX becomes ADD IY,IY. Looking at n + 1 stays
        // inside the text, because the terminator is at most one further.
        for (std::size_t n = 0; out.text[n] != '\0'; ++n)
            if (out.text[n] == 'I' && out.text[n + 1] == 'X') out.text[n + 1] = 'Y';
    }
    return out;
}

// The order is that of bits 3 to 5 of the code, so y is the index: 0xAE is 10 101 110 in binary,
// which gives y = 5 and alu_xor8.
constexpr void (*alu_routines[8])(cpu_state*, int) = {
    alu_add8, alu_adc8, alu_sub8, alu_sbc8, alu_and8, alu_xor8, alu_or8, alu_cp8,
};

template <unsigned Code, bool IY>
struct index_op {
    // For LD r,(IX+d) the register number is y and z is 6; for LD (IX+d),r it is z. 0x4E gives y =
    // 1, z = 6 (load C), and 0x71 gives y = 6, z = 1 (store C).
    static constexpr unsigned y = (Code >> 3) & 7, z = Code & 7;
    static constexpr trace_pattern pattern = index_pattern(Code, IY);
    static constexpr trace_format format = compile_trace(pattern);
    static constexpr int indexed_sel = IY ? SEL_IY_INDEXED : SEL_IX_INDEXED;

    static uint16_t get_index(const cpu_state* s) { return IY ? get_iy(s) : get_ix(s); }
    static void set_index(cpu_state* s, unsigned v) {
        if constexpr (IY)
            set_iy(s, v);
        else
            set_ix(s, v);
    }

    // The byte at index + d, d at PC + 1.
    static uint8_t& indexed_byte(cpu_state* s, uint8_t d) { return memory_at(s, indexed_address(get_index(s), d)); }

    // d is shown raw and as a signed offset: FEh prints as FEh (-2).
    static void trace_with_d(cpu_state* s, uint8_t d) { write_trace(s, format, d, static_cast<int8_t>(d)); }

    static void fixed_one_byte(cpu_state* s) {
        pc_advance(s, 1);
        copy_trace(s, pattern);
    }

    static void run(cpu_state* s) {
        // The odd y keeps out 0x21, whose z is also 1 but whose y is 4. What passes is 0x09, 0x19,
        // 0x29 and 0x39.
        if constexpr (z == 1 && (y & 1) && Code < 0x40) {  // ADD IX,rr
            constexpr int source = Code == 0x09   ? SRC_BC
                                   : Code == 0x19 ? SRC_DE
                                   : Code == 0x39 ? SRC_SP
                                                  : (IY ? SRC_IY : SRC_IX);
            alu_add16(s, IY ? DEST_IY : DEST_IX, source);
            copy_trace(s, pattern);
        } else if constexpr (Code == 0x21 || Code == 0x22 || Code == 0x2A) {
            const uint16_t nn = next_word(s);
            pc_advance(s, 1);
            if constexpr (Code == 0x21) {  // LD IX,nn
                set_index(s, nn);
            } else if constexpr (Code == 0x22) {  // LD (nn),IX
                const uint16_t v = get_index(s);
                // Low byte first: IX = 1234h puts 34h at nn and 12h at nn + 1.
                write_byte(s, nn, v);
                write_byte(s, nn + 1u, v >> 8);
            } else {  // LD IX,(nn)
                set_index(s, pair_value(read_byte(s, nn + 1u), read_byte(s, nn)));
            }
            write_trace(s, format, Code == 0x21 ? get_index(s) : nn);
        } else if constexpr (Code == 0x23 || Code == 0x2B) {  // INC IX, DEC IX: no flags
            // Adding FFFFh counts down by one in 16 bits: 0001h + FFFFh = 10000h, so set_index has
            // to keep just the low 16 bits.
            set_index(s, get_index(s) + (Code == 0x23 ? 1u : 0xFFFFu));
            fixed_one_byte(s);
        } else if constexpr (Code == 0x34 || Code == 0x35 || (Code >= 0x86 && Code <= 0xBE)) {
            trace_with_d(s, read_byte(s, get_pc(s) + 1u));
            if constexpr (Code == 0x34)
                alu_inc8(s, indexed_sel);
            else if constexpr (Code == 0x35)
                alu_dec8(s, indexed_sel);
            else
                alu_routines[y](s, indexed_sel);
        } else if constexpr (Code == 0x36) {  // LD (IX+d),n
            const uint8_t d = next_byte(s);
            const uint8_t n = next_byte(s);
            pc_advance(s, 1);
            indexed_byte(s, d) = n;
            write_trace(s, format, d, static_cast<int8_t>(d), n);
        } else if constexpr (Code >= 0x40 && Code < 0x80) {  // LD r,(IX+d) / LD (IX+d),r
            const uint8_t d = next_byte(s);
            trace_with_d(s, d);
            pc_advance(s, 1);
            if constexpr (z == 6)
                register_r(s, y) = indexed_byte(s, d);
            else
                indexed_byte(s, d) = register_r(s, z);
        } else if constexpr (Code == 0xE1) {  // POP IX
            set_index(s, pop_word(s));
            fixed_one_byte(s);
        } else if constexpr (Code == 0xE3) {  // EX (SP),IX
            // The old index value is kept in v because set_index overwrites the register, and that
            // call must read memory before the two stores below change it. With IX = ABCDh and 34h
            // 12h on the stack, IX becomes 1234h and the stack holds CDh ABh; SP does not move.
            const uint16_t sp = get_sp(s), v = get_index(s);
            uint8_t& low = memory_at(s, sp);
            uint8_t& high = memory_at(s, sp + 1u);
            set_index(s, pair_value(high, low));
            low = static_cast<uint8_t>(v);
            high = static_cast<uint8_t>(v >> 8);
            fixed_one_byte(s);
        } else if constexpr (Code == 0xE5) {  // PUSH IX
            push_word(s, get_index(s));
            fixed_one_byte(s);
        } else if constexpr (Code == 0xE9) {  // JP (IX)
            // The register's value is the target; no address is read from memory. PC is replaced
            // whole, so a pc_advance here would skip the target's first byte.
            set_pc(s, get_index(s));
            copy_trace(s, pattern);
        } else {  // LD SP,IX
            // Codes without a row can also end in this branch when instantiated. The assertion
            // lets them pass but refuses a listed code that no branch above took.
            static_assert(Code == 0xF9 || !index_valid(Code));
            set_sp(s, get_index(s));
            fixed_one_byte(s);
        }
    }
};

template <unsigned Code>
using dd_op = index_op<Code, false>;
template <unsigned Code>
using fd_op = index_op<Code, true>;

}  // namespace

const dispatch_table dd_table = make_dispatch_table<dd_op>(index_valid, std::make_index_sequence<256>{});
const dispatch_table fd_table = make_dispatch_table<fd_op>(index_valid, std::make_index_sequence<256>{});
