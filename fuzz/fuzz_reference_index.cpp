// SPDX-License-Identifier: GPL-3.0-or-later
// The reference-image index scan and the local picture name. The first line of the input is
// the host galaxy name, the rest the index page.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "transients/supernovae.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = in.find('\n');
    const std::string_view host = in.substr(0, nl);
    const std::string_view page =
        nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);
    const std::optional<std::string> address = taliven::findReferenceImage(page, host);
    if (!address) return 0;
    if (address->empty() || address->size() > 98) __builtin_trap();
    const std::string file = taliven::referenceImageFile(host, *address);
    if (file.empty() || file == "." || file.find('/') != std::string::npos ||
        file.find("..") != std::string::npos || file.find('\0') != std::string::npos)
        __builtin_trap();
    taliven::encodeAddress(taliven::addressFolder("https://example.org/a/index.html") + *address);
    return 0;
}
