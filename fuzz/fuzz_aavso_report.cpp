// SPDX-License-Identifier: GPL-3.0-or-later
// An existing AAVSO report file of any content and report fields of any content: never a crash;
// a built line never holds a line end and has the field count of its format.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/aavso_report.h"

namespace {

// Feeds the same input to the report file readers and to the line builder. The first four bytes
// choose format, flags, dates and delimiter; the rest is read as a report file, then cut by pieces
// at its line feeds into the texts of an entry and its fields. A broken rule traps, which the
// fuzzer records as a crash.
std::vector<std::string> pieces(std::string_view text) {
    std::vector<std::string> out;
    std::size_t b = 0;
    // Running to size() inclusive closes the last piece, so empty text still gives one empty
    // string.
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            out.emplace_back(text.substr(b, i - b));
            b = i + 1;
        }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);
    const taliven::AavsoFormat format =
        data[0] & 1 ? taliven::AavsoFormat::Extended : taliven::AavsoFormat::Visual;
    const taliven::AavsoResult file = taliven::checkAavsoFile(text, format, "XYZ");
    (void)taliven::aavsoErrorText(file, data[0] & 2, "f");
    const taliven::AavsoFileState state = taliven::readAavsoFile(text);
    if (state.lastLine.find_first_of("\r\n") != std::string::npos) __builtin_trap();

    std::vector<std::string> f = pieces(text);
    // Texts 0 to 3 go to the entry, 4 to 14 to the fields and 15 to the magnitude type; missing
    // ones are empty.
    f.resize(std::max<std::size_t>(f.size(), 16));
    taliven::ObservationEntry e;
    // Less one, the remainder also reaches -1: a byte of 3 gives -1, a byte of 5 gives 1.
    e.dateType = data[1] % 3 - 1;
    e.mode = data[2] % 3 - 1;
    e.filter = data[3] % 10 - 1;
    e.fainter = data[0] & 4;
    e.brighter = data[0] & 8;
    e.uncertain = data[0] & 16;
    e.year = 1900 + data[1];
    // Month 0, day 0 and dates such as 31 February get through on purpose of the ranges.
    e.month = data[2] % 13;
    e.day = data[3] % 32;
    e.objectName = f[0];
    e.timeText = f[1];
    e.julianText = f[2];
    e.magnitudeText = f[3];
    taliven::AavsoFields a;
    std::string* texts[] = {&a.observerCode, &a.compStar, &a.compMag,     &a.checkStar,
                            &a.checkMag,     &a.magError, &a.airmass,     &a.group,
                            &a.chart,        &a.notes,    &a.commentCodes};
    for (std::size_t i = 0; i < std::size(texts); ++i) *texts[i] = f[4 + i];
    a.transformed = data[0] & 32;
    a.magnitudeType = f[15];
    const char delimiter =
        taliven::kAavsoDelimiters[data[1] % taliven::kAavsoDelimiters.size()].character;
    const taliven::AavsoResult r = taliven::buildAavsoLine(e, a, delimiter);
    (void)taliven::aavsoErrorText(r, data[0] & 2, "f");
    if (r.error == taliven::AavsoError::None) {
        const auto commas = std::count(r.line.begin(), r.line.end(), delimiter);
        const bool visual = taliven::aavsoFormat(e) == taliven::AavsoFormat::Visual;
        // Eight fields have 7 delimiters and fifteen have 14; one left inside a text would raise
        // the count.
        if (commas != (visual ? 7 : 14) || r.line.find_first_of("\r\n") != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
