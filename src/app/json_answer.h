// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the JSON answers of the web services, whatever a server sends.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace taliven {

// Real answers nest a few levels; printing, comparing or freeing a document walks it
// recursively, so a deeper one could exhaust the stack.
inline constexpr int kJsonDepthLimit = 100;

// Whether arrays and objects in `text` nest deeper than `limit` (strings are skipped, so brackets
// inside them do not count). Linear, and it needs no parsing.
bool jsonNestsDeeperThan(std::string_view text, int limit = kJsonDepthLimit);

// The document, or nullopt when the text is not JSON or nests deeper than the limit.
std::optional<nlohmann::json> parseJsonAnswer(std::string_view text, int limit = kJsonDepthLimit);

}  // namespace taliven
