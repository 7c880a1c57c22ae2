// The instruction decoder. Opcodes are taken apart by their bit fields
//   x = bits 7-6, y = bits 5-3, z = bits 2-0, p = y >> 1, q = y & 1
// and operand names come from small tables indexed by them. The DD and FD
// codes reuse the unprefixed decoder with HL, H, L and (HL) renamed to the
// index register, its halves and the indexed operand.
#include "decoder/decoder.h"

#include <array>
#include <cstring>
#include <string_view>

#include "machine/z80_names.h"
#include "number_text/hex.h"

namespace tessera {

namespace {

// ---------------------------------------------------------------- tables

// A table text of up to 8 characters, stored at full width so that it is
// copied as one fixed-size block.
struct Name {
    char text[8];
    int length;
};

template <size_t N>
constexpr Name N_(const char (&s)[N]) {
    static_assert(N - 1 <= 8, "table texts have at most 8 characters");
    Name name{};
    for (size_t i = 0; i + 1 < N; ++i) name.text[i] = s[i];
    name.length = static_cast<int>(N - 1);
    return name;
}

// The shared operand names as table texts; a name of more than 8 characters
// writes past Name::text and so does not compile.
template <size_t N>
constexpr std::array<Name, N> NamesOf(const std::array<std::string_view, N>& texts) {
    std::array<Name, N> names{};
    for (size_t i = 0; i < N; ++i) {
        for (size_t k = 0; k < texts[i].size(); ++k) names[i].text[k] = texts[i][k];
        names[i].length = static_cast<int>(texts[i].size());
    }
    return names;
}

constexpr auto kRegister = NamesOf(kRegisterNames);
constexpr auto kPair = NamesOf(kPairNames);            // rp: loads, arithmetic
constexpr auto kStackPair = NamesOf(kStackPairNames);  // rp2: PUSH, POP
constexpr auto kCondition = NamesOf(kConditionNames);

// A mnemonic padded to its field of 5 characters, followed by suffix.
constexpr Name Field(std::string_view mnemonic, std::string_view suffix = "") {
    Name name{};
    size_t k = 0;
    for (char c : mnemonic) name.text[k++] = c;
    while (k < 5) name.text[k++] = ' ';
    for (char c : suffix) name.text[k++] = c;
    name.length = static_cast<int>(k);
    return name;
}

template <size_t N>
constexpr std::array<Name, N> FieldsOf(const std::array<std::string_view, N>& mnemonics) {
    std::array<Name, N> names{};
    for (size_t i = 0; i < N; ++i) names[i] = Field(mnemonics[i]);
    return names;
}

// The eight ALU operations on A; ADD, ADC and SBC name the accumulator, the
// others do not.
constexpr std::array<Name, 8> AluFields() {
    std::array<Name, 8> names{};
    for (size_t y = 0; y < 8; ++y) names[y] = Field(kAluNames[y], y == 0 || y == 1 || y == 3 ? "A," : "");
    return names;
}
constexpr auto kAlu = AluFields();

// Rotates and shifts of the CB and index CB groups, and BIT, RES and SET by
// bits 7-6 of a CB code (1 to 3).
constexpr auto kRotate = FieldsOf(kRotateNames);
constexpr auto kBitOperation = FieldsOf(kBitOperationNames);

// Unprefixed x = 0, z = 7.
constexpr auto kAccumulatorOps = NamesOf(kAccumulatorNames);

// ED x = 1, z = 7 (empty: no text of its own).
constexpr Name kEdSpecialLoads[8] = {N_("LD   I,A"), N_("LD   R,A"), N_("LD   A,I"), N_("LD   A,R"),
                                     N_("RRD"),      N_("RLD"),      N_(""),         N_("")};

// ED block instructions, x = 2, y = 4 to 7, z = 0 to 3.
constexpr std::array<std::array<Name, 4>, 4> kEdBlock{NamesOf(kBlockNames[0]), NamesOf(kBlockNames[1]),
                                                      NamesOf(kBlockNames[2]), NamesOf(kBlockNames[3])};

// ---------------------------------------------------------------- text

// The text under construction, in a fixed buffer so that decoding itself
// allocates nothing. The longest text has 22 characters; the buffer leaves
// room for a full-width table copy after it.
class Text {
public:
    void Put(const Name& name) {
        std::memcpy(buf_ + len_, name.text, sizeof name.text);
        len_ += name.length;
    }
    template <size_t N>
    void Put(const char (&s)[N]) {
        std::memcpy(buf_ + len_, s, N - 1);
        len_ += static_cast<int>(N - 1);
    }
    void Put(char c) { buf_[len_++] = c; }

    void PutHexDigits(int byte) {
        PutHex(buf_ + len_, static_cast<uint32_t>(byte), 2);
        len_ += 2;
    }
    // The 8-bit form: "05H", "3FH", "0A0H".
    void PutByte(int byte) {
        if (byte >= 0xA0) Put('0');
        PutHexDigits(byte);
        Put('H');
    }
    // The 16-bit form: "00FFH", "1234H", "0A000H".
    void PutWord(int low, int high) {
        if (high >= 0xA0) Put('0');
        PutHexDigits(high);
        PutHexDigits(low);
        Put('H');
    }
    // A signed decimal number, "-" before a negative one.
    void PutDecimal(int value) {
        if (value < 0) {
            Put('-');
            value = -value;
        }
        char digits[4];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (n > 0) Put(digits[--n]);
    }
    // The index form: "(IX+5)", "(IY-128)", "(IX)" for the register IX or IY
    // (which is 'X' or 'Y') and the signed displacement d.
    void PutIndexed(char which, int d) {
        Put("(I");
        Put(which);
        if (d > 0) Put('+');
        if (d != 0) PutDecimal(d);
        Put(')');
    }
    void PadTo(int width) {
        while (len_ < width) Put(' ');
    }

    void MoveInto(std::string& out) const { out.assign(buf_, static_cast<size_t>(len_)); }
    std::string_view View() const { return {buf_, static_cast<size_t>(len_)}; }

private:
    char buf_[48];
    int len_ = 0;
};

int Signed(int byte) { return byte < 0x80 ? byte : byte - 256; }

// Byte k (0 to 3) of an instruction's packed bytes.
int ByteOf(uint32_t bytes, int k) { return static_cast<int>(bytes >> (8 * k) & 0xFF); }

// ---------------------------------------------------------------- decoding

// Which index register a DD or FD prefix selects.
enum class Index { None, IX, IY };

// Decodes one unprefixed instruction or, with an index register, the DD or
// FD instruction whose code follows the prefix. Bytes are laid out as
//   [prefix] code [d] [n | nn low, nn high]
// so an operand's position follows from what was read before it.
class Decoder {
public:
    Decoder(uint32_t bytes, uint32_t address, DecodeStyle style, Index index, Text& text)
        : bytes_(bytes),
          address_(address),
          style_(style),
          index_(index),
          codeOffset_(index == Index::None ? 0 : 1),
          text_(text) {}

    // Writes the text of the instruction whose code byte (already read, at
    // the address or after the prefix) is code; returns the length.
    int Decode(int code);

    // Whether an operand names memory, and whether the first one does (a
    // memory destination).
    bool NamesMemory() const { return namesMemory_; }
    bool FirstNamesMemory() const { return firstNamesMemory_; }

private:
    int Byte(int offset) const { return ByteOf(bytes_, offset); }
    void Comma() {
        text_.Put(',');
        ++operand_;
    }
    void Memory() {
        namesMemory_ = true;
        if (operand_ == 0) firstNamesMemory_ = true;
    }
    int OperandOffset() const { return codeOffset_ + 1 + displacementBytes_ + operandBytes_; }

    // The register of code k. With an index register, (HL) becomes the
    // indexed operand and H and L its halves, except in the loads that also
    // name (HL): those keep the plain H and L.
    void Register(int k, bool plainHalves = false) {
        if (index_ != Index::None) {
            if (k == 6) return IndexedOperand();
            if ((k == 4 || k == 5) && !plainHalves) {
                PutIndexName();
                text_.Put(k == 4 ? 'U' : 'L');
                return;
            }
        }
        if (k == 6) Memory();
        text_.Put(kRegister[k]);
    }
    void Pair(int p, const std::array<Name, 4>& names) {
        if (p == 2 && index_ != Index::None)
            PutIndexName();
        else
            text_.Put(names[p]);
    }
    void PutIndexName() {
        text_.Put('I');
        text_.Put(index_ == Index::IX ? 'X' : 'Y');
    }
    // "(IX+5)", "(IY-128)", "(IX)": the displacement byte after the code.
    void IndexedOperand() {
        Memory();
        const int d = Signed(Byte(codeOffset_ + 1));
        displacementBytes_ = 1;
        text_.PutIndexed(index_ == Index::IX ? 'X' : 'Y', d);
    }
    void ByteOperand() {
        text_.PutByte(Byte(OperandOffset()));
        operandBytes_ += 1;
    }
    void WordOperand() {
        const int at = OperandOffset();
        text_.PutWord(Byte(at), Byte(at + 1));
        operandBytes_ += 2;
    }
    void WordAddress() {
        Memory();
        text_.Put('(');
        WordOperand();
        text_.Put(')');
    }
    // DJNZ and JR: the signed displacement; in DisassemblerStyle the text is
    // padded to 16 characters and followed by the target address.
    void RelativeJump() {
        const int e = Signed(Byte(1));
        operandBytes_ = 1;
        text_.PutDecimal(e);
        if (style_ == DecodeStyle::DisassemblerStyle) {
            const uint32_t target = (address_ + 2u + static_cast<uint32_t>(e)) & 0xFFFFu;
            text_.PadTo(16);
            text_.Put("; ");
            text_.PutHexDigits(static_cast<int>(target >> 8));
            text_.PutHexDigits(static_cast<int>(target & 0xFF));
        }
    }
    void Restart(int y) {
        text_.Put("RST  ");
        if (style_ == DecodeStyle::DisassemblerStyle)
            text_.PutDecimal(8 * y);
        else
            text_.PutHexDigits(8 * y);
    }

    void DecodeX0(int y, int z, int p, int q);
    void RelativeJumps(int y);
    void LoadOrAddPair(int p, int q);
    void LoadThroughPointer(int p, int q);
    void CountPair(int p, int q);
    void DecodeX3(int y, int z, int p, int q);

    const uint32_t bytes_;
    const uint32_t address_;
    const DecodeStyle style_;
    const Index index_;
    const int codeOffset_;
    int displacementBytes_ = 0;
    int operandBytes_ = 0;
    int operand_ = 0;
    bool namesMemory_ = false;
    bool firstNamesMemory_ = false;
    Text& text_;
};

int Decoder::Decode(int code) {
    const int x = code >> 6, y = (code >> 3) & 7, z = code & 7, p = y >> 1, q = y & 1;
    switch (x) {
    case 0: DecodeX0(y, z, p, q); break;
    case 1:
        if (code == 0x76) {
            text_.Put("HALT");
        } else {
            const bool namesMemory = y == 6 || z == 6;
            text_.Put("LD   ");
            Register(y, namesMemory);
            Comma();
            Register(z, namesMemory);
        }
        break;
    case 2:
        text_.Put(kAlu[y]);
        Register(z);
        break;
    default: DecodeX3(y, z, p, q); break;
    }
    return codeOffset_ + 1 + displacementBytes_ + operandBytes_;
}

// The block x = 0: one step for each column z.
void Decoder::DecodeX0(int y, int z, int p, int q) {
    switch (z) {
    case 0: RelativeJumps(y); break;
    case 1: LoadOrAddPair(p, q); break;
    case 2: LoadThroughPointer(p, q); break;
    case 3: CountPair(p, q); break;
    case 4:
        text_.Put("INC  ");
        Register(y);
        break;
    case 5:
        text_.Put("DEC  ");
        Register(y);
        break;
    case 6:
        text_.Put("LD   ");
        Register(y);
        Comma();
        ByteOperand();
        break;
    default: text_.Put(kAccumulatorOps[y]); break;
    }
}

// NOP, EX AF,AF', DJNZ e, JR e and JR cc,e.
void Decoder::RelativeJumps(int y) {
    // clang-format off
    switch (y) {
    case 0: text_.Put("NOP"); break;
    case 1: text_.Put("EX   AF,AF'"); break;
    case 2: text_.Put("DJNZ "); RelativeJump(); break;
    case 3: text_.Put("JR   "); RelativeJump(); break;
    default:
        text_.Put("JR   ");
        text_.Put(kCondition[y - 4]);
        Comma();
        RelativeJump();
        break;
    }
    // clang-format on
}

// LD rr,nn (q 0) and ADD HL,rr (q 1).
void Decoder::LoadOrAddPair(int p, int q) {
    if (q == 0) {
        text_.Put("LD   ");
        Pair(p, kPair);
        Comma();
        WordOperand();
    } else {
        text_.Put("ADD  ");
        Pair(2, kPair);
        Comma();
        Pair(p, kPair);
    }
}

// LD (BC),A  LD A,(BC)  LD (DE),A  LD A,(DE)  LD (nn),HL  LD HL,(nn)  LD (nn),A  LD A,(nn)
void Decoder::LoadThroughPointer(int p, int q) {
    const auto memory = [&] {
        Memory();
        if (p == 0)
            text_.Put("(BC)");
        else if (p == 1)
            text_.Put("(DE)");
        else
            WordAddress();
    };
    const auto value = [&] {
        if (p == 2)
            Pair(2, kPair);
        else
            text_.Put('A');
    };
    text_.Put("LD   ");
    // q 0 stores into memory, q 1 loads from it.
    if (q == 0) {
        memory();
        Comma();
        value();
    } else {
        value();
        Comma();
        memory();
    }
}

// INC rr (q 0) and DEC rr (q 1).
void Decoder::CountPair(int p, int q) {
    if (q == 0)
        text_.Put("INC  ");
    else
        text_.Put("DEC  ");
    Pair(p, kPair);
}

void Decoder::DecodeX3(int y, int z, int p, int q) {
    switch (z) {
    case 0:
        text_.Put("RET  ");
        text_.Put(kCondition[y]);
        break;
    case 1:
        if (q == 0) {
            text_.Put("POP  ");
            Pair(p, kStackPair);
        } else if (p == 0) {
            text_.Put("RET");
        } else if (p == 1) {
            text_.Put("EXX");
        } else if (p == 2) {
            text_.Put("JP   (");
            Pair(2, kPair);
            text_.Put(')');
        } else {
            text_.Put("LD   SP,");
            Pair(2, kPair);
        }
        break;
    case 2:
        text_.Put("JP   ");
        text_.Put(kCondition[y]);
        Comma();
        WordOperand();
        break;
    case 3:
        // clang-format off
        switch (y) {
        case 0: text_.Put("JP   "); WordOperand(); break;
        case 2: text_.Put("OUT  ("); ByteOperand(); text_.Put("),A"); break;
        case 3: text_.Put("IN   A,("); ByteOperand(); text_.Put(')'); break;
        case 4:
            Memory();
            text_.Put("EX   (SP),");
            ++operand_;
            Pair(2, kPair);
            break;
        case 5: text_.Put("EX   DE,HL"); break;
        case 6: text_.Put("DI"); break;
        case 7: text_.Put("EI"); break;
        default: break;  // CBH: dispatched before
        }
        // clang-format on
        break;
    case 4:
        text_.Put("CALL ");
        text_.Put(kCondition[y]);
        Comma();
        WordOperand();
        break;
    case 5:
        if (q == 0) {
            text_.Put("PUSH ");
            Pair(p, kStackPair);
        } else {
            text_.Put("CALL ");  // CDH; DDH, EDH and FDH are dispatched before
            WordOperand();
        }
        break;
    case 6:
        text_.Put(kAlu[y]);
        ByteOperand();
        break;
    default: Restart(y); break;
    }
}

// The DD and FD codes that have a text: those whose unprefixed instruction
// names HL, H, L or (HL), except EX DE,HL (EBH) and HALT (76H).
bool HasIndexForm(int code) {
    const int x = code >> 6, y = (code >> 3) & 7, z = code & 7, p = y >> 1;
    const auto namesHalfOrMemory = [](int r) { return r == 4 || r == 5 || r == 6; };
    switch (x) {
    case 0:
        if (z == 1 || z == 2 || z == 3) return p == 2 || (z == 1 && (y & 1) == 1);  // LD/INC/DEC HL, ADD HL,rp
        if (z == 4 || z == 5 || z == 6) return namesHalfOrMemory(y);
        return false;
    case 1: return code != 0x76 && (namesHalfOrMemory(y) || namesHalfOrMemory(z));
    case 2: return namesHalfOrMemory(z);
    default: return code == 0xE1 || code == 0xE3 || code == 0xE5 || code == 0xE9 || code == 0xF9;
    }
}

// ---------------------------------------------------------------- sub-decoders

// What a sub-decoder found besides the text.
struct Shape {
    int length;
    bool namesMemory = false;       // some operand is a memory byte or word
    bool firstNamesMemory = false;  // the first operand is (a destination)
};

// "DB   EDH,00H", "DB   DDH,0EBH": a prefix and a second byte without a
// meaning together.
Shape UndefinedPair(Text& text, char prefix, int code) {
    text.Put("DB   ");
    text.Put(prefix);
    text.Put("DH,");
    text.PutByte(code);
    return {2};
}

Shape DisassembleCB(uint32_t bytes, Text& text) {
    const int code = ByteOf(bytes, 1);
    const int x = code >> 6, y = (code >> 3) & 7, z = code & 7;
    if (x == 0) {
        text.Put(kRotate[y]);
    } else {
        text.Put(kBitOperation[x]);
        text.Put(static_cast<char>('0' + y));
        text.Put(',');
    }
    text.Put(kRegister[z]);
    return {2, z == 6, z == 6 && x == 0};
}

Shape DisassembleED(uint32_t bytes, Text& text) {
    const int code = ByteOf(bytes, 1);
    const int x = code >> 6, y = (code >> 3) & 7, z = code & 7, p = y >> 1, q = y & 1;
    if (x == 2 && y >= 4 && z <= 3) {
        text.Put(kEdBlock[y - 4][z]);
        return {2};
    }
    if (x != 1) return UndefinedPair(text, 'E', code);
    switch (z) {
    case 0:
        text.Put("IN   ");
        text.Put(y == 6 ? 'F' : kRegister[y].text[0]);
        text.Put(",(C)");
        return {2};
    case 1:
        text.Put("OUT  (C),");
        text.Put(y == 6 ? '0' : kRegister[y].text[0]);
        return {2};
    case 2:
        if (q == 0)
            text.Put("SBC  HL,");
        else
            text.Put("ADC  HL,");
        text.Put(kPair[p]);
        return {2};
    case 3:
        text.Put("LD   ");
        if (q == 0) {
            text.Put('(');
            text.PutWord(ByteOf(bytes, 2), ByteOf(bytes, 3));
            text.Put("),");
            text.Put(kPair[p]);
        } else {
            text.Put(kPair[p]);
            text.Put(",(");
            text.PutWord(ByteOf(bytes, 2), ByteOf(bytes, 3));
            text.Put(')');
        }
        return {4, true, q == 0};
    case 4:
        if (y != 0) break;
        text.Put("NEG");
        return {2};
    case 5:
        if (y > 1) break;
        if (y == 0)
            text.Put("RETN");
        else
            text.Put("RETI");
        return {2};
    case 6:
        // IM 0 (46H), IM 1 (56H), IM 2 (5EH); the other IM codes are undocumented.
        if (y == 0)
            text.Put("IM   0");
        else if (y == 2)
            text.Put("IM   1");
        else if (y == 3)
            text.Put("IM   2");
        else
            break;
        return {2};
    default:
        if (kEdSpecialLoads[y].length == 0) break;
        text.Put(kEdSpecialLoads[y]);
        return {2};
    }
    return UndefinedPair(text, 'E', code);
}

// DD CB d s and FD CB d s, the prefix lowest in bytes. The undocumented forms
// that also copy the result into a register (bits 2-0 of s other than 110)
// name the register first: "RLC  B,(IX+5)", "SET  A,7,(IX-2)"; the BIT row
// has no such form and lists as bytes.
Shape DisassembleIndexCB(uint32_t bytes, Index index, Text& text) {
    const int s = ByteOf(bytes, 3);
    const int x = s >> 6, y = (s >> 3) & 7, z = s & 7;
    if (x == 1 && z != 6) {
        if (index == Index::IX)
            text.Put("DB   DDH,CBH,");
        else
            text.Put("DB   FDH,CBH,");
        text.PutByte(ByteOf(bytes, 2));
        text.Put(',');
        text.PutByte(s);
        return {4};
    }
    text.Put(x == 0 ? kRotate[y] : kBitOperation[x]);
    if (z != 6) {
        text.Put(kRegister[z]);
        text.Put(',');
    }
    if (x != 0) {
        text.Put(static_cast<char>('0' + y));
        text.Put(',');
    }
    text.PutIndexed(index == Index::IX ? 'X' : 'Y', Signed(ByteOf(bytes, 2)));
    return {4, true, x == 0 && z == 6};
}

Shape DecodeWith(Decoder decoder, int code) {
    const int length = decoder.Decode(code);
    return {length, decoder.NamesMemory(), decoder.FirstNamesMemory()};
}

// A DD (IX) or FD (IY) instruction: the prefix lowest, the code after it.
Shape DisassembleIndex(uint32_t bytes, uint32_t address, DecodeStyle style, Index index, Text& text) {
    const int code = ByteOf(bytes, 1);
    if (code == 0xCB) return DisassembleIndexCB(bytes, index, text);
    if (!HasIndexForm(code)) return UndefinedPair(text, index == Index::IX ? 'D' : 'F', code);
    return DecodeWith(Decoder(bytes, address, style, index, text), code);
}

Shape Disassemble(uint32_t bytes, uint32_t address, DecodeStyle style, Text& text) {
    const int code = ByteOf(bytes, 0);
    switch (code) {
    case 0xCB: return DisassembleCB(bytes, text);
    case 0xDD: return DisassembleIndex(bytes, address, style, Index::IX, text);
    case 0xED: return DisassembleED(bytes, text);
    case 0xFD: return DisassembleIndex(bytes, address, style, Index::IY, text);
    default: return DecodeWith(Decoder(bytes, address, style, Index::None, text), code);
    }
}

// ---------------------------------------------------------------- facts

// The names of the mnemonics, in the order of Mnemonic; the operand tables
// shared with the assembler give the names of the groups.
constexpr size_t kMnemonicCount = static_cast<size_t>(Mnemonic::OTDR) + 1;
constexpr std::array<std::string_view, kMnemonicCount> MnemonicNames() {
    std::array<std::string_view, kMnemonicCount> names{"DB",   "NOP", "LD",  "EX",   "DJNZ", "JR", "INC", "DEC", "HALT",
                                                       "RET",  "POP", "EXX", "JP",   "OUT",  "IN", "DI",  "EI",  "CALL",
                                                       "PUSH", "RST", "NEG", "RETN", "RETI", "IM", "RRD", "RLD"};
    const auto copy = [&names](Mnemonic first, const auto& from, size_t skip) {
        for (size_t i = skip; i < from.size(); ++i) names[static_cast<size_t>(first) + i - skip] = from[i];
    };
    copy(Mnemonic::ADD, kAluNames, 0);
    copy(Mnemonic::RLC, kRotateNames, 0);
    copy(Mnemonic::BIT, kBitOperationNames, 1);
    copy(Mnemonic::RLCA, kAccumulatorNames, 0);
    for (size_t row = 0; row < 4; ++row)
        copy(static_cast<Mnemonic>(static_cast<size_t>(Mnemonic::LDI) + 4 * row), kBlockNames[row], 0);
    return names;
}
constexpr auto kMnemonicNames = MnemonicNames();

// When the option of a mnemonic breaks before it.
enum class BreakWhen : uint8_t { Never, Always, MemoryDestination, MemoryOperand };
struct BreakRow {
    BreakClass option;
    BreakWhen when;
};

constexpr BreakRow BreakRowOf(Mnemonic m) {
    using enum Mnemonic;
    // clang-format off
    switch (m) {
    case LD: case EX: return {BreakClass::RAMWrite, BreakWhen::MemoryDestination};
    case INC: case DEC: case RLC: case RL: case RRC: case RR: case SLA: case SRA: case SRL: case SET: case RES:
        return {BreakClass::RAMWrite, BreakWhen::MemoryOperand};
    // A conditional CALL breaks whether its condition holds or not.
    case PUSH: case LDI: case LDD: case RLD: case RRD: case CALL: case RST: case LDIR: case LDDR:
        return {BreakClass::RAMWrite, BreakWhen::Always};
    // CPIR and CPDR are judged by the IN option, with INIR and INDR.
    case CPIR: case CPDR: case INIR: case INDR: case IN: return {BreakClass::IN, BreakWhen::Always};
    case OTIR: case OTDR: case OUT: return {BreakClass::OUT, BreakWhen::Always};
    default: return {BreakClass::None, BreakWhen::Never};
    }
    // clang-format on
}

Mnemonic MnemonicOf(std::string_view text) {
    const std::string_view word = text.substr(0, text.find(' '));
    for (size_t i = 0; i < kMnemonicCount; ++i)
        if (kMnemonicNames[i] == word) return static_cast<Mnemonic>(i);
    return Mnemonic::DB;
}

InstructionFacts FactsFrom(const Shape& shape, std::string_view text) {
    InstructionFacts facts;
    facts.mnemonic = MnemonicOf(text);
    facts.length = static_cast<uint8_t>(shape.length);
    const BreakRow row = BreakRowOf(facts.mnemonic);
    const bool breaks = row.when == BreakWhen::Always ||
                        (row.when == BreakWhen::MemoryDestination && shape.firstNamesMemory) ||
                        (row.when == BreakWhen::MemoryOperand && shape.namesMemory);
    facts.breakClass = breaks ? row.option : BreakClass::None;
    facts.repeats = facts.mnemonic >= Mnemonic::LDIR;
    return facts;
}

InstructionFacts Measure(uint32_t bytes) {
    Text text;
    const Shape shape = Disassemble(bytes, 0, DecodeStyle::RegistersStyle, text);
    return FactsFrom(shape, text.View());
}

InstructionFactTables MakeFactTables() {
    InstructionFactTables t;
    for (uint32_t code = 0; code < 256; ++code) {
        const bool prefix = code == 0xCB || code == 0xED || code == 0xDD || code == 0xFD;
        t.main[code] = prefix ? InstructionFacts{Mnemonic::DB, 0} : Measure(code);
        t.cb[code] = Measure(0xCBu | code << 8);
        t.ed[code] = Measure(0xEDu | code << 8);
        t.index[code] = Measure(0xDDu | code << 8);
        t.indexCb[code] = Measure(0xDDu | 0xCBu << 8 | code << 24);
    }
    return t;
}

}  // namespace

const InstructionFactTables& FactTables() {
    static const InstructionFactTables tables = MakeFactTables();
    return tables;
}

void DecodeBytes(uint32_t bytes, int32_t address, DecodeStyle style, DecodedInstruction& into) {
    Text text;
    into.InstructionLength = Disassemble(bytes, static_cast<uint32_t>(address), style, text).length;
    into.Facts = FactsOf(bytes);
    text.MoveInto(into.InstructionText);
}

void DisassembleInstruction(const Ram& ram, int32_t address, DecodeStyle style, DecodedInstruction& into) {
    DecodeBytes(InstructionBytesAt(ram, address), address, style, into);
}

DecodedInstruction DisassembleInstruction(const Ram& ram, int32_t address, DecodeStyle style) {
    DecodedInstruction result;
    DisassembleInstruction(ram, address, style, result);
    return result;
}

}  // namespace tessera
