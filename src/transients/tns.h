// SPDX-License-Identifier: GPL-3.0-or-later
// The Transient Name Server as it works today: the User-Agent marker every request must carry,
// the columns of its CSV answer found by their header names, and the search read a page at a
// time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/download.h"

namespace taliven {

// `tns_marker{"tns_id":ID,"type":"bot","name":"NAME"}` for a bot or user registered with the
// service; nullopt when the id is not a whole number, the type is neither "bot" nor "user" or the
// name is empty or holds a control byte (the service refuses requests without a valid marker).
std::optional<std::string> tnsMarker(std::string_view id, std::string_view type,
                                     std::string_view name);

// Where the fields the supernova list reads stand in one answer (positions from 0). Each is found
// by its header name; today's position stands where the header does not name it.
struct TnsColumns {
    std::size_t name = 1, ra = 2, dec = 3, type = 4, host = 6, reporter = 8, mag = 18, date = 20;
};
TnsColumns tnsColumns(const std::vector<std::string>& header);

// Whether an answer's first record can be the header of the search's CSV (a service page or a bot
// check in its place is HTML, or a single field).
bool looksLikeTnsCsv(std::string_view answer);

// Rows asked for each page; the search answers at most this many at a time.
inline constexpr int kTnsPageSize = 500;

// `url` with the page parameters of page `page` (from 0).
std::string tnsPageUrl(std::string_view url, int page, int pageSize = kTnsPageSize);

struct TnsFetch {
    TransferOutcome outcome;  // of the page that failed, or of the last page
    bool notCsv = false;      // an answer came that is not the search's CSV
    int pages = 0;            // pages fetched
    int rows = 0;             // data rows stored
};

// Asks for page 0, 1, ... of the search while a page comes back full (pageSize data rows), up
// to `capacity` rows, each request carrying `marker` as its User-Agent, and stores the header
// and every page's rows in `file`. A page that brings rows already received ends the paging. A
// page that fails, an answer that is not CSV, or a list beyond maxListBytes leaves `file` as
// it was. Each page goes through a temporary file of this fetch's own, removed afterwards.
TnsFetch fetchTnsSearch(Downloader& d, std::string_view url, const std::string& marker,
                        const std::string& file, std::size_t capacity, int pageSize = kTnsPageSize,
                        std::size_t maxListBytes = kAnswerSizeLimit);

}  // namespace taliven
