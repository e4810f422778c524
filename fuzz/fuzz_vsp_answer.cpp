// SPDX-License-Identifier: GPL-3.0-or-later
// The answers of the VSP chart service: the chart API's JSON line (chart address and standards).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/charts.h"
#include "sheet/standards.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view line = text.substr(0, text.find_first_of("\r\n"));

    const taliven::ChartAnswer chart = taliven::readChartAnswer(line);
    if (chart.kind == taliven::ChartAnswer::Kind::Picture && chart.imageUri.empty())
        __builtin_trap();
    // The refusal's text is short and on one line, for the message box and the status line.
    const std::string errors = taliven::chartErrorsText(text);
    if (errors.size() > 203 || errors.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    if (chart.detail.size() > 203) __builtin_trap();

    for (const char* designation : {"RR Lyr", ""}) {
        const taliven::StandardsAnswer a = taliven::readStandardsAnswer(line, designation);
        const std::string bytes = taliven::standardsFileText(a);
        // Every record stays on its own line: one line end per standard plus the chart line.
        std::size_t ends = 0;
        for (std::size_t p = bytes.find('\n'); p != std::string::npos; p = bytes.find('\n', p + 1))
            ++ends;
        const std::size_t expected = a.status == taliven::StandardsAnswer::Status::Standards
                                         ? a.stars.size() + 1
                                     : a.status == taliven::StandardsAnswer::Status::None ? 1
                                                                                          : 0;
        if (ends != expected) __builtin_trap();
    }

    const std::string base = taliven::safeFileBase(text);
    if (base.find('/') != std::string::npos || base.find("..") != std::string::npos)
        __builtin_trap();
    return 0;
}
