// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/aavso_report.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "catalogue/astro.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A field of the line: its name in the format, its text ("na" already in place) and its width
// limit (0 for none).
struct Field {
    const char* name;
    std::string text;
    std::size_t limit = 0;
};

std::string orNa(std::string_view text) {
    std::string t = trim(text);
    return t.empty() ? "na" : t;
}

AavsoResult fail(AavsoError e, std::string field = {}, std::string found = {},
                 std::size_t limit = 0) {
    AavsoResult r;
    r.error = e;
    r.field = std::move(field);
    r.found = std::move(found);
    r.limit = limit;
    return r;
}

// A field that must be a number when given; "na" when empty.
bool numberOrEmpty(std::string_view text) {
    const std::string_view t = trimView(text);
    return t.empty() || tryReadNumber(t).has_value();
}
bool wholeOrEmpty(std::string_view text) {
    const std::string_view t = trimView(text);
    return t.empty() || tryReadInt(t).has_value();
}

// Checks the fields in line order; the first fault is returned.
AavsoResult checkFields(const std::vector<Field>& fields) {
    for (const Field& f : fields) {
        for (char c : f.text)
            if (static_cast<unsigned char>(c) < ' ' || c == '\x7f')
                return fail(AavsoError::ControlCharacter, f.name);
        if (f.text.find(kAavsoDelimiter) != std::string::npos)
            return fail(AavsoError::HoldsDelimiter, f.name);
        if (f.limit > 0 && f.text.size() > f.limit)
            return fail(AavsoError::TooWide, f.name, {}, f.limit);
    }
    if (!fields.empty() && !fields.front().text.empty() && fields.front().text.front() == '#')
        return fail(AavsoError::StartsWithHash, fields.front().name);
    return {};
}

std::string joined(const std::vector<Field>& fields) {
    std::string line;
    for (const Field& f : fields) {
        if (!line.empty()) line += kAavsoDelimiter;
        line += f.text;
    }
    return line;
}

// The Visual format's comment codes: letters upper-cased, each once, blanks between them
// dropped; false, with the first unknown letter in `bad`, when one is not a code.
bool commentCodes(std::string_view typed, bool uncertain, std::string& out, std::string& bad) {
    out.clear();
    for (char c : typed) {
        if (isBlank(static_cast<unsigned char>(c))) continue;
        const std::string u = upperAscii(std::string_view(&c, 1));
        if (kAavsoCommentCodes.find(u[0]) == std::string_view::npos) {
            bad = std::string(1, c);
            return false;
        }
        if (out.find(u[0]) == std::string::npos) out += u[0];
    }
    if (uncertain && out.find('Z') == std::string::npos) out += 'Z';
    return true;
}

const char* formatName(AavsoFormat f) {
    return f == AavsoFormat::Visual ? "Visual" : "Extended";
}
const char* observationType(AavsoFormat f) {
    return f == AavsoFormat::Visual ? "Visual" : "CCD";
}

bool sameNoCase(std::string_view a, std::string_view b) {
    return upperAscii(a) == upperAscii(b);
}

}  // namespace

AavsoFormat aavsoFormat(const ObservationEntry& e) {
    return e.mode > 0 ? AavsoFormat::Extended : AavsoFormat::Visual;
}

std::string aavsoJulianDate(const ObservationEntry& e) {
    if (e.dateType == 0) {
        // A time that does not read never stands for midnight.
        const std::optional<TimeOfDay> t = readTimeText(e.timeText);
        if (!t) return {};
        const double jd0 = JulianDay(e.day, e.month, e.year);
        return fixed(jd0 + (t->hour + (t->second / 60.0 + t->minute) / 60.0) / 24.0, 0, 5);
    }
    // Digits, a point and digits: the field holds the Julian date minus 2400000.
    const std::string_view t = trimView(e.julianText);
    std::size_t i = 0, decimals = 0;
    while (i < t.size() && isDigit(t[i])) ++i;
    if (i == 0) return {};
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) {
            ++i;
            ++decimals;
        }
    }
    if (i != t.size() || decimals > 9) return {};
    return fixed(readNumber(t) + 2400000.0, 0, static_cast<int>(decimals > 0 ? decimals : 1));
}

AavsoResult buildAavsoLine(const ObservationEntry& e, const AavsoFields& f) {
    const AavsoFormat format = aavsoFormat(e);
    const std::string name = trim(e.objectName);
    if (name.empty()) return fail(AavsoError::NoObject);
    const std::string observer = trim(f.observerCode);
    if (observer.empty()) return fail(AavsoError::NoObserver);
    std::string magnitude = trim(e.magnitudeText);
    if (!tryReadNumber(magnitude)) return fail(AavsoError::NoMagnitude);
    if (e.brighter) return fail(AavsoError::BrighterThan);
    if (e.dateType == 0 && !readTimeText(e.timeText)) return fail(AavsoError::NoTime);
    const std::string date = aavsoJulianDate(e);
    if (date.empty()) return fail(AavsoError::NoDate);
    const std::string limit = e.fainter ? "<" : "";
    const bool uncertain = e.uncertain;

    std::vector<Field> fields;
    if (format == AavsoFormat::Visual) {
        std::string codes, bad;
        if (!commentCodes(f.commentCodes, uncertain, codes, bad))
            return fail(AavsoError::BadCommentCode, "COMMENTCODE", bad);
        fields = {{"NAME", name},
                  {"DATE", date},
                  {"MAG", limit + magnitude},
                  {"COMMENTCODE", orNa(codes)},
                  {"COMP1", orNa(f.compStar)},
                  {"COMP2", orNa(f.checkStar)},
                  {"CHART", orNa(f.chart)},
                  {"NOTES", orNa(f.notes)}};
    } else {
        if (e.filter < 0 || e.filter >= static_cast<int>(kAavsoFilters.size()) ||
            kAavsoFilters[static_cast<std::size_t>(e.filter)].empty())
            return fail(AavsoError::NoFilterCode, {},
                        e.filter >= 0 && e.filter < static_cast<int>(kFilterCaptions.size())
                            ? std::string(kFilterCaptions[static_cast<std::size_t>(e.filter)])
                            : std::string());
        const std::string filter(kAavsoFilters[static_cast<std::size_t>(e.filter)]);
        if (magnitude.find('.') == std::string::npos) magnitude += ".0";
        if (!numberOrEmpty(f.magError)) return fail(AavsoError::NotANumber, "MAGERR");
        if (!numberOrEmpty(f.compMag)) return fail(AavsoError::NotANumber, "CMAG");
        if (!numberOrEmpty(f.checkMag)) return fail(AavsoError::NotANumber, "KMAG");
        if (!numberOrEmpty(f.airmass)) return fail(AavsoError::NotANumber, "AIRMASS");
        if (!wholeOrEmpty(f.group)) return fail(AavsoError::NotANumber, "GROUP");
        // The Extended format has no comment codes: an uncertain estimate is said in the notes.
        std::string notes = trim(f.notes);
        if (uncertain) notes = notes.empty() ? "uncertain" : "uncertain; " + notes;
        fields = {{"STARID", name, 30},
                  {"DATE", date, 16},
                  {"MAGNITUDE", limit + magnitude, 8},
                  {"MAGERR", orNa(f.magError), 6},
                  {"FILTER", filter},
                  {"TRANSFORMED", "NO"},
                  {"MTYPE", "STD"},
                  {"CNAME", orNa(f.compStar), 20},
                  {"CMAG", orNa(f.compMag)},
                  {"KNAME", orNa(f.checkStar), 20},
                  {"KMAG", orNa(f.checkMag)},
                  {"AIRMASS", orNa(f.airmass), 7},
                  {"GROUP", orNa(f.group)},
                  {"CHART", orNa(f.chart)},
                  {"NOTES", orNa(notes)}};
    }
    // The observer code goes into the parameter lines, where a control byte would break them.
    const std::vector<Field> observerField = {{"OBSCODE", observer}};
    AavsoResult r = checkFields(observerField);
    if (r.error == AavsoError::None) r = checkFields(fields);
    if (r.error != AavsoError::None) return r;
    r.line = joined(fields);
    return r;
}

std::string aavsoParameters(AavsoFormat format, std::string_view observerCode,
                            std::string_view software) {
    std::string out;
    auto kv = [&out](std::string_view key, std::string_view value) {
        out += '#';
        out += key;
        out += '=';
        out += value;
        out += CRLF;
    };
    kv("TYPE", formatName(format));
    kv("OBSCODE", trimView(observerCode));
    kv("SOFTWARE", software.substr(0, 255));
    kv("DELIM", "comma");
    kv("DATE", "JD");
    kv("OBSTYPE", observationType(format));
    return out;
}

AavsoResult checkAavsoFile(std::string_view existing, AavsoFormat format,
                           std::string_view observerCode) {
    if (trimView(existing).empty()) return {};
    // The parameters are the "#" lines before the first observation; other "#" lines there are
    // comments. A parameter given twice takes its first value, as the file's reader sees it.
    std::string type, obscode, delim, date, obstype;
    bool hasType = false, hasObscode = false, hasDelim = false, hasDate = false, hasObstype = false;
    for (const std::string& raw : splitLines(existing)) {
        const std::string_view line = trimView(raw);
        if (line.empty()) continue;
        if (line.front() != '#') break;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string key = upperAscii(trimView(line.substr(1, eq - 1)));
        const std::string value(trimView(line.substr(eq + 1)));
        auto take = [&value](bool& has, std::string& into) {
            if (has) return;
            has = true;
            into = value;
        };
        if (key == "TYPE")
            take(hasType, type);
        else if (key == "OBSCODE")
            take(hasObscode, obscode);
        else if (key == "DELIM")
            take(hasDelim, delim);
        else if (key == "DATE")
            take(hasDate, date);
        else if (key == "OBSTYPE")
            take(hasObstype, obstype);
    }
    if (!hasType) return fail(AavsoError::NotAReportFile);
    if (!sameNoCase(type, formatName(format))) return fail(AavsoError::OtherFormat, "#TYPE", type);
    if (!sameNoCase(obscode, trimView(observerCode)))
        return fail(AavsoError::OtherParameter, "#OBSCODE", obscode);
    if (!(delim == "," || sameNoCase(delim, "comma")))
        return fail(AavsoError::OtherParameter, "#DELIM", delim);
    if (!sameNoCase(date, "JD")) return fail(AavsoError::OtherParameter, "#DATE", date);
    if (!sameNoCase(obstype, observationType(format)))
        return fail(AavsoError::OtherParameter, "#OBSTYPE", obstype);
    return {};
}

AavsoResult addAavsoObservation(const std::string& path, const ObservationEntry& e,
                                const AavsoFields& f, std::string_view software) {
    AavsoResult r = buildAavsoLine(e, f);
    if (r.error != AavsoError::None) return r;
    const AavsoFormat format = aavsoFormat(e);
    std::string existing;
    if (std::filesystem::exists(path)) {
        auto text = readFile(path);
        if (!text) throw FileError(whyUnreadable(path));
        existing = std::move(*text);
    }
    AavsoResult check = checkAavsoFile(existing, format, f.observerCode);
    if (check.error != AavsoError::None) return check;

    std::string bytes;
    if (trimView(existing).empty())
        bytes = aavsoParameters(format, f.observerCode, software);
    else if (existing.back() != '\n' && existing.back() != '\r')
        bytes = CRLF;  // a last line left without its end by an editor
    bytes += r.line;
    bytes += CRLF;
    appendFile(path, bytes);  // all of it or nothing
    return r;
}

std::string aavsoErrorText(const AavsoResult& r, bool french, const std::string& path) {
    const std::string& fd = r.field;
    switch (r.error) {
        case AavsoError::None:
            break;
        case AavsoError::NoObject:
            return lineErrorText(LineError::NoObject, french, false);
        case AavsoError::NoObserver:
            return french ? "Code Observateur AAVSO indéfini" : "Undefined AAVSO observer code";
        case AavsoError::NoMagnitude:
            return lineErrorText(LineError::NoMagnitude, french, false);
        case AavsoError::NoTime:
            return lineErrorText(LineError::NoTime, french, false);
        case AavsoError::NoDate:
            return french ? "Date julienne illisible" : "Unreadable Julian date";
        case AavsoError::BrighterThan:
            return french ? "Les formats AAVSO n'ont pas de mesure supérieure (>)."
                          : "The AAVSO formats have no brighter-than (>) observation.";
        case AavsoError::NoFilterCode:
            return french ? "Le filtre « " + r.found + " » n'a pas de code AAVSO."
                          : "The filter \"" + r.found + "\" has no AAVSO code.";
        case AavsoError::BadCommentCode:
            return french ? "Code commentaire AAVSO inconnu : « " + r.found +
                                " » (codes : B D I K L S U V W Y Z)."
                          : "Unknown AAVSO comment code: \"" + r.found +
                                "\" (codes: B D I K L S U V W Y Z).";
        case AavsoError::NotANumber:
            return french ? "Le champ " + fd + " n'est pas un nombre."
                          : "The field " + fd + " is not a number.";
        case AavsoError::TooWide:
            return french ? "Le champ " + fd + " dépasse " +
                                intText(static_cast<std::int64_t>(r.limit)) + " caractères."
                          : "The field " + fd + " is longer than " +
                                intText(static_cast<std::int64_t>(r.limit)) + " characters.";
        case AavsoError::HoldsDelimiter:
            return french ? "Le champ " + fd + " contient le délimiteur « , »."
                          : "The field " + fd + " holds the delimiter \",\".";
        case AavsoError::ControlCharacter:
            return french ? "Le champ " + fd + " contient un caractère de contrôle."
                          : "The field " + fd + " holds a control character.";
        case AavsoError::StartsWithHash:
            return french ? "Le champ " + fd + " commence par « # »."
                          : "The field " + fd + " starts with \"#\".";
        case AavsoError::NotAReportFile:
            return french ? "Le fichier " + path +
                                " n'est pas un rapport AAVSO (aucune ligne #TYPE) : la mesure "
                                "n'y est pas ajoutée."
                          : "The file " + path +
                                " is not an AAVSO report (no #TYPE line): the observation is not "
                                "added.";
        case AavsoError::OtherFormat:
            return french ? "Le fichier " + path + " est au format " + r.found +
                                " : une mesure d'un autre format n'y est pas ajoutée."
                          : "The file " + path + " holds the " + r.found +
                                " format: an observation of another format is not added to it.";
        case AavsoError::OtherParameter:
            return french ? "Le fichier " + path + " déclare " + fd + "=" + r.found +
                                " : la mesure n'y est pas ajoutée."
                          : "The file " + path + " declares " + fd + "=" + r.found +
                                ": the observation is not added.";
    }
    return {};
}

}  // namespace taliven
