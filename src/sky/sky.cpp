// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky/sky.h"

#include <erfam.h>

#include <algorithm>
#include <cmath>

#include "catalogue/calendar.h"

namespace taliven::sky {

namespace {

// Computes where stars, the Sun and the Moon stand for an observer, when they rise and set, and
// the heliocentric light-time correction, using the ERFA routines. buildAstrom prepares the
// reduction of one instant; a Frame holds it and gives exact positions for that instant. A Night
// makes Frames at spaced nodes, keeps the Sun and Moon directions, and answers later questions by
// interpolation and the linear turning of the Earth. Its constructor must sample the Sun, then
// find the night, then sample the Moon, since each step reads what the one before stored. Angles
// are radians inside, while degrees and hours are used at the public calls.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDeg = kPi / 180.0;
// Julian days go to ERFA in two parts, this constant and a small remainder, so the fraction of the
// day keeps its digits.
constexpr double kMjd0 = 2400000.5;
// Earth rotation angle rate, radians per UT day.
constexpr double kEraRate = kTwoPi * 1.00273781191135448;

// (0, 2pi] for "the next one after", so an event exactly at the start is not taken.
double nextTurn(double a) {
    // fmod keeps the sign, so r lies between -2pi and 2pi; a result of 0 becomes a full turn.
    double r = std::fmod(a, kTwoPi);
    if (r <= 0) r += kTwoPi;
    return r;
}
// [-pi, pi)
double centred(double a) {
    // Shifting by pi before the remainder and back after it folds an angle to the nearest turn:
    // 350 degrees gives -10.
    double r = std::fmod(a + kPi, kTwoPi);
    if (r < 0) r += kTwoPi;
    return r - kPi;
}

void terrestrialTime(UtcJd t, double& tt1, double& tt2) {
    terrestrialTimeParts(t, tt1, tt2);
}

// The Earth's heliocentric and barycentric position and velocity (au, au/day) at TT.
struct EarthState {
    // In each array row 0 is the position and row 1 the velocity.
    double h[2][3], b[2][3];
};

EarthState earthAt(double tt1, double tt2) {
    EarthState e;
    eraEpv00(tt1, tt2, e.h, e.b);
    return e;
}

// The reduction of one instant, as eraApco13 builds it but with the IAU 2000B nutation (1
// milliarcsecond, far inside what an observer needs, at a twentieth of the cost), and the Earth
// given when the caller interpolates it.
void buildAstrom(const Site& site, UtcJd t, const EarthState* earth, eraASTROM& astrom, double& tt1,
                 double& tt2, std::array<double, 3>* observer) {
    terrestrialTime(t, tt1, tt2);
    // The ephemeris series is evaluated only when the caller brings no Earth of its own.
    EarthState e = earth ? *earth : earthAt(tt1, tt2);
    double r[3][3];
    // This matrix combines frame bias, precession and nutation. The pole coordinates x and y are
    // read from it, and s then places the origin of right ascension on the moving equator.
    eraPnm00b(tt1, tt2, r);
    double x = 0, y = 0;
    eraBpn2xy(r, &x, &y);
    const double s = eraS00(tt1, tt2, x, y);
    // The UTC day is used as UT1. The two differ by less than 0.9 s, at most some 14 arcseconds of
    // the Earth's turning.
    const double theta = eraEra00(kMjd0, t.jd() - kMjd0);
    const double sp = eraSp00(tt1, tt2);
    const double elong = site.longitude * kDeg, phi = site.latitude * kDeg;
    // The zeros before and after sp are the polar motion and the two refraction constants. With no
    // refraction, every altitude taken from this reduction is geometric, and limits given to this
    // code must be meant that way.
    eraApco(tt1, tt2, e.b, e.h[0], x, y, s, theta, elong, phi, site.height, 0, 0, sp, 0, 0,
            &astrom);
    // The observer's place relative to the Earth's centre is turned back to the celestial frame by
    // the transposed matrix and changed from metres to au. The Moon needs it, being near enough
    // for parallax to count.
    if (observer) {
        double pvc[2][3], pv[2][3];
        eraPvtob(elong, phi, site.height, 0, 0, sp, theta, pvc);
        eraTrxpv(astrom.bpn, pvc, pv);
        for (int i = 0; i < 3; ++i) (*observer)[i] = pv[0][i] / ERFA_DAU;
    }
}

Horizontal observed(const eraASTROM& astrom, const double cirs[3]) {
    double ri = 0, di = 0;
    eraC2s(const_cast<double*>(cirs), &ri, &di);
    double aob = 0, zob = 0, hob = 0, dob = 0, rob = 0;
    // eraC2s may return a negative right ascension, so eraAnp brings it to 0 to 2pi first. The
    // const_casts are there because the ERFA prototypes take plain pointers.
    eraAtioq(eraAnp(ri), di, const_cast<eraASTROM*>(&astrom), &aob, &zob, &hob, &dob, &rob);
    return {90.0 - zob / kDeg, aob / kDeg};
}

Place makePlace(double ra, double dec) {
    // The sine and cosine of the declination are stored with the place because the altitude
    // formulas use them again at each instant.
    return {ra, dec, std::sin(dec), std::cos(dec)};
}

Place apparentPlace(const eraASTROM& astrom, double raHours, double decDegrees) {
    double ri = 0, di = 0;
    // The four zeros are proper motion in both coordinates, parallax and radial velocity: the
    // catalogue position is taken as it stands.
    eraAtciq(raHours * 15.0 * kDeg, decDegrees * kDeg, 0, 0, 0, 0, const_cast<eraASTROM*>(&astrom),
             &ri, &di);
    return makePlace(ri, di);
}

Place placeOf(const std::array<double, 3>& v) {
    double ra = 0, dec = 0;
    eraC2s(const_cast<double*>(v.data()), &ra, &dec);
    return makePlace(ra, dec);
}

// Altitude and azimuth from the local hour angle (radians) of a place of date.
Horizontal fromHourAngle(double ha, const Place& p, double lat) {
    double az = 0, el = 0;
    eraHd2ae(ha, p.dec, lat, &az, &el);
    return {el / kDeg, az / kDeg};
}

// cos of the hour angle at which a place stands at `limit`; beyond +-1 it never gets there.
double limitCosine(const Place& p, double sinLat, double cosLat, double limit) {
    // Solves sin(limit) = sinLat sinDec + cosLat cosDec cos(h) for cos(h). At latitude 45,
    // declination 0 and limit 30 degrees this is 0.5 / 0.707 = 0.707, so h is 45 degrees and the
    // star stays up three sidereal hours either side of its transit.
    const double den = cosLat * p.cosDec;
    const double num = std::sin(limit * kDeg) - sinLat * p.sinDec;
    // At a pole, or for a place at the celestial pole, the altitude does not change and the
    // division would fail. 2 and -2 lie outside the range of a cosine and say below the limit or
    // above it for good.
    if (std::fabs(den) < 1e-12) return num > 0 ? 2.0 : -2.0;
    return num / den;
}

Crossing crossingOf(double c) {
    // A place that only touches the limit counts as never crossing it, which leaves acos a value
    // strictly between -1 and 1 in the remaining case.
    if (c >= 1.0) return Crossing::AlwaysBelow;
    if (c <= -1.0) return Crossing::AlwaysAbove;
    return Crossing::RisesAndSets;
}

double angleBetween(const std::array<double, 3>& a, const Place& p) {
    double b[3];
    eraS2c(p.ra, p.dec, b);
    return eraSepp(const_cast<double*>(a.data()), b) / kDeg;
}

}  // namespace

Frame::Frame(const Site& site, UtcJd t) {
    buildAstrom(site, t, nullptr, astrom_, tt1_, tt2_, &observer_);
}

Frame::Frame(const Site& site, UtcJd t, const EarthNodes& earth) {
    double tt1 = 0, tt2 = 0;
    terrestrialTime(t, tt1, tt2);
    EarthState e;
    // The days since the first node are formed part by part, large with large and small with
    // small, so the subtraction loses no digits.
    earth.at(tt1 - earth.tt1 + tt2 - earth.tt2, e.h, e.b);
    buildAstrom(site, t, &e, astrom_, tt1_, tt2_, &observer_);
}

// Three nodes span the interval at its start, middle and end. The lower bound on days keeps step
// above 0, since at() divides by it.
EarthNodes::EarthNodes(UtcJd from, double days) : step(std::max(days, 1e-3) / 2) {
    terrestrialTime(from, tt1, tt2);
    for (int k = 0; k < 3; ++k) {
        const EarthState e = earthAt(tt1, tt2 + step * k);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j) {
                h[k][i][j] = e.h[i][j];
                b[k][i][j] = e.b[i][j];
            }
    }
}

void EarthNodes::at(double days, double hp[2][3], double bp[2][3]) const {
    // Lagrange through the nodes at 0, 1 and 2 steps.
    const double x = days / step;
    // Each weight is 1 at its own node and 0 at the other two. Half a step in, they are 0.375,
    // 0.75 and -0.125, with a sum of 1. Outside the three nodes the parabola is extrapolated and
    // soon drifts away.
    const double w0 = (x - 1.0) * (x - 2.0) / 2.0, w1 = -x * (x - 2.0), w2 = x * (x - 1.0) / 2.0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            hp[i][j] = w0 * h[0][i][j] + w1 * h[1][i][j] + w2 * h[2][i][j];
            bp[i][j] = w0 * b[0][i][j] + w1 * b[1][i][j] + w2 * b[2][i][j];
        }
}

HeliocentricCorrection EarthNodes::heliocentricCorrection(UtcJd t, double raHours,
                                                          double decDegrees) const {
    double a1 = 0, a2 = 0;
    terrestrialTime(t, a1, a2);
    double hp[2][3], bp[2][3];
    at(a1 - tt1 + a2 - tt2, hp, bp);
    double n[3];
    eraS2c(raHours * 15.0 * kDeg, decDegrees * kDeg, n);
    // The Earth's position projected on the star's direction, in au, times the light time for one
    // au in seconds, then in days. It is positive when the Earth is on the star's side of the Sun
    // and never much above 0.0058 day.
    return {eraPdp(hp[0], n) * ERFA_AULT / ERFA_DAYSEC};
}

Place Frame::place(double raHours, double decDegrees) const {
    return apparentPlace(astrom_, raHours, decDegrees);
}

Horizontal Frame::star(double raHours, double decDegrees) const {
    const Place p = place(raHours, decDegrees);
    double aob = 0, zob = 0, hob = 0, dob = 0, rob = 0;
    eraAtioq(p.ra, p.dec, const_cast<eraASTROM*>(&astrom_), &aob, &zob, &hob, &dob, &rob);
    return {90.0 - zob / kDeg, aob / kDeg};
}

std::array<double, 3> Frame::moonVector() const {
    double pv[2][3];
    eraMoon98(tt1_, tt2_, pv);
    // The Moon's light time (1.3 s) and the annual aberration nearly cancel: its geometric
    // position of date is its apparent one within an arcsecond.
    double topo[3], cirs[3];
    // Subtracting the observer moves the origin from the Earth's centre to the site, which can
    // shift the Moon by about a degree. The vector keeps its length in au, which directions()
    // needs.
    for (int i = 0; i < 3; ++i) topo[i] = pv[0][i] - observer_[i];
    eraRxp(const_cast<double(*)[3]>(astrom_.bpn), topo, cirs);
    return {cirs[0], cirs[1], cirs[2]};
}

std::array<double, 3> Frame::sunVector() const {
    double toSun[3], aberrated[3], cirs[3];
    // eh points from the Sun to the observer, so its opposite points to the Sun. Aberration is
    // applied before the rotation because the velocity v is given in the same unrotated frame.
    for (int i = 0; i < 3; ++i) toSun[i] = -astrom_.eh[i];
    eraAb(toSun, const_cast<double*>(astrom_.v), astrom_.em, astrom_.bm1, aberrated);
    eraRxp(const_cast<double(*)[3]>(astrom_.bpn), aberrated, cirs);
    return {cirs[0], cirs[1], cirs[2]};
}

Frame::Directions Frame::directions() const {
    Directions d{};
    d.sun = sunVector();
    const std::array<double, 3> m = moonVector();
    const double dm = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    for (int i = 0; i < 3; ++i) d.moon[i] = m[i] / dm;
    // Phase angle at the Moon between the Sun and the observer.
    double sm[3];
    // The Sun's unit vector times its distance em is in au like m, so the difference runs from the
    // Moon to the Sun.
    for (int i = 0; i < 3; ++i) sm[i] = d.sun[i] * astrom_.em - m[i];
    const double dsm = std::sqrt(sm[0] * sm[0] + sm[1] * sm[1] + sm[2] * sm[2]);
    // The minus sign turns m into the direction from the Moon to the observer. At full Moon both
    // directions agree, the cosine is 1 and the lit fraction is 1; at a quarter they are 0 and
    // 0.5.
    const double cosPhase = -(sm[0] * m[0] + sm[1] * m[1] + sm[2] * m[2]) / (dsm * dm);
    d.moonFraction = (1.0 + cosPhase) / 2.0;
    d.era = astrom_.eral;
    return d;
}

Horizontal Frame::sun() const {
    return observed(astrom_, sunVector().data());
}

Horizontal Frame::moon() const {
    // Goes through directions(), which computes the Sun as well. A caller that wants several Moon
    // values for one instant does better to call directions() once.
    return observed(astrom_, directions().moon.data());
}

double Frame::moonDistance(double raHours, double decDegrees) const {
    return angleBetween(directions().moon, place(raHours, decDegrees));
}

double Frame::moonIlluminatedFraction() const {
    return directions().moonFraction;
}

RiseTransitSet starRiseTransitSet(const Site& site, UtcJd from, double raHours, double decDegrees,
                                  double limit) {
    const Frame frame(site, from);
    const Place p = frame.place(raHours, decDegrees);
    const double lat = site.latitude * kDeg;
    const double h0 = frame.localEarthRotation() - p.ra;  // hour angle at `from`
    RiseTransitSet r;
    // The place is held fixed from `from` on, so an hour angle becomes a time by one division.
    // With h0 at 90 degrees the next transit is 270 degrees away, about 0.748 day.
    r.transit = from + nextTurn(-h0) / kEraRate;
    const double c = limitCosine(p, std::sin(lat), std::cos(lat), limit);
    r.crossing = crossingOf(c);
    if (r.crossing == Crossing::RisesAndSets) {
        const double hl = std::acos(c);
        // Rise and set are sought separately, each as the next one after `from`. For a star
        // already up, the set therefore comes before the rise. When there is no crossing both keep
        // their default values.
        r.rise = from + nextTurn(-hl - h0) / kEraRate;
        r.set = from + nextTurn(hl - h0) / kEraRate;
    }
    return r;
}

UtcJd sunCrossing(const Site& site, UtcJd from, double altitude, bool setting) {
    // Altitude relative to the one sought, so a crossing is a change of sign. Each call builds a
    // full Frame, which is what makes this search costly.
    auto alt = [&](UtcJd t) { return Frame(site, t).sun().altitude - altitude; };
    constexpr double kStep = 1.0 / 96.0;
    UtcJd a = from;
    double fa = alt(a);
    for (int i = 1; i <= 96; ++i) {
        UtcJd b = from + i * kStep;
        const double fb = alt(b);
        // The signs on both sides pick the wanted direction, so a sunrise is passed over while
        // looking for a sunset. A quarter of an hour that holds both crossings shows no change and
        // is skipped.
        if ((setting && fa > 0 && fb <= 0) || (!setting && fa < 0 && fb >= 0)) {
            // Halving keeps the crossing between a and b. From 15 minutes down to 1e-7 day, about
            // 9 ms, takes 17 rounds; 40 is only a ceiling.
            for (int k = 0; k < 40 && b - a > 1e-7; ++k) {
                const UtcJd m = a + (b - a) / 2;
                const double fm = alt(m);
                if ((fm > 0) == (fa > 0)) {
                    a = m;
                    fa = fm;
                } else {
                    b = m;
                }
            }
            return a + (b - a) / 2;
        }
        a = b;
        fa = fb;
    }
    // No crossing in the 24 hours after `from`: the default time is the sign of it, and callers
    // must test for it.
    return UtcJd();
}

double StarNight::minutes() const {
    double m = 0;
    for (int i = 0; i < count; ++i) m += windows[i].days() * 1440.0;
    return m;
}

Night::Night(const Site& site, UtcJd now, double darkAltitude)
    : site_(site), darkAltitude_(darkAltitude), now_(now) {
    elong_ = site.longitude * kDeg;
    // The longitude is already included, so hourAngle() has only to subtract the right ascension.
    era0_ = eraEra00(kMjd0, now.jd() - kMjd0) + elong_;
    sinLat_ = std::sin(site.latitude * kDeg);
    cosLat_ = std::cos(site.latitude * kDeg);
    sampleSun();
    findNight();
    sampleSpan();
}

void Night::sampleSun() {
    // The Sun's direction moves a quarter of a degree in six hours: straight lines between
    // nodes three hours apart stay within a tenth of an arcsecond of it.
    // The Earth from nodes a day and a half apart: its series are the costly part.
    sunFrom_ = now_ - kSunBefore;
    // The quotients are rounded because steps stored as fractions of a day may divide to just
    // under a whole number. The extra node closes the last interval.
    const int n = static_cast<int>(std::lround((kSunBefore + kSunAfter) / kSunStep)) + 1;
    const int perChunk = static_cast<int>(std::lround(kSunChunk / kSunStep));
    sun_.resize(static_cast<std::size_t>(n));
    EarthNodes earth;
    for (int i = 0; i < n; ++i) {
        // The last node stays with the last set (a step beyond its end).
        if (i % perChunk == 0 && i + 1 < n) earth = EarthNodes(sunFrom_ + i * kSunStep, kSunChunk);
        sun_[static_cast<std::size_t>(i)] =
            Frame(site_, sunFrom_ + i * kSunStep, earth).sunDirection();
    }
}

std::array<double, 3> Night::sunDirection(UtcJd t) const {
    const double x = std::clamp((t - sunFrom_) / kSunStep, 0.0, double(sun_.size() - 1));
    // The index stops at the last but one node so that i + 1 exists; at the very end f is 1. Times
    // outside the table take the direction of its nearest end.
    const std::size_t i = std::min(static_cast<std::size_t>(x), sun_.size() - 2);
    const double f = x - static_cast<double>(i);
    const auto& a = sun_[i];
    const auto& b = sun_[i + 1];
    // The blend of two unit vectors is slightly shorter than 1, which does not matter to
    // placeOf(), as it reads only the direction.
    return {a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]), a[2] + f * (b[2] - a[2])};
}

std::array<double, 3> Night::moonDirection(UtcJd t) const {
    // The Moon's table begins at start_, not at sunFrom_, and is filled last. A time outside the
    // sampled span gives the Moon of its nearest end.
    const double x = std::clamp((t - start_) / kMoonStep, 0.0, double(moon_.size() - 1));
    const std::size_t i = std::min(static_cast<std::size_t>(x), moon_.size() - 2);
    const double f = x - static_cast<double>(i);
    const auto& a = moon_[i];
    const auto& b = moon_[i + 1];
    return {a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]), a[2] + f * (b[2] - a[2])};
}

double Night::hourAngle(double ra, UtcJd t) const {
    // The Earth rotation angle is linear in UT by its definition.
    return era0_ + kEraRate * (t - now_) - ra;
}

double Night::sunHourAngle(UtcJd t) const {
    const Place p = placeOf(sunDirection(t));
    return hourAngle(p.ra, t);
}

double Night::sunAltitude(UtcJd t) const {
    const Place p = placeOf(sunDirection(t));
    const double s = sinLat_ * p.sinDec + cosLat_ * p.cosDec * std::cos(hourAngle(p.ra, t));
    // Rounding can carry the sine just past 1, for which asin has no value.
    return std::asin(std::clamp(s, -1.0, 1.0)) / kDeg;
}

UtcJd Night::sunTransit(UtcJd t, double target, bool after) const {
    // The Sun's hour angle grows by a turn in a solar day; two corrections reach the second.
    constexpr double kSolarRate = kTwoPi;  // radians per day, near enough to converge
    // The target is 0 for noon and pi for midnight. With the Sun 90 degrees past the target, the
    // next passage is 270 degrees or 0.75 day ahead and the previous one 0.25 day back.
    const double h = sunHourAngle(t) - target;
    UtcJd r = t + (after ? nextTurn(-h) : -nextTurn(h)) / kSolarRate;
    // The remaining error is folded to the nearest turn, so a correction refines the passage found
    // and does not jump to another day.
    for (int k = 0; k < 3; ++k) r = r - centred(sunHourAngle(r) - target) / kSolarRate;
    return r;
}

// Finds the change between dark and not dark that lies nearest to a, or nearest to b when
// searching backward. Either direction of change counts, so the caller must choose a start on the
// known side. A default time, whose jd() is 0, means there was none.
UtcJd Night::crossing(UtcJd a, UtcJd b, bool forward) const {
    constexpr double kScan = 1.0 / 144;  // ten minutes
    const double span = b - a;
    // Written as a negation so that a span that is not a number is refused along with an empty or
    // reversed one.
    if (!(span > 0)) return UtcJd();
    const int steps = static_cast<int>(std::ceil(span / kScan));
    auto below = [this](UtcJd t) { return sunAltitude(t) < darkAltitude_; };
    for (int i = 0; i < steps; ++i) {
        // Forward from a, or backward from b.
        UtcJd lo = forward ? a + span * i / steps : b - span * (i + 1) / steps;
        UtcJd hi = forward ? a + span * (i + 1) / steps : b - span * i / steps;
        const bool belowLo = below(lo);
        // Equal ends are taken as no change, so a darkness shorter than a step of ten minutes or
        // less can go unseen.
        if (belowLo == below(hi)) continue;
        for (int k = 0; k < 40 && hi - lo > 1e-8; ++k) {
            const UtcJd m = lo + (hi - lo) / 2;
            if (below(m) == belowLo)
                lo = m;
            else
                hi = m;
        }
        return lo + (hi - lo) / 2;
    }
    return UtcJd();
}

void Night::findNight() {
    const UtcJd earliest = sunFrom_, latest = sunFrom_ + (kSunBefore + kSunAfter);
    // The state at now_ decides the search: if it is dark already, the night in progress is wanted
    // and dusk lies in the past.
    if (sunAltitude(now_) < darkAltitude_) {
        // In the dark: back to its beginning and on to its end.
        dusk_ = crossing(earliest, now_, false);
        dawn_ = crossing(now_, now_ + kSunBefore, true);
    } else {
        // In daylight or twilight: the next darkness that begins before the noon after the
        // coming midnight.
        const UtcJd midnight = sunTransit(now_, kPi, true);
        const UtcJd noon = sunTransit(midnight, 0, true);
        dusk_ = crossing(now_, noon, true);
        if (dusk_.jd() == 0) {
            // A night without darkness: the one in progress until six hours after its midnight.
            darkness_ = Darkness::NoNight;
            const UtcJd before = sunTransit(now_, kPi, false);
            // Two hours after a midnight the previous one is kept; ten hours after it, the coming
            // one is taken.
            midnight_ = now_ - before < 0.25 ? before : midnight;
            // Both times are left unset here, so code that reads dusk_ or dawn_ must look at
            // darkness_ first, as star() does.
            dusk_ = dawn_ = UtcJd();
            start_ = midnight_ - 0.25;
            end_ = midnight_ + 0.25;
            return;
        }
        // From just after dusk, so the search does not find dusk itself.
        dawn_ = crossing(dusk_ + 1.0 / 1440, std::min(latest, dusk_ + kSunBefore), true);
    }
    // The flags are taken before the missing ends are replaced by noons below; afterwards a real
    // crossing could not be told from a substitute.
    duskCrossing_ = dusk_.jd() != 0;
    dawnCrossing_ = dawn_.jd() != 0;
    if (!duskCrossing_) dusk_ = sunTransit(now_, 0, false);
    if (!dawnCrossing_) dawn_ = sunTransit(duskCrossing_ ? dusk_ : now_, 0, true);
    darkness_ = duskCrossing_ || dawnCrossing_ ? Darkness::Night : Darkness::DarkAllDay;
    const UtcJd middle = dusk_ + (dawn_ - dusk_) / 2;
    // Starting half a day before the middle makes the next midnight the one closest to it. The
    // test that follows steps back a day if the result still falls too late.
    midnight_ = sunTransit(middle - 0.5, kPi, true);
    if (midnight_ - middle > 0.5) midnight_ = midnight_ - 1.0;
    // An hour and a half of twilight is added only at an end where the Sun really crosses the
    // limit.
    start_ = duskCrossing_ ? dusk_ - 1.5 / 24 : dusk_;
    end_ = dawnCrossing_ ? dawn_ + 1.5 / 24 : dawn_;
}

void Night::sampleSpan() {
    earth_ = EarthNodes(start_, end_ - start_);
    // Rounding up and adding one puts the last node at or after end_, and two nodes are the least
    // that the interpolation can work with.
    const int n = std::max(2, static_cast<int>(std::ceil((end_ - start_) / kMoonStep)) + 1);
    moon_.resize(static_cast<std::size_t>(n));
    moonFraction_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Frame f(site_, start_ + i * kMoonStep, earth_);
        const Frame::Directions d = f.directions();
        moon_[static_cast<std::size_t>(i)] = d.moon;
        moonFraction_[static_cast<std::size_t>(i)] = d.moonFraction;
    }
    double tt1 = 0, tt2 = 0;
    EarthState e;
    const UtcJd middle = start_ + (end_ - start_) / 2;
    double m1 = 0, m2 = 0;
    terrestrialTime(middle, m1, m2);
    earth_.at(m1 - earth_.tt1 + m2 - earth_.tt2, e.h, e.b);
    // One reduction at the middle of the span serves place() for the whole night. No observer is
    // asked for, since only stars go through it.
    buildAstrom(site_, middle, &e, astrom_, tt1, tt2, nullptr);
}

Place Night::place(double raHours, double decDegrees) const {
    return apparentPlace(astrom_, raHours, decDegrees);
}

Horizontal Night::starAt(const Place& p, UtcJd t) const {
    // Plain spherical trigonometry on a fixed place: this is what makes many times per star cheap,
    // the full reduction being done once in place().
    return fromHourAngle(hourAngle(p.ra, t), p, site_.latitude * kDeg);
}

Horizontal Night::sunAt(UtcJd t) const {
    const Place p = placeOf(sunDirection(t));
    return fromHourAngle(hourAngle(p.ra, t), p, site_.latitude * kDeg);
}

Horizontal Night::moonAt(UtcJd t) const {
    const Place p = placeOf(moonDirection(t));
    return fromHourAngle(hourAngle(p.ra, t), p, site_.latitude * kDeg);
}

double Night::moonDistance(const Place& p, UtcJd t) const {
    return angleBetween(moonDirection(t), p);
}

HeliocentricCorrection Night::heliocentricCorrection(UtcJd t, double raHours,
                                                     double decDegrees) const {
    return earth_.heliocentricCorrection(t, raHours, decDegrees);
}

double Night::moonIlluminatedFraction(UtcJd t) const {
    const double x = std::clamp((t - start_) / kMoonStep, 0.0, double(moon_.size() - 1));
    const std::size_t i = std::min(static_cast<std::size_t>(x), moon_.size() - 2);
    const double f = x - static_cast<double>(i);
    return moonFraction_[i] + f * (moonFraction_[i + 1] - moonFraction_[i]);
}

StarNight Night::star(const Place& p, double limit) const {
    StarNight s;
    const double c = limitCosine(p, sinLat_, cosLat_, limit);
    s.crossing = crossingOf(c);
    const bool dark = darkness_ != Darkness::NoNight;
    const UtcJd mid = dark ? dusk_ + (dawn_ - dusk_) / 2 : midnight_;
    // Folding the hour angle gives the transit nearest to the middle of the night, before or after
    // it, even when it falls outside the dark hours.
    s.transit = mid - centred(hourAngle(p.ra, mid)) / kEraRate;
    // Crossing and transit are filled in by now, so a caller still gets them when there is no
    // window.
    if (!dark || s.crossing == Crossing::AlwaysBelow) return s;
    if (s.crossing == Crossing::AlwaysAbove) {
        s.windows[s.count++] = {dusk_, dawn_};
        return s;
    }
    // Above the limit while the hour angle is within +-hl of a multiple of a turn.
    const double hl = std::acos(c);
    // h0 and h1 are the hour angles at dusk and dawn, left unfolded so that h1 is larger than h0
    // and the windows follow in time order.
    const double h0 = hourAngle(p.ra, dusk_);
    const double h1 = h0 + kEraRate * (dawn_ - dusk_);
    // The first k is a turn whose window ends no later than h0, so none is missed. With hl 90, h0
    // -120 and h1 60 degrees, k = -1 gives nothing and k = 0 gives -90 to 60: from about two hours
    // after dusk until dawn. A star that sets and rises again in one night gets two windows.
    for (double k = std::floor((h0 - hl) / kTwoPi); k * kTwoPi - hl <= h1 && s.count < 3; ++k) {
        const double lo = std::max(h0, k * kTwoPi - hl), hi = std::min(h1, k * kTwoPi + hl);
        if (hi <= lo) continue;
        s.windows[s.count++] = {dusk_ + (lo - h0) / kEraRate, dusk_ + (hi - h0) / kEraRate};
    }
    return s;
}

// Evaluates the Earth's series at each call. For many times of one star, HeliocentricCorrections
// or a Night's stored nodes avoid that cost.
HeliocentricCorrection heliocentricCorrection(UtcJd t, double raHours, double decDegrees) {
    double tt1 = 0, tt2 = 0;
    terrestrialTime(t, tt1, tt2);
    double ph[2][3], pb[2][3];
    eraEpv00(tt1, tt2, ph, pb);
    double n[3];
    eraS2c(raHours * 15.0 * kDeg, decDegrees * kDeg, n);
    return {eraPdp(ph[0], n) * ERFA_AULT / ERFA_DAYSEC};
}

HeliocentricCorrections::HeliocentricCorrections(double raHours, double decDegrees, UtcJd from,
                                                 UtcJd to)
    : from_(from) {
    // A span that is not finite or runs backward counts as 0, and the upper bound keeps a stray
    // date from asking for an enormous table.
    const double span = std::isfinite(to - from) ? std::clamp(to - from, 0.0, 200.0 * 366) : 0;
    // Two more than the whole steps: a span of 2.5 steps gives 5 nodes, the last one past `to`,
    // and a span of 0 still gives the two that at() needs.
    const std::size_t n = static_cast<std::size_t>(std::ceil(span / kStep)) + 2;
    days_.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        days_.push_back(
            sky::heliocentricCorrection(from + kStep * static_cast<double>(i), raHours, decDegrees)
                .days);
}

HeliocentricCorrection HeliocentricCorrections::at(UtcJd t) const {
    // A time outside the table gets the correction of its nearest end, not an extrapolated one, so
    // the span given at construction must cover the times asked for.
    const double x = std::clamp((t - from_) / kStep, 0.0, double(days_.size() - 1));
    const std::size_t i = std::min(static_cast<std::size_t>(x), days_.size() - 2);
    const double f = x - static_cast<double>(i);
    return {days_[i] + f * (days_[i + 1] - days_[i])};
}

}  // namespace taliven::sky
