/*
 * Replaces the first dollar sign only; later ones, and those inside the value, stay as text.
 */
#include "machine/localised_texts.h"

namespace tessera {

std::string ReplaceDollar(const std::string& message, const std::string& value) {
    const auto pos = message.find('$');
    if (pos == std::string::npos) return message;
    return message.substr(0, pos) + value + message.substr(pos + 1);
}

}  // namespace tessera
