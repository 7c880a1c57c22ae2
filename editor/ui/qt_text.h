#pragma once
// The editor's texts, which its GUI-free models keep as std::string and
// string_view constants (program_title among them), as the toolkit's text.
#include <QString>
#include <string_view>

namespace editor_ui {

inline QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace editor_ui
