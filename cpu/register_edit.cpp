/*
 * Builds the magnitude of a typed number digit by digit, then applies the sign and the exact
 * range, so that every unusable text ends as nullopt.
 */
#include "cpu/register_edit.h"

namespace tessera {

std::optional<int32_t> ConvertEditText(std::string_view text, EditRange range) {
    const bool hex = range == EditRange::Hex32 || range == EditRange::Hex16;
    const bool narrow = range == EditRange::Dec16 || range == EditRange::Hex16;
    const int64_t max = narrow ? 0x7FFF : 0x7FFFFFFF;
    const int64_t min = hex ? 0 : -max - 1;

    bool negative = false;
    if (!hex && !text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // A lone "-" is empty by now, so it gives no value either.
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = value * (hex ? 16 : 10) + digit;
        // Checked at every digit, so the sum never leaves 64 bits.
        if (value > max + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // The loop lets max + 1 through for the sake of the negative end: in Dec16 "-32768" passes
    // here, while "32768" is refused.
    if (value < min || value > max) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace tessera
