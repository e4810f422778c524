#include "catalogue/gcvs_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "catalogue/astro.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

// Fields of a star line: 1-based first column and width.
double num(std::string_view line, std::size_t col, std::size_t width) {
    return readNumber(columns(line, col, width));
}

std::string text(std::string_view line, std::size_t col, std::size_t width) {
    return trim(columns(line, col, width));
}

char at(std::string_view line, std::size_t col) {
    return col >= 1 && col <= line.size() ? line[col - 1] : ' ';
}

// Next line of `data` from `pos`; accepts CR LF, LF and CR. False at the end. memchr keeps the
// scan of the whole file cheap.
bool nextLine(std::string_view data, std::size_t& pos, std::string_view& line) {
    if (pos >= data.size()) return false;
    const char* const base = data.data();
    const char* const b = base + pos;
    const char* const end = base + data.size();
    const char* nl =
        static_cast<const char*>(std::memchr(b, '\n', static_cast<std::size_t>(end - b)));
    if (!nl) nl = end;
    const char* cr =
        static_cast<const char*>(std::memchr(b, '\r', static_cast<std::size_t>(nl - b)));
    const char* stop = cr ? cr : nl;
    line = std::string_view(b, static_cast<std::size_t>(stop - b));
    const char* next = stop + 1;
    if (cr && next < end && *next == '\n') ++next;
    pos = static_cast<std::size_t>(std::min(next, end) - base);
    return true;
}

}  // namespace

bool isGcvsHeader(std::string_view firstLine) {
    return columns(firstLine, 76, 6) == "Min II";
}

bool looksLikeGcvsFile(std::string_view data) {
    std::size_t pos = 0;
    std::string_view first;
    return nextLine(data, pos, first) && isGcvsHeader(first);
}

namespace {
void parseInto(std::string_view line, variable& v) {
    v.Constel = static_cast<std::int32_t>(std::clamp<double>(num(line, 1, 2), -1, 1000));
    v.Name = text(line, 9, 5);
    v.RAh = num(line, 21, 2);
    v.RAm = num(line, 23, 2);
    v.RAs = num(line, 25, 4);
    v.DecD = num(line, 30, 2);
    v.DecM = num(line, 32, 2);
    v.DecS = num(line, 34, 2);
    if (at(line, 29) == '-') {
        v.DecD = -v.DecD;  // 0 becomes a negative zero, keeping the sign
        v.DecM = -v.DecM;
        v.DecS = -v.DecS;
    }
    v.VarType = text(line, 38, 10);
    v.MagMax = num(line, 50, 6);
    v.MagMin = num(line, 60, 6);
    if (at(line, 59) == '(') v.MagMin = v.MagMax + v.MagMin;  // written as an amplitude
    v.MagMin2 = num(line, 74, 6);
    if (at(line, 72) == '(') v.MagMin2 = v.MagMax + v.MagMin2;
    v.Epoch = num(line, 88, 11);
    v.Year = num(line, 101, 4);
    v.Period = num(line, 108, 16);
    v.SpType = text(line, 134, 17);
    v.RA = raToHours(v.RAh, v.RAm, v.RAs);
    v.Dec = decToDegrees(v.DecD, v.DecM, v.DecS);
}
}  // namespace

variable parseStarLine(std::string_view line) {
    variable v;
    parseInto(line, v);
    return v;
}

LoadReport parseGcvs(std::string_view data, Catalogue& cat, const ProgressFn& progress) {
    LoadReport rep;
    cat.clear();
    std::size_t pos = 0;
    std::string_view line;
    if (!nextLine(data, pos, line) || !isGcvsHeader(line)) {
        rep.status = LoadStatus::TooOld;
        return rep;
    }
    nextLine(data, pos, line);  // second header line
    // About 168 bytes a line; reserving avoids regrowth of the records.
    cat.reserve(data.size() / 160 + 16);
    int j = 0, lastPercent = -1;
    while (nextLine(data, pos, line)) {
        ++j;
        // A blank line (often the last of a file) holds no star and is not worth a message.
        if (trimView(line).empty()) continue;
        if (cat.CatalogueCount() >= Catalogue::Capacity) {
            ++rep.overCapacity;
        } else {
            parseInto(line, cat.beginRecord());
            if (!cat.commitRecord()) ++rep.badConstellation;
        }
        if (progress) {
            int percent = static_cast<int>(std::lround(static_cast<float>(j) * 100.0f / 41000.0f));
            if (percent > 100) percent = 100;
            if (percent != lastPercent) {
                lastPercent = percent;
                progress(percent);
            }
        }
    }
    cat.sortIndex();
    cat.CurrentStar = 1;
    rep.status = LoadStatus::Loaded;
    rep.count = cat.CatalogueCount();
    return rep;
}

std::string leftOutMessage(const LoadReport& rep, bool french) {
    const int left = rep.badConstellation + rep.overCapacity;
    if (left == 0) return {};
    const bool one = left == 1;
    std::string text = std::to_string(left);
    if (french)
        text += one ? " ligne du catalogue a été ignorée" : " lignes du catalogue ont été ignorées";
    else
        text += one ? " catalogue line was left out" : " catalogue lines were left out";
    text += french ? " (numéro de constellation hors de 1..88 ou plus de 100000 étoiles)."
                   : " (constellation number outside 1..88 or more than 100000 stars).";
    return text;
}

LoadReport loadGcvs(const std::string& path, Catalogue& cat, const ProgressFn& progress) {
    auto data = readFile(path);
    if (!data) {
        cat.clear();
        return LoadReport{};
    }
    return parseGcvs(*data, cat, progress);
}

}  // namespace taliven
