// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/aavso_report.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "catalogue/astro.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

// A field of the line: its name in the format, its text ("na" already in place) and its width
// limit (0 for none).
struct Field {
    // Not owned: the lists below put string literals here.
    const char* name;
    std::string text;
    std::size_t limit = 0;
};

// Text made of blanks alone counts as empty too, so a field passed through here never leaves an
// empty column in the line.
std::string orNa(std::string_view text) {
    std::string t = trim(text);
    return t.empty() ? "na" : t;
}

// The result's line and delimiter keep their defaults. buildAavsoLine sets the delimiter
// afterwards for the faults checkFields finds, because the HoldsDelimiter message prints it.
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
// An empty text passes, as in numberOrEmpty; orNa turns it into "na" when the line is put
// together.
bool wholeOrEmpty(std::string_view text) {
    const std::string_view t = trimView(text);
    return t.empty() || tryReadInt(t).has_value();
}

// Checks the fields in line order; the first fault is returned.
AavsoResult checkFields(const std::vector<Field>& fields, char delimiter) {
    for (const Field& f : fields) {
        // The cast keeps bytes of 0x80 and above, as in accented UTF-8 letters, from comparing as
        // negative and so below the blank. A tab inside a field is caught here, before the
        // delimiter test, even when the tab is the delimiter.
        for (char c : f.text)
            if (static_cast<unsigned char>(c) < ' ' || c == '\x7f')
                return fail(AavsoError::ControlCharacter, f.name);
        if (f.text.find(delimiter) != std::string::npos)
            return fail(AavsoError::HoldsDelimiter, f.name);
        // The width is counted in bytes, and a limit of 0 skips the test.
        if (f.limit > 0 && f.text.size() > f.limit)
            return fail(AavsoError::TooWide, f.name, {}, f.limit);
    }
    // The first field opens the line, and readAavsoFile takes a line that starts with '#' for a
    // parameter or a comment, not an observation.
    if (!fields.empty() && !fields.front().text.empty() && fields.front().text.front() == '#')
        return fail(AavsoError::StartsWithHash, fields.front().name);
    return {};
}

// An empty line so far is taken to mean the first field, so that field must not be empty;
// buildAavsoLine refuses an empty object name or observer code before it gets here.
std::string joined(const std::vector<Field>& fields, char delimiter) {
    std::string line;
    for (const Field& f : fields) {
        if (!line.empty()) line += delimiter;
        line += f.text;
    }
    return line;
}

// How a message names a delimiter: the character in quotes, or the word for a tab.
std::string delimiterName(char d, bool french) {
    if (d == '\t') return french ? "tabulation" : "tab";
    return french ? "« " + std::string(1, d) + " »" : "\"" + std::string(1, d) + "\"";
}

// The Visual format's comment codes: letters upper-cased, each once, blanks between them
// dropped; false, with the first unknown letter in `bad`, when one is not a code.
bool commentCodes(std::string_view typed, bool uncertain, std::string& out, std::string& bad) {
    // The order typed is kept: "b zB" gives "BZ", and an uncertain estimate adds nothing to it
    // since Z is there already. On failure `out` holds the codes read before the unknown one.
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

// This text is both written after #TYPE and compared with what a file declares, so a change of
// wording would make checkAavsoFile refuse the reports already written.
const char* formatName(AavsoFormat f) {
    return f == AavsoFormat::Visual ? "Visual" : "Extended";
}
const char* observationType(AavsoFormat f) {
    return f == AavsoFormat::Visual ? "Visual" : "CCD";
}

}  // namespace

// Reads what follows "#DELIM=": "Comma" gives ',', ";" gives itself, and a word such as
// "semicolon" gives 0, which callers take as no usable delimiter. '#' is refused because it opens
// the parameter lines.
char aavsoDelimiterOf(std::string_view declared) {
    const std::string_view d = trimView(declared);
    if (sameNoCase(d, "comma")) return ',';
    if (sameNoCase(d, "tab")) return '\t';
    if (d.size() == 1 && d[0] > ' ' && d[0] <= '~' && d[0] != '#') return d[0];
    return 0;
}

AavsoFormat aavsoFormat(const ObservationEntry& e) {
    return e.mode > 0 ? AavsoFormat::Extended : AavsoFormat::Visual;
}

// Returns the date as text ready for the line, or an empty string when what was typed cannot be
// read; buildAavsoLine turns that into an error.
std::string aavsoJulianDate(const ObservationEntry& e) {
    if (e.dateType == 0) {
        // A time that does not read never stands for midnight.
        const std::optional<TimeOfDay> t = readTimeText(e.timeText);
        if (!t) return {};
        const double jd0 = JulianDay(e.day, e.month, e.year);
        // 18:30:00 adds 18.5 / 24 = 0.77083 to the Julian day of the date. Five decimals resolve
        // 0.864 s, enough for times given to the second.
        return fixed(jd0 + (t->hour + (t->second / 60.0 + t->minute) / 60.0) / 24.0, 0, 5);
    }
    // Digits, a point and digits: the field holds the Julian date minus 2400000.
    const std::string_view t = trimView(e.julianText);
    // Scanning by hand refuses what a number reader might let through, such as a sign or an
    // exponent, and counts the decimals so the precision typed is kept.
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
    // Anything left after the digits refuses the whole text, and so do more than nine decimals.
    if (i != t.size() || decimals > 9) return {};
    // "51545.25" has two decimals and gives "2451545.25"; "51545" has none and gives "2451545.0".
    return fixed(readNumber(t) + 2400000.0, 0, static_cast<int>(decimals > 0 ? decimals : 1));
}

// Checks the entry and puts it together as one line without its line end. The order of the checks
// decides which fault is reported when there are several. For the Visual format, "SS CYG" at
// Julian text "51545.25", fainter than 11.5 and with nothing else filled in, gives "SS
// CYG,2451545.25,<11.5,na,na,na,na,na" with a comma as delimiter.
AavsoResult buildAavsoLine(const ObservationEntry& e, const AavsoFields& f, char delimiter) {
    const AavsoFormat format = aavsoFormat(e);
    const std::string name = trim(e.objectName);
    if (name.empty()) return fail(AavsoError::NoObject);
    const std::string observer = trim(f.observerCode);
    if (observer.empty()) return fail(AavsoError::NoObserver);
    std::string magnitude = trim(e.magnitudeText);
    // The text must be a number by itself: the "<" of a fainter-than estimate comes from e.fainter
    // and is put in front further down.
    if (!tryReadNumber(magnitude)) return fail(AavsoError::NoMagnitude);
    if (e.brighter) return fail(AavsoError::BrighterThan);
    // Tested before aavsoJulianDate, whose empty result for an unreadable time would otherwise be
    // reported as an unreadable Julian date.
    if (e.dateType == 0 && !readTimeText(e.timeText)) return fail(AavsoError::NoTime);
    // JulianDay is thus reached from here with a real calendar date.
    if (e.dateType == 0 && !isCivilDate(e.year, e.month, e.day)) return fail(AavsoError::BadDate);
    const std::string date = aavsoJulianDate(e);
    // With a civil date and time already checked, this catches the typed Julian texts that
    // aavsoJulianDate refuses.
    if (date.empty()) return fail(AavsoError::NoDate);
    const std::string limit = e.fainter ? "<" : "";
    const bool uncertain = e.uncertain;

    std::vector<Field> fields;
    if (format == AavsoFormat::Visual) {
        std::string codes, bad;
        if (!commentCodes(f.commentCodes, uncertain, codes, bad))
            return fail(AavsoError::BadCommentCode, "COMMENTCODE", bad);
        // The order here is the column order of the file, and also the order in which checkFields
        // looks for faults. These fields have no width limit.
        fields = {{"NAME", name},
                  {"DATE", date},
                  {"MAG", limit + magnitude},
                  {"COMMENTCODE", orNa(codes)},
                  {"COMP1", orNa(f.compStar)},
                  {"COMP2", orNa(f.checkStar)},
                  {"CHART", orNa(f.chart)},
                  {"NOTES", orNa(f.notes)}};
    } else {
        // A filter outside the table and one whose entry is empty give the same error. The caption
        // is looked up under its own bounds check, because an index valid in one table is not
        // taken to be valid in the other.
        if (e.filter < 0 || e.filter >= static_cast<int>(kAavsoFilters.size()) ||
            kAavsoFilters[static_cast<std::size_t>(e.filter)].empty())
            return fail(AavsoError::NoFilterCode, {},
                        e.filter >= 0 && e.filter < static_cast<int>(kFilterCaptions.size())
                            ? std::string(kFilterCaptions[static_cast<std::size_t>(e.filter)])
                            : std::string());
        const std::string filter(kAavsoFilters[static_cast<std::size_t>(e.filter)]);
        const std::string mtype = upperAscii(trimView(f.magnitudeType));
        // The type is compared trimmed and upper-cased, so " std " passes as "STD"; the error
        // carries the text as typed, without its outer blanks.
        if (std::find(kAavsoMagnitudeTypes.begin(), kAavsoMagnitudeTypes.end(), mtype) ==
            kAavsoMagnitudeTypes.end())
            return fail(AavsoError::BadMagnitudeType, "MTYPE", trim(f.magnitudeType));
        // Done before the fields are listed, so the added characters count towards the width: "12"
        // fainter-than becomes "<12.0", five of the eight allowed.
        if (magnitude.find('.') == std::string::npos) magnitude += ".0";
        // These tests look at the text as typed, before orNa puts "na" in the empty ones.
        if (!numberOrEmpty(f.magError)) return fail(AavsoError::NotANumber, "MAGERR");
        if (!numberOrEmpty(f.compMag)) return fail(AavsoError::NotANumber, "CMAG");
        if (!numberOrEmpty(f.checkMag)) return fail(AavsoError::NotANumber, "KMAG");
        if (!numberOrEmpty(f.airmass)) return fail(AavsoError::NotANumber, "AIRMASS");
        if (!wholeOrEmpty(f.group)) return fail(AavsoError::NotANumber, "GROUP");
        // The Extended format has no comment codes: an uncertain estimate is said in the notes.
        std::string notes = trim(f.notes);
        // A note "thin cloud" becomes "uncertain; thin cloud", and the combined text is what
        // checkFields examines.
        if (uncertain) notes = notes.empty() ? "uncertain" : "uncertain; " + notes;
        // The third value is the width limit; fields without one are not limited. The limit for
        // MAGNITUDE includes the "<".
        fields = {{"STARID", name, 30},
                  {"DATE", date, 16},
                  {"MAGNITUDE", limit + magnitude, 8},
                  {"MAGERR", orNa(f.magError), 6},
                  {"FILTER", filter},
                  {"TRANSFORMED", f.transformed ? "YES" : "NO"},
                  {"MTYPE", mtype},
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
    // The observer code is checked by itself because the Extended and Visual lines do not hold it;
    // its fault is reported ahead of those of the line.
    AavsoResult r = checkFields(observerField, delimiter);
    if (r.error == AavsoError::None) r = checkFields(fields, delimiter);
    // Set before the error return, since aavsoErrorText names the delimiter a field holds.
    r.delimiter = delimiter;
    if (r.error != AavsoError::None) return r;
    r.line = joined(fields, delimiter);
    return r;
}

// Builds the block that opens a new report. checkAavsoFile later compares the same keys before a
// line is added, so a value changed here has to be accepted there as well.
std::string aavsoParameters(AavsoFormat format, std::string_view observerCode,
                            std::string_view software, char delimiter) {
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
    // At most 255 bytes of the software name are written; a shorter name is kept whole.
    kv("SOFTWARE", software.substr(0, 255));
    // The character stands for itself unless the table gives it a declared form. aavsoDelimiterOf
    // must be able to read the result back, or the next addition to the file is refused for its
    // #DELIM.
    std::string declared(1, delimiter);
    for (const AavsoDelimiter& d : kAavsoDelimiters)
        if (d.character == delimiter) declared = d.declared;
    kv("DELIM", declared);
    kv("DATE", "JD");
    kv("OBSTYPE", observationType(format));
    return out;
}

namespace {

// readAavsoFile drops these bytes from the start of the text; left in place, they would hide the
// '#' of the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A line that names the columns as the format's own examples do ("NAME,DATE,MAG,..." or
// "STARID,DATE,MAGNITUDE,..."), here without the "#" that makes it a comment.
bool namesColumns(std::string_view line, char delimiter) {
    if (delimiter == 0) return false;
    const std::size_t first = line.find(delimiter);
    if (first == std::string_view::npos) return false;
    const std::string name = upperAscii(trimView(line.substr(0, first)));
    std::string_view rest = line.substr(first + 1);
    // When there is no second delimiter, find returns npos and substr takes all the rest, so
    // "NAME,DATE" alone matches too. Case and outer blanks do not matter, and "SS CYG,2451545.25"
    // does not match.
    const std::string date = upperAscii(trimView(rest.substr(0, rest.find(delimiter))));
    return (name == "NAME" || name == "STARID") && date == "DATE";
}

}  // namespace

// Collects in one pass what the file declares and its last observation, and judges nothing;
// checkAavsoFile decides whether a line may be added.
AavsoFileState readAavsoFile(std::string_view text) {
    AavsoFileState st;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    bool observations = false;
    int number = 0;
    for (const std::string& raw : splitLines(text)) {
        // Counted before blank lines are skipped, since this number is shown to the user to find
        // the line.
        ++number;
        const std::string_view line = trimView(raw);
        if (line.empty()) continue;
        // A line with any text clears this, even a plain comment; a file of blank lines still
        // counts as empty and gets the parameter lines.
        st.empty = false;
        if (line.front() != '#') {
            // Before any "#DELIM" the names are looked for with the comma of the examples.
            if (st.columnNamesLine == 0 &&
                namesColumns(line, st.delimiter ? st.delimiter : kAavsoDelimiter))
                st.columnNamesLine = number;
            else
                st.lastLine = trimRight(raw);
            // Set for a line of column names as well, so a #TYPE further down is ignored after
            // either.
            observations = true;
            continue;
        }
        const std::size_t eq = line.find('=');
        // A '#' line without '=' is a plain comment.
        if (eq == std::string_view::npos) continue;
        // The '#' is at index 0, so eq is at least 1 and the length cannot wrap. "# Type = Visual"
        // gives the key "TYPE" and the value "Visual".
        const std::string key = upperAscii(trimView(line.substr(1, eq - 1)));
        const std::string value(trimView(line.substr(eq + 1)));
        // The format is said once, before the observations; the other parameters hold for the
        // lines that follow them, wherever they stand.
        auto take = [&value](bool& has, std::string& into) {
            has = true;
            into = value;
        };
        if (key == "TYPE" && !observations && !st.hasType)
            take(st.hasType, st.type);
        else if (key == "OBSCODE")
            take(st.hasObscode, st.obscode);
        else if (key == "DELIM") {
            // The last #DELIM wins, as it is the one in force where a new line is appended. The
            // text is kept beside the character so that an error can quote what the file says.
            take(st.hasDelim, st.delim);
            st.delimiter = aavsoDelimiterOf(value);
        } else if (key == "DATE")
            take(st.hasDate, st.date);
        else if (key == "OBSTYPE")
            take(st.hasObstype, st.obstype);
    }
    return st;
}

// Tells whether an observation of this format and observer may join the file. An empty file passes
// at once; otherwise the first mismatch is returned, with the parameter in `field` and the file's
// value in `found`.
AavsoResult checkAavsoFile(std::string_view existing, AavsoFormat format,
                           std::string_view observerCode) {
    const AavsoFileState st = readAavsoFile(existing);
    if (st.empty) return {};
    if (!st.hasType) return fail(AavsoError::NotAReportFile);
    if (!sameNoCase(st.type, formatName(format)))
        return fail(AavsoError::OtherFormat, "#TYPE", st.type);
    // A file without #OBSCODE has an empty code here, so it is refused for an observer who has
    // one.
    if (!sameNoCase(st.obscode, trimView(observerCode)))
        return fail(AavsoError::OtherParameter, "#OBSCODE", st.obscode);
    // A missing #DELIM and one that aavsoDelimiterOf cannot read both end here.
    if (st.delimiter == 0) return fail(AavsoError::OtherParameter, "#DELIM", st.delim);
    if (!sameNoCase(st.date, "JD")) return fail(AavsoError::OtherParameter, "#DATE", st.date);
    // Without "#OBSTYPE" a file is of its format's own type.
    if (st.hasObstype && !sameNoCase(st.obstype, observationType(format)))
        return fail(AavsoError::OtherParameter, "#OBSTYPE", st.obstype);
    // `limit` carries the line number for this error, not a width; aavsoErrorText reads it that
    // way.
    if (st.columnNamesLine > 0) {
        AavsoResult r = fail(AavsoError::ColumnNamesWithoutHash);
        r.limit = static_cast<std::size_t>(st.columnNamesLine);
        return r;
    }
    AavsoResult r;
    r.delimiter = st.delimiter;
    return r;
}

// Builds the line, then builds it again inside the callback with the delimiter the file uses,
// checks the file and hands back the bytes to append. The outcome leaves the callback through `r`
// (the line) and `check` (the file).
AavsoResult addAavsoObservation(const std::string& path, const ObservationEntry& e,
                                const AavsoFields& f, std::string_view software,
                                const AavsoAddOptions& options) {
    // A line refused for its own fields is refused before the file is looked at (with the
    // delimiter it would have in a new file); the file's delimiter is checked again below.
    AavsoResult r = buildAavsoLine(e, f, options.newFileDelimiter);
    // HoldsDelimiter is let through because the file may use another delimiter: a comma in the
    // notes is refused for a comma file and accepted in one that declares ";".
    if (r.error != AavsoError::None && r.error != AavsoError::HoldsDelimiter) return r;
    const AavsoFormat format = aavsoFormat(e);
    // The file is read and judged under the lock every writer takes: two instances adding the
    // first observation at once write the parameter lines once.
    AavsoResult check;
    appendFileWith(path, [&](std::string_view existing) -> std::optional<std::string> {
        const AavsoFileState st = readAavsoFile(existing);
        // An existing file keeps its delimiter.
        const char delimiter =
            st.empty ? options.newFileDelimiter : (st.delimiter ? st.delimiter : kAavsoDelimiter);
        // For a file with no readable delimiter the default serves just to get as far as
        // checkAavsoFile, which refuses that file.
        r = buildAavsoLine(e, f, delimiter);
        if (r.error != AavsoError::None) return std::nullopt;
        check = checkAavsoFile(existing, format, f.observerCode);
        if (check.error != AavsoError::None) return std::nullopt;
        // The comparison covers the last observation alone, so the same line further up is not
        // noticed. The line goes into `check` for the question aavsoErrorText asks.
        if (!options.allowRepeat && !st.lastLine.empty() && st.lastLine == r.line) {
            check = fail(AavsoError::RepeatsLastLine);
            check.line = r.line;
            check.delimiter = r.delimiter;
            return std::nullopt;
        }
        // The parameter lines go in front of the first observation in the same block of bytes.
        // existing.back() is reached when st.empty is false, so there is at least one byte to look
        // at.
        std::string bytes;
        if (st.empty)
            bytes = aavsoParameters(format, f.observerCode, software, r.delimiter);
        else if (existing.back() != '\n' && existing.back() != '\r')
            bytes = CRLF;  // a last line left without its end by an editor
        bytes += r.line;
        bytes += CRLF;
        return bytes;
    });
    // A refusal by the file leaves `r` without an error, so both results are looked at. On success
    // `r` holds the line that aavsoAddedText shows.
    if (r.error != AavsoError::None) return r;
    if (check.error != AavsoError::None) return check;
    return r;
}

// Which members of the result are used depends on the error: `limit` is a width for TooWide and a
// line number for ColumnNamesWithoutHash. A result without error gives an empty text.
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
            // The codes are written out by hand in both languages, so a change to
            // kAavsoCommentCodes has to be repeated here.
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
            return french ? "Le champ " + fd + " contient le délimiteur " +
                                delimiterName(r.delimiter, true) + "."
                          : "The field " + fd + " holds the delimiter " +
                                delimiterName(r.delimiter, false) + ".";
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
            // The field already has its '#', so a file dated otherwise reads as "declares
            // #DATE=HJD".
            return french ? "Le fichier " + path + " déclare " + fd + "=" + r.found +
                                " : la mesure n'y est pas ajoutée."
                          : "The file " + path + " declares " + fd + "=" + r.found +
                                ": the observation is not added.";
        case AavsoError::BadDate:
            return lineErrorText(LineError::NoCivilDate, french, false);
        case AavsoError::BadMagnitudeType:
            // These types are written by hand too and have to follow kAavsoMagnitudeTypes.
            return french
                       ? "Type de magnitude AAVSO inconnu : « " + r.found +
                             " » (types : STD ABS DIF)."
                       : "Unknown AAVSO magnitude type: \"" + r.found + "\" (types: STD ABS DIF).";
        // The braces confine `line`: without them the next case label would jump over its
        // initialisation, which C++ does not allow.
        case AavsoError::ColumnNamesWithoutHash: {
            const std::string line = intText(static_cast<std::int64_t>(r.limit));
            return french ? "La ligne " + line + " du fichier " + path +
                                " nomme les colonnes sans « # » devant : l'AAVSO refuse un tel "
                                "fichier. Ajoutez « # » au début de cette ligne ; la mesure n'y "
                                "est pas ajoutée."
                          : "Line " + line + " of the file " + path +
                                " names the columns without a \"#\" before them: the AAVSO "
                                "refuses such a file. Put \"#\" at the start of that line; the "
                                "observation is not added.";
        }
        // Worded as a question because the same addition with allowRepeat set skips this test.
        case AavsoError::RepeatsLastLine:
            return french
                       ? "La dernière ligne du fichier " + path + " est déjà cette mesure :\n" +
                             r.line + "\nL'ajouter une seconde fois ?"
                       : "The last line of the file " + path + " is this observation already:\n" +
                             r.line + "\nAdd it a second time?";
    }
    return {};
}

// Meant for the result of a successful addAavsoObservation, whose line is quoted as written,
// without its line end.
std::string aavsoAddedText(const AavsoResult& r, bool french, const std::string& path) {
    return french ? "Mesure ajoutée au rapport " + path + " : " + r.line
                  : "Observation added to the report " + path + ": " + r.line;
}

}  // namespace taliven
