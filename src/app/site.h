// SPDX-License-Identifier: GPL-3.0-or-later
// The observer's site in the settings: the configuration dialog's five site fields, their checks,
// and the site the sky computations use.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "sky/tonight.h"

namespace taliven {

// An edit of the dialog, the setting it stores and the values it accepts (inclusive).
struct SiteField {
    const char* objectName;
    std::string Settings::*setting;
    double min, max;
    const char* french;  // the field's name in the refusal message
    const char* english;
};
const std::vector<SiteField>& siteFields();

// "" when `text` is accepted for the field; otherwise the message that refuses it. A text that
// is not a number is refused too: a site read as 0 would silently give another sky.
std::string siteFieldError(const SiteField& f, std::string_view text, bool french);

// The site of the settings; nullopt until a valid latitude and longitude are given. A height or
// an altitude that does not read takes its default.
std::optional<sky::ObservingSite> observingSite(const Settings& s);

}  // namespace taliven
