// SPDX-License-Identifier: GPL-3.0-or-later
// The sky seen from the observer's site: apparent altitude and azimuth of stars, the Sun and the
// Moon, rise and set, which night it is and its dark hours, and the heliocentric correction of a
// date. Built on ERFA (the IAU SOFA algorithms).
//
// Instants are UTC Julian dates (UtcJd; UT1 - UTC, below 0.9 s, is neglected). Angles are
// degrees; positions are geometric (no atmospheric refraction), as an observer's "altitude
// limit" is meant. Azimuth counts from North through East, 0 to 360.
#pragma once

#include <erfa.h>

#include <array>
#include <vector>

#include "catalogue/timescales.h"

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

// The Earth's heliocentric and barycentric state at three instants spread over `days` (from the
// TT of `from`), interpolated in between: its series are the costly part of a reduction.
struct EarthNodes {
    EarthNodes() = default;
    explicit EarthNodes(UtcJd from, double days = 1.0);
    // At `days` of TT after the first node.
    void at(double days, double h[2][3], double b[2][3]) const;
    HeliocentricCorrection heliocentricCorrection(UtcJd t, double raHours, double decDegrees) const;
    double tt1 = 0, tt2 = 0, step = 0.5;
    double h[3][2][3]{}, b[3][2][3]{};
};

// The full reduction at one instant, for a handful of positions (about 50 microseconds to set
// up, most of it the Earth's series; the second form takes the Earth from nodes).
class Frame {
  public:
    Frame(const Site& site, UtcJd t);
    Frame(const Site& site, UtcJd t, const EarthNodes& earth);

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
    // The Sun's apparent direction alone (CIRS unit vector), without the Moon's series.
    std::array<double, 3> sunDirection() const { return sunVector(); }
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
    UtcJd rise, transit, set;  // the next of each after the start; rise and set 0 unless the
                               // star crosses the limit
};

// The next rise, upper transit and set of a star above `limit` degrees after `from`.
RiseTransitSet starRiseTransitSet(const Site& site, UtcJd from, double raHours, double decDegrees,
                                  double limit);

// The first instant in (from, from + 1 day] at which the Sun's centre crosses `altitude` going
// down (setting) or up; jd 0 when it does not.
UtcJd sunCrossing(const Site& site, UtcJd from, double altitude, bool setting);

// How dark the night is against the darkness altitude.
enum class Darkness {
    Night,       // the Sun goes below and comes back up (at least on one side of now)
    NoNight,     // the Sun never goes below (midnight sun, or twilight all night)
    DarkAllDay,  // the Sun never comes above (polar night)
};

struct Window {
    UtcJd from, to;
    double days() const { return to - from; }
};

// One star over the night: when it is above the limit in the dark (at most three pieces, two in
// practice), and its upper transit nearest the middle of the night.
struct StarNight {
    Crossing crossing = Crossing::RisesAndSets;  // against the altitude limit
    int count = 0;
    std::array<Window, 3> windows{};
    UtcJd transit;
    double minutes() const;
};

// Which night it is at `now`: the dark interval (the Sun's centre below the darkness altitude)
// that contains now, or else the next one to begin before the noon that follows the coming
// midnight; found from the Sun's real crossings and transits. Without a crossing on a side (polar
// night) the dark interval ends at the Sun's upper transit on that side. Sun and Moon are
// sampled once over the night, so a star costs an apparent place and a few cosines.
class Night {
  public:
    Night(const Site& site, UtcJd now, double darkAltitude);

    Darkness darkness() const { return darkness_; }
    UtcJd now() const { return now_; }
    // The dark interval; dusk and dawn are crossings of the darkness altitude except where the
    // Sun does not come above it (then its upper transit). Both jd 0 without darkness.
    UtcJd dusk() const { return dusk_; }
    UtcJd dawn() const { return dawn_; }
    bool duskIsCrossing() const { return duskCrossing_; }
    bool dawnIsCrossing() const { return dawnCrossing_; }
    // Now is past dusk: the night has begun.
    bool begun() const { return darkness_ != Darkness::NoNight && now_ >= dusk_; }
    // The Sun's lower transit in the night: its date and the day before name the night.
    UtcJd midnight() const { return midnight_; }
    // The sampled span: an hour and a half before dusk to as long after dawn (the transits of a
    // polar night; six hours each side of midnight when there is no darkness).
    UtcJd start() const { return start_; }
    UtcJd end() const { return end_; }
    const Site& site() const { return site_; }
    double darkAltitude() const { return darkAltitude_; }

    Place place(double raHours, double decDegrees) const;
    StarNight star(const Place& p, double limit) const;
    Horizontal starAt(const Place& p, UtcJd t) const;
    Horizontal sunAt(UtcJd t) const;
    Horizontal moonAt(UtcJd t) const;
    double moonDistance(const Place& p, UtcJd t) const;
    double moonIlluminatedFraction(UtcJd t) const;
    // As the free function, from the Earth's positions kept for the night.
    HeliocentricCorrection heliocentricCorrection(UtcJd t, double raHours, double decDegrees) const;
    bool isDark(UtcJd t) const {
        return darkness_ != Darkness::NoNight && t >= dusk_ && t <= dawn_;
    }

  private:
    static constexpr double kSunStep = 0.125;                   // days between the Sun's nodes
    static constexpr double kMoonStep = 1.0 / 96;               // days between the Moon's samples
    static constexpr double kSunBefore = 1.5, kSunAfter = 3.0;  // days about now
    static constexpr double kSunChunk = 1.5;  // days of one set of the Earth's nodes
    void sampleSun();
    void findNight();
    void sampleSpan();
    std::array<double, 3> sunDirection(UtcJd t) const;
    std::array<double, 3> moonDirection(UtcJd t) const;
    double hourAngle(double ra, UtcJd t) const;
    double sunAltitude(UtcJd t) const;
    double sunHourAngle(UtcJd t) const;
    // The Sun's transit (upper 0, lower pi) nearest after (or before) t.
    UtcJd sunTransit(UtcJd t, double hourAngle, bool after) const;
    // The first (or last) crossing of the darkness altitude in (a, b]; jd 0 when none.
    UtcJd crossing(UtcJd a, UtcJd b, bool forward) const;

    Site site_;
    double darkAltitude_ = -12;
    UtcJd now_, start_, end_, dusk_, dawn_, midnight_;
    bool duskCrossing_ = false, dawnCrossing_ = false;
    Darkness darkness_ = Darkness::NoNight;
    double elong_ = 0, sinLat_ = 0, cosLat_ = 1;
    double era0_ = 0;     // local Earth rotation angle at now_, radians
    eraASTROM astrom_{};  // reduction at the middle of the span, for star places
    EarthNodes earth_;
    UtcJd sunFrom_;
    std::vector<std::array<double, 3>> sun_;   // CIRS unit vectors every kSunStep from sunFrom_
    std::vector<std::array<double, 3>> moon_;  // every kMoonStep from start_
    std::vector<double> moonFraction_;
};

// Heliocentric minus geocentric Julian date for a star (J2000 place) at `t`: the light time
// along the Earth's heliocentric position projected on the star's direction.
HeliocentricCorrection heliocentricCorrection(UtcJd t, double raHours, double decDegrees);
inline Hjd heliocentric(UtcJd t, double raHours, double decDegrees) {
    return heliocentricCorrection(t, raHours, decDegrees).toHeliocentric(t);
}
// The geocentric instant of a heliocentric one (the correction taken at the heliocentric
// instant: it moves by under a millisecond in the minutes between).
inline UtcJd geocentric(Hjd t, double raHours, double decDegrees) {
    return heliocentricCorrection(UtcJd(t.jd()), raHours, decDegrees).toGeocentric(t);
}

// One star's corrections over a long range (a light curve of years): the exact correction every
// few days, interpolated (within a second).
class HeliocentricCorrections {
  public:
    HeliocentricCorrections(double raHours, double decDegrees, UtcJd from, UtcJd to);
    HeliocentricCorrection at(UtcJd t) const;

  private:
    static constexpr double kStep = 4.0;  // days
    UtcJd from_;
    std::vector<double> days_;
};

}  // namespace taliven::sky
