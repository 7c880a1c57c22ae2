// The encoder of BIT, SET and RES on a register, on (HL), on an indexed
// operand, and of the SET and RES forms that also copy the result into a
// register (SET B,3,(IX+d)).
#include "assembler/encoders.h"
#include "assembler/upper_case.h"
#include "machine/z80_names.h"

namespace tessera {

namespace {

// The bit number of a number or a label; one outside 0 to 7 keeps its low
// three bits (so the size stays) and marks the operands as not accepted.
int BitNumber(Statement& st, const Operand& op) {
    const int32_t bit = op.Kind == OperandKind::Number ? st.value(op.Text) : st.SymbolValue(op.Text);
    if ((bit < 0 || bit > 7) && st.LineStatus == ' ') st.LineStatus = 'O';
    return bit & 7;
}

}  // namespace

int EncodeBitOperation(Statement& st, const std::string& word) {
    const std::string w = Upper(word);
    const int x = CodeOfName(kBitOperationNames, w) << 6;
    const std::string mnemonic = MnemonicField(w);
    const Operand first = st.ReadOperand();
    if (IsValue(first.Kind)) {
        const Operand target = st.ReadOperand();
        const RegisterField field = RegisterFieldOf(target);
        if (field.Valid() && (field.prefix == 0 || field.indexed)) {
            const int operation = x + 8 * BitNumber(st, first) + field.code;
            st.ListingText = mnemonic + ListOperand(first) + "," + ListOperand(target);
            return EmitCbOnField(st, field, target, operation);
        }
        st.ReportBadOperands(w, {&first, &target});
        return 0;
    }
    const RegisterField copy = RegisterFieldOf(first);
    if (w != "BIT" && copy.Plain()) {
        const Operand bit = st.ReadOperand();
        if (!IsValue(bit.Kind)) {
            st.ReportBadOperands(w, {&first, &bit});
            return 0;
        }
        const Operand target = st.ReadOperand();
        const RegisterField field = RegisterFieldOf(target);
        if (!field.indexed) {
            st.ReportBadOperands(w, {&first, &bit, &target});
            return 0;
        }
        const int operation = x + 8 * BitNumber(st, bit) + copy.code;
        st.ListingText = mnemonic + first.Class + "," + ListOperand(bit) + "," + ListOperand(target);
        return EmitCbOnField(st, field, target, operation);
    }
    st.ReportBadOperands(w, {&first});
    return 0;
}

}  // namespace tessera
