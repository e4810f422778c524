// SPDX-License-Identifier: GPL-3.0-or-later
#include "archives/measures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "archives/afoev_archive.h"
#include "catalogue/astro.h"
#include "catalogue/files.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

// Loads the measures of one star from two archives, merges them into one set and prepares them for
// a light curve. loadLightCurve calls one loader per requested source; each uses its cached files
// or fetches new ones through fetchPiece, parses the text, trims it to the requested dates and
// appends it to the shared set. Measures refer to bands and observers by index into the name lists
// of their own set, so sets can only be joined through append. Each loader also returns a report,
// which sourceReportText puts into words. The other functions fold dates into phases, predict
// extrema and write CSV.
constexpr double kJulianOffset = 2400000.0;  // AFOEV dates may be JD - 2400000

// The number and the two signs that can stand around it in the text. Both parsers share it, so a
// limit or a doubtful value is recognised the same way for both sources.
struct MagnitudeText {
    double value = 0;
    bool fainterThan = false;
    bool uncertain = false;
};

// "8.53", "<12.5", "12.5:" ; nullopt when no number is left.
std::optional<MagnitudeText> readMagnitude(std::string_view s) {
    // The signs are peeled off from the outside in, so "<12.5:" gives 12.5 with both flags set.
    // '[' means the same as '<'.
    MagnitudeText m;
    s = trimView(s);
    if (!s.empty() && (s.front() == '<' || s.front() == '[')) {
        m.fainterThan = true;
        s.remove_prefix(1);
    }
    if (!s.empty() && s.back() == ':') {
        m.uncertain = true;
        s.remove_suffix(1);
    }
    const std::optional<double> v = tryReadNumber(s);
    // An infinity or a NaN counts as unreadable, so it never reaches the set.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    m.value = *v;
    return m;
}

// Gives each distinct name the position it has in `names`: the first gets 0, the next new one 1,
// and a repeated name gets its old number back. The map and the list must grow together, so
// nothing else may add to one of them alone.
std::uint32_t intern(std::unordered_map<std::string, std::uint32_t>& ids,
                     std::vector<std::string>& names, std::string_view name) {
    std::string key(name);
    auto [it, added] = ids.try_emplace(std::move(key), static_cast<std::uint32_t>(names.size()));
    if (added) names.emplace_back(name);
    return it->second;
}

// Splits a line at every delimiter; the views point into the line.
void splitFields(std::string_view line, std::string_view delimiter,
                 std::vector<std::string_view>& fields) {
    // The caller's vector is reused from line to line, which saves an allocation each time. Empty
    // fields are kept so that the columns stay in place: "a,,b" split at a comma gives three
    // fields. The delimiter must not be empty, or `start` would never advance.
    fields.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t at = line.find(delimiter, start);
        if (at == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return;
        }
        fields.push_back(line.substr(start, at - start));
        start = at + delimiter.size();
    }
}

// Explicit ranges keep the result independent of the locale. Dots and slashes are refused, so a
// star's name stays a single folder name.
bool isSafeNameByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Quotes a field only when it holds a comma, a quote or a line end, and doubles the quotes inside:
// a"b becomes "a""b".
std::string csvField(std::string_view s) {
    if (s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace

std::string_view sourceName(MeasureSource s) {
    return s == MeasureSource::AFOEV ? "AFOEV" : "AAVSO";
}

// Looking a name up also adds it when it is new, so the index returned is valid in this set at
// once.
std::uint32_t MeasureSet::bandIndex(std::string_view name) {
    return intern(bandIds_, bands, name);
}

std::uint32_t MeasureSet::observerIndex(std::string_view name) {
    return intern(observerIds_, observers, name);
}

// An index means something only within its own set, so the other set's names are registered here
// first and each measure is renumbered. If the other set's band 0 is "V" and "V" is band 2 here,
// bandMap[0] is 2. Names that no measure uses any more are carried over too.
void MeasureSet::append(const MeasureSet& other) {
    std::vector<std::uint32_t> bandMap, observerMap;
    bandMap.reserve(other.bands.size());
    for (const std::string& b : other.bands) bandMap.push_back(bandIndex(b));
    observerMap.reserve(other.observers.size());
    for (const std::string& o : other.observers) observerMap.push_back(observerIndex(o));
    measures.reserve(measures.size() + other.measures.size());
    // Taken by value: the renumbering changes a copy and leaves the other set as it was.
    for (Measure m : other.measures) {
        m.band = bandMap[m.band];
        m.observer = observerMap[m.observer];
        measures.push_back(m);
    }
    unreadable += other.unreadable;
}

// Both ends are included. The negated test also drops a date that is not a number. The name lists
// are left alone, so the indexes of the remaining measures stay valid.
void MeasureSet::keepRange(double fromJd, double toJd) {
    std::erase_if(measures,
                  [&](const Measure& m) { return !(m.jd.jd() >= fromJd && m.jd.jd() <= toJd); });
}

// A stable sort keeps measures of the same instant in the order they were appended.
void MeasureSet::sortByDate() {
    std::stable_sort(measures.begin(), measures.end(),
                     [](const Measure& a, const Measure& b) { return a.jd < b.jd; });
}

// Several method codes share one band, so their measures end up under a single name. A code
// without a case here falls back on the words of its method description.
std::string afoevBand(char code) {
    switch (code) {
        case ' ':
            return "Vis.";
        case 'H':
        case 'N':
        case 'S':
            return "V";
        case 'G':
        case 'M':
            return "B";
        case 'J':
        case 'O':
            return "R";
        case 'K':
        case 'P':
            return "I";
        case 'F':
        case 'L':
            return "U";
        case 'Q':
            return "CV";
        default:
            break;
    }
    // An unknown code has a blank description, which trims to nothing and leads to the "?" form
    // below.
    const std::string words = trim(methodDescription(code));
    if (!words.empty()) return words;
    std::string unknown = "?";
    const auto b = static_cast<unsigned char>(code);
    // The code follows the question mark, so different unknown codes stay apart. A control or
    // non-ASCII byte shows as a second '?' instead of reaching the display.
    unknown += (b < 0x20 || b >= 0x7F) ? '?' : code;
    return unknown;
}

MeasureSet readAfoevMeasures(std::string_view text, const std::vector<std::string>& observers) {
    MeasureSet set;
    // Code -> name once, the later item of a code winning, as the measures window shows them.
    std::unordered_map<std::string, std::string> names;
    for (const std::string& item : observers)
        names[std::string(columns(item, 31, 3))] = trim(columns(item, 1, 30));
    // Left uninitialised on purpose: an entry is read only after methodSeen says it was filled.
    // The band's name is thus worked out once per code and not once per line.
    std::uint32_t methodBand[256];
    bool methodSeen[256] = {};
    forEachLine(text, [&](std::string_view line) {
        if (trimView(line).empty()) return;
        // Fifteen characters are the least that hold the method in column 14 and one character of
        // magnitude. The check also makes line[13] below a valid access.
        if (line.size() < 15) {
            ++set.unreadable;
            return;
        }
        const std::optional<double> date = tryReadNumber(columns(line, 4, 10));
        const std::optional<MagnitudeText> mag = readMagnitude(columns(line, 15, 6));
        // An unreadable date becomes 0, which the range test below rejects.
        double jd = date.value_or(0);
        // A short date gets the offset: 55197.5 becomes 2455197.5. A value of 100000 or more is
        // taken as it stands.
        if (jd > 0 && jd < 100000) jd += kJulianOffset;
        // Anything outside this range, such as 150000, is counted as unreadable and not plotted at
        // a far-off date. NaN fails both comparisons and is rejected too.
        if (!mag || !(jd >= 2000000 && jd < 3000000)) {
            ++set.unreadable;
            return;
        }
        Measure m;
        m.jd = UtcJd(jd);
        m.magnitude = mag->value;
        m.fainterThan = mag->fainterThan;
        m.uncertain = mag->uncertain;
        m.source = MeasureSource::AFOEV;
        const auto code = static_cast<unsigned char>(line[13]);
        if (!methodSeen[code]) {
            methodBand[code] = set.bandIndex(afoevBand(line[13]));
            methodSeen[code] = true;
        }
        m.band = methodBand[code];
        const std::string codeText(columns(line, 1, 3));
        auto it = names.find(codeText);
        // An observer missing from the list is shown by the trimmed code.
        std::string observer = it != names.end() ? it->second : trim(codeText);
        // The cast matters: accented letters have bytes above 0x7F, which a signed char would hold
        // as negative numbers and turn into blanks.
        for (char& c : observer)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        m.observer = set.observerIndex(observer);
        set.measures.push_back(m);
    });
    return set;
}

AidAnswer readAidMeasures(std::string_view text, std::string_view delimiter) {
    AidAnswer answer;
    // splitFields needs a delimiter that is not empty, so an empty one is replaced by the default.
    if (delimiter.empty()) delimiter = kAidDelimiter;
    // A blank answer is reported apart from a malformed one: loadAavso uses it to tell an unknown
    // star from a star without measures.
    if (trimView(text).empty()) {
        answer.empty = true;
        return answer;
    }
    MeasureSet& set = answer.set;
    bool haveHeader = false;
    std::size_t colJd = 0, colMag = 0, needed = 0;
    std::optional<std::size_t> colUncert, colBand, colFainter, colName, colCode, colBy, colComment,
        colValidation;
    std::vector<std::string_view> fields;
    std::string_view lastObserverText;
    std::uint32_t lastObserver = 0;
    bool haveLastObserver = false;
    forEachLine(text, [&](std::string_view line) {
        // Returning from the lambda ends only the current line, so the flag makes the remaining
        // lines of a rejected text pass without work.
        if (answer.notATable || trimView(line).empty()) return;
        splitFields(line, delimiter, fields);
        // The first line that is not blank must be the header. Columns are found by name, so their
        // order may change and unknown ones are ignored.
        if (!haveHeader) {
            std::optional<std::size_t> jd, mag;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const std::string_view name = trimView(fields[i]);
                if (sameNoCase(name, "JD")) jd = i;
                if (sameNoCase(name, "mag")) mag = i;
                if (sameNoCase(name, "uncert")) colUncert = i;
                if (sameNoCase(name, "band")) colBand = i;
                if (sameNoCase(name, "fainterThan")) colFainter = i;
                if (sameNoCase(name, "obsName")) colName = i;
                if (sameNoCase(name, "obsCode")) colCode = i;
                if (sameNoCase(name, "by")) colBy = i;
                if (sameNoCase(name, "comCode")) colComment = i;
                if (sameNoCase(name, "val")) colValidation = i;
            }
            // Only the date and the magnitude are indispensable; each other column may be missing.
            if (!jd || !mag) {
                answer.notATable = true;
                return;
            }
            colJd = *jd;
            colMag = *mag;
            // A row must reach the further of the two required columns: with JD at 0 and mag at 4
            // it needs five fields. Shorter rows are counted as unreadable.
            needed = std::max(colJd, colMag) + 1;
            haveHeader = true;
            return;
        }
        if (fields.size() < needed) {
            ++set.unreadable;
            return;
        }
        // A column missing from the header and a row too short to hold it both read as an empty
        // field, so the code below needs no separate checks.
        auto field = [&](const std::optional<std::size_t>& c) -> std::string_view {
            return c && *c < fields.size() ? trimView(fields[*c]) : std::string_view{};
        };
        const std::optional<double> jd = tryReadNumber(fields[colJd]);
        std::optional<MagnitudeText> mag = readMagnitude(fields[colMag]);
        if (!jd || !std::isfinite(*jd) || !mag) {
            ++set.unreadable;
            return;
        }
        Measure m;
        m.jd = UtcJd(*jd);
        m.magnitude = mag->value;
        // A limit can be marked in the magnitude itself or in its own column; either is enough.
        m.fainterThan = mag->fainterThan || field(colFainter) == "1";
        const std::string_view codes = field(colComment);
        m.uncertain = mag->uncertain || codes.find_first_of("Zz") != std::string_view::npos;
        m.discrepant = field(colValidation) == "T" || field(colValidation) == "t";
        m.source = MeasureSource::AAVSO;
        // An uncertainty that is missing, zero, negative or not finite leaves the field at its
        // default.
        if (const std::optional<double> u = tryReadNumber(field(colUncert)))
            if (std::isfinite(*u) && *u > 0) m.uncertainty = *u;
        const std::string_view band = field(colBand);
        m.band = set.bandIndex(band.empty() ? std::string_view("?") : band);
        // The observer comes from the first of these columns that is not empty: the name, then
        // "by", then the code.
        std::string_view observer = field(colName);
        if (observer.empty()) observer = field(colBy);
        if (observer.empty()) observer = field(colCode);
        // Consecutive lines often come from one observer: skip the hashing then.
        if (!haveLastObserver || observer != lastObserverText) {
            std::string clean(observer);
            for (char& c : clean)
                if (static_cast<unsigned char>(c) < 0x20) c = ' ';
            // The comparison uses the raw text, not the cleaned name, so a repeated observer with
            // control bytes is still recognised. lastObserverText points into `text`, which
            // outlives the loop. The separate flag is needed because a first observer may be empty
            // and would equal the initial view.
            lastObserver = set.observerIndex(clean);
            lastObserverText = observer;
            haveLastObserver = true;
        }
        m.observer = lastObserver;
        set.measures.push_back(m);
    });
    if (!haveHeader) answer.notATable = true;
    if (answer.notATable) {
        answer.set = MeasureSet{};
    }
    return answer;
}

// The result has one phase per measure, in the same order, or is empty when the period or the
// epoch cannot be used. Callers must allow for the empty case before pairing the two lists.
std::vector<double> foldPhases(const std::vector<Measure>& measures, const Ephemeris& e,
                               const CorrectionAt& correction) {
    std::vector<double> phases;
    if (!(e.period() > 0) || !std::isfinite(e.period()) || !std::isfinite(e.epochReduced()))
        return phases;
    phases.resize(measures.size());
    for (std::size_t i = 0; i < measures.size(); ++i) {
        const UtcJd t = measures[i].jd;
        const Hjd h = correction ? correction(t).toHeliocentric(t) : uncorrectedHeliocentric(t);
        phases[i] = e.phaseAt(h);
    }
    return phases;
}

PredictedMarks predictedMarks(const Ephemeris& e, UtcJd from, UtcJd to,
                              const CorrectionAt& correction, std::size_t cap) {
    PredictedMarks marks;
    // Set before the early returns, so the kind of extremum is known even when no instant is
    // listed.
    marks.minima = e.kind() == EpochKind::Minimum;
    if (!e.predictsInstants() || !(from <= to)) return marks;
    const HeliocentricCorrection c0 = correction ? correction(from) : HeliocentricCorrection{};
    const HeliocentricCorrection c1 = correction ? correction(to) : HeliocentricCorrection{};
    // The correction is at most 8.3 minutes: a margin of a hundredth of a day on each side.
    const Hjd first = c0.toHeliocentric(from) - 0.01, last = c1.toHeliocentric(to) + 0.01;
    // Estimates the number of cycles before the loop, so that a tiny period cannot make it run for
    // ages. With a cap of 100 and a period of one day, 300 days give about 300 cycles, above 102.
    // The 2 allows for the margins and the cycles at the ends; the exact count is checked
    // afterwards.
    if (!((last - first) / e.period() <= static_cast<double>(cap) + 2)) {
        marks.tooMany = true;
        return marks;
    }
    // Rounding outwards takes in the cycles at both ends: from 3.4 to 7.2 it tries 3 to 8, and the
    // test on `t` drops those outside the interval.
    for (double n = std::floor(e.cycleAt(first)); n <= std::ceil(e.cycleAt(last)); n += 1.0) {
        const Hjd h = e.at(n);
        // The ephemeris gives a heliocentric instant, while the axis is in observer's time. The
        // correction is looked up at the heliocentric date, which is close enough to the instant
        // being sought.
        const UtcJd t = correction ? correction(UtcJd(h.jd())).toGeocentric(h) : UtcJd(h.jd());
        if (t >= from && t <= to) marks.times.push_back(t);
    }
    // All or nothing: a list cut at the cap would look like a complete one.
    if (marks.times.size() > cap) {
        marks.times.clear();
        marks.tooMany = true;
    }
    return marks;
}

// Pieces are whole calendar years even when the range starts or ends within one, so a cached year
// does not depend on the range asked for. A range from June 2009 to March 2011 gives three pieces.
std::vector<YearPiece> yearPieces(double fromJd, double toJd) {
    std::vector<YearPiece> pieces;
    if (!std::isfinite(fromJd) || !std::isfinite(toJd) || fromJd > toJd) return pieces;
    const int first = civilOf(fromJd, 60).year;
    const int last = civilOf(toJd, 60).year;
    // Bounds the number of requests and files that one range can cause; a wider range gives no
    // pieces at all.
    if (last - first > 500) return pieces;
    for (int y = first; y <= last; ++y) {
        YearPiece p;
        p.year = y;
        // The end of one piece is the start of the next, so readers must treat the end as
        // excluded.
        p.fromJd = JulianDay(1, 1, y);
        p.toJd = JulianDay(1, 1, y + 1);
        pieces.push_back(p);
    }
    return pieces;
}

// The inverse of the catalogue's padded form: "V0398" with "Lyr" gives "V398 Lyr".
std::string aidStarName(std::string_view name, std::string_view abbrev) {
    std::string n = trim(name);
    if (n.size() > 1 && (n[0] == 'V' || n[0] == 'v') && n[1] == '0') {
        std::size_t digits = 1;
        while (digits < n.size() && n[digits] >= '0' && n[digits] <= '9') ++digits;
        // Zeros are dropped only when everything after the V is a digit; other designations keep
        // theirs.
        if (digits == n.size()) {
            // Stops before the last character, so at least one digit remains.
            std::size_t z = 1;
            while (z + 1 < n.size() && n[z] == '0') ++z;
            n = n.substr(0, 1) + n.substr(z);
        }
    }
    // A VSX designation that names no constellation is the whole name.
    const std::string a = trim(abbrev);
    return a.empty() ? n : n + " " + a;
}

// The name is percent-encoded because it normally contains a blank. One decimal is enough for the
// dates, since midnight falls on a half day in Julian dates.
std::string aidRequestUrl(std::string_view base, std::string_view starName, const YearPiece& p) {
    std::string url(withoutTrailingSlash(trimView(base)));
    url += "?view=api.delim&ident=";
    appendPercentEncoded(url, starName);
    url += "&fromjd=";
    url += trim(fixed(p.fromJd, 0, 1));
    url += "&tojd=";
    url += trim(fixed(p.toJd, 0, 1));
    url += "&delimiter=";
    // The same delimiter that readAidMeasures uses by default; the two must stay in step.
    url += kAidDelimiter;
    return url;
}

// Each star has one folder with one subfolder per source: RR and Lyr give RR_Lyr/afoev under the
// cache folder. Without a constellation the underscore is left out.
std::string curveCacheDir(std::string_view name, std::string_view abbrev, MeasureSource source) {
    std::string star = trim(name);
    if (!trimView(abbrev).empty()) star += "_" + trim(abbrev);
    for (char& c : star)
        if (!isSafeNameByte(static_cast<unsigned char>(c))) c = '_';
    return (std::filesystem::path(kCurveCacheDir) / star /
            (source == MeasureSource::AFOEV ? "afoev" : "aavso"))
        .string();
}

namespace {

// Records the problem in the report but leaves the status and the address to the caller. A folder
// that already exists is no error.
bool ensureDirectory(const std::string& dir, SourceReport& rep) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        rep.file = FileProblem{FileProblem::Action::Write, dir,
                               FileReplacement::Failure::CannotCreate, ec.value()};
        return false;
    }
    return true;
}

// The folders of a star's cache that hold nothing (a fetch that failed), up to and including
// the cache folder itself, go: nothing is left that holds nothing.
void removeEmptyFolders(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
        // The climb ends at the first folder that holds something or cannot be removed; its
        // parents cannot be empty then.
        if (!fs::is_directory(p, ec) || !fs::is_empty(p, ec) || !fs::remove(p, ec)) return;
        if (p == fs::path(kCurveCacheDir)) return;
    }
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Fetches one answer into the cache file `file`: through a temporary of its own, kept only when
// the answer ended properly (its stated length, or a last line with its end: a connection
// closed in the middle of a line is no answer) and renamed over the piece only then, so that a
// failed or cut transfer leaves the piece there before.
FetchResult fetchPiece(const CurveFetch& fetch, const std::string& address,
                       const std::string& file) {
    FetchResult notStored;
    notStored.notStored = file;
    // Created beside the target so that the rename stays within one file system.
    const std::string temp = makeTemporaryBeside(file);
    if (temp.empty()) return notStored;
    FetchResult got = fetch ? fetch(address, temp) : FetchResult{};
    // Without a stated length, the last byte decides. An empty file passes, because an empty
    // answer is a valid one.
    if (got.ok && !got.endKnown) {
        const std::optional<std::string> text = readFile(temp);
        if (!text || (!text->empty() && text->back() != '\n' && text->back() != '\r')) {
            got = FetchResult{};
            got.cutShort = true;
        }
    }
    if (got.ok && std::rename(temp.c_str(), file.c_str()) != 0) got = notStored;
    if (!got.notStored.empty()) got.notStored = file;  // the piece, not its temporary
    std::error_code ec;
    // After a successful rename there is nothing left under this name; in the other cases this
    // clears the leftover.
    std::filesystem::remove(temp, ec);
    return got;
}

SourceReport loadAfoev(const CurveRequest& r, const std::vector<std::string>& observers,
                       const CurveFetch& fetch, MeasureSet& into) {
    SourceReport rep;
    rep.source = MeasureSource::AFOEV;
    const std::string dir = curveCacheDir(r.name, r.abbrev, MeasureSource::AFOEV);
    const std::string file = (std::filesystem::path(dir) / "archive.txt").string();
    const std::string remote = afoevRemotePath(trim(r.abbrev), trim(r.name));
    // Only for messages: the fetch itself receives the remote path without the server.
    const std::string shown = std::string(withoutTrailingSlash(trimView(r.afoevServer))) + remote;
    if (!r.refresh && fileExists(file)) {
        rep.fromCache = true;
    } else {
        rep.address = shown;
        if (!ensureDirectory(dir, rep)) {
            rep.status = SourceStatus::Failed;
            return rep;
        }
        const FetchResult got = fetchPiece(fetch, remote, file);
        if (!got.ok) {
            rep.status = got.cancelled ? SourceStatus::Cancelled : SourceStatus::Failed;
            rep.why = got.why;
            rep.cutShort = got.cutShort;
            rep.notStored = got.notStored;
            // The archive fetched before still shows.
            if (!fileExists(file)) {
                removeEmptyFolders(dir);
                return rep;
            }
            // The status stays failed or cancelled while the older file is still shown, and the
            // report then says that the measures come from the cache.
            rep.fromCache = true;
        }
    }
    const std::optional<std::string> text = readFile(file);
    if (!text) {
        rep.status = SourceStatus::Failed;
        rep.address = shown;
        rep.file = whyUnreadable(file);
        return rep;
    }
    MeasureSet set = readAfoevMeasures(*text, observers);
    // Counted over the whole file, before the range is applied.
    rep.unreadable = set.unreadable;
    set.keepRange(r.fromJd, r.toJd);
    rep.measures = static_cast<int>(set.measures.size());
    // Only a successful read may turn into "no measures"; a failed or cancelled transfer keeps its
    // own status.
    if (rep.status == SourceStatus::Read && rep.measures == 0)
        rep.status = SourceStatus::NoMeasures;
    into.append(set);
    return rep;
}

SourceReport loadAavso(const CurveRequest& r, const CurveFetch& fetch, MeasureSet& into) {
    SourceReport rep;
    rep.source = MeasureSource::AAVSO;
    const std::string dir = curveCacheDir(r.name, r.abbrev, MeasureSource::AAVSO);
    const std::string star = aidStarName(r.name, r.abbrev);
    bool allEmpty = true, anyFetched = false;
    // After the first failed or cancelled transfer nothing more is fetched, but the pieces the
    // cache holds still show.
    bool stopped = false;
    MeasureSet kept;
    for (const YearPiece& piece : yearPieces(r.fromJd, r.toJd)) {
        const std::string file =
            (std::filesystem::path(dir) / (intText(piece.year) + ".txt")).string();
        const std::string url = aidRequestUrl(r.aidBase, star, piece);
        if (!stopped && (r.refresh || !fileExists(file))) {
            FetchResult got;
            if (!ensureDirectory(dir, rep)) {
                rep.status = SourceStatus::Failed;
                rep.address = url;
                return rep;
            }
            got = fetchPiece(fetch, url, file);
            if (!got.ok) {
                rep.status = got.cancelled ? SourceStatus::Cancelled : SourceStatus::Failed;
                rep.address = url;
                rep.why = got.why;
                rep.cutShort = got.cutShort;
                rep.notStored = got.notStored;
                stopped = true;
            } else {
                anyFetched = true;
            }
        }
        // After a failed transfer an older copy of this year is still used; without one the year
        // is skipped.
        if (!fileExists(file)) continue;
        const std::optional<std::string> text = readFile(file);
        if (!text) {
            // Only the first problem is reported. `stopped` both ends the fetching and protects
            // the status already set.
            if (!stopped) {
                rep.status = SourceStatus::Failed;
                rep.address = url;
                rep.file = whyUnreadable(file);
                stopped = true;
            }
            continue;
        }
        AidAnswer answer = readAidMeasures(*text);
        if (answer.notATable) {
            std::error_code ec;
            // Removed so that the next run asks for this year again and does not find the bad
            // answer in the cache.
            std::filesystem::remove(file, ec);
            if (!stopped) {
                rep.status = SourceStatus::NotATable;
                rep.address = url;
                stopped = true;
            }
            continue;
        }
        // One answer that is not blank proves that the database knows the star.
        if (!answer.empty) allEmpty = false;
        rep.unreadable += answer.set.unreadable;
        // Each piece answers for its own year only, so a measure on a boundary is kept once.
        answer.set.measures.erase(
            std::remove_if(answer.set.measures.begin(), answer.set.measures.end(),
                           [&](const Measure& m) {
                               // A measure at exactly 2455197.5, the start of 2010, belongs to the
                               // piece of 2010 and is dropped from that of 2009.
                               return !(m.jd.jd() >= piece.fromJd && m.jd.jd() < piece.toJd);
                           }),
            answer.set.measures.end());
        kept.append(answer.set);
    }
    // True only when no piece was fetched in this run; a mixture of old and new pieces does not
    // count as cached.
    rep.fromCache = !anyFetched;
    if (stopped) removeEmptyFolders(dir);
    // The pieces cover whole years, so the requested range is applied only here, before the counts
    // are taken.
    kept.keepRange(r.fromJd, r.toJd);
    rep.measures = static_cast<int>(kept.measures.size());
    rep.discrepant = static_cast<int>(std::count_if(kept.measures.begin(), kept.measures.end(),
                                                    [](const Measure& m) { return m.discrepant; }));
    if (!stopped) {
        if (rep.measures > 0)
            rep.status = SourceStatus::Read;
        else
            rep.status = allEmpty ? SourceStatus::UnknownStar : SourceStatus::NoMeasures;
    }
    into.append(kept);
    return rep;
}

}  // namespace

// Reports come in the order AFOEV, AAVSO, one per source asked for, and a failure of the first
// does not prevent the second. The loaders append one block each, so the sort has to come after
// both.
LightCurveData loadLightCurve(const CurveRequest& request,
                              const std::vector<std::string>& observers, const CurveFetch& ftpFetch,
                              const CurveFetch& httpFetch) {
    LightCurveData data;
    if (request.afoev) data.reports.push_back(loadAfoev(request, observers, ftpFetch, data.set));
    if (request.aavso) data.reports.push_back(loadAavso(request, httpFetch, data.set));
    data.set.sortByDate();
    return data;
}

// Builds the line in a fixed order: source, outcome, measures kept after a failure, unreadable
// lines, cache note. For example "AAVSO: 12 measures (1 discrepant), 3 unreadable lines (cache)".
std::string sourceReportText(const SourceReport& r, bool english) {
    std::string out(sourceName(r.source));
    out += english ? ": " : " : ";
    switch (r.status) {
        case SourceStatus::Read:
            out += intText(r.measures);
            out += english ? (r.measures == 1 ? " measure" : " measures")
                           : (r.measures == 1 ? " mesure" : " mesures");
            if (r.discrepant > 0) {
                out += " (";
                out += intText(r.discrepant);
                out += english ? " discrepant"
                               : (r.discrepant == 1 ? " discordante" : " discordantes");
                out += ")";
            }
            break;
        case SourceStatus::NoMeasures:
            out += english ? "no measures" : "aucune mesure";
            break;
        case SourceStatus::UnknownStar:
            out += english ? "star unknown to the database" : "étoile inconnue de la base";
            break;
        case SourceStatus::Failed:
            out += english ? "failed to fetch\n" : "échec de la récupération de\n";
            out += r.address;
            // The reason after a colon: its own brackets (a host, a code) stay single.
            if (r.cutShort)
                out += english ? ": cut short" : " : transfert interrompu";
            else if (r.file)
                out += (english ? ": " : " : ") + fileProblemText(*r.file, !english);
            else if (!r.notStored.empty())
                out += (english ? ": unable to write the file "
                                : " : impossible d'écrire le fichier ") +
                       r.notStored;
            else if (!r.why.empty())
                out += (english ? ": " : " : ") + r.why;
            break;
        case SourceStatus::Cancelled:
            out += english ? "cancelled" : "annulé";
            break;
        case SourceStatus::NotATable:
            out += english ? "no table of measures in the answer of\n"
                           : "pas de table de mesures dans la réponse de\n";
            out += r.address;
            break;
    }
    // These outcomes cut the work short, yet pieces from the cache may still have given measures,
    // which are then mentioned.
    const bool ended = r.status == SourceStatus::Failed || r.status == SourceStatus::Cancelled ||
                       r.status == SourceStatus::NotATable;
    if (ended && r.measures > 0) {
        out += english ? " — " : " — ";
        out += intText(r.measures);
        out += english ? (r.measures == 1 ? " measure from the cache" : " measures from the cache")
                       : (r.measures == 1 ? " mesure du cache" : " mesures du cache");
    }
    if (r.unreadable > 0) {
        out += ", ";
        out += intText(r.unreadable);
        out += english ? (r.unreadable == 1 ? " unreadable line" : " unreadable lines")
                       : (r.unreadable == 1 ? " ligne illisible" : " lignes illisibles");
    }
    // Left out after a failure or a cancellation, where the text above already names the cache.
    if (r.fromCache && (r.status == SourceStatus::Read || r.status == SourceStatus::NoMeasures ||
                        r.status == SourceStatus::UnknownStar))
        out += english ? " (cache)" : " (cache)";
    return out;
}

// Five decimals of a day are a little under a second. Only band and observer are free text and
// need quoting; the other fields cannot contain a comma.
std::string measuresCsv(const MeasureSet& set) {
    std::string out = "JD,Date,Magnitude,FainterThan,Uncertain,Uncertainty,Band,Observer,Source";
    out += CRLF;
    for (const Measure& m : set.measures) {
        out += trim(fixed(m.jd.jd(), 0, 5));
        out += ',';
        out += civilText(m.jd.jd());
        out += ',';
        out += trim(fixed(m.magnitude, 0, 3));
        out += m.fainterThan ? ",1" : ",0";
        out += m.uncertain ? ",1," : ",0,";
        // An unknown uncertainty leaves the field empty, and the comma after it keeps the columns
        // aligned.
        if (m.uncertainty > 0) out += trim(fixed(m.uncertainty, 0, 3));
        out += ',';
        out += csvField(set.bandOf(m));
        out += ',';
        out += csvField(set.observerOf(m));
        out += ',';
        out += sourceName(m.source);
        out += CRLF;
    }
    return out;
}

// Works on a copy, so the caller can show the discrepant measures again. The name lists stay
// complete, which keeps the indexes valid.
MeasureSet withoutDiscrepant(const MeasureSet& set) {
    MeasureSet kept = set;
    std::erase_if(kept.measures, [](const Measure& m) { return m.discrepant; });
    return kept;
}

}  // namespace taliven
