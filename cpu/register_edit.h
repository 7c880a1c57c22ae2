#pragma once
// What the registers window's in-place editor writes (EditTarget; the
// processor's EditValue writes it) and how a committed text becomes a value
// for it, free of any widget (the keys the box lets through are
// number_text/entry_key.h).
//
//   auto v = ConvertEditText("-1", EditRange::Dec32);   // -1
//   auto w = ConvertEditText("8000", EditRange::Hex16); // nullopt: above 7FFFH
//
// A text that does not convert (a "-" other than in front, no digit, a
// letter in a decimal text, a value outside its range) gives no value, and
// the window then writes nothing.
#include <cstdint>
#include <optional>
#include <string_view>

#include "cpu/register_file.h"
#include "number_text/entry_key.h"

namespace tessera {

// What a value label edits: a register, a pair, the memory word that a
// pair or a 16-bit register points at, or a port; and in which radix.
enum class EditKind : uint8_t { Register, Pair, WordAtPair, WordAtRegister, INPort, INValue, OUTPort };
struct EditTarget {
    EditKind kind = EditKind::Register;
    uint8_t which = 0;  // the Register or RegisterPair, by its index
    EditRadix radix = EditRadix::Dec;

    static EditTarget Of(Register r, EditRadix radix) { return {EditKind::Register, static_cast<uint8_t>(r), radix}; }
    static EditTarget Of(RegisterPair p, EditRadix radix) { return {EditKind::Pair, static_cast<uint8_t>(p), radix}; }
    static EditTarget WordAt(RegisterPair p) { return {EditKind::WordAtPair, static_cast<uint8_t>(p), EditRadix::Hex}; }
    static EditTarget WordAt(Register r) { return {EditKind::WordAtRegister, static_cast<uint8_t>(r), EditRadix::Hex}; }
    static EditTarget Port(EditKind kind, EditRadix radix) { return {kind, 0, radix}; }
    bool operator==(const EditTarget&) const = default;
};

// The radix and the signed range a committed text must fit.
enum class EditRange : uint8_t {
    Dec32,  // decimal, 32-bit signed
    Dec16,  // decimal, 16-bit signed (the port numbers)
    Hex32,  // hexadecimal, up to 7FFFFFFFH
    Hex16,  // hexadecimal, up to 7FFFH (the IN port number and byte, the OUT port number)
};

// The value of a committed text, or nothing when it does not convert.
std::optional<int32_t> ConvertEditText(std::string_view text, EditRange range);

}  // namespace tessera
