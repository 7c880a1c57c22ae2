// ed_table: the instructions after the EDH prefix, indexed by the second
// byte; 56 codes are instructions, the rest op_invalid. The I/O forms only
// describe themselves as unavailable, since this engine has no ports.
#include "editor/alu.h"
#include "editor/dispatch.h"

namespace {

struct ed_row {
    unsigned code;
    const char* text;
};

constexpr ed_row ed_rows[] = {
    {0x40, "IN B,(C) **This Function Is Currently Unavailable**"},
    {0x48, "IN C,(C) **This Function Is Currently Unavailable**"},
    {0x50, "IN D,(C) **This Function Is Currently Unavailable**"},
    {0x58, "IN E,(C) **This Function Is Currently Unavailable**"},
    {0x60, "IN H,(C) **This Function Is Currently Unavailable**"},
    {0x68, "IN L,(C) **This Function Is Currently Unavailable**"},
    {0x78, "IN A,(C) **This Function Is Currently Unavailable**"},
    {0x41, "OUT (C),B **This Function Is Currently Unavailable**"},
    {0x49, "OUT (C),C **This Function Is Currently Unavailable**"},
    {0x51, "OUT (C),D **This Function Is Currently Unavailable**"},
    {0x59, "OUT (C),E **This Fuction Is Currently Unavailable**"},
    {0x61, "OUT (C),H **This Function Is Currently Unavailable**"},
    {0x69, "OUT (C),L **This Function Is Currently Unavailable**"},
    {0x79, "OUT (C),A **This Function Is Currently Unavailable**"},
    {0x42, "SBC HL,BC"},
    {0x52, "SBC HL,DE"},
    {0x62, "SBC HL,HL"},
    {0x72, "SBC HL,SP"},
    {0x4A, "ADC HL,BC"},
    {0x5A, "ADC HL,DE"},
    {0x6A, "ADC HL,HL"},
    {0x7A, "ADC HL,SP"},
    {0x43, "LD (nn),BC : nn = %.4Xh"},
    {0x53, "LD (nn),DE : nn = %.4Xh"},
    {0x73, "LD (nn),SP : nn = %.4Xh"},
    {0x4B, "LD BC,(nn) : nn = %.4Xh"},
    {0x5B, "LD DE,(nn) : nn = %.4Xh"},
    {0x7B, "LD SP,(nn) : nn = %.4Xh"},
    {0x44, "NEG"},
    {0x45, "RETN"},
    {0x4D, "RETI"},
    {0x46, "IM 0"},
    {0x56, "IM 1"},
    {0x5E, "IM 2"},
    {0x47, "LD I,A"},
    {0x4F, "LD R,A"},
    {0x57, "LD A,I"},
    {0x5F, "LD A,R"},
    {0x67, "RRD"},
    {0x6F, "RLD"},
    {0xA0, "LDI"},
    {0xA8, "LDD"},
    {0xB0, "LDIR"},
    {0xB8, "LDDR"},
    {0xA1, "CPI"},
    {0xA9, "CPD"},
    {0xB1, "CPIR"},
    {0xB9, "CPDR"},
    {0xA2, "INI **Function is Currently Unavailable**"},
    {0xA3, "OUTI **Function Is Currently Unavailable**"},
    {0xAA, "IND **Function Is Currently Unavailable**"},
    {0xAB, "OUTD **Function Is Currently Unavailable**"},
    {0xB2, "INIR **This Function Is Currently Unavailable**"},
    {0xB3, "OTIR **This Function Is Currently Unavailable**"},
    {0xBA, "INDR **This Function Is Currently Unavailable**"},
    {0xBB, "OTDR **This Function Is Currently Unavailable**"},
};

constexpr const char* ed_text(unsigned code) {
    for (const ed_row& row : ed_rows)
        if (row.code == code) return row.text;
    return nullptr;
}

constexpr bool ed_valid(unsigned code) { return ed_text(code) != nullptr; }

constexpr bool is_io(unsigned code) {
    return (code >= 0x40 && code < 0x80 && (code & 6) == 0) || (code >= 0xA0 && (code & 3) >= 2);
}

// SBC HL,rr with the Z80's flags: H is the borrow out of bit 12, P/V the
// signed overflow, C the borrow of the whole subtraction.
void subtract_with_carry16(cpu_state* s, unsigned p_index) {
    const unsigned p = get_hl(s), v = get_pair(s, p_index), c = s->flag_c == 1 ? 1 : 0;
    const unsigned result = (p - v - c) & 0xFFFF;
    s->flag_s = static_cast<uint8_t>(result >> 15);
    s->flag_z = result == 0 ? 1 : 0;
    s->flag_h = (p & 0x0FFF) < (v & 0x0FFF) + c ? 1 : 0;
    s->flag_pv = ((p ^ v) & (p ^ result) & 0x8000) != 0 ? 1 : 0;
    s->flag_n = 1;
    s->flag_c = p < v + c ? 1 : 0;
    set_hl(s, result);
}

void set_sign_zero_parity(cpu_state* s, uint8_t value) {
    s->flag_s = value >> 7;
    s->flag_z = value == 0 ? 1 : 0;
    set_parity(s, value);
}

// One transfer step of LDI/LDD/LDIR/LDDR: copies the byte at HL to DE,
// moves HL and DE by step and counts BC down by one.
void transfer_step(cpu_state* s, unsigned step) {
    write_byte(s, get_de(s), read_byte(s, get_hl(s)));
    set_hl(s, get_hl(s) + step);
    set_de(s, get_de(s) + step);
    set_bc(s, get_bc(s) - 1u);
}

// One compare step of CPI/CPD/CPIR/CPDR: A against (HL) by CP's rules, with
// the carry left alone; HL moves by step and BC counts down by one.
void compare_step(cpu_state* s, unsigned step) {
    const uint8_t carry = s->flag_c;
    const uint16_t pc = get_pc(s);
    alu_cp8(s, SEL_HL_INDIRECT);
    set_pc(s, pc);
    s->flag_c = carry;
    set_hl(s, get_hl(s) + step);
    set_bc(s, get_bc(s) - 1u);
}

template <unsigned Code>
struct ed_op {
    static constexpr unsigned y = (Code >> 3) & 7, p = y >> 1, z = Code & 7;
    static constexpr trace_pattern pattern = make_pattern({ed_text(Code) ? ed_text(Code) : ""});
    static constexpr trace_format format = compile_trace(pattern);
    // Block instructions: bit 3 of the code set steps down, clear steps up;
    // bit 4 set repeats.
    static constexpr unsigned block_step = (Code & 0x08) ? 0xFFFFu : 1u;
    static constexpr bool block_repeats = (Code & 0x10) != 0;

    static void run(cpu_state* s) {
        if constexpr (is_io(Code)) {
            pc_advance(s, 1);
        } else if constexpr (Code < 0x80 && z == 2) {
            if constexpr (Code & 0x08)
                alu_adc16(s, static_cast<int>(p));
            else {
                subtract_with_carry16(s, p);
                pc_advance(s, 1);
            }
        } else if constexpr (Code < 0x80 && z == 3) {  // LD (nn),rr / LD rr,(nn)
            const uint16_t nn = next_word(s);
            pc_advance(s, 1);
            if constexpr (Code & 0x08) {
                set_pair(s, p, pair_value(read_byte(s, nn + 1u), read_byte(s, nn)));
            } else {
                const uint16_t v = get_pair(s, p);
                write_byte(s, nn, v);
                write_byte(s, nn + 1u, v >> 8);
            }
            write_trace(s, format, nn);
            return;
        } else if constexpr (Code == 0x44) {  // NEG, with the Z80's C and H
            const unsigned a = s->a;
            s->a = static_cast<uint8_t>(0u - a);
            s->flag_s = s->a >> 7;
            s->flag_z = s->a == 0 ? 1 : 0;
            s->flag_h = (a & 0x0F) != 0 ? 1 : 0;
            s->flag_pv = a == 0x80 ? 1 : 0;
            s->flag_n = 1;
            s->flag_c = a != 0 ? 1 : 0;
            pc_advance(s, 1);
        } else if constexpr (Code == 0x45 || Code == 0x4D) {  // RETN, RETI
            set_pc(s, pop_word(s));
            if constexpr (Code == 0x45) s->iff1 = s->iff2;
        } else if constexpr (Code == 0x46 || Code == 0x56 || Code == 0x5E) {
            s->int_mode = Code == 0x46 ? 0 : Code == 0x56 ? 1 : 2;
            pc_advance(s, 1);
        } else if constexpr (Code == 0x47) {
            s->i = s->a;
            pc_advance(s, 1);
        } else if constexpr (Code == 0x4F) {
            s->r = s->a;
            pc_advance(s, 1);
        } else if constexpr (Code == 0x57 || Code == 0x5F) {  // LD A,I / LD A,R
            s->a = Code == 0x57 ? s->i : s->r;
            set_sign_zero_parity(s, s->a);
            s->flag_h = 0;
            s->flag_pv = s->iff2 == 1 ? 1 : 0;
            s->flag_n = 0;
            pc_advance(s, 1);
        } else if constexpr (Code == 0x67 || Code == 0x6F) {  // RRD / RLD
            uint8_t& m = memory_at(s, get_hl(s));
            const unsigned a = s->a, old = m;
            if constexpr (Code == 0x67) {
                s->a = static_cast<uint8_t>((a & 0xF0) | (old & 0x0F));
                m = static_cast<uint8_t>(a << 4 | old >> 4);
            } else {
                m = static_cast<uint8_t>(old << 4 | (a & 0x0F));
                s->a = static_cast<uint8_t>((a & 0xF0) | old >> 4);
            }
            set_sign_zero_parity(s, s->a);
            s->flag_h = 0;
            s->flag_n = 0;
            pc_advance(s, 1);
        } else if constexpr (Code >= 0xA0 && (Code & 3) == 0) {  // LDI LDD LDIR LDDR
            if constexpr (block_repeats) {
                // One step runs the whole repetition; BC = 0 moves nothing.
                while (get_bc(s) != 0) transfer_step(s, block_step);
                s->flag_pv = 0;
            } else {
                transfer_step(s, block_step);
                s->flag_pv = get_bc(s) != 0 ? 1 : 0;
            }
            s->flag_h = 0;
            s->flag_n = 0;
            pc_advance(s, 1);
        } else if constexpr (Code >= 0xA0 && (Code & 3) == 1) {  // CPI CPD CPIR CPDR
            if constexpr (block_repeats) {
                // BC = 0 at the start runs through all 65,536 bytes at most.
                do compare_step(s, block_step);
                while (get_bc(s) != 0 && s->flag_z != 1);
            } else {
                compare_step(s, block_step);
            }
            s->flag_pv = get_bc(s) != 0 ? 1 : 0;
            s->flag_n = 1;
            pc_advance(s, 1);
        }
        copy_trace(s, pattern);
    }
};

}  // namespace

const dispatch_table ed_table = make_dispatch_table<ed_op>(ed_valid, std::make_index_sequence<256>{});
