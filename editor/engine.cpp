// The engine's entry point, prefix dispatch, invalid-code handling and the
// helpers every handler shares.
#include "editor/engine.h"

#include "editor/dispatch.h"
#include "number_text/hex.h"

cpu_state cpu{};

extern "C" int32_t engine(int32_t mode, cpu_state* state) {
    if (state == nullptr || state->memory_map == nullptr) return 1;
    switch (mode) {
    case ENGINE_EXECUTE:
        base_table[read_byte(state, get_pc(state))](state);
        pack_flags(state);
        break;
    case ENGINE_SP_UP6: sp_advance(6, state); break;
    case ENGINE_SP_DOWN1: sp_advance(-1, state); break;
    default: break;
    }
    return 1;
}

void pack_flags(cpu_state* s) {
    s->f =
        static_cast<uint8_t>((s->flag_s == 1 ? 0x80 : 0) | (s->flag_z == 1 ? 0x40 : 0) | (s->flag_h == 1 ? 0x10 : 0) |
                             (s->flag_pv == 1 ? 0x04 : 0) | (s->flag_n == 1 ? 0x02 : 0) | (s->flag_c == 1 ? 0x01 : 0));
}

void unpack_flags(cpu_state* s) {
    s->flag_s = (s->f >> 7) & 1;
    s->flag_z = (s->f >> 6) & 1;
    s->flag_h = (s->f >> 4) & 1;
    s->flag_pv = (s->f >> 2) & 1;
    s->flag_n = (s->f >> 1) & 1;
    s->flag_c = s->f & 1;
}

void set_parity(cpu_state* s, int value) { s->flag_pv = __builtin_parity(static_cast<unsigned>(value) & 0xFF) ? 0 : 1; }

namespace {

char* put_decimal(char* out, int value) {
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    if (value < 0) *out++ = '-';
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0) *out++ = digits[--n];
    return out;
}

}  // namespace

void write_trace(cpu_state* s, const trace_format& f, int arg1, int arg2, int arg3) {
    static_assert(sizeof f.text <= sizeof s->trace_text);
    const int args[3] = {arg1, arg2, arg3};
    int next = 0;
    std::memcpy(s->trace_text, f.text, sizeof f.text);
    for (int n = 0; n < f.field_count; ++n)
        tessera::PutHex(s->trace_text + f.field_pos[n], static_cast<uint32_t>(args[next++]), f.field_width[n]);
    if (!f.has_decimal) return;
    char* out = put_decimal(s->trace_text + f.decimal_pos, args[next++]);
    const std::size_t room = static_cast<std::size_t>(s->trace_text + sizeof s->trace_text - out);
    std::memcpy(out, f.tail, room < sizeof f.tail ? room : sizeof f.tail);
    s->trace_text[sizeof s->trace_text - 1] = '\0';
    if (f.tail_field && out + f.tail_field_pos + 2 < s->trace_text + sizeof s->trace_text)
        tessera::PutHex(out + f.tail_field_pos, static_cast<uint32_t>(args[next]), 2);
}

void op_invalid(cpu_state* s) {
    std::memcpy(s->error_text, invalid_error_text, sizeof invalid_error_text);
    std::memcpy(s->trace_text, invalid_trace_text, sizeof invalid_trace_text);
    s->running = 0;
}

namespace {

// Runs the table entry for the byte at PC; an invalid code leaves PC on the
// instruction's first byte, so that a further step shows the error again.
void dispatch_from(cpu_state* s, const dispatch_table& table, uint16_t instruction_start) {
    const opcode_handler handler = table[read_byte(s, get_pc(s))];
    handler(s);
    if (handler == &op_invalid) set_pc(s, instruction_start);
}

void exec_index_prefix(cpu_state* s, const dispatch_table& table, const dispatch_table& cb_form) {
    const uint16_t start = get_pc(s);
    const uint8_t second = next_byte(s);
    if (second <= 0xBE || second >= 0xE1) {
        dispatch_from(s, table, start);
    } else if (second == 0xCB) {
        pc_advance(s, 2);  // past d onto the fourth byte
        dispatch_from(s, cb_form, start);
    }
    // A second byte from BFH to E0H (other than CBH) starts no indexed
    // instruction: the prefix is passed over and PC stays on that byte.
}

}  // namespace

void exec_cb(cpu_state* s) {
    const uint16_t start = get_pc(s);
    pc_advance(s, 1);
    dispatch_from(s, cb_table, start);
}

void exec_ed(cpu_state* s) {
    const uint16_t start = get_pc(s);
    pc_advance(s, 1);
    dispatch_from(s, ed_table, start);
}

void exec_dd(cpu_state* s) { exec_index_prefix(s, dd_table, ddcb_table); }
void exec_fd(cpu_state* s) { exec_index_prefix(s, fd_table, fdcb_table); }
