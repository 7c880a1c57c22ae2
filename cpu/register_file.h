#pragma once
// The processor state of the main program: every register, flip-flop, port
// latch and half-step field, and the only operations that write registers.
//
// The registers are one array indexed by Register; a table gives each its
// name and width, and a second table the pairs made of two 8-bit halves.
// Set keeps the low 8 or 16 bits of the value (or the lowest bit of a
// flip-flop), so callers pass raw sums and differences, and marks the
// register as changed. The processor hands the marks to its observer once
// per half-step (or once per edit outside one) and clears them; a mark is
// made also when the value did not change.
//
// Flags are written one at a time through the flag setters, or several at
// once through WriteFlags, which leaves F exactly as the same flag setters
// called one after another would (the order of those calls never changes
// the final F, since a setter that sets a flag touches only its own bit and
// one that clears it may also clear bits 5 and 3):
//   - clearing C, N or P/V also clears bits 5 and 3 of F,
//   - clearing H also clears bit 5,
//   - setting a flag touches only its own bit; nothing ever sets bit 5 or 3.
//
// Example:
//   RegisterFile r;
//   r.Set(Register::A, r[Register::A] + 1);   // 255 + 1 stores 0
//   r.SetZeroFlag(r[Register::A] == 0);
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decoder/decoder.h"
#include "machine/z80_names.h"

namespace tessera {

// Every register and flip-flop, in the order of the register array.
// clang-format off
enum class Register : uint8_t {
    A, F, B, C, D, E, H, L,
    At, Ft, Bt, Ct, Dt, Et, Ht, Lt,
    I, R, IX, IY, SP, PC,
    IFF1, IFF2, IMFa, IMFb,
    BusAck,
};
// clang-format on
inline constexpr size_t kRegisterCount = static_cast<size_t>(Register::BusAck) + 1;

constexpr size_t IndexOf(Register r) { return static_cast<size_t>(r); }

// The name of a register as the user reads it, and the bits it keeps.
struct RegisterRow {
    std::string_view name;
    uint16_t mask;
};
// clang-format off
inline constexpr std::array<RegisterRow, kRegisterCount> kRegisterRows{{
    {kRegisterNames[7], 0xFF}, {"F", 0xFF}, {kRegisterNames[0], 0xFF}, {kRegisterNames[1], 0xFF},
    {kRegisterNames[2], 0xFF}, {kRegisterNames[3], 0xFF}, {kRegisterNames[4], 0xFF}, {kRegisterNames[5], 0xFF},
    {"A'", 0xFF}, {"F'", 0xFF}, {"B'", 0xFF}, {"C'", 0xFF}, {"D'", 0xFF}, {"E'", 0xFF}, {"H'", 0xFF}, {"L'", 0xFF},
    {"I", 0xFF}, {"R", 0xFF}, {"IX", 0xFFFF}, {"IY", 0xFFFF}, {kPairNames[3], 0xFFFF}, {"PC", 0xFFFF},
    {"IFF1", 1}, {"IFF2", 1}, {"IMFa", 1}, {"IMFb", 1}, {"BUSACK", 1},
}};
// clang-format on

// The pairs of two 8-bit halves: the value is high * 256 + low, never
// stored on its own.
enum class RegisterPair : uint8_t { BC, DE, HL, BCt, DEt, HLt, AF, AFt };
inline constexpr size_t kPairCount = static_cast<size_t>(RegisterPair::AFt) + 1;

struct PairRow {
    std::string_view name;
    Register high;
    Register low;
};
inline constexpr std::array<PairRow, kPairCount> kPairRows{{
    {kPairNames[0], Register::B, Register::C},
    {kPairNames[1], Register::D, Register::E},
    {kPairNames[2], Register::H, Register::L},
    {"BC'", Register::Bt, Register::Ct},
    {"DE'", Register::Dt, Register::Et},
    {"HL'", Register::Ht, Register::Lt},
    {kStackPairNames[3], Register::A, Register::F},
    {"AF'", Register::At, Register::Ft},
}};

constexpr const PairRow& RowOf(RegisterPair p) { return kPairRows[static_cast<size_t>(p)]; }

// The register of each 3-bit register code of the instruction set; code 6
// names the memory operand and is not a register (callers handle it).
inline constexpr std::array<Register, 8> kRegisterOfCode{Register::B, Register::C, Register::D, Register::E,
                                                         Register::H, Register::L, Register::A, Register::A};

// The pairs of the 2-bit pair codes of PUSH and POP (0 BC, 1 DE, 2 HL,
// 3 AF); the loads and arithmetic have SP for code 3, which is no pair.
inline constexpr std::array<RegisterPair, 4> kStackPairOfCode{RegisterPair::BC, RegisterPair::DE, RegisterPair::HL,
                                                              RegisterPair::AF};

// The status lamps of the processor that the engine and the interrupt code
// switch (BUSACK follows Register::BusAck).
enum class Lamp : uint8_t { M1, Halt, INT, NMI };

// What else a half-step can change besides registers, each with its own
// mark after the register marks.
enum class Shown : uint8_t {
    PVLetter = kRegisterCount,  // the P/V letter under bit 2 of F
    PVLetterAlternate,          // the same under F'
    LampM1,
    LampHalt,
    LampINT,
    LampNMI,
    Instruction,  // the fetch half took a new current instruction
    INPort,       // the IN port and its byte
    INValue,      // the IN port's byte alone
    OUTPort,      // the OUT port and its byte
    OUTValue,     // the OUT port's byte alone
};

// The marks of one half-step or edit.
class StateChanges {
public:
    StateChanges() = default;
    explicit StateChanges(uint64_t bits) : bits_(bits) {}
    bool Has(Register r) const { return (bits_ >> IndexOf(r) & 1) != 0; }
    bool Has(Shown s) const { return (bits_ >> static_cast<unsigned>(s) & 1) != 0; }
    bool Has(Lamp l) const {
        return Has(static_cast<Shown>(static_cast<unsigned>(Shown::LampM1) + static_cast<unsigned>(l)));
    }
    bool HasPair(RegisterPair p) const { return Has(RowOf(p).high) || Has(RowOf(p).low); }
    bool Empty() const { return bits_ == 0; }

    static constexpr uint64_t Mark(Register r) { return uint64_t{1} << IndexOf(r); }
    static constexpr uint64_t Mark(Shown s) { return uint64_t{1} << static_cast<unsigned>(s); }
    static constexpr uint64_t Mark(Lamp l) {
        return uint64_t{1} << (static_cast<unsigned>(Shown::LampM1) + static_cast<unsigned>(l));
    }

private:
    uint64_t bits_ = 0;
};

// What the processor tells the registers window. Every call comes after the
// state changed, so the window reads the new values from the processor.
// An observer only redraws: it must not pump window events or step the
// processor from these calls.
class ProcessorObserver {
public:
    virtual ~ProcessorObserver() = default;
    // Once at the end of a half-step, and once after an edit, Reset or load
    // outside a half-step: everything that was written, marked.
    virtual void StateChanged(const StateChanges& /*changed*/) {}
    // A break: free run must stop (the speed slider goes to its manual
    // position). The half-step itself runs to its end.
    virtual void BreakRequested() {}
};

// Flag bits of F.
inline constexpr int kFlagS = 0x80;
inline constexpr int kFlagZ = 0x40;
inline constexpr int kFlagH = 0x10;
inline constexpr int kFlagPV = 0x04;
inline constexpr int kFlagN = 0x02;
inline constexpr int kFlagC = 0x01;
// Bits 5 and 3 of F, which no flag setter sets (see above).
inline constexpr int kFlagBit5 = 0x20;
inline constexpr int kFlagBit3 = 0x08;

// A byte value 0 to 255 read as signed; v is not cut to 8 bits first.
inline int32_t SignedByte(int32_t v) { return v > 127 ? v - 256 : v; }
// A word value 0 to 65535 read as signed.
inline int32_t SignedWord(int32_t v) { return v > 32767 ? v - 65536 : v; }

// Even number of 1 bits among bits 0 to 7.
constexpr bool EvenParity(int32_t v) { return (std::popcount(static_cast<unsigned>(v) & 0xFFu) & 1) == 0; }

class RegisterFile {
public:
    // ---------------------------------------------------------- registers
    int operator[](Register r) const { return values_[IndexOf(r)]; }
    bool On(Register flipFlop) const { return values_[IndexOf(flipFlop)] != 0; }
    void Set(Register r, int32_t v) {
        values_[IndexOf(r)] = static_cast<uint16_t>(v & kRegisterRows[IndexOf(r)].mask);
        changed_ |= StateChanges::Mark(r);
        // Writing PC also ends a HALT's wait (see halted_).
        if (r == Register::PC) halted_ = false;
    }
    int32_t Word(RegisterPair p) const { return (*this)[RowOf(p).high] * 256 + (*this)[RowOf(p).low]; }
    // High half floor(v / 256), then the low 8 bits.
    void SetWord(RegisterPair p, int32_t v) {
        Set(RowOf(p).high, v >> 8);
        Set(RowOf(p).low, v);
    }
    // Swaps two registers (both marked).
    void Exchange(Register x, Register y) {
        const int t = (*this)[x];
        Set(x, (*this)[y]);
        Set(y, t);
    }
    void Exchange(RegisterPair x, RegisterPair y) {
        Exchange(RowOf(x).high, RowOf(y).high);
        Exchange(RowOf(x).low, RowOf(y).low);
    }

    // Interrupt mode from the two flip-flops: IMFa clear is mode 0 whatever
    // IMFb holds; IMFa set is mode 1, or mode 2 with IMFb set.
    int InterruptMode() const { return !On(Register::IMFa) ? 0 : (On(Register::IMFb) ? 2 : 1); }

    // The 3-bit register code of the instruction set: 0 B, 1 C, 2 D, 3 E,
    // 4 H, 5 L, 7 A. Code 6 names the memory operand: callers handle it.
    int Get8(int code) const { return (*this)[kRegisterOfCode[static_cast<size_t>(code & 7)]]; }
    void Set8(int code, int32_t v) {
        const Register r = kRegisterOfCode[static_cast<size_t>(code & 7)];
        values_[IndexOf(r)] = static_cast<uint16_t>(v & 0xFF);
        changed_ |= StateChanges::Mark(r);
    }

    // ---------------------------------------------------------- flags
    bool Flag(int bit) const { return ((*this)[Register::F] & bit) != 0; }
    void SetCarryFlag(bool v) { WriteFlag(kFlagC, v); }
    void SetSubtractFlag(bool v) { WriteFlag(kFlagN, v); }
    void SetHalfCarryFlag(bool v) { WriteFlag(kFlagH, v); }
    void SetZeroFlag(bool v) { WriteFlag(kFlagZ, v); }
    void SetSignFlag(bool v) { WriteFlag(kFlagS, v); }
    // P/V as overflow: the letter under it becomes "V".
    void SetOverflowFlag(bool v);
    // P/V as the parity of value (of A when no value is given), set for an
    // even number of 1 bits: the letter under it becomes "P".
    void SetParityFlag(int32_t value);
    void SetParityFlag() { SetParityFlag((*this)[Register::A]); }

    // How a WriteFlags call that includes P/V names it.
    enum class PV : uint8_t { Unchanged, Overflow, Parity };
    // Writes every flag whose bit is in `written` from the same bit of
    // `values`, with the same final F as the single flag setters.
    void WriteFlags(int written, int values, PV pv = PV::Unchanged) {
        Set(Register::F, ((*this)[Register::F] & ~ClearedWith(written & ~values)) | (written & values));
        if (pv == PV::Overflow) SetPVLetter('V');
        if (pv == PV::Parity) SetPVLetter('P');
    }

    // The P/V letters of F and F': 'V' or 'P'.
    char PVLetter() const { return pvLetter_; }
    char PVLetterAlternate() const { return pvLetterAlternate_; }
    // EX AF,AF' exchanges the two letters.
    void ExchangePVLetters();
    // The window's load shows "V" under both.
    void ResetPVLetters();

    // ---------------------------------------------------------- bus state
    // Register::BusAck is the one flip-flop that stops (1) and releases (0)
    // the processor.
    bool BusAck() const { return On(Register::BusAck); }

    // ---------------------------------------------------------- half-step
    bool FetchPending = false;
    int32_t InstructionAddress = 0;
    // The current instruction as the fetch half found it: its bytes and
    // what the decoder knows of them. The text is built from the bytes
    // only when something shows it (Processor::InstructionText).
    uint32_t InstructionBytes = 0;
    InstructionFacts Instruction;

    // ---------------------------------------------------------- interrupts
    bool INTAccepted = false;
    bool NMIRequest = false;
    bool NMIAccepted = false;

    // ---------------------------------------------------------- I/O ports
    // Written only by the port operations of the processor.
    int INPort() const { return inPort_; }
    int INValue() const { return inValue_; }
    int OUTPort() const { return outPort_; }
    int OUTValue() const { return outValue_; }
    int INLatch(int port) const { return inLatch_[static_cast<size_t>(port & 0xFF)]; }
    int OUTLatch(int port) const { return outLatch_[static_cast<size_t>(port & 0xFF)]; }

    // ---------------------------------------------------------- changes
    // The marks made since they were last taken.
    StateChanges Changes() const { return StateChanges(changed_); }

private:
    // What clearing the flags in `flags` clears with them: C, N and P/V
    // also bits 5 and 3, H also bit 5, S and Z only themselves.
    static constexpr int ClearedWith(int flags) {
        if (flags & (kFlagC | kFlagN | kFlagPV)) flags |= kFlagBit5 | kFlagBit3;
        if (flags & kFlagH) flags |= kFlagBit5;
        return flags;
    }

    friend class Processor;

    void WriteFlag(int bit, bool v);
    void SetPVLetter(char letter) {
        pvLetter_ = letter;
        changed_ |= StateChanges::Mark(Shown::PVLetter);
    }

    std::array<uint16_t, kRegisterCount> values_{};
    uint64_t changed_ = 0;
    char pvLetter_ = 'V', pvLetterAlternate_ = 'V';

    int16_t inPort_ = 0, inValue_ = 0, outPort_ = 0, outValue_ = 0;
    std::array<int16_t, 257> inLatch_{};
    std::array<int16_t, 257> outLatch_{};

    // Set by HALT, cleared by every write of PC: an interrupt serviced while
    // it is set returns to the instruction after the HALT.
    bool halted_ = false;
};

}  // namespace tessera
