#include "editor/search.h"

int find_from(std::string_view text, int position, std::string_view what) {
    if (what.empty() || position < 0 || static_cast<std::size_t>(position) >= text.size()) return -1;
    const auto at = text.find(what, static_cast<std::size_t>(position));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}
