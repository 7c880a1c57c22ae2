// Pass-2 assembly of one statement: dispatch to the encoders, the listing
// line and the store.
#include "assembler/assembly.h"
#include "assembler/upper_case.h"
#include "assembler/encoders.h"
#include "frame/hex.h"
#include "frame/z80_names.h"

namespace tessera {

namespace {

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

}  // namespace

// ---- Dispatch -----------------------------------------------------------------

namespace {

using Encoder = int (*)(Assembly&, const std::string&);

int Directive(Assembly& as, const std::string& word) { return as.AssembleDirective(word); }

// The encoder of each statement word; the eight operations on A and the
// eight rotates and shifts are found by their shared names.
struct Group {
    std::string_view word;
    Encoder encode;
};
constexpr Group kGroups[] = {
    {"LD", EncodeLoad},           {"INC", EncodeIncDec},     {"DEC", EncodeIncDec},
    {"JP", EncodeJump},           {"CALL", EncodeCall},      {"RET", EncodeReturn},
    {"JR", EncodeRelative},       {"DJNZ", EncodeRelative},  {"RST", EncodeRestart},
    {"PUSH", EncodeStack},        {"POP", EncodeStack},      {"EX", EncodeExchange},
    {"IM", EncodeInterruptMode},  {"IN", EncodeIn},          {"OUT", EncodeOut},
    {"BIT", EncodeBitOperation},  {"SET", EncodeBitOperation}, {"RES", EncodeBitOperation},
    {"BRK", Directive},           {"EQU", Directive},        {"ORG", Directive},
    {"DB", Directive},            {"DW", Directive},         {"DS", Directive},
};

}  // namespace

int Assembly::Dispatch(const std::string& word) {
    const std::string w = Upper(word);
    if (CodeOfName(kAluNames, w) >= 0) return EncodeArithmetic(*this, w);
    if (CodeOfName(kRotateNames, w) >= 0) return EncodeRotate(*this, w);
    for (const Group& g : kGroups)
        if (g.word == w) return g.encode(*this, w);
    if (IsMnemonic(w) && w != "END") {
        // The instructions without operands.
        const int size = EncodeImplied(*this, w);
        if (ListingText.empty()) ListingText = w;
        return size;
    }
    ReportBadOperands(word);
    LineStatus = 'X';
    return 0;
}

int Assembly::SizeInstruction(const std::string& word) {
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

void Assembly::AssembleInstruction(const std::string& word) {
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

void Assembly::WriteListingLine(int size) {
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

void Assembly::StoreBytes() {
    for (int k = 0; k < ObjectCode.size; ++k) machine_.RAM.Store(AddWrapped(LocationCounter, k), ObjectCode.bytes[k]);
}

void Assembly::WriteContinuationLine() {
    ListingFile += Hex4(LocationCounter & 0xFFFF) + " " + PadTo(ObjectCode.Text(), 12) + LineStatus + " " +
                   LabelColumn + ListingText + "\r\n";
    if (LineStatus != ' ') AssemblyFailed = true;
    LabelColumn = std::string(13, ' ');
    StoreBytes();
    LetWindowsRepaint();
}

}  // namespace tessera
