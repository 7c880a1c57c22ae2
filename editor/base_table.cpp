// base_table: the handlers of the unprefixed instructions, indexed by the
// first byte. The code is read by its bit fields, x = bits 7-6, y = bits 5-3,
// z = bits 2-0, p = y >> 1, q = y & 1, so that each family (LD r,r', the
// ALU operations, conditional jumps, ...) is written once and its members
// differ only by the fields. Every entry is a handler: there is no invalid
// first byte.
#include "editor/alu.h"
#include "editor/dispatch.h"

namespace {

// Builds the 256-entry table that runs an instruction by its first byte. Each byte other than a
// prefix gets its own instantiation of base_op, whose fields are compile-time constants, so the if
// constexpr chains leave one path per handler. A handler updates registers, memory and flags in
// cpu_state, brings PC past the instruction or to its target, and leaves the trace text. The texts
// come from base_pattern, which repeats the field decoding of the run functions, so a change to
// one decode needs the matching change in the other.
constexpr const char* pair_names[4] = {"BC", "DE", "HL", "SP"};
// Pair number 3 means AF in PUSH and POP but SP in the 16-bit loads and arithmetic, hence two
// lists for the same field p.
constexpr const char* stack_pair_names[4] = {"BC", "DE", "HL", "AF"};
constexpr const char* condition_names[8] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
constexpr const char* rst_names[8] = {"00H", "08H", "10H", "18H", "20H", "28H", "30H", "38H"};
constexpr const char* alu_texts[8] = {"ADD A,", "ADC A,", "SUB ", "SBC ", "AND ", "XOR ", "OR ", "CP "};
constexpr const char* alu_immediate_texts[8] = {
    "ADD A,n : n = %.2Xh", "ADC A,n : n = %.2Xh", "SUB n : n = %.2Xh", "SBC A,n : n = %.2Xh",
    "AND n : n = %.2Xh",   "XOR n : n = %.2Xh",   "OR n : n = %.2Xh",  "CP n : n = %.2Xh",
};
constexpr const char* accumulator_texts[8] = {"RLCA", "RRCA", "RLA", "RRA", "DAA", "CPL", "SCF", "CCF"};
// clang-format off
constexpr const char* load_indirect_texts[8] = {
    "LD (BC),A", "LD A,(BC)", "LD (DE),A", "LD A,(DE)",
    "LD (nn),HL : nn = %.4Xh", "LD HL,(nn) : nn = %.4Xh", "LD (nn),A : nn = %.4Xh", "LD A,(nn) : nn = %.4Xh",
};
// clang-format on
// clang-format off
constexpr const char* x3_z3_texts[8] = {
    "JP nn : nn = %.4Xh", "", "OUT(n),A **This function is currently unavailable**",
    "IN A,(n) **This Function Is Currently Unavailable**", "EX (SP),HL", "EX DE,HL", "DI", "EI",
};
// clang-format on

// The trace pattern of each first byte (fixed text or a format for
// write_trace). The four prefixes have none of their own.
constexpr trace_pattern base_pattern(unsigned code) {
    const unsigned x = code >> 6, y = (code >> 3) & 7, z = code & 7, p = y >> 1, q = y & 1;
    // clang-format off
    switch (x) {
        case 0:
            switch (z) {
                case 0: {
                    constexpr const char* texts[4] = {"NOP", "EX AF,AF'", "DJNZ,e : e = %.2Xh", "JR e : e = %.2Xh"};
                    if (y < 4) return make_pattern({texts[y]});
                    // Only four conditions fit here, because y = 0 to 3 is taken by the
                    // unconditional forms. Code 30H has y = 6, so it reads condition 2, NC.
                    return make_pattern({"JR ", condition_names[y - 4], ",e : e = %.2Xh"});
                }
                case 1:
                    return q == 0 ? make_pattern({"LD ", pair_names[p], ",nn : nn = %.4Xh"})
                                  : make_pattern({"ADD HL,", pair_names[p]});
                // p * 2 + q is y again, so the texts stand in opcode order: 3AH has p = 3, q = 1
                // and takes the last one.
                case 2: return make_pattern({load_indirect_texts[p * 2 + q]});
                case 3: return make_pattern({q == 0 ? "INC " : "DEC ", pair_names[p]});
                case 4: return make_pattern({"INC ", register_names[y]});
                case 5: return make_pattern({"DEC ", register_names[y]});
                case 6: return make_pattern({"LD ", register_names[y], ",n : n = %.2Xh"});
                default: return make_pattern({accumulator_texts[y]});
            }
        case 1:
            // By its fields 76H would read as LD (HL),(HL), so it has to be caught before the
            // general load pattern. run_load8 makes the same exception.
            if (code == 0x76) return make_pattern({"HALT"});
            return make_pattern({"LD ", register_names[y], ",", register_names[z]});
        case 2: return make_pattern({alu_texts[y], register_names[z]});
        default:
            switch (z) {
                case 0: return make_pattern({"RET ", condition_names[y]});
                case 1: {
                    constexpr const char* texts[4] = {"RET", "EXX", "JP (HL)", "LD SP,HL"};
                    // With q = 1 the field p no longer names a pair but selects one of four
                    // unrelated instructions; run_x3 splits them the same way.
                    return q == 0 ? make_pattern({"POP ", stack_pair_names[p]}) : make_pattern({texts[p]});
                }
                case 2: return make_pattern({"JP ", condition_names[y], ",nn : nn = %.4Xh"});
                case 3: return make_pattern({x3_z3_texts[y]});
                case 4: return make_pattern({"CALL ", condition_names[y], ",nn : nn = %.4Xh"});
                case 5:
                    if (q == 0) return make_pattern({"PUSH ", stack_pair_names[p]});
                    return make_pattern({p == 0 ? "CALL nn : nn = %.4Xh" : ""});
                case 6: return make_pattern({alu_immediate_texts[y]});
                default: return make_pattern({"RST ", rst_names[y]});
            }
    }
    // clang-format on
}

template <std::size_t... Codes>
constexpr std::array<trace_pattern, 256> make_base_patterns(std::index_sequence<Codes...>) {
    // The pack expands in ascending order, so the pattern of code n lands at index n, which
    // base_op relies on when it looks up base_patterns[Code].
    return {base_pattern(Codes)...};
}

constexpr std::array<trace_pattern, 256> base_patterns = make_base_patterns(std::make_index_sequence<256>{});

// The 8-bit operations of the ALU field y, in the order ADD ADC SUB SBC AND
// XOR OR CP.
constexpr void (*alu_routines[8])(cpu_state*, int) = {
    alu_add8, alu_adc8, alu_sub8, alu_sbc8, alu_and8, alu_xor8, alu_or8, alu_cp8,
};

template <typename T>
void swap_bytes(T& x, T& y) {
    // Both parameters are references of one deduced type, so the same helper exchanges two
    // registers or a register with a memory cell.
    const T t = x;
    x = y;
    y = t;
}

// Decimal adjust of A after an addition (N = 0) or a subtraction (N = 1).
void decimal_adjust(cpu_state* s) {
    // A and the flags are sampled before anything is written, since both the correction and the
    // new H depend on the old values. Example: 15H + 27H leaves A = 3CH; the low digit 12 exceeds
    // 9, so 06H is added, giving 42H with H = 1 and C = 0.
    const unsigned a = s->a, lo = a & 0x0F;
    const bool subtract = s->flag_n == 1;
    unsigned correction = 0;
    bool carry = s->flag_c == 1;
    if (s->flag_h == 1 || lo > 9) correction |= 0x06;
    // The test uses A as it was before the low-digit correction. A = 9AH after an addition takes
    // both corrections: 9AH + 66H = 100H, so A becomes 0 with C and Z set. A carry that is already
    // set stays set, because carry is never cleared here.
    if (carry || a > 0x99) {
        correction |= 0x60;
        carry = true;
    }
    // H is the carry or borrow between the nibbles of the correction step.
    if (subtract)
        s->flag_h = (s->flag_h == 1 && lo < 6) ? 1 : 0;
    else
        s->flag_h = lo > 9 ? 1 : 0;
    // The cast drops any ninth bit; the carry out was already decided above and is not read from
    // this sum.
    s->a = static_cast<uint8_t>(subtract ? a - correction : a + correction);
    s->flag_c = carry ? 1 : 0;
    s->flag_s = s->a >> 7;
    s->flag_z = s->a == 0 ? 1 : 0;
    set_parity(s, s->a);
}

// Shared end of DJNZ, JR and JR cc. The displacement is signed and counts from the following
// instruction, so PC must first pass the operand even when the jump is taken. Example: a DJNZ at
// 001DH with e = EDH (-19) moves PC to 001FH, then to 000CH.
void relative_jump(cpu_state* s, bool taken, const trace_format& pattern) {
    const uint8_t e = next_byte(s);
    write_trace(s, pattern, e);
    pc_advance(s, 1);
    if (taken) pc_advance(s, static_cast<int8_t>(e));
}

template <unsigned Code>
struct base_op {
    static constexpr unsigned x = Code >> 6, y = (Code >> 3) & 7, z = Code & 7, p = y >> 1, q = y & 1;
    static constexpr const trace_pattern& pattern = base_patterns[Code];
    // The format is compiled once per opcode at compile time, so no pattern has to be parsed while
    // instructions run. Handlers that show an operand pass this to write_trace; those with fixed
    // text copy the pattern instead.
    static constexpr trace_format format = compile_trace(pattern);

    // clang-format off
    static void run(cpu_state* s) {
        if constexpr (x == 0) run_x0(s);
        else if constexpr (x == 1) run_load8(s);
        else if constexpr (x == 2) run_alu_register(s);
        else run_x3(s);
    }
    // clang-format on

    static void fixed_one_byte(cpu_state* s) {
        // For instructions that neither jump nor carry an operand. It must not follow an alu_
        // routine, which has already moved PC.
        pc_advance(s, 1);
        copy_trace(s, pattern);
    }

    static void run_x0(cpu_state* s) {
        if constexpr (z == 0) {
            if constexpr (y == 0) {  // NOP
                fixed_one_byte(s);
            } else if constexpr (y == 1) {  // EX AF,AF'
                swap_bytes(s->a, s->alt_a);
                swap_bytes(s->f, s->alt_f);
                // The exchange moves only the packed F. The separate flag_ fields, which
                // conditions and arithmetic read, still describe the old F until they are
                // unpacked.
                unpack_flags(s);
                fixed_one_byte(s);
            } else if constexpr (y == 2) {  // DJNZ e
                // B is decremented before the test and wraps, so a loop entered with B = 0 runs
                // 256 times. No flag changes.
                s->b = static_cast<uint8_t>(s->b - 1);
                relative_jump(s, s->b != 0, format);
            } else if constexpr (y == 3) {  // JR e
                relative_jump(s, true, format);
            } else {  // JR cc,e
                relative_jump(s, condition_true(s, y - 4), format);
            }
        } else if constexpr (z == 1) {
            if constexpr (q == 0) {  // LD rr,nn
                const uint16_t nn = next_word(s);
                // next_word leaves PC on the last operand byte, so one more step completes the
                // three-byte instruction. next_byte follows the same convention in the two-byte
                // forms.
                pc_advance(s, 1);
                set_pair(s, p, nn);
                write_trace(s, format, nn);
            } else {  // ADD HL,rr
                // No pc_advance here: the alu_ routines move PC themselves, as they also do for
                // INC r, DEC r and the register operations.
                alu_add16(s, DEST_HL, static_cast<int>(p));
                copy_trace(s, pattern);
            }
        } else if constexpr (z == 2) {
            if constexpr (p < 2) {  // LD (BC),A  LD A,(BC)  LD (DE),A  LD A,(DE)
                const uint16_t address = p == 0 ? get_bc(s) : get_de(s);
                if constexpr (q == 0)
                    write_byte(s, address, s->a);
                else
                    s->a = read_byte(s, address);
                fixed_one_byte(s);
            } else {
                const uint16_t nn = next_word(s);
                pc_advance(s, 1);
                if constexpr (p == 2 && q == 0) {  // LD (nn),HL
                    // Words are stored low byte first: HL = 1234H with nn = 4000H puts 34H at
                    // 4000H and 12H at 4001H. The load below mirrors this.
                    write_byte(s, nn, s->l);
                    write_byte(s, nn + 1u, s->h);
                } else if constexpr (p == 2) {  // LD HL,(nn)
                    s->l = read_byte(s, nn);
                    s->h = read_byte(s, nn + 1u);
                } else if constexpr (q == 0) {  // LD (nn),A
                    write_byte(s, nn, s->a);
                } else {  // LD A,(nn)
                    s->a = read_byte(s, nn);
                }
                write_trace(s, format, nn);
            }
        } else if constexpr (z == 3) {  // INC rr, DEC rr: no flags
            // Adding FFFFH is a decrement modulo 65536: 0000H becomes FFFFH, and 4000H becomes
            // 3FFFH.
            set_pair(s, p, get_pair(s, p) + (q == 0 ? 1u : 0xFFFFu));
            fixed_one_byte(s);
        } else if constexpr (z == 4) {
            alu_inc8(s, register_operand[y]);
            copy_trace(s, pattern);
        } else if constexpr (z == 5) {
            alu_dec8(s, register_operand[y]);
            copy_trace(s, pattern);
        } else if constexpr (z == 6) {  // LD r,n
            const uint8_t n = next_byte(s);
            pc_advance(s, 1);
            // The operand has been fetched before the destination is resolved; for y = 6 the
            // destination is the memory byte at HL.
            register_r(s, y) = n;
            write_trace(s, format, n);
        } else {
            run_accumulator(s);
        }
    }

    static void run_accumulator(cpu_state* s) {
        // Both inputs are saved first because the branches overwrite the carry before they compute
        // A. The carry is normalised to 0 or 1 so that it can be shifted into place.
        const unsigned a = s->a, old_carry = s->flag_c == 1 ? 1 : 0;
        if constexpr (y == 0) {  // RLCA
            s->flag_c = static_cast<uint8_t>(a >> 7);
            // The bit leaving one end goes both to the carry and to the other end: 81H becomes 03H
            // with C = 1. RLA would instead shift in the old carry, giving 02H when that was 0.
            s->a = static_cast<uint8_t>(a << 1 | a >> 7);
        } else if constexpr (y == 1) {  // RRCA
            s->flag_c = static_cast<uint8_t>(a & 1);
            s->a = static_cast<uint8_t>(a >> 1 | a << 7);
        } else if constexpr (y == 2) {  // RLA
            s->flag_c = static_cast<uint8_t>(a >> 7);
            s->a = static_cast<uint8_t>(a << 1 | old_carry);
        } else if constexpr (y == 3) {  // RRA
            s->flag_c = static_cast<uint8_t>(a & 1);
            s->a = static_cast<uint8_t>(a >> 1 | old_carry << 7);
        }
        if constexpr (y <= 3) {
            // The four rotates clear H and N but leave S, Z and P/V as they were, unlike the CB
            // rotates' separate routines, which are not used here.
            s->flag_h = 0;
            s->flag_n = 0;
        } else if constexpr (y == 4) {
            decimal_adjust(s);
        } else if constexpr (y == 5) {  // CPL
            s->a = static_cast<uint8_t>(~a);
            s->flag_h = 1;
            s->flag_n = 1;
        } else if constexpr (y == 6) {  // SCF
            s->flag_c = 1;
            s->flag_h = 0;
            s->flag_n = 0;
        } else {  // CCF: H takes the carry before the complement
            s->flag_h = static_cast<uint8_t>(old_carry);
            s->flag_c = static_cast<uint8_t>(1 - old_carry);
            s->flag_n = 0;
        }
        fixed_one_byte(s);
    }

    static void run_load8(cpu_state* s) {
        if constexpr (Code == 0x76) {  // HALT
            // Only the running flag is cleared; PC still moves past the HALT below, so it does not
            // stay on this instruction.
            s->running = 0;
        } else {
            register_r(s, y) = register_r(s, z);
        }
        fixed_one_byte(s);
    }

    static void run_alu_register(cpu_state* s) {
        if constexpr (Code == 0x97) {  // SUB A: the result of A - A, without the routine
            s->a = 0;
            s->flag_s = 0;
            s->flag_z = 1;
            s->flag_h = 0;
            s->flag_pv = 0;
            s->flag_n = 1;
            s->flag_c = 0;
            // This path skips the routine and so has to advance PC itself.
            pc_advance(s, 1);
        } else {
            alu_routines[y](s, register_operand[z]);
        }
        copy_trace(s, pattern);
    }

    static void run_x3(cpu_state* s) {
        if constexpr (z == 0) {  // RET cc
            if (condition_true(s, y))
                set_pc(s, pop_word(s));
            else
                pc_advance(s, 1);
            copy_trace(s, pattern);
        } else if constexpr (z == 1) {
            if constexpr (q == 0) {  // POP qq
                const uint16_t value = pop_word(s);
                if constexpr (p == 3) {
                    // A is the high byte and F the low one: a popped 1234H gives A = 12H, F = 34H.
                    // The flag_ fields are then refreshed from F, as in EX AF,AF'.
                    s->a = static_cast<uint8_t>(value >> 8);
                    s->f = static_cast<uint8_t>(value);
                    unpack_flags(s);
                } else {
                    set_pair(s, p, value);
                }
                fixed_one_byte(s);
            } else if constexpr (p == 0) {  // RET
                set_pc(s, pop_word(s));
                copy_trace(s, pattern);
            } else if constexpr (p == 1) {  // EXX
                // A and F are not part of this exchange; they have their own in EX AF,AF'.
                swap_bytes(s->b, s->alt_b);
                swap_bytes(s->c, s->alt_c);
                swap_bytes(s->d, s->alt_d);
                swap_bytes(s->e, s->alt_e);
                swap_bytes(s->h, s->alt_h);
                swap_bytes(s->l, s->alt_l);
                fixed_one_byte(s);
            } else if constexpr (p == 2) {  // JP (HL)
                // Despite the parentheses no memory is read: HL itself is the target.
                set_pc(s, get_hl(s));
                copy_trace(s, pattern);
            } else {  // LD SP,HL
                set_sp(s, get_hl(s));
                fixed_one_byte(s);
            }
        } else if constexpr (z == 2) {  // JP cc,nn
            jump(s, condition_true(s, y));
        } else if constexpr (z == 3) {
            run_x3_z3(s);
        } else if constexpr (z == 4) {  // CALL cc,nn
            call(s, condition_true(s, y));
        } else if constexpr (z == 5) {
            if constexpr (q == 0) {  // PUSH qq; F is as rebuilt after the previous instruction
                push_word(s, p == 3 ? pair_value(s->a, s->f) : get_pair(s, p));
                fixed_one_byte(s);
            } else if constexpr (p == 0) {  // CALL nn
                call(s, true);
            } else if constexpr (p == 1) {
                exec_dd(s);
            } else if constexpr (p == 2) {
                exec_ed(s);
            } else {
                exec_fd(s);
            }
        } else if constexpr (z == 6) {  // ALU n: trace first, then the routine reads n itself
            // The operand is peeked at PC + 1 without moving PC, because the routine expects PC
            // still on the opcode when it fetches n.
            write_trace(s, format, read_byte(s, get_pc(s) + 1u));
            alu_routines[y](s, SEL_IMMEDIATE);
        } else {  // RST
            // PC still points at the opcode, so the return address is PC + 1. The target comes
            // from y: FFH has y = 7 and goes to 0038H.
            push_word(s, get_pc(s) + 1u);
            set_pc(s, y * 8);
            copy_trace(s, pattern);
        }
    }

    static void run_x3_z3(cpu_state* s) {
        if constexpr (y == 0) {  // JP nn
            jump(s, true);
        } else if constexpr (y == 1) {
            exec_cb(s);
        } else if constexpr (y == 2 || y == 3) {  // OUT (n),A / IN A,(n): no ports
            // Both bytes are skipped and neither A nor any flag changes; the trace says that the
            // instruction is unavailable.
            pc_advance(s, 2);
            copy_trace(s, pattern);
        } else if constexpr (y == 4) {  // EX (SP),HL
            const uint16_t sp = get_sp(s);
            // L pairs with the byte at SP and H with the one above it, the low-first order of the
            // stack. SP itself does not move.
            swap_bytes(s->l, memory_at(s, sp));
            swap_bytes(s->h, memory_at(s, sp + 1u));
            fixed_one_byte(s);
        } else if constexpr (y == 5) {  // EX DE,HL
            swap_bytes(s->d, s->h);
            swap_bytes(s->e, s->l);
            fixed_one_byte(s);
        } else {  // DI / EI change both flip-flops
            s->iff1 = s->iff2 = (y == 7) ? 1 : 0;
            fixed_one_byte(s);
        }
    }

    static void jump(cpu_state* s, bool taken) {
        const uint16_t nn = next_word(s);
        pc_advance(s, 1);
        // PC has already passed the operand, so an untaken jump falls through to the next
        // instruction. The trace shows nn in both cases.
        if (taken) set_pc(s, nn);
        write_trace(s, format, nn);
    }

    static void call(cpu_state* s, bool taken) {
        const uint16_t nn = next_word(s);
        pc_advance(s, 1);
        if (taken) {
            // The return address must be read after the advance and before set_pc: a CALL at 0100H
            // pushes 0103H. An untaken call leaves the stack alone.
            push_word(s, get_pc(s));
            set_pc(s, nn);
        }
        write_trace(s, format, nn);
    }
};

// The four prefix bytes hold the prefix handlers themselves.
template <std::size_t... Codes>
constexpr dispatch_table make_base_table(std::index_sequence<Codes...>) {
    // The choice is made separately for each byte as the pack expands, so a prefix goes straight
    // to its handler without passing through base_op.
    return dispatch_table{(Codes == 0xCB   ? &exec_cb
                           : Codes == 0xDD ? &exec_dd
                           : Codes == 0xED ? &exec_ed
                           : Codes == 0xFD ? &exec_fd
                                           : &base_op<Codes>::run)...};
}

}  // namespace

const dispatch_table base_table = make_base_table(std::make_index_sequence<256>{});
