// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "rrlyrae/tarot.h"
#include "stars.h"

using namespace taliven;
using namespace taliven::test;

namespace {

TEST(TarotLine, Designation) {
    const struct {
        const char* name;
        const char* line;
        const char* star;  // name and abbreviation joined by "|", "" for none
    } cases[] = {
        {"plain designation", "RR Lyr", "RR|Lyr"},
        {"designation padded to ten columns", "V1333 Aql 17 40 12.3 -00 30 15", "V1333|Aql"},
        {"leading blanks and control characters", " \t XX And\r", "XX|And"},
        {"two spaces between the parts", "R  And", "R|And"},
        {"comment line", "-RR Lyr", ""},
        {"comment after blanks", "   - RR Lyr", ""},
        {"empty line", "", ""},
        {"blanks only", " \t ", ""},
        {"no space in the designation", "RRLyr", ""},
    };
    for (const auto& c : cases) {
        const TarotDesignation d = tarotDesignation(c.line);
        EXPECT_EQ(d.empty() ? std::string() : d.name + "|" + d.abbrev, c.star) << c.name;
    }
}

TEST(TarotImport, MarksOnlyKnownRRLyraeStars) {
    Catalogue cat = catalogueOf({
        rrStar(kLyr, "RR", "RRAB"),
        rrStar(kAnd, "R", "M"),
        rrStar(kAql, "TV", "rrab"),
        rrStar(kAnd, "XX", "RRC"),
        rrStar(kAnd, "SW", "RRAB"),
        rrStar(kAql, "V1333", "RR(B)"),
    });
    const std::string list =
        "rr lyr\r\n"  // letter case does not matter for the lookup
        "R And\n"     // not an RR Lyrae star
        "TV Aql\r"    // type not upper-case RR
        "-SW And\n"   // comment
        "ZZ Cyg\n"    // unknown
        "\n"
        "  XX And    01 17\n"  // designation in ten columns, then the position
        "V1333 Aql";           // last line without its end
    EXPECT_EQ(importTarotList(list, cat), 3);
    std::string marked;
    for (int n = 1; n <= cat.CatalogueCount(); ++n)
        if (cat[n].InList) marked += cat.designation(n) + ";";
    EXPECT_EQ(marked, "RR Lyr;XX And;V1333 Aql;");
}

}  // namespace
