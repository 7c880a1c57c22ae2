#pragma once
// Test support for the editor engine: a record with its own memory image, and
// a small notation for register states so that cases read as tables:
//
//   {"JR NZ taken backwards", "20 FB", "PC=1000 fZ=0", "PC=0FFD", "JR NZ,e : e = FBh"}
//
// A state is blank-separated NAME=HEX items: A F B C D E H L I R (bytes),
// BC DE HL IX IY SP PC (words), A' F' B' C' D' E' H' L' (alternate set),
// fS fZ fH fPV fN fC (flag bytes), IFF1 IFF2 IM, RUN (the running flag), and
// (ADDR)=XX,YY,... for memory bytes from ADDR on. The code bytes of a case
// are loaded at its starting PC.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "editor/dispatch.h"
#include "editor/engine.h"

namespace editor_test {

struct Machine {
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000, 0);
    cpu_state state{};

    Machine() {
        state.memory_map = memory.data();
        state.running = 1;
    }
    // A copy works on its own memory.
    Machine(const Machine& other) : memory(other.memory), state(other.state) { state.memory_map = memory.data(); }
    Machine& operator=(const Machine& other) {
        memory = other.memory;
        state = other.state;
        state.memory_map = memory.data();
        return *this;
    }

    // Empties the trace as the runtime dialog does, then runs one instruction.
    void step() {
        state.trace_text[0] = '\0';
        engine(ENGINE_EXECUTE, &state);
    }

    void load(uint16_t address, const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) memory[address++] = b;
    }
};

inline std::vector<uint8_t> parse_bytes(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::istringstream in(text);
    std::string item;
    while (in >> item) bytes.push_back(static_cast<uint8_t>(std::stoul(item, nullptr, 16)));
    return bytes;
}

// Applies (write) or checks (!write) one NAME=HEX item; returns a message on
// a mismatch or an unknown name, else an empty string.
inline std::string state_item(Machine& m, const std::string& item, bool write) {
    const auto eq = item.find('=');
    if (eq == std::string::npos) return "bad item " + item;
    const std::string name = item.substr(0, eq), value_text = item.substr(eq + 1);
    cpu_state& s = m.state;
    if (name.front() == '(') {
        unsigned address = static_cast<unsigned>(std::stoul(name.substr(1, name.size() - 2), nullptr, 16));
        std::string result;
        std::istringstream in(value_text);
        std::string byte_text;
        while (std::getline(in, byte_text, ',')) {
            const auto v = static_cast<uint8_t>(std::stoul(byte_text, nullptr, 16));
            uint8_t& cell = m.memory[address & 0xFFFF];
            if (write)
                cell = v;
            else if (cell != v) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "(%04X) is %02X, expected %02X; ", address & 0xFFFF, cell, v);
                result += buf;
            }
            ++address;
        }
        return result;
    }
    const unsigned value = static_cast<unsigned>(std::stoul(value_text, nullptr, 16));
    struct Byte {
        const char* name;
        uint8_t cpu_state::*field;
    };
    // clang-format off
    static const Byte bytes[] = {
        {"A", &cpu_state::a}, {"F", &cpu_state::f}, {"B", &cpu_state::b}, {"C", &cpu_state::c},
        {"D", &cpu_state::d}, {"E", &cpu_state::e}, {"H", &cpu_state::h}, {"L", &cpu_state::l},
        {"I", &cpu_state::i}, {"R", &cpu_state::r}, {"A'", &cpu_state::alt_a}, {"F'", &cpu_state::alt_f},
        {"B'", &cpu_state::alt_b}, {"C'", &cpu_state::alt_c}, {"D'", &cpu_state::alt_d},
        {"E'", &cpu_state::alt_e}, {"H'", &cpu_state::alt_h}, {"L'", &cpu_state::alt_l},
        {"fS", &cpu_state::flag_s}, {"fZ", &cpu_state::flag_z}, {"fH", &cpu_state::flag_h},
        {"fPV", &cpu_state::flag_pv}, {"fN", &cpu_state::flag_n}, {"fC", &cpu_state::flag_c},
        {"IFF1", &cpu_state::iff1}, {"IFF2", &cpu_state::iff2}, {"IM", &cpu_state::int_mode},
    };
    // clang-format on
    struct Word {
        const char* name;
        uint8_t cpu_state::*hi;
        uint8_t cpu_state::*lo;
    };
    static const Word words[] = {
        {"BC", &cpu_state::b, &cpu_state::c},          {"DE", &cpu_state::d, &cpu_state::e},
        {"HL", &cpu_state::h, &cpu_state::l},          {"IX", &cpu_state::ix_hi, &cpu_state::ix_lo},
        {"IY", &cpu_state::iy_hi, &cpu_state::iy_lo},  {"SP", &cpu_state::sp_hi, &cpu_state::sp_lo},
        {"PC", &cpu_state::pc_hi, &cpu_state::pc_lo},  {"BC'", &cpu_state::alt_b, &cpu_state::alt_c},
        {"DE'", &cpu_state::alt_d, &cpu_state::alt_e}, {"HL'", &cpu_state::alt_h, &cpu_state::alt_l},
    };
    char buf[96];
    for (const Byte& b : bytes) {
        if (name != b.name) continue;
        if (write) {
            s.*b.field = static_cast<uint8_t>(value);
            return "";
        }
        if (s.*b.field == value) return "";
        std::snprintf(buf, sizeof buf, "%s is %02X, expected %02X; ", b.name, s.*b.field, value);
        return buf;
    }
    for (const Word& w : words) {
        if (name != w.name) continue;
        if (write) {
            s.*w.hi = static_cast<uint8_t>(value >> 8);
            s.*w.lo = static_cast<uint8_t>(value);
            return "";
        }
        const unsigned actual = pair_value(s.*w.hi, s.*w.lo);
        if (actual == value) return "";
        std::snprintf(buf, sizeof buf, "%s is %04X, expected %04X; ", w.name, actual, value);
        return buf;
    }
    if (name == "RUN") {
        if (write)
            s.running = static_cast<int32_t>(value);
        else if (s.running != static_cast<int32_t>(value))
            return "running is " + std::to_string(int32_t{s.running}) + "; ";
        return "";
    }
    return "unknown name " + name + "; ";
}

inline std::string apply_state(Machine& m, const std::string& items, bool write) {
    std::istringstream in(items);
    std::string item, result;
    while (in >> item) result += state_item(m, item, write);
    return result;
}

// One instruction from a starting state: the code goes to the starting PC.
struct StepCase {
    const char* name;
    const char* code;
    const char* before;
    const char* after;
    const char* trace;  // nullptr: not checked
};

inline void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

// Test names from case names: letters and digits kept, the rest '_'.
inline std::string case_test_name(const testing::TestParamInfo<StepCase>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + "_" + std::to_string(info.index);
}

// Runs a case and reports every difference, naming the case.
inline void run_step_case(const StepCase& c) {
    SCOPED_TRACE(c.name);
    Machine m;
    ASSERT_EQ(apply_state(m, c.before, true), "");
    m.load(get_pc(&m.state), parse_bytes(c.code));
    // F and the flag bytes agree before the step, as after any step: a case
    // that gives F loads the flag bytes from it, any other builds F.
    if (std::string(" ").append(c.before).find(" F=") != std::string::npos)
        unpack_flags(&m.state);
    else
        pack_flags(&m.state);
    m.step();
    EXPECT_EQ(apply_state(m, c.after, false), "") << c.name;
    if (c.trace) {
        EXPECT_STREQ(m.state.trace_text, c.trace) << c.name;
    }
    const uint8_t f = m.state.f;
    pack_flags(&m.state);
    EXPECT_EQ(f, m.state.f) << c.name << ": F not rebuilt from the flag bytes";
    EXPECT_EQ(f & 0x28, 0) << c.name << ": bits 5 and 3 of F set";
}

}  // namespace editor_test
