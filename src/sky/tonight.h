// SPDX-License-Identifier: GPL-3.0-or-later
// Tonight for the stars of the current list: each star's observable windows in the dark, the
// events its ephemeris predicts whose span (the eclipse, the rise to a maximum) overlaps them,
// the long-period stars' maxima and minima near tonight by date, and the rows that show them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/clock.h"
#include "catalogue/ephemeris.h"
#include "sky/sky.h"

namespace taliven::sky {

// The site with the two altitudes that decide what is observable.
struct ObservingSite {
    Site site;
    double limit = 20;  // lowest useful altitude of a star, degrees
    double dark = -12;  // the Sun's altitude below which it is dark, degrees
};

// How tonight shows a star's predictions: instants with their spans, dates (long-period stars),
// or nothing (no elements, or a period that is a limit or a mean cycle).
enum class Predicted { Nothing, Instants, Dates };
Predicted predictedAs(const Ephemeris& e);

struct TonightEvent {
    int star = 0;  // catalogue number
    EpochKind kind = EpochKind::Maximum;
    UtcJd at;              // geocentric instant of the event
    Window span;           // the eclipse (D x P) or the rise before a maximum and as long after
    double plusMinus = 0;  // days
    bool uncertainPeriod = false;
    bool spanFromCatalogue = false;  // D or M-m given (else an hour each side)
    double observable = 0;           // days of the span with the star above the limit in the dark
    bool whole = false;              // the whole span is observable
    Horizontal position;             // the star's, at the instant
    double sunAltitude = 0;
    double moonDistance = 0;  // degrees
};

// A long-period star's maximum or minimum near tonight, by date.
struct DatedEvent {
    int star = 0;
    EpochKind kind = EpochKind::Maximum;
    UtcJd at;
    double plusMinus = 0;  // days
    bool uncertainPeriod = false;
};

struct TonightStar {
    int star = 0;
    StarNight night;
};

struct Tonight {
    std::vector<TonightEvent> events;  // spans overlapping the star's windows, by instant
    std::vector<DatedEvent> dated;     // long-period stars observable tonight, by date
    std::vector<TonightStar> stars;    // every listed star, in catalogue order (or as given)
    // Stars observable tonight whose elements no longer place the cycle: the uncertainty of
    // tonight's instant is half a period or more, so any hour is as likely; no event is listed.
    std::vector<int> phaseLost;
};

// A long-period date is near tonight within its uncertainty or this many days.
inline constexpr double kNearDays = 10.0;

// The listed stars of the catalogue over the night.
Tonight buildTonight(const Catalogue& cat, const Night& night, double limit);
// The same of the records `stars` (catalogue numbers), in that order (the VSX list's).
Tonight buildTonight(const Catalogue& cat, const Night& night, double limit,
                     const std::vector<int>& stars);

// One star's events tonight whose span overlaps its windows (star = its catalogue number).
std::vector<TonightEvent> starEvents(const Night& night, const variable& v, int star,
                                     const Place& p, const StarNight& s);
// The same from the star's ephemeris as the caller has it (with the errors of fitted elements).
std::vector<TonightEvent> starEvents(const Night& night, const variable& v, const Ephemeris& e,
                                     int star, const Place& p, const StarNight& s);

// The minutes a star spends above `limit` in the night's dark.
double observableMinutes(const Night& night, const variable& v, double limit);

// The night's altitude curve of one star: altitudes sampled evenly over the night's span, its
// predicted events and their spans in that span.
struct AltitudeCurve {
    UtcJd from, to;
    std::vector<double> star, moon, sun;  // degrees, at from + i (to - from) / (n - 1)
    std::vector<UtcJd> events;
    std::vector<Window> spans;
    EpochKind kind = EpochKind::Maximum;
    double limit = 20, dark = -12;  // degrees
    UtcJd dusk, dawn;               // as the night's
};
AltitudeCurve altitudeCurve(const Night& night, const variable& v, double limit, int points = 241);

// "hh:mm" of an instant in UT, and in a zone's local time at that instant (UT without a zone).
std::string clockText(UtcJd t);
std::string localClockText(UtcJd t, const ZoneOffset& zone);

// The night by its local dates: "nuit du 21 au 22 décembre 2026", "night of 21–22 December
// 2026" (the evening before the Sun's midnight and the morning after).
std::string nightName(const Night& night, bool french, const ZoneOffset& zone);

// "±56 min", "±1.5 j" ("d" in English); "" under five minutes.
std::string plusMinusText(double days, bool french);

struct TonightTexts {
    std::string title;                // "Cette nuit : nuit du ... (déjà commencée)"
    std::string night;                // the dark hours and the Moon
    std::vector<std::string> events;  // one row per event, or the sentence of an empty list
    std::vector<std::string> stars;   // one row per listed star, or the sentence
    std::vector<std::string> dated;   // long-period stars
    std::string eventsHeader, starsHeader, datedHeader;
    // What part of a long list (the VSX's) the night covers, said under the night line; empty
    // when it covers the whole list.
    std::string share;
    // How many stars have no instant because their elements no longer place the cycle; empty
    // when none.
    std::string phaseLost;
};
// The rows of the Tonight view, in the interface's language; local times in `zone`, each at the
// zone's offset at its instant.
// `types`, when given, the type each star's row shows (a VSX star's whole one); else its record's.
using StarTypes = std::function<std::string_view(int star)>;
TonightTexts tonightTexts(const Catalogue& cat, const Night& night, const Tonight& t, bool french,
                          const ZoneOffset& zone, const StarTypes& types = {});
// What the altitude curve's box says when the list holds no star (the rows say it themselves);
// empty when there are stars.
std::string tonightEmptyCurveText(const Tonight& t, bool french);

// The text export: the title and night lines, the events, the long-period stars and the stars
// under their headers, CR LF ends.
std::string tonightExport(const TonightTexts& texts);

// The appended piece of an RR Lyrae row: the star's and the Sun's altitude at the maximum
// (a heliocentric instant), e.g. "   Haut.  45.2  Soleil -15.3". `earth`, when given, holds the
// Earth's states around the instant (a list of rows shares them).
void appendAltitudes(std::string& out, const Site& site, const variable& v, Hjd t, bool french,
                     const EarthNodes* earth = nullptr);
// True when at `t` the star is above the limit while the Sun is below the darkness altitude.
bool observableAt(const ObservingSite& site, const variable& v, Hjd t,
                  const EarthNodes* earth = nullptr);

}  // namespace taliven::sky
