// Reader of the GCVS catalogue file (fixed columns, 2013 edition).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace taliven {

enum class LoadStatus { Loaded, Missing, TooOld };

struct LoadReport {
    LoadStatus status = LoadStatus::Missing;
    int count = 0;             // stars stored
    int badConstellation = 0;  // lines left out: constellation number outside 1..88
    int overCapacity = 0;      // lines left out: beyond the store's capacity
};

// What to tell the user about the lines left out ("" when none), in French or English.
std::string leftOutMessage(const LoadReport& rep, bool french);

// Called with the progress bar value 0..100 each time it changes.
using ProgressFn = std::function<void(int)>;

// True when columns 76-81 of the first line read "Min II".
bool isGcvsHeader(std::string_view firstLine);
// The header check on a whole file's bytes (used before replacing the catalogue file).
bool looksLikeGcvsFile(std::string_view data);

// Converts one star line. Unreadable numeric fields give 0.
variable parseStarLine(std::string_view line);

// Fills `cat` (emptied first) from the file's bytes, sorts the index and sets CurrentStar = 1.
LoadReport parseGcvs(std::string_view data, Catalogue& cat, const ProgressFn& progress = {});
// The same from a file; Missing when it cannot be opened.
LoadReport loadGcvs(const std::string& path, Catalogue& cat, const ProgressFn& progress = {});

}  // namespace taliven
