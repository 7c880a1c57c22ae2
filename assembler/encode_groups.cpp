// The encoders of INC and DEC, of the jumps, calls, returns and restarts,
// of PUSH, POP, EX and IM, and of IN and OUT.
#include <cctype>

#include "assembler/encoders.h"
#include "assembler/upper_case.h"
#include "frame/z80_names.h"

namespace tessera {

namespace {

// A register A, B, C, D, E, H or L.
bool IsRegister(OperandKind k) { return RegisterCodeOf(k) >= 0 && k != OperandKind::IndirectHL; }

bool IsCondition(std::string_view upper) { return CodeOfName(kConditionNames, upper) >= 0; }

// Whether an expression names a label: then its value is an address, not a
// displacement ("JR LOOP+2" jumps to LOOP+2).
bool NamesALabel(std::string_view expression) {
    bool start = true;
    for (char c : expression) {
        if (start && (std::isalpha(static_cast<unsigned char>(c)) || c == '_')) return true;
        start = c == '+' || c == '-' || c == '*' || c == '/' || c == '(' || c == ')';
    }
    return false;
}

}  // namespace

// ---- INC, DEC ------------------------------------------------------------------

int EncodeIncDec(Assembly& as, const std::string& w) {
    // INC r 04H + 8r and INC rr 03H + 16rr; DEC one more (r) or eight more (rr).
    const bool dec = w == "DEC";
    const Operand op = as.ReadOperand();
    if (const RegisterField field = RegisterFieldOf(op); field.Valid()) {
        as.ListingText = Assembly::MnemonicField(w) + as.ListOperand(op);
        return EmitOnField(as, field, op, (dec ? 0x05 : 0x04) + 8 * field.code);
    }
    if (const PairField pair = PairFieldOf(op); pair.Valid()) {
        Code code;
        code.PutPrefix(pair.prefix);
        code.Put((dec ? 0x0B : 0x03) + 16 * pair.code);
        as.ListingText = Assembly::MnemonicField(w) + as.ListOperand(op);
        return Emit(as, code);
    }
    as.ReportBadOperands(w, {&op});
    return 0;
}

// ---- JP, CALL, RET, JR, DJNZ, RST ----------------------------------------------

namespace {

// The forms JP and CALL share: "cc,nn" (conditionalBase + 8 * cc) and "nn"
// (plainCode). The size; 0 after reporting bad operands; -1 when first is
// neither a condition nor a value.
int EncodeAbsoluteTarget(Assembly& as, const std::string& w, const Operand& first, int conditionalBase,
                         int plainCode) {
    const std::string cond = Upper(first.Text);
    if (!first.Missing && IsCondition(cond)) {
        const Operand target = as.ReadOperand();
        if (!IsValue(target.Kind)) {
            as.ReportBadOperands(w, {&first, &target});
            return 0;
        }
        Code code;
        code.Put(conditionalBase + 8 * Assembly::ConditionCode(cond));
        code.PutWord(Immediate16(as, target));
        as.ListingText = Assembly::MnemonicField(w) + cond + "," + as.ListOperand(target);
        return Emit(as, code);
    }
    if (IsValue(first.Kind)) {
        Code code;
        code.Put(plainCode);
        code.PutWord(Immediate16(as, first));
        as.ListingText = Assembly::MnemonicField(w) + as.ListOperand(first);
        return Emit(as, code);
    }
    return -1;
}

}  // namespace

int EncodeJump(Assembly& as, const std::string& w) {
    const Operand first = as.ReadOperand();
    if (const int size = EncodeAbsoluteTarget(as, w, first, 0xC2, 0xC3); size >= 0) return size;
    // JP (HL), and JP (IX) and JP (IY) behind their prefix.
    if (first.Kind == OperandKind::IndirectHL || first.Kind == OperandKind::IndirectIX ||
        first.Kind == OperandKind::IndirectIY) {
        Code code;
        code.PutPrefix(RegisterFieldOf(first).prefix);
        code.Put(0xE9);
        as.ListingText = "JP   " + first.Class;
        return Emit(as, code);
    }
    as.ReportBadOperands(w, {&first});
    return 0;
}

int EncodeCall(Assembly& as, const std::string& w) {
    const Operand first = as.ReadOperand();
    if (const int size = EncodeAbsoluteTarget(as, w, first, 0xC4, 0xCD); size >= 0) return size;
    as.ReportBadOperands(w, {&first});
    return 0;
}

int EncodeReturn(Assembly& as, const std::string&) {
    const Token t = as.NextToken();
    const std::string cond = Upper(t.text);
    if (t.IsWord() && IsCondition(cond)) {
        as.ListingText = "RET  " + cond;
        return Emit(as, {0xC0 + 8 * Assembly::ConditionCode(cond)});
    }
    as.NextToken(Assembly::LexerMode::Push);
    as.ListingText = "RET";
    return Emit(as, {0xC9});
}

int EncodeRelative(Assembly& as, const std::string& w) {
    const bool jr = w == "JR";
    Operand first = as.ReadOperand();
    const std::string cond = Upper(first.Text);
    int opcode = jr ? 0x18 : 0x10;
    std::string prefix;
    Operand target = first;
    const int condition = CodeOfName(kConditionNames, cond);
    const bool conditional = jr && condition >= 0 && condition < 4;  // JR has only NZ, Z, NC and C
    if (conditional) {
        target = as.ReadOperand();
        opcode = 0x20 + 8 * condition;
        prefix = cond + ",";
    }
    if (!IsValue(target.Kind)) {
        if (conditional) as.ReportBadOperands(w, {&first, &target});
        else as.ReportBadOperands(w, {&first});
        return 0;
    }
    // A number is the displacement itself; a label (or "$") is the target.
    // One that cannot be reached keeps its two bytes (so the addresses of
    // pass 1 hold) but marks the operand as not accepted.
    int32_t e;
    bool inRange;
    if (target.Kind == OperandKind::Number && !(target.Expression && NamesALabel(target.ExpressionText))) {
        e = as.value(target.Text);
        inRange = e >= -128 && e <= 127;
    } else {
        const int32_t address =
            target.Kind == OperandKind::Number ? as.value(target.Text) & 0xFFFF : as.LookupSymbol16(target.Text);
        e = address - (Assembly::AddWrapped(as.LocationCounter, 2) & 0xFFFF);
        if (e > 32767) e -= 65536;  // the shorter way round the 64 KB address space
        if (e < -32768) e += 65536;
        inRange = e >= -128 && e <= 127;
    }
    as.ListingText = Assembly::MnemonicField(w) + prefix + as.ListOperand(target);
    if (!inRange && as.LineStatus == ' ') as.LineStatus = 'O';
    return Emit(as, {opcode, e});
}

int EncodeRestart(Assembly& as, const std::string& w) {
    const Operand op = as.ReadOperand();
    const int32_t p = op.Missing ? -1 : as.value(op.Text);
    if (p < 0 || p > 56 || p % 8 != 0) {
        as.ReportBadOperands(w, {&op});
        return 0;
    }
    as.ListingText = "RST  " + Assembly::ByteHex(p);
    return Emit(as, {0xC7 + p});
}

// ---- PUSH, POP, EX, IM ---------------------------------------------------------

int EncodeStack(Assembly& as, const std::string& w) {
    // PUSH C5H + 16rr, POP C1H + 16rr, with AF in SP's place; IX and IY
    // in HL's place behind their prefix.
    const bool push = w == "PUSH";
    const Operand op = as.ReadOperand();
    const int base = push ? 0xC5 : 0xC1;
    const int pair = CodeOfName(kStackPairNames, op.Class);
    if (pair >= 0 || op.Kind == OperandKind::IX || op.Kind == OperandKind::IY) {
        Code code;
        code.PutPrefix(PairFieldOf(op).prefix);
        code.Put(base + 16 * (pair >= 0 ? pair : 2));
        as.ListingText = Assembly::MnemonicField(w) + op.Class;
        return Emit(as, code);
    }
    as.ReportBadOperands(w, {&op});
    return 0;
}

int EncodeExchange(Assembly& as, const std::string& w) {
    const Operand first = as.ReadOperand();
    using K = OperandKind;
    if (first.Kind != K::AF && first.Kind != K::DE && first.Kind != K::IndirectSP) {
        as.ReportBadOperands(w, {&first});
        return 0;
    }
    const Operand second = as.ReadOperand();
    Code code;
    if (first.Kind == K::AF && second.Kind == K::AlternateAF) {
        code = {0x08};
    } else if (first.Kind == K::DE && second.Kind == K::HL) {
        code = {0xEB};
    } else if (first.Kind == K::IndirectSP && PairFieldOf(second).code == 2) {
        code.PutPrefix(PairFieldOf(second).prefix);  // EX (SP),HL, and IX and IY behind their prefix
        code.Put(0xE3);
    } else {
        as.ReportBadOperands(w, {&first, &second});
        return 0;
    }
    as.ListingText = "EX   " + first.Class + "," + second.Class;
    return Emit(as, code);
}

int EncodeInterruptMode(Assembly& as, const std::string& w) {
    // The mode is a number in any radix that value reads; anything else,
    // or a mode other than 0, 1 and 2, is not accepted.
    const Operand op = as.ReadOperand();
    const char status = as.LineStatus;
    const int32_t mode = op.Kind == OperandKind::Number ? as.value(op.Text) : -1;
    if (as.LineStatus != status || mode < 0 || mode > 2) {
        as.ReportBadOperands(w, {&op});
        return 0;
    }
    static constexpr int codes[] = {0x46, 0x56, 0x5E};
    as.ListingText = "IM   " + std::to_string(mode);
    return Emit(as, {0xED, codes[mode]});
}

// ---- IN, OUT -------------------------------------------------------------------

int EncodeIn(Assembly& as, const std::string& w) {
    const Operand first = as.ReadOperand();
    const bool flags = first.Class == "F";  // IN F,(C): F is a part of the keyword AF
    if (!IsRegister(first.Kind) && !flags) {
        as.ReportBadOperands(w, {&first});
        return 0;
    }
    const Operand second = as.ReadOperand();
    if (first.Kind == OperandKind::A && IsAddress(second.Kind)) {
        as.ListingText = "IN   A,(" + Assembly::StripParentheses(second.Text) + ")";
        return Emit(as, {0xDB, Port(as, second)});
    }
    if (second.Kind == OperandKind::IndirectC) {
        as.ListingText = "IN   " + first.Class + ",(C)";
        return Emit(as, {0xED, flags ? 0x70 : 0x40 + 8 * RegisterCodeOf(first.Kind)});
    }
    as.ReportBadOperands(w, {&first, &second});
    return 0;
}

int EncodeOut(Assembly& as, const std::string& w) {
    const Operand first = as.ReadOperand();
    if (!IsAddress(first.Kind) && first.Kind != OperandKind::IndirectC) {
        as.ReportBadOperands(w, {&first});
        return 0;
    }
    const Operand second = as.ReadOperand();
    if (IsAddress(first.Kind) && second.Kind == OperandKind::A) {
        as.ListingText = "OUT  (" + Assembly::StripParentheses(first.Text) + "),A";
        return Emit(as, {0xD3, Port(as, first)});
    }
    if (first.Kind == OperandKind::IndirectC && IsRegister(second.Kind)) {
        as.ListingText = "OUT  (C)," + second.Class;
        return Emit(as, {0xED, 0x41 + 8 * RegisterCodeOf(second.Kind)});
    }
    if (first.Kind == OperandKind::IndirectC && second.Kind == OperandKind::Number) {
        // Only the constant 0 exists (ED 71); any other value is refused.
        char status = ' ';
        if (tessera::value(second.Text, &status) == 0 && status == ' ') {
            as.ListingText = "OUT  (C),0";
            return Emit(as, {0xED, 0x71});
        }
    }
    as.ReportBadOperands(w, {&first, &second});
    return 0;
}

}  // namespace tessera
