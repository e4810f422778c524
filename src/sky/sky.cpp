// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky/sky.h"

#include <erfam.h>

#include <algorithm>
#include <cmath>

namespace taliven::sky {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDeg = kPi / 180.0;
constexpr double kMjd0 = 2400000.5;
// Earth rotation angle rate, radians per UT day.
constexpr double kEraRate = kTwoPi * 1.00273781191135448;

// (0, 2pi] for "the next one after", so an event exactly at the start is not taken.
double nextTurn(double a) {
    double r = std::fmod(a, kTwoPi);
    if (r <= 0) r += kTwoPi;
    return r;
}
// [-pi, pi)
double centred(double a) {
    double r = std::fmod(a + kPi, kTwoPi);
    if (r < 0) r += kTwoPi;
    return r - kPi;
}

void terrestrialTime(double jd, double& tt1, double& tt2) {
    double tai1 = 0, tai2 = 0;
    // Dates beyond the leap-second table are "dubious" (status 1) but still use its last entry.
    if (eraUtctai(kMjd0, jd - kMjd0, &tai1, &tai2) < 0) {
        tai1 = kMjd0;
        tai2 = jd - kMjd0 + 37.0 / 86400.0;
    }
    eraTaitt(tai1, tai2, &tt1, &tt2);
}

// The Earth's heliocentric and barycentric position and velocity (au, au/day) at TT.
struct EarthState {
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
void buildAstrom(const Site& site, double jd, const EarthState* earth, eraASTROM& astrom,
                 double& tt1, double& tt2, std::array<double, 3>* observer) {
    terrestrialTime(jd, tt1, tt2);
    EarthState e = earth ? *earth : earthAt(tt1, tt2);
    double r[3][3];
    eraPnm00b(tt1, tt2, r);
    double x = 0, y = 0;
    eraBpn2xy(r, &x, &y);
    const double s = eraS00(tt1, tt2, x, y);
    const double theta = eraEra00(kMjd0, jd - kMjd0);
    const double sp = eraSp00(tt1, tt2);
    const double elong = site.longitude * kDeg, phi = site.latitude * kDeg;
    eraApco(tt1, tt2, e.b, e.h[0], x, y, s, theta, elong, phi, site.height, 0, 0, sp, 0, 0,
            &astrom);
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
    eraAtioq(eraAnp(ri), di, const_cast<eraASTROM*>(&astrom), &aob, &zob, &hob, &dob, &rob);
    return {90.0 - zob / kDeg, aob / kDeg};
}

Place makePlace(double ra, double dec) {
    return {ra, dec, std::sin(dec), std::cos(dec)};
}

Place apparentPlace(const eraASTROM& astrom, double raHours, double decDegrees) {
    double ri = 0, di = 0;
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
    const double den = cosLat * p.cosDec;
    const double num = std::sin(limit * kDeg) - sinLat * p.sinDec;
    if (std::fabs(den) < 1e-12) return num > 0 ? 2.0 : -2.0;
    return num / den;
}

Crossing crossingOf(double c) {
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

double julianDate(int year, int month, int day, int hour, int minute, double second) {
    double djm0 = 0, djm = 0;
    if (eraCal2jd(year, month, day, &djm0, &djm) < 0) return 0;
    return djm0 + djm + ((hour * 60.0 + minute) * 60.0 + second) / 86400.0;
}

Frame::Frame(const Site& site, double jd) {
    buildAstrom(site, jd, nullptr, astrom_, tt1_, tt2_, &observer_);
}

Frame::Frame(const Site& site, double jd, const EarthNodes& earth) {
    double tt1 = 0, tt2 = 0;
    terrestrialTime(jd, tt1, tt2);
    EarthState e;
    earth.at(tt1 - earth.tt1 + tt2 - earth.tt2, e.h, e.b);
    buildAstrom(site, jd, &e, astrom_, tt1_, tt2_, &observer_);
}

EarthNodes::EarthNodes(double jd) {
    terrestrialTime(jd, tt1, tt2);
    for (int k = 0; k < 3; ++k) {
        const EarthState e = earthAt(tt1, tt2 + 0.5 * k);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j) {
                h[k][i][j] = e.h[i][j];
                b[k][i][j] = e.b[i][j];
            }
    }
}

void EarthNodes::at(double days, double hp[2][3], double bp[2][3]) const {
    // Lagrange through the nodes at 0, 0.5 and 1 day.
    const double x = days;
    const double w0 = (x - 0.5) * (x - 1.0) / 0.5, w1 = -x * (x - 1.0) / 0.25,
                 w2 = x * (x - 0.5) / 0.5;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            hp[i][j] = w0 * h[0][i][j] + w1 * h[1][i][j] + w2 * h[2][i][j];
            bp[i][j] = w0 * b[0][i][j] + w1 * b[1][i][j] + w2 * b[2][i][j];
        }
}

double EarthNodes::heliocentricCorrection(double jd, double raHours, double decDegrees) const {
    double a1 = 0, a2 = 0;
    terrestrialTime(jd, a1, a2);
    double hp[2][3], bp[2][3];
    at(a1 - tt1 + a2 - tt2, hp, bp);
    double n[3];
    eraS2c(raHours * 15.0 * kDeg, decDegrees * kDeg, n);
    return eraPdp(hp[0], n) * ERFA_AULT / ERFA_DAYSEC;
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
    for (int i = 0; i < 3; ++i) topo[i] = pv[0][i] - observer_[i];
    eraRxp(const_cast<double(*)[3]>(astrom_.bpn), topo, cirs);
    return {cirs[0], cirs[1], cirs[2]};
}

std::array<double, 3> Frame::sunVector() const {
    double toSun[3], aberrated[3], cirs[3];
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
    for (int i = 0; i < 3; ++i) sm[i] = d.sun[i] * astrom_.em - m[i];
    const double dsm = std::sqrt(sm[0] * sm[0] + sm[1] * sm[1] + sm[2] * sm[2]);
    const double cosPhase = -(sm[0] * m[0] + sm[1] * m[1] + sm[2] * m[2]) / (dsm * dm);
    d.moonFraction = (1.0 + cosPhase) / 2.0;
    d.era = astrom_.eral;
    return d;
}

Horizontal Frame::sun() const {
    return observed(astrom_, sunVector().data());
}

Horizontal Frame::moon() const {
    return observed(astrom_, directions().moon.data());
}

double Frame::moonDistance(double raHours, double decDegrees) const {
    return angleBetween(directions().moon, place(raHours, decDegrees));
}

double Frame::moonIlluminatedFraction() const {
    return directions().moonFraction;
}

RiseTransitSet starRiseTransitSet(const Site& site, double from, double raHours, double decDegrees,
                                  double limit) {
    const Frame frame(site, from);
    const Place p = frame.place(raHours, decDegrees);
    const double lat = site.latitude * kDeg;
    const double h0 = frame.localEarthRotation() - p.ra;  // hour angle at `from`
    RiseTransitSet r;
    r.transit = from + nextTurn(-h0) / kEraRate;
    const double c = limitCosine(p, std::sin(lat), std::cos(lat), limit);
    r.crossing = crossingOf(c);
    if (r.crossing == Crossing::RisesAndSets) {
        const double hl = std::acos(c);
        r.rise = from + nextTurn(-hl - h0) / kEraRate;
        r.set = from + nextTurn(hl - h0) / kEraRate;
    }
    return r;
}

double sunCrossing(const Site& site, double from, double altitude, bool setting) {
    auto alt = [&](double jd) { return Frame(site, jd).sun().altitude - altitude; };
    constexpr double kStep = 1.0 / 96.0;
    double a = from, fa = alt(a);
    for (int i = 1; i <= 96; ++i) {
        double b = from + i * kStep;
        const double fb = alt(b);
        if ((setting && fa > 0 && fb <= 0) || (!setting && fa < 0 && fb >= 0)) {
            for (int k = 0; k < 40 && b - a > 1e-7; ++k) {
                const double m = (a + b) / 2, fm = alt(m);
                if ((fm > 0) == (fa > 0)) {
                    a = m;
                    fa = fm;
                } else {
                    b = m;
                }
            }
            return (a + b) / 2;
        }
        a = b;
        fa = fb;
    }
    return 0;
}

double StarNight::minutes() const {
    double m = 0;
    for (int i = 0; i < count; ++i) m += (windows[i].to - windows[i].from) * 1440.0;
    return m;
}

Night::Night(const Site& site, double now, double darkAltitude)
    : site_(site), darkAltitude_(darkAltitude) {
    sinLat_ = std::sin(site.latitude * kDeg);
    cosLat_ = std::cos(site.latitude * kDeg);
    // Local mean noon: the Julian date's fraction is 0 at noon UT.
    const double shift = site.longitude / 360.0;
    sample(std::floor(now + shift) - shift);
    if (darkness_ == Darkness::Night && dawn_ < now) sample(start_ + 1.0);
}

void Night::sample(double span) {
    start_ = span;
    earth_ = EarthNodes(start_);
    for (int i = 0; i < kSamples; ++i) {
        const Frame f(site_, start_ + i / double(kSamples - 1), earth_);
        const Frame::Directions d = f.directions();
        samples_[i] = {d.sun, d.moon, d.moonFraction};
        if (i == 0) era0_ = d.era;
    }
    double tt1 = 0, tt2 = 0;
    EarthState e;
    earth_.at(0.5, e.h, e.b);
    buildAstrom(site_, start_ + 0.5, &e, astrom_, tt1, tt2, nullptr);

    const double step = 1.0 / (kSamples - 1);
    const bool darkAtStart = sunAltitude(start_) < darkAltitude_;
    double down = darkAtStart ? start_ : 0, up = 0;
    double a = start_, fa = sunAltitude(a) - darkAltitude_;
    for (int i = 1; i < kSamples && up == 0; ++i) {
        const double b = start_ + i * step, fb = sunAltitude(b) - darkAltitude_;
        if (down == 0 && fa >= 0 && fb < 0) down = findSunCrossing(a, b, darkAltitude_);
        if (down != 0 && fa < 0 && fb >= 0) up = findSunCrossing(a, b, darkAltitude_);
        a = b;
        fa = fb;
    }
    if (down == 0) {
        darkness_ = Darkness::NoNight;
        dusk_ = dawn_ = 0;
    } else {
        darkness_ = darkAtStart && up == 0 ? Darkness::DarkAllDay : Darkness::Night;
        dusk_ = down;
        dawn_ = up == 0 ? end() : up;
    }
}

std::array<double, 3> Night::interpolate(double jd, bool moon) const {
    const double x = std::clamp((jd - start_) * (kSamples - 1), 0.0, double(kSamples - 1));
    const int i = std::min(static_cast<int>(x), kSamples - 2);
    const double f = x - i;
    const auto& a = moon ? samples_[i].moon : samples_[i].sun;
    const auto& b = moon ? samples_[i + 1].moon : samples_[i + 1].sun;
    return {a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]), a[2] + f * (b[2] - a[2])};
}

double Night::hourAngle(double ra, double jd) const {
    return era0_ + kEraRate * (jd - start_) - ra;
}

double Night::sunAltitude(double jd) const {
    const Place p = placeOf(interpolate(jd, false));
    const double s = sinLat_ * p.sinDec + cosLat_ * p.cosDec * std::cos(hourAngle(p.ra, jd));
    return std::asin(std::clamp(s, -1.0, 1.0)) / kDeg;
}

double Night::findSunCrossing(double a, double b, double altitude) const {
    const bool aboveAtA = sunAltitude(a) >= altitude;
    for (int k = 0; k < 30 && b - a > 1e-7; ++k) {
        const double m = (a + b) / 2;
        if ((sunAltitude(m) >= altitude) == aboveAtA)
            a = m;
        else
            b = m;
    }
    return (a + b) / 2;
}

Place Night::place(double raHours, double decDegrees) const {
    return apparentPlace(astrom_, raHours, decDegrees);
}

Horizontal Night::starAt(const Place& p, double jd) const {
    return fromHourAngle(hourAngle(p.ra, jd), p, site_.latitude * kDeg);
}

Horizontal Night::sunAt(double jd) const {
    const Place p = placeOf(interpolate(jd, false));
    return fromHourAngle(hourAngle(p.ra, jd), p, site_.latitude * kDeg);
}

Horizontal Night::moonAt(double jd) const {
    const Place p = placeOf(interpolate(jd, true));
    return fromHourAngle(hourAngle(p.ra, jd), p, site_.latitude * kDeg);
}

double Night::moonDistance(const Place& p, double jd) const {
    return angleBetween(interpolate(jd, true), p);
}

double Night::heliocentricCorrection(double jd, double raHours, double decDegrees) const {
    return earth_.heliocentricCorrection(jd, raHours, decDegrees);
}

double Night::moonIlluminatedFraction(double jd) const {
    const double x = std::clamp((jd - start_) * (kSamples - 1), 0.0, double(kSamples - 1));
    const int i = std::min(static_cast<int>(x), kSamples - 2);
    const double f = x - i;
    return samples_[i].moonFraction + f * (samples_[i + 1].moonFraction - samples_[i].moonFraction);
}

StarNight Night::star(const Place& p, double limit) const {
    StarNight s;
    const double c = limitCosine(p, sinLat_, cosLat_, limit);
    s.crossing = crossingOf(c);
    const bool dark = darkness_ != Darkness::NoNight;
    const double mid = dark ? (dusk_ + dawn_) / 2 : start_ + 0.5;
    s.transit = mid - centred(hourAngle(p.ra, mid)) / kEraRate;
    if (!dark || s.crossing == Crossing::AlwaysBelow) return s;
    if (s.crossing == Crossing::AlwaysAbove) {
        s.windows[s.count++] = {dusk_, dawn_};
        return s;
    }
    // Above the limit while the hour angle is within +-hl of a multiple of a turn.
    const double hl = std::acos(c);
    const double h0 = hourAngle(p.ra, dusk_);
    const double h1 = h0 + kEraRate * (dawn_ - dusk_);
    for (double k = std::floor((h0 - hl) / kTwoPi); k * kTwoPi - hl <= h1 && s.count < 3; ++k) {
        const double lo = std::max(h0, k * kTwoPi - hl), hi = std::min(h1, k * kTwoPi + hl);
        if (hi <= lo) continue;
        s.windows[s.count++] = {dusk_ + (lo - h0) / kEraRate, dusk_ + (hi - h0) / kEraRate};
    }
    return s;
}

double heliocentricCorrection(double jd, double raHours, double decDegrees) {
    double tt1 = 0, tt2 = 0;
    terrestrialTime(jd, tt1, tt2);
    double ph[2][3], pb[2][3];
    eraEpv00(tt1, tt2, ph, pb);
    double n[3];
    eraS2c(raHours * 15.0 * kDeg, decDegrees * kDeg, n);
    return eraPdp(ph[0], n) * ERFA_AULT / ERFA_DAYSEC;
}

}  // namespace taliven::sky
