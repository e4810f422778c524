// SPDX-License-Identifier: GPL-3.0-or-later
// The AFOEV and AAVSO observation-request bulletins of a campaign: stars with request marks and
// the months of their predicted maxima and minima. The search adds matching catalogue stars to
// the current list; reading the AFOEV bulletin also refreshes the magnitudes of the stars it names.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "selection/filter.h"

namespace taliven {

// Month columns of one bulletin line, months 1..14 (1 is January of the campaign year; 13 and
// 14 follow December).
struct T_AFOEV_AAVSO_Mm {
    std::array<std::string, 14> month;
    const std::string& operator[](int k) const { return month[static_cast<std::size_t>(k - 1)]; }
};

// AFOEV line, columns from 1: designation 12-20 (name up to the first space, then the
// constellation), magnitude at maximum 21-24 and at minimum 28-31 (unreadable: 0), marks 33-34,
// month k in the 6 characters from 37 + 7(k-1).
struct AfoevBulletinLine {
    std::string name, abbrev;
    double magMax = 0, magMin = 0;
    std::string marks;
    T_AFOEV_AAVSO_Mm months;
};

// AAVSO LPV line: name 15-21, constellation 22-24, marks 26-27, month k in the 6 characters
// from 42 + 6(k-1).
struct AavsoBulletinLine {
    std::string name, abbrev;
    std::string marks;
    T_AFOEV_AAVSO_Mm months;
};

// nullopt when the line names no star (empty name: headers, blank lines).
std::optional<AfoevBulletinLine> readAfoevBulletinLine(std::string_view line);
std::optional<AavsoBulletinLine> readAavsoBulletinLine(std::string_view line);

// V-numbers to the catalogue's five-character form: V, zeros up to five characters (at most
// three), then characters 2-6 of the name (V398 -> V0398, V12 -> V0012, V1333 stays). The AAVSO
// bulletin writes them with an upper-case V and the AFOEV bulletin with either case; both rules
// apply only to names ending with a digit, so letter names such as V, VX or VZ stay as they are.
std::string vNumberForm(std::string_view name);
std::string afoevStarName(std::string_view name);
std::string aavsoStarName(std::string_view name);

// Characters 3 and 4 of the campaign field ("2010" gives "10").
std::string campaignYY(std::string_view campaign);
std::string afoevBulletinName(std::string_view campaign);  // "AFOEV" + yy + ".dat"
std::string aavsoBulletinName(std::string_view campaign);  // "LPV" + yy + ".dat"

// The regular file of `dir` called `name` without regard to ASCII letter case (the bulletins are
// published as "LPV10.dat" but often saved as "lpv10.dat"); the exact name wins when both exist.
// A name holding a path separator never matches.
std::optional<std::filesystem::path> findBulletin(const std::filesystem::path& dir,
                                                  std::string_view name);

struct BulletinFiles {
    std::optional<std::filesystem::path> afoev, aavso;
    bool any() const { return afoev.has_value() || aavso.has_value(); }
};
BulletinFiles findBulletins(const std::filesystem::path& dir, std::string_view campaign);

enum class AfoevChoice { None, All, Needed /* ! */, MaximumDate /* ? */, Month };
enum class AavsoChoice {
    None,
    All,
    Ccd /* % */,
    VeryUrgent /* @ */,
    Urgent /* & */,
    Needed /* # */,
    NoMaxMin /* * */,
    Month
};

struct RequestSearch {
    AfoevChoice afoev = AfoevChoice::None;
    AavsoChoice aavso = AavsoChoice::None;
    bool maxima = true;  // month letter searched: "M", or "m" for minima
    int month = 1;       // 1..14
    bool useFilters = false;
    FilterCriteria criteria;  // the Filters sheet's criteria (second minimum not used here)
};

struct RequestResult {
    int found = 0;     // bulletin lines whose star is in the catalogue
    int selected = 0;  // stars newly added to the list
    int updated = 0;   // stars whose magnitudes were refreshed
};

// One bulletin's text. Only adds to the list, never removes.
RequestResult searchAfoevBulletin(Catalogue& cat, std::string_view text, const RequestSearch& s);
RequestResult searchAavsoBulletin(Catalogue& cat, std::string_view text, const RequestSearch& s);

// Reads the AFOEV bulletin, then the AAVSO one, each when given; a file that cannot be opened is
// skipped.
RequestResult searchBulletins(Catalogue& cat, const BulletinFiles& files, const RequestSearch& s);

}  // namespace taliven
