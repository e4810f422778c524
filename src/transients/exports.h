// SPDX-License-Identifier: GPL-3.0-or-later
// The list exports: an object list for the PRISM software and a plain text listing of the
// current list, the RR Lyrae list, the supernova table and the novae table.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/files.h"
#include "catalogue/variable.h"

namespace taliven {

// What one export writes: its header, and its object lines (each ended by CR LF). Some headers
// are written only into a file created anew, the others also before appended lines.
struct ExportFile {
    std::string header;
    bool headerWhenAppending = false;
    std::string body;
};

// The bytes that go to the file: created anew, or appended to an existing one.
std::string exportBytes(const ExportFile& f, bool append);
// Writes them (a new file, or the old one's lines and the new ones, through a temporary file
// renamed over the target); says what failed when the file cannot be written, which is then as
// it was.
WriteResult writeExport(const std::string& path, const ExportFile& f, bool append);

// The current list: every record with InList, in catalogue order. `title` is the language
// table's title line of the text listing.
ExportFile currentListPrism(const Catalogue& cat);
ExportFile currentListText(const Catalogue& cat, std::string_view title);

// One star of a list exported star by star: its record, its designation and its type (a VSX
// star's whole, which its record cuts).
struct ListStar {
    variable v;
    std::string designation;
    std::string type;
};
// Fills `star` with the k-th listed star.
using ListStarSource = std::function<void(std::size_t k, ListStar& star)>;
// The current list's export (PRISM object list or text listing, as currentListPrism and
// currentListText write them) of `count` stars, each made while the file is written: a VSX list
// may hold millions. Appended, the text listing has no title line.
WriteResult writeListExport(const std::string& path, bool append, bool prism,
                            std::string_view title, std::size_t count, const ListStarSource& star);

// The RR Lyrae list from its rows (the last one is the count row) and its two header labels.
ExportFile rrLyraePrism(const std::vector<std::string>& rows, const Catalogue& cat);
// The same of the rows' stars (catalogue numbers) found by the caller, each with its type.
ExportFile rrLyraePrism(const std::vector<int>& stars, const Catalogue& cat,
                        const std::function<std::string_view(int)>& typeOf);
ExportFile rrLyraeText(const std::vector<std::string>& rows, std::string_view header1,
                       std::string_view header2);

ExportFile supernovaePrism(const std::vector<T_sn>& table);
ExportFile supernovaeText(const std::vector<T_sn>& table);
ExportFile novaePrism(const std::vector<T_sn>& table);
ExportFile novaeText(const std::vector<T_sn>& table);

}  // namespace taliven
