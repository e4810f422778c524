// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/display.h"

#include <cmath>
#include <filesystem>

#include "catalogue/astro.h"
#include "catalogue/textutil.h"
#include "sheet/charts.h"

namespace taliven {

namespace {

// Turns a catalogue star into the texts of the sheet and a typed designation into a star number,
// where 0 stands for no star. An entry is split by position, its last three characters being the
// constellation. findStar goes through searchStar first and asks the cross-references only when
// that fails, while liveCheckFinds builds its own key and answers just yes or no. The two list
// functions walk the star numbers from 1 to the catalogue's count and stop at the first star
// marked InList.
std::string magnitudeText(double mag, bool given) {
    return given ? fixed(mag, 6, 3) : kUndefined;
}

// An entry that ends with a component letter after a blank ("EQ Peg A"): the letter, and the
// entry without it; 0 otherwise.
char componentOfEntry(std::string_view& t) {
    // Seven characters is the shortest form with a component: one letter of name, a blank, three
    // of constellation, a blank and the letter, as in "R And A". The view is cut only on success,
    // so a caller that gets 0 still holds its whole entry.
    if (t.size() < 7) return 0;
    const char c = t.back();
    if (!isBlank(static_cast<unsigned char>(t[t.size() - 2]))) return 0;
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper < 'A' || upper > 'Z') return 0;
    t = trimView(t.substr(0, t.size() - 1));
    return upper;
}

}  // namespace

StarTexts starTexts(const Catalogue& cat, int n) {
    const variable& v = cat[n];
    StarTexts t;
    t.name = cat.designation(n);
    t.type = v.VarType;
    t.spType = v.SpType;

    // The parts are written as absolute values, so the sign has to be set here from all three
    // together. With 0 degrees and a southern position the text is " -0", which the sign of DecD
    // alone might not give.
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

    t.max = magnitudeText(v.MagMax, v.hasMagMax());
    t.min = magnitudeText(v.MagMin, v.hasMagMin());
    // Without an epoch (0, a blank field) there is no Julian day to show.
    t.epoch = v.Epoch == 0 ? std::string(kUndefinedFem) : fixed(2400000.0 + v.Epoch, 12, 4);
    // The fixed width of 10 pads short periods with blanks, which trim removes.
    t.period = v.Period == 0 ? std::string(kUndefinedFem) : trim(fixed(v.Period, 10, 6));
    t.min2 = magnitudeText(v.MagMin2, v.hasMagMin2());
    return t;
}

int searchStar(const Catalogue& cat, std::string_view entry) {
    std::string_view t = trimView(entry);
    if (t.size() <= 4) return 0;
    const auto lookUp = [&cat](std::string_view text, char component) {
        const std::string_view abbrev = trimView(text.substr(text.size() - 3));
        // Four characters are dropped from the end, the constellation and the one separator before
        // it; further blanks go with the trim.
        const std::string_view name = trimView(text.substr(0, text.size() - 4));
        return component ? cat.lookup(abbrev, name, component) : cat.lookup(abbrev, name);
    };
    // The whole entry is tried before a last letter is read as a component, so a designation that
    // matches as it stands wins.
    if (const int n = lookUp(t, 0)) return n;
    const char component = componentOfEntry(t);
    return component ? lookUp(t, component) : 0;
}

StarSearch findStar(const Catalogue& cat, std::string_view entry) {
    StarSearch found;
    found.star = searchStar(cat, entry);
    const std::string_view t = trimView(entry);
    if (found.star != 0 || t.size() <= 4) return found;
    // A designation the catalogue gives only as a cross-reference: the star it points to.
    found.crossReference =
        cat.crossReference(trimView(t.substr(t.size() - 3)), trimView(t.substr(0, t.size() - 4)));
    // The target goes through the same search as a typed entry. When it fails too, star stays 0
    // while crossReference is set, which tells this case from a plain miss.
    if (found.crossReference) found.star = searchStar(cat, found.crossReference->designation);
    return found;
}

std::string crossReferenceText(const CrossReference& x, bool shown, bool french) {
    std::string t = x.name + " " + x.abbrev + (french ? " est désormais " : " is now ");
    t += x.designation;
    if (!shown) t += french ? ", absente de la base GCVS" : ", which is not in the GCVS database";
    t += ".";
    return t;
}

bool liveCheckFinds(const Catalogue& cat, std::string_view entry) {
    const std::string u = upperAscii(trimView(entry));
    if (u.size() <= 4) return false;
    // The three last characters are taken as they are (a blank among them stays in the key).
    std::string key = u.substr(u.size() - 3);
    key += trimView(std::string_view(u).substr(0, u.size() - 3));
    // The key is constellation, name and one closing blank, in capitals: "RR Lyr" becomes "LYRRR
    // ".
    key.push_back(' ');
    if (cat.lookup(key) != 0) return true;
    std::string_view t = u;
    const char component = componentOfEntry(t);
    // Once the letter and its blanks are cut, the rest may be too short to hold a name and a
    // constellation, hence the second length test.
    if (component && t.size() > 4 &&
        cat.lookup(t.substr(t.size() - 3), trimView(t.substr(0, t.size() - 3)), component) != 0)
        return true;
    return cat.crossReference(trimView(std::string_view(u).substr(u.size() - 3)),
                              trimView(std::string_view(u).substr(0, u.size() - 4))) != nullptr;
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
    // A current number beyond the catalogue starts at its last star; 1 or less leaves the loop
    // empty and gives 0.
    for (int n = std::min(current - 1, total); n >= 1; --n)
        if (cat[n].InList) return n;
    return 0;
}

int nextListed(const Catalogue& cat, int current) {
    const int total = cat.CatalogueCount();
    // A current number of 0 or below starts at star 1, so 0 can be passed to find the first listed
    // star.
    for (int n = std::max(current + 1, 1); n <= total; ++n)
        if (cat[n].InList) return n;
    return 0;
}

}  // namespace taliven
