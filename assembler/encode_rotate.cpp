// The encoder of the rotates and shifts of the CB group: RLC, RRC, RL, RR,
// SLA, SRA, SLIA and SRL, on a register, on (HL), on an indexed operand, and
// the indexed forms that also copy the result into a register (RLC B,(IX+d)).
#include "assembler/encoders.h"
#include "assembler/upper_case.h"
#include "machine/z80_names.h"

namespace tessera {

int EncodeRotate(Statement& st, const std::string& word) {
    const std::string w = Upper(word);
    const int base = 8 * CodeOfName(kRotateNames, w);
    const Operand first = st.ReadOperand();
    const Operand second = st.ReadOperand();
    const RegisterField field = RegisterFieldOf(first);
    const std::string mnemonic = MnemonicField(w);
    // A register, (HL) or an indexed operand; a second operand after an
    // indexed operand is read and not used.
    if (field.indexed || (field.Valid() && field.prefix == 0 && second.Missing)) {
        st.ListingText = mnemonic + ListOperand(first);
        return EmitCbOnField(st, field, first, base + field.code);
    }
    if (const RegisterField index = RegisterFieldOf(second); field.Plain() && index.indexed) {
        st.ListingText = mnemonic + first.Class + "," + ListOperand(second);
        return EmitCbOnField(st, index, second, base + field.code);
    }
    // Also (HL) followed by a second operand, which has no meaning.
    st.ReportBadOperands(w, {&first, &second});
    return 0;
}

}  // namespace tessera
