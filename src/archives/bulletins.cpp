// SPDX-License-Identifier: GPL-3.0-or-later
#include "archives/bulletins.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "catalogue/textutil.h"

namespace taliven {

namespace {

// Turns the text of two observation-request bulletins into marks on catalogue stars. A campaign
// gives the file names, which are looked up in a directory, and each file is then read line by
// line into fixed columns. The star a line names is looked up in the catalogue after its V-number
// has been rewritten, and the chosen mark or month decides whether it is offered to the list.
// Selector holds the month test, the optional filters and the InList flag that both searches
// share. The AFOEV search also writes magnitudes into the catalogue, so it runs before the AAVSO
// one.
T_AFOEV_AAVSO_Mm monthColumns(std::string_view line, std::size_t first, std::size_t step) {
    T_AFOEV_AAVSO_Mm m;
    for (std::size_t k = 0; k < m.month.size(); ++k)
        m.month[k] = std::string(columns(line, first + step * k, 6));
    return m;
}

// Comparing the sizes first avoids building two upper-case copies for most directory entries. Only
// ASCII letters are folded.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && upperAscii(a) == upperAscii(b);
}

// What both bulletins share once a line has named a catalogue star.
class Selector {
  public:
    // The criteria are copied so that the second minimum can be switched off without touching the
    // caller's request. The catalogue and the request are held by reference and must outlive the
    // selector.
    Selector(Catalogue& cat, const RequestSearch& s)
        : cat_(cat), s_(s), criteria_(s.criteria), types_(s.criteria.types) {
        criteria_.secondMinimum = false;
    }

    // With the filters switched off every star passes, whatever the criteria contain.
    bool passesFilters(const variable& v) const {
        return !s_.useFilters || passesFilter(cat_, v, criteria_, types_);
    }

    // The range check has to come first: the index operator subtracts one and checks nothing, so
    // month 0 would read before the array. The case of the letter is what separates a maximum from
    // a minimum.
    bool monthMatches(const T_AFOEV_AAVSO_Mm& m) const {
        if (s_.month < 1 || s_.month > 14) return false;
        return m[s_.month].find(s_.maxima ? 'M' : 'm') != std::string::npos;
    }

    // A star already listed keeps its mark; one failing the filters is left alone.
    void offer(variable& v, bool chosen, RequestResult& r) const {
        // InList is tested first, so a star named on several lines, or in both bulletins, is
        // counted as selected once.
        if (v.InList || !chosen || !passesFilters(v)) return;
        v.InList = true;
        ++r.selected;
    }

  private:
    Catalogue& cat_;
    const RequestSearch& s_;
    FilterCriteria criteria_;
    TypeMatcher types_;
};

// The position inside the mark columns does not matter: "! " and " !" both carry the mark '!'.
bool hasMark(std::string_view marks, char mark) {
    return marks.find(mark) != std::string_view::npos;
}

}  // namespace

// The name must start right at column 12: a blank there gives an empty name and the line is
// dropped. "RR    LYR" splits at the first blank into RR and, once trimmed, LYR.
std::optional<AfoevBulletinLine> readAfoevBulletinLine(std::string_view line) {
    const std::string_view designation = columns(line, 12, 9);
    const std::size_t space = designation.find(' ');
    AfoevBulletinLine l;
    l.name = trim(designation.substr(0, space));
    if (l.name.empty()) return std::nullopt;
    if (space != std::string_view::npos) l.abbrev = trim(designation.substr(space + 1));
    l.magMax = readNumber(columns(line, 21, 4));
    l.magMin = readNumber(columns(line, 28, 4));
    l.marks = std::string(columns(line, 33, 2));
    l.months = monthColumns(line, 37, 7);
    return l;
}

// Name and constellation have columns of their own here, so no search for a blank is needed and a
// name may be indented within its field.
std::optional<AavsoBulletinLine> readAavsoBulletinLine(std::string_view line) {
    AavsoBulletinLine l;
    l.name = trim(columns(line, 15, 7));
    if (l.name.empty()) return std::nullopt;
    l.abbrev = trim(columns(line, 22, 3));
    l.marks = std::string(columns(line, 26, 2));
    l.months = monthColumns(line, 42, 6);
    return l;
}

// The padding depends on the whole length, V included: "V5" has two characters and gets three
// zeros, giving V0005.
std::string vNumberForm(std::string_view name) {
    const std::size_t zeros = name.size() >= 5 ? 0 : std::min<std::size_t>(5 - name.size(), 3);
    std::string out = "V";
    out.append(zeros, '0');
    out += columns(name, 2, 5);
    return out;
}

// The empty test protects front() and back(). A lower-case v comes out as a capital, because
// vNumberForm writes its own V.
std::string afoevStarName(std::string_view name) {
    if (!name.empty() && (name.front() == 'V' || name.front() == 'v') && isDigit(name.back()))
        return vNumberForm(name);
    return std::string(name);
}

std::string aavsoStarName(std::string_view name) {
    if (!name.empty() && name.front() == 'V' && isDigit(name.back())) return vNumberForm(name);
    return std::string(name);
}

std::string campaignYY(std::string_view campaign) {
    return std::string(columns(campaign, 3, 2));
}

// The letter case written here need not match the file on disk, since findBulletin ignores it.
std::string afoevBulletinName(std::string_view campaign) {
    return "AFOEV" + campaignYY(campaign) + ".dat";
}

std::string aavsoBulletinName(std::string_view campaign) {
    return "LPV" + campaignYY(campaign) + ".dat";
}

std::optional<std::filesystem::path> findBulletin(const std::filesystem::path& dir,
                                                  std::string_view name) {
    namespace fs = std::filesystem;
    // The explicit length of 2 keeps the NUL character in the set searched for; without it the
    // literal would end at the slash.
    if (name.empty() || name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos ||
        name == "." || name == "..")
        return std::nullopt;
    std::error_code ec;
    const fs::path exact = dir / std::string(name);
    if (fs::is_regular_file(exact, ec)) return exact;
    std::vector<fs::path> matches;
    // The error_code forms keep a missing or unreadable directory from throwing: the loop ends and
    // whatever matched so far is used.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (equalsIgnoringCase(entry, name) && fs::is_regular_file(it->path(), ec))
            matches.push_back(it->path());
    }
    if (matches.empty()) return std::nullopt;
    // Several case variants: take the first by name so the choice does not depend on the
    // directory's order.
    return *std::min_element(matches.begin(), matches.end());
}

BulletinFiles findBulletins(const std::filesystem::path& dir, std::string_view campaign) {
    return {findBulletin(dir, afoevBulletinName(campaign)),
            findBulletin(dir, aavsoBulletinName(campaign))};
}

// The magnitudes are refreshed for each star found, whatever the choice or the filters say.
RequestResult searchAfoevBulletin(Catalogue& cat, std::string_view text, const RequestSearch& s) {
    const Selector selector(cat, s);
    RequestResult r;
    for (const std::string& raw : splitLines(text)) {
        const std::optional<AfoevBulletinLine> line = readAfoevBulletinLine(raw);
        if (!line) continue;
        const int n = cat.lookup(line->abbrev, afoevStarName(line->name));
        if (n == 0) continue;
        ++r.found;
        variable& v = cat[n];
        // The bulletin's magnitudes are more recent than the catalogue's; kept at shutdown
        // through the Updated flag.
        if (line->magMax > 0 || line->magMin > 0) ++r.updated;
        // Zero stands for an unreadable field, so only a positive magnitude replaces the
        // catalogue's value, and each of the two is judged separately.
        if (line->magMax > 0) {
            v.MagMax = line->magMax;
            v.Updated = true;
        }
        if (line->magMin > 0) {
            v.MagMin = line->magMin;
            v.Updated = true;
        }
        bool chosen = false;
        switch (s.afoev) {
            case AfoevChoice::All:
                chosen = true;
                break;
            case AfoevChoice::Needed:
                chosen = hasMark(line->marks, '!');
                break;
            case AfoevChoice::MaximumDate:
                chosen = hasMark(line->marks, '?');
                break;
            case AfoevChoice::Month:
                chosen = selector.monthMatches(line->months);
                break;
            case AfoevChoice::None:
                break;
        }
        // Offered after the magnitudes are written, so the filters see the refreshed star.
        selector.offer(v, chosen, r);
    }
    return r;
}

RequestResult searchAavsoBulletin(Catalogue& cat, std::string_view text, const RequestSearch& s) {
    const Selector selector(cat, s);
    RequestResult r;
    for (const std::string& raw : splitLines(text)) {
        const std::optional<AavsoBulletinLine> line = readAavsoBulletinLine(raw);
        if (!line) continue;
        const int n = cat.lookup(line->abbrev, aavsoStarName(line->name));
        if (n == 0) continue;
        ++r.found;
        bool chosen = false;
        switch (s.aavso) {
            case AavsoChoice::All:
                chosen = true;
                break;
            case AavsoChoice::Ccd:
                chosen = hasMark(line->marks, '%');
                break;
            case AavsoChoice::VeryUrgent:
                chosen = hasMark(line->marks, '@');
                break;
            case AavsoChoice::Urgent:
                chosen = hasMark(line->marks, '&');
                break;
            case AavsoChoice::Needed:
                chosen = hasMark(line->marks, '#');
                break;
            case AavsoChoice::NoMaxMin:
                chosen = hasMark(line->marks, '*');
                break;
            case AavsoChoice::Month:
                chosen = selector.monthMatches(line->months);
                break;
            case AavsoChoice::None:
                break;
        }
        selector.offer(cat[n], chosen, r);
    }
    return r;
}

// The counts are added up, so a star in both bulletins counts twice as found but at most once as
// selected.
RequestResult searchBulletins(Catalogue& cat, const BulletinFiles& files, const RequestSearch& s) {
    RequestResult total;
    auto add = [&total](const RequestResult& r) {
        total.found += r.found;
        total.selected += r.selected;
        total.updated += r.updated;
    };
    if (files.afoev)
        if (const std::optional<std::string> text = readFile(files.afoev->string()))
            add(searchAfoevBulletin(cat, *text, s));
    if (files.aavso)
        if (const std::optional<std::string> text = readFile(files.aavso->string()))
            add(searchAavsoBulletin(cat, *text, s));
    return total;
}

}  // namespace taliven
