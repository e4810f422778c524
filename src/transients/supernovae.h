// SPDX-License-Identifier: GPL-3.0-or-later
// The supernova list: the TNS search request, its CSV answer, the table of transients and the
// list rows, and the reference picture of a host galaxy.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/variable.h"

namespace taliven {

inline constexpr const char* kTnsFile = "tns_search.csv";
inline constexpr const char* kReferenceIndexFile = "index_image_Rochester.html";

// Every field of the CSV answer is cut to this many bytes.
inline constexpr std::size_t kTnsFieldWidth = 40;

// "yyyy-mm-dd" (the search service's date form).
std::string isoDate(int year, int month, int day);

// The search address: `base` (the URL.SN setting, which already holds "search?&isTNS_AT=yes
// &format=csv"), then the date part when `since` is given ("&date_start[date]=...&date_end
// [date]=..." up to today) and then "&classified_sne=1" when asked. The dates are digits and
// dashes; the brackets are sent as they are.
struct TnsQuery {
    bool useSince = false;
    int sinceYear = 0, sinceMonth = 0, sinceDay = 0;
    int todayYear = 0, todayMonth = 0, todayDay = 0;
    bool classifiedOnly = false;
};
std::string tnsSearchUrl(std::string_view base, const TnsQuery& q);

// Bounds read from the right-ascension (hours) and declination (degrees) edits of the Filters
// sheet: an empty edit gives the widest bound, any other text is read leniently (0 when it is
// not a number).
struct SkyBounds {
    double raMax = 24, raMin = 0, decMax = 90, decMin = -90;
};
SkyBounds readSkyBounds(std::string_view raMax, std::string_view raMin, std::string_view decMax,
                        std::string_view decMin);

// Calls `record` for each CSV record of `text` (RFC 4180 quoting: quoted fields, doubled
// quotes, delimiters and line ends inside quotes; empty lines skipped; malformed quoting read
// leniently). Fields are cut to `fieldWidth` bytes. False when the reader ran out of memory.
bool forEachCsvRecord(std::string_view text, std::size_t fieldWidth,
                      const std::function<void(const std::vector<std::string>&)>& record);

struct SupernovaCriteria {
    bool useMagLimit = false;
    double magLimit = 0;
    bool useAlpha = false;  // raMin <= hours < raMax
    bool useDelta = false;  // decMin <= degrees < decMax
    SkyBounds bounds;
};

// A rebuilt table and its list rows (row k belongs to entry k). `leftOut` counts the kept
// objects beyond the capacity, which are not stored.
struct TransientList {
    std::vector<T_sn> table;
    std::vector<std::string> rows;
    std::vector<std::string> firstColumn;  // novae only: the discovery dates
    int leftOut = 0;
};

// The CSV answer to the supernova table; the first record is the header, whose names give the
// columns read (today's positions where it does not name them).
TransientList buildSupernovae(std::string_view csv, const SupernovaCriteria& c,
                              std::size_t capacity);
std::string supernovaRow(const T_sn& sn);
// The name that starts a row of the supernova and novae lists: the name, then up to two spaces
// towards a width of 6.
void appendListName(std::string& out, const std::string& name);

// The reference-picture item is offered for every host but "Anon.".
bool hasReferenceHost(const T_sn& sn);

// The relative picture address on the first line of the index page that holds `host`: the text
// between the first double quote of that line and the next one (within 99 bytes). Nothing when
// no line holds the host or that line gives no address.
std::optional<std::string> findReferenceImage(std::string_view indexPage, std::string_view host);

// The address up to and including its last "/" before any query ("" when it has none).
std::string addressFolder(std::string_view url);
// Percent-encodes the bytes a request address cannot carry (blanks, controls, non-ASCII,
// quotes, angle brackets...); separators and existing escapes stay.
std::string encodeAddress(std::string_view address);
// A file name for the working directory built from outside text: path separators, control bytes
// (NUL, line ends) and ".." are replaced by "_", so the name never leaves the directory nor
// breaks a line that names it.
std::string safeFileName(std::string_view name);
// The local picture file: host + ".jpg", the extension replaced by that of the address when it
// is a picture's (.jpg, .jpeg, .png, .gif in any letter case).
std::string referenceImageFile(std::string_view host, std::string_view address);

}  // namespace taliven
