#pragma once
// How a committed text of the registers window's in-place editor becomes a
// value for its target, free of any widget (the keys the box lets through
// are number_text/entry_key.h).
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

namespace tessera {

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
