// Pass-2 assembly of one statement: dispatch to the encoders, the listing
// line and the store.
#include <optional>

#include "assembler/assembly.h"
#include "assembler/encoders.h"
#include "assembler/upper_case.h"
#include "machine/z80_names.h"
#include "number_text/hex.h"

namespace tessera {

namespace {

// Counts the characters of UTF-8 text.
size_t Width(std::string_view s) {
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so C3 A9 counts as one character.
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Longer text is never cut; it pushes the following columns to the right.
std::string PadTo(std::string s, size_t width) {
    const size_t w = Width(s);
    if (w < width) s.append(width - w, ' ');
    return s;
}

}  // namespace

// ---- Dispatch -----------------------------------------------------------------

namespace {

using Encoder = int (*)(Statement&, const std::string&);

// The encoder of each instruction word; the eight operations on A and the
// eight rotates and shifts are found by their shared names.
struct Group {
    std::string_view word;
    Encoder encode;
};
constexpr Group kGroups[] = {
    {"LD", EncodeLoad},          {"INC", EncodeIncDec},
    {"DEC", EncodeIncDec},       {"JP", EncodeJump},
    {"CALL", EncodeCall},        {"RET", EncodeReturn},
    {"JR", EncodeRelative},      {"DJNZ", EncodeRelative},
    {"RST", EncodeRestart},      {"PUSH", EncodeStack},
    {"POP", EncodeStack},        {"EX", EncodeExchange},
    {"IM", EncodeInterruptMode}, {"IN", EncodeIn},
    {"OUT", EncodeOut},          {"BIT", EncodeBitOperation},
    {"SET", EncodeBitOperation}, {"RES", EncodeBitOperation},
};

}  // namespace

// The shared name tables come first, then the single words, the directives and last the
// instructions without operands. A word that none of them takes gets status X.
int Assembly::Dispatch(const std::string& word) {
    const std::string w = Upper(word);
    Statement& st = statement_;
    if (CodeOfName(kAluNames, w) >= 0) return EncodeArithmetic(st, w);
    if (CodeOfName(kRotateNames, w) >= 0) return EncodeRotate(st, w);
    for (const Group& g : kGroups)
        if (g.word == w) return g.encode(st, w);
    // Whether a value is present decides, not the size: a directive that emits nothing may return
    // 0 and is still handled.
    if (const std::optional<int> size = AssembleDirective(w)) return *size;
    if (IsMnemonic(w) && w != "END") {
        // The instructions without operands.
        const int size = EncodeImplied(st, w);
        if (st.ListingText.empty()) st.ListingText = w;
        return size;
    }
    st.ReportBadOperands(word);
    st.LineStatus = 'X';
    return 0;
}

// Poses as pass 1 to learn only the size. Pass is restored and the statement cleared, and the
// location counter does not move, but the operand tokens have been read.
int Assembly::SizeInstruction(const std::string& word) {
    const int pass = Pass;
    Pass = 1;
    statement_.Clear();
    const int size = Dispatch(word);
    Pass = pass;
    statement_.Clear();
    return size;
}

void Assembly::AssembleInstruction(const std::string& word) {
    statement_.Clear();
    const int size = Dispatch(word);
    if (!statement_.ListingText.empty() && Pass == 2) {
        WriteListingLine();
        StoreBytes();
        LetWindowsRepaint();
    }
    // Must come last: the listing line and the store both use the counter as the address of the
    // statement's first byte.
    LocationCounter = AddWrapped(LocationCounter, size);
}

// The statement's own status hides a label conflict; D shows only when no other letter is set.
char Assembly::ShownStatus() const {
    if (statement_.LineStatus != ' ') return statement_.LineStatus;
    return labelDefinition_ && labelDefinition_->Conflicts ? 'D' : ' ';
}

void Assembly::WriteListingLine() {
    const Statement& st = statement_;
    const char status = ShownStatus();
    if (status != ' ') AssemblyFailed = true;
    std::string line = Hex4(LocationCounter & 0xFFFF);
    // A breakpoint in the statement's bytes marks it. ORG and DS step the
    // counter without bytes: their lines are never marked.
    line += machine_.BreakPoints.CheckBreakPoint(LocationCounter & 0xFFFF, st.ObjectCode.size) ? '*' : ' ';
    // Four bytes such as DD CB 05 06 take 11 characters, so a width of 12 leaves a blank before
    // the status.
    line += PadTo(st.ObjectCode.Text(), 12);
    line += status;
    line += ' ';
    line += LabelColumn;
    // The blank added before padding keeps text of 21 or more characters apart from whatever
    // follows.
    std::string text = st.ListingText + ' ';
    line += PadTo(std::move(text), 21);
    // No line end is written here, unlike in WriteContinuationLine, so later output continues on
    // this line.
    ListingFile += line;
    ClearLabelColumn();
}

void Assembly::StoreBytes() {
    const Code& code = statement_.ObjectCode;
    // Each address is wrapped by itself, with the same function that advances the counter, so a
    // statement that crosses the wrap is stored where the counter goes.
    for (int k = 0; k < code.size; ++k) machine_.RAM.Store(AddWrapped(LocationCounter, k), code.bytes[k]);
}

// Leaves the location counter alone, so the caller has to advance it past these bytes. The
// breakpoint column is a fixed blank here.
void Assembly::WriteContinuationLine() {
    const Statement& st = statement_;
    const char status = ShownStatus();
    ListingFile += Hex4(LocationCounter & 0xFFFF) + " " + PadTo(st.ObjectCode.Text(), 12) + status + " " + LabelColumn +
                   st.ListingText + "\r\n";
    if (status != ' ') AssemblyFailed = true;
    ClearLabelColumn();
    StoreBytes();
    LetWindowsRepaint();
}

}  // namespace tessera
