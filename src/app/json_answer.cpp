// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/json_answer.h"

namespace taliven {

// Scans the text for excessive nesting before the parser sees it, so that a document too deep is
// refused before it is built. With limit 2, "[[1]]" passes and "[[[1]]]" returns true at the third
// bracket.
bool jsonNestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

std::optional<nlohmann::json> parseJsonAnswer(std::string_view text, int limit) {
    if (jsonNestsDeeperThan(text, limit)) return std::nullopt;
    // With exceptions turned off, malformed text yields a discarded value instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    return doc;
}

}  // namespace taliven
