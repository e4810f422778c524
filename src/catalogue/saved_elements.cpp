// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/saved_elements.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "catalogue/ephemeris.h"
#include "catalogue/textutil.h"

namespace taliven {

std::string savedElementsNumber(double value) {
    if (!std::isfinite(value)) value = 0.0;
    // to_chars gives the correctly rounded 17 significant digits ("5.4321500000000000e+04"); the
    // file wants a sign position and a three-digit exponent.
    char buf[40];
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 16);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = sci.find('e');
    int exponent = 0;
    const char* expBegin = sci.data() + e + 1;
    if (*expBegin == '+') ++expBegin;
    std::from_chars(expBegin, sci.data() + sci.size(), exponent);

    std::string out;
    out.reserve(24);
    out.push_back(value < 0 ? '-' : ' ');
    out.append(sci.substr(0, e));
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int a = std::abs(exponent);
    out.push_back(static_cast<char>('0' + a / 100));
    out.push_back(static_cast<char>('0' + a / 10 % 10));
    out.push_back(static_cast<char>('0' + a % 10));
    return out;
}

std::string formatSavedElements(const Catalogue& cat) {
    std::string out;
    for (const variable& v : cat.records()) {
        if (!v.Updated) continue;
        out += rightAligned(std::string_view(v.Name).substr(0, 6), 6);
        out += padCut(cat.abbrev(v), 3);
        for (double x : {v.Epoch, v.Period, v.MagMax, v.MagMin}) {
            out.push_back(' ');
            out += savedElementsNumber(x);
        }
        // A component's letter follows the numbers: a reader of the four numbers skips it, and
        // without it the elements of EQ Peg B would come back on EQ Peg A.
        if (v.Component != ' ') {
            out.push_back(' ');
            out.push_back(v.Component);
        }
        out += CRLF;
    }
    return out;
}

namespace {

struct SavedLine {
    std::array<double, 4> values{};
    char component = ' ';
};

// The four numbers after the designation and the component letter that may follow them, or
// nullopt when fewer than four readable finite numbers stand there.
std::optional<SavedLine> readElements(std::string_view rest) {
    SavedLine line;
    std::array<double, 4>& values = line.values;
    std::size_t i = 0;
    for (double& value : values) {
        while (i < rest.size() && isBlank(static_cast<unsigned char>(rest[i]))) ++i;
        const std::size_t b = i;
        while (i < rest.size() && !isBlank(static_cast<unsigned char>(rest[i]))) ++i;
        if (b == i) return std::nullopt;
        auto number = tryReadNumber(rest.substr(b, i - b));
        if (!number || !std::isfinite(*number)) return std::nullopt;
        value = *number;
    }
    while (i < rest.size() && isBlank(static_cast<unsigned char>(rest[i]))) ++i;
    const std::string_view tail = rest.substr(i);
    if (tail.size() == 1 && std::isalpha(static_cast<unsigned char>(tail[0])))
        line.component = tail[0];
    return line;
}

}  // namespace

int overlaySavedElements(std::string_view data, Catalogue& cat) {
    int overlaid = 0;
    std::vector<std::string> lines = splitLines(data);
    // Every written line ends with CR LF: a last line without its end is what remains of a cut
    // write, and its last number may have lost digits or its exponent.
    if (!lines.empty() && data.back() != '\n' && data.back() != '\r') lines.pop_back();
    for (const std::string& line : lines) {
        if (line.size() < 9) continue;
        auto saved = readElements(std::string_view(line).substr(9));
        if (!saved) continue;
        const int n = saved->component == ' '
                          ? cat.lookup(columns(line, 7, 3), columns(line, 1, 6))
                          : cat.lookup(columns(line, 7, 3), columns(line, 1, 6), saved->component);
        if (n == 0) continue;
        variable& v = cat[n];
        const auto [epoch, period, magMax, magMin] = saved->values;
        // The file keeps elements from GEOS (the Updated stars); a line that repeats the
        // catalogue's own elements leaves their source and marks as they are.
        if (v.Epoch != epoch || v.Period != period) {
            v.ElementsFrom = static_cast<std::uint8_t>(ElementsSource::Geos);
            v.PeriodMark = static_cast<std::uint8_t>(PeriodQuality::Exact);
        }
        v.Epoch = epoch;
        v.Period = period;
        if (magMax > 0) v.MagMax = magMax;
        if (magMin > 0) v.MagMin = magMin;
        v.Updated = true;
        ++overlaid;
    }
    return overlaid;
}

}  // namespace taliven
