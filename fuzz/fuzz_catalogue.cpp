// SPDX-License-Identifier: GPL-3.0-or-later
// Catalogue files of any content, in either layout: never a crash, every stored record within
// its table. The first byte chooses the frame: the bytes as they are, after a 2013 header, or
// as the fields of 5.1 star lines (the separators kept, so that most lines are read through).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/gcvs_reader.h"

namespace {

constexpr std::size_t kSeparators51[] = {8,   20,  41,  52,  62,  75,  88,  91,  104, 110, 131,
                                         137, 155, 167, 179, 193, 202, 204, 214, 225, 236};

// Each line's bytes fill the columns of a 5.1 star line around its separators; a line that
// starts with "#" is kept as it is (a damaged line).
std::string as51(std::string_view text) {
    std::string blank(236, ' ');
    for (std::size_t c : kSeparators51) blank[c - 1] = '|';
    std::string out = "NNo    |GCVS      |header\r\n";
    std::size_t b = 0;
    while (b <= text.size()) {
        std::size_t e = text.find('\n', b);
        if (e == std::string_view::npos) e = text.size();
        const std::string_view line = text.substr(b, e - b);
        if (!line.empty() && line[0] == '#') {
            out += line.substr(1);
        } else {
            std::string l = blank;
            std::size_t at = 0;
            for (char ch : line) {
                while (at < l.size() && l[at] == '|') ++at;
                if (at >= l.size()) break;
                l[at++] = ch;
            }
            out += l;
        }
        out += "\r\n";
        b = e + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string text;
    switch (data[0] % 3) {
        case 0:
            text = rest;
            break;
        case 1:
            text = std::string(75, ' ') + "Min II\r\n";
            text += rest;
            break;
        default:
            text = as51(rest);
            break;
    }
    taliven::Catalogue cat;
    taliven::LoadReport rep = taliven::parseGcvs(text, cat);
    if (rep.count != cat.CatalogueCount()) __builtin_trap();
    for (int i = 1; i <= cat.CatalogueCount(); ++i) {
        const auto& v = cat[i];
        if (v.Constel < 1 || v.Constel > 88) __builtin_trap();
        if (cat.lookup(cat.abbrev(v), v.Name) == 0) __builtin_trap();
    }
    (void)taliven::leftOutMessage(rep, true);
    return 0;
}
