/*
 * Turns short KEY=VALUE texts into processor and memory state, and checks state against the same
 * notation. Apply and Mismatches both split their text with Tokens and sort keys in the same
 * order: flags, parenthesised address, INLATCH, then a register name looked up in Fields. A new
 * kind of key therefore needs a branch in both. A test normally calls Apply, then Run, then
 * Mismatches, all working on the harness's one machine and processor.
 */
#include "cpu/tests/cpu_harness.h"

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

#include "number_text/hex.h"

namespace tessera::test {

namespace {

// Both functions take the register file as an argument, so `set` can work on the copy that Change
// hands out and `get` on the live registers.
struct Field {
    std::function<int32_t(const RegisterFile&)> get;
    std::function<void(RegisterFile&, int32_t)> set;
};

// Built once, on the first call, and shared from then on. The lambdas capture their register or
// pair by value because they outlive the loops that create them.
const std::map<std::string, Field>& Fields() {
    static const std::map<std::string, Field> fields = [] {
        std::map<std::string, Field> f;
        // Every register up to PC and every pair under its own name.
        for (size_t k = 0; k <= IndexOf(Register::PC); ++k) {
            const auto reg = static_cast<Register>(k);
            f[std::string(kRegisterRows[k].name)] = {[reg](const RegisterFile& r) { return int32_t{r[reg]}; },
                                                     [reg](RegisterFile& r, int32_t v) { r.Set(reg, v); }};
        }
        for (size_t p = 0; p < kPairCount; ++p) {
            const auto pair = static_cast<RegisterPair>(p);
            f[std::string(kPairRows[p].name)] = {[pair](const RegisterFile& r) { return r.Word(pair); },
                                                 [pair](RegisterFile& r, int32_t v) { r.SetWord(pair, v); }};
        }
        // Flip-flops read back as 0 or 1, and any nonzero value sets them.
        for (Register flipFlop : {Register::IFF1, Register::IFF2})
            f[std::string(kRegisterRows[IndexOf(flipFlop)].name)] = {
                [flipFlop](const RegisterFile& r) { return int32_t{r.On(flipFlop)}; },
                [flipFlop](RegisterFile& r, int32_t v) { r.Set(flipFlop, v != 0); }};
        // The mode is spread over two flip-flops: 0 clears both, 1 sets IMFa alone, 2 sets both.
        f["IM"] = {[](const RegisterFile& r) { return int32_t{r.InterruptMode()}; },
                   [](RegisterFile& r, int32_t v) {
                       r.Set(Register::IMFa, v != 0);
                       r.Set(Register::IMFb, v == 2);
                   }};
        return f;
    }();
    return fields;
}

// Letters may come in any order. V and P name the same bit, and "-" adds nothing, so "-" alone
// gives 0.
int FlagsFromLetters(std::string_view letters) {
    int f = 0;
    for (char c : letters) {
        switch (c) {
        case 'S': f |= kFlagS; break;
        case 'Z': f |= kFlagZ; break;
        case 'H': f |= kFlagH; break;
        case 'V':
        case 'P': f |= kFlagPV; break;
        case 'N': f |= kFlagN; break;
        case 'C': f |= kFlagC; break;
        case '-': break;
        default: throw std::invalid_argument("unknown flag letter " + std::string(1, c));
        }
    }
    return f;
}

// The reverse of FlagsFromLetters, in a fixed order. P/V is written as V, so an expectation of
// "PC" is reported as "VC".
std::string FlagLetters(int f) {
    std::string s;
    if (f & kFlagS) s += 'S';
    if (f & kFlagZ) s += 'Z';
    if (f & kFlagH) s += 'H';
    if (f & kFlagPV) s += 'V';
    if (f & kFlagN) s += 'N';
    if (f & kFlagC) s += 'C';
    return s.empty() ? "-" : s;
}

struct Token {
    std::string key;
    std::string value;
};

// Splits at white space, then at the first '=': "(1234)=56" gives key "(1234)" and value "56". No
// space may stand around the '='.
std::vector<Token> Tokens(std::string_view text) {
    std::vector<Token> out;
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos) throw std::invalid_argument("expected KEY=VALUE, got " + word);
        out.push_back({word.substr(0, eq), word.substr(eq + 1)});
    }
    return out;
}

int32_t Hex(const std::string& s) { return static_cast<int32_t>(std::stol(s, nullptr, 16)); }

constexpr int kDocumented = kFlagS | kFlagZ | kFlagH | kFlagPV | kFlagN | kFlagC;

}  // namespace

// PC is set after Reset so that the code address is what remains.
CpuHarness::CpuHarness() {
    cpu.LoadState();
    cpu.Reset();
    Change([](RegisterFile& r) { r.Set(Register::PC, kCodeAddress); });
}

// Assignments take effect from left to right, so in "AF=1234 A=7F" the later A wins. Tokens parses
// the whole text first, so a word without '=' throws before anything is written; an unknown
// register throws only when reached, with earlier assignments already made.
void CpuHarness::Apply(std::string_view assignments) {
    for (const Token& t : Tokens(assignments)) {
        if (t.key == "flags") {
            Change([&](RegisterFile& r) {
                // Bits 5 and 3 survive: with F=FF, "flags=C" leaves 29.
                r.Set(Register::F, (r[Register::F] & ~kDocumented) | FlagsFromLetters(t.value));
            });
        } else if (t.key.front() == '(') {
            machine.RAM.Store(Hex(t.key.substr(1, t.key.size() - 2)), Hex(t.value));
        } else if (t.key.rfind("INLATCH", 0) == 0) {
            // The value edit carries no port number and goes to the selected port. So the port is
            // selected first, and the previous selection is put back afterwards to keep the edit
            // from showing up as a changed INPort.
            const int32_t keep = regs().INPort();
            cpu.EditValue(EditTarget::Port(EditKind::INPort, EditRadix::Hex), Hex(t.key.substr(7)));
            cpu.EditValue(EditTarget::Port(EditKind::INValue, EditRadix::Hex), Hex(t.value));
            cpu.EditValue(EditTarget::Port(EditKind::INPort, EditRadix::Hex), keep);
        } else {
            const auto it = Fields().find(t.key);
            if (it == Fields().end()) throw std::invalid_argument("unknown register " + t.key);
            Change([&](RegisterFile& r) { it->second.set(r, Hex(t.value)); });
        }
    }
}

// Goes on after a mismatch, so one report covers every expectation. An unknown register throws
// instead of counting as a mismatch.
std::string CpuHarness::Mismatches(std::string_view expectations) const {
    const RegisterFile& r = cpu.Registers();
    std::string out;
    for (const Token& t : Tokens(expectations)) {
        if (t.key == "flags") {
            const int want = FlagsFromLetters(t.value);
            const int got = r[Register::F] & kDocumented;
            if (want != got) out += "flags: want " + FlagLetters(want) + ", got " + FlagLetters(got) + "\n";
        } else if (t.key.front() == '(') {
            const int32_t address = Hex(t.key.substr(1, t.key.size() - 2));
            const int got = machine.RAM.Read(address);
            // The comparison is numeric, so "5" and "05" are equal; the report repeats the
            // expected text as written.
            if (got != Hex(t.value)) out += t.key + ": want " + t.value + ", got " + Hex4(got) + "\n";
        } else if (t.key.rfind("INLATCH", 0) == 0) {
            const int got = r.INLatch(Hex(t.key.substr(7)));
            if (got != Hex(t.value)) out += t.key + ": want " + t.value + ", got " + Hex4(got) + "\n";
        } else {
            const auto it = Fields().find(t.key);
            if (it == Fields().end()) throw std::invalid_argument("unknown register " + t.key);
            const int32_t got = it->second.get(r);
            if (got != Hex(t.value)) out += t.key + ": want " + t.value + ", got " + Hex4(got) + "\n";
        }
    }
    return out;
}

void CpuHarness::Place(int32_t address, const std::vector<int>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) machine.RAM.Store(address + static_cast<int32_t>(i), bytes[i]);
}

// PC isn't rewound, so a second Run places its code wherever the first one ended. An empty `code`
// writes nothing and just continues from PC.
void CpuHarness::Run(const std::vector<int>& code, int instructions) {
    Place(regs()[Register::PC], code);
    for (int i = 0; i < instructions; ++i) Step();
}

void CpuHarness::Step() {
    cpu.StepCPU();
    cpu.StepCPU();
}

}  // namespace tessera::test
