// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of the GCVS catalogue file, in either of its fixed-column layouts: the 2013 edition
// ("Min II" at columns 76-81 of the header) and the current edition, GCVS 5.1 (a header, then
// star lines of 236 columns whose fields are separated by "|" at fixed columns). Both give the
// same records.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"

namespace taliven {

// LineTooLong: a line longer than kLongestCatalogueLine; the file is refused whole (a line of
// hundreds of megabytes, a run of NUL bytes without a line end, is no catalogue).
enum class LoadStatus { Loaded, Missing, TooOld, LineTooLong };

// The longest line read; a catalogue line has fewer than 300 characters.
inline constexpr std::size_t kLongestCatalogueLine = 16 * 1024;

enum class GcvsEdition { Unknown, Gcvs2013, Gcvs51 };

struct LoadReport {
    LoadStatus status = LoadStatus::Missing;
    GcvsEdition edition = GcvsEdition::Unknown;
    int count = 0;             // stars stored
    int badConstellation = 0;  // lines left out: constellation number outside 1..88
    int overCapacity = 0;      // lines left out: beyond the store's capacity
    int unreadable = 0;        // lines left out: a 5.1 line without its separators (cut, shifted)
    // Whether the file reads whole, for replacing a catalogue by a downloaded one: 5.1 star lines
    // read although they stop before their closing separator at column 236, and whether the last
    // line has its end. (A short 2013 line may only have lost trailing blanks, and reads as
    // blank columns.)
    int cutLines = 0;
    bool lastLineEnded = true;
    // 5.1 lines that give no star but the designation a star now has (W Car "= V Vel"), in file
    // order; the catalogue keeps them for the searches.
    std::vector<CrossReference> crossReferences;
};

// What to tell the user about the lines left out ("" when none), in French or English.
std::string leftOutMessage(const LoadReport& rep, bool french);
// What to tell the user of a file refused for a line too long, or that gave no star ("" for
// any other report), in the words of the missing catalogue's message.
std::string unusableCatalogueMessage(const LoadReport& rep, bool french);

// Called with the progress bar value 0..100 each time it changes.
using ProgressFn = std::function<void(int)>;

// True when columns 76-81 of the first line read "Min II" (the 2013 layout).
bool isGcvsHeader(std::string_view firstLine);
// True when a line holds the "|" separators of the 5.1 layout around every field the reader
// takes (columns 8 to 155).
bool isGcvs51StarLine(std::string_view line);
// The layout of a file, from its first lines: 2013 by its header; 5.1 when one of the first
// lines is a 5.1 star line. Unknown otherwise (an older edition, an empty file).
GcvsEdition gcvsEdition(std::string_view data);
// The edition check on a file's first bytes (used before replacing the catalogue file).
bool looksLikeGcvsFile(std::string_view data);

// Whether a file fetched to replace the catalogue may do so: of a known layout, read whole
// (every line complete, none left out, the last one ended), and holding no fewer stars than the
// catalogue in use (at least one).
enum class CatalogueFileVerdict { Whole, UnknownLayout, Incomplete, FewerStars };
struct CatalogueFileCheck {
    CatalogueFileVerdict verdict = CatalogueFileVerdict::UnknownLayout;
    GcvsEdition edition = GcvsEdition::Unknown;
    int stars = 0;       // stars the file gives
    int leftOut = 0;     // lines the reader would leave out
    bool ended = false;  // the last line has its line end
    bool whole() const { return verdict == CatalogueFileVerdict::Whole; }
};
CatalogueFileCheck checkCatalogueFile(std::string_view data, int starsInUse);

// A 5.1 line that points to another designation instead of giving a star: no position (no digit
// in columns 21-39) and, in a field after it, "=" and the designation ("= V Vel"). nullopt for a
// star line.
std::optional<CrossReference> crossReferenceOf51(std::string_view line);

// Converts one star line of the 2013 layout. Unreadable numeric fields give 0.
variable parseStarLine(std::string_view line);
// Converts one star line of the 5.1 layout, with the same rules.
variable parseStarLine51(std::string_view line);

// Fills `cat` (emptied first) from the file's bytes, sorts the index and sets CurrentStar = 1.
LoadReport parseGcvs(std::string_view data, Catalogue& cat, const ProgressFn& progress = {});
// The same from a file; Missing when it cannot be opened. Read one line after the other: the
// program reads it in the background while its windows are made, where the processor time spent
// counts more than the milliseconds (threads reading parts at once cost about twice the processor
// time for half the wait). `parts` above 1 reads it in that many parts at once instead. The
// records, the index and the report are the same however it is read.
LoadReport loadGcvs(const std::string& path, Catalogue& cat, const ProgressFn& progress = {});
LoadReport loadGcvs(const std::string& path, Catalogue& cat, const ProgressFn& progress,
                    unsigned parts);

}  // namespace taliven
