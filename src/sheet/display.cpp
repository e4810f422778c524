// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/display.h"

#include <cmath>
#include <filesystem>

#include "catalogue/astro.h"
#include "catalogue/textutil.h"
#include "sheet/charts.h"

namespace taliven {

namespace {

std::string magnitudeText(double mag) {
    return mag == 0 ? kUndefined : fixed(mag, 6, 3);
}

}  // namespace

StarTexts starTexts(const Catalogue& cat, int n) {
    const variable& v = cat[n];
    StarTexts t;
    t.name = v.Name + " " + cat.abbrev(v);
    t.type = v.VarType;
    t.spType = v.SpType;

    std::string deg;
    if (isSouthern(v.DecD, v.DecM, v.DecS)) deg.push_back('-');
    appendFixed(deg, std::fabs(v.DecD), 0, 0);
    t.dec = rightAligned(deg, 3);
    t.dec += "°";
    appendFixed(t.dec, std::fabs(v.DecM), 2, 0);
    t.dec += "'";
    appendFixed(t.dec, std::fabs(v.DecS), 2, 0);
    t.dec += "\"";

    appendFixed(t.ra, v.RAh, 2, 0);
    t.ra += "h";
    appendFixed(t.ra, v.RAm, 2, 0);
    t.ra += "m";
    appendFixed(t.ra, v.RAs, 2, 0);
    t.ra += "s";

    t.max = magnitudeText(v.MagMax);
    t.min = magnitudeText(v.MagMin);
    t.epoch = fixed(2400000.0 + v.Epoch, 12, 4);
    t.period = v.Period == 0 ? std::string(kUndefinedFem) : trim(fixed(v.Period, 10, 6));
    t.min2 = magnitudeText(v.MagMin2);
    return t;
}

int searchStar(const Catalogue& cat, std::string_view entry) {
    const std::string_view t = trimView(entry);
    if (t.size() <= 4) return 0;
    const std::string_view abbrev = trimView(t.substr(t.size() - 3));
    const std::string_view name = trimView(t.substr(0, t.size() - 4));
    return cat.lookup(abbrev, name);
}

bool liveCheckFinds(const Catalogue& cat, std::string_view entry) {
    const std::string u = upperAscii(trimView(entry));
    if (u.size() <= 4) return false;
    // The three last characters are taken as they are (a blank among them stays in the key).
    std::string key = u.substr(u.size() - 3);
    key += trimView(std::string_view(u).substr(0, u.size() - 3));
    key.push_back(' ');
    return cat.lookup(key) != 0;
}

std::vector<std::string> chartCandidates(const std::string& directory, const std::string& base) {
    std::vector<std::string> found;
    // The same file names the chart retrieval stores, so an odd designation stays inside the
    // chart directory.
    for (const char* ext : {".png", ".jpg"}) {
        const std::string p = starChartPath(directory, base, ext);
        if (isRegularFile(p)) found.push_back(p);
    }
    return found;
}

bool readsAsNumber(std::string_view text) {
    return tryReadNumber(trimView(text)).has_value();
}

int previousListed(const Catalogue& cat, int current) {
    const int total = cat.CatalogueCount();
    for (int n = std::min(current - 1, total); n >= 1; --n)
        if (cat[n].InList) return n;
    return 0;
}

int nextListed(const Catalogue& cat, int current) {
    const int total = cat.CatalogueCount();
    for (int n = std::max(current + 1, 1); n <= total; ++n)
        if (cat[n].InList) return n;
    return 0;
}

}  // namespace taliven
