#pragma once
// The editor program's instruction engine: the processor record and the
// exported entry point.
//
// The runtime dialog drives the engine one instruction at a time:
//
//   cpu.memory_map = image;               // 65,536 bytes
//   cpu.trace_text[0] = '\0';             // the caller empties the trace
//   engine(ENGINE_EXECUTE, &cpu);         // one instruction at PC
//   log(cpu.trace_text);                  // one line describing it
//   if (cpu.error_text[0]) { log(cpu.error_text); cpu.error_text[0] = '\0'; }
//
// The engine models registers, flags and memory only: no clock, no
// interrupts, no I/O ports (the I/O instructions describe themselves as
// unavailable), and R is not counted. HALT and an invalid code set `running`
// to 0; the engine itself never reads `running`.
//
// The record is byte-packed because other code (the runtime dialog, the
// Alter Registers dialog and anything calling the exported `engine`) reads
// and writes its fields by position. 16-bit registers are stored high byte
// first.
#include <cstddef>
#include <cstdint>

#define EDITOR_ENGINE_EXPORT __attribute__((visibility("default")))

// Modes of `engine`.
enum : int32_t {
    ENGINE_EXECUTE = 0,   // execute the instruction at PC, then rebuild F
    ENGINE_SP_UP6 = 1,    // SP + 6 (used by the runtime dialog's stack listing)
    ENGINE_SP_DOWN1 = 2,  // SP - 1
};

#pragma pack(push, 1)
struct cpu_state {
    uint8_t a;
    uint8_t f;  // rebuilt from the six flag bytes after every instruction
    uint8_t b, c, d, e, h, l;
    uint8_t ix_hi, ix_lo;
    uint8_t iy_hi, iy_lo;
    uint8_t alt_a, alt_f, alt_b, alt_c, alt_d, alt_e, alt_h, alt_l;
    uint8_t sp_hi, sp_lo;
    uint8_t pc_hi, pc_lo;
    uint8_t iff1;
    uint8_t iff2;
    uint8_t int_mode;
    uint8_t i;
    // The flags, one byte each holding 0 or 1. These, not F, are what the
    // instructions read and write; a flag counts as set only when it is 1.
    uint8_t flag_s, flag_z, flag_h, flag_pv, flag_n, flag_c;
    uint8_t r;            // changed only by LD R,A
    int32_t running;      // 1 running, 0 stopped (HALT, invalid code)
    char trace_text[80];  // the line describing the last instruction
    char error_text[80];  // empty unless the last instruction was invalid
    uint8_t* memory_map;  // the 65,536-byte memory image
};
#pragma pack(pop)

static_assert(offsetof(cpu_state, a) == 0);
static_assert(offsetof(cpu_state, f) == 1);
static_assert(offsetof(cpu_state, b) == 2);
static_assert(offsetof(cpu_state, c) == 3);
static_assert(offsetof(cpu_state, d) == 4);
static_assert(offsetof(cpu_state, e) == 5);
static_assert(offsetof(cpu_state, h) == 6);
static_assert(offsetof(cpu_state, l) == 7);
static_assert(offsetof(cpu_state, ix_hi) == 8);
static_assert(offsetof(cpu_state, ix_lo) == 9);
static_assert(offsetof(cpu_state, iy_hi) == 10);
static_assert(offsetof(cpu_state, iy_lo) == 11);
static_assert(offsetof(cpu_state, alt_a) == 12);
static_assert(offsetof(cpu_state, alt_f) == 13);
static_assert(offsetof(cpu_state, alt_b) == 14);
static_assert(offsetof(cpu_state, alt_c) == 15);
static_assert(offsetof(cpu_state, alt_d) == 16);
static_assert(offsetof(cpu_state, alt_e) == 17);
static_assert(offsetof(cpu_state, alt_h) == 18);
static_assert(offsetof(cpu_state, alt_l) == 19);
static_assert(offsetof(cpu_state, sp_hi) == 20);
static_assert(offsetof(cpu_state, sp_lo) == 21);
static_assert(offsetof(cpu_state, pc_hi) == 22);
static_assert(offsetof(cpu_state, pc_lo) == 23);
static_assert(offsetof(cpu_state, iff1) == 24);
static_assert(offsetof(cpu_state, iff2) == 25);
static_assert(offsetof(cpu_state, int_mode) == 26);
static_assert(offsetof(cpu_state, i) == 27);
static_assert(offsetof(cpu_state, flag_s) == 28);
static_assert(offsetof(cpu_state, flag_z) == 29);
static_assert(offsetof(cpu_state, flag_h) == 30);
static_assert(offsetof(cpu_state, flag_pv) == 31);
static_assert(offsetof(cpu_state, flag_n) == 32);
static_assert(offsetof(cpu_state, flag_c) == 33);
static_assert(offsetof(cpu_state, r) == 34);
static_assert(offsetof(cpu_state, running) == 35);
static_assert(offsetof(cpu_state, trace_text) == 39);
static_assert(offsetof(cpu_state, error_text) == 119);
static_assert(offsetof(cpu_state, memory_map) == 199);
static_assert(sizeof(cpu_state) == 199 + sizeof(uint8_t*));

// The program's one processor record.
extern cpu_state cpu;

// Runs one request on the record `state` and returns 1. ENGINE_EXECUTE runs
// the instruction at PC and rebuilds F; ENGINE_SP_UP6 and ENGINE_SP_DOWN1
// move SP only; any other mode does nothing. A null `state`, or a record
// without a memory image, is left untouched.
extern "C" EDITOR_ENGINE_EXPORT int32_t engine(int32_t mode, cpu_state* state);
