// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky/tonight.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "catalogue/calendar.h"
#include "catalogue/textutil.h"

namespace taliven::sky {

namespace {

// Turns a computed Night and a list of stars into the observer's programme, then into rows of
// text. buildTonight takes each star's dark windows from the Night, adds the maxima and minima
// that fall in them, or the dated extrema of a long-period star, and sorts both lists by time.
// Ephemerides count in heliocentric dates while windows and clocks are geocentric UTC, so
// predictions go through a HeliocentricCorrection both ways. Results hold star numbers counted
// from 1, so tonightTexts must be given the same Catalogue and Night as buildTonight;
// tonightExport then joins its texts. The last functions judge a star at a single instant, without
// a Night.
constexpr double kMinute = 1.0 / 1440.0;
// Below this the uncertainty is not worth a column: the instant is good to a few minutes.
constexpr double kShownPlusMinus = 5 * kMinute;
// Less of an event than this in the star's windows is none an observer can use (and would show
// as "en partie (0.0 h)").
constexpr double kLeastObservable = 3 * kMinute;

// Characters of a UTF-8 text (the rows are shown in a fixed-pitch font).
std::size_t width(std::string_view s) {
    // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), that is, code
    // points: "août" is five bytes but four characters.
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Padded with spaces to `w` characters (never cut).
void appendPadded(std::string& out, std::string_view s, std::size_t w) {
    out += s;
    // The width is measured in characters, not bytes, or accented headings would come out short of
    // blanks. The test also protects the subtraction: both values are unsigned, so a text longer
    // than `w` would wrap to a huge count.
    const std::size_t n = width(s);
    if (n < w) out.append(w - n, ' ');
}

// `type`: the type shown, a VSX star's whole one (its record keeps 15 characters).
void appendDesignation(std::string& out, const Catalogue& cat, const variable& v,
                       std::string_view type) {
    // The text ahead of the type is 30 + 2 = 32 characters in this layout and 6 + 1 + 3 + 2 = 12
    // in the other. tonightTexts repeats these sums as designationWidth, so a width changed here
    // must be changed there too.
    if (cat.wholeNames()) {
        // A VSX star's whole designation: 30 characters; its type in 10, a longer one whole
        // (pushing the rest, as a wider number does).
        out += padCut(v.Constel ? v.Name + " " + cat.abbrev(v) : v.Name.str(), 30);
        out += "  ";
        appendPadded(out, type, 10);
        return;
    }
    // Six characters: names of the GCVS 5.1 edition may have six.
    out += padCut(v.Name, 6);
    out += " ";
    out += padCut(cat.abbrev(v), 3);
    out += "  ";
    // This layout reads the type from the record; the `type` argument only matters to the
    // whole-name layout above.
    out += padCut(v.VarType, 10);
}

// "hh:mm (hh:mm)": UT, then local time.
void appendBothClocks(std::string& out, UtcJd t, const ZoneOffset& zone) {
    out += clockText(t);
    out += " (";
    out += localClockText(t, zone);
    out += ')';
}

// Common length of two windows in days. Disjoint windows give a negative difference, raised to 0
// so that it cannot eat into a sum: 21:00-22:00 against 23:00-24:00 gives -1 h, hence 0.
double overlap(const Window& a, const Window& b) {
    return std::max(0.0, std::min(a.to, b.to) - std::max(a.from, b.from));
}

const char* const kFrenchMonths[] = {"janvier",   "février", "mars",     "avril",
                                     "mai",       "juin",    "juillet",  "août",
                                     "septembre", "octobre", "novembre", "décembre"};
const char* const kEnglishMonths[] = {"January",   "February", "March",    "April",
                                      "May",       "June",     "July",     "August",
                                      "September", "October",  "November", "December"};

// Short day and month of a UT instant: "19 déc.", "19 Dec".
std::string shortDate(UtcJd t, bool french) {
    static const char* const fr[] = {"janv.", "févr.", "mars",  "avr.", "mai",  "juin",
                                     "juil.", "août",  "sept.", "oct.", "nov.", "déc."};
    static const char* const en[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Same civilOf(t, 60) call as in clockText, so the day written here belongs to the same
    // reading of the instant as the clock beside it.
    const CivilDateTime c = civilOf(t, 60);
    // The clamp keeps the index within the twelve names whatever month comes back.
    const auto m = static_cast<std::size_t>(std::clamp(c.month, 1, 12) - 1);
    return std::to_string(c.day) + " " + (french ? fr[m] : en[m]);
}

// French writes only the first of the month as an ordinal: "1er", then "2", "3".
std::string frenchDay(int day) {
    return day == 1 ? std::string("1er") : std::to_string(day);
}

}  // namespace

// Decides which path a star takes in buildTonight. The test for predictable instants comes first,
// so a long-period star whose elements predict nothing gives Nothing, not Dates.
Predicted predictedAs(const Ephemeris& e) {
    if (!e.predictsInstants()) return Predicted::Nothing;
    return e.longPeriod() ? Predicted::Dates : Predicted::Instants;
}

// Takes the elements from the record alone, where buildTonight asks for them by catalogue and
// number; altitudeCurve comes through here.
std::vector<TonightEvent> starEvents(const Night& night, const variable& v, int star,
                                     const Place& p, const StarNight& s) {
    return starEvents(night, v, Ephemeris::of(v), star, p, s);
}

// Asks the ephemeris for the instants between dusk and dawn, brings each back to geocentric time,
// lays the event's span around it and measures how much of that span the star's windows cover. `s`
// must be the result of night.star for the same `p`, since its transit and windows are used as
// they stand.
std::vector<TonightEvent> starEvents(const Night& night, const variable& v, const Ephemeris& e,
                                     int star, const Place& p, const StarNight& s) {
    std::vector<TonightEvent> out;
    if (predictedAs(e) != Predicted::Instants || s.count == 0) return out;
    // One correction serves the whole night. The Earth moves about 1/58 of its orbit's radius in a
    // day, which is under 9 s of light time, well below the minute that the clocks show.
    const HeliocentricCorrection c = night.heliocentricCorrection(s.transit, v.RA, v.Dec);
    const double half = e.halfSpan();
    for (const Prediction& pr :
         e.between(c.toHeliocentric(night.dusk()), c.toHeliocentric(night.dawn()))) {
        TonightEvent ev;
        ev.star = star;
        ev.kind = e.kind();
        ev.at = c.toGeocentric(pr.at);
        ev.span = {ev.at - half, ev.at + half};
        // Summed over the windows because the star can leave the limit and come back in one night.
        // A span of 22:00-02:00 against windows 21:00-23:00 and 01:00-04:00 gives 1 h + 1 h = 2 h.
        for (int w = 0; w < s.count; ++w) ev.observable += overlap(ev.span, s.windows[w]);
        // Selection rests on the covered part of the span, not on the instant: a maximum that
        // falls while the star is too low is still kept if enough of its span is seen. Written as
        // a negation, the test also drops a NaN.
        if (!(ev.observable >= kLeastObservable)) continue;
        // The margin of 1e-9 day, about 0.09 ms, absorbs the rounding of differences between
        // Julian dates; without it a fully covered event could be shown as partial.
        ev.whole = ev.observable >= ev.span.days() - 1e-9;
        ev.plusMinus = pr.plusMinus;
        ev.uncertainPeriod = e.uncertainPeriod();
        ev.spanFromCatalogue = e.spanFromCatalogue();
        ev.position = night.starAt(p, ev.at);
        ev.sunAltitude = night.sunAt(ev.at).altitude;
        ev.moonDistance = night.moonDistance(p, ev.at);
        out.push_back(ev);
    }
    return out;
}

namespace {

// A long-period star's maxima and minima within reach of tonight's midnight.
void datedEvents(const Night& night, const variable& v, const Ephemeris& e, int star,
                 std::vector<DatedEvent>& out) {
    const UtcJd midnight = night.midnight();
    const HeliocentricCorrection c = night.heliocentricCorrection(midnight, v.RA, v.Dec);
    // The last cycle begun at midnight, as a whole number kept in a double: 12.3 gives 12.
    const double here = std::floor(e.cycleAt(c.toHeliocentric(midnight)));
    // Must come before the loop: with an infinite cycle, adding 1 changes nothing and the loop
    // would never end.
    if (!std::isfinite(here)) return;
    // Keeps a date when its distance from midnight is within its own uncertainty or within
    // kNearDays, whichever is larger. With ±40 days, an extremum computed 35 days away is kept,
    // since it may well be happening now.
    auto add = [&](EpochKind kind, Hjd at, double cycle) {
        DatedEvent d{star, kind, c.toGeocentric(at), e.datePlusMinus(cycle), e.uncertainPeriod()};
        if (std::fabs(d.at - midnight) <= std::max(d.plusMinus, kNearDays)) out.push_back(d);
    };
    // From cycle 12.3 this tries 11, 12, 13 and 14: the two around midnight and one more on each
    // side, as a large uncertainty can bring a farther one within reach. `add` does the actual
    // choosing.
    for (double n = here - 1; n <= here + 2; n += 1.0) {
        add(e.kind(), e.at(n), n);
        // A second date for the same cycle, for stars whose elements also place the minimum; its
        // uncertainty is that of cycle n.
        if (e.hasMinimumFromRise()) add(EpochKind::Minimum, e.minimumBefore(n), n);
    }
}

}  // namespace

// Goes through the same place and star calls as buildTonight, so for the same limit it agrees with
// the windows listed there.
double observableMinutes(const Night& night, const variable& v, double limit) {
    return night.star(night.place(v.RA, v.Dec), limit).minutes();
}

Tonight buildTonight(const Catalogue& cat, const Night& night, double limit) {
    std::vector<int> listed;
    const auto& records = cat.records();
    // Record i is star number i + 1, the numbering that cat[number] and the other overload expect.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].InList) listed.push_back(static_cast<int>(i) + 1);
    return buildTonight(cat, night, limit, listed);
}

Tonight buildTonight(const Catalogue& cat, const Night& night, double limit,
                     const std::vector<int>& stars) {
    Tonight t;
    for (const int number : stars) {
        // Numbers run from 1 to CatalogueCount() inclusive. Others are skipped without a trace, so
        // the result can hold fewer stars than the list given.
        if (number < 1 || number > cat.CatalogueCount()) continue;
        const variable& v = cat[number];
        const Place p = night.place(v.RA, v.Dec);
        TonightStar s{number, night.star(p, limit)};
        // Stored before the tests below, so a star with no window or no usable elements still gets
        // its row; it only goes without predictions.
        t.stars.push_back(s);
        // A star that has no window tonight is left out of the dated list as well. The negated
        // comparisons reject zero, negative and NaN elements alike.
        if (s.night.count == 0 || !(v.Period > 0) || !(v.Epoch > 0)) continue;
        const Ephemeris e = Ephemeris::of(cat, number);
        switch (predictedAs(e)) {
            case Predicted::Instants: {
                // The heliocentric correction (minutes) does not matter against half a period.
                const double n = std::round(e.cycleAt(uncorrectedHeliocentric(night.midnight())));
                // Once the uncertainty reaches half a period, the nearest predicted instant may
                // belong to the neighbouring cycle: with a period of 0.5 d, ±0.25 d already covers
                // every phase. The star is reported in phaseLost and gets no events.
                if (e.plusMinus(n) >= e.period() / 2) {
                    t.phaseLost.push_back(number);
                    break;
                }
                std::vector<TonightEvent> events = starEvents(night, v, e, number, p, s.night);
                t.events.insert(t.events.end(), events.begin(), events.end());
                break;
            }
            case Predicted::Dates:
                datedEvents(night, v, e, number, t.dated);
                break;
            case Predicted::Nothing:
                break;
        }
    }
    // Events were gathered star by star, so they need sorting by time. The stable sort leaves
    // events at equal instants in the order of the star list.
    std::stable_sort(t.events.begin(), t.events.end(),
                     [](const TonightEvent& a, const TonightEvent& b) { return a.at < b.at; });
    std::stable_sort(t.dated.begin(), t.dated.end(),
                     [](const DatedEvent& a, const DatedEvent& b) { return a.at < b.at; });
    return t;
}

// Samples the altitudes of the star, Moon and Sun at the same evenly spaced instants over the
// Night's sampled span, so index i means the same time in the three series. Events come from
// starEvents, with the same windows and limit as the programme.
AltitudeCurve altitudeCurve(const Night& night, const variable& v, double limit, int points) {
    AltitudeCurve c;
    c.limit = limit;
    c.dark = night.darkAltitude();
    c.dusk = night.dusk();
    c.dawn = night.dawn();
    c.kind = epochKindOf(v.VarType);
    c.from = night.start();
    c.to = night.end();
    // At least two points, because the step below divides by points - 1; this also keeps a
    // negative count away from reserve.
    points = std::max(points, 2);
    const Place p = night.place(v.RA, v.Dec);
    c.star.reserve(static_cast<std::size_t>(points));
    c.moon.reserve(static_cast<std::size_t>(points));
    c.sun.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        // Both ends are included: i = 0 gives `from` and i = points - 1 gives `to`. Ten hours in
        // 61 points are sampled every 10 minutes.
        const UtcJd t = c.from + (c.to - c.from) * i / (points - 1);
        c.star.push_back(night.starAt(p, t).altitude);
        c.moon.push_back(night.moonAt(t).altitude);
        c.sun.push_back(night.sunAt(t).altitude);
    }
    const StarNight s = night.star(p, limit);
    // The star number passed is 0 because only the instant and the span are read from each event.
    // The two arrays grow together, so spans[i] belongs to events[i].
    for (const TonightEvent& e : starEvents(night, v, 0, p, s)) {
        c.events.push_back(e.at);
        c.spans.push_back(e.span);
    }
    return c;
}

std::string clockText(UtcJd t) {
    const CivilDateTime c = civilOf(t, 60);
    return zeroPadded(c.hour, 2) + ":" + zeroPadded(c.minute, 2);
}

// The zone gives an offset in seconds for this very instant, so a clock change during the night
// shows in the later times. 3600 turns 22:30 into 23:30; without a zone the local clock equals UT.
std::string localClockText(UtcJd t, const ZoneOffset& zone) {
    const int offset = zone ? zone(t) : 0;
    return clockText(t + offset / 86400.0);
}

std::string nightName(const Night& night, bool french, const ZoneOffset& zone) {
    // Half a day before the Sun's lower transit is close to local solar noon, safely inside the
    // evening's date even where the transit is far from 00:00 on the clock. A transit at 01:50 on
    // the 15th gives 13:50 on the 14th; one at 23:40 on the 14th gives 11:40 on the 14th.
    const CivilDateTime evening = localCivil(night.midnight() - 0.5, zone);
    const CivilDateTime morning = addDays(evening, 1);
    const auto month = [french](int m) {
        const auto i = static_cast<std::size_t>(std::clamp(m, 1, 12) - 1);
        return std::string(french ? kFrenchMonths[i] : kEnglishMonths[i]);
    };
    const std::string y1 = std::to_string(evening.year), y2 = std::to_string(morning.year);
    if (french) {
        std::string s = "nuit du " + frenchDay(evening.day);
        // The evening's month and year are written only where they differ from the morning's:
        // "nuit du 14 au 15 juin", but both months and both years from 31 December to 1 January.
        if (evening.month != morning.month) s += " " + month(evening.month);
        if (evening.year != morning.year) s += " " + y1;
        return s + " au " + frenchDay(morning.day) + " " + month(morning.month) + " " + y2;
    }
    // The dash is tight between two days of one month, "14–15 June", and spaced when a month
    // stands on each side, "30 June – 1 July".
    const std::string dash = "\u2013";
    std::string s = "night of " + std::to_string(evening.day);
    if (evening.month == morning.month)
        return s + dash + std::to_string(morning.day) + " " + month(morning.month) + " " + y2;
    s += " " + month(evening.month);
    if (evening.year != morning.year) s += " " + y1;
    return s + " " + dash + " " + std::to_string(morning.day) + " " + month(morning.month) + " " +
           y2;
}

std::string plusMinusText(double days, bool french) {
    // Returns an empty text below five minutes and for NaN or infinity; the callers pad it, so the
    // column stays in place.
    if (!(days >= kShownPlusMinus) || !std::isfinite(days)) return {};
    // The unit grows with the value, and a decimal is kept only below ten hours or ten days: 0.01
    // d gives ±14 min, 0.3 d gives ±7.2 h, 0.5 d gives ±12 h.
    if (days < 1.0 / 24) return "\u00b1" + fixed(days * 1440.0, 0, 0) + " min";
    if (days < 1.0) return "\u00b1" + trim(fixed(days * 24, 0, days < 10.0 / 24 ? 1 : 0)) + " h";
    return "\u00b1" + trim(fixed(days, 0, days < 10 ? 1 : 0)) + (french ? " j" : " d");
}

// Writes the title, the line about the night, then three tables with a heading each, in the order
// of the lists in `t`. Columns line up only because headings and fields are padded to the same
// widths, counted in characters.
TonightTexts tonightTexts(const Catalogue& cat, const Night& night, const Tonight& t, bool french,
                          const ZoneOffset& zone, const StarTypes& types) {
    // Returns a view, not a copy: the text that `types` hands back must stay alive until the row
    // is built.
    const auto typeOf = [&](int star) {
        return types ? types(star) : std::string_view(cat[star].VarType);
    };
    TonightTexts x;
    const UtcJd now = night.now();
    // The designation's columns with the constellation and the blanks after it.
    const std::size_t designationWidth = cat.wholeNames() ? 32 : 12;
    x.title = (french ? "Cette nuit : " : "Tonight: ") + nightName(night, french, zone);
    // The clock of dusk is given only when dusk is a real crossing; otherwise it is the Sun's
    // upper transit, and its time would read as nightfall.
    if (night.begun()) {
        if (night.duskIsCrossing())
            x.title += (french ? " (commencée à " : " (begun at ") + clockText(night.dusk()) +
                       (french ? " TU)" : " UT)");
        else
            x.title += french ? " (commencée)" : " (begun)";
    }

    std::string line;
    const bool bothEnds = night.duskIsCrossing() && night.dawnIsCrossing();
    switch (night.darkness()) {
        case Darkness::Night:
            if (bothEnds) {
                line = french ? "Nuit noire de " : "Dark from ";
                line += clockText(night.dusk());
                line += french ? " à " : " to ";
                line += clockText(night.dawn());
                line += french ? " TU (" : " UT (";
                line += localClockText(night.dusk(), zone);
                line += french ? " à " : " to ";
                line += localClockText(night.dawn(), zone);
            } else {
                // Darkness::Night has a crossing on at least one side of now. If dusk is not one,
                // the line says until when it is dark; otherwise it says from when.
                const bool until = !night.duskIsCrossing();
                const UtcJd bound = until ? night.dawn() : night.dusk();
                line = french ? (until ? "Nuit noire jusqu'à " : "Nuit noire dès ")
                              : (until ? "Dark until " : "Dark from ");
                line += clockText(bound);
                line += french ? " TU (" : " UT (";
                line += localClockText(bound, zone);
            }
            line += french ? " heure locale)" : " local time)";
            break;
        case Darkness::NoNight:
            line = french ? "Pas de nuit noire cette nuit" : "No dark night tonight";
            break;
        case Darkness::DarkAllDay:
            line =
                french ? "Nuit polaire : nuit noire toute la journée" : "Polar night: dark all day";
            break;
    }
    // The Moon's lit fraction is taken at the middle of the dark interval. Without darkness dusk
    // and dawn are jd 0 and their middle is no date, so midnight stands in; the polar night uses
    // midnight too.
    const UtcJd middle = night.darkness() == Darkness::Night
                             ? night.dusk() + (night.dawn() - night.dusk()) / 2
                             : night.midnight();
    line += french ? ", Lune éclairée à " : ", Moon ";
    appendFixed(line, night.moonIlluminatedFraction(middle) * 100.0, 0, 0);
    line += french ? " %" : "% lit";
    x.night = line;

    // Events: the columns' headings padded as their fields.
    {
        // Each width is the field plus the blanks after it in the row loop below: a clock 5 + 2,
        // the type 10 + 2, the altitude 5 + 2, the Sun 6 + 2, the Moon 4 + 2, the length 5 + 4 for
        // " h  ". Changing one side alone shifts the columns.
        std::string h;
        appendPadded(h, french ? "TU" : "UT", 7);
        appendPadded(h, "Local", 7);
        appendPadded(h, french ? "Evénement" : "Event", 10);
        appendPadded(h, french ? "Etoile" : "Star", designationWidth);
        appendPadded(h, "Type", 12);
        appendPadded(h, "\u00b1", 10);
        appendPadded(h, french ? "Haut." : "Alt.", 7);
        appendPadded(h, "Azim.", 7);
        appendPadded(h, french ? "Soleil" : "Sun", 8);
        appendPadded(h, french ? "Lune" : "Moon", 6);
        appendPadded(h, french ? "Durée" : "Length", 9);
        h += "Observable";
        x.eventsHeader = h;
    }
    for (const TonightEvent& e : t.events) {
        const variable& v = cat[e.star];
        std::string row;
        row += clockText(e.at);
        row += "  ";
        row += localClockText(e.at, zone);
        row += "  ";
        std::string kind = e.kind == EpochKind::Maximum ? "Maximum" : "Minimum";
        // The colon marks an event whose period is flagged uncertain; the dated rows do the same.
        if (e.uncertainPeriod) kind += ':';
        appendPadded(row, kind, 10);
        appendDesignation(row, cat, v, typeOf(e.star));
        row += "  ";
        appendPadded(row, plusMinusText(e.plusMinus, french), 10);
        appendFixed(row, e.position.altitude, 5, 1);
        row += "  ";
        appendFixed(row, e.position.azimuth, 5, 1);
        row += "  ";
        appendFixed(row, e.sunAltitude, 6, 1);
        row += "  ";
        appendFixed(row, e.moonDistance, 4, 0);
        row += "  ";
        appendFixed(row, e.span.days() * 24.0, 5, 1);
        row += " h  ";
        if (e.whole) {
            row += french ? "en entier" : "whole";
        } else {
            row += french ? "en partie (" : "partly (";
            row += trim(fixed(e.observable * 24.0, 0, 1));
            row += " h)";
        }
        // Judged on the span, not the instant: an event whose maximum is already over stays "in
        // progress" until its span ends. One still to come gets no remark.
        if (e.span.to < now)
            row += french ? ", passé" : ", past";
        else if (e.span.from <= now)
            row += french ? ", en cours" : ", in progress";
        // A long span reaches tonight from an instant of another day: its clock alone would read
        // as tonight's.
        if (e.at < night.start() || e.at > night.end()) {
            row += e.kind == EpochKind::Maximum ? ", maximum " : ", minimum ";
            row += french ? "le " : "on ";
            row += shortDate(e.at, french);
        }
        x.events.push_back(std::move(row));
    }

    {
        std::string h;
        appendPadded(h, french ? "Date (TU)" : "Date (UT)", 12);
        appendPadded(h, "\u00b1", 10);
        appendPadded(h, french ? "Evénement" : "Event", 10);
        appendPadded(h, french ? "Etoile" : "Star", designationWidth);
        appendPadded(h, "Type", 12);
        h += french ? "Quand" : "When";
        x.datedHeader = h;
    }
    for (const DatedEvent& d : t.dated) {
        // The first ten characters are the date; with the two blanks they fill the 12 columns of
        // the heading.
        std::string row = civilText(d.at.jd()).substr(0, 10);
        row += "  ";
        appendPadded(row, plusMinusText(d.plusMinus, french), 10);
        std::string kind = d.kind == EpochKind::Maximum ? "Maximum" : "Minimum";
        if (d.uncertainPeriod) kind += ':';
        appendPadded(row, kind, 10);
        appendDesignation(row, cat, cat[d.star], typeOf(d.star));
        row += "  ";
        // Counted in the UT calendar days of the date the row starts with, so that a date of
        // yesterday never reads as today, whatever its hour.
        const auto dayOf = [](UtcJd t) {
            const CivilDateTime c = civilOf(t, 60);
            // Drops the hour, so two instants on the same UT day give the same value.
            return julianDateOf(c.year, c.month, c.day);
        };
        // The difference of two day starts is a whole number up to rounding, which lround removes.
        // At 23:50, an extremum at 00:10 is 20 minutes away but reads "in 1 d".
        const long days = std::lround(dayOf(d.at) - dayOf(now));
        const std::string n = std::to_string(std::labs(days));
        if (days == 0)
            row += french ? "aujourd'hui" : "today";
        else if (days > 0)
            row += (french ? "dans " : "in ") + n + (french ? " j" : " d");
        else
            row += french ? "il y a " + n + " j" : n + " d ago";
        x.dated.push_back(std::move(row));
    }

    // Spaced by hand for the 12-column designation: 12 for the star, 12 for the type, then 20 for
    // the transit, which is 13 characters of clocks and the 7 blanks put after them in the row.
    x.starsHeader = french ? "Etoile      Type        Passage TU (local)  Observable TU (local)"
                           : "Star        Type        Transit UT (local)  Observable UT (local)";
    // Adds the 20 blanks that whole names need, 32 - 12. Position 12 counts bytes, which is right
    // only while the first heading has no accented letter.
    if (cat.wholeNames()) x.starsHeader.insert(12, designationWidth - 12, ' ');
    const bool polar = night.darkness() == Darkness::DarkAllDay;
    for (const TonightStar& s : t.stars) {
        std::string row;
        appendDesignation(row, cat, cat[s.star], typeOf(s.star));
        row += "  ";
        appendBothClocks(row, s.night.transit, zone);
        row += "       ";
        if (s.night.count == 0) row += french ? "non observable" : "not observable";
        for (int w = 0; w < s.night.count; ++w) {
            const Window& win = s.night.windows[w];
            if (w > 0) row += ", ";
            // A bound of a polar night is no dusk or dawn: say what it means in words.
            const bool openStart = win.from == night.dusk() && !night.duskIsCrossing();
            // An exact comparison: an end is recognised only if the window carries the night's own
            // bound unchanged. A window cut by the altitude limit has another value and gets its
            // clock.
            const bool openEnd = win.to == night.dawn() && !night.dawnIsCrossing();
            if (openStart && openEnd) {
                row += polar ? (french ? "toute la nuit (nuit polaire)" : "all night (polar night)")
                             : (french ? "toute la nuit" : "all night");
            } else if (openStart) {
                row += french ? "jusqu'à " : "until ";
                appendBothClocks(row, win.to, zone);
            } else if (openEnd) {
                row += french ? "dès " : "from ";
                appendBothClocks(row, win.from, zone);
            } else {
                row += clockText(win.from);
                row += '-';
                row += clockText(win.to);
                row += " (";
                row += localClockText(win.from, zone);
                row += '-';
                row += localClockText(win.to, zone);
                row += ')';
            }
        }
        x.stars.push_back(std::move(row));
    }

    // An empty list gets a sentence as its single row, as do the two tables below. Rows otherwise
    // match the entries of `t` one to one, so code going from a row back to its entry must first
    // check that the list in `t` is not empty.
    if (t.stars.empty()) {
        x.stars.push_back(french ? "Aucune étoile dans la liste actuelle : choisissez des étoiles "
                                   "dans l'onglet Filtres ou GCVS."
                                 : "No star in the present list: choose stars on the Filters or "
                                   "GCVS sheet.");
    }
    if (t.events.empty())
        x.events.push_back(french ? "Aucun maximum ni minimum observable cette nuit pour les "
                                    "étoiles de la liste."
                                  : "No maximum or minimum observable tonight for the stars of "
                                    "the list.");
    if (t.dated.empty())
        x.dated.push_back(french ? "Aucune étoile à longue période près de son maximum ou de son "
                                   "minimum."
                                 : "No long-period star near its maximum or minimum.");
    // Left empty when no star has lost its phase, and tonightExport then omits the line.
    if (const std::size_t n = t.phaseLost.size(); n > 0)
        x.phaseLost =
            french ? (n == 1 ? std::string("Une étoile sans instant : ses éléments ne situent plus "
                                           "le cycle (± d'une demi-période ou plus).")
                             : std::to_string(n) +
                                   " étoiles sans instant : leurs éléments ne situent plus le "
                                   "cycle (± d'une demi-période ou plus).")
                   : (n == 1 ? std::string("One star without an instant: its elements no longer "
                                           "place the cycle (± of half a period or more).")
                             : std::to_string(n) +
                                   " stars without an instant: their elements no longer place "
                                   "the cycle (± of half a period or more).");
    return x;
}

// Each line ends with CRLF, the last included. tonightTexts does not set `share`, so that line
// appears only once the caller has filled it in.
std::string tonightExport(const TonightTexts& texts) {
    std::string out;
    auto line = [&out](std::string_view s) {
        out += s;
        out += CRLF;
    };
    line(texts.title);
    line(texts.night);
    if (!texts.share.empty()) line(texts.share);
    if (!texts.phaseLost.empty()) line(texts.phaseLost);
    line("");
    line(texts.eventsHeader);
    for (const auto& r : texts.events) line(r);
    line("");
    line(texts.datedHeader);
    for (const auto& r : texts.dated) line(r);
    line("");
    line(texts.starsHeader);
    for (const auto& r : texts.stars) line(r);
    return out;
}

namespace {

// The star's and the Sun's altitude at a heliocentric instant.
std::pair<double, double> altitudesAt(const Site& site, const variable& v, Hjd t,
                                      const EarthNodes* earth) {
    // With `earth`, the correction and the Frame both reuse its nodes, which saves the costly
    // series when many instants are tested. The nodes must span `t`, since the Earth's state is
    // interpolated between them. Without it, both are computed in full.
    const UtcJd jd = earth
                         ? earth->heliocentricCorrection(UtcJd(t.jd()), v.RA, v.Dec).toGeocentric(t)
                         : geocentric(t, v.RA, v.Dec);
    // The Frame needs the geocentric instant, hence the conversion first; a single one then serves
    // the star and the Sun.
    const Frame f = earth ? Frame(site, jd, *earth) : Frame(site, jd);
    return {f.star(v.RA, v.Dec).altitude, f.sun().altitude};
}

}  // namespace

void appendAltitudes(std::string& out, const Site& site, const variable& v, Hjd t, bool french,
                     const EarthNodes* earth) {
    const auto [star, sun] = altitudesAt(site, v, t, earth);
    out += french ? "   Haut." : "   Alt.";
    appendFixed(out, star, 6, 1);
    out += french ? "  Soleil" : "  Sun";
    appendFixed(out, sun, 6, 1);
}

// Judges the instant alone, not the event's span. Both comparisons are strict: with a limit of 20
// and darkness at -12, a star at 25 is observable with the Sun at -13, but not with the Sun at
// exactly -12.
bool observableAt(const ObservingSite& site, const variable& v, Hjd t, const EarthNodes* earth) {
    const auto [star, sun] = altitudesAt(site.site, v, t, earth);
    return star > site.limit && sun < site.dark;
}

// Empty as soon as the list has a star, even one that cannot be observed tonight.
std::string tonightEmptyCurveText(const Tonight& t, bool french) {
    if (!t.stars.empty()) return {};
    // The curve's box has room for the whole way to a list.
    return french ? "La liste actuelle est vide : choisissez des étoiles avec « Filtrer » "
                    "(onglet Filtres) ou sur l'onglet GCVS, puis « Actualiser »."
                  : "The present list is empty: choose stars with \"Filter...\" (Filters "
                    "sheet) or on the GCVS sheet, then \"Refresh\".";
}

}  // namespace taliven::sky
