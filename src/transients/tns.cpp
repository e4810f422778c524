// SPDX-License-Identifier: GPL-3.0-or-later
#include "transients/tns.h"

#include <filesystem>
#include <initializer_list>
#include <limits>
#include <unordered_set>

#include "catalogue/files.h"
#include "catalogue/textutil.h"
#include "transients/supernovae.h"

namespace taliven {

namespace {

// Builds the requests of a Transient Name Server search and collects its paged CSV answer into one
// file. fetchTnsSearch drives the work: it downloads each page to a temporary file, has
// looksLikeTnsCsv check the text, separates the header with afterFirstRecord and joins the rows in
// memory. The target file is written only after the last page, so a page that fails leaves no
// partial list. tnsMarker and tnsColumns stand outside that loop: the marker is passed in ready
// made, and the column positions serve the reader of the CSV text.
bool isTnsType(std::string_view t) {
    return t == "bot" || t == "user";
}

// The first of `names` that the header holds, or `fallback`.
std::size_t columnOf(const std::vector<std::string>& header,
                     std::initializer_list<std::string_view> names, std::size_t fallback) {
    // The order of names decides, not that of the header: when both spellings are present, the
    // first in names wins wherever its column stands.
    for (std::string_view want : names)
        for (std::size_t i = 0; i < header.size(); ++i)
            if (trimView(header[i]) == want) return i;
    return fallback;
}

// Where the first record ends: the first line end outside quotes, and the bytes after it.
std::size_t afterFirstRecord(std::string_view text) {
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A doubled quote inside a quoted field flips the state twice and so leaves it unchanged.
        if (c == '"') quoted = !quoted;
        if (quoted || (c != '\n' && c != '\r')) continue;
        // CR LF counts as one line end: for "a,b" CR LF "1,2" the result is 5, where the first row
        // begins.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        return i + 1;
    }
    return text.size();
}

std::vector<std::string> firstRecord(std::string_view text) {
    std::vector<std::string> header;
    bool first = true;
    forEachCsvRecord(text.substr(0, afterFirstRecord(text)), 64,
                     [&](const std::vector<std::string>& f) {
                         if (first) header = f;
                         first = false;
                     });
    return header;
}

int countRecords(std::string_view text) {
    int n = 0;
    // One byte per field is enough for counting, and going through the parser keeps line ends
    // inside quotes from counting as records.
    forEachCsvRecord(text, 1, [&n](const std::vector<std::string>&) { ++n; });
    return n;
}

}  // namespace

std::optional<std::string> tnsMarker(std::string_view id, std::string_view type,
                                     std::string_view name) {
    id = trimView(id);
    type = trimView(type);
    name = trimView(name);
    if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::string t = lowerAscii(type);
    if (!isTnsType(t) || name.empty()) return std::nullopt;
    std::string out =
        "tns_marker{\"tns_id\":" + std::string(id) + ",\"type\":\"" + t + "\",\"name\":\"";
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // The marker is one header line: a line break would start another header.
        if (c < 0x20 || c == 0x7f) return std::nullopt;
        // Keeps the JSON string from ending early: a name A"B is written A\"B.
        if (c == '"' || c == '\\') out += '\\';
        out += ch;
    }
    return out + "\"}";
}

TnsColumns tnsColumns(const std::vector<std::string>& header) {
    TnsColumns c;
    c.name = columnOf(header, {"Name"}, c.name);
    c.ra = columnOf(header, {"RA"}, c.ra);
    c.dec = columnOf(header, {"DEC"}, c.dec);
    c.type = columnOf(header, {"Obj. Type"}, c.type);
    c.host = columnOf(header, {"Host Name"}, c.host);
    // Older exports name the discoverers and the magnitude differently.
    c.reporter = columnOf(header, {"Reporting Group/s", "Discovering Group/s"}, c.reporter);
    c.mag = columnOf(header, {"Discovery Mag/Flux", "Discovery Mag"}, c.mag);
    c.date = columnOf(header, {"Discovery Date (UT)"}, c.date);
    return c;
}

bool looksLikeTnsCsv(std::string_view answer) {
    const std::string_view start = trimView(answer.substr(0, 512));
    if (start.empty()) return true;  // an empty answer is an empty list
    if (start.front() == '<') return false;
    const std::vector<std::string> header = firstRecord(answer);
    // header.size() serves as the not-found value, since no column index reaches it.
    return header.size() >= 5 && columnOf(header, {"Name"}, header.size()) < header.size();
}

std::string tnsPageUrl(std::string_view url, int page, int pageSize) {
    std::string out(url);
    out += out.find('?') == std::string::npos ? "?" : "&";
    // num_page carries the rows per page, not a count of pages: page 2 at size 500 adds
    // "num_page=500&page=2".
    out += "num_page=" + std::to_string(pageSize) + "&page=" + std::to_string(page);
    return out;
}

TnsFetch fetchTnsSearch(Downloader& d, std::string_view url, const std::string& marker,
                        const std::string& file, std::size_t capacity, int pageSize,
                        std::size_t maxListBytes) {
    TnsFetch r;
    // Each fetch reads its pages through a file of its own: another instance fetching at the
    // same moment never hands it a page of its search.
    const std::string pageFile = makeTemporaryBeside(file);
    if (pageFile.empty()) {
        r.outcome = TransferOutcome::notStored(file);
        return r;
    }
    HttpOptions options;
    options.userAgent = marker;
    std::string stored;
    std::unordered_set<std::string> seen;
    // With a size of 0 no page would ever count as short, so anything below 1 becomes 1.
    const std::size_t pageRows = static_cast<std::size_t>(pageSize > 0 ? pageSize : 1);
    for (int page = 0;; ++page) {
        r.outcome =
            d.fetchHttp(tnsPageUrl(url, page, static_cast<int>(pageRows)), pageFile, options);
        std::optional<std::string> text;
        if (r.outcome.made()) text = readFile(pageFile);
        std::error_code ec;
        // Done before any of the returns below, whether or not the transfer worked; ec keeps a
        // failed removal from throwing.
        std::filesystem::remove(pageFile, ec);
        if (!r.outcome.made()) return r;
        if (!text) {
            r.outcome = TransferOutcome::notStored(pageFile);
            return r;
        }
        ++r.pages;
        if (!looksLikeTnsCsv(*text)) {
            r.notCsv = true;
            return r;
        }
        const std::size_t bodyStart = afterFirstRecord(*text);
        std::string_view rows = std::string_view(*text).substr(bodyStart);
        // A server that ignores the page number, or pages round, sends rows already here.
        if (page > 0 && !rows.empty() && !seen.insert(std::string(rows)).second) break;
        if (page == 0) seen.insert(std::string(rows));
        const int n = countRecords(rows);
        if (page == 0) {
            stored = *text;
        } else if (n > 0) {
            // Without this, a page lacking a final line end would run its last row into the next
            // page's first.
            if (!stored.empty() && stored.back() != '\n' && stored.back() != '\r') stored += '\n';
            stored += rows;
        }
        // Each page is bounded by the transfer; the list as a whole here.
        if (stored.size() > maxListBytes) {
            r.outcome = TransferOutcome::noAnswer(TransferOutcome::Why::TooLarge, r.outcome.host);
            return r;
        }
        r.rows += n;
        // With 500 rows a page, 1120 rows take three requests; exactly 1000 also take three, the
        // last bringing none. A capacity of 800 stops after two full pages with all 1000 rows
        // stored.
        if (static_cast<std::size_t>(n) < pageRows || static_cast<std::size_t>(r.rows) >= capacity)
            break;
    }
    if (!writeFileAtomic(file, stored)) r.outcome = TransferOutcome::notStored(file);
    return r;
}

}  // namespace taliven
