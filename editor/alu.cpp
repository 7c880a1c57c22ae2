// The engine's shared arithmetic, rotate and bit routines (see alu.h).
#include "editor/alu.h"

#include "editor/dispatch.h"

namespace {

// Indexed directly by SEL_A to SEL_L (0 to 6), so the order here must follow operand_sel.
uint8_t cpu_state::*const register_field[7] = {
    &cpu_state::a, &cpu_state::b, &cpu_state::c, &cpu_state::d, &cpu_state::e, &cpu_state::h, &cpu_state::l,
};

// The operand a selector names: a register field or a byte of the image.
// The byte after the entry PC (n or d) wraps to 0000H after FFFFH.
uint8_t& operand(cpu_state* s, int sel) {
    if (sel >= SEL_A && sel <= SEL_L) return s->*register_field[sel];
    const unsigned after_entry = get_pc(s) + 1u;
    switch (sel) {
    case SEL_HL_INDIRECT: return memory_at(s, get_hl(s));
    case SEL_IMMEDIATE: return memory_at(s, after_entry);
    case SEL_IX_INDEXED: return memory_at(s, indexed_address(get_ix(s), read_byte(s, after_entry)));
    default: return memory_at(s, indexed_address(get_iy(s), read_byte(s, after_entry)));
    }
}

// PC steps of the routine groups (see alu.h).
int arithmetic_length(int sel) { return sel <= SEL_HL_INDIRECT ? 1 : 2; }
int rotate_length(int sel) { return sel <= SEL_HL_INDIRECT ? 1 : 3; }

uint8_t bit_of(unsigned value, unsigned bit) { return static_cast<uint8_t>((value >> bit) & 1); }
uint8_t as_flag(bool set) { return set ? 1 : 0; }
// Only the value 1 counts as a set carry; any other value of the flag byte reads as clear.
unsigned carry_in(const cpu_state* s) { return s->flag_c == 1 ? 1 : 0; }

void set_sign_zero(cpu_state* s, unsigned result) {
    s->flag_s = bit_of(result, 7);
    s->flag_z = as_flag((result & 0xFF) == 0);
}

// Signed overflow: the result's sign differs from that of both operands. 7FH + 01H = 80H gives FFH
// & 81H & 80H, so it is true. A carry-in needs no argument of its own because it is already in the
// result.
bool add_overflow(unsigned a, unsigned v, unsigned result) { return ((a ^ result) & (v ^ result) & 0x80) != 0; }
// For a subtraction the operands must differ in sign and the result must differ from A: 80H - 01H
// = 7FH overflows.
bool sub_overflow(unsigned a, unsigned v, unsigned result) { return ((a ^ v) & (a ^ result) & 0x80) != 0; }

// A - v - borrow with the flags of SUB / SBC / CP; returns the result.
unsigned subtract(cpu_state* s, unsigned a, unsigned v, unsigned borrow) {
    const unsigned result = (a - v - borrow) & 0xFF;
    set_sign_zero(s, result);
    // With a borrow the low nibble underflows as soon as x <= y, since x - y - 1 is then negative.
    // Without one the engine's own rule applies: x = 1, y = 0FH sums to 16 and sets H, while x =
    // 2, y = 0FH sums to 17 and leaves it 0.
    s->flag_h = as_flag(borrow ? (a & 0x0F) <= (v & 0x0F) : sub_half_borrow(a, v));
    s->flag_pv = as_flag(sub_overflow(a, v, result));
    s->flag_n = 1;
    // Compared at full width, so v = FFH with a borrow makes 100H, which exceeds every A and sets
    // the carry.
    s->flag_c = as_flag(v + borrow > a);
    return result;
}

void logic_flags(cpu_state* s, unsigned result, bool half) {
    set_sign_zero(s, result);
    s->flag_h = as_flag(half);
    set_parity(s, static_cast<int>(result));
    s->flag_n = 0;
    s->flag_c = 0;
}

void add8(cpu_state* s, int sel, unsigned carry) {
    // Both operands are copied before A is written, which lets SEL_A add A to itself: 80H + 80H
    // gives sum 100H, result 00H, with C, Z and P/V set.
    const unsigned a = s->a, v = operand(s, sel);
    const unsigned sum = a + v + carry;
    const unsigned result = sum & 0xFF;
    set_sign_zero(s, result);
    s->flag_h = as_flag((a & 0x0F) + (v & 0x0F) + carry > 0x0F);
    s->flag_pv = as_flag(add_overflow(a, v, result));
    s->flag_n = 0;
    s->flag_c = as_flag(sum > 0xFF);
    s->a = static_cast<uint8_t>(result);
    // PC moves last in each routine because operand() finds immediate and indexed operands
    // relative to the entry PC.
    pc_advance(s, arithmetic_length(sel));
}

// Common frame of the rotates and shifts: result and carry-out from v.
template <typename Op>
void rotate(cpu_state* s, int sel, Op op) {
    // A reference to the register or memory byte, so the result goes back to the place the operand
    // came from, with the address worked out only once.
    uint8_t& target = operand(s, sel);
    const unsigned v = target;
    unsigned carry_out = 0;
    // op may leave bits above bit 7, which the mask drops, and it must fill carry_out, since
    // flag_c is taken from there.
    const unsigned result = op(v, carry_out) & 0xFF;
    set_sign_zero(s, result);
    s->flag_h = 0;
    set_parity(s, static_cast<int>(result));
    s->flag_n = 0;
    s->flag_c = static_cast<uint8_t>(carry_out);
    target = static_cast<uint8_t>(result);
    pc_advance(s, rotate_length(sel));
}

uint16_t pair_of_source(const cpu_state* s, int source) {
    switch (source) {
    case SRC_BC: return get_bc(s);
    case SRC_DE: return get_de(s);
    case SRC_HL: return get_hl(s);
    case SRC_SP: return get_sp(s);
    case SRC_IX: return get_ix(s);
    default: return get_iy(s);
    }
}

}  // namespace

void alu_add8(cpu_state* s, int sel) { add8(s, sel, 0); }
void alu_adc8(cpu_state* s, int sel) { add8(s, sel, carry_in(s)); }

void alu_sub8(cpu_state* s, int sel) {
    s->a = static_cast<uint8_t>(subtract(s, s->a, operand(s, sel), 0));
    pc_advance(s, arithmetic_length(sel));
}

void alu_sbc8(cpu_state* s, int sel) {
    // carry_in is evaluated as an argument, so the old carry is read before subtract overwrites
    // flag_c.
    s->a = static_cast<uint8_t>(subtract(s, s->a, operand(s, sel), carry_in(s)));
    pc_advance(s, arithmetic_length(sel));
}

void alu_cp8(cpu_state* s, int sel) {
    // Only the flags matter for a compare; the result is dropped and A keeps its value.
    subtract(s, s->a, operand(s, sel), 0);
    pc_advance(s, arithmetic_length(sel));
}

void alu_and8(cpu_state* s, int sel) {
    s->a = static_cast<uint8_t>(s->a & operand(s, sel));
    logic_flags(s, s->a, true);
    pc_advance(s, arithmetic_length(sel));
}

void alu_xor8(cpu_state* s, int sel) {
    s->a = static_cast<uint8_t>(s->a ^ operand(s, sel));
    logic_flags(s, s->a, true);  // H is 1 after XOR in this engine, as after AND
    pc_advance(s, arithmetic_length(sel));
}

void alu_or8(cpu_state* s, int sel) {
    s->a = static_cast<uint8_t>(s->a | operand(s, sel));
    logic_flags(s, s->a, false);
    pc_advance(s, arithmetic_length(sel));
}

// flag_c is left untouched here and in alu_dec8, so a carry survives a counting loop.
void alu_inc8(cpu_state* s, int sel) {
    uint8_t& target = operand(s, sel);
    const unsigned v = target;
    const unsigned result = (v + 1) & 0xFF;
    set_sign_zero(s, result);
    s->flag_h = as_flag((v & 0x0F) == 0x0F);
    s->flag_pv = as_flag(v == 0x7F || v == 0xFF);
    s->flag_n = 0;
    target = static_cast<uint8_t>(result);
    pc_advance(s, arithmetic_length(sel));
}

void alu_dec8(cpu_state* s, int sel) {
    uint8_t& target = operand(s, sel);
    const unsigned v = target;
    // For v = 0 the unsigned subtraction wraps and the mask leaves FFH.
    const unsigned result = (v - 1) & 0xFF;
    set_sign_zero(s, result);
    s->flag_h = as_flag((v & 0x0F) == 0);
    s->flag_pv = as_flag(v == 0x80 || v == 0x00);
    s->flag_n = 1;
    target = static_cast<uint8_t>(result);
    pc_advance(s, arithmetic_length(sel));
}

// Tests without writing back. mask is applied as given rather than as a bit number: 08H against
// F7H yields 0 and sets Z. flag_c is kept.
void alu_bit(cpu_state* s, int sel, int mask) {
    const unsigned v = operand(s, sel);
    s->flag_s = as_flag(s->flag_s != 1);  // inverted at every BIT
    s->flag_z = as_flag((v & static_cast<unsigned>(mask)) == 0);
    s->flag_h = 1;
    s->flag_pv = as_flag(s->flag_pv != 1);  // inverted at every BIT
    s->flag_n = 0;
    pc_advance(s, rotate_length(sel));
}

void rot_rlc(cpu_state* s, int sel) {
    rotate(s, sel, [](unsigned v, unsigned& c) {
        // The bit that leaves at the top is both the carry and the new bit 0: 81H becomes 03H with
        // the carry set.
        c = v >> 7;
        return v << 1 | c;
    });
}
void rot_rrc(cpu_state* s, int sel) {
    rotate(s, sel, [](unsigned v, unsigned& c) {
        c = v & 1;
        return v >> 1 | c << 7;
    });
}
void rot_rl(cpu_state* s, int sel) {
    // The old carry must be captured before rotate() replaces flag_c; it enters at bit 0 here and
    // at bit 7 in rot_rr.
    const unsigned old = carry_in(s);
    rotate(s, sel, [old](unsigned v, unsigned& c) {
        c = v >> 7;
        return v << 1 | old;
    });
}
void rot_rr(cpu_state* s, int sel) {
    const unsigned old = carry_in(s);
    rotate(s, sel, [old](unsigned v, unsigned& c) {
        c = v & 1;
        return v >> 1 | old << 7;
    });
}
void rot_sla(cpu_state* s, int sel) {
    rotate(s, sel, [](unsigned v, unsigned& c) {
        c = v >> 7;
        return v << 1;
    });
}
void rot_sra(cpu_state* s, int sel) {
    rotate(s, sel, [](unsigned v, unsigned& c) {
        c = v & 1;
        // Bit 7 is put back so that the sign is kept: 81H becomes C0H with the carry set, where
        // rot_srl gives 40H.
        return v >> 1 | (v & 0x80);
    });
}
void rot_srl(cpu_state* s, int sel) {
    rotate(s, sel, [](unsigned v, unsigned& c) {
        c = v & 1;
        return v >> 1;
    });
}

// S, Z and P/V are not touched by this addition, unlike in alu_adc16. Any destination other than
// DEST_IX and DEST_IY means HL.
void alu_add16(cpu_state* s, int destination, int source) {
    const unsigned p = destination == DEST_IX ? get_ix(s) : destination == DEST_IY ? get_iy(s) : get_hl(s);
    const unsigned q = pair_of_source(s, source);
    const unsigned sum = p + q;
    if ((p & 0x0FFF) + (q & 0x0FFF) > 0x0FFF) s->flag_h = 1;  // otherwise H is left alone
    s->flag_n = 0;
    s->flag_c = as_flag(sum > 0xFFFF);
    if (destination == DEST_IX)
        set_ix(s, sum);
    else if (destination == DEST_IY)
        set_iy(s, sum);
    else
        set_hl(s, sum);
    pc_advance(s, 1);
}

// Sets S, Z and P/V from the whole 16-bit result. HL = 7FFFH plus 0000H with the carry set gives
// 8000H: S, P/V and H become 1, Z and C become 0.
void alu_adc16(cpu_state* s, int source) {
    const unsigned p = get_hl(s), q = pair_of_source(s, source), c = carry_in(s);
    const unsigned sum = p + q + c;
    const unsigned result = sum & 0xFFFF;
    s->flag_s = as_flag((result & 0x8000) != 0);
    s->flag_z = as_flag(result == 0);
    if ((p & 0x0FFF) + (q & 0x0FFF) + c > 0x0FFF) s->flag_h = 1;  // otherwise H is left alone
    s->flag_pv = as_flag(((p ^ result) & (q ^ result) & 0x8000) != 0);
    s->flag_n = 0;
    s->flag_c = as_flag(sum > 0xFFFF);
    set_hl(s, result);
    pc_advance(s, 1);
}
