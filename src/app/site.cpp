// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/site.h"

#include "catalogue/textutil.h"

namespace taliven {

// Ties the five site edits to their settings, checks what was typed and builds the site the sky
// computations use. One table gives each field's setting, bounds and names; siteFieldError judges
// a text against its row, and observingSite passes the stored texts through that same check. The
// rows are read by position there, so their order must stay latitude, longitude, altitude, lowest
// star altitude, Sun's altitude.
const std::vector<SiteField>& siteFields() {
    static const std::vector<SiteField> fields = {
        {"LabeledEditSiteLatitude", &Settings::SiteLatitude, -90, 90, "La latitude",
         "The latitude"},
        {"LabeledEditSiteLongitude", &Settings::SiteLongitude, -180, 180, "La longitude",
         "The longitude"},
        {"LabeledEditSiteAltitude", &Settings::SiteAltitude, -500, 9000, "L'altitude du site",
         "The site's height"},
        {"LabeledEditSiteHauteurMin", &Settings::SiteHauteurMin, -90, 90,
         "La hauteur minimale d'une étoile", "The lowest altitude of a star"},
        {"LabeledEditSiteSoleilNuit", &Settings::SiteSoleilNuit, -90, 0,
         "La hauteur du Soleil de la nuit noire", "The Sun's altitude of darkness"},
    };
    return fields;
}

std::string siteFieldError(const SiteField& f, std::string_view text, bool french) {
    const auto v = tryReadNumber(trimView(text));
    // Written as "inside the bounds", so a NaN, which fails both comparisons, is refused.
    if (v && *v >= f.min && *v <= f.max) return {};
    std::string m = french ? f.french : f.english;
    m += french ? " doit être un nombre entre " : " must be a number between ";
    m += intText(static_cast<long long>(f.min));
    m += french ? " et " : " and ";
    m += intText(static_cast<long long>(f.max));
    m += french ? " (point décimal « . »)." : " (decimal point \".\").";
    return m;
}

std::optional<sky::ObservingSite> observingSite(const Settings& s) {
    const auto& f = siteFields();
    auto value = [&](std::size_t i) -> std::optional<double> {
        const std::string& text = s.*f[i].setting;
        // Only whether the message is empty counts here, so its language is indifferent.
        if (!siteFieldError(f[i], text, true).empty()) return std::nullopt;
        return tryReadNumber(trimView(text));
    };
    const auto lat = value(0), lon = value(1);
    if (!lat || !lon) return std::nullopt;
    sky::ObservingSite site;
    // The fallbacks 0, 20 and -12 repeat the defaults in Settings; change both together.
    site.site = {*lat, *lon, value(2).value_or(0)};
    site.limit = value(3).value_or(20);
    site.dark = value(4).value_or(-12);
    return site;
}

}  // namespace taliven
