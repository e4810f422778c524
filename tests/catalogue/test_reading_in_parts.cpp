// SPDX-License-Identifier: GPL-3.0-or-later
// A catalogue file read in parts at once gives exactly what reading it line after line gives:
// the records, their numbers, the index, the report and the bar's values.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "catalogue/gcvs_reader.h"
#include "catalogue/textutil.h"
#include "gcvs_line.h"
#include "support/tempdir.h"

using namespace taliven;
using taliven::test::GcvsLine;

namespace {

// Builds star files in two layouts, reads each with loadGcvs in one part and again in several, and
// requires both readings to agree. The one-part reading is the reference: load puts its report,
// catalogue and progress values into a Loaded, and expectSame sets those beside a reading in
// parts. The texts come from line2013 and catalogue2013, or from catalogue51, which repeats five
// sample lines; lines are spoiled at fixed star numbers so that the counts of left-out and cut
// lines have to add up across the parts. Further tests go past the store's capacity and read the
// reference catalogue when it is present.
struct Loaded {
    LoadReport rep;
    Catalogue cat;
    std::vector<int> bar;
};

// The progress callback appends to out.bar while the file is read, and nothing empties it first,
// so each reading needs a fresh Loaded; a reused one would hold the values of two readings.
void load(const std::string& path, unsigned parts, Loaded& out) {
    out.rep = loadGcvs(
        path, out.cat, [&](int percent) { out.bar.push_back(percent); }, parts);
}

// A failed ASSERT leaves this function and not the calling test, so the caller goes on with its
// next number of parts.
void expectSame(const Loaded& one, const Loaded& parts) {
    EXPECT_EQ(parts.rep.status, one.rep.status);
    EXPECT_EQ(parts.rep.edition, one.rep.edition);
    EXPECT_EQ(parts.rep.count, one.rep.count);
    EXPECT_EQ(parts.rep.badConstellation, one.rep.badConstellation);
    EXPECT_EQ(parts.rep.overCapacity, one.rep.overCapacity);
    EXPECT_EQ(parts.rep.unreadable, one.rep.unreadable);
    EXPECT_EQ(parts.rep.cutLines, one.rep.cutLines);
    EXPECT_EQ(parts.rep.lastLineEnded, one.rep.lastLineEnded);
    // The sizes must agree before the loop below, which uses one index for both lists.
    ASSERT_EQ(parts.cat.crossReferences().size(), one.cat.crossReferences().size());
    for (std::size_t i = 0; i < one.cat.crossReferences().size(); ++i)
        EXPECT_EQ(parts.cat.crossReferences()[i].name, one.cat.crossReferences()[i].name);
    EXPECT_EQ(parts.bar, one.bar);
    EXPECT_EQ(parts.cat.CurrentStar, one.cat.CurrentStar);
    ASSERT_EQ(parts.cat.CatalogueCount(), one.cat.CatalogueCount());
    int differ = 0, foundElsewhere = 0;
    // Stars are numbered from 1, so the last one is CatalogueCount() itself. Differences are
    // counted and not reported star by star, which keeps a broken reading to one failure for each
    // count.
    for (int i = 1; i <= one.cat.CatalogueCount(); ++i) {
        // Every byte, the sign of a zero included.
        if (std::memcmp(&one.cat[i], &parts.cat[i], sizeof(variable)) != 0) ++differ;
        const variable& v = one.cat[i];
        // The key is abbreviation, name and a closing space, such as "LyrRR ". Names repeat in the
        // made texts, so this also checks that both indexes choose the same star among equal
        // designations.
        const std::string key = one.cat.abbrev(v) + v.Name + " ";
        if (parts.cat.lookup(key) != one.cat.lookup(key)) ++foundElsewhere;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(foundElsewhere, 0);
}

// A 2013 star line with varied fields; names repeat, so that equal designations fall in
// different parts.
std::string line2013(std::mt19937& rng, int i) {
    // Gives a number from 0 to n - 1; n must be above zero because it is the divisor.
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    GcvsLine l;
    // Constellations run from 01 to 88. Where i is a multiple of 5 the name is one letter from R
    // to Y (i = 10 gives 'R' + 2, a T), otherwise V0000 to V2999.
    l.at(1, fmt::format("{:02d}", 1 + pick(88)))
        .at(9, i % 5 ? fmt::format("V{:04d}", pick(3000)) : std::string(1, char('R' + i % 8)))
        .at(21, fmt::format("{:02d}{:02d}{:04.1f}", pick(24), pick(60), pick(600) / 10.0))
        .at(29,
            fmt::format("{}{:02d}{:02d}{:02d}", pick(2) ? '-' : '+', pick(90), pick(60), pick(60)))
        .at(38, pick(2) ? "RRAB" : "M")
        .at(50, fmt::format("{:5.2f}", 5 + pick(1500) / 100.0));
    // These fields stay blank at regular star numbers, so the reading meets empty columns as well
    // as filled ones. The value at column 88 runs from 40000 to 59999.99, the one at column 108
    // from 0.2 to about 400.2.
    if (i % 3) l.at(88, fmt::format("{:.4f}", 40000 + pick(2000000) / 100.0));
    if (i % 4) l.at(108, fmt::format("{:.7f}", 0.2 + pick(4000000) / 10000.0));
    if (i % 7) l.at(134, "M5e");
    return l.str();
}

// Both header lines end in CR LF whatever ends the star lines use.
std::string header2013() {
    return test::gcvsHeader() + "\r\n" + "second header\r\n";
}

// The ends are taken in turn, star i getting ends[i % ends.size()], so the list must not be empty.
// With lastEnded false the text stops right after the last star.
std::string catalogue2013(int stars, const std::vector<std::string>& ends, bool lastEnded) {
    std::mt19937 rng(2013);
    std::string text = header2013();
    for (int i = 0; i < stars; ++i) {
        // The line is drawn even for a star that is then spoiled or blanked, so those changes do
        // not shift the random values of the stars after it.
        std::string line = line2013(rng, i);
        if (i % 97 == 5) line.replace(0, 2, "89");  // left out: no such constellation
        // Blanking comes after the constellation change because star 1363 meets both conditions
        // (14 * 97 + 5 and 12 * 113 + 7). In the other order its line would hold "89" and not be
        // blank.
        if (i % 113 == 7) line.clear();             // a blank line
        text += line;
        if (i + 1 < stars || lastEnded) text += ends[static_cast<std::size_t>(i) % ends.size()];
    }
    return text;
}

// Each replacement keeps the length of what it replaces, so the later offsets still point at the
// same columns. Offsets count from 0 here: offset 8 is column 9.
std::string catalogue51(int stars) {
    const std::vector<std::string> five = splitLines(
        readFile(test::sourcePath("tests/catalogue/data/gcvs51-five-stars.txt")).value());
    const std::string header =
        splitLines(readFile(test::sourcePath("tests/catalogue/data/gcvs51-edges.txt")).value())[0];
    std::string text = header + "\n";
    for (int i = 0; i < stars; ++i) {
        std::string line = five[static_cast<std::size_t>(i) % five.size()];
        line.replace(8, 5, fmt::format("V{:04d}", i % 4000));
        if (i % 89 == 3) line[40] = ' ';              // unreadable: a separator missing
        // A line cut to 200 characters has no offset 202, where the cross-reference step below
        // would make replace throw. The first i that meets both conditions is 4987, so the number
        // of stars must not go above that.
        if (i % 131 == 9) line.resize(200);           // cut after the fields read
        if (i % 151 == 11) line.replace(0, 2, "00");  // no such constellation
        if (i % 61 == 13) line[6] = 'B';              // a component
        if (i % 71 == 17) {                           // a cross-reference: no position, "="
            line.replace(20, 9, 9, ' ').replace(31, 8, 8, ' ');
            line.replace(202, 1, "=").replace(204, 5, "R And");
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace

TEST(ReadingInParts, GivesWhatOneLineAfterTheOtherGives) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"2013, CR LF", catalogue2013(3000, {"\r\n"}, true)},
        {"2013, LF", catalogue2013(3000, {"\n"}, true)},
        {"2013, CR", catalogue2013(3000, {"\r"}, true)},
        {"2013, ends mixed, the last line unended",
         catalogue2013(3000, {"\r\n", "\n", "\r"}, false)},
        {"2013, empty lines between", catalogue2013(2000, {"\r\n\r\n", "\n"}, true)},
        {"5.1", catalogue51(3000)},
        {"2013, fewer stars than parts", catalogue2013(20, {"\r\n"}, true)},
        {"headers only", header2013()},
    };
    test::TempWorkDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("gcvs.dat", c.text);
        Loaded one;
        load("gcvs.dat", 1, one);
        // Without this stop, two readings that fail in the same way would compare as equal and
        // pass.
        ASSERT_EQ(one.rep.status, LoadStatus::Loaded);
        // Index 5 is the 5.1 text, so a case put in before it has to move this index. With 3000
        // stars, i % 71 == 17 holds for 43 lines, from 17 to 2999, hence more than 40
        // cross-references.
        if (c.text == cases[5].text) EXPECT_GT(one.cat.crossReferences().size(), 40u);
        for (unsigned parts : {2u, 3u, 8u, 64u}) {
            SCOPED_TRACE(fmt::format("{} parts", parts));
            Loaded inParts;
            load("gcvs.dat", parts, inParts);
            expectSame(one, inParts);
        }
    }
}

// Past the store's capacity the stars left out are counted as one reading after the other does.
TEST(ReadingInParts, MoreStarsThanTheStoreTakes) {
    std::string text = header2013();
    for (int i = 0; i < Catalogue::Capacity + 30; ++i) {
        // Constellation 89, left out, before and after the store is full.
        const bool bad = i == 10 || i == Catalogue::Capacity + 20;
        text += fmt::format("{:02d}      V{:04d}\n", bad ? 89 : 1 + i % 88, i % 10000);
    }
    test::TempWorkDir dir;
    dir.write("gcvs.dat", text);
    Loaded one, inParts;
    load("gcvs.dat", 1, one);
    load("gcvs.dat", 4, inParts);
    EXPECT_EQ(one.rep.count, Catalogue::Capacity);
    // The lines after the full store are Capacity + 1 to Capacity + 29, which makes 29. The one
    // with constellation 89 is among them: once the store is full it counts as over capacity, not
    // as a bad constellation.
    EXPECT_EQ(one.rep.overCapacity, 29);
    expectSame(one, inParts);
}

// The real catalogue, read in as many parts as this machine gives.
TEST(ReadingInParts, TheReferenceCatalogue) {
    const std::string path = test::sharedData("gcvs2013.dat");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "reference catalogue not present";
    Loaded one, inParts;
    load(path, 1, one);
    load(path, 8, inParts);
    // A fixed count catches a mistake that both readings share, which the comparison below could
    // not show.
    EXPECT_EQ(inParts.rep.count, 47969);
    expectSame(one, inParts);
}
