// SPDX-License-Identifier: GPL-3.0-or-later
// Addresses from the settings file and version files from the web site: any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/download.h"
#include "app/update.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string url = taliven::cleanHttpUrl(text);
    // What reaches libcurl never carries a control byte, a blank or an 8-bit byte.
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7f) __builtin_trap();
    const std::size_t cut = text.find('|');
    const std::string_view host = text.substr(0, cut);
    const std::string_view path = cut == std::string_view::npos ? "/x" : text.substr(cut + 1);
    const std::string ftp = taliven::ftpUrl(host, path);
    for (unsigned char c : ftp)
        if (c <= 0x20 || c >= 0x7f) __builtin_trap();
    if (!ftp.empty() && ftp.rfind("ftp://", 0) != 0) __builtin_trap();
    (void)taliven::updateMessage(text, taliven::messageTable("EN"));
    return 0;
}
