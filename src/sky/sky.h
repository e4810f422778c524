// SPDX-License-Identifier: GPL-3.0-or-later
// The sky seen from the observer's site: apparent altitude and azimuth of stars, the Sun and the
// Moon, rise and set, the night's dark hours, and the heliocentric correction of a date. Built on
// ERFA (the IAU SOFA algorithms).
//
// Instants are Julian dates in Universal Time (UTC; UT1 - UTC, below 0.9 s, is neglected).
// Angles are degrees; positions are geometric (no atmospheric refraction), as an observer's
// "altitude limit" is meant. Azimuth counts from North through East, 0 to 360.
#pragma once

#include <erfa.h>

#include <array>

namespace taliven::sky {

struct Site {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    double height = 0;     // metres above the ellipsoid
};

struct Horizontal {
    double altitude = 0;  // degrees
    double azimuth = 0;   // degrees from North through East
};

// A star's apparent place of date (CIRS), radians, with the trigonometry the hour-angle formulas
// reuse.
struct Place {
    double ra = 0, dec = 0;
    double sinDec = 0, cosDec = 1;
};

// A civil date and time in UT as a Julian date.
double julianDate(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);

// The Earth's heliocentric and barycentric state at three instants half a day apart (from the
// TT of `jd`), interpolated in between: its series are the costly part of a reduction.
struct EarthNodes {
    EarthNodes() = default;
    explicit EarthNodes(double jd);
    // At `days` of TT after the first node (0..1 inside the nodes).
    void at(double days, double h[2][3], double b[2][3]) const;
    double heliocentricCorrection(double jd, double raHours, double decDegrees) const;
    double tt1 = 0, tt2 = 0;
    double h[3][2][3]{}, b[3][2][3]{};
};

// The full reduction at one instant, for a handful of positions (about 50 microseconds to set
// up, most of it the Earth's series; the second form takes the Earth from nodes).
class Frame {
  public:
    Frame(const Site& site, double jd);
    Frame(const Site& site, double jd, const EarthNodes& earth);

    Horizontal star(double raHours, double decDegrees) const;  // catalogue place, J2000
    Horizontal sun() const;                                    // centre of the disc
    Horizontal moon() const;                                   // topocentric centre
    Place place(double raHours, double decDegrees) const;
    // Angle between the Moon's topocentric direction and a star's, degrees.
    double moonDistance(double raHours, double decDegrees) const;
    // Fraction of the Moon's disc lit, 0 (new) to 1 (full).
    double moonIlluminatedFraction() const;

    struct Directions {
        std::array<double, 3> sun, moon;  // unit vectors, CIRS, topocentric
        double moonFraction;
        double era;  // local Earth rotation angle, radians
    };
    Directions directions() const;
    double localEarthRotation() const { return astrom_.eral; }

  private:
    std::array<double, 3> moonVector() const;  // topocentric, CIRS, au
    std::array<double, 3> sunVector() const;   // unit, CIRS, aberrated

    eraASTROM astrom_{};
    double tt1_ = 0, tt2_ = 0;
    std::array<double, 3> observer_{};  // geocentric position of the site, GCRS, au
};

// Which kind of day a body has against an altitude: it crosses it, stays above, or stays below.
enum class Crossing { RisesAndSets, AlwaysAbove, AlwaysBelow };

struct RiseTransitSet {
    Crossing crossing = Crossing::RisesAndSets;
    double rise = 0, transit = 0, set = 0;  // the next of each after the start; rise and set 0
                                            // unless the star crosses the limit
};

// The next rise, upper transit and set of a star above `limit` degrees after `from`.
RiseTransitSet starRiseTransitSet(const Site& site, double from, double raHours, double decDegrees,
                                  double limit);

// The first instant in (from, from + 1 day] at which the Sun's centre crosses `altitude` going
// down (setting) or up; 0 when it does not.
double sunCrossing(const Site& site, double from, double altitude, bool setting);

// How dark the night is against the darkness altitude.
enum class Darkness {
    Night,       // the Sun goes below and comes back up
    NoNight,     // the Sun never goes below (midnight sun, or twilight all night)
    DarkAllDay,  // the Sun never comes above (polar night)
};

struct Window {
    double from = 0, to = 0;  // Julian dates UT
};

// One star over the night: when it is above the limit in the dark (at most three pieces, two in
// practice), and its upper transit nearest the middle of the night.
struct StarNight {
    Crossing crossing = Crossing::RisesAndSets;  // against the altitude limit
    int count = 0;
    std::array<Window, 3> windows{};
    double transit = 0;
    double minutes() const;
};

// The night that has not ended at `now`: the 24 hours from the site's local mean noon that
// precede it, or the next 24 hours once that night's dawn has passed. Sun and Moon are sampled
// once over the span, so a star costs an apparent place and a few cosines.
class Night {
  public:
    Night(const Site& site, double now, double darkAltitude);

    Darkness darkness() const { return darkness_; }
    double start() const { return start_; }  // local mean noon, Julian date UT
    double end() const { return start_ + 1.0; }
    // Beginning and end of darkness (start and end of the span for polar night, both 0 when
    // there is none).
    double dusk() const { return dusk_; }
    double dawn() const { return dawn_; }
    const Site& site() const { return site_; }
    double darkAltitude() const { return darkAltitude_; }

    Place place(double raHours, double decDegrees) const;
    StarNight star(const Place& p, double limit) const;
    Horizontal starAt(const Place& p, double jd) const;
    Horizontal sunAt(double jd) const;
    Horizontal moonAt(double jd) const;
    double moonDistance(const Place& p, double jd) const;
    double moonIlluminatedFraction(double jd) const;
    // As the free function, from the Earth's positions kept for the night.
    double heliocentricCorrection(double jd, double raHours, double decDegrees) const;
    // Inside the span, Sun below the darkness altitude.
    bool isDark(double jd) const {
        return darkness_ != Darkness::NoNight && jd >= dusk_ && jd <= dawn_;
    }

  private:
    static constexpr int kSamples = 97;  // every 15 minutes over the 24 hours
    struct Sample {
        std::array<double, 3> sun, moon;
        double moonFraction;
    };
    void sample(double span);
    std::array<double, 3> interpolate(double jd, bool moon) const;
    double hourAngle(double ra, double jd) const;
    double sunAltitude(double jd) const;
    double findSunCrossing(double a, double b, double altitude) const;

    Site site_;
    double darkAltitude_ = -12;
    double start_ = 0, dusk_ = 0, dawn_ = 0;
    Darkness darkness_ = Darkness::NoNight;
    double era0_ = 0;  // local Earth rotation angle at start_, radians
    double sinLat_ = 0, cosLat_ = 1;
    eraASTROM astrom_{};  // reduction at the middle of the span, for star places
    EarthNodes earth_;
    std::array<Sample, kSamples> samples_{};
};

// Heliocentric minus geocentric Julian date, days, for a star (J2000 place) at `jd`: the light
// time along the Earth's heliocentric position projected on the star's direction.
double heliocentricCorrection(double jd, double raHours, double decDegrees);

}  // namespace taliven::sky
