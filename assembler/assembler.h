#pragma once
// The main program's two-pass Z80 assembler, one instance per source window.
//
// AssembleSource turns a source text into machine code written straight into
// the machine's RAM, sets the breakpoints of its BRK directives and produces
// the listing (symbol list and one line per statement, CR LF line ends) with
// its banner. It is GUI-free: the source window hands it the text and a way
// to read include files; the listing window receives the text through
// ShowListingText, the progress through Progress and its chances to repaint
// through Repaint. It clears every breakpoint through the machine at its
// start, and at its end it tells the machine's listeners that memory was
// written (Origin::Assembly, or FailedAssembly when it found errors), so
// that the memory, registers and disassembler windows show the result.
//
// Source text is UTF-8, or else the 8-bit code page of the program's
// Hungarian system (Windows-1250); characters in strings are stored in that
// code page, the machine's (machine/code_page.h), which the terminal shows.
//
// Faults never stop an assembly: they become status letters in the listing
// ("U" undefined label, "N" bad number, "O" operands not accepted or a value
// that does not fit its byte or word, "X" unknown statement word, "D" a
// label or equate whose name was defined before with another value) and the
// banner "   *** Hiba ***".
//
// This header is all of the assembly that code outside assembler/ uses
// (the source window also reads and writes source files through
// assembler/source_file.h); the passes and the lexer are in
// assembler/assembly.h, the encoders' contract in assembler/encoders.h.
//
// Example:
//   tessera::SourceAssembler as(machine);
//   as.ReadInclude = tessera::FileIncludeReader(".");
//   as.AssembleSource(text);             // RAM, breakpoints and views updated
//   std::string shown = as.WindowText(); // banner + listing
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace tessera {

// An include file found by the reader.
struct IncludeFile {
    std::string Identity;   // the same for every name of one file (ring test)
    std::string Folder;     // where the file's own relative includes are looked up
    std::string Text;       // its whole content
    bool TooLarge = false;  // larger than the reader was asked to take: Text is not read
};
// Finds the file that an include line names: path as written in the source,
// folder of the including file ("" for the window's text when it has none),
// and the most bytes that the expansion can still take: a larger file may
// be given as TooLarge without being read.
using IncludeReader = std::function<std::optional<IncludeFile>(const std::string& path,
                                                               const std::string& includingFolder, size_t limit)>;
// The reader of the real file system: the path as written first, then each
// component matched without regard to case; a relative path against the
// including file's folder, then against currentFolder. Only a plain file
// is read, never waiting for another process; one that cannot be read is
// not found.
IncludeReader FileIncludeReader(std::string currentFolder);

// A message with one "$" (the preprocessor's, the limit dialog's): the text
// before it, value, the text after it. A message without "$" stays as it is.
std::string ReplaceDollar(const std::string& message, const std::string& value);

// One symbol of the table: name with its colon, upper case, and its value:
// a label's address in 16 bits, or the value an EQU gave it, as computed
// (the symbol list shows it in 16 bits).
struct Symbol {
    std::string Name;
    int32_t Value = 0;
};

// What an assembly reads besides its text, and how it reaches the listing
// window. Every member may be left empty.
struct AssemblerHooks {
    // The source window's file, when it has one: its folder is where the
    // window's relative includes are looked up first, and it counts as
    // already open for the include ring test.
    std::string SourcePath;
    // Include files; by default none are found.
    IncludeReader ReadInclude;
    // The listing window: its whole text is set (empty, symbol list, banner
    // with listing, or a preprocessor message) and its progress bar moved.
    std::function<void(const std::string&)> ShowListingText;
    std::function<void(int)> Progress;
    // Called after each listing line and between the stages, so that the
    // windows can repaint while a long assembly runs. It must not run user
    // input: the assembly goes on from where it was.
    std::function<void()> Repaint;
};

class Assembly;

class SourceAssembler : public AssemblerHooks {
public:
    explicit SourceAssembler(Machine& machine);
    ~SourceAssembler();
    SourceAssembler(const SourceAssembler&) = delete;
    SourceAssembler& operator=(const SourceAssembler&) = delete;

    // Runs one assembly of text. Returns false when it did not run: the
    // preprocessor failed (its message is then the whole WindowText).
    bool AssembleSource(const std::string& text);

    // Results of the last assembly.
    const std::string& ListingFile() const;  // symbol list and listing body, CR LF
    const std::string& Banner() const;       // CR LF, "   *** Kész ***" or "   *** Hiba ***", CR LF
    const std::string& WindowText() const;   // what the listing window shows at the end
    // Where in WindowText the lines of the statements begin, after the
    // banner and the symbol list (its end when there are none).
    size_t ListingLinesStart() const;
    bool AssemblyFailed() const;
    // The symbol table sorted by name, as the listing shows it.
    const std::vector<Symbol>& Symbols() const;

private:
    std::unique_ptr<Assembly> assembly_;
};

}  // namespace tessera
