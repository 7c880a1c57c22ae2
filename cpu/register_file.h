#pragma once
// The processor state of the main program: every register, flip-flop, port
// latch and half-step field, and the only operations that write registers.
//
// Fields are read through the getters; every register and flip-flop is
// written only through its setter, which keeps the low 8 or 16 bits of the
// value (so callers pass raw sums and differences) and then tells the
// observer, if one is installed, which register was written.
// The registers window installs an observer that redraws the register's
// labels and lamps; headless use installs none. A setter notifies also when
// the value did not change.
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
//   r.SetA(r.A() + 1);                 // 255 + 1 stores 0
//   r.SetZeroFlag(r.A() == 0);
#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "decoder/decoder.h"

namespace tessera {

// Names of everything a setter writes, for the observer.
enum class Register : uint8_t {
    A, F, B, C, D, E, H, L,
    At, Ft, Bt, Ct, Dt, Et, Ht, Lt,
    I, R, IX, IY, SP, PC,
    IFF1, IFF2, IMFa, IMFb,
    BusAck,
};

// The status lamps of the processor that the engine and the interrupt code
// switch (BUSACK follows Register::BusAck).
enum class Lamp : uint8_t { M1, Halt, INT, NMI };

// What the processor tells the registers window. Every call comes after the
// state changed, so the window reads the new values from the processor.
// An observer only redraws: it must not pump window events or step the
// processor from these calls.
class ProcessorObserver {
public:
    virtual ~ProcessorObserver() = default;
    // A register, flip-flop or the bus state was written through its setter.
    virtual void RegisterWritten(Register /*which*/) {}
    // The P/V letter under bit 2 of F (alternate: of F') was written.
    virtual void PVLetterWritten(bool /*alternate*/) {}
    virtual void LampSwitched(Lamp /*which*/, bool /*lit*/) {}
    // The fetch half decoded a new current instruction, or Reset cleared it.
    virtual void CurrentInstructionShown(const std::string& /*text*/) {}
    // The IN port frame changed: everything (port and byte), or only the
    // byte when onlyValue is true. Likewise the OUT port frame.
    virtual void INPortShown(bool /*onlyValue*/) {}
    virtual void OUTPortShown(bool /*onlyValue*/) {}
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
    void SetObserver(ProcessorObserver* observer) { observer_ = observer; }
    ProcessorObserver* Observer() const { return observer_; }

    // ---------------------------------------------------------- registers
    int A() const { return a_; }
    int F() const { return f_; }
    int B() const { return b_; }
    int C() const { return c_; }
    int D() const { return d_; }
    int E() const { return e_; }
    int H() const { return h_; }
    int L() const { return l_; }
    int At() const { return at_; }
    int Ft() const { return ft_; }
    int Bt() const { return bt_; }
    int Ct() const { return ct_; }
    int Dt() const { return dt_; }
    int Et() const { return et_; }
    int Ht() const { return ht_; }
    int Lt() const { return lt_; }
    int I() const { return i_; }
    int R() const { return r_; }
    int32_t IX() const { return ix_; }
    int32_t IY() const { return iy_; }
    int32_t SP() const { return sp_; }
    int32_t PC() const { return pc_; }
    bool IFF1() const { return iff1_; }
    bool IFF2() const { return iff2_; }
    bool IMFa() const { return imfa_; }
    bool IMFb() const { return imfb_; }
    // Interrupt mode from the two flip-flops: IMFa clear is mode 0 whatever
    // IMFb holds; IMFa set is mode 1, or mode 2 with IMFb set.
    int InterruptMode() const { return !imfa_ ? 0 : (imfb_ ? 2 : 1); }

    // The pairs are never stored: high * 256 + low from the current halves.
    int32_t BC() const { return b_ * 256 + c_; }
    int32_t DE() const { return d_ * 256 + e_; }
    int32_t HL() const { return h_ * 256 + l_; }
    int32_t BCt() const { return bt_ * 256 + ct_; }
    int32_t DEt() const { return dt_ * 256 + et_; }
    int32_t HLt() const { return ht_ * 256 + lt_; }

    void SetA(int32_t v) { Store8(a_, v, Register::A); }
    void SetF(int32_t v) { Store8(f_, v, Register::F); }
    void SetB(int32_t v) { Store8(b_, v, Register::B); }
    void SetC(int32_t v) { Store8(c_, v, Register::C); }
    void SetD(int32_t v) { Store8(d_, v, Register::D); }
    void SetE(int32_t v) { Store8(e_, v, Register::E); }
    void SetH(int32_t v) { Store8(h_, v, Register::H); }
    void SetL(int32_t v) { Store8(l_, v, Register::L); }
    void SetAt(int32_t v) { Store8(at_, v, Register::At); }
    void SetFt(int32_t v) { Store8(ft_, v, Register::Ft); }
    void SetBt(int32_t v) { Store8(bt_, v, Register::Bt); }
    void SetCt(int32_t v) { Store8(ct_, v, Register::Ct); }
    void SetDt(int32_t v) { Store8(dt_, v, Register::Dt); }
    void SetEt(int32_t v) { Store8(et_, v, Register::Et); }
    void SetHt(int32_t v) { Store8(ht_, v, Register::Ht); }
    void SetLt(int32_t v) { Store8(lt_, v, Register::Lt); }
    void SetI(int32_t v) { Store8(i_, v, Register::I); }
    // All eight bits of R count alike.
    void SetR(int32_t v) { Store8(r_, v, Register::R); }
    void SetIX(int32_t v) { Store16(ix_, v, Register::IX); }
    void SetIY(int32_t v) { Store16(iy_, v, Register::IY); }
    void SetSP(int32_t v) { Store16(sp_, v, Register::SP); }
    // Writing PC also ends a HALT's wait (see halted_).
    void SetPC(int32_t v) {
        Store16(pc_, v, Register::PC);
        halted_ = false;
    }
    void SetIFF1(bool v) { SetFlipFlop(iff1_, v, Register::IFF1); }
    void SetIFF2(bool v) { SetFlipFlop(iff2_, v, Register::IFF2); }
    void SetIMFa(bool v) { SetFlipFlop(imfa_, v, Register::IMFa); }
    void SetIMFb(bool v) { SetFlipFlop(imfb_, v, Register::IMFb); }

    // The 3-bit register code of the instruction set: 0 B, 1 C, 2 D, 3 E,
    // 4 H, 5 L, 7 A. Code 6 names the memory operand and is not a register:
    // callers handle it themselves.
    int Get8(int code) const {
        switch (code & 7) {
        case 0: return b_;
        case 1: return c_;
        case 2: return d_;
        case 3: return e_;
        case 4: return h_;
        case 5: return l_;
        case 7: return a_;
        default: return 0;  // (HL): the caller reads memory
        }
    }
    void Set8(int code, int32_t v) {
        switch (code & 7) {
        case 0: SetB(v); break;
        case 1: SetC(v); break;
        case 2: SetD(v); break;
        case 3: SetE(v); break;
        case 4: SetH(v); break;
        case 5: SetL(v); break;
        case 7: SetA(v); break;
        default: break;  // (HL): the caller writes memory
        }
    }

    // ---------------------------------------------------------- flags
    bool Flag(int bit) const { return (f_ & bit) != 0; }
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
    void SetParityFlag() { SetParityFlag(a_); }

    // How a WriteFlags call that includes P/V names it.
    enum class PV : uint8_t { Unchanged, Overflow, Parity };
    // Writes every flag whose bit is in `written` from the same bit of
    // `values`, with the same final F as the single flag setters.
    void WriteFlags(int written, int values, PV pv = PV::Unchanged) {
        SetF((f_ & ~ClearedWith(written & ~values)) | (written & values));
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
    bool BusAck() const { return busAck_; }
    // The one operation that stops (true) and releases (false) the processor.
    void SetBusAck(bool v) { SetFlipFlop(busAck_, v, Register::BusAck); }

    // ---------------------------------------------------------- half-step
    bool FetchPending = false;
    int32_t InstructionAddress = 0;
    // The current instruction as the fetch half decoded it (RegistersStyle):
    // Instruction.InstructionText and Instruction.InstructionLength.
    DecodedInstruction Instruction;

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

private:
    // What clearing the flags in `flags` clears with them: C, N and P/V
    // also bits 5 and 3, H also bit 5, S and Z only themselves.
    static constexpr int ClearedWith(int flags) {
        if (flags & (kFlagC | kFlagN | kFlagPV)) flags |= kFlagBit5 | kFlagBit3;
        if (flags & kFlagH) flags |= kFlagBit5;
        return flags;
    }

    friend class Processor;

    void Notify(Register which) {
        if (observer_) observer_->RegisterWritten(which);
    }
    void Store8(int16_t& field, int32_t v, Register which) {
        field = static_cast<int16_t>(v & 0xFF);
        Notify(which);
    }
    void Store16(int32_t& field, int32_t v, Register which) {
        field = v & 0xFFFF;
        Notify(which);
    }
    void SetFlipFlop(bool& field, bool v, Register which) {
        field = v;
        Notify(which);
    }
    void WriteFlag(int bit, bool v);
    void SetPVLetter(char letter) {
        pvLetter_ = letter;
        if (observer_) observer_->PVLetterWritten(false);
    }

    ProcessorObserver* observer_ = nullptr;

    int16_t a_ = 0, f_ = 0, b_ = 0, c_ = 0, d_ = 0, e_ = 0, h_ = 0, l_ = 0;
    int16_t at_ = 0, ft_ = 0, bt_ = 0, ct_ = 0, dt_ = 0, et_ = 0, ht_ = 0, lt_ = 0;
    int32_t ix_ = 0, iy_ = 0, sp_ = 0, pc_ = 0;
    int16_t i_ = 0, r_ = 0;
    bool iff1_ = false, iff2_ = false, imfa_ = false, imfb_ = false;
    bool busAck_ = false;
    char pvLetter_ = 'V', pvLetterAlternate_ = 'V';

    int16_t inPort_ = 0, inValue_ = 0, outPort_ = 0, outValue_ = 0;
    std::array<int16_t, 257> inLatch_{};
    std::array<int16_t, 257> outLatch_{};

    // Set by HALT, cleared by every write of PC: an interrupt serviced while
    // it is set returns to the instruction after the HALT.
    bool halted_ = false;
};

}  // namespace tessera
