// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/observers.h"

#include "catalogue/textutil.h"

namespace taliven {

// Pads each line with 38 spaces before cutting it, so that substr(8, 30) stays in range even for
// an empty line.
std::vector<std::string> observerItems(std::string_view fileText) {
    std::vector<std::string> items;
    for (const std::string& raw : splitLines(fileText)) {
        std::string line = raw + std::string(38, ' ');
        items.push_back(line.substr(8, 30) + line.substr(0, 3));
    }
    return items;
}

}  // namespace taliven
