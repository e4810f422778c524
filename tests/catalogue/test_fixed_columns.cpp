// SPDX-License-Identifier: GPL-3.0-or-later
// The GCVS layouts written as column tables read every line as the GCVS readers do.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "catalogue/fixed_columns.h"
#include "catalogue/gcvs_reader.h"
#include "catalogue/textutil.h"
#include "support/tempdir.h"

using namespace taliven;

namespace {

// Every field of the record, the numbers by their bits (a negative zero is not a zero).
std::string fieldsOf(const variable& v) {
    std::string s = std::to_string(v.Constel) + "|" + v.Name.str() + "|" + v.Component + "|" +
                    v.VarType.str() + "|" + v.SpType.str() + "|" + std::to_string(v.MagGiven) +
                    "|" + std::to_string(v.MagLimits) + "|" + std::to_string(v.PeriodMark);
    for (double d : {v.RAh, v.RAm, v.RAs, v.DecD, v.DecM, v.DecS, v.RA, v.Dec, v.MagMax, v.MagMin,
                     v.MagMin2, v.Epoch, v.Period, v.Year, v.RiseOrEclipse}) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        s += "|" + std::to_string(bits);
    }
    return s;
}

variable throughTable(ColumnTable table, std::string_view line) {
    LineFields f;
    readLine(table, line, f);
    return gcvsRecord(f);
}

// The lines of a file after `header` lines that `accept` takes; the count of those compared.
template <class Accept, class Parse>
int compareLines(const std::string& text, int header, ColumnTable table, Accept accept,
                 Parse parse) {
    int compared = 0, line = 0;
    for (const std::string& l : splitLines(text)) {
        if (++line <= header || !accept(l)) continue;
        const variable a = throughTable(table, l), b = parse(l);
        EXPECT_EQ(fieldsOf(a), fieldsOf(b)) << "line " << line;
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "line " << line;
        ++compared;
    }
    return compared;
}

std::string fixture(const std::string& name) {
    return readFile(test::sourcePath("tests/catalogue/data/" + name)).value();
}

bool anyLine(const std::string& l) {
    return !trimView(l).empty();
}

}  // namespace

TEST(ColumnTables, GcvsLayoutsReadAsTheirReaders) {
    EXPECT_GT(
        compareLines(fixture("gcvs2013-edges.dat"), 2, gcvs2013Columns(), anyLine, parseStarLine),
        0);
    for (const char* name : {"gcvs51-five-stars.txt", "gcvs51-edges.txt"})
        EXPECT_GT(compareLines(
                      fixture(name), 0, gcvs51Columns(),
                      [](const std::string& l) { return isGcvs51StarLine(l); }, parseStarLine51),
                  0)
            << name;
    const std::string sample = test::sharedData("gcvs5-sample.txt");
    if (std::filesystem::exists(sample))
        EXPECT_EQ(compareLines(
                      readFile(sample).value(), 0, gcvs51Columns(),
                      [](const std::string& l) { return isGcvs51StarLine(l); }, parseStarLine51),
                  5);
}

TEST(ColumnTables, TheWholeCatalogueReadsAsItsReader) {
    const std::string path = test::sharedData("gcvs2013.dat");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "reference catalogue not present";
    EXPECT_EQ(compareLines(readFile(path).value(), 2, gcvs2013Columns(), anyLine, parseStarLine),
              47969);
}

// The compiled readers find a line's blanks, digits and dots 32, 16 or one column a step,
// whichever the processor has: each way gives the table's records, on the edge cases and on the
// whole catalogue.
TEST(ColumnTables, EveryWayOfScanningALineReadsAlike) {
    const std::string path = test::sharedData("gcvs2013.dat");
    const bool real = std::filesystem::exists(path);
    const std::string whole = real ? readFile(path).value() : std::string();
    const auto is51 = [](const std::string& l) { return isGcvs51StarLine(l); };
    for (LineScan scan : {LineScan::Widest, LineScan::Sixteen, LineScan::Bytes}) {
        const auto read2013 = [scan](std::string_view l) {
            variable v;
            readGcvs2013Line(l, v, scan);
            return v;
        };
        const auto read51 = [scan](std::string_view l) {
            variable v;
            readGcvs51Line(l, v, scan);
            return v;
        };
        const int way = static_cast<int>(scan);
        EXPECT_GT(
            compareLines(fixture("gcvs2013-edges.dat"), 2, gcvs2013Columns(), anyLine, read2013), 0)
            << way;
        for (const char* name : {"gcvs51-five-stars.txt", "gcvs51-edges.txt"})
            EXPECT_GT(compareLines(fixture(name), 0, gcvs51Columns(), is51, read51), 0)
                << name << " " << way;
        if (real)
            EXPECT_EQ(compareLines(whole, 2, gcvs2013Columns(), anyLine, read2013), 47969) << way;
    }
}

// The loader, one line after the other and in parts at once, stores byte for byte the records
// that the table gives line after line.
TEST(ColumnTables, TheLoadedCatalogueHoldsWhatTheTableGives) {
    const std::string path = test::sharedData("gcvs2013.dat");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "reference catalogue not present";
    for (unsigned parts : {1u, 4u}) {
        Catalogue cat;
        ASSERT_EQ(loadGcvs(path, cat, {}, parts).status, LoadStatus::Loaded);
        int n = 0, line = 0;
        for (const std::string& l : splitLines(readFile(path).value())) {
            if (++line <= 2 || !anyLine(l)) continue;
            const variable expected = throughTable(gcvs2013Columns(), l);
            if (!Catalogue::knownConstellation(expected.Constel)) continue;
            ASSERT_LT(n, cat.CatalogueCount());
            const variable& stored = cat[++n];
            EXPECT_EQ(std::memcmp(&stored, &expected, sizeof stored), 0)
                << parts << " parts, line " << line << ": " << fieldsOf(stored) << " / "
                << fieldsOf(expected);
        }
        EXPECT_EQ(n, cat.CatalogueCount()) << parts << " parts";
        EXPECT_EQ(n, 47969);
    }
}
