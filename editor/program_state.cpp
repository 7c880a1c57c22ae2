/*
 * Builds the caption and warning texts, both through shown_name so that an empty title reads as
 * the placeholder, and cuts a path down to its file name.
 */
#include "editor/program_state.h"

std::string shown_name(std::string_view title) { return std::string(title.empty() ? untitled_name : title); }

std::string window_title(std::string_view file_title) {
    return std::string(program_title) + " - " + shown_name(file_title);
}

std::string format_warning(std::string_view format, std::string_view argument) {
    std::string text(format);
    const auto at = text.find("%s");
    // Just the first %s is replaced; one inside the argument stays.
    if (at != std::string::npos) text.replace(at, 2, shown_name(argument));
    return text;
}

std::string file_title_of(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}
