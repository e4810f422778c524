// SPDX-License-Identifier: GPL-3.0-or-later
// Archive files as they come from the FTP server: any bytes, decoded into displayed lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archives/afoev_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first line doubles as an observer list, so codes are sometimes found.
    const std::size_t eol = text.find('\n');
    std::vector<std::string> observers;
    if (eol != std::string_view::npos) observers.emplace_back(text.substr(0, eol));
    observers.emplace_back("Observer Example              XYZ");
    for (const std::string& line : taliven::measureLines(text, observers))
        if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
            __builtin_trap();
    return 0;
}
