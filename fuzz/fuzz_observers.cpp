// SPDX-License-Identifier: GPL-3.0-or-later
// Observer lists of any content: never a crash, and every item is a name of 30 characters
// followed by a code of 3.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/observers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& item : taliven::observerItems(text))
        if (item.size() != 33) __builtin_trap();
    return 0;
}
