#pragma once
// Where the editor assembler's syntax and pasmo's differ, the few fixed
// forms rewritten for pasmo, so that one source can be assembled by both.
#include <cctype>
#include <string>

namespace editor_test {

// A line in the editor assembler's syntax, written for pasmo: DJNZ without
// the comma after it, a negative displacement without its "+" ((IX+-3) is
// (IX-3)), and a relative jump by a number as a target from "$", since
// pasmo reads that number as an address (JR -2 is JR $+0).
inline std::string PasmoLine(std::string line) {
    if (line.starts_with("DJNZ,")) line[4] = ' ';
    for (std::size_t at; (at = line.find("+-")) != std::string::npos;) line.erase(at, 1);
    if (!line.starts_with("JR ") && !line.starts_with("DJNZ ")) return line;
    const std::size_t comma = line.rfind(',');
    const std::size_t start = comma != std::string::npos ? comma + 1 : line.find(' ') + 1;
    const std::string operand = line.substr(start);
    const std::size_t digits = operand.starts_with('-') ? 1 : 0;
    if (operand.size() == digits || operand.find_first_not_of("0123456789", digits) != std::string::npos) return line;
    const int to = std::stoi(operand) + 2;
    return line.substr(0, start) + (to < 0 ? "$" : "$+") + std::to_string(to);
}

// Every line of a source rewritten (lines ended by CR LF).
inline std::string PasmoSource(const std::string& source) {
    std::string out;
    for (std::size_t at = 0; at < source.size();) {
        std::size_t end = source.find("\r\n", at);
        if (end == std::string::npos) end = source.size();
        // Keep the label, rewrite the statement.
        std::string line = source.substr(at, end - at);
        const std::size_t statement =
            line.find_first_not_of(' ', line.find(':') == std::string::npos ? 0 : line.find(':') + 1);
        if (statement != std::string::npos) line = line.substr(0, statement) + PasmoLine(line.substr(statement));
        out += line + "\r\n";
        at = end + 2;
    }
    return out;
}

}  // namespace editor_test
