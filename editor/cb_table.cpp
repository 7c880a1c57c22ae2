// cb_table: the instructions after the CBH prefix, indexed by the second
// byte: bits 7-6 the group (00 rotate/shift, 01 BIT, 10 RES, 11 SET), bits
// 5-3 the operation or the bit number b, bits 2-0 the operand r. The row
// 30H-37H (the shift that has no documented mnemonic) is invalid.
#include "editor/alu.h"
#include "editor/dispatch.h"

namespace {

constexpr const char* rotate_names[8] = {"RLC ", "RRC ", "RL ", "RR ", "SLA ", "SRA ", "", "SRL "};
constexpr const char* group_names[4] = {"", "BIT ", "RES ", "SET "};
constexpr const char* bit_digits[8] = {"0,", "1,", "2,", "3,", "4,", "5,", "6,", "7,"};

constexpr void (*rotate_routines[8])(cpu_state*, int) = {
    rot_rlc, rot_rrc, rot_rl, rot_rr, rot_sla, rot_sra, nullptr, rot_srl,
};

constexpr bool cb_valid(unsigned code) { return code < 0x30 || code > 0x37; }

constexpr trace_pattern cb_pattern(unsigned code) {
    const unsigned group = code >> 6, y = (code >> 3) & 7, r = code & 7;
    if (group == 0) return make_pattern({rotate_names[y], register_names[r]});
    return make_pattern({group_names[group], bit_digits[y], register_names[r]});
}

template <unsigned Code>
struct cb_op {
    static constexpr unsigned group = Code >> 6, y = (Code >> 3) & 7, r = Code & 7;
    static constexpr trace_pattern pattern = cb_pattern(Code);

    static void run(cpu_state* s) {
        if constexpr (group == 0) {
            rotate_routines[y](s, register_operand[r]);
        } else if constexpr (group == 1) {
            alu_bit(s, register_operand[r], 1 << y);
        } else {
            // RES and SET touch no flag; the (HL) form writes the byte back
            // even when it does not change.
            uint8_t& target = register_r(s, r);
            if constexpr (group == 2)
                target = static_cast<uint8_t>(target & ~(1u << y));
            else
                target = static_cast<uint8_t>(target | 1u << y);
            pc_advance(s, 1);
        }
        copy_trace(s, pattern);
    }
};

}  // namespace

const dispatch_table cb_table = make_dispatch_table<cb_op>(cb_valid, std::make_index_sequence<256>{});
