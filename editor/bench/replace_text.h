#pragma once
// The text that the Replace All benchmarks work on: short load lines, so
// that LD occurs about every 9.5 characters (3,368 times in 32,000
// characters, 105,263 times in 1,000,000).
#include <cstddef>
#include <string>
#include <string_view>

inline std::string load_lines(std::size_t characters) {
    static constexpr std::string_view lines[] = {"LD A,B\r\n", "LD (HL),A\r\n"};
    std::string text;
    for (std::size_t i = 0;; ++i) {
        const std::string_view line = lines[i % 2];
        if (text.size() + line.size() > characters) break;
        text += line;
    }
    return text;
}

// 32,000 characters: the edit control's limit; 1,000,000: a file that Open
// accepts.
constexpr std::size_t replace_sizes[] = {32000, 1000000};
