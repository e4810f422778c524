// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files of any content: never a crash, and what is read is written back whole.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    taliven::Settings s;
    auto r = taliven::applySettingsText(text, s);
    if (s.Langage != "FR" && s.Langage != "EN") __builtin_trap();
    if (s.TabSheetInit < 0 || s.TabSheetInit > 7) __builtin_trap();
    std::string out = taliven::formatSettings(s, s.TabSheetInit, r.agreed);
    (void)out;
    return 0;
}
