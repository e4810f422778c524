// SPDX-License-Identifier: GPL-3.0-or-later
// VSX files of any content, plain or compressed: never a crash, every star within its tables
// and found again by its name and its place. The first byte chooses the frame: the bytes as they
// are, compressed with gzip, or each line's bytes after a readable start of a star line (so that
// most lines are read through to their fields).
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/vsx_reader.h"

namespace {

std::string gzipped(std::string_view text) {
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, text.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string framed(std::string_view text) {
    const std::string start = "      1 FUZZ                           0 123.45678 +12.34567 ";
    std::string out;
    std::size_t b = 0;
    while (b <= text.size()) {
        std::size_t e = text.find('\n', b);
        if (e == std::string_view::npos) e = text.size();
        out += start;
        out += text.substr(b, e - b);
        out += "\n";
        b = e + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string text;
    switch (data[0] % 4) {
        case 0:
            text = rest;
            break;
        case 1:
            text = gzipped(rest);
            break;
        case 2:
            text = gzipped(rest).substr(0, rest.size() / 2);  // cut short
            break;
        default:
            text = framed(rest);
            break;
    }
    taliven::CompactStore s;
    const taliven::VsxReport rep = taliven::parseVsx(text, s, 1 + data[0] % 3);
    if (rep.stars != s.size()) __builtin_trap();
    if (s.nameStart.size() != s.size() + 1 || s.nameStart.back() != s.names.size())
        __builtin_trap();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.constellation[i] < 1 || s.constellation[i] > 88) __builtin_trap();
        if (s.typeId[i] >= s.types.size() || s.maxBand[i] >= s.bands.size() ||
            s.minBand[i] >= s.bands.size() || s.periodNote[i] >= s.notes.size())
            __builtin_trap();
        if (!s.name(i).empty()) {
            const auto found = s.findName(s.name(i));
            if (std::find(found.begin(), found.end(), i) == found.end()) __builtin_trap();
        }
        const auto near = s.within(s.position(i), 1e-6);
        if (std::none_of(near.begin(), near.end(), [&](const auto& n) { return n.star == i; }))
            __builtin_trap();
    }
    return 0;
}
