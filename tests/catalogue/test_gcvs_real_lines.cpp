// SPDX-License-Identifier: GPL-3.0-or-later
// Catalogue lines as the real files write them: magnitudes of zero and below, blank and
// unreadable magnitude fields, limit marks, components, and the cross-reference lines of the
// current edition, in both layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/gcvs_reader.h"
#include "catalogue/textutil.h"
#include "gcvs_line.h"
#include "sheet/display.h"
#include "support/tempdir.h"

using namespace taliven;
using test::GcvsLine;

namespace {

// Checks, one catalogue line at a time, what the parser makes of magnitudes, limit marks,
// components and cross-references in both layouts, then how a search finds the results. Each case
// starts from a good fixture line, writes over a few columns and states the expected star or
// cross-reference. checkLines loads that line into an empty catalogue and compares the record, the
// designation and a search by that designation. The last test loads several lines together,
// because components and cross-references only show their effect on a search beside other stars.
std::vector<std::string> fixtureLines(const std::string& name) {
    return splitLines(readFile(test::sourcePath("tests/catalogue/data/" + name)).value());
}

// The real R And line of the current edition with some columns written over.
GcvsLine rAnd() {
    return GcvsLine().at(1, fixtureLines("gcvs51-five-stars.txt")[0]);
}
// A star line of the 2013 layout (V0999 Aql of the edge fixture), likewise.
GcvsLine v999Aql() {
    // The fixture opens with two header lines, so its first star is at index 2.
    return GcvsLine().at(1, fixtureLines("gcvs2013-edges.dat")[2]);
}

// What a line must give: its star's designation (component included), or the designation a
// cross-reference points to.
struct Expected {
    std::string designation;  // "" when the line gives no star
    double max = 0, min = 0;
    // A magnitude of 0 is a real value, so these bits, not the number, tell whether the field was
    // given.
    std::uint8_t given = 0;
    // 0 means that the magnitude carries no limit mark; otherwise this is the mark itself, '<' or
    // '>'.
    char maxLimit = 0, minLimit = 0;
    // Looked at only when designation is empty: a line gives either a star or a cross-reference,
    // not both.
    std::string crossReference;  // "V Vel"
};

struct Case {
    const char* name;
    std::string line;
    Expected e;
};

constexpr std::uint8_t kMax = variable::kMaxGiven, kMin = variable::kMinGiven;

// The head goes in front of each line to make the edition recognisable. 5.1 lines need none and
// pass ""; 2013 lines need both their header lines.
void checkLines(const std::string& head, const Case* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        // A fresh catalogue for each case makes its star number 1, which the checks below rely on.
        Catalogue cat;
        const LoadReport rep = parseGcvs(head + c.line + "\r\n", cat);
        ASSERT_EQ(rep.status, LoadStatus::Loaded) << c.name;
        // Checked before the two kinds part, because a cross-reference must not be counted as a
        // line left out either.
        EXPECT_EQ(leftOutMessage(rep, true), "") << c.name;
        if (c.e.designation.empty()) {
            EXPECT_EQ(rep.count, 0) << c.name;
            ASSERT_EQ(rep.crossReferences.size(), 1u) << c.name;
            ASSERT_EQ(cat.crossReferences().size(), 1u) << c.name;
            EXPECT_EQ(cat.crossReferences()[0].designation, c.e.crossReference) << c.name;
            // No star was stored, so there is no record 1 to look at.
            continue;
        }
        ASSERT_EQ(rep.count, 1) << c.name;
        EXPECT_TRUE(rep.crossReferences.empty()) << c.name;
        const variable& v = cat[1];
        EXPECT_EQ(cat.designation(1), c.e.designation) << c.name;
        // The designation shown to the user has to lead back to the same star when typed, its
        // component letter included.
        EXPECT_EQ(searchStar(cat, c.e.designation), 1) << c.name;
        EXPECT_DOUBLE_EQ(v.MagMax, c.e.max) << c.name;
        EXPECT_DOUBLE_EQ(v.MagMin, c.e.min) << c.name;
        EXPECT_EQ(v.MagGiven, c.e.given) << c.name;
        // alf Ori and a blank maximum both leave MagMax at 0, but the first has both bits set and
        // the second only kMin, so hasMagMax is true for one and false for the other.
        EXPECT_EQ(v.hasMagMax(), (c.e.given & kMax) != 0) << c.name;
        EXPECT_EQ(v.magMaxLimit(), c.e.maxLimit) << c.name;
        EXPECT_EQ(v.magMinLimit(), c.e.minLimit) << c.name;
    }
}

}  // namespace

TEST(Gcvs51Lines, WhatEachRealLineGives) {
    // A line is a cross-reference only if its position is blank and it names another designation
    // after "=". The cases drop one condition at a time: R And with a blank position alone stays a
    // star, and so does R And with "=" and its position kept. For a minimum, the mark in column 64
    // decides how the number is read: "<" makes it a limit, and "(" an amplitude added to the
    // maximum, so 5.8 and 2.0 give 7.8 with no limit mark.
    const Case cases[] = {
        {"R And as it is", rAnd().str(), {"R And", 5.8, 15.2, kMax | kMin}},
        {"a maximum of 0.0 (alf Ori)",
         rAnd().at(1, "600001").at(9, "alf   Ori ").at(54, "  0.0 ").at(65, "  1.3 ").str(),
         {"alf Ori", 0, 1.3, kMax | kMin}},
        {"a negative maximum (alf Lyr)",
         rAnd().at(1, "520001").at(9, "alf   Lyr ").at(54, " -0.02").at(65, "  0.07").str(),
         {"alf Lyr", -0.02, 0.07, kMax | kMin}},
        {"a nova's maximum of -1.4 (V0603 Aql)",
         rAnd().at(1, "050603").at(9, "V0603 Aql ").at(54, " -1.4 ").at(65, " 12.03").str(),
         {"V0603 Aql", -1.4, 12.03, kMax | kMin}},
        {"a blank maximum", rAnd().at(54, "      ").str(), {"R And", 0, 15.2, kMin}},
        {"an uncertainty mark inside the field reads as none",
         rAnd().at(54, " 5.8: ").str(),
         {"R And", 0, 15.2, kMin}},
        {"a fainter-than minimum (WW Aqr < 14.5)",
         rAnd()
             .at(1, "040045")
             .at(9, "WW    Aqr ")
             .at(54, " 10.5 ")
             .at(63, " <")
             .at(65, " 14.5 ")
             .str(),
         {"WW Aqr", 10.5, 14.5, kMax | kMin, 0, '<'}},
        {"limit marks of the maximum",
         rAnd().at(53, ">").str(),
         {"R And", 5.8, 15.2, kMax | kMin, '>', 0}},
        {"an amplitude is no limit",
         rAnd().at(63, " (").at(65, "  2.0 ").str(),
         {"R And", 5.8, 7.8, kMax | kMin}},
        {"component A (EQ Peg A)",
         rAnd().at(1, "620160A").at(9, "EQ    PegA").at(54, "      ").at(65, " 10.38").str(),
         {"EQ Peg A", 0, 10.38, kMin}},
        {"a component in column 7 alone",
         rAnd().at(7, "B").str(),
         {"R And B", 5.8, 15.2, kMax | kMin}},
        {"a blank position without a designation to go to stays a star",
         rAnd().at(21, "         ").at(32, "        ").str(),
         {"R And", 5.8, 15.2, kMax | kMin}},
        {"a star that also has another designation stays a star",
         rAnd().at(203, "=").at(205, "M31 V0894").str(),
         {"R And", 5.8, 15.2, kMax | kMin}},
        {"a cross-reference in the identification fields (W Car = V Vel)",
         rAnd()
             .at(1, "170006 ")
             .at(9, "W     Car ")
             .at(21, "         ")
             .at(32, "        ")
             .at(42, "          ")
             .at(54, "      ")
             .at(65, "      ")
             .at(92, "           ")
             .at(112, "                ")
             .at(203, "=")
             .at(205, "V Vel    ")
             .str(),
         {"", 0, 0, 0, 0, 0, "V Vel"}},
        {"a cross-reference written in one field",
         rAnd()
             .at(1, "170006 ")
             .at(9, "W     Car ")
             .at(21, "         ")
             .at(32, "        ")
             .at(168, "= V Vel    ")
             .str(),
         {"", 0, 0, 0, 0, 0, "V Vel"}},
    };
    checkLines("", cases, std::size(cases));
}

TEST(Gcvs2013Lines, WhatEachRealLineGives) {
    const std::string head = fixtureLines("gcvs2013-edges.dat")[0] + "\r\n" +
                             fixtureLines("gcvs2013-edges.dat")[1] + "\r\n";
    // Column 7 holds either a component or the number of a Greek-letter name. The letter in
    // "620160A" gives EQ Peg A, but the digit in "0390041" belongs to del 1 Aps and must not be
    // appended as a component. Limit marks stand in column 49 for the maximum and 59 for the
    // minimum, just before the numbers, and must not spoil them: "<14.5" still gives 14.5.
    const Case cases[] = {
        {"V0999 Aql as it is", v999Aql().str(), {"V0999 Aql", 12.10, 13.05, kMax | kMin}},
        {"a maximum of 0.0",
         v999Aql().at(50, "  0.0 ").str(),
         {"V0999 Aql", 0, 13.05, kMax | kMin}},
        {"a negative maximum (alf Lyr)",
         v999Aql().at(1, "529001").at(9, "alf   Lyr").at(50, "-0.02 ").at(60, " 0.07 ").str(),
         {"alf Lyr", -0.02, 0.07, kMax | kMin}},
        {"a blank maximum", v999Aql().at(50, "      ").str(), {"V0999 Aql", 0, 13.05, kMin}},
        {"a fainter-than minimum (WW Aqr <14.5)",
         v999Aql().at(1, "040045").at(9, "WW    Aqr").at(59, "<14.5  ").str(),
         {"WW Aqr", 12.10, 14.5, kMax | kMin, 0, '<'}},
        {"a fainter-than maximum",
         v999Aql().at(49, "<").str(),
         {"V0999 Aql", 12.10, 13.05, kMax | kMin, '<', 0}},
        {"components (EQ Peg A)",
         v999Aql().at(1, "620160A").at(9, "EQ    PegA").str(),
         {"EQ Peg A", 12.10, 13.05, kMax | kMin}},
        {"a Greek letter's number is no component (del 1 Aps)",
         v999Aql().at(1, "0390041").at(9, "del 1 Aps ").str(),
         {"del 1 Aps", 12.10, 13.05, kMax | kMin}},
        // The 2013 file's reader keeps its specified rule: every line is a star.
        {"a cross-reference of the 2013 file stays a star",
         v999Aql()
             .at(1, "170006")
             .at(9, "W     Car")
             .at(21, "000000.0+000000")
             .at(164, "=|V Vel")
             .str(),
         {"W Car", 12.10, 13.05, kMax | kMin}},
    };
    checkLines(head, cases, std::size(cases));
}

// Components are found and shown by their full names; the designation without the letter still
// reaches the first one (as lists and bulletins name it); a former designation leads to the star
// it now is.
TEST(GcvsSearch, ComponentsAndCrossReferences) {
    // Three stars come first, then two cross-references: W Car points to a star of this text, X
    // Car to one that is not in it.
    const std::string text = rAnd().at(1, "620160A").at(9, "EQ    PegA").str() + "\r\n" +
                             rAnd().at(1, "620160B").at(9, "EQ    PegB").str() + "\r\n" +
                             rAnd().at(1, "850005").at(9, "V     Vel ").str() + "\r\n" +
                             rAnd()
                                 .at(1, "170006 ")
                                 .at(9, "W     Car ")
                                 .at(21, "         ")
                                 .at(32, "        ")
                                 .at(203, "=")
                                 .at(205, "V Vel    ")
                                 .str() +
                             "\r\n" +
                             rAnd()
                                 .at(1, "170007 ")
                                 .at(9, "X     Car ")
                                 .at(21, "         ")
                                 .at(32, "        ")
                                 .at(203, "=")
                                 .at(205, "Y Zzz    ")
                                 .str() +
                             "\r\n";
    Catalogue cat;
    const LoadReport rep = parseGcvs(text, cat);
    ASSERT_EQ(rep.count, 3);
    EXPECT_EQ(rep.crossReferences.size(), 2u);
    EXPECT_EQ(leftOutMessage(rep, true), "");
    // Cross-references are no lines left out: such a file may replace the catalogue.
    EXPECT_TRUE(checkCatalogueFile(text, 3).whole());
    // Stars are numbered in the order of their lines, and cross-references take no number.
    const int a = 1, b = 2, vVel = 3;
    // A search can end in four ways: a star, a star reached through a cross-reference, a
    // cross-reference whose target is absent (X Car, star 0), or nothing (Z Car). Leaving the
    // component out reaches the first one, but a wrong letter, as in EQ Peg C, must not fall back
    // to it.
    struct Row {
        const char* entry;
        int star;
        bool crossReference;
    } rows[] = {
        {"EQ Peg A", a, false}, {"eq peg b", b, false}, {"EQ Peg", a, false},
        {"EQ Peg C", 0, false}, {"W Car", vVel, true},  {"X Car", 0, true},
        {"Z Car", 0, false},
    };
    for (const Row& r : rows) {
        const StarSearch found = findStar(cat, r.entry);
        EXPECT_EQ(found.star, r.star) << r.entry;
        EXPECT_EQ(found.crossReference != nullptr, r.crossReference) << r.entry;
        // The live check also accepts X Car: there is something to tell the user about it,
        // although no star can be opened.
        EXPECT_EQ(liveCheckFinds(cat, r.entry), r.star != 0 || r.crossReference) << r.entry;
    }
    // The name shown keeps the component letter; without it both stars would read EQ Peg.
    EXPECT_EQ(starTexts(cat, b).name, "EQ Peg B");
    EXPECT_EQ(crossReferenceText(*findStar(cat, "W Car").crossReference, true, true),
              "W Car est désormais V Vel.");
    // With no star to go to, the text still gives the present designation and adds that it is not
    // in the database.
    EXPECT_EQ(crossReferenceText(*findStar(cat, "X Car").crossReference, false, false),
              "X Car is now Y Zzz, which is not in the GCVS database.");
}
