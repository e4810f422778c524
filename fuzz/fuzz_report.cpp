// SPDX-License-Identifier: GPL-3.0-or-later
// Report fields and transient names of any content: never a crash, and a built line always
// starts with the object name and ends with the observer code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/afoev_line.h"
#include "reports/next_object.h"
#include "reports/vsnet_line.h"

namespace {

// Turns one input into report fields and a small transient table. Four control bytes come first,
// then text cut at line feeds: six pieces fill the observation entry and the rest pair up as names
// and hosts. The line builders, the field readers and the next-object step run on these, and a
// broken rule traps.
std::vector<std::string> pieces(std::string_view text) {
    std::vector<std::string> out;
    std::size_t b = 0;
    // The loop goes one step past the last character so that the final piece is stored too: "a\n"
    // gives "a" and "", and empty text gives one empty piece.
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            out.emplace_back(text.substr(b, i - b));
            b = i + 1;
        }
    return out;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test comes first, as the subtraction would wrap for a tail longer than the text.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::vector<std::string> f =
        pieces(std::string_view(reinterpret_cast<const char*>(data) + 4, size - 4));
    // Short input is padded with empty pieces so that f[0] to f[5] exist.
    f.resize(std::max<std::size_t>(f.size(), 6));

    taliven::ObservationEntry e;
    // Taking one off the remainder also tries -1: this field runs from -1 to 1, the filter from -1
    // to 8.
    e.dateType = data[0] % 3 - 1;
    e.mode = data[1] % 3 - 1;
    e.filter = data[2] % 10 - 1;
    e.fainter = data[3] & 1;
    e.brighter = data[3] & 2;
    e.uncertain = data[3] & 4;
    e.year = 1900 + data[3];
    e.objectName = f[0];
    e.timeText = f[1];
    e.julianText = f[2];
    e.magnitudeText = f[3];
    e.afoevObserver = f[4];
    e.vsnetObserver = f[5];
    for (const taliven::LineResult& r : {taliven::buildAfoevLine(e), taliven::buildVsnetLine(e)})
        if (r.error == taliven::LineError::None &&
            (r.line.compare(0, e.objectName.size() + 1, e.objectName + " ") != 0 ||
             !(endsWith(r.line, " " + e.afoevObserver) || endsWith(r.line, " " + e.vsnetObserver))))
            __builtin_trap();
    (void)taliven::civilToJulianText(e.year, data[1], data[2], e.timeText);
    // What the time and magnitude fields show once read reads back the same.
    if (const auto t = taliven::readTimeText(e.timeText)) {
        const auto again = taliven::readTimeText(taliven::timeText(*t));
        if (!again || taliven::timeText(*again) != taliven::timeText(*t)) __builtin_trap();
    }
    if (const auto m = taliven::magnitudeFieldText(e.magnitudeText))
        if (taliven::magnitudeFieldText(*m) != m) __builtin_trap();

    std::vector<taliven::T_sn> table;
    // Needs a whole pair: with 9 pieces, 6 and 7 make a row and 8 is left out.
    for (std::size_t i = 6; i + 1 < f.size(); i += 2) {
        taliven::T_sn t;
        t.Name = f[i];
        t.Host = f[i + 1];
        table.push_back(t);
    }
    const taliven::Catalogue cat;
    (void)taliven::nextObject(f[0], cat, table, table);
    for (int row = 0; row < static_cast<int>(table.size()); ++row) {
        auto sn = taliven::publishedSupernova(table, row);
        auto nova = taliven::publishedNova(table, row);
        if (!sn || !nova) __builtin_trap();
        (void)taliven::nextObject(*sn, cat, table, table);
        (void)taliven::nextObject(*nova, cat, table, table);
    }
    return 0;
}
