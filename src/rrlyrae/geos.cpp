// SPDX-License-Identifier: GPL-3.0-or-later
#include "rrlyrae/geos.h"

#include <cmath>
#include <stdexcept>

#include "catalogue/ephemeris.h"
#include "catalogue/row_name.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

// Refreshes the elements of catalogue stars from GEOS answer pages. geosTargets takes names from
// the list rows, and runGeosUpdate handles them one at a time: build the address, fetch the page,
// parse it, write the elements into the record. Every answer goes to the same file, so each one is
// read before the next query is sent.
constexpr std::string_view kElementsMarker = "Current elements:<B>";

std::optional<double> positiveNumber(std::string_view text) {
    auto v = tryReadNumber(text);
    if (!v || !std::isfinite(*v) || *v <= 0) return std::nullopt;
    return v;
}

}  // namespace

std::string geosQueryUrl(std::string_view page, std::string_view name, std::string_view abbrev) {
    std::string url(page);
    // The page address may be given with or without its closing "?".
    if (url.empty() || url.back() != '?') url.push_back('?');
    appendPercentEncoded(url, name);
    url += "%20";
    appendPercentEncoded(url, abbrev);
    url.push_back('&');
    return url;
}

std::optional<GeosElements> parseGeosPage(std::string_view page) {
    for (const std::string& line : splitLines(page)) {
        const std::size_t at = line.find(kElementsMarker);
        if (at == std::string::npos) continue;
        // After the marker: " <epoch> + <period> E". The separators are blanks and are trimmed
        // away; a cut line (no "+" or no "E") yields nothing rather than a part of a number.
        std::string_view rest = std::string_view(line).substr(at + kElementsMarker.size());
        const std::size_t e = rest.find('E');
        if (e == std::string_view::npos) return std::nullopt;
        rest = rest.substr(0, e);
        const std::size_t plus = rest.find('+');
        if (plus == std::string_view::npos) return std::nullopt;
        auto epoch = positiveNumber(trimView(rest.substr(0, plus)));
        auto period = positiveNumber(trimView(rest.substr(plus + 1)));
        // The first line with the marker decides for the whole page: if it is unusable, later
        // lines are not tried. For " 2457000.5432 + 0.566839 E" the cuts at "E" and "+" leave
        // 2457000.5432 and 0.566839.
        if (!epoch || !period) return std::nullopt;
        return GeosElements{*epoch, *period};
    }
    return std::nullopt;
}

std::vector<GeosTarget> geosTargets(const std::vector<std::string>& rows) {
    std::vector<GeosTarget> targets;
    // On an empty list, size() - 1 below would wrap to a huge reserve.
    if (rows.empty()) return targets;
    targets.reserve(rows.size() - 1);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        targets.push_back({std::string(rowName(rows[i])), trim(columns(rows[i], 8, 3))});
    return targets;
}

bool applyGeosElements(const GeosElements& e, const GeosTarget& target, Catalogue& cat) {
    const int n = cat.lookup(target.abbrev, target.name);
    if (n == 0) return false;
    variable& v = cat[n];
    // The record holds the epoch without its first 2400000 days: 2457000.5432 is stored as
    // 57000.5432.
    v.Epoch = e.epoch - 2400000.0;
    v.Period = e.period;
    v.Updated = true;
    // GEOS gives exact elements of a maximum, heliocentric like the catalogue's.
    v.ElementsFrom = static_cast<std::uint8_t>(ElementsSource::Geos);
    v.PeriodMark = static_cast<std::uint8_t>(PeriodQuality::Exact);
    return true;
}

GeosUpdateReport runGeosUpdate(const std::vector<GeosTarget>& targets, const std::string& page,
                               Catalogue& cat, const GeosUpdateHooks& hooks) {
    GeosUpdateReport report;
    const int n = static_cast<int>(targets.size());
    for (int k = 1; k <= n; ++k) {
        const GeosTarget& t = targets[static_cast<std::size_t>(k - 1)];
        if (hooks.progress && !hooks.progress(k, n, t)) {
            report.cancelled = true;
            break;
        }
        // Counted after the progress hook, so a star at which the user stops is not included. Each
        // query that runs to its end then adds to exactly one of failedDownloads, withoutElements,
        // updated or notInCatalogue.
        ++report.queried;
        const std::string url = geosQueryUrl(page, t.name, t.abbrev);
        TransferOutcome o;
        if (hooks.fetch)
            o = hooks.fetch(url, kGeosAnswerFile);
        else if (hooks.download && hooks.download(url, kGeosAnswerFile))
            o = TransferOutcome::madeWith(200);
        if (!o.made()) {
            // The post-increment makes the test true for the first failure only, so later ones are
            // counted without replacing it.
            if (report.failedDownloads++ == 0) report.firstFailure = o;
            continue;
        }
        auto answer = readFile(kGeosAnswerFile);
        if (!answer) throw FileError(whyUnreadable(kGeosAnswerFile));
        auto elements = parseGeosPage(*answer);
        if (!elements) {
            ++report.withoutElements;
            continue;
        }
        if (applyGeosElements(*elements, t, cat))
            ++report.updated;
        else
            ++report.notInCatalogue;
    }
    return report;
}

}  // namespace taliven
