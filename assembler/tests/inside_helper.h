#pragma once
// Helpers of the tests that reach the inside of an assembly (the lexer, the
// symbol table, the expressions and the statement's operand services)
// through the internal header.
#include <string>

#include "assembler/assembly.h"

namespace tessera::testing {

// The inside of an assembly, with hooks that a test may set.
struct Inside {
    Machine machine;
    AssemblerHooks hooks;
    Assembly as{machine, hooks};
};

// A token as the lexer tests write it: a word as read, ";" for a comment,
// "_EOL" for a line end and "_EOF" for the end of the source.
inline std::string Shown(const Token& t) {
    switch (t.kind) {
    case Token::Kind::Word: return t.text;
    case Token::Kind::Comment: return ";";
    case Token::Kind::LineEnd: return "_EOL";
    case Token::Kind::End: return "_EOF";
    }
    return "";
}

}  // namespace tessera::testing
