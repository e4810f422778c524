// SPDX-License-Identifier: GPL-3.0-or-later
// Julian dates that carry their time scale. A date of one scale is a different type from a date
// of another, so an instant in UTC cannot be compared with, or subtracted from, a heliocentric
// one by mistake: going from one scale to the other is a named call (the heliocentric correction
// needs the star's direction and is in the sky code, TT needs the leap seconds and is in the
// calendar module).
//
// Within a scale: date - date gives days (a double), date + days gives a date.
#pragma once

#include <compare>

namespace taliven {

template <class Scale>
class JulianDate {
  public:
    constexpr JulianDate() = default;
    constexpr explicit JulianDate(double jd) : jd_(jd) {}

    // The full Julian date as a number, for arithmetic that leaves the type system (texts,
    // drawing, the catalogue's JD - 2400000).
    constexpr double jd() const { return jd_; }

    constexpr JulianDate& operator+=(double days) {
        jd_ += days;
        return *this;
    }
    constexpr JulianDate& operator-=(double days) {
        jd_ -= days;
        return *this;
    }
    friend constexpr JulianDate operator+(JulianDate t, double days) { return t += days; }
    friend constexpr JulianDate operator-(JulianDate t, double days) { return t -= days; }
    // Days from b to a.
    friend constexpr double operator-(JulianDate a, JulianDate b) { return a.jd_ - b.jd_; }
    friend constexpr auto operator<=>(JulianDate a, JulianDate b) { return a.jd_ <=> b.jd_; }
    friend constexpr bool operator==(JulianDate a, JulianDate b) { return a.jd_ == b.jd_; }

  private:
    double jd_ = 0;
};

namespace scale {
struct Utc {};           // Coordinated Universal Time at the Earth (UT1 - UTC, < 0.9 s, neglected)
struct Heliocentric {};  // UTC moved to the Sun's centre by the light time along the star's line
struct Tt {};            // Terrestrial Time, for the ephemerides of the Earth, Sun and Moon
}  // namespace scale

// Geocentric Julian date in UTC: the clock, the night, the measures of the observers.
using UtcJd = JulianDate<scale::Utc>;
// Heliocentric Julian date: the epochs of the GCVS and of GEOS, the folded light curve.
using Hjd = JulianDate<scale::Heliocentric>;
// Terrestrial Time (TT = UTC + leap seconds + 32.184 s).
using TtJd = JulianDate<scale::Tt>;

// The heliocentric correction of one star about one instant, HJD - JD in days: the light time
// along the Earth's heliocentric position projected on the star's direction (the sky code
// computes it; it moves by under a second an hour, so one value serves a night).
struct HeliocentricCorrection {
    double days = 0;
    constexpr Hjd toHeliocentric(UtcJd t) const { return Hjd(t.jd() + days); }
    constexpr UtcJd toGeocentric(Hjd t) const { return UtcJd(t.jd() - days); }
};

// The same number read on the heliocentric scale, without the correction. Only for the
// arithmetic that the RR Lyrae sheet's specified rows fix: there the search instant in UT is
// compared with heliocentric maxima as they are (the difference is at most 8.3 minutes).
constexpr Hjd uncorrectedHeliocentric(UtcJd t) {
    return Hjd(t.jd());
}

}  // namespace taliven
