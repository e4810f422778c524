// SPDX-License-Identifier: GPL-3.0-or-later
#include "transients/exports.h"

#include <cmath>
#include <stdexcept>

#include "catalogue/textutil.h"

namespace taliven {

namespace {

// The degree mark of the PRISM object lists and of the supernova listing is the single byte F8;
// the current-list export writes the UTF-8 sign (C2 B0).
constexpr std::string_view kDegreeByte = "\xF8";
constexpr std::string_view kDegreeSign = "°";

// Turns the blanks that pad a number into leading zeros: an hour of 5 printed two wide is " 5" and
// becomes "05". It replaces each space in the text, so pass it coordinates and not names.
std::string zeroFilled(std::string s) {
    for (char& c : s)
        if (c == ' ') c = '0';
    return s;
}

// A part that keeps its own sign, also a negative zero (a southern declination above -1°).
std::string signedPart(double v, int width, int decimals) {
    // signbit also catches -0.0, for which v < 0 would be false and the minus would be lost.
    if (!std::signbit(v)) return fixed(v, width, decimals);
    // The sign is joined before the padding, so it uses one of the columns: -5 at width 2 gives
    // "-5", while 5 gives " 5" and then "05" through zeroFilled.
    return rightAligned("-" + fixed(std::fabs(v), 0, decimals), static_cast<std::size_t>(width));
}

// Hours 5, minutes 7 and seconds 3.25 give "05h07m03.250s".
std::string catalogueRA(const variable& v) {
    return zeroFilled(fixed(v.RAh, 2, 0) + "h" + fixed(v.RAm, 2, 0) + "m" + fixed(v.RAs, 6, 3) +
                      "s");
}

// "+" only north of the equator, then the absolute parts.
std::string prismDec(const variable& v, std::string_view degree, int secondsWidth) {
    // The sign comes from the whole declination and the parts lose theirs, so -0° 5' still reads
    // as southern. With 7.5 seconds, a secondsWidth of 5 gives "07.50" and one of 6 gives
    // "007.50".
    std::string s = v.Dec > 0 ? "+" : "-";
    s += fixed(std::fabs(v.DecD), 2, 0);
    s += degree;
    s += fixed(std::fabs(v.DecM), 2, 0);
    s += "'";
    s += fixed(std::fabs(v.DecS), secondsWidth, 2);
    s += "''";
    return zeroFilled(std::move(s));
}

// The name gets its quotes here, but the comment must arrive already quoted, as the callers build
// it.
void appendPrismLine(std::string& out, std::string_view name, std::string_view ra,
                     std::string_view dec, std::string_view mag, std::string_view comment) {
    out += '"';
    out += name;
    out += "\"  ";
    out += ra;
    out += "  ";
    out += dec;
    out += "  ";
    out += mag;
    out += "  FALSE  ";
    out += comment;
    out += CRLF;
}

// Takes the designation and type apart from the record, for lists that show something other than
// the record's own; the overload below fills them from the record.
void appendStarPrism(std::string& out, std::string_view designation, const variable& v,
                     std::string_view type, std::string_view degree, int secondsWidth) {
    appendPrismLine(out, designation, catalogueRA(v), prismDec(v, degree, secondsWidth),
                    fixed(v.MagMax, 4, 1), "\"" + std::string(type) + "\"");
}

// A VSX survey name (constellation 0) is the whole designation.
std::string designationOf(const Catalogue& cat, const variable& v) {
    return v.Constel == 0 ? v.Name.str() : v.Name + " " + cat.abbrev(v);
}

void appendStarPrism(std::string& out, const Catalogue& cat, const variable& v,
                     std::string_view degree, int secondsWidth) {
    appendStarPrism(out, designationOf(cat, v), v, v.VarType, degree, secondsWidth);
}

// Unlike prismDec, each part of the declination keeps its own sign: degrees of -12 and minutes of
// -5 give "-12°-5'". Only the coordinates are zero-filled; magnitudes, period and epoch keep their
// padding blanks.
void appendStarText(std::string& o, std::string_view designation, const variable& v,
                    std::string_view type) {
    o += '"';
    o += designation;
    o += "\"  ";
    o += catalogueRA(v);
    o += "  ";
    o += zeroFilled(signedPart(v.DecD, 2, 0) + std::string(kDegreeSign) + signedPart(v.DecM, 2, 0) +
                    "'" + signedPart(v.DecS, 6, 3) + "''");
    o += "  ";
    appendFixed(o, v.MagMax, 4, 1);
    o += ' ';
    appendFixed(o, v.MagMin, 4, 1);
    o += " \"";
    o += type;
    o += "\" ";
    appendFixed(o, v.Period, 5, 3);
    o += ' ';
    appendFixed(o, v.Epoch, 12, 5);
    o += CRLF;
}

// Columns count from 1. The copy to a string lets callers join the pieces with +.
std::string col(std::string_view s, std::size_t first, std::size_t count) {
    return std::string(columns(s, first, count));
}

// Service texts hh:mm:ss.s... and +dd:mm:ss.s...
std::string tnsRA(const T_sn& sn, std::string_view secondsEnd) {
    // Seconds are cut to four characters, not rounded, and secondsEnd completes them:
    // "12:34:56.78" gives "12h34m56.700s" with "00s" and "12h34m56.7s" with "s".
    return col(sn.RA, 1, 2) + "h" + col(sn.RA, 4, 2) + "m" + col(sn.RA, 7, 4) +
           std::string(secondsEnd);
}
std::string tnsDec(const T_sn& sn, std::string_view secondsEnd) {
    // The first three columns hold the sign and the degrees, so the minutes start at column 5, one
    // further than in tnsRA.
    return col(sn.Dec, 1, 3) + std::string(kDegreeByte) + col(sn.Dec, 5, 2) + "'" +
           col(sn.Dec, 8, 4) + std::string(secondsEnd);
}

// Novae texts hhhmmmss.ss"s" and +dd°mm'ss.s" as the page scan builds them.
struct NovaDec {
    std::string degrees, minutes, seconds;
};
NovaDec novaDec(const T_sn& nova) {
    std::string_view d = nova.Dec;
    NovaDec r{col(d, 1, 3), {}, {}};
    // substr throws when it starts past the end, so the start is clamped; a text under three
    // characters leaves an empty rest.
    std::string_view rest = d.substr(std::min<std::size_t>(3, d.size()));
    // The degree sign takes two bytes in UTF-8, and any other mark is taken as one byte. Skipping
    // the wrong number would shift the minutes and seconds.
    if (rest.substr(0, kDegreeSign.size()) == kDegreeSign)
        rest.remove_prefix(kDegreeSign.size());
    else if (!rest.empty())
        rest.remove_prefix(1);
    r.minutes = col(rest, 1, 2);
    // Column 4 steps over the minute mark, and the decimals are dropped: "34'56.7" gives 34 and
    // 56.
    r.seconds = col(rest, 4, 2);
    return r;
}

std::string withSpacesCut(std::string_view s, std::size_t spaces, std::size_t width) {
    std::string r(s);
    r.append(spaces, ' ');
    // The test matters because resize would lengthen a shorter text with NUL bytes. The result can
    // stay under the width: with 8 spaces and a width of 10, a one-letter text gives 9 characters.
    if (r.size() > width) r.resize(width);
    return r;
}

}  // namespace

std::string exportBytes(const ExportFile& f, bool append) {
    // The header is left out when appending, unless the format asks for it each time.
    if (append && !f.headerWhenAppending) return f.body;
    return f.header + f.body;
}

WriteResult writeExport(const std::string& path, const ExportFile& f, bool append) {
    const std::string bytes = exportBytes(f, append);
    return append ? tryAppendFile(path, bytes) : saveFile(path, bytes);
}

ExportFile currentListPrism(const Catalogue& cat) {
    ExportFile f;
    for (const variable& v : cat.records())
        if (v.InList) appendStarPrism(f.body, cat, v, kDegreeSign, 6);
    return f;
}

ExportFile currentListText(const Catalogue& cat, std::string_view title) {
    ExportFile f;
    f.header = std::string(title) + std::string(CRLF);
    for (const variable& v : cat.records())
        if (v.InList) appendStarText(f.body, designationOf(cat, v), v, v.VarType);
    return f;
}

WriteResult writeListExport(const std::string& path, bool append, bool prism,
                            std::string_view title, std::size_t count, const ListStarSource& star) {
    // Pieces of about a megabyte: the stars' lines are made while the file is written.
    constexpr std::size_t kPiece = 1 << 20;
    // k, header and s live outside the lambda because they carry the progress from one piece to
    // the next.
    std::size_t k = 0;
    bool header = !prism && !append;
    // One ListStar is reused for all the stars, so the source must set each field it needs or the
    // previous star's value remains.
    ListStar s;
    return writeFileFrom(path, append, [&](std::string& out) {
        // The title goes out before the loop, so a text list with a count of zero still gets it.
        if (header) {
            out += title;
            out += CRLF;
            header = false;
        }
        // The size is tested before each star, so a line is never split and a piece may run
        // slightly past kPiece. The writer has to empty out between calls: a full buffer would add
        // no star and k would not advance.
        for (; k < count && out.size() < kPiece; ++k) {
            star(k, s);
            if (prism)
                appendStarPrism(out, s.designation, s.v, s.type, kDegreeSign, 6);
            else
                appendStarText(out, s.designation, s.v, s.type);
        }
        return k < count;
    });
}

ExportFile rrLyraePrism(const std::vector<int>& stars, const Catalogue& cat,
                        const std::function<std::string_view(int)>& typeOf) {
    ExportFile f;
    // Numbers outside 1 to CatalogueCount are skipped without notice.
    for (int n : stars)
        if (n >= 1 && n <= cat.CatalogueCount())
            appendStarPrism(f.body, designationOf(cat, cat[n]), cat[n], typeOf(n), kDegreeByte, 5);
    return f;
}

ExportFile rrLyraePrism(const std::vector<std::string>& rows, const Catalogue& cat) {
    ExportFile f;
    // The last row is not exported. Writing i + 1 keeps an empty table from wrapping the unsigned
    // size.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        // The key puts columns 8-10 before the name and ends with a space: "RR     LYR" gives
        // "LYRRR ".
        const std::string key = trim(columns(rows[i], 8, 3)) + trim(columns(rows[i], 1, 7)) + " ";
        const int n = cat.lookup(key);
        if (n > 0) appendStarPrism(f.body, cat, cat[n], kDegreeByte, 5);
    }
    return f;
}

ExportFile rrLyraeText(const std::vector<std::string>& rows, std::string_view header1,
                       std::string_view header2) {
    ExportFile f;
    f.header = std::string(header1) + std::string(CRLF) + std::string(header2) + std::string(CRLF) +
               std::string(CRLF);
    // Here the last row is written too, unlike in rrLyraePrism.
    for (const std::string& r : rows) {
        f.body += r;
        f.body += CRLF;
    }
    return f;
}

ExportFile supernovaePrism(const std::vector<T_sn>& table) {
    ExportFile f;
    for (const T_sn& sn : table)
        appendPrismLine(f.body, sn.Name, tnsRA(sn, "00s"), tnsDec(sn, "00''"), fixed(sn.Mag, 4, 1),
                        "\"Supernova(" + sn.Host + ")\"");
    return f;
}

ExportFile supernovaeText(const std::vector<T_sn>& table) {
    ExportFile f;
    // Each appended listing repeats its column headings. Their spacing matches the widths used in
    // the loop below, so change both together.
    f.headerWhenAppending = true;
    f.header =
        "Nom        Galaxie         Date        Ascens.Droite Déclinaison    Sép. Magni-   Type    "
        "Découvreur\r\n"
        "Supernova  hôte            Découverte   ( HH MM SS )  (DD.MM.SS)    (\")   tude     SN\r\n"
        "\r\n";
    for (const T_sn& sn : table) {
        std::string& o = f.body;
        o += withSpacesCut(sn.Name, 8, 10);
        o += ' ';
        o += padCut(sn.Host, 15);
        o += ' ';
        o += rightAligned(sn.Date, 10);
        o += "   ";
        o += tnsRA(sn, "s");
        o += "  ";
        o += tnsDec(sn, "''");
        o += ' ';
        o += rightAligned(sn.Separation, 4);
        o += "   ";
        appendFixed(o, sn.Mag, 4, 1);
        o += "     ";
        o += rightAligned(sn.Type, 5);
        o += "  ";
        o += sn.Discoverer;
        o += CRLF;
    }
    return f;
}

ExportFile novaePrism(const std::vector<T_sn>& table) {
    ExportFile f;
    for (const T_sn& nova : table) {
        // novaDec gives whole seconds, and the ".000" added below fills the decimals.
        const NovaDec d = novaDec(nova);
        appendPrismLine(
            f.body, nova.Name + "_" + nova.Host,
            col(nova.RA, 1, 2) + "h" + col(nova.RA, 4, 2) + "m" + col(nova.RA, 7, 2) + ".000s",
            d.degrees + std::string(kDegreeByte) + d.minutes + "'" + d.seconds + ".000''",
            nova.MagText, "\"Nova Extragalactique\"");
    }
    return f;
}

ExportFile novaeText(const std::vector<T_sn>& table) {
    ExportFile f;
    f.headerWhenAppending = true;
    f.header =
        "Date          Galaxie            Ascens.Droite Declinaison  Magni-\r\n"
        "Decouverte    Hote     Nova       (HH MM SS )  (DD.MM.SS)   tude   Type\r\n"
        "\r\n";
    for (const T_sn& nova : table) {
        const NovaDec d = novaDec(nova);
        std::string& o = f.body;
        o += withSpacesCut(nova.Date, 10, 12);
        o += "  ";
        o += padCut(nova.Host, 8);
        o += ' ';
        o += withSpacesCut(nova.Name, 8, 10);
        o += "  ";
        o += col(nova.RA, 1, 2) + "h" + col(nova.RA, 4, 2) + "m" + col(nova.RA, 7, 2) + "s";
        o += "   ";
        // The letter d stands where the PRISM list has the degree byte.
        o += d.degrees + "d" + d.minutes + "'" + d.seconds + "''";
        o += "  ";
        o += padCut(nova.MagText, 4);
        o += "   Nova Extragalactique";
        o += CRLF;
    }
    return f;
}

}  // namespace taliven
