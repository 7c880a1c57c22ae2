/*
 * Computes integer powers and reads hex digits, both in unsigned 32-bit arithmetic, so overflow
 * wraps and the last cast hands the bits back as signed.
 */
#include "frame/numeric.h"

namespace tessera {

int32_t Power(int16_t base, int16_t exponent) {
    if (exponent == 0) return 1;
    // Unsigned arithmetic keeps an out-of-range power defined (it wraps).
    uint32_t result = static_cast<uint32_t>(static_cast<int32_t>(base));
    for (int i = 2; i <= exponent; ++i) result *= static_cast<uint32_t>(static_cast<int32_t>(base));
    return static_cast<int32_t>(result);
}

int32_t HexToLong(std::string_view text) {
    uint32_t result = 0;
    for (unsigned char c : text) {
        // 'A' is 65 and gives 10, so "1F" makes 1 * 16 + 15 = 31.
        const int digit = (c >= '0' && c <= '9') ? c - '0' : c - 55;
        result = result * 16u + static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(result);
}

}  // namespace tessera
