// The encoders of INC and DEC, of the jumps, calls, returns and restarts,
// of PUSH, POP, EX and IM, and of IN and OUT.
#include <algorithm>
#include <cctype>
#include <string_view>

#include "assembler/encoders.h"
#include "assembler/upper_case.h"
#include "machine/z80_names.h"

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

// The interrupt mode of an IM operand written in decimal digits alone: 0, 1
// or 2, leading zeros allowed ("01" is 1); -1 for any other text, so a radix
// suffix or a letter after the digits ("10B", "2H", "1X") is no mode.
int InterruptModeOf(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
    if (text.empty()) return 0;
    return text == "1" ? 1 : text == "2" ? 2 : -1;
}

}  // namespace

// ---- INC, DEC ------------------------------------------------------------------

int EncodeIncDec(Statement& st, const std::string& w) {
    // INC r 04H + 8r and INC rr 03H + 16rr; DEC one more (r) or eight more (rr).
    const bool dec = w == "DEC";
    const Operand op = st.ReadOperand();
    if (const RegisterField field = RegisterFieldOf(op); field.Valid()) {
        st.ListingText = MnemonicField(w) + ListOperand(op);
        return EmitOnField(st, field, op, (dec ? 0x05 : 0x04) + 8 * field.code);
    }
    if (const PairField pair = PairFieldOf(op); pair.Valid()) {
        Code code;
        code.PutPrefix(pair.prefix);
        code.Put((dec ? 0x0B : 0x03) + 16 * pair.code);
        st.ListingText = MnemonicField(w) + ListOperand(op);
        return Emit(st, code);
    }
    st.ReportBadOperands(w, {&op});
    return 0;
}

// ---- JP, CALL, RET, JR, DJNZ, RST ----------------------------------------------

namespace {

// The forms JP and CALL share: "cc,nn" (conditionalBase + 8 * cc) and "nn"
// (plainCode). The size; 0 after reporting bad operands; -1 when first is
// neither a condition nor a value.
int EncodeAbsoluteTarget(Statement& st, const std::string& w, const Operand& first, int conditionalBase,
                         int plainCode) {
    const std::string cond = Upper(first.Text);
    if (!first.Missing && IsCondition(cond)) {
        const Operand target = st.ReadOperand();
        if (!IsValue(target.Kind)) {
            st.ReportBadOperands(w, {&first, &target});
            return 0;
        }
        Code code;
        code.Put(conditionalBase + 8 * ConditionCode(cond));
        code.PutWord(Immediate16(st, target));
        st.ListingText = MnemonicField(w) + cond + "," + ListOperand(target);
        return Emit(st, code);
    }
    if (IsValue(first.Kind)) {
        Code code;
        code.Put(plainCode);
        code.PutWord(Immediate16(st, first));
        st.ListingText = MnemonicField(w) + ListOperand(first);
        return Emit(st, code);
    }
    return -1;
}

}  // namespace

int EncodeJump(Statement& st, const std::string& w) {
    const Operand first = st.ReadOperand();
    if (const int size = EncodeAbsoluteTarget(st, w, first, 0xC2, 0xC3); size >= 0) return size;
    // JP (HL), and JP (IX) and JP (IY) behind their prefix.
    if (first.Kind == OperandKind::IndirectHL || first.Kind == OperandKind::IndirectIX ||
        first.Kind == OperandKind::IndirectIY) {
        Code code;
        code.PutPrefix(RegisterFieldOf(first).prefix);
        code.Put(0xE9);
        st.ListingText = "JP   " + first.Class;
        return Emit(st, code);
    }
    st.ReportBadOperands(w, {&first});
    return 0;
}

int EncodeCall(Statement& st, const std::string& w) {
    const Operand first = st.ReadOperand();
    if (const int size = EncodeAbsoluteTarget(st, w, first, 0xC4, 0xCD); size >= 0) return size;
    st.ReportBadOperands(w, {&first});
    return 0;
}

int EncodeReturn(Statement& st, const std::string&) {
    const Token t = st.NextToken();
    const std::string cond = Upper(t.text);
    if (t.IsWord() && IsCondition(cond)) {
        st.ListingText = "RET  " + cond;
        return Emit(st, {0xC0 + 8 * ConditionCode(cond)});
    }
    st.PutBack();
    st.ListingText = "RET";
    return Emit(st, {0xC9});
}

int EncodeRelative(Statement& st, const std::string& w) {
    const bool jr = w == "JR";
    Operand first = st.ReadOperand();
    const std::string cond = Upper(first.Text);
    int opcode = jr ? 0x18 : 0x10;
    std::string prefix;
    Operand target = first;
    const int condition = CodeOfName(kConditionNames, cond);
    const bool conditional = jr && condition >= 0 && condition < 4;  // JR has only NZ, Z, NC and C
    if (conditional) {
        target = st.ReadOperand();
        opcode = 0x20 + 8 * condition;
        prefix = cond + ",";
    }
    if (!IsValue(target.Kind)) {
        if (conditional)
            st.ReportBadOperands(w, {&first, &target});
        else
            st.ReportBadOperands(w, {&first});
        return 0;
    }
    // A number is the displacement itself; a label (or "$") is the target.
    // One that cannot be reached keeps its two bytes (so the addresses of
    // pass 1 hold) but marks the operand as not accepted.
    int32_t e;
    bool inRange;
    if (target.Kind == OperandKind::Number && !(target.Expression && NamesALabel(target.ExpressionText))) {
        e = st.value(target.Text);
        inRange = e >= -128 && e <= 127;
    } else {
        const int32_t address =
            target.Kind == OperandKind::Number ? st.Hex16(target.Text) : st.LookupSymbol16(target.Text);
        e = address - (AddWrapped(st.LocationCounter(), 2) & 0xFFFF);
        if (e > 32767) e -= 65536;  // the shorter way round the 64 KB address space
        if (e < -32768) e += 65536;
        inRange = e >= -128 && e <= 127;
    }
    st.ListingText = MnemonicField(w) + prefix + ListOperand(target);
    if (!inRange && st.LineStatus == ' ') st.LineStatus = 'O';
    return Emit(st, {opcode, e});
}

int EncodeRestart(Statement& st, const std::string& w) {
    const Operand op = st.ReadOperand();
    const int32_t p = op.Missing ? -1 : st.value(op.Text);
    if (p < 0 || p > 56 || p % 8 != 0) {
        st.ReportBadOperands(w, {&op});
        return 0;
    }
    st.ListingText = "RST  " + ByteHex(p);
    return Emit(st, {0xC7 + p});
}

// ---- PUSH, POP, EX, IM ---------------------------------------------------------

int EncodeStack(Statement& st, const std::string& w) {
    // PUSH C5H + 16rr, POP C1H + 16rr, with AF in SP's place; IX and IY
    // in HL's place behind their prefix.
    const bool push = w == "PUSH";
    const Operand op = st.ReadOperand();
    const int base = push ? 0xC5 : 0xC1;
    const int pair = CodeOfName(kStackPairNames, op.Class);
    if (pair >= 0 || op.Kind == OperandKind::IX || op.Kind == OperandKind::IY) {
        Code code;
        code.PutPrefix(PairFieldOf(op).prefix);
        code.Put(base + 16 * (pair >= 0 ? pair : 2));
        st.ListingText = MnemonicField(w) + op.Class;
        return Emit(st, code);
    }
    st.ReportBadOperands(w, {&op});
    return 0;
}

int EncodeExchange(Statement& st, const std::string& w) {
    const Operand first = st.ReadOperand();
    using K = OperandKind;
    if (first.Kind != K::AF && first.Kind != K::DE && first.Kind != K::IndirectSP) {
        st.ReportBadOperands(w, {&first});
        return 0;
    }
    const Operand second = st.ReadOperand();
    Code code;
    if (first.Kind == K::AF && second.Kind == K::AlternateAF) {
        code = {0x08};
    } else if (first.Kind == K::DE && second.Kind == K::HL) {
        code = {0xEB};
    } else if (first.Kind == K::IndirectSP && PairFieldOf(second).code == 2) {
        code.PutPrefix(PairFieldOf(second).prefix);  // EX (SP),HL, and IX and IY behind their prefix
        code.Put(0xE3);
    } else {
        st.ReportBadOperands(w, {&first, &second});
        return 0;
    }
    st.ListingText = "EX   " + first.Class + "," + second.Class;
    return Emit(st, code);
}

int EncodeInterruptMode(Statement& st, const std::string& w) {
    const Operand op = st.ReadOperand();
    // An expression reaches here as its value; the mode must be written as it is.
    const int mode = op.Expression ? -1 : InterruptModeOf(op.Text);
    if (mode < 0) {
        st.ReportBadOperands(w, {&op});
        return 0;
    }
    static constexpr int codes[] = {0x46, 0x56, 0x5E};
    st.ListingText = "IM   " + std::to_string(mode);
    return Emit(st, {0xED, codes[mode]});
}

// ---- IN, OUT -------------------------------------------------------------------

int EncodeIn(Statement& st, const std::string& w) {
    const Operand first = st.ReadOperand();
    const bool flags = first.Class == "F";  // IN F,(C): F is a part of the keyword AF
    if (!IsRegister(first.Kind) && !flags) {
        st.ReportBadOperands(w, {&first});
        return 0;
    }
    const Operand second = st.ReadOperand();
    if (first.Kind == OperandKind::A && IsAddress(second.Kind)) {
        st.ListingText = "IN   A,(" + StripParentheses(second.Text) + ")";
        return Emit(st, {0xDB, Port(st, second)});
    }
    if (second.Kind == OperandKind::IndirectC) {
        st.ListingText = "IN   " + first.Class + ",(C)";
        return Emit(st, {0xED, flags ? 0x70 : 0x40 + 8 * RegisterCodeOf(first.Kind)});
    }
    st.ReportBadOperands(w, {&first, &second});
    return 0;
}

int EncodeOut(Statement& st, const std::string& w) {
    const Operand first = st.ReadOperand();
    if (!IsAddress(first.Kind) && first.Kind != OperandKind::IndirectC) {
        st.ReportBadOperands(w, {&first});
        return 0;
    }
    const Operand second = st.ReadOperand();
    if (IsAddress(first.Kind) && second.Kind == OperandKind::A) {
        st.ListingText = "OUT  (" + StripParentheses(first.Text) + "),A";
        return Emit(st, {0xD3, Port(st, first)});
    }
    if (first.Kind == OperandKind::IndirectC && IsRegister(second.Kind)) {
        st.ListingText = "OUT  (C)," + second.Class;
        return Emit(st, {0xED, 0x41 + 8 * RegisterCodeOf(second.Kind)});
    }
    if (first.Kind == OperandKind::IndirectC && second.Kind == OperandKind::Number) {
        // Only the constant 0 exists (ED 71); any other value is refused.
        char status = ' ';
        if (tessera::value(second.Text, &status) == 0 && status == ' ') {
            st.ListingText = "OUT  (C),0";
            return Emit(st, {0xED, 0x71});
        }
    }
    st.ReportBadOperands(w, {&first, &second});
    return 0;
}

}  // namespace tessera
