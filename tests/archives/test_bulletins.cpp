// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "archives/bulletins.h"
#include "stars.h"
#include "support/tempdir.h"

using namespace taliven;
using taliven::test::addStars;

namespace {

// A fixed-column line written piece by piece (columns from 1).
class Line {
  public:
    // Puts the text with its first character in column col and returns the line, so that calls can
    // be chained. The line grows with blanks as needed: at(12, "R And") on a line of 8 characters
    // makes it 16 long and fills columns 12 to 16. col must be 1 or more, since col - 1 is
    // unsigned and would wrap at 0.
    Line& at(std::size_t col, std::string_view text) {
        if (s_.size() < col - 1 + text.size()) s_.resize(col - 1 + text.size(), ' ');
        // Replaces as many characters as it writes, so the columns to the right do not move;
        // overlapping pieces overwrite each other.
        s_.replace(col - 1, text.size(), text);
        return *this;
    }
    // Implicit, so that a Line can be returned as a string or stand directly in a table of cases.
    operator std::string() const { return s_; }

  private:
    std::string s_;
};

using Months = std::initializer_list<std::pair<int, const char*>>;

// Builds a line in the AFOEV layout: the designation as one text from column 12, the magnitudes at
// 21 and 28, the marks at 33. Months are numbered from 1 and lie 7 columns apart from column 37,
// so month 14 starts at 37 + 7 * 13 = 128. The line ends after its last piece, which lets a test
// end it in the middle of a field.
std::string afoevLine(const char* designation, const char* max, const char* min, const char* marks,
                      Months months = {}) {
    Line l;
    l.at(1, "2010 LPV").at(12, designation).at(21, max).at(28, min).at(33, marks);
    for (const auto& [k, text] : months) l.at(37 + 7 * (k - 1), text);
    return l;
}

// Builds a line in the AAVSO layout, where the name (column 15) and the constellation (column 22)
// are separate fields and there are no magnitudes. Months lie 6 columns apart from column 42, so
// month 14 starts at 42 + 6 * 13 = 120.
std::string aavsoLine(const char* name, const char* abbrev, const char* marks, Months months = {}) {
    Line l;
    l.at(1, "0214-03").at(15, name).at(22, abbrev).at(26, marks);
    for (const auto& [k, text] : months) l.at(42 + 6 * (k - 1), text);
    return l;
}

// Joins the lines into the text of a bulletin; the last one ends with CR LF as well.
std::string lines(std::initializer_list<std::string> ls) {
    std::string s;
    for (const std::string& l : ls) s += l + "\r\n";
    return s;
}

// R And, RR Lyr, V0398 Aql, VX Sgr, XX Cyg, T Cep: long-period stars with known magnitudes.
void addBulletinStars(Catalogue& cat) {
    // The order fixes the catalogue numbers that the tests use, such as 2 for RR Lyr and 6 for T
    // Cep. A star put in between would shift them.
    addStars(cat, {{"And", "R", "M", 5.8, 15.2, 409, 0.4, 38.6},
                   {"Lyr", "RR", "RRAB", 7.06, 8.12, 0.57, 19.4, 42.8},
                   {"Aql", "V0398", "M", 11.0, 16.0, 300, 19.9, 5.0},
                   {"Sgr", "VX", "SRC", 6.5, 14.0, 732, 18.1, -22.2},
                   {"Cyg", "XX", "SXPHE", 11.2, 12.1, 0.13, 20.1, 32.9},
                   {"Cep", "T", "M", 5.2, 11.3, 388, 21.2, 68.5}});
}

// Gives the designations in the order of the catalogue numbers, from 1 up to and including the
// count. The expected lists follow this order and not that of the bulletin lines.
std::vector<std::string> listed(const Catalogue& cat) {
    std::vector<std::string> out;
    for (int n = 1; n <= cat.CatalogueCount(); ++n)
        if (cat[n].InList) out.push_back(cat.designation(n));
    return out;
}

}  // namespace

TEST(Bulletins, ReadsAfoevColumns) {
    const auto l =
        readAfoevBulletinLine(afoevLine("RR Lyr", " 8.5", "14.0", "!?", {{1, "M"}, {14, " m"}}));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->name, "RR");
    EXPECT_EQ(l->abbrev, "Lyr");
    EXPECT_EQ(l->magMax, 8.5);
    EXPECT_EQ(l->magMin, 14.0);
    EXPECT_EQ(l->marks, "!?");
    // A month field is six characters wide and keeps its blanks. Month 14 is the last piece of
    // this line, so it ends where the line ends and has two characters.
    EXPECT_EQ(l->months[1], "M     ");
    EXPECT_EQ(l->months[14], " m");

    // A name must start exactly in column 12: a blank there, as in the header line, means that the
    // line holds no star. A line that ends early still gives what it has, "T Ce" giving T and Ce.
    // Magnitudes that are no plain number, such as "8,5" or "<14", read as 0. In the last row no
    // blank follows the name, so the rest of the line belongs to it and the constellation is
    // empty.
    struct Case {
        const char* what;
        std::string line;
        bool found;
        const char* name;
        const char* abbrev;
        double max, min;
    } cases[] = {
        {"blank line", "", false, "", "", 0, 0},
        {"header line", Line().at(1, "LPV 2010").at(22, "Max  Min"), false, "", "", 0, 0},
        {"name after a blank is no name", afoevLine(" R And", "5.0", "9.0", ""), false, "", "", 0,
         0},
        {"short line ends in the designation", Line().at(12, "T Ce"), true, "T", "Ce", 0, 0},
        {"no constellation", Line().at(12, "R"), true, "R", "", 0, 0},
        {"unreadable magnitudes read as 0", afoevLine("R And", "8,5", "<14", ""), true, "R", "And",
         0, 0},
        {"tabs and binary bytes",
         std::string(11, '\t') + "R\x01"
                                 "And\xff",
         true,
         "R\x01"
         "And\xff",
         "", 0, 0},
    };
    for (const Case& c : cases) {
        const auto r = readAfoevBulletinLine(c.line);
        // Ends the test on a mismatch, so that the values below are read only from a line that was
        // found.
        ASSERT_EQ(r.has_value(), c.found) << c.what;
        if (!r) continue;
        EXPECT_EQ(r->name, c.name) << c.what;
        EXPECT_EQ(r->abbrev, c.abbrev) << c.what;
        EXPECT_EQ(r->magMax, c.max) << c.what;
        EXPECT_EQ(r->magMin, c.min) << c.what;
    }
}

TEST(Bulletins, ReadsAavsoColumns) {
    const auto l = readAavsoBulletinLine(aavsoLine("V398", "Aql", "%@", {{2, "M"}, {14, "m"}}));
    ASSERT_TRUE(l);
    // The reader gives the name as it stands in the file; padding V398 to V0398 is left to
    // aavsoStarName.
    EXPECT_EQ(l->name, "V398");
    EXPECT_EQ(l->abbrev, "Aql");
    EXPECT_EQ(l->marks, "%@");
    EXPECT_EQ(l->months[2], "M     ");
    EXPECT_EQ(l->months[14], "m");
    // Month 1 was not written but lies before the end of the line, so it reads as six blanks. A
    // month beyond the end reads as an empty text instead, as the last check of this test shows.
    EXPECT_EQ(l->months[1], "      ");
    // With 13 characters the line ends before the name column 15, so there is no star in it.
    EXPECT_FALSE(readAavsoBulletinLine("0214-03 short"));
    // Blanks before the name are trimmed here, whereas the AFOEV reader takes a blank in the first
    // name column for a line without a star.
    const auto ragged = readAavsoBulletinLine(std::string(Line().at(15, "  R  ").at(22, "An")));
    ASSERT_TRUE(ragged);
    EXPECT_EQ(ragged->name, "R");
    EXPECT_EQ(ragged->abbrev, "An");
    EXPECT_EQ(ragged->months[1], "");
}

TEST(Bulletins, VNumberRules) {
    // A V followed by digits alone is padded to four digits, so V1 becomes V0001 and V398 becomes
    // V0398. Five digits stay, and V1500000 is cut to six characters, V15000. VX, a lone V and
    // V398A are not such numbers and pass unchanged. The two functions differ for a small v: the
    // AFOEV one takes it as V, the AAVSO one leaves the name alone.
    struct Case {
        const char* name;
        const char* afoev;
        const char* aavso;
    } cases[] = {
        {"V398", "V0398", "V0398"}, {"V12", "V0012", "V0012"},   {"V1333", "V1333", "V1333"},
        {"V1", "V0001", "V0001"},   {"v398", "V0398", "v398"},   {"V", "V", "V"},
        {"VX", "VX", "VX"},         {"VZ", "VZ", "VZ"},          {"V12345", "V12345", "V12345"},
        {"RR", "RR", "RR"},         {"V398A", "V398A", "V398A"}, {"V1500000", "V15000", "V15000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(afoevStarName(c.name), c.afoev) << c.name;
        EXPECT_EQ(aavsoStarName(c.name), c.aavso) << c.name;
    }
}

TEST(Bulletins, FileNamesOfACampaign) {
    // The name takes the third and fourth characters of the campaign, so "2010" gives 10; "20" has
    // none, and the number is missing from the name.
    EXPECT_EQ(afoevBulletinName("2010"), "AFOEV10.dat");
    EXPECT_EQ(aavsoBulletinName("2010"), "LPV10.dat");
    EXPECT_EQ(aavsoBulletinName("20"), "LPV.dat");

    test::TempWorkDir dir;
    const std::filesystem::path here = ".";
    dir.write("lpv10.dat", "x");
    dir.write("afoev11.DAT", "x");
    // Two files that differ in letter case only, which needs a file system that tells them apart.
    // The exact spelling has to win.
    dir.write("LPV12.dat", "exact");
    dir.write("lpv12.dat", "lower");
    // Has the exact name of a bulletin but is a directory, and must not be returned.
    std::filesystem::create_directory(dir.path() / "LPV13.dat");
    struct Case {
        const char* what;
        const char* campaign;
        const char* afoev;
        const char* aavso;
    } cases[] = {
        {"lower-case LPV file", "2010", "", "lpv10.dat"},
        {"AFOEV file in another case", "2011", "afoev11.DAT", ""},
        {"exact name preferred", "2012", "", "LPV12.dat"},
        {"a directory is no bulletin", "2013", "", ""},
        {"campaign with a separator", "20/.", "", ""},
        {"no file", "2099", "", ""},
    };
    for (const Case& c : cases) {
        const BulletinFiles f = findBulletins(here, c.campaign);
        // A file that was not found is compared as an empty name. The found name keeps its
        // spelling on disk, not the one that was looked for.
        EXPECT_EQ(f.afoev ? f.afoev->filename().string() : "", c.afoev) << c.what;
        EXPECT_EQ(f.aavso ? f.aavso->filename().string() : "", c.aavso) << c.what;
        // The first character of an empty expected name is the null character, which counts as
        // false; any() must therefore hold when at least one name is expected.
        EXPECT_EQ(f.any(), *c.afoev || *c.aavso) << c.what;
    }
}

TEST(Bulletins, AfoevMagnitudesRefreshEveryFoundStar) {
    Catalogue cat;
    addBulletinStars(cat);
    // Each line tries another case: both magnitudes given, a 0 with a blank field, the maximum
    // alone, an unreadable maximum with a good minimum, and a star that is not in the catalogue.
    const std::string text = lines({
        afoevLine("R And", " 8.5", "14.0", ""),
        afoevLine("T Cep", "   0", "    ", ""),
        afoevLine("V398 Aql", "12.1", "", ""),
        afoevLine("VX Sgr", "abc", "13.5", ""),
        afoevLine("ZZ Zzz", " 9.0", " 9.9", ""),
    });
    RequestSearch s;  // no choice: nothing selected, magnitudes still refreshed
    const RequestResult r = searchAfoevBulletin(cat, text, s);
    // Counts the lines whose star is in the catalogue: four of the five, since ZZ Zzz is unknown.
    EXPECT_EQ(r.found, 4);
    EXPECT_EQ(r.selected, 0);
    struct Expect {
        int n;
        double max, min;
        // Each magnitude is taken on its own: V0398 Aql gets 12.1 and keeps its minimum of 16.0,
        // VX Sgr keeps 6.5 and gets 13.5. One new value is enough for the flag. T Cep, with
        // nothing usable, and RR Lyr, with no line, keep both values and stay unflagged.
        bool updated;
    } expected[] = {{1, 8.5, 14.0, true},
                    {6, 5.2, 11.3, false},
                    {3, 12.1, 16.0, true},
                    {4, 6.5, 13.5, true},
                    {2, 7.06, 8.12, false}};
    for (const Expect& e : expected) {
        EXPECT_EQ(cat[e.n].MagMax, e.max) << cat.designation(e.n);
        EXPECT_EQ(cat[e.n].MagMin, e.min) << cat.designation(e.n);
        EXPECT_EQ(cat[e.n].Updated, e.updated) << cat.designation(e.n);
    }
    EXPECT_TRUE(listed(cat).empty());
}

TEST(Bulletins, AfoevChoices) {
    // A mark counts in either of its two columns, so "! " and "?!" both answer to the ! choice. In
    // a month field M stands for a maximum and m for a minimum, at whatever position. ZZ Zzz fits
    // several choices but is not in the catalogue, so it must not turn up in a result.
    const std::string text = lines({
        afoevLine("R And", "", "", "! ", {{4, "M"}}),
        afoevLine("V398 Aql", "", "", " ?", {{4, "m"}}),
        afoevLine("VX Sgr", "", "", "?!", {{14, "  M"}}),
        afoevLine("T Cep", "", "", "", {{3, "M"}}),
        afoevLine("ZZ Zzz", "", "", "!?", {{4, "Mm"}}),
    });
    struct Case {
        const char* what;
        AfoevChoice choice;
        bool maxima;
        int month;
        std::vector<std::string> listed;
    } cases[] = {
        {"all stars", AfoevChoice::All, true, 1, {"R And", "V0398 Aql", "VX Sgr", "T Cep"}},
        {"! mark", AfoevChoice::Needed, true, 1, {"R And", "VX Sgr"}},
        {"? mark", AfoevChoice::MaximumDate, true, 1, {"V0398 Aql", "VX Sgr"}},
        {"maxima in April", AfoevChoice::Month, true, 4, {"R And"}},
        {"minima in April", AfoevChoice::Month, false, 4, {"V0398 Aql"}},
        {"maxima in month 14", AfoevChoice::Month, true, 14, {"VX Sgr"}},
        {"no choice", AfoevChoice::None, true, 4, {}},
    };
    for (const Case& c : cases) {
        // A new catalogue for each case, because a search changes the list marks in it and the
        // results would add up.
        Catalogue cat;
        addBulletinStars(cat);
        RequestSearch s;
        s.afoev = c.choice;
        s.maxima = c.maxima;
        s.month = c.month;
        searchAfoevBulletin(cat, text, s);
        EXPECT_EQ(listed(cat), c.listed) << c.what;
    }
}

TEST(Bulletins, AavsoChoicesInOrder) {
    // The marks field is columns 26 and 27, and either column counts: "@#" makes V398 Aql answer
    // to two choices, " *" is found in the second column. "CEP" is matched to Cep whatever the
    // letter case. RR Lyr stands after VX Sgr here but before it in the results, which follow the
    // catalogue.
    const std::string text = lines({
        aavsoLine("R", "And", "%", {{1, "M"}}),
        aavsoLine("V398", "Aql", "@#", {{1, "m"}}),
        aavsoLine("VX", "Sgr", "&", {{13, "M"}}),
        aavsoLine("T", "CEP", " *"),
        aavsoLine("RR", "Lyr", "", {{1, "M"}}),
        aavsoLine("XX", "Cyg", "  %@&#*"),  // marks beyond column 27 are not read
        aavsoLine("QQ", "Zzz", "%@&#*"),
    });
    struct Case {
        const char* what;
        AavsoChoice choice;
        bool maxima;
        // Month 13 is a valid choice, as the fields go on past December, whereas 15 lies beyond
        // the last field and selects nothing.
        int month;
        std::vector<std::string> listed;
    } cases[] = {
        {"all stars",
         AavsoChoice::All,
         true,
         1,
         {"R And", "RR Lyr", "V0398 Aql", "VX Sgr", "XX Cyg", "T Cep"}},
        {"% mark", AavsoChoice::Ccd, true, 1, {"R And"}},
        {"@ mark", AavsoChoice::VeryUrgent, true, 1, {"V0398 Aql"}},
        {"& mark", AavsoChoice::Urgent, true, 1, {"VX Sgr"}},
        {"# mark", AavsoChoice::Needed, true, 1, {"V0398 Aql"}},
        {"* mark", AavsoChoice::NoMaxMin, true, 1, {"T Cep"}},
        {"maxima in January", AavsoChoice::Month, true, 1, {"R And", "RR Lyr"}},
        {"minima in January", AavsoChoice::Month, false, 1, {"V0398 Aql"}},
        {"maxima in month 13", AavsoChoice::Month, true, 13, {"VX Sgr"}},
        {"month out of range", AavsoChoice::Month, true, 15, {}},
    };
    for (const Case& c : cases) {
        Catalogue cat;
        addBulletinStars(cat);
        RequestSearch s;
        s.aavso = c.choice;
        s.maxima = c.maxima;
        s.month = c.month;
        const RequestResult r = searchAavsoBulletin(cat, text, s);
        // The same for each choice: six of the seven lines name a star of the catalogue, whether
        // it is selected or not.
        EXPECT_EQ(r.found, 6) << c.what;
        // These lines carry no magnitudes, so this search has nothing to refresh.
        EXPECT_EQ(r.updated, 0) << c.what;
        EXPECT_EQ(listed(cat), c.listed) << c.what;
    }
}

TEST(Bulletins, FiltersAndTheExistingList) {
    // Each line carries the # mark asked for below, so the choice alone would take all five stars
    // and the differences between the cases come from the filters.
    const std::string text = lines({
        aavsoLine("R", "And", "#"),
        aavsoLine("RR", "Lyr", "#"),
        aavsoLine("V398", "Aql", "#"),
        aavsoLine("VX", "Sgr", "#"),
        aavsoLine("T", "Cep", "#"),
    });
    FilterCriteria longPeriod;
    // "SR" also lets VX Sgr through, whose type is SRC, while the RRAB of RR Lyr matches neither
    // entry.
    longPeriod.types = {"M", "SR"};
    // Of the stars with a fitting type, V0398 Aql (11.0) and VX Sgr (6.5) pass, while R And (5.8)
    // and T Cep (5.2) are too bright.
    FilterCriteria bright = longPeriod;
    bright.magMaxAbove = {true, 6.0};  // MagMax > 6 (fainter than 6 at maximum)
    // Asks for a declination above 0 and a right ascension below 20. VX Sgr fails the first at
    // -22.2 and T Cep the second at 21.2; V0398 Aql passes narrowly with 19.9.
    FilterCriteria north = longPeriod;
    north.decAbove = {true, 0};
    north.raBelow = {true, 20.0};
    FilterCriteria secondMin = longPeriod;
    secondMin.secondMinimum = true;  // not a criterion of the bulletin search
    struct Case {
        const char* what;
        bool useFilters;
        FilterCriteria criteria;
        bool cepDeselected;
        std::vector<std::string> listed;
    } cases[] = {
        {"filters off", false, {}, false, {"R And", "RR Lyr", "V0398 Aql", "VX Sgr", "T Cep"}},
        {"no type ticked selects nothing", true, {}, false, {"RR Lyr"}},
        {"types", true, longPeriod, false, {"R And", "RR Lyr", "V0398 Aql", "VX Sgr", "T Cep"}},
        {"constellation not selected",
         true,
         longPeriod,
         true,
         {"R And", "RR Lyr", "V0398 Aql", "VX Sgr"}},
        {"magnitude at maximum", true, bright, false, {"RR Lyr", "V0398 Aql", "VX Sgr"}},
        {"position", true, north, false, {"R And", "RR Lyr", "V0398 Aql"}},
        {"second minimum ignored",
         true,
         secondMin,
         false,
         {"R And", "RR Lyr", "V0398 Aql", "VX Sgr", "T Cep"}},
    };
    for (const Case& c : cases) {
        Catalogue cat;
        addBulletinStars(cat);
        cat[2].InList = true;  // RR Lyr is listed already and fails every filter
        // The choice of constellations is kept in the catalogue and not in the criteria, yet the
        // filter takes it into account.
        if (c.cepDeselected) cat.constellation(test::constellationNumber("Cep")).Selected = false;
        RequestSearch s;
        s.aavso = AavsoChoice::Needed;
        s.useFilters = c.useFilters;
        s.criteria = c.criteria;
        searchAavsoBulletin(cat, text, s);
        EXPECT_EQ(listed(cat), c.listed) << c.what;
    }
}

TEST(Bulletins, AfoevFilterSeesTheRefreshedMagnitudes) {
    // R And is 5.8 at maximum in the catalogue and 6.5 in the bulletin; T Cep keeps its 5.2.
    const std::string text =
        lines({afoevLine("R And", " 6.5", "", ""), afoevLine("T Cep", "", "", "")});
    Catalogue cat;
    addBulletinStars(cat);
    RequestSearch s;
    s.afoev = AfoevChoice::All;
    s.useFilters = true;
    s.criteria.types = {"M"};
    s.criteria.magMaxAbove = {true, 6.0};
    // For this result the magnitude has to be refreshed before the filter looks at it. With the
    // old 5.8, R And would fail the limit of 6 and the list would be empty.
    searchAfoevBulletin(cat, text, s);
    EXPECT_EQ(listed(cat), std::vector<std::string>{"R And"});
}

TEST(Bulletins, SearchReadsBothFilesSkippingMissingOnes) {
    test::TempWorkDir dir;
    dir.write("AFOEV10.dat", lines({afoevLine("R And", " 8.5", "14.0", "!")}));
    // Written with a lower-case name, so the search also depends on findBulletins matching without
    // regard to letter case.
    dir.write("lpv10.dat", lines({aavsoLine("T", "Cep", "@")}));
    RequestSearch s;
    s.afoev = AfoevChoice::Needed;
    s.aavso = AavsoChoice::VeryUrgent;

    Catalogue cat;
    addBulletinStars(cat);
    // The result adds up both files: one star found and selected in each, and one update, which
    // comes from the AFOEV line.
    const RequestResult r = searchBulletins(cat, findBulletins(".", "2010"), s);
    EXPECT_EQ(r.found, 2);
    EXPECT_EQ(r.selected, 2);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(listed(cat), (std::vector<std::string>{"R And", "T Cep"}));

    Catalogue other;
    addBulletinStars(other);
    // The paths are set by hand because findBulletins returns only files that exist. This stands
    // for a file that is gone by the time it is read: it is skipped, and the other one is still
    // searched.
    BulletinFiles gone{std::filesystem::path("AFOEV99.dat"), std::filesystem::path("lpv10.dat")};
    EXPECT_EQ(searchBulletins(other, gone, s).selected, 1);
    EXPECT_EQ(listed(other), std::vector<std::string>{"T Cep"});
}
