// The encoder of BIT, SET and RES on a register, on (HL), on an indexed
// operand, and of the SET and RES forms that also copy the result into a
// register (SET B,3,(IX+d)).
#include "assembler/encoders.h"
#include "assembler/upper_case.h"
#include "frame/z80_names.h"

namespace tessera {

namespace {

// The bit number of a number or a label; one outside 0 to 7 keeps its low
// three bits (so the size stays) and marks the operands as not accepted.
int BitNumber(Assembly& as, const Operand& op) {
    const int32_t bit = op.Kind == OperandKind::Number ? as.value(op.Text) : as.LookupSymbol16(op.Text);
    if ((bit < 0 || bit > 7) && as.LineStatus == ' ') as.LineStatus = 'O';
    return bit & 7;
}

}  // namespace

int EncodeBitOperation(Assembly& as, const std::string& word) {
    const std::string w = Upper(word);
    const int x = CodeOfName(kBitOperationNames, w) << 6;
    const std::string mnemonic = Assembly::MnemonicField(w);
    const Operand first = as.ReadOperand();
    if (IsValue(first.Kind)) {
        const Operand target = as.ReadOperand();
        const RegisterField field = RegisterFieldOf(target);
        if (field.Valid() && (field.prefix == 0 || field.indexed)) {
            const int operation = x + 8 * BitNumber(as, first) + field.code;
            as.ListingText = mnemonic + as.ListOperand(first) + "," + as.ListOperand(target);
            return EmitCbOnField(as, field, target, operation);
        }
        as.ReportBadOperands(w, {&first, &target});
        return 0;
    }
    const RegisterField copy = RegisterFieldOf(first);
    if (w != "BIT" && copy.Plain()) {
        const Operand bit = as.ReadOperand();
        if (!IsValue(bit.Kind)) {
            as.ReportBadOperands(w, {&first, &bit});
            return 0;
        }
        const Operand target = as.ReadOperand();
        const RegisterField field = RegisterFieldOf(target);
        if (!field.indexed) {
            as.ReportBadOperands(w, {&first, &bit, &target});
            return 0;
        }
        const int operation = x + 8 * BitNumber(as, bit) + copy.code;
        as.ListingText = mnemonic + first.Class + "," + as.ListOperand(bit) + "," + as.ListOperand(target);
        return EmitCbOnField(as, field, target, operation);
    }
    as.ReportBadOperands(w, {&first});
    return 0;
}

}  // namespace tessera
