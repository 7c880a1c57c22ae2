// The encoder of LD: a table of the load forms by the kinds of their two
// operands, with the opcode and the fields that the operands fill.
#include <array>

#include "assembler/encoders.h"
#include "assembler/upper_case.h"

namespace tessera {

namespace {

// What an operand is to a load.
enum class Kind {
    Register,      // a register field: A to L, (HL), a half or an indexed operand
    Accumulator,   // A
    Immediate,     // a number or a label (8 or 16 bits after the opcode)
    Address,       // (n) or (label)
    PairIndirect,  // (BC) or (DE)
    Pair,          // BC, DE, HL, SP, IX, IY
    EdPair,        // BC, DE or SP, whose loads from and to memory have the prefix ED
    HLOrIndex,     // HL, IX or IY
    StackPointer,  // SP
    Interrupt,     // I
    Refresh,       // R
};

// Where an operand's code goes in the opcode.
enum class Shift { None, Register, Low, Pair };  // none, bits 5-3, bits 2-0, bits 5-4

struct LoadForm {
    Kind destination, source;
    bool ed;  // prefix ED
    int opcode;
    Shift destinationShift, sourceShift;
};

constexpr std::array<LoadForm, 16> kLoads{{
    {Kind::Register, Kind::Register, false, 0x40, Shift::Register, Shift::Low},
    {Kind::Register, Kind::Immediate, false, 0x06, Shift::Register, Shift::None},
    {Kind::Accumulator, Kind::PairIndirect, false, 0x0A, Shift::None, Shift::Pair},
    {Kind::PairIndirect, Kind::Accumulator, false, 0x02, Shift::Pair, Shift::None},
    {Kind::Accumulator, Kind::Address, false, 0x3A, Shift::None, Shift::None},
    {Kind::Address, Kind::Accumulator, false, 0x32, Shift::None, Shift::None},
    {Kind::Accumulator, Kind::Interrupt, true, 0x57, Shift::None, Shift::None},
    {Kind::Accumulator, Kind::Refresh, true, 0x5F, Shift::None, Shift::None},
    {Kind::Interrupt, Kind::Accumulator, true, 0x47, Shift::None, Shift::None},
    {Kind::Refresh, Kind::Accumulator, true, 0x4F, Shift::None, Shift::None},
    {Kind::Pair, Kind::Immediate, false, 0x01, Shift::Pair, Shift::None},
    {Kind::HLOrIndex, Kind::Address, false, 0x2A, Shift::None, Shift::None},
    {Kind::EdPair, Kind::Address, true, 0x4B, Shift::Pair, Shift::None},
    {Kind::Address, Kind::HLOrIndex, false, 0x22, Shift::None, Shift::None},
    {Kind::Address, Kind::EdPair, true, 0x43, Shift::None, Shift::Pair},
    {Kind::StackPointer, Kind::HLOrIndex, false, 0xF9, Shift::None, Shift::None},
}};

// One operand with the fields it fills.
struct LoadOperand {
    const Operand& op;
    RegisterField field;
    PairField pair;

    explicit LoadOperand(const Operand& o) : op(o), field(RegisterFieldOf(o)), pair(PairFieldOf(o)) {}

    bool Is(Kind kind) const {
        using K = OperandKind;
        const K k = op.Kind;
        switch (kind) {
        case Kind::Register: return field.Valid();
        case Kind::Accumulator: return k == K::A;
        case Kind::Immediate: return IsValue(k);
        case Kind::Address: return IsAddress(k);
        case Kind::PairIndirect: return k == K::IndirectBC || k == K::IndirectDE;
        case Kind::Pair: return pair.Valid();
        case Kind::EdPair: return pair.Valid() && pair.code != 2;
        case Kind::HLOrIndex: return pair.code == 2;
        case Kind::StackPointer: return k == K::SP;
        case Kind::Interrupt: return k == K::I;
        case Kind::Refresh: return k == K::R;
        }
        return false;
    }
    int Prefix() const { return field.Valid() ? field.prefix : pair.prefix; }
    int Placed(Shift shift) const {
        switch (shift) {
        case Shift::None: return 0;
        case Shift::Register: return field.code << 3;
        case Shift::Low: return field.code;
        case Shift::Pair: return (pair.Valid() ? pair.code : op.Kind == OperandKind::IndirectDE ? 1 : 0) << 4;
        }
        return 0;
    }
};

// Whether the two operands can share the form: one index register at most,
// and register fields that combine.
bool Fits(const LoadForm& form, const LoadOperand& d, const LoadOperand& s) {
    if (!d.Is(form.destination) || !s.Is(form.source)) return false;
    if (form.destination == Kind::Register && form.source == Kind::Register) return FieldsCombine(d.field, s.field);
    return d.Prefix() == 0 || s.Prefix() == 0 || d.Prefix() == s.Prefix();
}

}  // namespace

int EncodeLoad(Statement& st, const std::string& word) {
    const Operand destination = st.ReadOperand();
    const Operand source = st.ReadOperand();
    const LoadOperand d(destination), s(source);
    for (const LoadForm& form : kLoads) {
        if (!Fits(form, d, s)) continue;
        Code code;
        code.PutPrefix(d.Prefix() | s.Prefix());
        if (form.ed) code.Put(0xED);
        code.Put(form.opcode + d.Placed(form.destinationShift) + s.Placed(form.sourceShift));
        if (d.field.indexed) code.Put(Displacement(st, destination));
        if (s.field.indexed) code.Put(Displacement(st, source));
        // A value after the opcode: 8 bits into a register field, else 16.
        const LoadOperand& valued = s.Is(Kind::Immediate) || s.Is(Kind::Address) ? s : d;
        if (valued.Is(Kind::Address)) {
            code.PutWord(Address16(st, valued.op));
        } else if (valued.Is(Kind::Immediate)) {
            if (d.field.Valid())
                code.Put(Immediate8(st, source, d.field.Plain()));
            else
                code.PutWord(Immediate16(st, source));
        }
        st.ListingText = MnemonicField(word) + ListOperand(destination) + "," + ListOperand(source);
        return Emit(st, code);
    }
    st.ReportBadOperands(word, {&destination, &source});
    return 0;
}

}  // namespace tessera
