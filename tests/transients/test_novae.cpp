// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/textutil.h"
#include "support/tempdir.h"
#include "transients/novae.h"

using namespace taliven;

namespace {

// Checks how a page of novae becomes a list: which entries are found, which criteria drop them and
// how the display rows are laid out. The pages are either a stored sample or small texts put
// together by nova(), and both go through scanNovae(). Most results are judged through names(),
// which boils the table down to short strings, so a case can state the kept entries and their
// order at once. The tests share no state and can run in any order.
std::string fixture(const std::string& name) {
    return readFile(test::sourcePath("tests/transients/data/" + name)).value();
}

// Joins host and name with a bar so that a wrong split between the two shows up: an entry without
// a host reads "|M812021-", not like a plain name.
std::vector<std::string> names(const TransientList& l) {
    std::vector<std::string> out;
    for (const T_sn& n : l.table) out.push_back(n.Host + "|" + n.Name);
    return out;
}

// One nova of the page: marker line, then the discovery, position and magnitude lines.
std::string nova(const std::string& hostAndName, const std::string& date, const std::string& mag) {
    // The position is the same in each nova made here, and mag goes in as given, so a case can
    // pass an empty or unreadable magnitude.
    return "<font color=\"red\">Nova " + hostAndName + "</font>\n" + "<br />Nova discovered " +
           date + " by someone\n" + "<br />R.A. = 10h11m12.13s, Decl. = -01&deg;02'03.4\"\n" +
           "<br />Mag " + mag + "     (V)\n";
}

// Far above the number of entries in these pages, so that the criteria and markers alone decide
// what is kept; the capacity test passes 1 instead.
constexpr std::size_t kCapacity = 10000;

}  // namespace

TEST(NovaePage, ScanGivesTableAndRows) {
    const TransientList l = scanNovae(fixture("novae.html"), NovaeCriteria{}, kCapacity);
    ASSERT_EQ(l.table.size(), 3u);
    EXPECT_EQ(l.firstColumn, (std::vector<std::string>{"2021/01/06", "2021/02/10", "2021/03/01"}));
    // The host fills 12 columns: M31 gets nine blanks, while UGCA86-field uses all 12 and the
    // right ascension follows without a gap. The date is not in the row; it goes to firstColumn,
    // which runs in parallel with rows.
    EXPECT_EQ(l.rows, (std::vector<std::string>{
                          "2021-01a"
                          "  "
                          "M31         "
                          "00h42m44.40s"
                          "  "
                          "+41°16'09.0\""
                          "   "
                          "18.2"
                          "        ",
                          "2021-02b"
                          "  "
                          "UGCA86-field"
                          "03h59m55.12s"
                          "  "
                          "-05°07'03.5\""
                          "   "
                          "9.8"
                          "        ",
                          "2021-03c"
                          "  "
                          "M81         "
                          "09h55m33.20s"
                          "  "
                          "+69°03'55.1\""
                          "   "
                          "19.6"
                          "        ",
                      }));
    const T_sn& n = l.table[1];
    EXPECT_EQ(n.Host, "UGCA86-field");
    EXPECT_EQ(n.Name, "2021-02b");
    EXPECT_EQ(n.Date, "2021/02/10");
    EXPECT_EQ(n.RA, "03h59m55.12s");
    EXPECT_EQ(n.Dec, "-05°07'03.5\"");
    EXPECT_EQ(n.MagText, "9.8");
    EXPECT_EQ(n.Separation, "");
    EXPECT_EQ(n.Type, "");
    EXPECT_EQ(n.Discoverer, "");
    // Mag stays 0.0 although MagText holds "9.8", so code that needs the brightness of a listed
    // nova must read the text.
    EXPECT_EQ(n.Mag, 0.0);
}

TEST(NovaePage, DateAndMagnitudeLimits) {
    struct Case {
        const char* name;
        NovaeCriteria c;
        std::vector<std::string> kept;
    };
    // The start date is exclusive: 2021/01/06 drops the nova of that day, 2021/01/05 keeps it.
    // With both limits set an entry must pass both, so M31 falls to the date and M81, at 19.6, to
    // the magnitude.
    const Case cases[] = {
        {"nothing checked", {}, {"M31|2021-01a", "UGCA86-field|2021-02b", "M81|2021-03c"}},
        {"start date itself is dropped",
         {true, "2021/01/06", false, 0},
         {"UGCA86-field|2021-02b", "M81|2021-03c"}},
        {"the day before keeps it",
         {true, "2021/01/05", false, 0},
         {"M31|2021-01a", "UGCA86-field|2021-02b", "M81|2021-03c"}},
        {"magnitude limit", {false, "", true, 18.5}, {"M31|2021-01a", "UGCA86-field|2021-02b"}},
        {"both", {true, "2021/01/06", true, 18.5}, {"UGCA86-field|2021-02b"}},
    };
    const std::string page = fixture("novae.html");
    for (const Case& c : cases) EXPECT_EQ(names(scanNovae(page, c.c, kCapacity)), c.kept) << c.name;

    const std::string mags = "<a name=\"N\">\n" + nova("M31 2021-01a", "2021/01/01", "18.5") +
                             nova("M31 2021-01b", "2021/01/01", "18.6") +
                             nova("M31 2021-01c", "2021/01/01", "") +
                             nova("M31 2021-01d", "2021/01/01", "n/a") + "</body>\n";
    // The magnitude limit is inclusive: 18.5 stays and 18.6 goes. An empty or unreadable magnitude
    // passes the limit instead of dropping the nova.
    EXPECT_EQ(names(scanNovae(mags, {false, "", true, 18.5}, kCapacity)),
              (std::vector<std::string>{"M31|2021-01a", "M31|2021-01c", "M31|2021-01d"}));
}

TEST(NovaePage, MarkersAndEndOfPage) {
    struct Case {
        const char* name;
        std::string page;
        std::vector<std::string> kept;
    };
    const std::string a = "<a name=\"N1\"></a>\n";
    // Nothing is read before a line that starts with the anchor, and an entry counts once its
    // magnitude line is reached. In "M812021-03a" there is no blank to split at, so the host is
    // empty and the name is the first eight characters, "M812021-".
    const Case cases[] = {
        {"empty page", "", {}},
        {"no anchor", nova("M31 2021-01a", "2021/01/01", "17") + "end\n", {}},
        {"anchor must start the line",
         " " + a + nova("M31 2021-01a", "2021/01/01", "17") + "end\n",
         {}},
        {"nova on the anchor line",
         "<a name=\"N1\"></a>" + nova("M31 2021-01a", "2021/01/01", "17") + "end\n",
         {"M31|2021-01a"}},
        {"magnitude on the last line",
         a + nova("M31 2021-01a", "2021/01/01", "17"),
         {"M31|2021-01a"}},
        {"no space after the marker",
         a + nova("M812021-03a", "2021/01/01", "17") + "end\n",
         {"|M812021-"}},
        {"host of 12 characters",
         a + nova("NGC4258-disk 2021-05a", "2021/01/01", "17") + "end\n",
         {"NGC4258-disk|2021-05a"}},
        {"entry cut before its magnitude",
         a + nova("M31 2021-01a", "2021/01/01", "17") +
             "<font color=\"red\">Nova M33 2021-02a</font>\n"
             "<br />Nova discovered 2021/02/02\n<br />R.A. = 01h",
         {"M31|2021-01a"}},
        {"entry cut before its position",
         a + "<font color=\"red\">Nova M33 2021-02a</font>\n<br />Nova discovered "
             "2021/02/02\n</html>\n",
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(scanNovae(c.page, {}, kCapacity)), c.kept) << c.name;

    const TransientList l =
        scanNovae(a + nova("NGC4258-disk 2021-05a", "2021/01/01", "17") + "end\n", {}, kCapacity);
    ASSERT_EQ(l.rows.size(), 1u);
    // The page's degree entity has to come out as a degree sign, and "17" gets no decimals added.
    EXPECT_EQ(l.rows[0],
              "2021-05a"
              "  "
              "NGC4258-disk"
              "10h11m12.13s"
              "  "
              "-01°02'03.4\""
              "   "
              "17"
              "        ");
}

TEST(NovaePage, ShortNamesAndCapacity) {
    T_sn n;
    n.Name = "ab";
    n.Host = "M31";
    // A two-letter name gains two blanks before the usual gap of two, not the six that would fill
    // eight columns, so the host starts further left than in a normal row.
    EXPECT_EQ(novaRow(n),
              "ab"
              "  "
              "  "
              "M31         "
              "  "
              "   "
              "        ");

    const TransientList l = scanNovae(fixture("novae.html"), {}, 1);
    EXPECT_EQ(names(l), (std::vector<std::string>{"M31|2021-01a"}));
    EXPECT_EQ(l.firstColumn.size(), 1u);
    // Of the three novae on the page one fits, and the other two are counted, not silently lost.
    EXPECT_EQ(l.leftOut, 2);
}

TEST(NovaePage, StartText) {
    // Month and day are padded to two digits, which gives the form that NovaeCriteria takes as its
    // start date in the cases above.
    EXPECT_EQ(novaeDateText(2021, 1, 5), "2021/01/05");
    EXPECT_EQ(novaeDateText(2021, 12, 25), "2021/12/25");
}
