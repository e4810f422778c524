// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky/tonight.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "catalogue/textutil.h"

namespace taliven::sky {

namespace {

constexpr double kJulianOffset = 2400000.0;  // epochs are stored as JD - 2400000
constexpr int kMaxEventsPerStar = 200;       // absurd periods from outside sources stay bounded

// The leading letters of a type ("EA/DM" -> "EA", "RRAB:" -> "RRAB").
std::string_view typeCore(std::string_view type) {
    std::size_t n = 0;
    while (n < type.size() && type[n] >= 'A' && type[n] <= 'Z') ++n;
    return type.substr(0, n);
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

void appendClock(std::string& out, double jd, int offsetSeconds) {
    out += clockText(jd, offsetSeconds);
}

// "hh:mm (hh:mm)": UT, then local time.
void appendBothClocks(std::string& out, double jd, int offsetSeconds) {
    appendClock(out, jd, 0);
    out += " (";
    appendClock(out, jd, offsetSeconds);
    out += ')';
}

void appendDesignation(std::string& out, const Catalogue& cat, const variable& v) {
    // Six characters: names of the GCVS 5.1 edition may have six.
    out += padCut(v.Name, 6);
    out += " ";
    out += padCut(cat.abbrev(v), 3);
    out += "  ";
    out += padCut(v.VarType, 10);
}

}  // namespace

EventKind predictedEvent(const variable& v) {
    if (!(v.Period > 0) || !(v.Epoch > 0)) return EventKind::None;
    const std::string_view core = typeCore(v.VarType);
    if (core == "E" || startsWith(core, "EA") || startsWith(core, "EB") || startsWith(core, "EW"))
        return EventKind::Minimum;
    if (startsWith(core, "RR") || startsWith(core, "CEP") || startsWith(core, "DCEP") ||
        startsWith(core, "CW") || core == "M" || startsWith(core, "SR"))
        return EventKind::Maximum;
    return EventKind::None;
}

std::vector<double> eventTimes(const variable& v, double from, double to) {
    return eventTimes(v, from, to, heliocentricCorrection((from + to) / 2, v.RA, v.Dec));
}

std::vector<double> eventTimes(const variable& v, double from, double to, double shift) {
    std::vector<double> times;
    if (!(v.Period > 0) || !(v.Epoch > 0) || !(to >= from)) return times;
    const double epoch = v.Epoch + kJulianOffset, P = v.Period;
    // Geocentric time of cycle k: epoch + k P - shift.
    const double k0 = std::ceil((from + shift - epoch) / P);
    if (!std::isfinite(k0)) return times;
    for (int i = 0; i < kMaxEventsPerStar; ++i) {
        const double t = epoch + (k0 + i) * P - shift;
        if (t > to) break;
        if (t >= from) times.push_back(t);
    }
    return times;
}

double observableMinutes(const Night& night, const variable& v, double limit) {
    return night.star(night.place(v.RA, v.Dec), limit).minutes();
}

Tonight buildTonight(const Catalogue& cat, const Night& night, double limit) {
    Tonight t;
    const auto& records = cat.records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const variable& v = records[i];
        if (!v.InList) continue;
        const int number = static_cast<int>(i) + 1;
        const Place p = night.place(v.RA, v.Dec);
        TonightStar s{number, night.star(p, limit)};
        t.stars.push_back(s);
        const EventKind kind = predictedEvent(v);
        if (kind == EventKind::None) continue;
        if (s.night.count == 0) continue;
        const double shift = night.heliocentricCorrection(s.night.transit, v.RA, v.Dec);
        for (int w = 0; w < s.night.count; ++w) {
            const Window& win = s.night.windows[w];
            for (double jd : eventTimes(v, win.from, win.to, shift)) {
                TonightEvent e;
                e.star = number;
                e.kind = kind;
                e.jd = jd;
                if (kind == EventKind::Minimum && v.RiseOrEclipse > 0)
                    e.durationHours = v.RiseOrEclipse / 100.0 * v.Period * 24.0;
                e.position = night.starAt(p, jd);
                e.sunAltitude = night.sunAt(jd).altitude;
                e.moonDistance = night.moonDistance(p, jd);
                t.events.push_back(e);
            }
        }
    }
    std::stable_sort(t.events.begin(), t.events.end(),
                     [](const TonightEvent& a, const TonightEvent& b) { return a.jd < b.jd; });
    return t;
}

AltitudeCurve altitudeCurve(const Night& night, const variable& v, double limit, int points) {
    AltitudeCurve c;
    c.limit = limit;
    c.dark = night.darkAltitude();
    c.dusk = night.dusk();
    c.dawn = night.dawn();
    c.kind = predictedEvent(v);
    switch (night.darkness()) {
        case Darkness::Night:
            c.from = std::max(night.start(), night.dusk() - 1.5 / 24);
            c.to = std::min(night.end(), night.dawn() + 1.5 / 24);
            break;
        case Darkness::NoNight:
            c.from = night.start() + 0.25;
            c.to = night.start() + 0.75;
            break;
        case Darkness::DarkAllDay:
            c.from = night.start();
            c.to = night.end();
            break;
    }
    points = std::max(points, 2);
    const Place p = night.place(v.RA, v.Dec);
    c.star.reserve(points);
    c.moon.reserve(points);
    c.sun.reserve(points);
    for (int i = 0; i < points; ++i) {
        const double jd = c.from + (c.to - c.from) * i / (points - 1);
        c.star.push_back(night.starAt(p, jd).altitude);
        c.moon.push_back(night.moonAt(jd).altitude);
        c.sun.push_back(night.sunAt(jd).altitude);
    }
    if (c.kind != EventKind::None) {
        const double shift = night.heliocentricCorrection((c.from + c.to) / 2, v.RA, v.Dec);
        c.events = eventTimes(v, c.from, c.to, shift);
    }
    return c;
}

std::string clockText(double jd, int utcOffsetSeconds) {
    // Julian dates start at noon; round to the nearest minute of the day.
    const double day = jd + 0.5 + utcOffsetSeconds / 86400.0;
    long long minutes = std::llround((day - std::floor(day)) * 1440.0) % 1440;
    if (minutes < 0) minutes += 1440;
    return zeroPadded(minutes / 60, 2) + ":" + zeroPadded(minutes % 60, 2);
}

TonightTexts tonightTexts(const Catalogue& cat, const Night& night, const Tonight& t, bool french,
                          int utcOffsetSeconds) {
    TonightTexts x;
    std::string line;
    switch (night.darkness()) {
        case Darkness::Night:
            line = french ? "Nuit noire de " : "Dark from ";
            appendClock(line, night.dusk(), 0);
            line += french ? " à " : " to ";
            appendClock(line, night.dawn(), 0);
            line += french ? " TU (" : " UT (";
            appendClock(line, night.dusk(), utcOffsetSeconds);
            line += french ? " à " : " to ";
            appendClock(line, night.dawn(), utcOffsetSeconds);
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
    const double middle = night.darkness() == Darkness::Night ? (night.dusk() + night.dawn()) / 2
                                                              : night.start() + 0.5;
    line += french ? ", Lune éclairée à " : ", Moon ";
    appendFixed(line, night.moonIlluminatedFraction(middle) * 100.0, 0, 0);
    line += french ? " %" : "% lit";
    x.night = line;

    x.eventsHeader = french ? "TU     Local  Evénement Etoile      Type        Haut.  Azim. "
                              " Soleil  Lune  Durée"
                            : "UT     Local  Event     Star        Type        Alt.   Azim. "
                              " Sun     Moon  Length";
    for (const TonightEvent& e : t.events) {
        const variable& v = cat[e.star];
        std::string row;
        appendClock(row, e.jd, 0);
        row += "  ";
        appendClock(row, e.jd, utcOffsetSeconds);
        row += "  ";
        row += e.kind == EventKind::Maximum ? "Maximum   " : "Minimum   ";
        appendDesignation(row, cat, v);
        row += "  ";
        appendFixed(row, e.position.altitude, 5, 1);
        row += "  ";
        appendFixed(row, e.position.azimuth, 5, 1);
        row += "  ";
        appendFixed(row, e.sunAltitude, 6, 1);
        row += "  ";
        appendFixed(row, e.moonDistance, 4, 0);
        if (e.durationHours > 0) {
            row += "  ";
            appendFixed(row, e.durationHours, 5, 1);
            row += " h";
        }
        x.events.push_back(std::move(row));
    }

    x.starsHeader = french ? "Etoile      Type        Passage TU (local)  Observable TU (local)"
                           : "Star        Type        Transit UT (local)  Observable UT (local)";
    for (const TonightStar& s : t.stars) {
        std::string row;
        appendDesignation(row, cat, cat[s.star]);
        row += "  ";
        appendBothClocks(row, s.night.transit, utcOffsetSeconds);
        row += "       ";
        if (s.night.count == 0) row += french ? "non observable" : "not observable";
        for (int w = 0; w < s.night.count; ++w) {
            if (w > 0) row += ", ";
            appendClock(row, s.night.windows[w].from, 0);
            row += '-';
            appendClock(row, s.night.windows[w].to, 0);
            row += " (";
            appendClock(row, s.night.windows[w].from, utcOffsetSeconds);
            row += '-';
            appendClock(row, s.night.windows[w].to, utcOffsetSeconds);
            row += ')';
        }
        x.stars.push_back(std::move(row));
    }
    return x;
}

std::string tonightExport(const TonightTexts& texts) {
    std::string out;
    auto line = [&out](std::string_view s) {
        out += s;
        out += CRLF;
    };
    line(texts.night);
    line("");
    line(texts.eventsHeader);
    for (const auto& r : texts.events) line(r);
    line("");
    line(texts.starsHeader);
    for (const auto& r : texts.stars) line(r);
    return out;
}

namespace {

// The star's and the Sun's altitude at a heliocentric instant.
std::pair<double, double> altitudesAt(const Site& site, const variable& v, double hjd,
                                      const EarthNodes* earth) {
    const double shift = earth ? earth->heliocentricCorrection(hjd, v.RA, v.Dec)
                               : heliocentricCorrection(hjd, v.RA, v.Dec);
    const double jd = hjd - shift;
    const Frame f = earth ? Frame(site, jd, *earth) : Frame(site, jd);
    return {f.star(v.RA, v.Dec).altitude, f.sun().altitude};
}

}  // namespace

void appendAltitudes(std::string& out, const Site& site, const variable& v, double hjd, bool french,
                     const EarthNodes* earth) {
    const auto [star, sun] = altitudesAt(site, v, hjd, earth);
    out += french ? "   Haut." : "   Alt.";
    appendFixed(out, star, 6, 1);
    out += french ? "  Soleil" : "  Sun";
    appendFixed(out, sun, 6, 1);
}

bool observableAt(const ObservingSite& site, const variable& v, double hjd,
                  const EarthNodes* earth) {
    const auto [star, sun] = altitudesAt(site.site, v, hjd, earth);
    return star > site.limit && sun < site.dark;
}

TonightEmpty tonightEmptyTexts(const Tonight& t, bool french) {
    TonightEmpty e;
    if (t.stars.empty()) {
        // The rows are short enough for the boxes; the curve's box has room for the whole way.
        e.events = french ? "Aucun événement : la liste actuelle est vide."
                          : "No event: the present list is empty.";
        e.stars = french ? "La liste actuelle est vide." : "The present list is empty.";
        e.curve = french ? "La liste actuelle est vide : choisissez des étoiles avec « Filtrer » "
                           "(onglet Filtres) ou sur l'onglet GCVS, puis « Actualiser »."
                         : "The present list is empty: choose stars with \"Filter...\" (Filters "
                           "sheet) or on the GCVS sheet, then \"Refresh\".";
        return e;
    }
    if (t.events.empty())
        e.events = french ? "Aucun maximum ni minimum prévu cette nuit pour la liste."
                          : "No maximum or minimum predicted tonight for the list.";
    return e;
}

}  // namespace taliven::sky
