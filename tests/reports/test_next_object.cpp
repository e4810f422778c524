// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "reports/next_object.h"

using namespace taliven;

namespace {

// Checks which object comes after a given report field, for variable stars, supernovae and novae,
// and how an entry of each list is written as such a field. The star tests build a small catalogue
// whose listed flags decide which stars the walk may stop at; the transient tests pass plain
// vectors, walked in their own order. Published names are also fed back into nextObject, since a
// name written by one side has to be recognised by the other. An empty optional stands for "no
// next object" or "nothing to publish".
constexpr int kLyr = 52, kCyg = 31, kAnd = 1;

// Catalogue order: RR Lyr (listed), XY Lyr (not listed), SS Cyg (listed), V0398 And (listed),
// CH Cyg (not listed).
Catalogue fixture() {
    // Star numbers follow the order of adding, not the constellation numbers: V0398 And has the
    // lowest constellation number, yet the tests expect it as star 4.
    Catalogue cat;
    const struct {
        int constel;
        const char* name;
        bool listed;
    } stars[] = {{kLyr, "RR", true},
                 {kLyr, "XY", false},
                 {kCyg, "SS", true},
                 {kAnd, "V0398", true},
                 {kCyg, "CH", false}};
    for (const auto& s : stars) {
        variable v;
        v.Constel = s.constel;
        v.Name = s.name;
        cat.add(v);
    }
    cat.sortIndex();
    // Catalogue numbers start at 1 and the array at 0, hence n - 1. The flags can only be paired
    // this way while sortIndex leaves the numbering as added.
    for (int n = 1; n <= cat.CatalogueCount(); ++n) cat[n].InList = stars[n - 1].listed;
    return cat;
}

T_sn transient(const char* name, const char* host = "") {
    T_sn t;
    t.Name = name;
    t.Host = host;
    return t;
}

// The last entry carries AT instead of SN, so both prefixes must come out as the same "sn" in a
// field.
const std::vector<T_sn> kSupernovae = {transient("SN 2011fe", "M101"),
                                       transient("SN 2012aw", "M95"), transient("AT 2026abbx", "")};
// Covers the awkward novae: a name with a space inside, an entry without host, and M31 used twice
// so that the host alone cannot identify one.
const std::vector<T_sn> kNovae = {transient("2023-11a", "M31"), transient("2023-12b", "M33"),
                                  transient("PNV J004", "M31"), transient("abcdefgh", ""),
                                  transient("2024-01c", "NGC5128")};

}  // namespace

TEST(NextObject, WalksEachKindOfObject) {
    const Catalogue cat = fixture();
    const std::vector<T_sn> oldStyle = {transient("2011fe"), transient("2011dh")};
    // The reference members let rows share the vectors declared around the table, which therefore
    // have to live as long as cases does.
    struct Case {
        const char* name;
        const char* field;
        const std::vector<T_sn>& sn;
        const std::vector<T_sn>& novae;
        std::optional<std::string> next;
    };
    const std::vector<T_sn> none;
    // With one entry the first is also the last, so the walk must end rather than wrap round to
    // the same object.
    const std::vector<T_sn> single = {transient("SN 2011fe", "M101")};
    const std::vector<T_sn> singleNova = {transient("2023-11a", "M31")};
    // The start of the field picks the list: lower-case "sn" directly followed by the designation,
    // "Nova " with host and name, anything else a star. From "RR Lyr", star 2 is unlisted and star
    // 3, "SS Cyg", is the answer. An empty host still keeps its separator, which gives the two
    // spaces in "Nova  abcdefgh".
    const Case cases[] = {
        {"star: skips an unlisted star", "RR Lyr", none, none, "SS Cyg"},
        {"star: from an unlisted star", "XY Lyr", none, none, "SS Cyg"},
        {"star: any letter case, catalogue spelling", "  ss cyg ", none, none, "V0398 And"},
        {"star: after the last listed star", "V0398 And", none, none, std::nullopt},
        {"star: the last catalogue star", "CH Cyg", none, none, std::nullopt},
        {"star: unknown", "ZZ Lyr", none, none, std::nullopt},
        {"star: no space", "RRLyr", none, none, std::nullopt},
        {"supernova: next entry", "sn2011fe", kSupernovae, none, "sn2012aw"},
        {"supernova: next entry carries another prefix", "sn2012aw", kSupernovae, none,
         "sn2026abbx"},
        {"supernova: field trimmed", "  sn2011fe ", kSupernovae, none, "sn2012aw"},
        {"supernova: last entry", "sn2026abbx", kSupernovae, none, std::nullopt},
        {"supernova: names without a prefix", "sn2011fe", oldStyle, none, "sn2011dh"},
        {"supernova: a cut name is not found", "sn2011f", kSupernovae, none, std::nullopt},
        {"supernova: single entry", "sn2011fe", single, none, std::nullopt},
        {"supernova: upper case is tried as a star", "SN 2011fe", kSupernovae, none, std::nullopt},
        {"supernova: space after the prefix is tried as a star", "sn 2011fe", kSupernovae, none,
         std::nullopt},
        {"nova: next entry", "Nova M31 2023-11a", none, kNovae, "Nova M33 2023-12b"},
        {"nova: name holding a space", "Nova M33 2023-12b", none, kNovae, "Nova M31 PNV J004"},
        {"nova: the next has no host", "Nova M31 PNV J004", none, kNovae, "Nova  abcdefgh"},
        {"nova: without host", "Nova  abcdefgh", none, kNovae, "Nova NGC5128 2024-01c"},
        {"nova: last entry", "Nova NGC5128 2024-01c", none, kNovae, std::nullopt},
        {"nova: host must match too", "Nova M33 2023-11a", none, kNovae, std::nullopt},
        {"nova: single entry", "Nova M31 2023-11a", none, singleNova, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextObject(c.field, cat, c.sn, c.novae), c.next) << c.name;
}

TEST(NextObject, StepsThroughTheListedStarsInCatalogueOrder) {
    const Catalogue cat = fixture();
    // Each answer becomes the next question, so the loop ends only when nextObject returns an
    // empty optional. CH Cyg, after V0398 And, is unlisted and ends it.
    std::vector<std::string> seen{"RR Lyr"};
    while (auto next = nextObject(seen.back(), cat, {}, {})) seen.push_back(*next);
    EXPECT_EQ(seen, (std::vector<std::string>{"RR Lyr", "SS Cyg", "V0398 And"}));
}

TEST(NextObject, WalksPastANameHoldingASpace) {
    Catalogue cat;
    // The field "del 1 Cyg" has two spaces and only the last one parts name from constellation. A
    // split at the first would look for "del" and end the walk after two names.
    for (const char* name : {"RR", "del 1", "SS"}) {
        variable v;
        v.Constel = kCyg;
        v.Name = name;
        cat.add(v);
    }
    cat.sortIndex();
    for (int n = 1; n <= cat.CatalogueCount(); ++n) cat[n].InList = true;
    std::vector<std::string> seen{"RR Cyg"};
    while (auto next = nextObject(seen.back(), cat, {}, {})) seen.push_back(*next);
    EXPECT_EQ(seen, (std::vector<std::string>{"RR Cyg", "del 1 Cyg", "SS Cyg"}));
}

TEST(PublishedName, FromEachList) {
    const Catalogue cat = fixture();
    // A star is read from the start of a padded report row and given back in catalogue spelling
    // with one space. The row with the count and the empty row name no star.
    EXPECT_EQ(publishedStar("RR     Lyr     RRAB       7.06    8.12", cat), "RR Lyr");
    EXPECT_EQ(publishedStar("v0398  and     NA", cat), "V0398 And");
    EXPECT_EQ(publishedStar("     3 variables trouvées.", cat), std::nullopt);
    EXPECT_EQ(publishedStar("", cat), std::nullopt);

    // Star numbers run from 1 to 5 here, so 0 and 6 are the nearest values outside.
    EXPECT_EQ(publishedCurrentStar(cat, 4), "V0398 And");
    EXPECT_EQ(publishedCurrentStar(cat, 0), std::nullopt);
    EXPECT_EQ(publishedCurrentStar(cat, 6), std::nullopt);

    // Unlike star numbers, list positions start at 0: 2 is the last supernova, and 3 and -1 give
    // nothing.
    EXPECT_EQ(publishedSupernova(kSupernovae, 0), "sn2011fe");
    EXPECT_EQ(publishedSupernova(kSupernovae, 2), "sn2026abbx");
    EXPECT_EQ(publishedSupernova({transient("2011fe")}, 0), "sn2011fe");
    EXPECT_EQ(publishedSupernova(kSupernovae, 3), std::nullopt);
    EXPECT_EQ(publishedSupernova(kSupernovae, -1), std::nullopt);

    EXPECT_EQ(publishedNova(kNovae, 0), "Nova M31 2023-11a");
    EXPECT_EQ(publishedNova(kNovae, 4), "Nova NGC5128 2024-01c");
    EXPECT_EQ(publishedNova(kNovae, 5), std::nullopt);
}

TEST(PublishedName, PublishedSupernovaStepsToTheNext) {
    // What a publishing command writes, the next-object command recognises.
    auto name = publishedSupernova(kSupernovae, 0);
    // Reading an empty optional is undefined, so the test stops here if no name came back.
    ASSERT_TRUE(name);
    EXPECT_EQ(nextObject(*name, Catalogue(), kSupernovae, {}), "sn2012aw");
    // Position 2 has a space in its name and is followed by the nova without host, so both special
    // forms go through the round trip.
    name = publishedNova(kNovae, 2);
    ASSERT_TRUE(name);
    EXPECT_EQ(nextObject(*name, Catalogue(), {}, kNovae), "Nova  abcdefgh");
}

TEST(SupernovaDesignation, DropsTheServicePrefixOnly) {
    struct Case {
        const char* name;
        const char* designation;
    };
    // Only SN or AT followed by a space is dropped, along with outer blanks. "PSN J1234" merely
    // contains SN, and "SN2011fe" has no space, so both stay whole.
    const Case cases[] = {{"SN 2011fe", "2011fe"},
                          {"AT 2026abbx", "2026abbx"},
                          {"2011fe", "2011fe"},
                          {" SN  2015bh ", "2015bh"},
                          {"PSN J1234", "PSN J1234"},
                          {"SN2011fe", "SN2011fe"},
                          {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(supernovaDesignation(c.name), c.designation) << c.name;
}
