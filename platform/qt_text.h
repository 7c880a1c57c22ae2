#pragma once
// The texts that the GUI-free models of both programs keep as UTF-8
// std::string and string_view (captions, labels, messages, the editor's
// program_title) as the toolkit's text.
#include <QString>
#include <string_view>

namespace tessera::platform {

inline QString QtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tessera::platform
