// Pass-2 assembly of one statement: dispatch to the encoders, the groups
// encoded here (increment, jumps and calls, stack and exchange, interrupt
// mode, input and output), the listing line and the store.
#include <cctype>

#include "assembler/assembler.h"
#include "assembler/upper_case.h"
#include "assembler/encoders.h"
#include "frame/hex.h"
#include "frame/numeric.h"
#include "frame/z80_names.h"

namespace tessera {

namespace {

bool IsIn(std::string_view s, std::initializer_list<std::string_view> set) {
    for (auto x : set)
        if (s == x) return true;
    return false;
}

// A register A, B, C, D, E, H or L.
bool IsRegister(OperandKind k) { return RegisterCodeOf(k) >= 0 && k != OperandKind::IndirectHL; }

bool IsCondition(std::string_view upper) { return CodeOfName(kConditionNames, upper) >= 0; }

// Counts the characters of UTF-8 text.
size_t Width(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string PadTo(std::string s, size_t width) {
    const size_t w = Width(s);
    if (w < width) s.append(width - w, ' ');
    return s;
}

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

// ---- Dispatch -----------------------------------------------------------------

int SourceAssembler::Dispatch(const std::string& word) {
    const std::string w = Upper(word);
    if (CodeOfName(kAluNames, w) >= 0) return EncodeArithmetic(*this, word);
    if (IsIn(w, {"INC", "DEC"})) return EncodeIncDec(w);
    if (w == "JP") return EncodeJump(w);
    if (w == "CALL") return EncodeCall(w);
    if (w == "RET") return EncodeReturn(w);
    if (w == "JR" || w == "DJNZ") return EncodeRelative(w);
    if (w == "RST") return EncodeRestart(w);
    if (w == "PUSH" || w == "POP") return EncodeStack(w);
    if (w == "EX") return EncodeExchange(w);
    if (w == "IM") return EncodeInterruptMode(w);
    if (w == "IN") return EncodeIn(w);
    if (w == "OUT") return EncodeOut(w);
    if (w == "LD") return EncodeLoad(*this, word);
    if (IsIn(w, {"BIT", "SET", "RES"})) return EncodeBitOperation(*this, word);
    if (CodeOfName(kRotateNames, w) >= 0) return EncodeRotate(*this, word);
    if (IsIn(w, {"BRK", "EQU", "ORG", "DB", "DW", "DS"})) return AssembleDirective(word);
    if (IsMnemonic(w) && w != "END") {
        // The instructions without operands.
        const int size = EncodeImplied(*this, word);
        if (ListingText.empty()) ListingText = w;
        return size;
    }
    ReportBadOperands(word);
    LineStatus = 'X';
    return 0;
}

int SourceAssembler::SizeInstruction(const std::string& word) {
    const int pass = Pass;
    Pass = 1;
    ObjectCode.Clear();
    ListingText.clear();
    LineStatus = ' ';
    const int size = Dispatch(word);
    Pass = pass;
    ObjectCode.Clear();
    ListingText.clear();
    LineStatus = ' ';
    return size;
}

void SourceAssembler::AssembleInstruction(const std::string& word) {
    ObjectCode.Clear();
    ListingText.clear();
    LineStatus = ' ';
    const int size = Dispatch(word);
    if (!ListingText.empty() && Pass == 2) {
        WriteListingLine(size);
        StoreBytes();
        LetWindowsRepaint();
    }
    LocationCounter = AddWrapped(LocationCounter, size);
}

void SourceAssembler::WriteListingLine(int size) {
    if (LineStatus != ' ') AssemblyFailed = true;
    std::string line = Hex4(LocationCounter & 0xFFFF);
    line += machine_.BreakPoints.CheckBreakPoint(LocationCounter & 0xFFFF, size) ? '*' : ' ';
    line += PadTo(ObjectCode.Text(), 12);
    line += LineStatus;
    line += ' ';
    line += LabelColumn;
    std::string text = ListingText + ' ';
    line += PadTo(std::move(text), 21);
    ListingFile += line;
    LabelColumn = std::string(13, ' ');
}

void SourceAssembler::StoreBytes() {
    for (int k = 0; k < ObjectCode.size; ++k) machine_.RAM.Store(AddWrapped(LocationCounter, k), ObjectCode.bytes[k]);
}

void SourceAssembler::WriteContinuationLine() {
    ListingFile += Hex4(LocationCounter & 0xFFFF) + " " + PadTo(ObjectCode.Text(), 12) + LineStatus + " " +
                   LabelColumn + ListingText + "\r\n";
    if (LineStatus != ' ') AssemblyFailed = true;
    LabelColumn = std::string(13, ' ');
    StoreBytes();
    LetWindowsRepaint();
}

// ---- INC, DEC ------------------------------------------------------------------

int SourceAssembler::EncodeIncDec(const std::string& w) {
    // INC r 04H + 8r and INC rr 03H + 16rr; DEC one more (r) or eight more (rr).
    const bool dec = w == "DEC";
    const Operand op = ReadOperand();
    if (const RegisterField field = RegisterFieldOf(op); field.Valid()) {
        ListingText = MnemonicField(w) + ListOperand(op);
        return EmitOnField(*this, field, op, (dec ? 0x05 : 0x04) + 8 * field.code);
    }
    if (const PairField pair = PairFieldOf(op); pair.Valid()) {
        Code code;
        code.PutPrefix(pair.prefix);
        code.Put((dec ? 0x0B : 0x03) + 16 * pair.code);
        ListingText = MnemonicField(w) + ListOperand(op);
        return Emit(*this, code);
    }
    ReportBadOperands(w, {&op});
    return 0;
}

// ---- JP, CALL, RET, JR, DJNZ, RST ----------------------------------------------

int SourceAssembler::EncodeAbsoluteTarget(const std::string& w, const Operand& first, int conditionalBase,
                                          int plainCode) {
    const std::string cond = Upper(first.Text);
    if (!first.Missing && IsCondition(cond)) {
        const Operand target = ReadOperand();
        if (!IsValue(target.Kind)) {
            ReportBadOperands(w, {&first, &target});
            return 0;
        }
        Code code;
        code.Put(conditionalBase + 8 * ConditionCode(cond));
        code.PutWord(Immediate16(*this, target));
        ListingText = MnemonicField(w) + cond + "," + ListOperand(target);
        return Emit(*this, code);
    }
    if (IsValue(first.Kind)) {
        Code code;
        code.Put(plainCode);
        code.PutWord(Immediate16(*this, first));
        ListingText = MnemonicField(w) + ListOperand(first);
        return Emit(*this, code);
    }
    return -1;
}

int SourceAssembler::EncodeJump(const std::string& w) {
    const Operand first = ReadOperand();
    if (const int size = EncodeAbsoluteTarget(w, first, 0xC2, 0xC3); size >= 0) return size;
    // JP (HL), and JP (IX) and JP (IY) behind their prefix.
    if (first.Kind == OperandKind::IndirectHL || first.Kind == OperandKind::IndirectIX ||
        first.Kind == OperandKind::IndirectIY) {
        Code code;
        code.PutPrefix(RegisterFieldOf(first).prefix);
        code.Put(0xE9);
        ListingText = "JP   " + first.Class;
        return Emit(*this, code);
    }
    ReportBadOperands(w, {&first});
    return 0;
}

int SourceAssembler::EncodeCall(const std::string& w) {
    const Operand first = ReadOperand();
    if (const int size = EncodeAbsoluteTarget(w, first, 0xC4, 0xCD); size >= 0) return size;
    ReportBadOperands(w, {&first});
    return 0;
}

int SourceAssembler::EncodeReturn(const std::string&) {
    const Token t = NextToken();
    const std::string cond = Upper(t.text);
    if (t.IsWord() && IsCondition(cond)) {
        ListingText = "RET  " + cond;
        return Emit(*this, {0xC0 + 8 * ConditionCode(cond)});
    }
    NextToken(LexerMode::Push);
    ListingText = "RET";
    return Emit(*this, {0xC9});
}

int SourceAssembler::EncodeRelative(const std::string& w) {
    const bool jr = w == "JR";
    Operand first = ReadOperand();
    const std::string cond = Upper(first.Text);
    int opcode = jr ? 0x18 : 0x10;
    std::string prefix;
    Operand target = first;
    const int condition = CodeOfName(kConditionNames, cond);
    const bool conditional = jr && condition >= 0 && condition < 4;  // JR has only NZ, Z, NC and C
    if (conditional) {
        target = ReadOperand();
        opcode = 0x20 + 8 * condition;
        prefix = cond + ",";
    }
    if (!IsValue(target.Kind)) {
        if (conditional) ReportBadOperands(w, {&first, &target});
        else ReportBadOperands(w, {&first});
        return 0;
    }
    // A number is the displacement itself; a label (or "$") is the target.
    // One that cannot be reached keeps its two bytes (so the addresses of
    // pass 1 hold) but marks the operand as not accepted.
    int32_t e;
    bool inRange;
    if (target.Kind == OperandKind::Number && !(target.Expression && NamesALabel(target.ExpressionText))) {
        e = value(target.Text);
        inRange = e >= -128 && e <= 127;
    } else {
        const int32_t address =
            target.Kind == OperandKind::Number ? value(target.Text) & 0xFFFF : LookupSymbol16(target.Text);
        e = address - (AddWrapped(LocationCounter, 2) & 0xFFFF);
        if (e > 32767) e -= 65536;  // the shorter way round the 64 KB address space
        if (e < -32768) e += 65536;
        inRange = e >= -128 && e <= 127;
    }
    ListingText = MnemonicField(w) + prefix + ListOperand(target);
    if (!inRange && LineStatus == ' ') LineStatus = 'O';
    return Emit(*this, {opcode, e});
}

int SourceAssembler::EncodeRestart(const std::string& w) {
    const Operand op = ReadOperand();
    const int32_t p = op.Missing ? -1 : value(op.Text);
    if (p < 0 || p > 56 || p % 8 != 0) {
        ReportBadOperands(w, {&op});
        return 0;
    }
    ListingText = "RST  " + ByteHex(p);
    return Emit(*this, {0xC7 + p});
}

// ---- PUSH, POP, EX, IM ---------------------------------------------------------

int SourceAssembler::EncodeStack(const std::string& w) {
    // PUSH C5H + 16rr, POP C1H + 16rr, with AF in SP's place; IX and IY
    // in HL's place behind their prefix.
    const bool push = w == "PUSH";
    const Operand op = ReadOperand();
    const int base = push ? 0xC5 : 0xC1;
    const int pair = CodeOfName(kStackPairNames, op.Class);
    if (pair >= 0 || op.Kind == OperandKind::IX || op.Kind == OperandKind::IY) {
        Code code;
        code.PutPrefix(PairFieldOf(op).prefix);
        code.Put(base + 16 * (pair >= 0 ? pair : 2));
        ListingText = MnemonicField(w) + op.Class;
        return Emit(*this, code);
    }
    ReportBadOperands(w, {&op});
    return 0;
}

int SourceAssembler::EncodeExchange(const std::string& w) {
    const Operand first = ReadOperand();
    using K = OperandKind;
    if (first.Kind != K::AF && first.Kind != K::DE && first.Kind != K::IndirectSP) {
        ReportBadOperands(w, {&first});
        return 0;
    }
    const Operand second = ReadOperand();
    Code code;
    if (first.Kind == K::AF && second.Kind == K::AlternateAF) {
        code = {0x08};
    } else if (first.Kind == K::DE && second.Kind == K::HL) {
        code = {0xEB};
    } else if (first.Kind == K::IndirectSP && PairFieldOf(second).code == 2) {
        code.PutPrefix(PairFieldOf(second).prefix);  // EX (SP),HL, and IX and IY behind their prefix
        code.Put(0xE3);
    } else {
        ReportBadOperands(w, {&first, &second});
        return 0;
    }
    ListingText = "EX   " + first.Class + "," + second.Class;
    return Emit(*this, code);
}

int SourceAssembler::EncodeInterruptMode(const std::string& w) {
    // The mode is a number in any radix that value reads; anything else,
    // or a mode other than 0, 1 and 2, is not accepted.
    const Operand op = ReadOperand();
    const char status = LineStatus;
    const int32_t mode = op.Kind == OperandKind::Number ? value(op.Text) : -1;
    if (LineStatus != status || mode < 0 || mode > 2) {
        ReportBadOperands(w, {&op});
        return 0;
    }
    static constexpr int codes[] = {0x46, 0x56, 0x5E};
    ListingText = "IM   " + std::to_string(mode);
    return Emit(*this, {0xED, codes[mode]});
}

// ---- IN, OUT -------------------------------------------------------------------

int SourceAssembler::EncodeIn(const std::string& w) {
    const Operand first = ReadOperand();
    const bool flags = first.Class == "F";  // IN F,(C): F is a part of the keyword AF
    if (!IsRegister(first.Kind) && !flags) {
        ReportBadOperands(w, {&first});
        return 0;
    }
    const Operand second = ReadOperand();
    if (first.Kind == OperandKind::A && IsAddress(second.Kind)) {
        ListingText = "IN   A,(" + StripParentheses(second.Text) + ")";
        return Emit(*this, {0xDB, Port(*this, second)});
    }
    if (second.Kind == OperandKind::IndirectC) {
        ListingText = "IN   " + first.Class + ",(C)";
        return Emit(*this, {0xED, flags ? 0x70 : 0x40 + 8 * RegisterCodeOf(first.Kind)});
    }
    ReportBadOperands(w, {&first, &second});
    return 0;
}

int SourceAssembler::EncodeOut(const std::string& w) {
    const Operand first = ReadOperand();
    if (!IsAddress(first.Kind) && first.Kind != OperandKind::IndirectC) {
        ReportBadOperands(w, {&first});
        return 0;
    }
    const Operand second = ReadOperand();
    if (IsAddress(first.Kind) && second.Kind == OperandKind::A) {
        ListingText = "OUT  (" + StripParentheses(first.Text) + "),A";
        return Emit(*this, {0xD3, Port(*this, first)});
    }
    if (first.Kind == OperandKind::IndirectC && IsRegister(second.Kind)) {
        ListingText = "OUT  (C)," + second.Class;
        return Emit(*this, {0xED, 0x41 + 8 * RegisterCodeOf(second.Kind)});
    }
    if (first.Kind == OperandKind::IndirectC && second.Kind == OperandKind::Number) {
        // Only the constant 0 exists (ED 71); any other value is refused.
        char status = ' ';
        if (tessera::value(second.Text, &status) == 0 && status == ' ') {
            ListingText = "OUT  (C),0";
            return Emit(*this, {0xED, 0x71});
        }
    }
    ReportBadOperands(w, {&first, &second});
    return 0;
}

}  // namespace tessera
