// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "catalogue/saved_elements.h"

using namespace taliven;

namespace {

// Checks how the elements of updated stars are written as text and laid back over a freshly built
// catalogue. formatSavedElements writes one line for each star marked Updated, with its numbers in
// the form of savedElementsNumber. overlaySavedElements finds each line's star by designation,
// sets epoch, period and magnitudes and marks the star Updated, so that formatting again gives the
// same bytes. The tests start from the small catalogue built below and change their own copy. The
// constellation numbers must be those of the catalogue's own table, since the expected lines hold
// the abbreviations And, Aql and Lyr.
constexpr int kAnd = 1, kAql = 5, kLyr = 52;

// Only designation, elements and magnitudes vary. The position and type are the same for each
// star, so a test can see that an overlay leaves them alone.
variable star(int constel, const char* name, double epoch, double period, double magMax,
              double magMin) {
    variable v;
    v.Constel = constel;
    v.Name = name;
    v.VarType = "RRAB";
    v.Epoch = epoch, v.Period = period, v.MagMax = magMax, v.MagMin = magMin;
    // RA is the same position in decimal hours: 19 + 25/60 + 27.9/3600 = 19.4244.
    v.RAh = 19, v.RAm = 25, v.RAs = 27.9, v.RA = 19.4244;
    return v;
}

// The tests address stars by the order of these calls: 1 is R And, 2 is RR Lyr, 3 is V1333 Aql.
// sortIndex comes after the last add and leaves those numbers as they are.
Catalogue catalogue() {
    Catalogue cat;
    cat.add(star(kAnd, "R", 53820.0, 409.2, 5.8, 15.2));
    cat.add(star(kLyr, "RR", 42947.125, 0.56686776, 7.06, 8.12));
    cat.add(star(kAql, "V1333", 45030.248, 0.397024, 11.2, 12.15));
    cat.sortIndex();
    return cat;
}

// Each text is 24 characters long: a sign position, one digit, the point, 16 decimals, E, a sign
// and three exponent digits. Seventeen significant digits are enough to bring back the same
// double. Zero of either sign and infinity share one text.
TEST(SavedElementsNumber, ScientificNotationOfTheFile) {
    const struct {
        const char* name;
        double value;
        const char* text;
    } cases[] = {
        {"epoch", 54321.5, " 5.4321500000000000E+004"},
        {"zero", 0.0, " 0.0000000000000000E+000"},
        {"negative zero keeps the space", -0.0, " 0.0000000000000000E+000"},
        {"negative", -2.5, "-2.5000000000000000E+000"},
        {"below one", 0.566839, " 5.6683899999999998E-001"},
        {"seventeen digits", 0.1, " 1.0000000000000001E-001"},
        {"rounding carries into the exponent", 9.99999999999999999, " 1.0000000000000000E+001"},
        {"three exponent digits", 1e-300, " 1.0000000000000000E-300"},
        {"largest", std::numeric_limits<double>::max(), " 1.7976931348623157E+308"},
        {"not finite", std::numeric_limits<double>::infinity(), " 0.0000000000000000E+000"},
    };
    for (const auto& c : cases) EXPECT_EQ(savedElementsNumber(c.value), c.text) << c.name;
}

TEST(SavedElementsFile, BytesOfTheUpdatedStars) {
    Catalogue cat = catalogue();
    // No star is marked yet, so there is nothing to write, not even an empty line.
    EXPECT_EQ(formatSavedElements(cat), "");
    cat[1].Updated = true;
    cat[3].Updated = true;
    // A magnitude of 0 is written out like another number; it is the overlay that takes it as
    // "keep the catalogue's value".
    cat[3].MagMax = 0;
    // One-letter name: five spaces; a space then a sign position before every number.
    EXPECT_EQ(formatSavedElements(cat),
              "     RAnd  5.3820000000000000E+004  4.0919999999999999E+002  5.7999999999999998E+000"
              "  1.5199999999999999E+001\r\n"
              " V1333Aql  4.5030248000000000E+004  3.9702399999999999E-001  0.0000000000000000E+000"
              "  1.2150000000000000E+001\r\n");
}

TEST(SavedElementsFile, RoundTripIsByteExact) {
    Catalogue first = catalogue();
    // With each star marked, the three lines cover both untouched values and the two changed
    // below.
    for (variable& v : first.records()) v.Updated = true;
    first[2].Epoch = 57000.5432;
    first[2].Period = 0.566839;
    const std::string bytes = formatSavedElements(first);

    // Next run: a fresh catalogue, the file laid over it, no update, written again.
    Catalogue next = catalogue();
    // The return value counts the lines that were laid over a star, here one for each of the
    // three.
    EXPECT_EQ(overlaySavedElements(bytes, next), 3);
    EXPECT_EQ(next[2].Epoch, 57000.5432);
    EXPECT_EQ(next[2].Period, 0.566839);
    // This holds because the overlay itself marks the stars Updated; without the mark the second
    // file would be empty and the saved values lost after one run.
    EXPECT_EQ(formatSavedElements(next), bytes);
}

TEST(SavedElementsFile, OverlayRules) {
    Catalogue cat = catalogue();
    const std::string file =
        "    RRLyr  5.7000543200000000E+004  5.6683900000000000E-001  0.0000000000000000E+000"
        "  0.0000000000000000E+000\r\n"
        "     RAnd  0.0000000000000000E+000  0.0000000000000000E+000  6.0000000000000000E+000"
        "  1.4000000000000000E+001\r\n"
        "    ZZCyg  5.7000000000000000E+004  5.0000000000000000E-001  0.0000000000000000E+000"
        "  0.0000000000000000E+000\r\n";
    // Two of the three lines count: ZZ Cyg is not in the catalogue, and its line is passed over
    // without stopping the reading.
    EXPECT_EQ(overlaySavedElements(file, cat), 2);

    // Magnitudes 0 keep the catalogue's; epoch and period take the saved values, even 0.
    EXPECT_EQ(cat[2].Epoch, 57000.5432);
    EXPECT_EQ(cat[2].Period, 0.566839);
    EXPECT_EQ(cat[2].MagMax, 7.06);
    EXPECT_EQ(cat[2].MagMin, 8.12);
    EXPECT_TRUE(cat[2].Updated);
    EXPECT_EQ(cat[1].Epoch, 0);
    EXPECT_EQ(cat[1].Period, 0);
    EXPECT_EQ(cat[1].MagMax, 6);
    EXPECT_EQ(cat[1].MagMin, 14);
    EXPECT_TRUE(cat[1].Updated);
    // Position and the other fields stay.
    EXPECT_EQ(cat[2].RA, 19.4244);
    EXPECT_EQ(cat[2].VarType, "RRAB");
    EXPECT_FALSE(cat[3].Updated);
}

// Both components of a star listed by parts keep their own elements from one run to the next;
// a line without the letter still reaches the first component, as before.
TEST(SavedElementsFile, ComponentsKeepTheirOwnElements) {
    constexpr int kPeg = 62;
    // The two stars share constellation and name, so the component letter alone tells them apart.
    // Each call gives a catalogue that no overlay has touched yet.
    auto build = [] {
        Catalogue cat;
        variable a = star(kPeg, "EQ", 45000.0, 0.0, 10.4, 12.0);
        a.Component = 'A';
        variable b = star(kPeg, "EQ", 45000.0, 0.0, 12.6, 14.0);
        b.Component = 'B';
        cat.add(a);
        cat.add(b);
        cat.sortIndex();
        return cat;
    };
    Catalogue first = build();
    first[2].Epoch = 58000.25;
    first[2].Period = 1.5;
    first[2].Updated = true;
    const std::string bytes = formatSavedElements(first);
    // The designation keeps its nine columns without the letter. The letter follows the fourth
    // number, after a space, so the columns before it are the same as for a star without
    // components.
    EXPECT_EQ(bytes.substr(0, 9), "    EQPeg");
    EXPECT_EQ(bytes.substr(bytes.size() - 4), " B\r\n");

    Catalogue next = build();
    EXPECT_EQ(overlaySavedElements(bytes, next), 1);
    EXPECT_FALSE(next[1].Updated);
    EXPECT_EQ(next[1].Epoch, 45000.0);
    EXPECT_EQ(next[2].Epoch, 58000.25);
    EXPECT_EQ(next[2].Period, 1.5);
    EXPECT_EQ(formatSavedElements(next), bytes);

    // A file written without the letter lays its line over the first component.
    Catalogue old = build();
    // Takes off the last four bytes, " B" with CR LF, and puts the line end back, which leaves a
    // complete line without a letter.
    EXPECT_EQ(overlaySavedElements(bytes.substr(0, bytes.size() - 4) + "\r\n", old), 1);
    EXPECT_EQ(old[1].Epoch, 58000.25);
    EXPECT_FALSE(old[2].Updated);
}

TEST(SavedElementsFile, DamagedLinesChangeNothing) {
    // A complete line with short numbers. It counts once in the cases that add a cut line after
    // it, so their result of 1 shows that the cut line was refused.
    const std::string good = "    RRLyr 5.7e4 0.5 0 0\r\n";
    // A line counts only as a whole: designation, four readable numbers and a line end. The line
    // cut inside its last exponent still holds four numbers that read, but "1.5E+0" may be the
    // start of "1.5E+001", so it is refused. The binary case gives its length, 19, because its
    // first byte is zero and would otherwise end the string.
    const struct {
        const char* name;
        std::string data;
        int overlaid;
    } cases[] = {
        {"loose blanks and LF", "    RRLyr   57000   0.5\t0 0  \n", 1},
        {"text after the fourth number", "    RRLyr 57000 0.5 0 0 extra\r\n", 1},
        {"short line", "    RR\r\n", 0},
        {"designation only", "    RRLyr\r\n", 0},
        {"three numbers", "    RRLyr 57000 0.5 7\r\n", 0},
        {"unreadable number", "    RRLyr 57000 0.5x 7 8\r\n", 0},
        {"overflowing number", "    RRLyr 1E+999 0.5 7 8\r\n", 0},
        {"binary bytes", std::string("\0\xff\x01RRLyr\x80 1 2 3 4\r\n", 19), 0},
        {"cut last line", good + "     RAnd  5.3820000000000000E+004  4.09200000", 1},
        {"cut inside the last exponent",
         good + "     RAnd  5.3820000000000000E+004  4.0920000000000000E+002  5.8E+000  1.5E+0", 1},
        {"empty file", "", 0},
    };
    for (const auto& c : cases) {
        // An overlay changes the catalogue, so each case needs a new one.
        Catalogue cat = catalogue();
        EXPECT_EQ(overlaySavedElements(c.data, cat), c.overlaid) << c.name;
        EXPECT_EQ(cat[1].Epoch, 53820.0) << c.name;  // R And is never touched
        EXPECT_FALSE(cat[1].Updated) << c.name;
        // The line with 0.5x has a readable epoch before the bad number; the old epoch here shows
        // that nothing is stored until the whole line has been read.
        if (c.overlaid == 0) EXPECT_EQ(cat[2].Epoch, 42947.125) << c.name;
    }
}

}  // namespace
