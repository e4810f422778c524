// SPDX-License-Identifier: GPL-3.0-or-later
// The VSX through the program's list: its stars made into records, the filter over the columns
// (checked against the records' own filter), the type list, the rows, the searches by name and
// by position, and the listed stars marked in the working catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "catalogue/calendar.h"
#include "catalogue/ephemeris.h"
#include "catalogue/textutil.h"
#include "catalogue/vsx_reader.h"
#include "catalogue/vsx_star.h"
#include "selection/listrows.h"
#include "selection/vsx_list.h"
#include "sky/sky.h"
#include "support/tempdir.h"

using namespace taliven;

namespace {

class VsxList : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto text = readFile(test::sourcePath("tests/catalogue/data/vsx-survey.dat"));
        ASSERT_TRUE(text);
        const VsxReport r = parseVsx(*text, store);
        ASSERT_EQ(r.status, VsxReport::Status::Loaded);
        ASSERT_EQ(store.size(), 12u);
        store.buildIndexes(1);
    }
    std::uint32_t starNamed(std::string_view name) const {
        const auto found = store.findName(name);
        return found.empty() ? UINT32_MAX : found.front();
    }
    std::set<std::string> names(const std::vector<std::uint32_t>& stars) const {
        std::set<std::string> out;
        for (std::uint32_t i : stars) out.insert(std::string(store.name(i)));
        return out;
    }
    CompactStore store;
};

}  // namespace

TEST_F(VsxList, StarsBecomeRecordsAsTheGcvsReaderMakesThem) {
    struct Case {
        const char* vsxName;
        const char* name;    // Name of the record
        const char* abbrev;  // "" for a designation that names no constellation
        double magMax, magMin;
        bool maxGiven, minGiven;
        char maxMark, minMark;
        double epoch, period;
        PeriodQuality quality;
    };
    const Case cases[] = {
        // A GCVS designation splits as the GCVS writes it; the epoch loses its 2400000.
        {"AB Cnc", "AB", "Cnc", 11.5, 12.4, true, true, 0, 0, 55000.1234, 0.6123456,
         PeriodQuality::Exact},
        {"V398 Aql", "V398", "Aql", 10.2, 11.0, true, true, 0, 0, 50000.5, 3.4567,
         PeriodQuality::Exact},
        // A survey name stays whole, 28 and 30 characters.
        {"ASASSN-V J053012.34+102030.5", "ASASSN-V J053012.34+102030.5", "", 12.61, 12.93, true,
         true, 0, 0, 57012.651, 0.5823456, PeriodQuality::Exact},
        // A minimum given as an amplitude is the maximum plus it.
        {"OGLE-LMC-RRLYR-12345 = V99 Dor", "OGLE-LMC-RRLYR-12345 = V99 Dor", "", 18.9, 19.7, true,
         true, 0, 0, 51000.3, 0.55, PeriodQuality::Exact},
        // Limit marks as the file writes them; blank elements are 0.
        {"Gaia DR3 5123456789012345678", "Gaia DR3 5123456789012345678", "", 16.2, 17.1, true, true,
         '<', '>', 57500.25, 0.3123456, PeriodQuality::Exact},
        {"NSV 2345", "NSV 2345", "", 11.5, 11.7, true, true, 0, 0, 0, 0, PeriodQuality::Exact},
        {"MN Tau", "MN", "Tau", 10.5, 11.0, true, true, 0, 0, 0, 0, PeriodQuality::Exact},
        // "(" before the period: a mean cycle.
        {"BX Cam", "BX", "Cam", 8.0, 14.0, true, true, 0, 0, 51200, 350, PeriodQuality::MeanCycle},
    };
    Catalogue cat;
    cat.acceptWholeNames(true);
    VsxRecords records;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vsxName);
        const std::uint32_t i = starNamed(c.vsxName);
        ASSERT_NE(i, UINT32_MAX);
        const int n = records.record(cat, store, i);
        ASSERT_NE(n, 0);
        EXPECT_EQ(records.record(cat, store, i), n) << "made once";
        const variable& v = cat[n];
        EXPECT_EQ(v.Name.view(), c.name);
        EXPECT_EQ(cat.abbrev(v), c.abbrev);
        EXPECT_EQ(cat.designation(n), c.vsxName);
        EXPECT_NEAR(v.MagMax, c.magMax, 1e-9);
        EXPECT_NEAR(v.MagMin, c.magMin, 1e-9);
        EXPECT_EQ(v.hasMagMax(), c.maxGiven);
        EXPECT_EQ(v.hasMagMin(), c.minGiven);
        EXPECT_EQ(v.magMaxLimit(), c.maxMark);
        EXPECT_EQ(v.magMinLimit(), c.minMark);
        EXPECT_NEAR(v.Epoch, c.epoch, 1e-7);
        EXPECT_NEAR(v.Period, c.period, 1e-9);
        EXPECT_EQ(static_cast<PeriodQuality>(v.PeriodMark), c.quality);
        EXPECT_EQ(records.star(n), i);
    }
    // The working catalogue finds them by designation as the GCVS's does.
    EXPECT_EQ(records.star(cat.lookup("Cnc", "AB")), starNamed("AB Cnc"));
    EXPECT_EQ(records.star(cat.lookup("", "asassn-v j053012.34+102030.5")),
              starNamed("ASASSN-V J053012.34+102030.5"));
}

TEST_F(VsxList, PositionPartsRoundOnceAndKeepTheSouthernSign) {
    Catalogue cat;
    cat.acceptWholeNames(true);
    VsxRecords records;
    struct Case {
        const char* name;
        double h, m, s, d, dm, ds;
        bool south;
    } const cases[] = {
        {"AB Cnc", 8, 40, 0.0, 20, 0, 0, false},
        // 82.55142 degrees is 5 h 30 m 12.3408 s; +10.34181 is 10 deg 20' 30.5" (rounded: 31").
        {"ASASSN-V J053012.34+102030.5", 5, 30, 12.3, 10, 20, 31, false},
        // -0.00100 degrees: 3.6" south, the degrees a negative zero.
        {"NSV 2345", 3, 0, 0.0, 0, 0, -4, true},
        {"ASASSN-V J060000.76-310027.8", 6, 0, 0.8, -31, 0, -28, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const variable& v = cat[records.record(cat, store, starNamed(c.name))];
        EXPECT_EQ(v.RAh, c.h);
        EXPECT_EQ(v.RAm, c.m);
        EXPECT_NEAR(v.RAs, c.s, 1e-9);
        EXPECT_EQ(v.DecD, c.d);
        EXPECT_EQ(std::signbit(v.DecD), c.south);
        EXPECT_EQ(std::fabs(v.DecM), std::fabs(c.dm));
        EXPECT_EQ(v.DecS, c.ds);
        EXPECT_EQ(v.Dec < 0, c.south);
    }
}

TEST_F(VsxList, FilterOverTheColumnsAgreesWithTheRecordsFilter) {
    // Every criterion of the Filters sheet, alone and together, over the columns and over the
    // records the stars make, must list the same stars.
    const sky::Night paris({48.8566, 2.3522, 35}, utcJulianDate(2024, 11, 1, 18, 0), -12);
    auto night = std::make_shared<const sky::Night>(paris);
    struct Case {
        const char* name;
        std::function<void(VsxFilter&)> set;
    };
    const Case cases[] = {
        {"types RRAB and EA", [](VsxFilter&) {}},
        {"max above 11",
         [](VsxFilter& f) {
             f.criteria.magMaxAbove = {true, 11};
         }},
        {"min below 13",
         [](VsxFilter& f) {
             f.criteria.magMinBelow = {true, 13};
         }},
        {"period below 1",
         [](VsxFilter& f) {
             f.criteria.periodBelow = {true, 1};
         }},
        {"period above 1",
         [](VsxFilter& f) {
             f.criteria.periodAbove = {true, 1};
         }},
        {"RA 5 h to 9 h",
         [](VsxFilter& f) {
             f.criteria.raAbove = {true, 5}, f.criteria.raBelow = {true, 9};
         }},
        {"Dec 0 to 30",
         [](VsxFilter& f) {
             f.criteria.decAbove = {true, 0}, f.criteria.decBelow = {true, 30};
         }},
        {"second minimum", [](VsxFilter& f) { f.criteria.secondMinimum = true; }},
        {"observable 60 min",
         [night](VsxFilter& f) {
             f.criteria.observable = {true, 60, 20, night};
         }},
        {"Ori and Cnc only",
         [](VsxFilter& f) {
             f.constellations.fill(false);
             f.constellations[12] = f.constellations[60] = true;  // Cnc, Ori
         }},
        {"all flags", [](VsxFilter& f) { f.confirmedOnly = false; }},
    };
    Catalogue cat;
    cat.acceptWholeNames(true);
    VsxRecords records;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VsxFilter f;
        f.criteria.types = {"RRAB", "EA", "RRC"};
        c.set(f);
        const TypeMatcher types(f.criteria.types);
        std::set<std::string> expected;
        for (std::uint32_t i = 0; i < store.size(); ++i) {
            const variable& v = cat[records.record(cat, store, i)];
            if ((!f.confirmedOnly || store.variability(i) == 0) &&
                f.constellations[store.constellation[i]] && passesCriteria(v, f.criteria, types))
                expected.insert(std::string(store.name(i)));
        }
        EXPECT_EQ(names(filterVsx(store, f, 1)), expected);
        EXPECT_EQ(names(filterVsx(store, f, 3)), expected) << "shared among threads";
    }
    // The tonight case is not empty nor everything (the clock's night in Paris): the RR Lyrae
    // stars of the winter sky, not CD Vir (14 h) nor the southern ones.
    VsxFilter f;
    f.criteria.types = {"RR"};
    f.criteria.observable = {true, 60, 20, night};
    EXPECT_EQ(names(filterVsx(store, f)),
              (std::set<std::string>{"AB Cnc", "ASASSN-V J053012.34+102030.5",
                                     "ASASSN-V J053400.00+103000.0", "MN Tau"}));
}

TEST_F(VsxList, ModesAddAndNarrowTheList) {
    VsxFilter rr;
    rr.criteria.types = {"RR"};
    VsxFilter bright;
    bright.criteria.types = {"RR", "EA", "M", "CST"};
    bright.criteria.magMinBelow = {true, 13};
    const auto list = applyVsxFilter(store, rr, FilterMode::Replace, {});
    EXPECT_EQ(list.size(), 6u);  // confirmed RR Lyrae stars
    const auto narrowed = applyVsxFilter(store, bright, FilterMode::Narrow, list);
    EXPECT_EQ(names(narrowed), (std::set<std::string>{"AB Cnc", "ASASSN-V J053012.34+102030.5",
                                                      "MN Tau", "CD Vir"}));
    const auto added = applyVsxFilter(store, bright, FilterMode::Add, narrowed);
    EXPECT_EQ(names(added), (std::set<std::string>{"AB Cnc", "ASASSN-V J053012.34+102030.5",
                                                   "MN Tau", "CD Vir", "V398 Aql"}));
    EXPECT_TRUE(std::is_sorted(added.begin(), added.end()));
}

TEST_F(VsxList, TypeListComesFromTheTypesPresent) {
    EXPECT_EQ(vsxTypeKeys(store),
              (std::vector<std::string>{"CST", "EA", "EB", "GS", "M", "RRAB", "RRC"}));
}

TEST_F(VsxList, RowsHoldWholeNamesAndTypesAndTheGcvsColumnsAfterThem) {
    CompactStore longTypes;
    const auto text = readFile(test::sourcePath("tests/catalogue/data/vsx-long-types.dat"));
    ASSERT_TRUE(text);
    ASSERT_EQ(parseVsx(*text, longTypes).status, VsxReport::Status::Loaded);
    longTypes.buildIndexes(1);
    struct Case {
        const CompactStore* store;
        const char* name;
        const char* type;  // the type's columns: 10, or the whole type when longer
    };
    const Case cases[] = {
        {&store, "OGLE-LMC-RRLYR-12345 = V99 Dor", "RRAB+EB/GS"},
        {&store, "AB Cnc", "RRAB      "},
        {&store, "NSV 2345", "CST       "},
        // Longer than the record's 15 characters, and than the column.
        {&longTypes, "HW Vir", "EA/DM/RS+BY+ELL:"},
        {&longTypes, "ASASSN-V J040000.00+250000.0", "DSCT|GDOR|SXPHE+ROT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CompactStore& s = *c.store;
        const std::uint32_t i = s.findName(c.name).front();
        const std::string row = vsxRow(s, i, true);
        // Designation in 30, two blanks, the constellation of the position.
        EXPECT_EQ(trim(row.substr(0, 30)), c.name);
        EXPECT_EQ(row.substr(30, 2), "  ");
        const std::string abbrev = kConstellationAbbrevs[s.constellation[i] - 1];
        EXPECT_EQ(row.substr(32, 3), abbrev);
        // Five blanks and the type where the titles have them, then four blanks.
        const std::size_t typeWidth = std::strlen(c.type);
        EXPECT_EQ(row.substr(35, 5 + typeWidth + 4), "     " + std::string(c.type) + "    ");
        // Then the GCVS row's columns from its maximum on, byte for byte.
        Catalogue cat;
        cat.acceptWholeNames(true);
        VsxRecords records;
        const variable v = cat[records.record(cat, s, i)];
        std::string gcvs;
        appendListRow(gcvs, v, abbrev);
        EXPECT_EQ(row.substr(35 + 5 + typeWidth + 4, 60), gcvs.substr(26, 60));
    }
    EXPECT_EQ(vsxRow(store, starNamed("OGLE-LMC-RRLYR-12345 = V99 Dor"), true).substr(32, 3),
              "Dor");
    // A star the VSX does not hold variable says so at the end.
    EXPECT_TRUE(
        vsxRow(store, starNamed("NSV 2345"), true).ends_with("   non variable (ou inexistante)"));
    EXPECT_TRUE(
        vsxRow(store, starNamed("NSV 2345"), false).ends_with("   not variable (or non-existent)"));
    EXPECT_EQ(vsxRow(store, starNamed("AB Cnc"), true).find("variab"), std::string::npos);
}

TEST_F(VsxList, SearchByDesignationThenByPosition) {
    struct Case {
        const char* text;
        bool byPosition;
        std::vector<const char*> found;  // in order
    } const cases[] = {
        {"V0398 Aql", false, {"V398 Aql"}},
        {"v398  aql", false, {"V398 Aql"}},
        {"asassn-v j060000.76-310027.8", false, {"ASASSN-V J060000.76-310027.8"}},
        {"OGLE-LMC-RRLYR-12345 = V99 Dor", false, {"OGLE-LMC-RRLYR-12345 = V99 Dor"}},
        // The cone: 10' about a position, nearest first; the ZTF star lies 1.9' away.
        {"05 30 12.34 +10 20 30.5",
         true,
         {"ASASSN-V J053012.34+102030.5", "ZTF J053020.00+102100.0"}},
        {"05:30:20 +10:21:00", true, {"ZTF J053020.00+102100.0", "ASASSN-V J053012.34+102030.5"}},
        {"82.55142 10.34181", true, {"ASASSN-V J053012.34+102030.5", "ZTF J053020.00+102100.0"}},
        {"06 00 00.76 -31 00 27.8", true, {"ASASSN-V J060000.76-310027.8"}},
        {"12 00 00 +45 00 00", true, {}},
        {"XX Nowhere", false, {}},
        {"05 30 12 +10 20", false, {}},  // neither a name nor a whole position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const VsxSearch r = searchVsx(store, c.text);
        EXPECT_EQ(r.byPosition, c.byPosition);
        std::vector<std::string> got, want(c.found.begin(), c.found.end());
        for (std::uint32_t i : r.stars) got.emplace_back(store.name(i));
        EXPECT_EQ(got, want);
    }
    // A smaller cone leaves the ZTF star out.
    EXPECT_EQ(searchVsx(store, "05 30 12.34 +10 20 30.5", 1.0 / 60).stars.size(), 1u);
}

TEST_F(VsxList, ListedStarsAreMarkedInTheWorkingCatalogue) {
    Catalogue cat;
    cat.acceptWholeNames(true);
    VsxRecords records;
    const int shown = records.record(cat, store, starNamed("BX Cam"));
    VsxFilter rr;
    rr.criteria.types = {"RR"};
    const auto list = filterVsx(store, rr);
    EXPECT_EQ(markVsxList(cat, records, store, list).marked, list.size());
    std::set<std::string> listed;
    for (int n = 1; n <= cat.CatalogueCount(); ++n)
        if (cat[n].InList) listed.insert(cat.designation(n));
    EXPECT_EQ(listed, names(list));
    EXPECT_FALSE(cat[shown].InList);
    // A narrower list clears the others' marks, and keeps their records.
    const int count = cat.CatalogueCount();
    rr.criteria.magMinBelow = {true, 12};
    EXPECT_EQ(markVsxList(cat, records, store, filterVsx(store, rr)).marked, 2u);
    EXPECT_EQ(cat.CatalogueCount(), count);
    int marked = 0;
    for (int n = 1; n <= cat.CatalogueCount(); ++n) marked += cat[n].InList ? 1 : 0;
    EXPECT_EQ(marked, 2);
    EXPECT_TRUE(cat[cat.lookup("Tau", "MN")].InList);
    EXPECT_TRUE(cat[cat.lookup("Vir", "CD")].InList);
    // Every record found again by its designation, the long ones sharing their first 12
    // bytes ("ASASSN-V J05...") too.
    for (std::uint32_t i = 0; i < store.size(); ++i) records.record(cat, store, i, false);
    cat.sortIndex();
    for (int n = 1; n <= cat.CatalogueCount(); ++n) {
        const variable& v = cat[n];
        EXPECT_EQ(cat.lookup(cat.abbrev(v), v.Name), n) << cat.designation(n);
    }
}

// The type test reads the whole type, past the record's 15 characters; so does the type list.
TEST(VsxLongTypes, FilterAndTypeListReadTheWholeType) {
    CompactStore s;
    const auto text = readFile(test::sourcePath("tests/catalogue/data/vsx-long-types.dat"));
    ASSERT_TRUE(text);
    ASSERT_EQ(parseVsx(*text, s).status, VsxReport::Status::Loaded);
    struct Case {
        const char* key;
        std::set<std::string> stars;
    };
    const Case cases[] = {
        {"ROT", {"ASASSN-V J040000.00+250000.0"}},            // characters 17-19
        {"ELL", {"HW Vir", "ASASSN-V J053012.34+102030.5"}},  // 13-15, and 15-17
        {"GS", {"ASASSN-V J053012.34+102030.5"}},             // 12-13
        {"SXPHE", {"ASASSN-V J040000.00+250000.0"}},          // 11-15
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        VsxFilter f;
        f.criteria.types = {c.key};
        std::set<std::string> got;
        for (std::uint32_t i : filterVsx(s, f)) got.insert(std::string(s.name(i)));
        EXPECT_EQ(got, c.stars);
    }
    const std::vector<std::string> keys = vsxTypeKeys(s);
    for (const char* key : {"ROT", "ELL", "SXPHE", "BL"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
}

// A long list's share of the working catalogue: every listed RR Lyrae star with elements first,
// then the list's first stars marked, as many as the room they leave and the share allow.
TEST(VsxListShare, RRLyraeStarsFirstThenTheListsFirstStars) {
    // 30,000 eclipsing stars then 70,000 RR Lyrae stars with elements, and one without.
    std::string text;
    // Fields at their columns of the real layout (1-based).
    const auto line = [&text](int oid, const char* type, bool elements) {
        std::string l(158, ' ');
        const auto put = [&l](std::size_t column, const char* format, auto value) {
            char buf[64];
            const int n = std::snprintf(buf, sizeof buf, format, value);
            l.replace(column - 1, static_cast<std::size_t>(n), buf);
        };
        put(1, "%7d", oid);
        put(9, "ZTF J%07d+000000.0", oid);
        put(40, "%d", 0);
        put(42, "%9.5f", (oid % 36000) / 100.0);
        put(52, "%+9.5f", -20.0 + (oid % 4000) / 100.0);
        put(62, "%s", type);
        put(95, "%6.3f", 12.5);
        put(102, "%s", "V");
        if (elements) {
            put(125, "%12.4f", 2458000.5 + oid % 7);
            put(140, "%16.10f", 0.3 + (oid % 500) / 1000.0);
        }
        text += l;
        text += '\n';
    };
    for (int k = 0; k < 30'000; ++k) line(k + 1, "EA", true);
    for (int k = 0; k < 70'000; ++k) line(30'001 + k, k % 2 ? "RRAB" : "RRC", true);
    line(100'001, "RRAB", false);
    CompactStore s;
    ASSERT_EQ(parseVsx(text, s).status, VsxReport::Status::Loaded);
    ASSERT_EQ(s.size(), 100'001u);
    ASSERT_TRUE(vsxRRLyraeWithElements(s, 30'000));
    ASSERT_FALSE(vsxRRLyraeWithElements(s, 100'000));
    std::vector<std::uint32_t> list(s.size());
    for (std::uint32_t i = 0; i < list.size(); ++i) list[i] = i;

    struct Case {
        std::size_t share, listed;
        std::size_t marked, rrLyrae;
    };
    // The current star takes a record of its own.
    const Case cases[] = {
        {50'000, 100'001, kVsxListRecords - 70'000 - 1, 70'000},  // the RR Lyrae stars' room
        {10'000, 100'001, 10'000, 70'000},                        // the share
        {50'000, 40'000, 40'000, 10'000},                         // the whole list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        SCOPED_TRACE(c.listed);
        Catalogue cat;
        cat.acceptWholeNames(true);
        VsxRecords records;
        cat.CurrentStar = records.record(cat, s, 100'000);
        const std::vector<std::uint32_t> part(list.begin(),
                                              list.begin() + static_cast<long>(c.listed));
        const VsxMarks m = markVsxList(cat, records, s, part, c.share);
        EXPECT_EQ(m.marked, c.marked);
        EXPECT_EQ(m.rrLyrae, c.rrLyrae);
        EXPECT_EQ(m.rrLyraeMade, c.rrLyrae);
        EXPECT_LE(static_cast<std::size_t>(cat.CatalogueCount()), kVsxListRecords);
        EXPECT_EQ(records.star(cat.CurrentStar), 100'000u);
        // The marked ones are the list's first, in its order: Tonight's.
        const std::vector<int> tonight = vsxMarkedRecords(cat, records, part);
        ASSERT_EQ(tonight.size(), c.marked);
        for (std::size_t k = 0; k < tonight.size(); k += 997)
            EXPECT_EQ(records.star(tonight[k]), part[k]);
        // The RR Lyrae sheet: every RR Lyrae star with elements (the one without is not marked).
        EXPECT_EQ(vsxRRLyraeRecords(cat, records, s, part).size(), c.rrLyrae);
    }
}

TEST_F(VsxList, ListFilesNameStarsByAnyDesignation) {
    std::vector<std::uint32_t> list = {starNamed("BX Cam")};
    const ImportResult r = importVsxList(
        "ASASSN-V J053012.34+102030.5\r\n"
        "\"OGLE-LMC-RRLYR-12345 = V99 Dor\",12.3\r\n"
        "\"V_398_AQL\",9.5\r\n"
        "ab cnc 11.5\r\n"
        "\r\n"
        "XX Nowhere\r\n",
        store, list);
    EXPECT_EQ(r.lines, 5);
    EXPECT_EQ(r.found, 4);
    EXPECT_EQ(names(list),
              (std::set<std::string>{"BX Cam", "ASASSN-V J053012.34+102030.5",
                                     "OGLE-LMC-RRLYR-12345 = V99 Dor", "V398 Aql", "AB Cnc"}));
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
}

TEST_F(VsxList, GcvsDesignationsFindTheVsxStarsNamedSo) {
    Catalogue cat;
    cat.acceptWholeNames(true);
    VsxRecords records;
    // The stars whose designation names a constellation, and only those.
    EXPECT_EQ(recordGcvsNamed(cat, records, store), 5u);
    std::set<std::string> made;
    for (int n = 1; n <= cat.CatalogueCount(); ++n) made.insert(cat.designation(n));
    EXPECT_EQ(made, (std::set<std::string>{"AB Cnc", "V398 Aql", "MN Tau", "CD Vir", "BX Cam"}));
    // The GCVS's five-character V-number, as the bulletins and GEOS write it, finds the VSX's.
    const int v398 = cat.lookup("Aql", "V0398");
    ASSERT_NE(v398, 0);
    EXPECT_EQ(cat.designation(v398), "V398 Aql");
    EXPECT_EQ(cat.lookup("aql", "v398"), v398);
    // Stars a search marked join the list, which keeps its own.
    std::vector<std::uint32_t> list = {starNamed("NSV 2345")};
    cat[v398].InList = true;
    cat[cat.lookup("Cnc", "AB")].InList = true;
    addMarkedToList(cat, records, list);
    EXPECT_EQ(names(list), (std::set<std::string>{"NSV 2345", "V398 Aql", "AB Cnc"}));
}
