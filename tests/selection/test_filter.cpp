// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "catalogue/calendar.h"
#include "selection/filter.h"
#include "stars.h"

using namespace taliven;
using taliven::test::Star;

namespace {

// Runs the star filter over a small catalogue and checks which stars it marks. FilterTest fills
// eight stars, a test describes its wishes in a FilterCriteria, runFilter() sets the InList marks
// in the given mode, and listed() reads them back as a set of star numbers. The expected sets use
// the 1-based numbers written beside the stars, so the order of the stars matters. allTypes()
// ticks the whole key table, since criteria without a ticked type select nothing. The last test
// needs no catalogue: it checks the type presets against the same key table.
std::vector<std::string> allTypes() {
    return {kTypeKeys.begin(), kTypeKeys.end()};
}

// GoogleTest builds a new fixture object for each test, so marks and deselected constellations
// left by one test do not reach the next.
class FilterTest : public ::testing::Test {
  protected:
    // A star inserted anywhere but at the end shifts the numbers after it, and with them the
    // expected sets. Several stars are edge cases: 4 lies on the pole and alone has a third
    // magnitude, 5 has no type, and 8 lies at -0 degrees 30 minutes.
    void SetUp() override {
        test::fill(
            cat,
            {
                Star("RR", "Lyr", "RRAB/BL")
                    .mags(7.06, 8.12)
                    .elements(45000.517, 0.5668)
                    .at(19, 25, 27.9, false, 42, 47, 4),  // 1
                Star("X", "Cyg", "DCEP")
                    .mags(5.85, 6.91)
                    .elements(43830.387, 16.386)
                    .at(20, 43, 24.2, false, 35, 35, 16),  // 2
                Star("omi", "Cet", "M")
                    .mags(2.0, 10.1)
                    .elements(44839, 331.96)
                    .at(2, 19, 20.8, true, 2, 58, 40),                                       // 3
                Star("TZ", "Oct", "EA").mags(10.0, 11.0, 10.5).at(0, 0, 0, true, 90, 0, 0),  // 4
                Star("NN", "Nor", "").at(16, 0, 0, true, 50, 0, 0),                          // 5
                Star("V0001", "Tau", "BE").mags(4.0, 4.5).at(5, 0, 0, false, 20, 0, 0),      // 6
                Star("BW", "Vul", "BCEP")
                    .mags(6.5, 6.6)
                    .elements(0, 0.201)
                    .at(20, 54, 22.4, false, 28, 31, 19),                                // 7
                Star("V0002", "Sco", "M").mags(9.0, 14.0).at(17, 0, 0, true, 0, 30, 0),  // 8
            });
    }
    // Star numbers run from 1 to CatalogueCount() inclusive. A set makes the comparison
    // independent of the order in which stars were marked.
    std::set<int> listed() const {
        std::set<int> s;
        for (int n = 1; n <= cat.CatalogueCount(); ++n)
            if (cat[n].InList) s.insert(n);
        return s;
    }
    Catalogue cat;
};

}  // namespace

TEST_F(FilterTest, CriteriaSelectTheStarsThatPassEveryTest) {
    struct Case {
        const char* name;
        FilterCriteria c;
        std::set<int> expected;
    };
    // Builds a whole FilterCriteria in one expression, so that the case table can stay const. The
    // edit parameter is auto because each case passes a lambda of its own type.
    auto with = [](std::vector<std::string> types, auto edit) {
        FilterCriteria c;
        c.types = std::move(types);
        edit(c);
        return c;
    };
    auto none = [](FilterCriteria&) {};
    const Case cases[] = {
        {"no type ticked selects nothing", with({}, none), {}},
        {"every type: all but the empty type", with(allTypes(), none), {1, 2, 3, 4, 6, 7, 8}},
        {"E is a substring test (DCEP, EA, BE, BCEP)", with({"E"}, none), {2, 4, 6, 7}},
        {"RR admits RRAB/BL", with({"RR"}, none), {1}},
        {"types are case-sensitive", with({"dcep", "m"}, none), {}},
        {"maximum is strict",
         with(allTypes(),
              [](auto& c) {
                  // Star 1 has a maximum of exactly 7.06 and drops out. Only 4 (10.0) and 8 (9.0)
                  // are above the bound.
                  c.magMaxAbove = {true, 7.06};
              }),
         {4, 8}},
        {"minimum is strict",
         with(allTypes(),
              [](auto& c) {
                  // Star 1 again sits on the bound, with a minimum of 8.12, and drops out.
                  c.magMinBelow = {true, 8.12};
              }),
         {2, 6, 7}},
        {"second minimum present", with(allTypes(), [](auto& c) { c.secondMinimum = true; }), {4}},
        {"no period passes period max",
         with(allTypes(),
              [](auto& c) {
                  // Stars 4, 6 and 8 have no period and still pass, whereas 2 (16.386) and 3
                  // (331.96) fail.
                  c.periodBelow = {true, 1};
              }),
         {1, 4, 6, 7, 8}},
        {"period min is strict and fails unknown periods",
         with(allTypes(),
              [](auto& c) {
                  // The opposite treatment of missing periods: 4, 6 and 8 now fail. Star 1 equals
                  // the bound and 7 (0.201) is below it.
                  c.periodAbove = {true, 0.5668};
              }),
         {2, 3}},
        {"right ascension window in decimal hours",
         with(allTypes(),
              [](auto& c) {
                  // Star 7 lies just outside: 20 h 54 m 22.4 s is about 20.906 h. Star 2, at about
                  // 20.723 h, is inside.
                  c.raAbove = {true, 19.0}, c.raBelow = {true, 20.9};
              }),
         {1, 2}},
        {"no wrap-around at 0 h",
         with(allTypes(),
              [](auto& c) {
                  // Both bounds must hold at once, and no hour is above 20 and below 3. Star 2
                  // meets only the first, star 3 only the second.
                  c.raAbove = {true, 20}, c.raBelow = {true, 3};
              }),
         {}},
        {"declination min -90 excludes the pole",
         with(allTypes(),
              [](auto& c) {
                  // The bound is strict, so star 4 at exactly -90 fails it.
                  c.decAbove = {true, -90};
              }),
         {1, 2, 3, 6, 7, 8}},
        {"south of the equator, -0 degrees included",
         with(allTypes(),
              [](auto& c) {
                  // Star 8 has zero whole degrees, so its sign must survive in a negative zero for
                  // it to count as -0.5 and pass.
                  c.decBelow = {true, 0};
              }),
         {3, 4, 8}},
        {"unticked criteria pass every star",
         with({"M"},
              [](auto& c) {
                  // With their flags on, these bounds would reject every star here; the result
                  // shows that the flag is looked at before the value.
                  c.magMaxAbove = {false, 99}, c.decBelow = {false, -99};
              }),
         {3, 8}},
    };
    for (const Case& k : cases) {
        // Replace makes the list anew, so the cases do not depend on each other's marks.
        const int count = runFilter(cat, k.c, FilterMode::Replace);
        EXPECT_EQ(listed(), k.expected) << k.name;
        EXPECT_EQ(count, static_cast<int>(k.expected.size())) << k.name;
    }
}

TEST_F(FilterTest, ConstellationSelectionTakesPart) {
    FilterCriteria c;
    c.types = allTypes();
    // The constellation choice is kept in the catalogue, not in the criteria. Deselecting Lyr
    // takes out star 1 alone.
    cat.constellation(test::constellationNumber("Lyr")).Selected = false;
    runFilter(cat, c, FilterMode::Replace);
    EXPECT_EQ(listed(), (std::set<int>{2, 3, 4, 6, 7, 8}));
    cat.selectAllConstellations(false);
    EXPECT_EQ(runFilter(cat, c, FilterMode::Replace), 0);
}

TEST_F(FilterTest, ModesReplaceAddOrNarrowTheList) {
    struct Case {
        const char* name;
        std::set<int> before;
        FilterMode mode;
        std::set<int> expected;
    };
    // The type M fits stars 3 and 8. Narrow therefore drops 1, which fails the type, and does not
    // bring in 8, which passes but was not listed before.
    const Case cases[] = {
        {"replace", {1, 3}, FilterMode::Replace, {3, 8}},
        {"add to the present list", {1, 3}, FilterMode::Add, {1, 3, 8}},
        {"filter the present list", {1, 3}, FilterMode::Narrow, {3}},
        {"filter an empty list", {}, FilterMode::Narrow, {}},
    };
    FilterCriteria mira;
    mira.types = {"M"};
    for (const Case& k : cases) {
        // The marks are both input and output of runFilter(), so the starting list is written out
        // again before each case.
        for (int n = 1; n <= cat.CatalogueCount(); ++n) cat[n].InList = k.before.count(n) > 0;
        const int count = runFilter(cat, mira, k.mode);
        EXPECT_EQ(listed(), k.expected) << k.name;
        // The returned count is that of the resulting list, not of the matches: Add gives 3, with
        // star 1 kept from before.
        EXPECT_EQ(count, listedCount(cat)) << k.name;
    }
}

TEST_F(FilterTest, ObservableTonightFromParisInDecember) {
    // Dark (-18) from 17:52 to 05:46 UT; minutes above 20 degrees: RR Lyr 163, X Cyg 201,
    // o Cet 353, V0001 Tau 623, BW Vul 177, the southern stars and V0002 Sco (near the Sun) none.
    const auto night = std::make_shared<const sky::Night>(sky::Site{48.8566, 2.3522, 35},
                                                          utcJulianDate(2024, 12, 21, 15, 0), -18);
    struct Case {
        const char* name;
        double minutes;
        std::set<int> expected;
    };
    // The limits fall between the minutes given above: 180 drops stars 1 (163) and 7 (177) but
    // keeps 2 (201), and 400 leaves only 6 (623).
    const Case cases[] = {
        {"an hour", 60, {1, 2, 3, 6, 7}},
        {"three hours", 180, {2, 3, 6}},
        {"most of the night", 400, {6}},
    };
    FilterCriteria c;
    c.types = allTypes();
    c.observable.on = true;
    c.observable.night = night;
    for (const Case& k : cases) {
        c.observable.minutes = k.minutes;
        runFilter(cat, c, FilterMode::Replace);
        EXPECT_EQ(listed(), k.expected) << k.name;
    }
    // With the other criteria and the modes like any criterion.
    c.observable.minutes = 60;
    c.types = {"M"};
    runFilter(cat, c, FilterMode::Replace);
    // Star 8 has the type M as well, but is not observable that night.
    EXPECT_EQ(listed(), (std::set<int>{3}));
    // No site, no night: nothing is observable.
    c.observable.night.reset();
    // Without a night no star passes, so Add brings in nothing and the count of 1 is star 3, still
    // listed from the run before.
    EXPECT_EQ(runFilter(cat, c, FilterMode::Add), 1);
    EXPECT_EQ(runFilter(cat, c, FilterMode::Replace), 0);
}

TEST(TypePresets, TickOnlyKeysOfTheTypeList) {
    const std::set<std::string> keys(kTypeKeys.begin(), kTypeKeys.end());
    // A key written twice would make the set smaller than the table.
    EXPECT_EQ(keys.size(), kTypeKeys.size());
    // The elements are C strings, so the comparison goes through std::string; a plain < would
    // compare their addresses.
    EXPECT_TRUE(std::is_sorted(kTypeKeys.begin(), kTypeKeys.end(),
                               [](const char* a, const char* b) { return std::string(a) < b; }));
    for (const TypePreset& p : typePresets()) {
        for (const char* k : p.keys) EXPECT_EQ(keys.count(k), 1u) << p.button << " " << k;
        // Compares addresses: the lookup must return the table's own entry. Two presets sharing a
        // button name would fail here, as one lookup cannot return both.
        EXPECT_EQ(typePreset(p.button), &p);
    }
    ASSERT_NE(typePreset("ButtonRRLyrae"), nullptr);
    EXPECT_EQ(typePreset("ButtonRRLyrae")->keys.size(), 3u);
    for (const char* k : kTypeKeys) EXPECT_FALSE(typeDescription(k, true).empty()) << k;
}
