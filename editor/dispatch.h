#pragma once
// Inside the editor program's engine: the opcode handlers, the seven dispatch
// tables, the prefix handlers and the small helpers every handler shares.
//
// Handler contract: on entry PC is on the code byte by which its table was
// indexed (for the DD CB / FD CB tables: the fourth byte). The handler reads
// its operand bytes after it, does the work on the record and the memory
// image, leaves PC on the next instruction (or the jump target), writes one
// line into trace_text, and changes only the flag bytes the instruction
// defines. F itself is rebuilt by `engine` afterwards.
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "editor/engine.h"

using opcode_handler = void (*)(cpu_state*);
using dispatch_table = std::array<opcode_handler, 256>;

extern const dispatch_table base_table;
extern const dispatch_table cb_table;
extern const dispatch_table dd_table;
extern const dispatch_table ddcb_table;
extern const dispatch_table ed_table;
extern const dispatch_table fd_table;
extern const dispatch_table fdcb_table;

// The prefix handlers (entries CBH, DDH, EDH and FDH of base_table).
void exec_cb(cpu_state* state);
void exec_dd(cpu_state* state);
void exec_ed(cpu_state* state);
void exec_fd(cpu_state* state);

// Every invalid entry of the six prefixed tables: the error texts and
// running = 0; nothing else changes. The prefix handler that called it puts
// PC back on the instruction's first byte, so a further step repeats the
// error rather than running the rest of the bytes as other instructions.
void op_invalid(cpu_state* state);

inline constexpr char invalid_error_text[] = "**** Invalid Execution Operand ****";
inline constexpr char invalid_trace_text[] = "If code was valid Z80 then contact vendor.";

// F from the six flag bytes; bits 5 and 3 always 0.
void pack_flags(cpu_state* state);
// The six flag bytes from F (after POP AF and EX AF,AF').
void unpack_flags(cpu_state* state);
// Sets flag_pv to 1 when the low 8 bits of value hold an even number of 1
// bits, else to 0.
void set_parity(cpu_state* state, int value);

// ---- Register pairs and memory -------------------------------------------

inline uint16_t pair_value(uint8_t hi, uint8_t lo) { return static_cast<uint16_t>(hi << 8 | lo); }

inline uint16_t get_pc(const cpu_state* s) { return pair_value(s->pc_hi, s->pc_lo); }
inline uint16_t get_sp(const cpu_state* s) { return pair_value(s->sp_hi, s->sp_lo); }
inline uint16_t get_bc(const cpu_state* s) { return pair_value(s->b, s->c); }
inline uint16_t get_de(const cpu_state* s) { return pair_value(s->d, s->e); }
inline uint16_t get_hl(const cpu_state* s) { return pair_value(s->h, s->l); }
inline uint16_t get_ix(const cpu_state* s) { return pair_value(s->ix_hi, s->ix_lo); }
inline uint16_t get_iy(const cpu_state* s) { return pair_value(s->iy_hi, s->iy_lo); }

// Writes a 16-bit value into its high and low bytes.
inline void set_pair(uint8_t& hi, uint8_t& lo, unsigned v) {
    hi = uint8_t(v >> 8);
    lo = uint8_t(v);
}
inline void set_pc(cpu_state* s, unsigned v) { set_pair(s->pc_hi, s->pc_lo, v); }
inline void set_sp(cpu_state* s, unsigned v) { set_pair(s->sp_hi, s->sp_lo, v); }
inline void set_bc(cpu_state* s, unsigned v) { set_pair(s->b, s->c, v); }
inline void set_de(cpu_state* s, unsigned v) { set_pair(s->d, s->e, v); }
inline void set_hl(cpu_state* s, unsigned v) { set_pair(s->h, s->l, v); }
inline void set_ix(cpu_state* s, unsigned v) { set_pair(s->ix_hi, s->ix_lo, v); }
inline void set_iy(cpu_state* s, unsigned v) { set_pair(s->iy_hi, s->iy_lo, v); }

// PC + step and SP + step, wrapping at 64 KB: a carry or borrow out of the
// low byte goes into the high byte.
inline void pc_advance(cpu_state* s, int step) { set_pc(s, static_cast<unsigned>(get_pc(s) + step)); }
inline void sp_advance(int step, cpu_state* s) { set_sp(s, static_cast<unsigned>(get_sp(s) + step)); }

// Every address the engine forms is reduced to 16 bits, so an access never
// leaves the image.
inline uint8_t& memory_at(cpu_state* s, unsigned address) { return s->memory_map[address & 0xFFFF]; }
inline uint8_t read_byte(cpu_state* s, unsigned address) { return memory_at(s, address); }
inline void write_byte(cpu_state* s, unsigned address, unsigned value) { memory_at(s, address) = uint8_t(value); }

// The register or memory byte of the 3-bit field r: B C D E H L (HL) A.
inline uint8_t& register_r(cpu_state* s, unsigned r) {
    switch (r & 7) {
    case 0: return s->b;
    case 1: return s->c;
    case 2: return s->d;
    case 3: return s->e;
    case 4: return s->h;
    case 5: return s->l;
    case 6: return memory_at(s, get_hl(s));
    default: return s->a;
    }
}

// The register pair of the 2-bit field p: BC DE HL SP.
inline uint16_t get_pair(const cpu_state* s, unsigned p) {
    switch (p) {
    case 0: return get_bc(s);
    case 1: return get_de(s);
    case 2: return get_hl(s);
    default: return get_sp(s);
    }
}
inline void set_pair(cpu_state* s, unsigned p, unsigned v) {
    switch (p) {
    case 0: set_bc(s, v); break;
    case 1: set_de(s, v); break;
    case 2: set_hl(s, v); break;
    default: set_sp(s, v); break;
    }
}

// Steps PC onto the next byte and reads it.
inline uint8_t next_byte(cpu_state* s) {
    pc_advance(s, 1);
    return read_byte(s, get_pc(s));
}
// Steps PC over a word operand (low byte first) and returns it; PC is left on
// its high byte.
inline uint16_t next_word(cpu_state* s) {
    const uint8_t lo = next_byte(s);
    return pair_value(next_byte(s), lo);
}

// A push stores the high byte at SP - 1 and the low byte at SP - 2.
inline void push_word(cpu_state* s, unsigned value) {
    sp_advance(-1, s);
    write_byte(s, get_sp(s), value >> 8);
    sp_advance(-1, s);
    write_byte(s, get_sp(s), value);
}
// A pop reads the low byte at SP and the high byte at SP + 1.
inline uint16_t pop_word(cpu_state* s) {
    const uint8_t lo = read_byte(s, get_sp(s));
    sp_advance(1, s);
    const uint8_t hi = read_byte(s, get_sp(s));
    sp_advance(1, s);
    return pair_value(hi, lo);
}

// The condition cc of jumps, calls and returns: NZ Z NC C PO PE P M.
inline bool condition_true(const cpu_state* s, unsigned cc) {
    switch (cc & 7) {
    case 0: return s->flag_z != 1;
    case 1: return s->flag_z == 1;
    case 2: return s->flag_c != 1;
    case 3: return s->flag_c == 1;
    case 4: return s->flag_pv != 1;
    case 5: return s->flag_pv == 1;
    case 6: return s->flag_s != 1;
    default: return s->flag_s == 1;
    }
}

// ---- Trace lines ---------------------------------------------------------

// A trace pattern: a fixed text, or a text with the conversions "%.2X",
// "%.4X" and "%d" (see write_trace). Every pattern is shorter than this.
struct trace_pattern {
    char text[56]{};
};

// Copies a fixed pattern into trace_text.
inline void copy_trace(cpu_state* s, const trace_pattern& pattern) {
    static_assert(sizeof pattern.text <= sizeof s->trace_text);
    std::memcpy(s->trace_text, pattern.text, sizeof pattern.text);
}

// A pattern with conversions, prepared at compile time so that writing a
// trace line is a copy and a few digit stores: the text up to a "%d" with
// zeros in place of each "%.2X" / "%.4X", the positions of those fields, and
// after a "%d" the rest of the pattern (which holds at most one "%.2X").
struct trace_format {
    char text[56]{};
    uint8_t field_pos[3]{};
    uint8_t field_width[3]{};
    uint8_t field_count = 0;
    bool has_decimal = false;
    uint8_t decimal_pos = 0;
    char tail[20]{};
    bool tail_field = false;
    uint8_t tail_field_pos = 0;
};

constexpr trace_format compile_trace(const char* pattern) {
    trace_format f;
    std::size_t out = 0;
    bool in_tail = false;
    for (const char* p = pattern; *p; ++p) {
        const bool hex = p[0] == '%' && p[1] == '.' && (p[2] == '2' || p[2] == '4') && p[3] == 'X';
        const bool decimal = p[0] == '%' && p[1] == 'd';
        char* const target = in_tail ? f.tail : f.text;
        if (hex) {
            const uint8_t width = static_cast<uint8_t>(p[2] - '0');
            if (in_tail) {
                f.tail_field = true;
                f.tail_field_pos = static_cast<uint8_t>(out);
            } else {
                f.field_pos[f.field_count] = static_cast<uint8_t>(out);
                f.field_width[f.field_count++] = width;
            }
            for (int n = 0; n < width; ++n) target[out++] = '0';
            p += 3;
        } else if (decimal && !in_tail) {
            f.has_decimal = true;
            f.decimal_pos = static_cast<uint8_t>(out);
            in_tail = true;
            out = 0;
            p += 1;
        } else {
            target[out++] = *p;
        }
    }
    return f;
}

constexpr trace_format compile_trace(const trace_pattern& pattern) { return compile_trace(pattern.text); }

// Writes a prepared pattern into trace_text: each "%.2X" gets the low byte
// of the next argument as two upper-case hex digits, each "%.4X" the low
// word as four, "%d" the argument in signed decimal.
void write_trace(cpu_state* s, const trace_format& format, int arg1 = 0, int arg2 = 0, int arg3 = 0);

// The same from a pattern text.
inline void write_trace(cpu_state* s, const char* pattern, int arg1 = 0, int arg2 = 0, int arg3 = 0) {
    write_trace(s, compile_trace(pattern), arg1, arg2, arg3);
}

// Builds patterns at compile time from pieces.
constexpr trace_pattern make_pattern(std::initializer_list<const char*> pieces) {
    trace_pattern out;
    std::size_t n = 0;
    for (const char* piece : pieces)
        for (const char* p = piece; *p; ++p) out.text[n++] = *p;
    return out;
}

// Names of the 3-bit register field r: B C D E H L (HL) A.
inline constexpr const char* register_names[8] = {"B", "C", "D", "E", "H", "L", "(HL)", "A"};
// operand_sel of each r (see alu.h).
inline constexpr int register_operand[8] = {1, 2, 3, 4, 5, 6, 7, 0};

// Builds a 256-entry table from a handler template; codes for which Valid is
// false get op_invalid.
template <template <unsigned> class Handler, typename Valid, std::size_t... Codes>
constexpr dispatch_table make_dispatch_table(Valid valid, std::index_sequence<Codes...>) {
    return dispatch_table{(valid(Codes) ? &Handler<Codes>::run : &op_invalid)...};
}
