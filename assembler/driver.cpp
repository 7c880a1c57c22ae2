// The assemble command: preprocessing, pass 1, symbol list, pass 2, banner,
// listing, and the news of the written memory for the windows.
#include <algorithm>
#include <cctype>
#include <memory>

#include "assembler/assembly.h"
#include "assembler/upper_case.h"
#include "number_text/hex.h"

namespace tessera {

SourceAssembler::SourceAssembler(Machine& machine) : assembly_(std::make_unique<Assembly>(machine, *this)) {}
SourceAssembler::~SourceAssembler() = default;

bool SourceAssembler::AssembleSource(const std::string& text) { return assembly_->AssembleSource(text); }
const std::string& SourceAssembler::ListingFile() const { return assembly_->ListingFile; }
const std::string& SourceAssembler::Banner() const { return assembly_->Banner; }
const std::string& SourceAssembler::WindowText() const { return assembly_->WindowText; }
size_t SourceAssembler::ListingLinesStart() const { return assembly_->ListingLinesStart; }
bool SourceAssembler::AssemblyFailed() const { return assembly_->AssemblyFailed; }
const std::vector<Symbol>& SourceAssembler::Symbols() const { return assembly_->Symbols(); }

Assembly::Assembly(Machine& machine, const AssemblerHooks& hooks) : machine_(machine), hooks_(hooks) {}

void Assembly::Show(const std::string& text) {
    if (hooks_.ShowListingText) hooks_.ShowListingText(text);
}

bool Assembly::AssembleSource(const std::string& text) {
    LetWindowsRepaint();
    if (!PreprocessIncludes(text)) {
        LetWindowsRepaint();
        return false;
    }
    NextToken(LexerMode::Reset);
    AddSymbol(0, "", true);
    Show("");
    machine_.ClearBreakPoints(Origin::Assembly);
    LetWindowsRepaint();

    RunPass1();
    WriteSymbolList();
    const size_t symbolList = ListingFile.size();
    RunPass2();

    Banner = std::string("\r\n") + (AssemblyFailed ? "   *** Hiba ***" : "   *** Kész ***") + "\r\n";
    SetProgress(0);
    WindowText = Banner + ListingFile;
    ListingLinesStart = Banner.size() + symbolList;
    Show(WindowText);
    machine_.Wrote(0, Ram::Size - 1, AssemblyFailed ? Origin::FailedAssembly : Origin::Assembly);
    return true;
}

void Assembly::RunPass1() {
    Pass = 1;
    LocationCounter = 0;
    bool labelFlag = false;
    pendingLabel_ = -1;
    lineEnds_.clear();
    pass1Steps_.clear();
    definitionOrder_.clear();
    for (;;) {
        const Token t = NextToken();
        if (t.kind == Token::Kind::End) break;
        if (t.kind == Token::Kind::LineEnd) {
            labelFlag = false;
            lineEnds_.emplace_back(lexer_.Position, LocationCounter);
        } else if (t.kind == Token::Kind::Comment) {
            NextToken(LexerMode::RawLine);
            labelFlag = false;
        } else if (IsMnemonic(t.text)) {
            LocationCounter = AddWrapped(LocationCounter, SizeInstruction(t.text));
            pendingLabel_ = -1;
            labelFlag = false;
        } else {
            // The first word of a statement that is no mnemonic, or the first
            // word left unread after a statement's operands, is a label.
            if (!labelFlag && AddSymbol(LocationCounter, t.text))
                definitionOrder_.emplace_back(lexer_.Position, symbols_.size() - 1);
            labelFlag = true;
        }
        LetWindowsRepaint();
    }
    FindConflicts();
}

void Assembly::FindConflicts() {
    // A definition conflicts when an earlier one of its name has another
    // value; the same value again is no fault.
    struct Earlier {
        int32_t value;         // of the first definition
        bool several = false;  // the definitions so far have more than one value
    };
    std::unordered_map<std::string, Earlier> earlier;
    definitions_.clear();
    for (const auto& [position, entry] : definitionOrder_) {
        const Symbol& s = symbols_[entry];
        Definition d{s.Value, false};
        const auto [it, first] = earlier.try_emplace(s.Name, Earlier{s.Value});
        if (!first) {
            d.Conflicts = it->second.several || it->second.value != s.Value;
            it->second.several = d.Conflicts;
        }
        definitions_[position] = d;
    }
}

namespace {

// Counts of marked positions below a position (a Fenwick tree).
class PositionCounts {
public:
    explicit PositionCounts(size_t n) : tree_(n + 1, 0) {}
    void Mark(size_t position) {
        for (size_t i = position + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
    }
    // The number of marked positions below position.
    size_t Below(size_t position) const {
        size_t n = 0;
        for (size_t i = position; i > 0; i -= i & (~i + 1)) n += tree_[i];
        return n;
    }

private:
    std::vector<size_t> tree_;
};

}  // namespace

void Assembly::SortSymbols() {
    // The listing's order is that of an exchange sort over the table (newest
    // first): for each position j, every later entry k that is smaller than
    // the one at j is swapped with it. Names end up sorted; only the order of
    // the definitions of a repeated name depends on the exchange sort, and it
    // is worked out here without running it (the exchange sort is quadratic).
    //
    // For a name X the swaps among the entries not greater than X follow a
    // simple rule: while a smaller entry is left, the first of them leaves
    // the sequence; if the sequence begins with an X, that X takes the place
    // of the first smaller entry. So the X entries form a block that turns by
    // one for every smaller entry behind it: going through the table, turn
    // the block left by the number of smaller entries since the last X, then
    // add the next X; at the end turn it by the smaller entries after the
    // last X.
    std::vector<Symbol> table(symbols_.rbegin(), symbols_.rend());
    std::vector<size_t> order(table.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return table[a].Name < table[b].Name; });
    if (firstEntry_.size() != table.size()) {
        PositionCounts smaller(table.size());
        size_t marked = 0;
        std::vector<size_t> block;
        for (size_t i = 0; i < order.size();) {
            size_t end = i + 1;
            while (end < order.size() && table[order[end]].Name == table[order[i]].Name) ++end;
            if (end - i > 1) {
                block.clear();
                size_t before = 0;
                auto turn = [&](size_t steps) {
                    if (block.empty()) return;
                    std::rotate(block.begin(), block.begin() + static_cast<long>(steps % block.size()), block.end());
                };
                for (size_t k = i; k < end; ++k) {
                    const size_t count = smaller.Below(order[k]);
                    turn(count - before);
                    before = count;
                    block.push_back(order[k]);
                }
                turn(marked - before);
                std::copy(block.begin(), block.end(), order.begin() + static_cast<long>(i));
            }
            for (size_t k = i; k < end; ++k) smaller.Mark(order[k]);
            marked += end - i;
            i = end;
        }
    }
    symbols_.clear();
    for (size_t i : order) symbols_.push_back(table[i]);
    newestFirst_ = false;
    firstEntry_.clear();
    for (size_t i = 0; i < symbols_.size(); ++i) firstEntry_.emplace(symbols_[i].Name, i);
}

void Assembly::WriteSymbolList() {
    Show("");
    SortSymbols();
    ListingFile = "\r\n";
    int column = 0;
    for (const Symbol& s : symbols_) {
        std::string name = s.Name.substr(0, s.Name.size() - 1);  // without its colon
        if (name.size() > 14) name.resize(14);
        name.resize(15, ' ');
        ListingFile += Hex4(s.Value) + " " + name;
        if (++column == 4) {
            ListingFile += "\r\n";
            column = 0;
        }
    }
    ListingFile += "\r\n\r\n";
    Show(ListingFile);
    LetWindowsRepaint();
}

void Assembly::RunPass2() {
    Pass = 2;
    LocationCounter = 0;
    NextToken(LexerMode::Reset);
    AssemblyFailed = false;
    ClearLabelColumn();
    nextLineEnd_ = 0;
    LetWindowsRepaint();
    for (;;) {
        const Token token = NextToken();
        if (token.kind == Token::Kind::End) break;
        if (token.kind == Token::Kind::LineEnd) {
            ListingFile += "\r\n";
            FollowPass1AtLineEnd();
            continue;
        }
        if (token.kind == Token::Kind::Comment) {
            ListingFile += NextToken(LexerMode::RawLine) + "\r\n";
            continue;
        }
        const std::string& t = token.text;
        std::string k = Upper(t);
        if (k.back() != ':') k += ':';
        // A mnemonic is always a statement, even where a label of the same
        // name with a colon exists.
        if (!IsMnemonic(t) && firstEntry_.count(k) != 0) {
            ShowLabel(k);
            while (NextToken().kind == Token::Kind::LineEnd) FollowPass1AtLineEnd();
            NextToken(LexerMode::Push);
            continue;
        }
        AssembleInstruction(t);
    }
    ListMarkedLabelAlone();
}

void Assembly::ShowLabel(const std::string& name) {
    ListMarkedLabelAlone();
    LabelColumn = name.size() <= 12 ? name : name.substr(0, 11) + ":";
    LabelColumn.resize(13, ' ');
    labelDefinition_.reset();
    if (const auto it = definitions_.find(lexer_.Position); it != definitions_.end()) labelDefinition_ = it->second;
}

void Assembly::ClearLabelColumn() {
    LabelColumn = std::string(13, ' ');
    labelDefinition_.reset();
}

void Assembly::ListMarkedLabelAlone() {
    if (!labelDefinition_ || !labelDefinition_->Conflicts) return;
    statement_.Clear();
    WriteListingLine();
    ListingFile += "\r\n";
}

void Assembly::FollowPass1AtLineEnd() {
    while (nextLineEnd_ < lineEnds_.size() && lineEnds_[nextLineEnd_].first < lexer_.Position) ++nextLineEnd_;
    if (nextLineEnd_ == lineEnds_.size() || lineEnds_[nextLineEnd_].first != lexer_.Position) return;
    const int32_t pass1 = lineEnds_[nextLineEnd_].second;
    // The line's statement carries a letter already; never leave code that
    // the labels do not match under the success banner.
    if (pass1 != LocationCounter) AssemblyFailed = true;
    LocationCounter = pass1;
}

int32_t Assembly::StepOfPass1(int32_t step) {
    if (Pass == 1) {
        pass1Steps_[lexer_.Position] = step;
        return step;
    }
    const auto it = pass1Steps_.find(lexer_.Position);
    if (it == pass1Steps_.end() || it->second == step) return step;
    if (statement_.LineStatus == ' ') statement_.LineStatus = 'U';
    return it->second;
}

}  // namespace tessera
