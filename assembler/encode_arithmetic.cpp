// The encoder of the eight operations on A (ADD, ADC, SUB, SBC, AND, XOR, OR,
// CP) and of the 16-bit additions and subtractions on HL, IX and IY.
#include "assembler/encoders.h"
#include "assembler/upper_case.h"
#include "machine/z80_names.h"

namespace tessera {

namespace {

constexpr int kAdd = 0, kAdc = 1, kSbc = 3;

// The 16-bit forms: ADD HL,rr 09H + 16rr; ADC HL,rr and SBC HL,rr with ED.
struct WideForm {
    bool ed;
    int opcode;
};
constexpr WideForm WideFormOf(int operation) {
    return operation == kAdd ? WideForm{false, 0x09} : operation == kAdc ? WideForm{true, 0x4A} : WideForm{true, 0x42};
}

// The operation on A with one operand: a register field, a number, a label
// or a character constant. rejected lists the operands of a rejection.
int EncodeOnAccumulator(Statement& st, const std::string& word, int operation, const std::string& listed,
                        const Operand& op, std::initializer_list<const Operand*> rejected) {
    const RegisterField field = RegisterFieldOf(op);
    if (field.Valid()) {
        st.ListingText = listed + ListOperand(op);
        return EmitOnField(st, field, op, 0x80 + 8 * operation + field.code);
    }
    if (IsValue(op.Kind)) {
        Code code;
        code.Put(0xC6 + 8 * operation);
        code.Put(Immediate8(st, op, true));
        st.ListingText = listed + ListOperand(op);
        return Emit(st, code);
    }
    st.ReportBadOperands(word, rejected);
    return 0;
}

// ADD, ADC and SBC on HL, and ADD on IX and IY: the second operand is a pair
// with the first one's index register in HL's place.
int EncodeWide(Statement& st, const std::string& word, int operation, const Operand& first, const Operand& second) {
    const PairField target = PairFieldOf(first);
    const PairField pair = PairFieldOf(second);
    if (pair.Valid() && pair.prefix == (pair.code == 2 ? target.prefix : 0)) {
        const WideForm form = WideFormOf(operation);
        Code code;
        code.PutPrefix(target.prefix);
        if (form.ed) code.Put(0xED);
        code.Put(form.opcode + 16 * pair.code);
        st.ListingText = MnemonicField(word) + first.Class + "," + second.Class;
        return Emit(st, code);
    }
    st.ReportBadOperands(word, {&first, &second});
    return 0;
}

}  // namespace

int EncodeArithmetic(Statement& st, const std::string& word) {
    const std::string w = Upper(word);
    const int operation = CodeOfName(kAluNames, w);
    const std::string field = MnemonicField(w);
    const Operand first = st.ReadOperand();
    if (operation == kAdd || operation == kAdc || operation == kSbc) {
        // The destination is named: A, HL, or for ADD also IX and IY.
        if (first.Kind == OperandKind::A) {
            const Operand second = st.ReadOperand();
            return EncodeOnAccumulator(st, w, operation, field + "A,", second, {&first, &second});
        }
        if (first.Kind == OperandKind::HL ||
            (operation == kAdd && (first.Kind == OperandKind::IX || first.Kind == OperandKind::IY)))
            return EncodeWide(st, w, operation, first, st.ReadOperand());
        st.ReportBadOperands(w, {&first});
        return 0;
    }
    // SUB, AND, XOR, OR, CP: a leading A followed by another operand is
    // the accumulator written out, and is neither used nor listed.
    Operand op = first;
    if (first.Kind == OperandKind::A) {
        Operand second = st.ReadOperand();
        if (!second.Missing) op = second;
    }
    return EncodeOnAccumulator(st, w, operation, field, op, {&op});
}

}  // namespace tessera
