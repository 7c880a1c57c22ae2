// The fields of an opcode that an operand fills, the object code and the
// operand values of the encoders.
#include "assembler/encoders.h"
#include "frame/hex.h"
#include "frame/numeric.h"
#include "frame/z80_names.h"

namespace tessera {

namespace {

int PrefixOfIndex(char xOrY) { return xOrY == 'X' ? 0xDD : 0xFD; }

}  // namespace

RegisterField RegisterFieldOf(const Operand& op) {
    RegisterField f;
    const std::string& cls = op.Class;
    if (const int code = CodeOfName(kRegisterNames, cls); code >= 0) {
        f.code = code;
        f.memory = cls == "(HL)";
    } else if (SourceAssembler::IsIndexClass(cls)) {
        f.code = 6;
        f.prefix = PrefixOfIndex(cls[2]);
        f.memory = f.indexed = true;
    } else if (cls == "IXU" || cls == "IXL" || cls == "IYU" || cls == "IYL") {
        f.code = cls[2] == 'U' ? 4 : 5;
        f.prefix = PrefixOfIndex(cls[1]);
    }
    return f;
}

bool FieldsCombine(const RegisterField& a, const RegisterField& b) {
    if (!a.Valid() || !b.Valid() || (a.memory && b.memory)) return false;
    auto besideHalf = [](const RegisterField& other, int prefix) {
        return (other.Plain() && other.code != 4 && other.code != 5) || (other.Half() && other.prefix == prefix);
    };
    if (a.Half() && !besideHalf(b, a.prefix)) return false;
    if (b.Half() && !besideHalf(a, b.prefix)) return false;
    if (a.indexed && !b.Plain()) return false;
    if (b.indexed && !a.Plain()) return false;
    return true;
}

PairField PairFieldOf(const Operand& op) {
    PairField p;
    if (const int code = CodeOfName(kPairNames, op.Class); code >= 0) {
        p.code = code;
    } else if (op.Class == "IX" || op.Class == "IY") {
        p.code = 2;
        p.prefix = PrefixOfIndex(op.Class[1]);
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

int Emit(SourceAssembler& as, const Code& code) {
    as.ObjectCode = code;
    return code.size;
}

int EmitOnField(SourceAssembler& as, const RegisterField& field, const Operand& op, int opcode) {
    Code code;
    code.PutPrefix(field.prefix);
    code.Put(opcode);
    if (field.indexed) code.Put(Displacement(as, op));
    return Emit(as, code);
}

int EmitCbOnField(SourceAssembler& as, const RegisterField& field, const Operand& op, int operation) {
    Code code;
    code.PutPrefix(field.prefix);
    code.Put(0xCB);
    if (field.indexed) code.Put(Displacement(as, op));
    code.Put(operation);
    return Emit(as, code);
}

int Immediate8(SourceAssembler& as, const Operand& op, bool characters) {
    if (characters && SourceAssembler::IsCharacterConstant(op)) return as.CharacterConstant(op);
    return op.Class == "n" ? as.Hex8(op.Text) : as.LookupSymbol8(op.Text);
}

int Immediate16(SourceAssembler& as, const Operand& op) {
    return op.Class == "n" ? as.Hex16(op.Text) : as.LookupSymbol16(op.Text);
}

int Address16(SourceAssembler& as, const Operand& op) {
    return op.Class == "(n)" ? as.IndirectHex16(op.Text) : as.LookupIndirectSymbol16(op.Text);
}

int Displacement(SourceAssembler& as, const Operand& op) { return as.IndexDisplacement(op); }

int Port(SourceAssembler& as, const Operand& op) {
    return op.Class == "(n)" ? as.IndirectHex8(op.Text) : as.LookupIndirectSymbol8(op.Text);
}

}  // namespace tessera
