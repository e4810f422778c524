// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/constellation_finder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "catalogue/catalogue.h"
#include "catalogue/textutil.h"

namespace taliven {

// The boundaries' text, built into the program from data/constellation-boundaries-b1875.dat.
extern const char kConstellationBoundariesText[];

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// P = R3(-z) R2(theta) R3(-zeta), the rotation from the mean equator of J2000 to that of the
// epoch t Julian centuries after J2000 (Lieske et al. 1977, the angles from the fixed epoch).
Matrix precessionFromJ2000(double t) {
    // Turns arcseconds, in which the three angle polynomials are written, into the radians that
    // sin and cos take.
    constexpr double arcsec = std::numbers::pi / (180.0 * 3600.0);
    const double zeta = (2306.2181 + (0.30188 + 0.017998 * t) * t) * t * arcsec;
    const double z = (2306.2181 + (1.09468 + 0.018203 * t) * t) * t * arcsec;
    const double theta = (2004.3109 - (0.42665 + 0.041833 * t) * t) * t * arcsec;
    const double cz = std::cos(zeta), sz = std::sin(zeta);
    const double cZ = std::cos(z), sZ = std::sin(z);
    const double ct = std::cos(theta), st = std::sin(theta);
    return {{{cZ * ct * cz - sZ * sz, -cZ * ct * sz - sZ * cz, -cZ * st},
             {sZ * ct * cz + cZ * sz, -sZ * ct * sz + cZ * cz, -sZ * st},
             {st * cz, -st * sz, ct}}};
}

// B1875.0 is JD 2405889.258550475 (Besselian epochs count tropical years from B1900.0,
// JD 2415020.31352).
const Matrix& toB1875() {
    // t comes to about -1.25, since B1875.0 lies before J2000. The matrix is made at the first
    // call and then shared, so each position costs only nine products.
    static const Matrix m = precessionFromJ2000((2405889.258550475 - 2451545.0) / 36525.0);
    return m;
}

constexpr double kDegrees = 180.0 / std::numbers::pi;

// The number is the abbreviation's place in kConstellationAbbrevs plus one, which leaves 0 free
// for "not known". The match is exact, letter case included.
int constellationNumber(std::string_view abbrev) {
    for (std::size_t i = 0; i < kConstellationAbbrevs.size(); ++i)
        if (abbrev == kConstellationAbbrevs[i]) return static_cast<int>(i) + 1;
    return 0;
}

// One row of the text: right ascensions in hours, raHigh itself left out, and the lower
// declination in degrees. The row has no upper bound; the order of painting in fromText settles
// that.
struct Row {
    double raLow, raHigh, decLow;
    int constellation;
};

// A band's right ascensions as painted so far: pieces [start, end) of one constellation.
struct Span {
    double start, end;
    int constellation;
};

// Lays a row over the spans, the newer covering the older. With [0, 24) of constellation 3, a row
// 5..7 of constellation 9 leaves [0, 5) of 3, [5, 7) of 9 and [7, 24) of 3. The spans never
// overlap, before or after.
void paint(std::vector<Span>& spans, const Row& row) {
    std::vector<Span> out;
    out.reserve(spans.size() + 2);
    for (const Span& s : spans) {
        // Spans that only touch the row at an end are kept whole, as the ends are not included.
        if (s.end <= row.raLow || s.start >= row.raHigh) {
            out.push_back(s);
            continue;
        }
        if (s.start < row.raLow) out.push_back({s.start, row.raLow, s.constellation});
        if (s.end > row.raHigh) out.push_back({row.raHigh, s.end, s.constellation});
    }
    out.push_back({row.raLow, row.raHigh, row.constellation});
    // The new span was added last, but fromText walks the spans from 0h upwards to find gaps, so
    // they must be in order of start.
    std::sort(out.begin(), out.end(),
              [](const Span& a, const Span& b) { return a.start < b.start; });
    spans = std::move(out);
}

}  // namespace

// Goes through a unit vector: rotated by the matrix, then read back as angles. The declination
// comes from atan2 with hypot rather than asin, which loses digits near the poles.
SkyPosition precessJ2000ToB1875(SkyPosition p) {
    const double a = p.ra / kDegrees, d = p.dec / kDegrees;
    const double v[3] = {std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
    const Matrix& m = toB1875();
    double w[3];
    for (int i = 0; i < 3; ++i) w[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    double ra = std::atan2(w[1], w[0]) * kDegrees;
    if (ra < 0) ra += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which is brought back to 0.
    if (ra >= 360.0) ra -= 360.0;
    return {ra, std::atan2(w[2], std::hypot(w[0], w[1])) * kDegrees};
}

// Reads and checks the rows first, then turns them into bands from the south pole up. The first
// error ends the reading; one found among the rows leaves the finder without bands, and such a
// finder answers 0.
ConstellationFinder::Built ConstellationFinder::fromText(std::string_view text) {
    Built built;
    std::vector<Row> rows;
    int lineNumber = 0;
    for (const std::string& line : splitLines(text)) {
        ++lineNumber;
        const std::string_view l = trimView(line);
        if (l.empty() || l.front() == '#') continue;
        std::string_view words[4];
        std::size_t n = 0, pos = 0;
        // Counts up to five words though only four are kept, so that a row with a word too many
        // fails the n == 4 test below.
        while (pos < l.size() && n < 5) {
            while (pos < l.size() && isBlank(static_cast<unsigned char>(l[pos]))) ++pos;
            const std::size_t b = pos;
            while (pos < l.size() && !isBlank(static_cast<unsigned char>(l[pos]))) ++pos;
            if (pos > b) {
                if (n < 4) words[n] = l.substr(b, pos - b);
                ++n;
            }
        }
        const auto lo = tryReadNumber(words[0]), hi = tryReadNumber(words[1]),
                   dec = tryReadNumber(words[2]);
        const int c = n == 4 ? constellationNumber(words[3]) : 0;
        if (!lo || !hi || !dec || c == 0 || *lo < 0 || *hi > 24 || *lo >= *hi || *dec < -90 ||
            *dec > 90) {
            built.error = "line " + std::to_string(lineNumber) + ": not a boundary row";
            return built;
        }
        // Rows must come with declinations falling or equal, because the grouping into bands below
        // looks only at neighbouring rows.
        if (!rows.empty() && *dec > rows.back().decLow) {
            built.error = "line " + std::to_string(lineNumber) + ": declinations out of order";
            return built;
        }
        rows.push_back({*lo, *hi, *dec, c});
    }
    if (rows.empty() || rows.back().decLow != -90) {
        built.error = "no row reaches the south pole";
        return built;
    }
    // A position takes the first row at or below its declination holding its right ascension.
    // From the south pole up, each band adds the rows of its lower bound, which come before every
    // row of the bands below: painted last, and the first of them last of all.
    ConstellationFinder& f = built.finder;
    std::vector<Span> spans;
    // Each turn takes the group of rows [begin, end) that share a lower bound, starting from the
    // end of the table. The spans carry over from band to band, so a row reaches north until
    // another is painted over it.
    for (std::size_t end = rows.size(); end > 0;) {
        std::size_t begin = end;
        while (begin > 0 && rows[begin - 1].decLow == rows[end - 1].decLow) --begin;
        for (std::size_t i = end; i > begin; --i) paint(spans, rows[i - 1]);
        f.bandFloor_.push_back(rows[begin].decLow);
        f.bandStart_.push_back(static_cast<std::uint32_t>(f.pieces_.size()));
        double at = 0;
        for (const Span& s : spans) {
            if (s.start > at) f.pieces_.push_back({at, 0});  // a gap: no constellation
            // Neighbouring spans of one constellation become one piece. The size test comes first:
            // while the band has no piece yet, back() would be the previous band's last piece, or
            // nothing at all in the first band.
            if (f.pieces_.size() == f.bandStart_.back() ||
                f.pieces_.back().constellation != s.constellation)
                f.pieces_.push_back({s.start, static_cast<std::uint8_t>(s.constellation)});
            at = s.end;
        }
        if (at < 24) f.pieces_.push_back({at, 0});
        end = begin;
    }
    // The closing entry lets bandStart_[k + 1] end the last band like the others.
    f.bandStart_.push_back(static_cast<std::uint32_t>(f.pieces_.size()));
    // The sine rises all the way from -90 to 90 degrees, so these stay ascending and at() can
    // search them without an asin.
    for (double d : f.bandFloor_) f.bandFloorSine_.push_back(std::sin(d / kDegrees));
    f.bandFloorSine_.front() = -1;  // the pole itself
    for (const Piece& p : f.pieces_)
        if (p.constellation == 0) {
            built.error = "the rows leave part of the sky without a constellation";
            return built;
        }
    return built;
}

const ConstellationFinder& ConstellationFinder::standard() {
    // Made at the first call and kept for the rest of the program, so the reference stays valid.
    static const ConstellationFinder finder = fromText(kConstellationBoundariesText).finder;
    return finder;
}

// The search finds the first piece starting after ra, and the one before it holds ra. With starts
// 0, 5 and 7, both 5 and 6.9 fall in the piece at 5.
int ConstellationFinder::inBand(std::size_t k, double ra) const {
    const auto first = pieces_.begin() + bandStart_[k], last = pieces_.begin() + bandStart_[k + 1];
    const auto piece =
        std::upper_bound(first, last, ra, [](double r, const Piece& x) { return r < x.raStart; });
    return piece == first ? first->constellation : (piece - 1)->constellation;
}

int ConstellationFinder::atB1875(SkyPosition p) const {
    if (bandFloor_.empty()) return 0;
    double ra = p.ra / 15.0;
    // Written as a negation so that NaN enters too. fmod keeps the sign: -25 hours becomes -1, and
    // the next line makes it 23.
    if (!(ra >= 0 && ra < 24.0)) ra = std::fmod(ra, 24.0);  // (fmod is slow: rarely needed)
    if (ra < 0) ra += 24.0;
    if (!(ra < 24.0)) ra = 0;  // NaN, or a rounding up to 24
    // A floor equal to the declination counts as reached, so a band includes its lower bound.
    // Anything below -90 is put in the first band.
    const auto band = std::upper_bound(bandFloor_.begin(), bandFloor_.end(), p.dec);
    return inBand(
        band == bandFloor_.begin() ? 0 : static_cast<std::size_t>(band - bandFloor_.begin()) - 1,
        ra);
}

// As atB1875 of the precessed place, with the band found from the sine of the declination.
int ConstellationFinder::at(SkyPosition j2000) const {
    if (bandFloor_.empty()) return 0;
    const double a = j2000.ra / kDegrees, d = j2000.dec / kDegrees;
    const double cd = std::cos(d);
    const double v[3] = {cd * std::cos(a), cd * std::sin(a), std::sin(d)};
    const Matrix& m = toB1875();
    double w[3];
    for (int i = 0; i < 3; ++i) w[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    double ra = std::atan2(w[1], w[0]) * (12.0 / std::numbers::pi);
    if (ra < 0) ra += 24.0;
    if (!(ra < 24.0)) ra = 0;
    // w[2] is the sine of the B1875 declination, compared directly with the floors' sines.
    // Rounding just below -1 still lands in the first band.
    const auto band = std::upper_bound(bandFloorSine_.begin(), bandFloorSine_.end(), w[2]);
    return inBand(band == bandFloorSine_.begin()
                      ? 0
                      : static_cast<std::size_t>(band - bandFloorSine_.begin()) - 1,
                  ra);
}

// Tests a box in right ascension and declination that encloses the circle. A boundary crossing
// only a corner of the box therefore gives 0 as well, while a number is given only when the whole
// box agrees.
int ConstellationFinder::onlyOneWithin(SkyPosition centre, double radius) const {
    if (bandFloor_.empty() || !(radius >= 0)) return 0;
    const SkyPosition b = precessJ2000ToB1875(centre);
    // Far beyond the rounding of at()'s own arithmetic.
    constexpr double kSlack = 1e-6;
    const double r = radius + kSlack;
    // Besides keeping off the poles, this keeps sin(r) below cos(dec), so the asin below has an
    // argument under 1.
    if (std::fabs(b.dec) + r >= 89.0) return 0;
    // The circle's widest reach in right ascension.
    const double reach =
        std::asin(std::sin(r / kDegrees) / std::cos(b.dec / kDegrees)) * kDegrees + kSlack;
    // The reach grows with declination: at 60 degrees a radius of 1 degree spans about 2 degrees
    // of right ascension to each side.
    const double raLow = (b.ra - reach) / 15.0, raHigh = (b.ra + reach) / 15.0;
    // A range across 0h would need two searches in each band, so it is answered with 0.
    if (raLow < 0 || raHigh >= 24.0) return 0;
    const auto bandOf = [&](double sine) {
        const auto band = std::upper_bound(bandFloorSine_.begin(), bandFloorSine_.end(), sine);
        return band == bandFloorSine_.begin()
                   ? std::size_t{0}
                   : static_cast<std::size_t>(band - bandFloorSine_.begin()) - 1;
    };
    const std::size_t k0 = bandOf(std::sin((b.dec - r) / kDegrees)),
                      k1 = bandOf(std::sin((b.dec + r) / kDegrees));
    int found = 0;
    for (std::size_t k = k0; k <= k1; ++k) {
        const auto first = pieces_.begin() + bandStart_[k],
                   last = pieces_.begin() + bandStart_[k + 1];
        // Starts from the piece that holds raLow, then goes on through those starting up to
        // raHigh.
        auto piece = std::upper_bound(first, last, raLow,
                                      [](double ra, const Piece& x) { return ra < x.raStart; });
        if (piece != first) --piece;
        for (; piece != last && piece->raStart <= raHigh; ++piece) {
            if (found == 0) found = piece->constellation;
            if (piece->constellation != found) return 0;
        }
    }
    return found;
}

}  // namespace taliven
