// The instruction decoder. Opcodes are taken apart by their bit fields
//   x = bits 7-6, y = bits 5-3, z = bits 2-0, p = y >> 1, q = y & 1
// and operand names come from small tables indexed by them. The DD and FD
// codes reuse the unprefixed decoder with HL, H, L and (HL) renamed to the
// index register, its halves and the indexed operand.
#include "decoder/decoder.h"

#include <array>
#include <cstring>
#include <string_view>

#include "frame/hex.h"
#include "frame/z80_names.h"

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
constexpr std::array<std::array<Name, 4>, 4> kEdBlock{
    NamesOf(kBlockNames[0]), NamesOf(kBlockNames[1]), NamesOf(kBlockNames[2]), NamesOf(kBlockNames[3])};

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

private:
    char buf_[48];
    int len_ = 0;
};

int Signed(int byte) { return byte < 0x80 ? byte : byte - 256; }

// ---------------------------------------------------------------- decoding

// Which index register a DD or FD prefix selects.
enum class Index { None, IX, IY };

// Decodes one unprefixed instruction or, with an index register, the DD or
// FD instruction whose code follows the prefix. Bytes are laid out as
//   [prefix] code [d] [n | nn low, nn high]
// so an operand's position follows from what was read before it.
class Decoder {
public:
    Decoder(const Ram& ram, uint32_t address, DecodeStyle style, Index index, Text& text)
        : ram_(ram), address_(address), style_(style), index_(index),
          codeOffset_(index == Index::None ? 0 : 1), text_(text) {}

    // Writes the text of the instruction whose code byte (already read, at
    // the address or after the prefix) is code; returns the length.
    int Decode(int code);

private:
    int Byte(int offset) const { return ram_.Read(static_cast<int32_t>((address_ + static_cast<uint32_t>(offset)) & 0xFFFFu)); }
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
    void DecodeX3(int y, int z, int p, int q);

    const Ram& ram_;
    const uint32_t address_;
    const DecodeStyle style_;
    const Index index_;
    const int codeOffset_;
    int displacementBytes_ = 0;
    int operandBytes_ = 0;
    Text& text_;
};

int Decoder::Decode(int code) {
    const int x = code >> 6, y = (code >> 3) & 7, z = code & 7, p = y >> 1, q = y & 1;
    switch (x) {
    case 0:
        DecodeX0(y, z, p, q);
        break;
    case 1:
        if (code == 0x76) {
            text_.Put("HALT");
        } else {
            const bool namesMemory = y == 6 || z == 6;
            text_.Put("LD   ");
            Register(y, namesMemory);
            text_.Put(',');
            Register(z, namesMemory);
        }
        break;
    case 2:
        text_.Put(kAlu[y]);
        Register(z);
        break;
    default:
        DecodeX3(y, z, p, q);
        break;
    }
    return codeOffset_ + 1 + displacementBytes_ + operandBytes_;
}

void Decoder::DecodeX0(int y, int z, int p, int q) {
    switch (z) {
    case 0:
        switch (y) {
        case 0: text_.Put("NOP"); break;
        case 1: text_.Put("EX   AF,AF'"); break;
        case 2: text_.Put("DJNZ "); RelativeJump(); break;
        case 3: text_.Put("JR   "); RelativeJump(); break;
        default:
            text_.Put("JR   ");
            text_.Put(kCondition[y - 4]);
            text_.Put(',');
            RelativeJump();
            break;
        }
        break;
    case 1:
        if (q == 0) {
            text_.Put("LD   ");
            Pair(p, kPair);
            text_.Put(',');
            WordOperand();
        } else {
            text_.Put("ADD  ");
            Pair(2, kPair);
            text_.Put(',');
            Pair(p, kPair);
        }
        break;
    case 2:
        // LD (BC),A  LD A,(BC)  LD (DE),A  LD A,(DE)  LD (nn),HL  LD HL,(nn)  LD (nn),A  LD A,(nn)
        text_.Put("LD   ");
        if (q == 0) {
            if (p == 0) text_.Put("(BC)");
            else if (p == 1) text_.Put("(DE)");
            else WordAddress();
            text_.Put(',');
            if (p == 2) Pair(2, kPair);
            else text_.Put('A');
        } else {
            if (p == 2) Pair(2, kPair);
            else text_.Put('A');
            text_.Put(',');
            if (p == 0) text_.Put("(BC)");
            else if (p == 1) text_.Put("(DE)");
            else WordAddress();
        }
        break;
    case 3:
        if (q == 0) text_.Put("INC  ");
        else text_.Put("DEC  ");
        Pair(p, kPair);
        break;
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
        text_.Put(',');
        ByteOperand();
        break;
    default:
        text_.Put(kAccumulatorOps[y]);
        break;
    }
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
        text_.Put(',');
        WordOperand();
        break;
    case 3:
        switch (y) {
        case 0: text_.Put("JP   "); WordOperand(); break;
        case 2: text_.Put("OUT  ("); ByteOperand(); text_.Put("),A"); break;
        case 3: text_.Put("IN   A,("); ByteOperand(); text_.Put(')'); break;
        case 4: text_.Put("EX   (SP),"); Pair(2, kPair); break;
        case 5: text_.Put("EX   DE,HL"); break;
        case 6: text_.Put("DI"); break;
        case 7: text_.Put("EI"); break;
        default: break;  // CBH: dispatched before
        }
        break;
    case 4:
        text_.Put("CALL ");
        text_.Put(kCondition[y]);
        text_.Put(',');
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
    default:
        Restart(y);
        break;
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
    case 1:
        return code != 0x76 && (namesHalfOrMemory(y) || namesHalfOrMemory(z));
    case 2:
        return namesHalfOrMemory(z);
    default:
        return code == 0xE1 || code == 0xE3 || code == 0xE5 || code == 0xE9 || code == 0xF9;
    }
}

// ---------------------------------------------------------------- sub-decoders

// "DB   EDH,00H", "DB   DDH,0EBH": a prefix and a second byte without a
// meaning together.
int UndefinedPair(Text& text, char prefix, int code) {
    text.Put("DB   ");
    text.Put(prefix);
    text.Put("DH,");
    text.PutByte(code);
    return 2;
}

int DisassembleCB(const Ram& ram, uint32_t address, Text& text) {
    const int code = ram.Read(static_cast<int32_t>((address + 1u) & 0xFFFFu));
    const int x = code >> 6, y = (code >> 3) & 7, z = code & 7;
    if (x == 0) {
        text.Put(kRotate[y]);
    } else {
        text.Put(kBitOperation[x]);
        text.Put(static_cast<char>('0' + y));
        text.Put(',');
    }
    text.Put(kRegister[z]);
    return 2;
}

int DisassembleED(const Ram& ram, uint32_t address, Text& text) {
    const auto byte = [&](uint32_t offset) { return ram.Read(static_cast<int32_t>((address + offset) & 0xFFFFu)); };
    const int code = byte(1);
    const int x = code >> 6, y = (code >> 3) & 7, z = code & 7, p = y >> 1, q = y & 1;
    if (x == 2 && y >= 4 && z <= 3) {
        text.Put(kEdBlock[y - 4][z]);
        return 2;
    }
    if (x != 1) return UndefinedPair(text, 'E', code);
    switch (z) {
    case 0:
        text.Put("IN   ");
        text.Put(y == 6 ? 'F' : kRegister[y].text[0]);
        text.Put(",(C)");
        return 2;
    case 1:
        text.Put("OUT  (C),");
        text.Put(y == 6 ? '0' : kRegister[y].text[0]);
        return 2;
    case 2:
        if (q == 0) text.Put("SBC  HL,");
        else text.Put("ADC  HL,");
        text.Put(kPair[p]);
        return 2;
    case 3:
        text.Put("LD   ");
        if (q == 0) {
            text.Put('(');
            text.PutWord(byte(2), byte(3));
            text.Put("),");
            text.Put(kPair[p]);
        } else {
            text.Put(kPair[p]);
            text.Put(",(");
            text.PutWord(byte(2), byte(3));
            text.Put(')');
        }
        return 4;
    case 4:
        if (y != 0) break;
        text.Put("NEG");
        return 2;
    case 5:
        if (y > 1) break;
        if (y == 0) text.Put("RETN");
        else text.Put("RETI");
        return 2;
    case 6:
        // IM 0 (46H), IM 1 (56H), IM 2 (5EH); the other IM codes are undocumented.
        if (y == 0) text.Put("IM   0");
        else if (y == 2) text.Put("IM   1");
        else if (y == 3) text.Put("IM   2");
        else break;
        return 2;
    default:
        if (kEdSpecialLoads[y].length == 0) break;
        text.Put(kEdSpecialLoads[y]);
        return 2;
    }
    return UndefinedPair(text, 'E', code);
}

// DD CB d s and FD CB d s, address at the prefix. The undocumented forms
// that also copy the result into a register (bits 2-0 of s other than 110)
// name the register first: "RLC  B,(IX+5)", "SET  A,7,(IX-2)"; the BIT row
// has no such form and lists as bytes.
int DisassembleIndexCB(const Ram& ram, uint32_t address, Index index, Text& text) {
    const auto byte = [&](uint32_t offset) { return ram.Read(static_cast<int32_t>((address + offset) & 0xFFFFu)); };
    const int s = byte(3);
    const int x = s >> 6, y = (s >> 3) & 7, z = s & 7;
    if (x == 1 && z != 6) {
        if (index == Index::IX) text.Put("DB   DDH,CBH,");
        else text.Put("DB   FDH,CBH,");
        text.PutByte(byte(2));
        text.Put(',');
        text.PutByte(s);
        return 4;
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
    text.PutIndexed(index == Index::IX ? 'X' : 'Y', Signed(byte(2)));
    return 4;
}

// A DD (IX) or FD (IY) instruction: the prefix at address, the code after
// it.
int DisassembleIndex(const Ram& ram, uint32_t address, DecodeStyle style, Index index, Text& text) {
    const int code = ram.Read(static_cast<int32_t>((address + 1u) & 0xFFFFu));
    if (code == 0xCB) return DisassembleIndexCB(ram, address, index, text);
    if (!HasIndexForm(code)) return UndefinedPair(text, index == Index::IX ? 'D' : 'F', code);
    return Decoder(ram, address, style, index, text).Decode(code);
}

int Disassemble(const Ram& ram, int32_t address, DecodeStyle style, Text& text) {
    const uint32_t at = static_cast<uint32_t>(address);
    const int code = ram.Read(address);
    switch (code) {
    case 0xCB: return DisassembleCB(ram, at, text);
    case 0xDD: return DisassembleIndex(ram, at, style, Index::IX, text);
    case 0xED: return DisassembleED(ram, at, text);
    case 0xFD: return DisassembleIndex(ram, at, style, Index::IY, text);
    default: return Decoder(ram, at, style, Index::None, text).Decode(code);
    }
}

}  // namespace

void DisassembleInstruction(const Ram& ram, int32_t address, DecodeStyle style, DecodedInstruction& into) {
    Text text;
    into.InstructionLength = Disassemble(ram, address, style, text);
    text.MoveInto(into.InstructionText);
}

DecodedInstruction DisassembleInstruction(const Ram& ram, int32_t address, DecodeStyle style) {
    DecodedInstruction result;
    DisassembleInstruction(ram, address, style, result);
    return result;
}

}  // namespace tessera
