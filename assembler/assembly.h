#pragma once
// The inside of the assembler: the lexer, the symbol table, the passes and
// the directives (class Assembly), and the types the encoders share. Only
// the assembler's own files and its tests include this header; everything
// else uses assembler/assembler.h.
//
// Road of one assembly: PreprocessIncludes expands "#INCLUDE" lines; pass 1
// reads the expanded text with NextToken, enters labels with AddSymbol and
// adds each statement's size (SizeInstruction); the symbol table is sorted
// and listed; pass 2 reads the text again and AssembleInstruction lists and
// stores every statement.
//
// Pass 1 sizes a statement by running the very encoder that pass 2 uses,
// with its output thrown away (Pass == 1), so the two passes always agree on
// sizes and on which tokens a statement consumes. What pass 1 cannot know
// (an ORG or DS of a label defined further on) keeps pass 1's value with
// status "U", and after a line that the passes read differently (a word
// that is no mnemonic) pass 2 goes on at pass 1's address, so the code
// always stands where the labels say. The encoder contract is in
// assembler/encoders.h.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/source_file.h"
#include "machine/machine.h"
#include "number_text/number_parse.h"

namespace tessera {

// What an operand is: a register keyword, a part of one (such as F, the
// flag register of IN F,(C)), a number, a label, either of them in
// parentheses or after IX or IY, or nothing usable (None).
// clang-format off
enum class OperandKind {
    None,
    B, C, D, E, H, L, IndirectHL, A,  // the register field's codes 0 to 7
    BC, DE, HL, SP,                   // the pair field's codes 0 to 3
    AF, AlternateAF, IX, IY, IXU, IXL, IYU, IYL, I, R,
    IndirectC, IndirectBC, IndirectDE, IndirectSP, IndirectIX, IndirectIY,
    KeywordPart,
    Number, Label, IndirectNumber, IndirectLabel,
    IXNumber, IXLabel, IYNumber, IYLabel,
};
// clang-format on
// The kind of an OperandClass text (from ClassifyOperand).
OperandKind KindOfClass(std::string_view cls);
// The register code (0 to 7) of B to A and (HL), else -1.
inline int RegisterCodeOf(OperandKind k) {
    return k >= OperandKind::B && k <= OperandKind::A ? static_cast<int>(k) - static_cast<int>(OperandKind::B) : -1;
}
inline bool IsValue(OperandKind k) { return k == OperandKind::Number || k == OperandKind::Label; }
inline bool IsAddress(OperandKind k) { return k == OperandKind::IndirectNumber || k == OperandKind::IndirectLabel; }
// (IX), (IY), (IX+d) or (IY+d), with a number or a label as d.
inline bool IsIndexed(OperandKind k) {
    return k == OperandKind::IndirectIX || k == OperandKind::IndirectIY || k >= OperandKind::IXNumber;
}
// DDH for an operand that names IX, FDH for IY, else 0.
int IndexPrefixOf(OperandKind k);

// One operand read by an encoder, with what the lexer said about it.
struct Operand {
    std::string Text;   // the token as delivered ("" when missing)
    std::string Class;  // its OperandClass, as the listing shows a keyword
    OperandKind Kind = OperandKind::None;
    bool Expression = false;     // the lexer evaluated it from an expression
    std::string ExpressionText;  // that expression as written, upper case
    bool Missing = true;         // no operand: line end, comment or end of source
};

// The bytes of one instruction or of one listing line of data, first byte
// first; written as hex text only in the listing.
struct Code {
    uint8_t bytes[4] = {};
    int size = 0;
    Code() = default;
    Code(std::initializer_list<int> list) {
        for (int byte : list) Put(byte);
    }
    void Put(int byte) { bytes[size++] = static_cast<uint8_t>(byte); }
    void PutWord(int word) {
        Put(word & 0xFF);
        Put((word >> 8) & 0xFF);
    }
    // The prefix of an operand's field, when it has one.
    void PutPrefix(int prefix) {
        if (prefix != 0) Put(prefix);
    }
    void Clear() { size = 0; }
    bool Empty() const { return size == 0; }
    // Two upper-case hex digits a byte, one blank between bytes.
    std::string Text() const;
};

// A token of the lexer: a word (a string with its quotes; an expression as
// its value), the start of a comment, a line end, or the end of the source
// (also at the word END, which is never consumed).
struct Token {
    enum class Kind { Word, Comment, LineEnd, End };
    Kind kind = Kind::End;
    std::string text;  // the word; ";" for a comment; empty otherwise
    bool IsWord() const { return kind == Kind::Word; }
    // A line end, a comment or the end of the source ends a statement.
    bool EndsStatement() const { return kind != Kind::Word; }
};

// ---- Words, operand classes and codes (operands.cpp) -------------------------

// Whether the word is a statement word (an instruction or a directive).
bool IsMnemonic(std::string_view word);
// The class of an operand as the listing knows it: a keyword as written
// upper case, "n", "label", "(n)", "(label)", "(IX+n)", "(IX+label)",
// "(IY+n)", "(IY+label)", or "" for none.
std::string ClassifyOperand(std::string_view text);
// The codes of a register (B to A and (HL)), a pair and a condition; 0 for
// a name that is none.
int RegisterCode(std::string_view text);
int RegisterPairCode(std::string_view text);
int ConditionCode(std::string_view text);
// The text between the outer parentheses, and the displacement of an index
// operand ("+5" of "(IX+5)"), upper case.
std::string StripParentheses(std::string_view text);
std::string StripIndexPrefix(std::string_view text);
// Whether the operand is a double-quoted character constant.
bool IsCharacterConstant(const Operand& op);
// The operand as the listing shows it: a register as its class, an index
// operand as "(IX" / "(IY" with the displacement as written, an evaluated
// expression as written, a character constant as written, anything else
// in upper case.
std::string ListOperand(const Operand& op);
// The mnemonic padded to a field of 5 characters.
std::string MnemonicField(std::string_view word);
// Two hex digits of a byte.
std::string ByteHex(int byte);
// a + b with the 32-bit wrap-around of the location counter (it may leave
// 0000H to FFFFH after ORG or DS; addresses are taken modulo 64 KB).
inline int32_t AddWrapped(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

class Assembly;

// The statement being assembled, as its encoder sees it: where it stands,
// what it produces (its bytes, its listing text and its status letter), and
// the services that read its operands and their values. The services set the
// status letters "U", "N" and "O" themselves. The contract of the encoders
// is in assembler/encoders.h.
class Statement {
public:
    explicit Statement(Assembly& assembly) : assembly_(assembly) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // 1 while pass 1 sizes the statement, 2 while pass 2 encodes it.
    int Pass() const;
    // The address of the statement's first byte, the value of "$".
    int32_t LocationCounter() const;

    // What the statement produces.
    Code ObjectCode;
    std::string ListingText;
    char LineStatus = ' ';
    // Empties the three for the next statement.
    void Clear() {
        ObjectCode.Clear();
        ListingText.clear();
        LineStatus = ' ';
    }

    // ---- Reading the statement -------------------------------------------
    // Reads one operand; a line end, comment or end of source is put back
    // and gives a Missing operand of the empty class.
    Operand ReadOperand();
    // The next token as it stands, and the token just read given back to the
    // next read.
    Token NextToken();
    void PutBack();
    // Lists the statement as written with no bytes and status "O", consumes
    // the rest of it and leaves the line end or comment for the driver.
    void ReportBadOperands(std::string_view mnemonic, std::initializer_list<const Operand*> operands = {});

    // ---- Values ----------------------------------------------------------
    int32_t value(std::string_view n) { return tessera::value(n, &LineStatus); }
    // The values of operands where they are stored, cut to 8 or 16 bits;
    // each checks the value it is given, whether a number, a symbol or an
    // expression gave it, and sets "O" when it does not fit:
    // - OneWord, a 16-bit place (DW, ORG, DS, a 16-bit operand or address),
    //   takes -FFFFH to FFFFH, a negative value as its two's complement, so
    //   that LD DE,-BUF works for any address;
    // - OneByte, a byte place (a byte operand, DB, a port, a displacement),
    //   takes 0 to FFH, and one byte with its sign extended, -80H to -1 or
    //   FF80H to FFFFH.
    int32_t OneWord(int64_t v);
    int32_t OneByte(int64_t v);
    int32_t Hex16(std::string_view text);
    int32_t Hex8(std::string_view text);
    int32_t IndirectHex16(std::string_view text);
    int32_t IndirectHex8(std::string_view text);
    int32_t DisplacementHex8(std::string_view text);
    // A symbol's value as it was defined ("$" is the LocationCounter in 16
    // bits); an undefined one is 0 with status "U". The Lookup services give
    // it cut to its place as above.
    int32_t SymbolValue(std::string_view name);
    int32_t LookupSymbol16(std::string_view name);
    int32_t LookupSymbol8(std::string_view name);
    int32_t LookupIndirectSymbol16(std::string_view text);
    int32_t LookupIndirectSymbol8(std::string_view text);
    int32_t LookupIndexSymbol(std::string_view text);
    // The displacement byte of an index operand (0 for (IX) and (IY)).
    int32_t IndexDisplacement(const Operand& op);
    // The code of a character constant.
    int CharacterConstant(const Operand& op);
    // The code of the character at text[pos] (advancing pos); one that the
    // code page lacks gives 0 and status "O".
    int CharacterCode(std::string_view text, size_t& pos);

private:
    Assembly& assembly_;
};

// The state of a SourceAssembler across its assemblies, and everything an
// assembly does.
class Assembly {
public:
    Assembly(Machine& machine, const AssemblerHooks& hooks);
    Assembly(const Assembly&) = delete;
    Assembly& operator=(const Assembly&) = delete;

    // ---- The assemble command -------------------------------------------
    // Runs one assembly of text (SourceAssembler::AssembleSource).
    bool AssembleSource(const std::string& text);

    // Results of the last assembly.
    std::string ListingFile;       // symbol list and listing body, CR LF
    std::string Banner;            // CR LF, "   *** Kész ***" or "   *** Hiba ***", CR LF
    std::string WindowText;        // what the listing window shows at the end
    size_t ListingLinesStart = 0;  // where in WindowText the lines of the statements begin
    bool AssemblyFailed = false;
    const std::vector<Symbol>& Symbols() const { return symbols_; }

    // ---- Lexer over the source with its includes expanded ---------------
    std::string PreprocessedSource;
    // Plain read: the next token.
    Token NextToken();
    // Reset: start again at the beginning of PreprocessedSource. Push: give
    // the token just read once more at the next read. RawLine: the rest of
    // the line as it stands, without its line end (the only mode whose
    // result is not empty).
    enum class LexerMode { Reset, Push, RawLine };
    std::string NextToken(LexerMode mode);
    bool ExpressionSeen = false;
    std::string ExpressionText;

    // ---- Symbols and expressions -----------------------------------------
    // Adds a label at address (reset: empties the table). Returns whether
    // the name was entered.
    bool AddSymbol(int32_t address, std::string_view name, bool reset = false);
    // A symbol's value as it was defined: a label's address in 16 bits, an
    // equate's value as computed ("$" is the LocationCounter in 16 bits); an
    // undefined one is 0 with status "U" on the current statement.
    int32_t SymbolValue(std::string_view name);
    // The table as one text: "|" then "NAME:XXXX|" per entry, in table order.
    std::string SymbolTable() const;
    // The value of an expression (or of a number, a name or a group alone),
    // computed on values; a fault sets the current statement's status, and
    // a text that is no expression gives 0 with "N".
    int32_t ExpressionValue(std::string_view text);
    // The lexer's replacement of an expression: its value in decimal, or
    // "(" value ")" when the whole text was one group, which an instruction
    // reads as an address.
    std::string EvaluateExpression(std::string_view text);

    // ---- Statements ------------------------------------------------------
    // The statement being processed; the lexer, the look-ups and the
    // expressions set its status letter.
    Statement& CurrentStatement() { return statement_; }

    // The state of the assembly between statements.
    int Pass = 2;  // 1 while sizing: encoders then have no effect but their size
    int32_t LocationCounter = 0;

private:
    struct LexerState {
        std::string Source;
        size_t Length = 1;
        Token Current;
        std::optional<Token> Pushed;
        size_t Position = 0;  // 0-based index of the next character
    };

    // Expands the include lines into PreprocessedSource; false (with the
    // message shown) when an include fails.
    bool PreprocessIncludes(const std::string& text);
    // Shows message in the listing window in place of a listing; false.
    bool PreprocessingFailed(const std::string& message);
    // Pass 2: lists and stores the statement that word begins.
    void AssembleInstruction(const std::string& word);
    // Pass 1: the size of the statement that word begins (reads its operands).
    int SizeInstruction(const std::string& word);
    int Dispatch(const std::string& word);
    void UpdateProgress();
    void LetWindowsRepaint() {
        if (hooks_.Repaint) hooks_.Repaint();
    }
    void SetProgress(int percent);
    void Show(const std::string& text);
    void WriteListingLine();
    void StoreBytes();
    void WriteContinuationLine();
    // The letter of the line being listed: the statement's own, else that of
    // the label shown on it.
    char ShownStatus() const;
    void RunPass1();
    void WriteSymbolList();
    void RunPass2();
    void SortSymbols();

    // Directives: the size of the statement, or none for a word that is no
    // directive.
    std::optional<int> AssembleDirective(const std::string& word);
    int DirectiveBreak();
    int DirectiveEqu(const std::string& word);
    int DirectiveOrg(const std::string& word);
    int DirectiveData(const std::string& word, bool words);
    int DirectiveSpace(const std::string& word);

    Machine& machine_;
    const AssemblerHooks& hooks_;
    Statement statement_{*this};
    LexerState lexer_;
    int progress_ = -1;
    // Symbols in table order (pass 1: newest first is reached through the
    // index below; after sorting: sorted by name).
    std::vector<Symbol> symbols_;
    std::unordered_map<std::string, size_t> firstEntry_;
    bool newestFirst_ = true;  // pass 1 appends; table order is then reversed
    // Pass 1: the table entry of the label that the current statement
    // defines (for EQU), or -1.
    long pendingLabel_ = -1;
    // Every label definition of pass 1, by the lexer position after its word
    // (the same in both passes): its value after pass 1, and whether its
    // name was defined before it with another value, so that look-ups may
    // find either ("D").
    struct Definition {
        int32_t Value = 0;
        bool Conflicts = false;
    };
    std::unordered_map<size_t, Definition> definitions_;
    // Pass 1: the definitions in source order (lexer position, table entry);
    // once pass 1 has given the equates their values, FindConflicts fills
    // definitions_.
    std::vector<std::pair<size_t, size_t>> definitionOrder_;
    void FindConflicts();
    // Pass 2: the label column of the next listing line, and the definition
    // shown in it (none when the word defines nothing where it stands).
    std::string LabelColumn = std::string(13, ' ');
    std::optional<Definition> labelDefinition_;
    void ShowLabel(const std::string& name);
    void ClearLabelColumn();
    // A label marked "D" that no statement will list, because another label
    // or the end of the source follows it, gets a line of its own.
    void ListMarkedLabelAlone();
    // Pass 1's location counter at each line end, by the lexer position
    // after it. Pass 2 returns to it at the same line end, so that a faulty
    // statement that the passes read differently moves no later label.
    std::vector<std::pair<size_t, int32_t>> lineEnds_;
    size_t nextLineEnd_ = 0;
    void FollowPass1AtLineEnd();
    // Pass 1's step of each ORG and DS, by the lexer position after its
    // operand: pass 2 keeps it, and marks a value that differs ("U": pass 1
    // could not know it, as for a label defined further on).
    std::unordered_map<size_t, int32_t> pass1Steps_;
    int32_t StepOfPass1(int32_t step);
};

inline int Statement::Pass() const { return assembly_.Pass; }
inline int32_t Statement::LocationCounter() const { return assembly_.LocationCounter; }

}  // namespace tessera
