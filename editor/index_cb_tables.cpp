// ddcb_table and fdcb_table: the CB operations on the byte at IX + d / IY + d,
// for the four-byte instructions DD CB d xx and FD CB d xx, indexed by the
// fourth byte xx. Valid are the codes of the (HL) column of the CB table
// (low three bits 110) except 36H; on entry PC is on xx and d lies at PC - 1.
#include "editor/alu.h"
#include "editor/dispatch.h"

namespace {

constexpr const char* operation_names[4][8] = {
    {"RLC ", "RRC ", "RL ", "RR ", "SLA ", "SRA ", "", "SRL "},
    {"BIT 0,", "BIT 1,", "BIT 2,", "BIT 3,", "BIT 4,", "BIT 5,", "BIT 6,", "BIT 7,"},
    {"RES 0,", "RES 1,", "RES 2,", "RES 3,", "RES 4,", "RES 5,", "RES 6,", "RES 7,"},
    {"SET 0,", "SET 1,", "SET 2,", "SET 3,", "SET 4,", "SET 5,", "SET 6,", "SET 7,"},
};

constexpr void (*rotate_routines[8])(cpu_state*, int) = {
    rot_rlc, rot_rrc, rot_rl, rot_rr, rot_sla, rot_sra, nullptr, rot_srl,
};

constexpr bool index_cb_valid(unsigned code) { return (code & 7) == 6 && code != 0x36; }

constexpr trace_pattern index_cb_pattern(unsigned code, bool iy) {
    return make_pattern({operation_names[code >> 6][(code >> 3) & 7], iy ? "(IY+d)" : "(IX+d)", " : d = %.2Xh (%d)"});
}

template <unsigned Code, bool IY>
struct index_cb_op {
    static constexpr unsigned group = Code >> 6, y = (Code >> 3) & 7;
    static constexpr trace_pattern pattern = index_cb_pattern(Code, IY);
    static constexpr trace_format format = compile_trace(pattern);
    static constexpr int indexed_sel = IY ? SEL_IY_INDEXED : SEL_IX_INDEXED;

    static void run(cpu_state* s) {
        pc_advance(s, -1);  // onto d
        const uint8_t d = read_byte(s, get_pc(s));
        write_trace(s, format, d, static_cast<int8_t>(d));
        if constexpr (group < 2) {
            pc_advance(s, -1);  // onto the CBH byte, where the routines start
            if constexpr (group == 0)
                rotate_routines[y](s, indexed_sel);
            else
                alu_bit(s, indexed_sel, 1 << y);
        } else {
            // RES and SET touch no flag and write the byte back even when it
            // does not change.
            pc_advance(s, 2);
            uint8_t& target = memory_at(s, indexed_address(IY ? get_iy(s) : get_ix(s), d));
            if constexpr (group == 2)
                target = static_cast<uint8_t>(target & ~(1u << y));
            else
                target = static_cast<uint8_t>(target | 1u << y);
        }
    }
};

template <unsigned Code>
using ddcb_op = index_cb_op<Code, false>;
template <unsigned Code>
using fdcb_op = index_cb_op<Code, true>;

}  // namespace

const dispatch_table ddcb_table = make_dispatch_table<ddcb_op>(index_cb_valid, std::make_index_sequence<256>{});
const dispatch_table fdcb_table = make_dispatch_table<fdcb_op>(index_cb_valid, std::make_index_sequence<256>{});
