// SPDX-License-Identifier: GPL-3.0-or-later
// Measures for light curves: a star's past magnitudes from the AFOEV archive file and from the
// AAVSO International Database, read into one record, folded on the elements, with the maxima
// (or minima) the elements predict, the request addresses, the per-star cache and the CSV export.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/settings.h"
#include "catalogue/calendar.h"
#include "catalogue/ephemeris.h"
#include "catalogue/files.h"

namespace taliven {

enum class MeasureSource : std::uint8_t { AFOEV, AAVSO };

std::string_view sourceName(MeasureSource s);  // "AFOEV", "AAVSO"

struct Measure {
    UtcJd jd;                // geocentric Julian date, as observers give it
    double magnitude = 0;    // for a fainter-than measure, the limit the star was fainter than
    double uncertainty = 0;  // magnitudes, 0 when not given
    bool fainterThan = false;
    bool uncertain = false;  // written with ":" after the magnitude, or the comment code Z
    // Flagged discrepant by the database's validation ("T": to be used with extreme caution):
    // drawn apart, and left out of any analysis unless asked for.
    bool discrepant = false;
    MeasureSource source = MeasureSource::AFOEV;
    std::uint32_t band = 0;      // index into MeasureSet::bands
    std::uint32_t observer = 0;  // index into MeasureSet::observers
};

// Measures with their band and observer names kept once each (a busy star has 100,000 measures
// from a few hundred observers in a dozen bands).
class MeasureSet {
  public:
    std::vector<Measure> measures;
    std::vector<std::string> bands;      // band or method names, in order of first appearance
    std::vector<std::string> observers;  // observer names (or codes when no name is known)
    int unreadable = 0;                  // lines skipped because they could not be read

    std::uint32_t bandIndex(std::string_view name);
    std::uint32_t observerIndex(std::string_view name);
    const std::string& bandOf(const Measure& m) const { return bands[m.band]; }
    const std::string& observerOf(const Measure& m) const { return observers[m.observer]; }

    // Adds the measures of `other` (with its names) and its count of unreadable lines.
    void append(const MeasureSet& other);
    // Keeps the measures with from <= jd <= to.
    void keepRange(double fromJd, double toJd);
    // Orders the measures by date (stable: same-date measures keep their order).
    void sortByDate();

  private:
    std::unordered_map<std::string, std::uint32_t> bandIds_, observerIds_;
};

// The band shown for an AFOEV method code (column 14): "Vis." for a blank (the AAVSO's name for
// visual estimates, so both sources share the series), "V", "B", "R", "I", "U" for the filtered
// photoelectric and CCD codes, "CV" for unfiltered CCD, the method's words for the others, and
// "?" followed by the code for a code the archive does not define.
std::string afoevBand(char code);

// An AFOEV archive file: observer code in columns 1-3, date (a full Julian date, or one less
// 2400000) in 4-13, method code in 14, magnitude in 15-20 ("<" before it for a fainter-than
// measure, ":" after it for an uncertain one). Blank lines are skipped silently; any other line
// that does not give a date and a magnitude counts as unreadable. Observer names come from the
// observer list (name in characters 1-30, code in 31-33, the later item of a code winning).
MeasureSet readAfoevMeasures(std::string_view text, const std::vector<std::string>& observers);

inline constexpr std::string_view kAidDelimiter = "@@@";

struct AidAnswer {
    MeasureSet set;
    bool empty = false;      // nothing at all: the database's answer for a star it does not know
    bool notATable = false;  // text without a header naming the JD and mag columns (error page)
};

// An answer of the AAVSO International Database (view=api.delim): a header line naming the
// columns, then one observation a line, fields separated by `delimiter` (observer names hold
// commas, hence a three-character one). The real answer has 27 columns: JD, mag, uncert, band,
// by, comCode, compStar1, compStar2, charts, comment, transformed, airmass, val, cmag, kmag,
// starName, obsAffil, mtype, adsRef, digitizer, credit, obsID, fainterThan, obsType, software,
// obsName, obsCountry. Columns read, found by their names (compared without letter case): JD, mag
// ("<" before it for a fainter-than), uncert, band, fainterThan (1 for a fainter-than measure),
// comCode (the Visual comment codes: Z for an uncertain magnitude), val (T for a discrepant
// measure), obsName, and the observer's code when the name is empty (by, or obsCode). A line with
// fewer fields than the JD and mag columns need, or whose JD or mag does not read, counts as
// unreadable.
AidAnswer readAidMeasures(std::string_view text, std::string_view delimiter = kAidDelimiter);

// The star's heliocentric correction at a measure's date (the sky code's, interpolated).
using CorrectionAt = std::function<HeliocentricCorrection(UtcJd)>;

// Phases in [0, 1) of every measure folded on the ephemeris in heliocentric time: each
// measure's date moved to the Sun by the correction, then the fraction of its cycles from the
// epoch, dates before the epoch included. Empty when the period is not above 0.
std::vector<double> foldPhases(const std::vector<Measure>& measures, const Ephemeris& e,
                               const CorrectionAt& correction);

struct PredictedMarks {
    bool minima = false;       // the marks are minima, else maxima
    bool tooMany = false;      // more than the cap fell in the range: none are given
    std::vector<UtcJd> times;  // geocentric, increasing
};

// The events of the ephemeris within [from, to] (geocentric), each at its geocentric instant
// (its heliocentric instant from the ephemeris's cycle arithmetic, moved back by the
// correction). None from a period that is a limit or a mean cycle.
PredictedMarks predictedMarks(const Ephemeris& e, UtcJd from, UtcJd to,
                              const CorrectionAt& correction, std::size_t cap = 5000);

// Calendar years of the date range, each asked for in one request (busy stars give tens of
// thousands of measures a year), so the pieces of past years are reused from the cache.
struct YearPiece {
    int year = 0;
    double fromJd = 0;  // Julian date of 1 January at 0 h
    double toJd = 0;    // that of the next 1 January
};
std::vector<YearPiece> yearPieces(double fromJd, double toJd);

// The database's name of a catalogue star: "RR Lyr", and "V398 Aql" for the catalogue's "V0398"
// (the database writes V-numbers without leading zeros).
std::string aidStarName(std::string_view name, std::string_view abbrev);

// base + "?view=api.delim&ident=" + the star's name (percent-encoded) + "&fromjd=" ... "&tojd="
// ... + "&delimiter=@@@".
std::string aidRequestUrl(std::string_view base, std::string_view starName, const YearPiece& p);

// Cache of the answers, in the working directory: "courbes/<star>/<source>/", the star's
// designation made a safe file name ("RR_Lyr"). The AFOEV file is "archive.txt" there, the
// AAVSO pieces "<year>.txt".
std::string curveCacheDir(std::string_view name, std::string_view abbrev, MeasureSource source);

// What one transfer gave: made (the file holds the answer), or why not.
struct FetchResult {
    bool ok = false;
    bool cancelled = false;
    std::string why;        // the reason of a failure, when known
    bool endKnown = false;  // the answer stated where it ends (its length): it came whole
    bool cutShort = false;  // it ended in the middle of a line
    std::string notStored;  // the cache file that could not be written
};
// Fetches `address` (a remote path for the FTP archive, a request address for the database)
// into the local `file`.
using CurveFetch = std::function<FetchResult(const std::string& address, const std::string& file)>;

struct CurveRequest {
    std::string name, abbrev;  // the catalogue star
    double fromJd = 0, toJd = 0;
    bool refresh = false;  // fetch again even when the cache holds the answers
    bool afoev = true, aavso = true;
    std::string aidBase;      // the database's address (setting URL.AID)
    std::string afoevServer;  // "host:port", named before the remote path in the failure texts
};

enum class SourceStatus { Read, NoMeasures, UnknownStar, Failed, Cancelled, NotATable };

struct SourceReport {
    MeasureSource source = MeasureSource::AFOEV;
    SourceStatus status = SourceStatus::Read;
    int measures = 0;    // kept within the date range
    int discrepant = 0;  // of those, flagged discrepant by the database
    int unreadable = 0;  // lines skipped
    bool fromCache = false;
    std::string address;  // the transfer that failed
    std::string why;
    // Said in the report's language in place of `why`: the answer stopped in a line (a closed
    // connection), or the piece could not be written to this file.
    bool cutShort = false;
    std::string notStored;
    std::optional<FileProblem> file;  // a cache file or folder that could not be made or read
};

struct LightCurveData {
    MeasureSet set;  // both sources, by date
    std::vector<SourceReport> reports;
};

// Reads each source asked for, from the cache or through the fetches (one per yearly piece for
// the database), and keeps the measures of the date range. An answer is cached only when it
// ended properly (endKnown, or its last line ended); one that is not a table is not kept. The
// first failed or cancelled transfer ends the fetching of that source, whose pieces already in
// the cache still show.
LightCurveData loadLightCurve(const CurveRequest& request,
                              const std::vector<std::string>& observers, const CurveFetch& ftpFetch,
                              const CurveFetch& httpFetch);

// One line per source for the window: "AAVSO : 120 mesures (2 discordantes), 3 lignes
// illisibles", "AFOEV : échec de la récupération de\n/pub/afoev/lyr/rr : fichier introuvable" and
// so on, in French or in English. An address begins a line of its own, so that a narrow window
// breaks the text around it rather than inside it.
std::string sourceReportText(const SourceReport& r, bool english);

// The measures as CSV (RFC 4180 quoting, CR LF): JD, date, magnitude, fainter-than, uncertain,
// uncertainty, band, observer, source.
std::string measuresCsv(const MeasureSet& set);

// The measures without those flagged discrepant, with the same names (what the curve shows and
// the analysis takes unless they are asked for).
MeasureSet withoutDiscrepant(const MeasureSet& set);

}  // namespace taliven
