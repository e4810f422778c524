// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/standards.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/json_answer.h"
#include "catalogue/textutil.h"
#include "sheet/charts.h"

namespace taliven {

namespace {

using nlohmann::json;

// A member shown as text: a string as it is, a number as its JSON text, anything else "".
std::string textOf(const json& obj, const char* key) {
    const auto it = obj.find(key);
    if (it == obj.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    // The JSON text of a number needs no format of its own: a label of 95 reads "95".
    if (it->is_number()) return it->dump();
    return {};
}

// A field of the comma-separated file stays on its line: a line break or control byte inside a
// JSON string becomes a space.
std::string fileField(std::string_view s) {
    std::string r(s);
    // The comparison is made on unsigned bytes. Where char is signed, the bytes of an accented
    // letter would be negative and would be blanked as well.
    for (char& c : r)
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    return r;
}

// Seconds with 3 decimals and a leading "0" below 10; true when they rounded up to 60, in which
// case the text is 00.000 and the caller carries one minute.
bool secondsText(double s, std::string& out) {
    // The rounded text is tested, not the number: 59.9996 is below 60 but prints as "60.000",
    // which may not stand in a seconds field.
    std::string t = fixed(s, 0, 3);
    if (t == "60.000") {
        out = "00.000";
        return true;
    }
    // Two digits, the point and three decimals make six characters, so "3.000" is one short and
    // becomes "03.000".
    out = t.size() < 6 ? "0" + t : t;
    return false;
}

// Replaces the first colon and the second by their letters, stops at a third, and appends the
// ending without looking at the digits. The endings carry the zeros that bring the usual answer to
// three decimals: "18:27:16.03" with "0s" gives "18h27m16.030s". An empty text stays empty, so a
// missing position does not turn into a lone ending.
std::string replaceColons(std::string_view s, char first, char second, std::string_view ending) {
    if (s.empty()) return {};
    std::string r(s);
    int seen = 0;
    for (char& c : r) {
        if (c != ':') continue;
        if (seen == 0)
            c = first;
        else if (seen == 1)
            c = second;
        else
            break;
        ++seen;
    }
    r += ending;
    return r;
}

// Accepts degrees as a JSON number or as a string that reads as one. No value means the member is
// missing or unusable, which callers must keep apart from a true 0.
std::optional<double> degreesOf(const json& obj, const char* key) {
    const auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) return tryReadNumber(it->get_ref<const std::string&>());
    return std::nullopt;
}

// The chart centre: sexagesimal texts when "ra" holds ":", degrees otherwise; an unusable
// value gives an empty field rather than a false position.
void chartCentre(const json& doc, std::string& ra, std::string& dec) {
    // The form of "ra" decides how both coordinates are read. Each output is written only when its
    // own member can be used, so the caller has to pass empty strings.
    const auto r = doc.find("ra");
    if (r != doc.end() && r->is_string() &&
        r->get_ref<const std::string&>().find(':') != std::string::npos) {
        ra = convertRaText(r->get_ref<const std::string&>());
        const auto d = doc.find("dec");
        if (d != doc.end() && d->is_string())
            dec = convertDecText(d->get_ref<const std::string&>());
        else if (auto deg = degreesOf(doc, "dec"))
            dec = decFromDegrees(*deg);
        return;
    }
    // The two coordinates are independent here: a bad "ra" leaves its field empty while "dec" is
    // still filled.
    if (auto deg = degreesOf(doc, "ra")) ra = raFromDegrees(*deg);
    if (auto deg = degreesOf(doc, "dec")) dec = decFromDegrees(*deg);
}

// Builds one star from a "photometry" entry. Members that are absent become empty texts, so an
// incomplete star is kept and not dropped.
StandardStar standardOf(const json& e) {
    StandardStar s;
    s.auid = textOf(e, "auid");
    s.ra = textOf(e, "ra");
    s.dec = textOf(e, "dec");
    s.label = textOf(e, "label");
    // The dashes come first so that a band the answer lacks still fills its column; without them
    // the later columns of the file would shift.
    s.bands.fill("-");
    const auto bands = e.find("bands");
    if (bands == e.end() || !bands->is_array()) return s;
    for (const json& b : *bands) {
        if (!b.is_object()) continue;
        const auto name = b.find("band");
        const auto mag = b.find("mag");
        // A band without a text name or a numeric magnitude is passed over and its column keeps
        // the dash. When a band is given twice, the later magnitude replaces the earlier one.
        if (name == b.end() || !name->is_string() || mag == b.end() || !mag->is_number()) continue;
        const std::string& n = name->get_ref<const std::string&>();
        for (std::size_t k = 0; k < kStandardBands.size(); ++k)
            if (n == kStandardBands[k]) s.bands[k] = trim(fixed(mag->get<double>(), 6, 3));
    }
    return s;
}

// At most `limit` bytes, not cutting a UTF-8 sequence.
std::string shortened(std::string s, std::size_t limit) {
    if (s.size() <= limit) return s;
    // Byte n is the first one to be cut. If it continues a character, n moves back to that
    // character's first byte: for a two-byte letter at 299 and 300 and a limit of 300, the text is
    // cut to 299 bytes. The three dots come on top of the limit.
    std::size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s.resize(n);
    return s + "...";
}

}  // namespace

StandardsAnswer readStandardsAnswer(std::string_view firstLine, const std::string& designation) {
    // The status starts as Unreadable and is changed only when a case is settled, so a plain early
    // return reports an unreadable answer.
    StandardsAnswer a;
    const std::optional<json> parsed = parseJsonAnswer(firstLine);
    if (!parsed || !parsed->is_object()) return a;
    const json& doc = *parsed;
    // "errors" is looked at before "photometry": a refusal has no photometry either and would
    // otherwise pass for a chart without standards.
    if (const auto err = doc.find("errors"); err != doc.end()) {
        a.status = StandardsAnswer::Status::Refused;
        a.detail = err->is_string() ? err->get<std::string>()
                                    : err->dump(-1, ' ', false, json::error_handler_t::replace);
        a.detail = shortened(std::move(a.detail), 300);
        return a;
    }
    const auto phot = doc.find("photometry");
    if (phot == doc.end() || phot->is_null() || (phot->is_array() && phot->empty())) {
        a.status = StandardsAnswer::Status::None;
        return a;
    }
    if (!phot->is_array()) return a;
    a.stars.reserve(phot->size());
    for (const json& e : *phot) {
        if (!e.is_object()) {
            // One entry of the wrong kind discards the whole list, so a caller never gets part of
            // the stars under an Unreadable status.
            a.stars.clear();
            return a;
        }
        a.stars.push_back(standardOf(e));
    }
    std::string ra, dec;
    chartCentre(doc, ra, dec);
    ra = fileField(ra);
    dec = fileField(dec);
    if (designation.empty())
        a.chartLine = "Zone," + ra + "," + dec + ",AUID";
    else
        a.chartLine =
            fileField(designation) + "," + ra + "," + dec + "," + fileField(textOf(doc, "auid"));
    a.status = StandardsAnswer::Status::Standards;
    return a;
}

StandardsFiles standardsFiles(const std::string& chartDir, const std::string& designation) {
    // Both files share one base name, and a typed position always uses "zone", so each new
    // position replaces the files of the last one.
    const std::string base = designation.empty() ? std::string("zone") : safeFileBase(designation);
    return {chartPath(chartDir, base + ".json"), chartPath(chartDir, base + "_etalon_json.txt")};
}

std::string standardLine(const StandardStar& s) {
    std::string line = fileField(s.auid);
    line += ',';
    line += fileField(convertRaText(s.ra));
    line += ',';
    line += fileField(convertDecText(s.dec));
    line += ',';
    line += fileField(s.label);
    for (const std::string& b : s.bands) {
        line += ',';
        line += b;
    }
    return line;
}

std::string standardsFileText(const StandardsAnswer& a) {
    std::string out;
    switch (a.status) {
        case StandardsAnswer::Status::None:
            out += kNoPhotometryLine;
            out += CRLF;
            break;
        case StandardsAnswer::Status::Standards:
            out += a.chartLine;
            out += CRLF;
            for (const StandardStar& s : a.stars) {
                out += standardLine(s);
                out += CRLF;
            }
            break;
        // Refused and Unreadable give an empty text; their message comes from
        // standardsProblemMessage.
        default:
            break;
    }
    return out;
}

std::string convertRaText(std::string_view ra) {
    return replaceColons(ra, 'h', 'm', "0s");
}

std::string convertDecText(std::string_view dec) {
    return replaceColons(dec, 'd', 'm', "00s");
}

std::string raFromDegrees(double degrees) {
    if (!std::isfinite(degrees)) return {};
    // fmod keeps the sign of its argument, so -10 stays -10 and the next line makes it 350.
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0) degrees += 360.0;
    const double h = degrees / 15.0;
    int hh = static_cast<int>(h);
    int mm = static_cast<int>((h - hh) * 60.0);
    std::string ss;
    // The minute is raised only when the seconds rounded up to 60. For 359.99999999 degrees the
    // parts are 23, 59 and "60.000"; the carry runs through minutes and hours and gives
    // "00h00m00.000s".
    if (secondsText((h - hh - mm / 60.0) * 3600.0, ss) && ++mm == 60) {
        mm = 0;
        if (++hh == 24) hh = 0;
    }
    return zeroPadded(hh, 2) + "h" + zeroPadded(mm, 2) + "m" + ss + "s";
}

// Splits the absolute value and puts the sign back at the end, so -0.5 gives "-00d30m00.000s"
// although its degrees are 0. A value beyond 90 either way gives an empty text. Northern values
// get no plus sign.
std::string decFromDegrees(double degrees) {
    if (!std::isfinite(degrees) || std::fabs(degrees) > 90.0) return {};
    const double a = std::fabs(degrees);
    int dd = static_cast<int>(a);
    int dm = static_cast<int>((a - dd) * 60.0);
    std::string ds;
    if (secondsText((a - dd - dm / 60.0) * 3600.0, ds) && ++dm == 60) {
        dm = 0;
        ++dd;
    }
    return (degrees < 0 ? "-" : "") + zeroPadded(dd, 2) + "d" + zeroPadded(dm, 2) + "m" + ds + "s";
}

std::string standardsCountMessage(std::size_t n, const MessageTable& m) {
    // Only exactly one takes the singular, so 0 standards is worded with the plural suffix.
    return intText(static_cast<std::int64_t>(n)) +
           (n == 1 ? m.oneStandardSuffix : m.severalStandardsSuffix);
}

std::string standardsProblemMessage(const StandardsAnswer& a, bool french) {
    if (a.status == StandardsAnswer::Status::Refused)
        return (french ? "Le service AAVSO a refusé la demande : "
                       : "The AAVSO service refused the request: ") +
               a.detail;
    return french ? "La réponse du service AAVSO n'est pas lisible : aucun étalon n'a été écrit."
                  : "The answer of the AAVSO service cannot be read: no standard star was written.";
}

}  // namespace taliven
