#pragma once
// The assembler compares statement words, keywords, condition names and
// labels without regard to case; every part upper-cases them the same way.
#include <cctype>
#include <string>
#include <string_view>

namespace tessera {

// The text with its letters upper-cased one byte at a time.
inline std::string Upper(std::string_view s) {
    std::string u(s);
    for (auto& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

}  // namespace tessera
