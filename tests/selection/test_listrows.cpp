// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/gcvs_reader.h"
#include "catalogue/textutil.h"

#include "selection/listrows.h"
#include "stars.h"
#include "support/tempdir.h"

using namespace taliven;
using taliven::test::Star;

namespace {
// Checks the text rows of the star list and the way back from a row to its star. listRow() and
// buildListRows() write records into fixed columns, with the InList marks choosing the rows of the
// latter; rowDesignation(), findListedByRow() and removeRow() read the name and constellation out
// of those columns again, so both sides must agree on the widths. The built list ends with a count
// line that belongs to no star. Later tests compare the rows with those of the general writer,
// appendListRow(), byte for byte. Tests on the reference catalogue are skipped when its file is
// absent.
std::string sp(std::size_t n) {
    return std::string(n, ' ');
}
}  // namespace

TEST(ListRow, PiecesAtTheirWidths) {
    struct Case {
        const char* name;
        Star star;
        std::string row;
    };
    // The expected rows fix the rules for odd values. A magnitude of 0 prints as --- unless its
    // given flag is set, when it prints as 0.00. A year in brackets stands in the epoch's place.
    // Halves round up, so 0.125 gives 0.13, where rounding half to even would give 0.12. The type
    // is cut at 7 characters and the spectrum at 16, but a period too wide for its column is kept
    // whole and pushes the rest to the right.
    const Case cases[] = {
        {"a short period and a full epoch",
         Star("RR", "Lyr", "RRAB/BL")
             .mags(7.06, 8.12)
             .elements(45000.517, 0.5668)
             .at(19, 25, 27.9, false, 42, 47, 4)
             .spectrum("A5.0-F7.0"),
         "RR     Lyr     RRAB/BL     7.06    8.12    0.5668000  45000.5170  19 25 27.9   42 47  4"
         "   A5.0-F7.0" +
             sp(7)},
        {"a nova with its year and unknown minimum",
         Star("V1500", "Cyg", "NA")
             .mags(1.69, 0)
             .elements(0, 0, 1975)
             .at(21, 11, 36.6, false, 48, 9, 2),
         "V1500  Cyg     NA" + sp(10) + "1.69" + sp(4) + "---" + sp(16) + "(1975)" + sp(7) +
             "21 11 36.6" + sp(3) + "48  9  2" + sp(19)},
        {"south at -0 degrees, no epoch nor year",
         Star("V0002", "Sco", "M").mags(12.5, 14).at(17, 0, 0, true, 0, 30, 0).spectrum("M5e"),
         "V0002  Sco     M" + sp(10) + "12.50" + sp(3) + "14.00" + sp(27) + "17  0  0.0" + sp(3) +
             "-0 30  0" + sp(3) + "M5e" + sp(13)},
        {"north at +0 degrees",
         Star("V0002", "Sco", "M").mags(12.5, 14).at(17, 0, 0, false, 0, 30, 0).spectrum("M5e"),
         "V0002  Sco     M" + sp(10) + "12.50" + sp(3) + "14.00" + sp(27) + "17  0  0.0" + sp(4) +
             "0 30  0" + sp(3) + "M5e" + sp(13)},
        {"long texts cut, decimal rounding, a wide period pushes the row",
         Star("alf", "Ori", "SRB+GCAS")
             .mags(7.065, 0.125)
             .elements(52345.12345, 12345.6)
             .at(5, 55, 10.3, false, 7, 24, 25)
             .spectrum("M2Iab:+B8V(e)pq/abc"),
         "alf    Ori     SRB+GCA" + sp(5) + "7.07" + sp(4) + "0.13" + sp(1) + "12345.6000000" +
             sp(2) + "52345.1235" + sp(3) + "5 55 10.3" + sp(4) + "7 24 25" + sp(3) +
             "M2Iab:+B8V(e)pq/"},
        {"a negative maximum is a value, a blank minimum none",
         Star("eta", "Car", "SDOR").mags(-0.8, 0).at(10, 45, 3.6, true, 59, 41, 4),
         "eta    Car     SDOR" + sp(7) + "-0.80" + sp(4) + "---" + sp(28) + "10 45  3.6" + sp(2) +
             "-59 41  4" + sp(19)},
        {"a maximum given as 0.0 is a value",
         Star("alf", "Ori", "SRC")
             .mags(0, 1.3)
             .given(variable::kMaxGiven | variable::kMinGiven)
             .at(5, 55, 10.3, false, 7, 24, 25),
         "alf    Ori     SRC" + sp(9) + "0.00" + sp(4) + "1.30" + sp(27) + " 5 55 10.3" + sp(4) +
             "7 24 25" + sp(19)},
    };
    for (const Case& c : cases) {
        // A new catalogue for each case keeps the star under test at number 1.
        Catalogue cat;
        test::fill(cat, {c.star});
        EXPECT_EQ(listRow(cat, 1), c.row) << c.name;
    }
}

TEST(ListRow, CountLine) {
    // The number is right-aligned in six columns. A seventh digit widens the line and is not cut
    // off.
    EXPECT_EQ(countLine(0), "     0 variables trouvées.");
    EXPECT_EQ(countLine(47969), " 47969 variables trouvées.");
    EXPECT_EQ(countLine(1234567), "1234567 variables trouvées.");
}

// The designations are chosen to collide: 1 and 5 are the same, as are 2 and 3, and the name of 4
// is the beginning of the name of 1.
class ListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::fill(cat, {
                            Star("RR", "Lyr", "RRAB"),  // 1
                            Star("CE", "Cas", "DCEP"),  // 2
                            Star("CE", "Cas", "DCEP"),  // 3: the catalogue holds some twins
                            Star("R", "Lyr", "SRB"),    // 4
                            Star("RR", "Lyr", "RRAB"),  // 5
                        });
    }
    Catalogue cat;
};

TEST_F(ListTest, RowsOfListedStarsInCatalogueOrderThenTheCount) {
    cat[4].InList = cat[1].InList = true;
    ListRows r = buildListRows(cat);
    ASSERT_EQ(r.rows.size(), 3u);
    // The name takes columns 1 to 7, padded with blanks, and the constellation columns 8 to 10.
    EXPECT_EQ(r.rows[0].substr(0, 10), "RR     Lyr");
    EXPECT_EQ(r.rows[1].substr(0, 10), "R      Lyr");
    EXPECT_EQ(r.rows[2], countLine(2));
    // Holds one entry fewer than rows, because the count line has no star. An index into rows is
    // valid here only if it is not the last.
    EXPECT_EQ(r.numbers, (std::vector<int>{1, 4}));
    EXPECT_EQ(r.count, 2);

    clearList(cat);
    // With nothing marked the count line still appears, so rows is not empty.
    r = buildListRows(cat);
    EXPECT_EQ(r.rows, (std::vector<std::string>{"     0 variables trouvées."}));
}

TEST_F(ListTest, RemovalWalksTheCatalogueForTheRowsDesignation) {
    struct Case {
        const char* name;
        std::vector<int> listed;
        std::string row;
        int removed;  // 0: nothing happens
    };
    // A row carries no star number, so twins cannot be told apart. The row of star 5 removes star
    // 1, the first listed star of that designation, while the row of star 3 passes over star 2,
    // which is not listed.
    const Case cases[] = {
        {"first listed match", {1, 5}, listRow(cat, 5), 1},
        {"a twin not listed is passed over", {3}, listRow(cat, 3), 3},
        {"R is not RR", {1, 4}, listRow(cat, 4), 4},
        {"designations compare case-sensitively", {1}, "rr     Lyr     RRAB", 0},
        {"count line", {1}, countLine(1), 0},
        {"a short text", {1}, "RR", 0},
        {"empty text", {1}, "", 0},
    };
    for (const Case& c : cases) {
        clearList(cat);
        for (int n : c.listed) cat[n].InList = true;
        // The search has to come before the removal, which clears the mark it depends on.
        EXPECT_EQ(findListedByRow(cat, c.row), c.removed) << c.name;
        EXPECT_EQ(removeRow(cat, c.row), c.removed != 0) << c.name;
        // 0 means that no star was found and is not a star number, so it must not be used as an
        // index.
        if (c.removed) EXPECT_FALSE(cat[c.removed].InList) << c.name;
    }
}

TEST(ListRowsReferenceCatalogue, EveryRowNamesItsStarAgain) {
    const std::string path = test::sharedData("gcvs2013.dat");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "reference catalogue not present";
    Catalogue cat;
    ASSERT_EQ(loadGcvs(path, cat).status, LoadStatus::Loaded);
    // Marks the whole catalogue, so that the list holds a row for each record.
    for (variable& v : cat.records()) v.InList = true;
    const ListRows r = buildListRows(cat);
    // One row more than there are stars, for the count line.
    ASSERT_EQ(r.rows.size(), static_cast<std::size_t>(cat.CatalogueCount()) + 1);
    EXPECT_EQ(r.rows.back(), countLine(cat.CatalogueCount()));
    // Mismatches are added up and tested once after the loop, so a changed column width gives one
    // failure with a total and not one message per star.
    int unmatched = 0, wrongPosition = 0;
    for (std::size_t i = 0; i < r.numbers.size(); ++i) {
        const RowDesignation d = rowDesignation(r.rows[i]);
        // The row has no room for a component's letter: it names the star's first component.
        const int n = cat.lookup(d.abbrev, d.name);
        const variable& listed = cat[r.numbers[i]];
        // Names and constellations are compared, not numbers, since the lookup may return another
        // component with the same designation. The test for 0 comes first, before n is used as an
        // index.
        if (n == 0 || cat[n].Name != listed.Name || cat[n].Constel != listed.Constel) ++unmatched;
        // The row's position is the shared list-row position text.
        const variable& v = cat[r.numbers[i]];
        // Built from the same helpers as other position texts, with the blanks that separate it
        // from the spectrum. A change to the row's position format alone is caught here.
        const std::string position =
            listRowRA(v.RAh, v.RAm, v.RAs) + " " + listRowDec(v.DecD, v.DecM, v.DecS) + "   ";
        if (r.rows[i].find(position) == std::string::npos) ++wrongPosition;
    }
    EXPECT_EQ(unmatched, 0);
    EXPECT_EQ(wrongPosition, 0);
}

// A star given alike by both catalogue layouts has the same row, byte for byte; the rows of the
// current edition's real lines name their stars again.
TEST(ListRowsBothLayouts, SameStarsSameRows) {
    // Fills the caller's catalogue and returns the reader's report, from which the callers check
    // the edition or the count.
    const auto load = [](const char* name, Catalogue& cat) {
        const auto text = readFile(test::sourcePath(std::string("tests/catalogue/data/") + name));
        return parseGcvs(text.value(), cat);
    };
    Catalogue c51, c2013;
    ASSERT_EQ(load("gcvs51-edges.txt", c51).edition, GcvsEdition::Gcvs51);
    ASSERT_EQ(load("gcvs2013-edges.dat", c2013).edition, GcvsEdition::Gcvs2013);
    ASSERT_EQ(c2013.CatalogueCount(), 6);
    // Stars are paired by number, so both files must begin with the same six stars in the same
    // order. The file of the newer layout may hold more.
    for (int n = 1; n <= c2013.CatalogueCount(); ++n)
        EXPECT_EQ(listRow(c51, n), listRow(c2013, n)) << c2013.designation(n);
    EXPECT_EQ(listRow(c2013, 4),
              "V1500  Cyg     NA          1.70   21.50               (1975)       21 11 36.6   48  "
              "9  2   pec(NOVA)       ");

    // A 6-character name takes the first blank before the constellation, which stays at 8-10.
    const int six = c51.lookup("SGRV10001 ");
    ASSERT_GT(six, 0);
    const std::string sixRow = listRow(c51, six);
    // The name fills columns 1 to 6 and leaves one blank at 7, so Sgr still starts at 8 and the
    // type at 16.
    EXPECT_EQ(sixRow.substr(0, 16), "V10001 Sgr     M");
    // The longer name uses up padding and does not lengthen the row, so the columns after it stay
    // in place.
    EXPECT_EQ(sixRow.size(), listRow(c51, 1).size());
    EXPECT_EQ(rowDesignation(sixRow).name, "V10001");
    EXPECT_EQ(rowDesignation(sixRow).abbrev, "Sgr");
    // findListedByRow() considers listed stars only, so the mark must be set before the call. It
    // is also the only mark in this catalogue, which makes this star the first row built below.
    c51[six].InList = true;
    EXPECT_EQ(findListedByRow(c51, sixRow), six);
    const ListRows built = buildListRows(c51);  // the buffer writer gives the same bytes
    EXPECT_EQ(built.rows[0], sixRow);

    Catalogue real;
    ASSERT_EQ(load("gcvs51-five-stars.txt", real).count, 5);
    EXPECT_EQ(listRow(real, 1),
              "R      And     M           5.80   15.20  409.2000000  53820.0000   0 24  2.0   38 "
              "34 37   S3,5e-S8,8e(M7e)");
    // Marks pile up from one pass to the next, so each row must pick out its own star among those
    // already listed.
    for (int n = 1; n <= real.CatalogueCount(); ++n) {
        real[n].InList = true;
        EXPECT_EQ(findListedByRow(real, listRow(real, n)), n) << real.designation(n);
    }
}

// The rows written straight into the list's buffer are the general writer's, byte for byte: for
// every star of the real catalogue, and for stars whose numbers only the general writer takes
// (the list mixes both).
TEST(ListRowsReferenceCatalogue, BufferRowsAreTheGeneralWritersBytes) {
    const std::string path = test::sharedData("gcvs2013.dat");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "reference catalogue not present";
    Catalogue cat;
    ASSERT_EQ(loadGcvs(path, cat).status, LoadStatus::Loaded);
    for (variable& v : cat.records()) v.InList = true;
    const ListRows r = buildListRows(cat);
    int different = 0;
    // Runs over numbers, not rows, which leaves out the count line at the end.
    for (std::size_t i = 0; i < r.numbers.size(); ++i) {
        // A fresh string for each star, because appendListRow() adds to whatever the string
        // already holds.
        std::string general;
        const variable& v = cat[r.numbers[i]];
        appendListRow(general, v, cat.abbrev(v));
        if (r.rows[i] != general) ++different;
    }
    EXPECT_EQ(different, 0);
}

TEST(ListRow, UnusualNumbersTakeTheGeneralWriter) {
    Catalogue cat;
    // A to D carry values beyond the usual: a period of 1e12, magnitudes in the thousands of
    // millions, fractional hours and degrees, 1e9 seconds. E is an ordinary star, so that one list
    // holds both kinds.
    test::fill(cat, {
                        Star("A", "And", "M").mags(12, 13).elements(45000, 1e12),
                        Star("B", "And", "M").mags(1e10, -2e9).elements(2e9, 0, 0),
                        Star("C", "And", "M").elements(0, 0, 3e9).at(1.5, 2, 3, true, 4.25, 5, 6),
                        Star("D", "And", "M").at(100, 60, 1e9, false, 120, 0, 0),
                        Star("E", "And", "SR").mags(7.065, 8.125).elements(45000.12345, 0.5668),
                    });
    for (variable& v : cat.records()) v.InList = true;
    const ListRows r = buildListRows(cat);
    // Five stars and the count line. Checked with ASSERT because the loop below indexes the rows.
    ASSERT_EQ(r.rows.size(), 6u);
    for (int n = 1; n <= 5; ++n) {
        std::string general;
        appendListRow(general, cat[n], cat.abbrev(cat[n]));
        // Rows count from 0 and stars from 1, hence n - 1. Since all five stars are marked, row
        // and star stay in step.
        EXPECT_EQ(r.rows[static_cast<std::size_t>(n - 1)], general) << n;
        EXPECT_EQ(listRow(cat, n), general) << n;
    }
    EXPECT_EQ(r.rows.back(), countLine(5));
}
