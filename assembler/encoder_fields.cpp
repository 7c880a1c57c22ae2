// The fields of an opcode that an operand fills, the object code and the
// operand values of the encoders.
#include "assembler/encoders.h"
#include "number_text/hex.h"

namespace tessera {

// Code stays -1 for an operand that fits no register place, and callers test that with Valid().
RegisterField RegisterFieldOf(const Operand& op) {
    using K = OperandKind;
    RegisterField f;
    if (const int code = RegisterCodeOf(op.Kind); code >= 0) {
        f.code = code;
        f.memory = op.Kind == K::IndirectHL;
    } else if (IsIndexed(op.Kind)) {
        // Place 6 is that of (HL); the prefix turns it into (IX+d) or (IY+d).
        f.code = 6;
        f.prefix = IndexPrefixOf(op.Kind);
        f.memory = f.indexed = true;
    } else if (op.Kind == K::IXU || op.Kind == K::IXL || op.Kind == K::IYU || op.Kind == K::IYL) {
        // The halves take the places of H (4) and L (5): LD B,IXU becomes DD, then 40H + 0 * 8 + 4
        // = 44H.
        f.code = op.Kind == K::IXU || op.Kind == K::IYU ? 4 : 5;
        f.prefix = IndexPrefixOf(op.Kind);
    }
    return f;
}

bool FieldsCombine(const RegisterField& a, const RegisterField& b) {
    if (!a.Valid() || !b.Valid() || (a.memory && b.memory)) return false;
    auto besideHalf = [](const RegisterField& other, int prefix) {
        // The prefix acts on the whole opcode, so H or L beside a half would itself become a half.
        // LD H,IXU is therefore refused, while LD IXL,IXU passes because both share one prefix.
        return (other.Plain() && other.code != 4 && other.code != 5) || (other.Half() && other.prefix == prefix);
    };
    if (a.Half() && !besideHalf(b, a.prefix)) return false;
    if (b.Half() && !besideHalf(a, b.prefix)) return false;
    // H and L are allowed here: beside a displacement the prefix changes only the (HL) place, so
    // LD H,(IX+d) loads the real H.
    if (a.indexed && !b.Plain()) return false;
    if (b.indexed && !a.Plain()) return false;
    return true;
}

PairField PairFieldOf(const Operand& op) {
    using K = OperandKind;
    PairField p;
    if (op.Kind >= K::BC && op.Kind <= K::SP) {
        // Relies on BC, DE, HL and SP being consecutive enumerators in this order, since the
        // distance from BC is the code put into the opcode (SP gives 3).
        p.code = static_cast<int>(op.Kind) - static_cast<int>(K::BC);
    } else if (op.Kind == K::IX || op.Kind == K::IY) {
        p.code = 2;
        p.prefix = IndexPrefixOf(op.Kind);
    }
    return p;
}

std::string Code::Text() const {
    std::string text;
    for (int i = 0; i < size; ++i) {
        if (i) text += ' ';
        AppendHex(text, bytes[i], 2);
    }
    return text;
}

int Emit(Statement& st, const Code& code) {
    st.ObjectCode = code;
    return code.size;
}

int EmitOnField(Statement& st, const RegisterField& field, const Operand& op, int opcode) {
    Code code;
    code.PutPrefix(field.prefix);
    code.Put(opcode);
    if (field.indexed) code.Put(Displacement(st, op));
    return Emit(st, code);
}

int EmitCbOnField(Statement& st, const RegisterField& field, const Operand& op, int operation) {
    Code code;
    code.PutPrefix(field.prefix);
    code.Put(0xCB);
    // The displacement goes before the operation, the reverse of EmitOnField: RLC (IX+5) is DD CB
    // 05 06.
    if (field.indexed) code.Put(Displacement(st, op));
    code.Put(operation);
    return Emit(st, code);
}

int Immediate8(Statement& st, const Operand& op, bool characters) {
    if (characters && IsCharacterConstant(op)) return st.CharacterConstant(op);
    return op.Kind == OperandKind::Number ? st.Hex8(op.Text) : st.LookupSymbol8(op.Text);
}

int Immediate16(Statement& st, const Operand& op) {
    return op.Kind == OperandKind::Number ? st.Hex16(op.Text) : st.LookupSymbol16(op.Text);
}

int Address16(Statement& st, const Operand& op) {
    return op.Kind == OperandKind::IndirectNumber ? st.IndirectHex16(op.Text) : st.LookupIndirectSymbol16(op.Text);
}

int Displacement(Statement& st, const Operand& op) { return st.IndexDisplacement(op); }

int Port(Statement& st, const Operand& op) {
    return op.Kind == OperandKind::IndirectNumber ? st.IndirectHex8(op.Text) : st.LookupIndirectSymbol8(op.Text);
}

}  // namespace tessera
