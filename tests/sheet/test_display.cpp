// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "selection/stars.h"
#include "sheet/display.h"
#include "support/tempdir.h"

using namespace taliven;
using taliven::test::Star;

// Checks what a star sheet displays and how its input is understood. Small catalogues are filled
// in memory, then read back as formatted texts, searched by typed name, or walked through the
// stars marked as listed. Star numbers start at 1, and 0 means no star, both in searches and in
// navigation. The chart tests work on real files in a temporary directory, and the last test
// covers the rules for typed numbers and positions.
TEST(StarTexts, EveryEditOfTheSheet) {
    struct Case {
        const char* name;
        Star star;
        // The expected texts are filled by position, with dec before ra. All of them are strings,
        // so reordering the members of StarTexts would still compile and shift the expectations.
        StarTexts t;
    };
    // Epochs are stored without their leading 2400000: 45000.517 is shown as 2445000.5170.
    // Magnitudes are padded to six characters with three decimals, and 27.9 seconds are shown as
    // 28. The southern sign is a separate argument because an integer 0 cannot carry a minus. A
    // maximum of 0.0 is shown as a value when its given flag is set; otherwise a missing magnitude
    // reads "indéfini".
    const Case cases[] = {
        {"a full record",
         Star("RR", "Lyr", "RRAB/BL")
             .mags(7.06, 8.12)
             .elements(45000.517, 0.5668)
             .at(19, 25, 27.9, false, 42, 47, 4)
             .spectrum("A5.0-F7.0"),
         {"RR Lyr", "RRAB/BL", "A5.0-F7.0", " 42°47' 4\"", "19h25m28s", " 7.060", " 8.120",
          "2445000.5170", "0.566800", "indéfini"}},
        {"single digits keep their blanks",
         Star("V0398", "Aql", "M")
             .mags(8.5, 12, 9.25)
             .elements(55434.8702, 12345.6)
             .at(5, 3, 7, false, 45, 3, 12),
         {"V0398 Aql", "M", "", " 45° 3'12\"", " 5h 3m 7s", " 8.500", "12.000", "2455434.8702",
          "12345.600000", " 9.250"}},
        {"south at -0 degrees",
         Star("V0002", "Sco", "M").at(17, 0, 0, true, 0, 30, 0),
         {"V0002 Sco", "M", "", " -0°30' 0\"", "17h 0m 0s", "indéfini", "indéfini", "indéfinie",
          "indéfinie", "indéfini"}},
        {"north at 0 degrees, a negative magnitude is shown",
         Star("eta", "Car", "SDOR").mags(-0.8, 7.9).at(10, 45, 3.6, false, 0, 30, 0),
         {"eta Car", "SDOR", "", "  0°30' 0\"", "10h45m 4s", "-0.800", " 7.900", "indéfinie",
          "indéfinie", "indéfini"}},
        {"a maximum given as 0.0, a component",
         Star("EQ", "Peg", "UV").mags(0, 10.38).given(variable::kMaxGiven).component('A'),
         {"EQ Peg A", "UV", "", "  0° 0' 0\"", " 0h 0m 0s", " 0.000", "10.380", "indéfinie",
          "indéfinie", "indéfini"}},
    };
    for (const Case& c : cases) {
        Catalogue cat;
        test::fill(cat, {c.star});
        const StarTexts t = starTexts(cat, 1);
        EXPECT_EQ(t.name, c.t.name) << c.name;
        EXPECT_EQ(t.type, c.t.type) << c.name;
        EXPECT_EQ(t.spType, c.t.spType) << c.name;
        EXPECT_EQ(t.dec, c.t.dec) << c.name;
        EXPECT_EQ(t.ra, c.t.ra) << c.name;
        EXPECT_EQ(t.max, c.t.max) << c.name;
        EXPECT_EQ(t.min, c.t.min) << c.name;
        EXPECT_EQ(t.epoch, c.t.epoch) << c.name;
        EXPECT_EQ(t.period, c.t.period) << c.name;
        EXPECT_EQ(t.min2, c.t.min2) << c.name;
    }
}

class SearchTest : public ::testing::Test {
  protected:
    // The order fixes the numbers expected below: RR Lyr is 1, V1333 Aql 2, R Lyr 3 and XX And 4.
    void SetUp() override {
        test::fill(cat, {Star("RR", "Lyr", "RRAB"), Star("V1333", "Aql", "M"),
                         Star("R", "Lyr", "SRB"), Star("XX", "And", "RRAB")});
    }
    Catalogue cat;
};

TEST_F(SearchTest, SearchAndLiveCheck) {
    struct Case {
        const char* name;
        const char* entry;
        int search;  // star found by the search, 0 when not found
        bool live;   // the live check colours the entry black
    };
    // The two lookups agree except on "V1333Aql", where the live check accepts the entry and the
    // search returns 0. The length rule separates "RLyr", four characters and refused, from "R
    // Lyr", five characters and found.
    const Case cases[] = {
        {"any letter case", "rr lyr", 1, true},
        {"blanks around", "  RR LYR \t", 1, true},
        {"one-letter name", "R Lyr", 3, true},
        {"four characters or fewer are never looked up", "RLyr", 0, false},
        {"no separator: the search drops a character, the check does not", "V1333Aql", 0, true},
        {"with the separator", "V1333 Aql", 2, true},
        {"two separators", "v1333  aql", 2, true},
        {"unknown", "ZZ Zzz", 0, false},
        {"cut constellation", "RR Ly", 0, false},
        {"empty", "", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(searchStar(cat, c.entry), c.search) << c.name;
        EXPECT_EQ(liveCheckFinds(cat, c.entry), c.live) << c.name;
    }
}

TEST_F(SearchTest, ListNavigationStopsAtTheEnds) {
    // Stars 1 and 3 stay unlisted, so going back from 2 finds nothing and going forward from 2
    // must skip 3 to reach 4. The starting star itself is not returned.
    cat[2].InList = cat[4].InList = true;
    EXPECT_EQ(previousListed(cat, 4), 2);
    EXPECT_EQ(previousListed(cat, 2), 0);
    EXPECT_EQ(nextListed(cat, 1), 2);
    EXPECT_EQ(nextListed(cat, 2), 4);
    EXPECT_EQ(nextListed(cat, 4), 0);
    // Star 1 does not exist here; navigation has to answer 0 instead of reading past the end.
    Catalogue empty;
    EXPECT_EQ(nextListed(empty, 1), 0);
    EXPECT_EQ(previousListed(empty, 1), 0);
}

TEST(ChartFile, PngBeforeJpgInTheChartDirectory) {
    test::TempWorkDir dir;
    std::filesystem::create_directory("charts");
    // The contents are plain words, not images, so candidates can be found by name alone.
    dir.write("charts/RR Lyr.jpg", "jpeg");
    dir.write("charts/XX And.jpg", "jpeg");
    dir.write("charts/XX And.png", "png");
    // Lies beside the chart directory, not in it, so it must be missed when "charts" is searched
    // and found when "." is.
    dir.write("SU Dra.png", "png");
    namespace fs = std::filesystem;
    // Drops the directories so that one expectation serves relative, slash-ended and absolute
    // forms; the order of the results is still compared.
    auto names = [](const std::vector<std::string>& paths) {
        std::vector<std::string> r;
        for (const auto& p : paths) r.push_back(fs::path(p).filename().string());
        return r;
    };
    EXPECT_EQ(names(chartCandidates("charts", "RR Lyr")), (std::vector<std::string>{"RR Lyr.jpg"}));
    EXPECT_EQ(names(chartCandidates("charts/", "XX And")),
              (std::vector<std::string>{"XX And.png", "XX And.jpg"}));
    EXPECT_TRUE(chartCandidates("charts", "SU Dra").empty());
    EXPECT_EQ(names(chartCandidates(".", "SU Dra")), (std::vector<std::string>{"SU Dra.png"}));
    EXPECT_EQ(names(chartCandidates((dir.path() / "charts").string(), "RR Lyr")),
              (std::vector<std::string>{"RR Lyr.jpg"}));
    // A designation holding a path never looks outside the chart directory.
    dir.write("charts/___x Lyr.png", "png");
    // A decoy: "charts/../x Lyr.png" would resolve to this file if the designation were used as it
    // stands. With its two dots and slash replaced by underscores, it leads to "___x Lyr.png"
    // inside charts.
    dir.write("x Lyr.png", "png");
    const auto odd = chartCandidates("charts", "../x Lyr");
    // Must stop the test on failure, because odd[0] below would read from an empty vector.
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(fs::path(odd[0]).parent_path().filename().string(), "charts");
}

TEST(SheetEdits, NumberAndPositionRules) {
    struct Case {
        const char* text;
        bool number;
    };
    // The whole text has to be a number once its outer blanks are removed. "15,5" is refused even
    // though its first two characters would read as 15, while an exponent such as "1e3" is
    // accepted.
    for (const Case& c :
         {Case{"15", true}, Case{" 12.5 ", true}, Case{"-2", true}, Case{"1e3", true},
          Case{"", false}, Case{"  ", false}, Case{"15,5", false}, Case{"abc", false}})
        EXPECT_EQ(readsAsNumber(c.text), c.number) << '"' << c.text << '"';
    EXPECT_TRUE(positionsComplete("19:25:28", "+42:47:04"));
    EXPECT_FALSE(positionsComplete("", "+42:47:04"));
    EXPECT_FALSE(positionsComplete("19:25:28", ""));
}
