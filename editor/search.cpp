#include "editor/search.h"

#include <limits>

int find_from(std::string_view text, int position, std::string_view what) {
    if (what.empty() || position < 0 || static_cast<std::size_t>(position) >= text.size()) return -1;
    const auto at = text.find(what, static_cast<std::size_t>(position));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

namespace {

// Whether an edit that turns a text of before characters into one of after
// characters passes the limit of the edit control: a text may not grow past
// it, but one already past it (a large file opened) may keep or lose
// characters, as typing over a selection may.
bool passes_limit(std::size_t before, std::size_t after, std::size_t limit) { return after > before && after > limit; }

// Replaces at most count occurrences. As the search goes on after each
// inserted text, the text that follows it is the old text after the
// occurrence: so every search runs over the old text, and the new one is
// built once at the end.
replacement replace_some(std::string_view text, int position, std::string_view what, std::string_view with,
                         std::size_t limit, std::size_t count) {
    replacement r;
    for (int at = find_from(text, position, what); at >= 0 && r.hits.size() < count;
         at = find_from(text, at + static_cast<int>(what.size()), what))
        r.hits.push_back(at);
    if (r.hits.empty()) return r;
    const std::size_t size = text.size() - r.hits.size() * what.size() + r.hits.size() * with.size();
    if (passes_limit(text.size(), size, limit)) {
        r.outcome = replace_outcome::full;
        r.hits.clear();
        return r;
    }
    r.outcome = replace_outcome::replaced;
    r.text.reserve(size);
    std::size_t from = 0;
    for (int at : r.hits) {
        r.text.append(text.substr(from, static_cast<std::size_t>(at) - from));
        r.text.append(with);
        from = static_cast<std::size_t>(at) + what.size();
    }
    r.end = static_cast<int>(r.text.size());
    r.text.append(text.substr(from));
    return r;
}

}  // namespace

replacement replace_next(std::string_view text, int position, std::string_view what, std::string_view with,
                         std::size_t limit) {
    return replace_some(text, position, what, with, limit, 1);
}

replacement replace_all(std::string_view text, int position, std::string_view what, std::string_view with,
                        std::size_t limit) {
    return replace_some(text, position, what, with, limit, std::numeric_limits<std::size_t>::max());
}
