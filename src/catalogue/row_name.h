// SPDX-License-Identifier: GPL-3.0-or-later
// The star's name at the start of the fixed-pitch list rows (GCVS list, RR Lyrae list): 5
// columns, then 2 blanks before the constellation at columns 8-10. A name of 6 characters (the
// 5.1 edition has them) takes the first of those blanks, so every other column stays where it is
// and the rows of shorter names are unchanged.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "catalogue/textutil.h"

namespace taliven {

inline constexpr std::size_t kRowNameColumns = 7;  // name and blanks before the constellation

// Writes the name and its blanks (7 characters) at p; returns the end.
inline char* writeRowName(char* p, std::string_view name) {
    name = name.substr(0, kRowNameColumns - 1);
    std::memcpy(p, name.data(), name.size());
    std::memset(p + name.size(), ' ', kRowNameColumns - name.size());
    return p + kRowNameColumns;
}

inline void appendRowName(std::string& out, std::string_view name) {
    const std::size_t at = out.size();
    out.resize(at + kRowNameColumns);
    writeRowName(out.data() + at, name);
}

// The name of a row's star, trimmed (characters 1-6, the 6th blank for shorter names).
inline std::string_view rowName(std::string_view row) {
    return trimView(columns(row, 1, kRowNameColumns - 1));
}

}  // namespace taliven
