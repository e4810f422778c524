// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "selection/listfile.h"
#include "stars.h"

using namespace taliven;
using taliven::test::Star;

// Checks the reading of star list files at two levels. parseListLine() splits one line, plain or
// quoted, into a name and a constellation in capitals, or returns nothing for a line of neither
// form. importList() cuts a whole text into lines, looks the stars up and adds their marks to
// those already in the catalogue, reporting the lines read and the lines that named a star.
TEST(ListFileLine, BothFormsByTheirRules) {
    struct Case {
        const char* name;
        std::string line;
        std::optional<std::pair<std::string, std::string>> expected;  // name, constellation
    };
    // In the quoted form an underscore inside the name becomes a zero, so V_398 gives V0398. The
    // name is held to five characters, so V_12345 gives V0123.
    const Case cases[] = {
        {"plain", "RR Lyr", std::pair{"RR", "LYR"}},
        {"plain, rest ignored", "v1333 aql  12.3 visual", std::pair{"V1333", "AQL"}},
        {"plain, short constellation", "RR Ly", std::pair{"RR", "LY"}},
        {"plain, two spaces leave a blank in the constellation", "RR  Lyr", std::pair{"RR", "LY"}},
        {"plain starting with a space", " RR Lyr", std::nullopt},
        {"plain without a space", "RRLyr", std::nullopt},
        {"quoted with a space, CSV rest ignored", "\"RR LYR\",12.3,\"x y\"",
         std::pair{"RR", "LYR"}},
        {"quoted, lower case", "\"omi cet\"", std::pair{"OMI", "CET"}},
        {"quoted GCVS style", "\"V_398_AQL\"", std::pair{"V0398", "AQL"}},
        {"quoted GCVS style, letters", "\"RR_LYR\"", std::pair{"RR", "LYR"}},
        {"quoted, name cut at five", "\"V_12345_SGR\"", std::pair{"V0123", "SGR"}},
        {"quoted, shorter than a constellation", "\"AB\"", std::pair{"", "AB"}},
        {"quoted, trailing blanks trimmed first", "\"RR LYR\"  \t", std::pair{"RR", "LYR"}},
        {"unterminated quote", "\"RR LYR", std::nullopt},
        {"a lone quote", "\"", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto d = parseListLine(c.line);
        // Stops the test on a mismatch, so that past the next line both the result and the
        // expected pair are present.
        ASSERT_EQ(d.has_value(), c.expected.has_value()) << c.name;
        if (!d) continue;
        EXPECT_EQ(d->name, c.expected->first) << c.name;
        EXPECT_EQ(d->abbrev, c.expected->second) << c.name;
    }
}

TEST(ListFileImport, MarksKnownStarsAndKeepsTheList) {
    Catalogue cat;
    test::fill(cat, {
                        Star("RR", "Lyr", "RRAB"),  // 1
                        Star("V0398", "Aql", "M"),  // 2
                        Star("X", "Cyg", "DCEP"),   // 3
                        Star("omi", "Cet", "M"),    // 4
                        Star("SS", "Cyg", "UGSS"),  // 5: listed before the import
                        Star("T", "CrB", "NR"),     // 6: named only by a skipped line
                    });
    // Marked beforehand and not named in the text, to show that an import adds to the list instead
    // of replacing it.
    cat[5].InList = true;
    // Mixes the line ends CR LF, LF and a lone CR, and the last line here has none.
    std::string file =
        "RR Lyr\r\n"
        "\"RR LYR\",\"the same star again\",12.3\r\n"
        "\r\n"
        "\"V_398_AQL\"\n"
        " T CrB\n"
        "\"T CRB\n"
        "x cyg 5.9\r"
        "ZZ Zzz\r\n"
        "\"omi cet\"";
    file += "\nTCrB" + std::string(100000, 'x') + "\n";
    // The length is passed because the text holds a zero byte, at which construction from a plain
    // C string would stop.
    file += std::string("\x01\xff\x00\x80 \xfe\r\n", 8);
    const ImportResult r = importList(file, cat);
    std::set<int> listed;
    for (int n = 1; n <= cat.CatalogueCount(); ++n)
        if (cat[n].InList) listed.insert(n);
    EXPECT_EQ(listed, (std::set<int>{1, 2, 3, 4, 5}));
    // Counts lines, not stars: RR Lyr is named twice and counts twice. Star 5 was listed before
    // and does not count.
    EXPECT_EQ(r.found, 5);
    // The blank line is left out, while lines that cannot be read or name no known star are
    // counted.
    EXPECT_EQ(r.lines, 10);
}

TEST(ListFileImport, NamesHoldingASpace) {
    Catalogue cat;
    test::fill(cat, {Star("del 1", "Aps", "LB:"), Star("kap 1", "Aps", "GCAS"),
                     Star("del", "Cep", "DCEP")});
    // A line of the current-list export, a plain line, and a one-word name as before.
    const std::string file =
        "\"del 1 Aps\"  16h20m20.800s  -78\xc2\xb0"
        "41'045.00''   4.7  FALSE  \"LB:\"\r\n"
        "kap 1 aps 5.4\r\n"
        "del Cep\r\n";
    // A split at the first blank would read "kap 1 aps" as KAP in "1 A", so these names need a
    // further try. "del Cep" must still find the one-word name.
    const ImportResult r = importList(file, cat);
    EXPECT_EQ(r.found, 3);
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(cat[n].InList) << cat.designation(n);
}
