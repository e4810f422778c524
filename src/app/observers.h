// SPDX-License-Identifier: GPL-3.0-or-later
// The AFOEV observer list "observer.txt": code in columns 1-3, name in columns 9-38.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taliven {

inline constexpr const char* kObserverFile = "observer.txt";
inline constexpr const char* kObserverRemotePath = "/pub/afoev/observer";

// One item per line: the name in characters 1-30 (padded) then the code in characters 31-33.
std::vector<std::string> observerItems(std::string_view fileText);

}  // namespace taliven
