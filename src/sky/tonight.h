// SPDX-License-Identifier: GPL-3.0-or-later
// Tonight for the stars of the current list: each star's observable windows in the dark, the
// maxima and minima its elements predict during them, and the rows that show both.
#pragma once

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "sky/sky.h"

namespace taliven::sky {

// The site with the two altitudes that decide what is observable.
struct ObservingSite {
    Site site;
    double limit = 20;  // lowest useful altitude of a star, degrees
    double dark = -12;  // the Sun's altitude below which it is dark, degrees
};

// What a star's elements predict: maxima of pulsating stars (RR Lyrae, Cepheids, Miras,
// semi-regulars: the epoch is a maximum), primary minima of eclipsing binaries (the epoch is a
// minimum); nothing for the other types.
enum class EventKind { None, Maximum, Minimum };
EventKind predictedEvent(const variable& v);

struct TonightEvent {
    int star = 0;  // catalogue number
    EventKind kind = EventKind::Maximum;
    double jd = 0;             // geocentric Julian date UT of the event
    double durationHours = 0;  // the eclipse's length from the catalogue (D), 0 when not given
    Horizontal position;       // the star's
    double sunAltitude = 0;
    double moonDistance = 0;  // degrees
};

struct TonightStar {
    int star = 0;
    StarNight night;
};

struct Tonight {
    std::vector<TonightEvent> events;  // in the dark with the star above the limit, by time
    std::vector<TonightStar> stars;    // every listed star, in catalogue order
};

// The listed stars of the catalogue over the night.
Tonight buildTonight(const Catalogue& cat, const Night& night, double limit);

// A star's predicted event times, Julian dates UT (geocentric), within [from, to]: the epochs
// are heliocentric, so each is moved by the star's heliocentric correction.
std::vector<double> eventTimes(const variable& v, double from, double to);
// The same with the correction (days, heliocentric minus geocentric) given.
std::vector<double> eventTimes(const variable& v, double from, double to, double correction);

// The minutes a star spends above `limit` in the night's dark.
double observableMinutes(const Night& night, const variable& v, double limit);

// The night's altitude curve of one star: altitudes sampled evenly from an hour and a half before
// dusk to an hour and a half after dawn (evening to morning when there is no dark night, the
// whole day in polar night), and its predicted events in that span.
struct AltitudeCurve {
    double from = 0, to = 0;              // Julian dates UT
    std::vector<double> star, moon, sun;  // degrees, at from + i (to - from) / (n - 1)
    std::vector<double> events;           // Julian dates UT
    EventKind kind = EventKind::None;
    double limit = 20, dark = -12;  // degrees
    double dusk = 0, dawn = 0;      // as the night's
};
AltitudeCurve altitudeCurve(const Night& night, const variable& v, double limit, int points = 241);

// Texts: times as "hh:mm" of the Julian date shifted by `utcOffsetSeconds` (0 for UT).
std::string clockText(double jd, int utcOffsetSeconds);

struct TonightTexts {
    std::vector<std::string> events;  // one row per event
    std::vector<std::string> stars;   // one row per listed star
    std::string eventsHeader, starsHeader;
    std::string night;  // "Nuit noire ..." / "Dark from ..." summary line
};
// The rows of the Tonight view, in the interface's language; local time is UT shifted by
// `utcOffsetSeconds` (the system's time zone at the night's middle).
TonightTexts tonightTexts(const Catalogue& cat, const Night& night, const Tonight& t, bool french,
                          int utcOffsetSeconds);
// What the window shows in place of rows it has none of, and why (empty when it has rows): an
// empty list, or no event in the dark.
struct TonightEmpty {
    std::string events, stars, curve;
};
TonightEmpty tonightEmptyTexts(const Tonight& t, bool french);

// The text export: the night line, the events and the stars under their headers, CR LF ends.
std::string tonightExport(const TonightTexts& texts);

// The appended piece of an RR Lyrae row: the star's and the Sun's altitude at the maximum
// (heliocentric Julian date `hjd`), e.g. "   Haut.  45.2  Soleil -15.3". `earth`, when given,
// holds the Earth's states around the instant (a list of rows shares them).
void appendAltitudes(std::string& out, const Site& site, const variable& v, double hjd, bool french,
                     const EarthNodes* earth = nullptr);
// True when at `hjd` the star is above the limit while the Sun is below the darkness altitude.
bool observableAt(const ObservingSite& site, const variable& v, double hjd,
                  const EarthNodes* earth = nullptr);

}  // namespace taliven::sky
