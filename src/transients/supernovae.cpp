// SPDX-License-Identifier: GPL-3.0-or-later
#include "transients/supernovae.h"

#include <csv.h>

#include <algorithm>
#include <filesystem>

#include "catalogue/textutil.h"
#include "transients/tns.h"

namespace taliven {

namespace {

// Turns the CSV answer of a supernova search into a filtered table with matching text rows, and
// derives the addresses and file names for host galaxy pictures. forEachCsvRecord drives libcsv,
// whose callbacks collect one record in a CsvState and pass it on; buildSupernovae takes the first
// record as the header and filters the rest into T_sn entries. A record too short for the column
// asked for yields an empty string instead of a read beyond its end. The picture helpers work on
// text alone and fetch nothing themselves.
const std::string& field(const std::vector<std::string>& f, std::size_t i) {
    static const std::string empty;
    return i < f.size() ? f[i] : empty;
}

// Travels through libcsv's void pointer. record points at the caller's function, which must
// outlive the parse, and fields gathers one record until onRecord hands it over and clears it.
struct CsvState {
    std::size_t width;
    std::vector<std::string> fields;
    const std::function<void(const std::vector<std::string>&)>* record;
};

void onField(void* data, std::size_t len, void* user) {
    auto* st = static_cast<CsvState*>(user);
    const char* p = static_cast<const char*>(data);
    // An empty field is stored too, so the columns after it keep their positions; a null pointer
    // becomes an empty string.
    st->fields.emplace_back(p ? p : "", p ? std::min(len, st->width) : 0);
}

void onRecord(int, void* user) {
    auto* st = static_cast<CsvState*>(user);
    (*st->record)(st->fields);
    st->fields.clear();
}

}  // namespace

std::string isoDate(int year, int month, int day) {
    return zeroPadded(year, 4) + "-" + zeroPadded(month, 2) + "-" + zeroPadded(day, 2);
}

std::string tnsSearchUrl(std::string_view base, const TnsQuery& q) {
    std::string url(base);
    if (q.useSince) {
        url += "&date_start[date]=" + isoDate(q.sinceYear, q.sinceMonth, q.sinceDay);
        url += "&date_end[date]=" + isoDate(q.todayYear, q.todayMonth, q.todayDay);
    }
    if (q.classifiedOnly) url += "&classified_sne=1";
    return url;
}

SkyBounds readSkyBounds(std::string_view raMax, std::string_view raMin, std::string_view decMax,
                        std::string_view decMin) {
    SkyBounds b;
    if (!raMax.empty()) b.raMax = readNumber(raMax);
    if (!raMin.empty()) b.raMin = readNumber(raMin);
    if (!decMax.empty()) b.decMax = readNumber(decMax);
    if (!decMin.empty()) b.decMin = readNumber(decMin);
    return b;
}

bool forEachCsvRecord(std::string_view text, std::size_t fieldWidth,
                      const std::function<void(const std::vector<std::string>&)>& record) {
    csv_parser p;
    if (csv_init(&p, 0) != 0) return false;
    CsvState st{fieldWidth, {}, &record};
    // csv_parse returns the number of bytes it consumed, so a count below the text's size means
    // failure; records delivered before that stay delivered.
    bool ok = csv_parse(&p, text.data(), text.size(), onField, onRecord, &st) == text.size();
    // fini submits a last record without a line end, and one left open by an unbalanced quote.
    if (csv_fini(&p, onField, onRecord, &st) != 0) ok = false;
    csv_free(&p);
    return ok;
}

void appendListName(std::string& out, const std::string& name) {
    out += name;
    if (name.size() < 6) out.append(std::min<std::size_t>(2, 6 - name.size()), ' ');
}

std::string supernovaRow(const T_sn& sn) {
    std::string r;
    r.reserve(160);
    appendListName(r, sn.Name);
    r += "  ";
    r += padCut(sn.Host, 20);
    r += ' ';
    r += sn.Date;
    r += "  ";
    r += sn.RA;
    r += "  ";
    r += sn.Dec;
    r += "  ";
    r += sn.MagText;
    r += "  ";
    // The type takes 14 to 16 bytes: "SN Ia" is padded with nine blanks, and a longer one is cut
    // at 16 here but not in the table entry.
    std::string type = sn.Type.substr(0, 16);
    if (type.size() < 14) type.append(14 - type.size(), ' ');
    r += type;
    r += sn.Discoverer;
    return r;
}

TransientList buildSupernovae(std::string_view csv, const SupernovaCriteria& c,
                              std::size_t capacity) {
    TransientList out;
    bool header = true;
    TnsColumns col;
    forEachCsvRecord(csv, kTnsFieldWidth, [&](const std::vector<std::string>& f) {
        if (header) {
            // The layout has changed over the years: the header names the columns.
            col = tnsColumns(f);
            header = false;
            return;
        }
        T_sn sn;
        sn.MagText = fixed(readNumber(field(f, col.mag)), 5, 2);
        // Read back from the formatted text, so that the limit test and the table use the same
        // value that the row shows.
        sn.Mag = readNumber(trimView(sn.MagText));
        if (c.useMagLimit && sn.Mag > c.magLimit) return;
        sn.RA = field(f, col.ra);
        sn.Dec = field(f, col.dec);
        if (c.useAlpha) {
            // Only the whole hours count: "12:34:56" reads as 12, which passes bounds 12 to 13 but
            // not 11 to 12, since the upper bound is excluded.
            const double h = readNumber(columns(sn.RA, 1, 2));
            if (!(c.bounds.raMin <= h && h < c.bounds.raMax)) return;
        }
        if (c.useDelta) {
            const double d = readNumber(columns(sn.Dec, 1, 3));
            if (!(c.bounds.decMin <= d && d < c.bounds.decMax)) return;
        }
        // Tested after the filters, so leftOut counts only objects that meet the criteria.
        if (out.table.size() >= capacity) {
            ++out.leftOut;
            return;
        }
        sn.Name = field(f, col.name);
        sn.Host = field(f, col.host);
        sn.Date = field(f, col.date).substr(0, 10);
        sn.Separation = "  ?";
        sn.Type = field(f, col.type);
        sn.Discoverer = field(f, col.reporter);
        out.rows.push_back(supernovaRow(sn));
        out.table.push_back(std::move(sn));
    });
    return out;
}

bool hasReferenceHost(const T_sn& sn) {
    return trimView(sn.Host) != "Anon.";
}

std::optional<std::string> findReferenceImage(std::string_view indexPage, std::string_view host) {
    for (const std::string& line : splitLines(indexPage)) {
        if (line.find(host) == std::string::npos) continue;
        const std::size_t q = line.find('"');
        if (q == std::string::npos) return std::nullopt;
        // The closing quote must lie within these 99 bytes, so the longest address accepted has
        // 98.
        const std::string_view rest = std::string_view(line).substr(q + 1, 99);
        const std::size_t end = rest.find('"');
        if (end == std::string_view::npos || end == 0) return std::nullopt;
        return std::string(rest.substr(0, end));
    }
    return std::nullopt;
}

// The query is cut off first so that a slash inside it is not taken for a folder:
// "a/b/list.html?p=x/y" gives "a/b/".
std::string addressFolder(std::string_view url) {
    const std::size_t query = url.find_first_of("?#");
    const std::string_view path = url.substr(0, query);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(path.substr(0, slash + 1));
}

std::string encodeAddress(std::string_view address) {
    std::string out;
    out.reserve(address.size());
    for (unsigned char c : address) {
        // The percent sign is not in the list, so "a b%20c" becomes "a%20b%20c" and the existing
        // escape is not escaped again.
        const bool unsafe = c <= ' ' || c >= 0x7F || c == '"' || c == '<' || c == '>' ||
                            c == '\\' || c == '^' || c == '`' || c == '{' || c == '|' || c == '}';
        if (unsafe)
            appendPercentEscape(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string safeFileName(std::string_view name) {
    std::string s(name);
    for (char& ch : s)
        if (ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < ' ' || ch == '\x7f')
            ch = '_';
    // Separators are already replaced here: "../x" is ".._x" by now and ends as "___x".
    for (std::size_t i = s.find(".."); i != std::string::npos; i = s.find("..", i)) {
        s[i] = '_';
        s[i + 1] = '_';
    }
    // Keeps the result from being empty, which referenceImageFile relies on when it looks at the
    // last character.
    if (s.empty() || s == ".") s = "_";
    return s;
}

std::string referenceImageFile(std::string_view host, std::string_view address) {
    // The extension of the address's last path piece (query left out), as in "pic/NGC2770.gif".
    std::string_view path = address.substr(0, address.find_first_of("?#"));
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    // Only a picture extension is taken over, so that no name from outside can end as one of
    // the program's own files (taliven.ini, the catalogue, the report file).
    std::string ext = ".jpg";
    const std::size_t dot = path.rfind('.');
    if (dot != std::string_view::npos && dot != 0) {
        // The comparison ignores case, but the address's own spelling is kept: "M31.GIF" gives
        // ".GIF".
        const std::string candidate = lowerAscii(path.substr(dot));
        if (candidate == ".jpg" || candidate == ".jpeg" || candidate == ".png" ||
            candidate == ".gif")
            ext = std::string(path.substr(dot));
    }
    // A dot ending the host would make ".." with the extension's.
    std::string stem = safeFileName(host);
    if (stem.back() == '.') stem.back() = '_';
    return stem + ext;
}

}  // namespace taliven
