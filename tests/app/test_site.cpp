// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/site.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace taliven {
namespace {

// Checks the entry rules of the observing-site fields and the step from stored settings to a
// usable site. The first test finds a field by its object name with field(), which throws on an
// unknown name, so a misspelt name in the table fails the test instead of checking nothing. It
// then hands the field and the typed text to siteFieldError, where an empty message means
// accepted. The second test fills one Settings object step by step and asks observingSite for the
// result in between.
const SiteField& field(const char* name) {
    for (const SiteField& f : siteFields())
        if (std::string(f.objectName) == name) return f;
    throw std::runtime_error(name);
}

struct FieldCase {
    const char* field;
    const char* text;
    bool accepted;
};

TEST(SiteFields, RangesAndNumbers) {
    // The limits themselves are accepted (-90, -180), while 90.0001 is already out. Blanks around
    // a number are allowed; a decimal comma or an empty text is refused.
    const std::vector<FieldCase> cases = {
        {"LabeledEditSiteLatitude", "48.8566", true},  {"LabeledEditSiteLatitude", "-90", true},
        {"LabeledEditSiteLatitude", "90.0001", false}, {"LabeledEditSiteLatitude", "-91", false},
        {"LabeledEditSiteLatitude", "48,85", false},   {"LabeledEditSiteLatitude", "", false},
        {"LabeledEditSiteLongitude", "-180", true},    {"LabeledEditSiteLongitude", "180.5", false},
        {"LabeledEditSiteLongitude", " 2.35 ", true},  {"LabeledEditSiteHauteurMin", "20", true},
        {"LabeledEditSiteSoleilNuit", "-18", true},    {"LabeledEditSiteSoleilNuit", "5", false},
        {"LabeledEditSiteAltitude", "35", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.text + "'");
        // The last argument picks the language of the message, true for French and false for
        // English.
        EXPECT_EQ(siteFieldError(field(c.field), c.text, true).empty(), c.accepted);
    }
    EXPECT_EQ(siteFieldError(field("LabeledEditSiteLatitude"), "95", true),
              "La latitude doit être un nombre entre -90 et 90 (point décimal « . »).");
    EXPECT_EQ(siteFieldError(field("LabeledEditSiteLongitude"), "200", false),
              "The longitude must be a number between -180 and 180 (decimal point \".\").");
}

TEST(SiteFields, ObservingSiteOnceLatitudeAndLongitudeAreGiven) {
    Settings s;
    EXPECT_FALSE(observingSite(s));
    s.SiteLatitude = "-33.45";
    EXPECT_FALSE(observingSite(s));
    s.SiteLongitude = "-70.67";
    s.SiteAltitude = "x";
    s.SiteHauteurMin = "30";
    const auto site = observingSite(s);
    ASSERT_TRUE(site);
    EXPECT_EQ(site->site.latitude, -33.45);
    EXPECT_EQ(site->site.longitude, -70.67);
    // The altitude "x" is no number; it costs the site its height, which becomes 0, but not the
    // site itself.
    EXPECT_EQ(site->site.height, 0);
    EXPECT_EQ(site->limit, 30);
    // Nothing above sets this value, so -12 is what untouched settings give.
    EXPECT_EQ(site->dark, -12);
}

}  // namespace
}  // namespace taliven
