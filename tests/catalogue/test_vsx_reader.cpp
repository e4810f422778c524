// SPDX-License-Identifier: GPL-3.0-or-later
// The VSX file read into the compact store: fields, flags, compression, and the searches.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/constellation_finder.h"
#include "catalogue/parallel.h"
#include "catalogue/textutil.h"
#include "catalogue/vsx_reader.h"
#include "gcvs_line.h"
#include "support/tempdir.h"

using namespace taliven;

namespace {

// Reads VSX lines into a CompactStore and checks the fields kept, the counts reported and the
// searches made on the result. parseVsx takes the bytes from memory and loadVsx from a file, plain
// or gzip; both replace what the store held before. starLine and GcvsLine build input by column
// number, and describe turns a stored star back into one line of text to compare. Other tests set
// one way of reading against another: threads against one thread, compiled columns against the
// general way, stored constellations against the boundaries. The last one checks the shared radix
// sort by itself.
std::string fixture() {
    return readFile(test::sourcePath("tests/catalogue/data/vsx-lines.dat")).value();
}

// The whole text as one gzip member, or cut short by `cut` bytes.
std::string gzipped(std::string_view text, std::size_t cut = 0) {
    // The zeroed structure gives zlib null allocator fields, which make it use its own allocation.
    z_stream z{};
    // Adding 16 to the window bits asks for a gzip header and trailer in place of zlib's.
    deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is asked after the initialisation so that it knows the wrapper in use. With
    // that much room the single call with Z_FINISH can complete the stream.
    std::string out(deflateBound(&z, text.size()) + 64, '\0');
    // zlib declares its input pointer without const but does not write through it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts from the end, so cut must not exceed the compressed size. The last 8 bytes are the gzip
    // checksum and length; a cut of 20 takes these and part of the data.
    out.resize(z.total_out - cut);
    deflateEnd(&z);
    return out;
}

// Magnitudes are stored in thousandths: 7060 gives "7.060". The sign is taken off first because
// -500 / 1000 is 0 and would lose it; this way -500 gives "-0.500".
std::string magnitude(std::int32_t m) {
    if (m == kNoMagnitude) return "-";
    const char* sign = m < 0 ? "-" : "";
    const std::int32_t a = m < 0 ? -m : m;
    return std::string(sign) + std::to_string(a / 1000) + "." + zeroPadded(a % 1000, 3);
}

// Gives the mark as the file writes it, and an empty text when there is no limit.
std::string limit(StarMarks::Limit l) {
    return l == StarMarks::Less        ? "<"
           : l == StarMarks::Greater   ? ">"
           : l == StarMarks::MeanCycle ? "("
                                       : "";
}

// Positions are stored in units of 0.00001 degree, so 29136621 gives "+291.36621". As with
// magnitudes the sign is handled apart: -100 gives "-0.00100", where plain division would drop the
// minus. Right ascensions get a plus sign too.
std::string position(std::int32_t units) {
    const char* sign = units < 0 ? "-" : "+";
    const std::int32_t a = units < 0 ? -units : units;
    return std::string(sign) + std::to_string(a / 100000) + "." + zeroPadded(a % 100000, 5);
}

// One star as a line of text, every field with its marks.
std::string describe(const CompactStore& s, std::size_t i) {
    std::string d = std::to_string(s.oid[i]) + " \"" + std::string(s.name(i)) + "\" v" +
                    std::to_string(s.variability(i)) + " " + position(s.ra[i]) + " " +
                    position(s.dec[i]) + " [" + std::string(s.type(i)) + "]";
    // Bands, like types and notes, are stored as numbers into a table of texts, so the text is
    // looked up here.
    d += " max " + limit(s.maxLimit(i)) + magnitude(s.max[i]) +
         (s.has(i, StarMarks::kMaxUncertain) ? ":" : "") + " " +
         std::string(s.bands.text(s.maxBand[i]));
    // An amplitude opens with "(" before its limit mark, so an uncertain lower limit of an
    // amplitude reads "(>1.060:".
    d += " min " + std::string(s.has(i, StarMarks::kMinAmplitude) ? "(" : "") +
         limit(s.minLimit(i)) + magnitude(s.min[i]) +
         (s.has(i, StarMarks::kMinUncertain) ? ":" : "") + " " +
         std::string(s.bands.text(s.minBand[i]));
    // A value that is not above zero is shown as "-", so a missing epoch and an epoch of 0 look
    // the same in this text.
    d += " epoch " + (s.epoch[i] > 0 ? fixed(s.epoch[i], 0, 4) : "-") +
         (s.has(i, StarMarks::kEpochUncertain) ? ":" : "");
    d += " period " + limit(s.periodLimit(i)) +
         (s.period[i] > 0 ? fixed(s.period[i], 0, 10) : "-") + " " +
         std::string(s.notes.text(s.periodNote[i]));
    return d;
}

// The table counts from 0 and constellation numbers from 1. An unknown abbreviation gives 0.
int numberOf(std::string_view abbrev) {
    for (std::size_t i = 0; i < kConstellationAbbrevs.size(); ++i)
        if (abbrev == kConstellationAbbrevs[i]) return static_cast<int>(i) + 1;
    return 0;
}

// A line of the real layout with a name and a position, the rest blank.
std::string starLine(std::string_view name, std::string_view ra, std::string_view dec) {
    // Columns count from 1, and each star made here has the same identifier, 1, so the tests tell
    // such stars apart by their place in the store.
    return test::GcvsLine().at(1, "      1").at(9, name).at(40, "0").at(42, ra).at(52, dec).str();
}

}  // namespace

TEST(VsxReader, ReadsEveryFieldAndMark) {
    CompactStore s;
    const VsxReport rep = parseVsx(fixture(), s);
    ASSERT_EQ(rep.status, VsxReport::Status::Loaded);
    EXPECT_FALSE(rep.compressed);
    // A line that is left out takes no number in the store, so the stars after it move up by one.
    EXPECT_EQ(rep.leftOut, 1u);  // the line without a position
    EXPECT_EQ(rep.unreadableFields, 0u);
    const char* expected[] = {
        "35 \"RR Lyr\" v0 +291.36621 +42.78436 [RRAB] max 7.060 V min 8.120 V epoch 2442923.4193 "
        "period 0.5668378000 ",
        "1212 \"V398 Aql\" v0 +297.50000 +8.90000 [NR] max -  min -  epoch - period - ",
        "204117 \"ASASSN-V J060934.52-213742.6\" v0 +92.39383 -21.62850 [EA] max 13.910 V min "
        "14.650 V epoch 2457012.6510: period 2.6185430000 ",
        "5870012 \"ZTF J201457.75+353029.4\" v1 +303.74063 +35.50817 [ROT:] max 16.840 g min "
        "(0.120 g epoch - period 11.2000000000 *",
        "88021 \"Gaia DR3 4111834567890123456\" v0 +256.12345 -27.54321 [EW|EA] max <17.200 G min "
        ">18.500 G epoch - period 0.3456789012 ",
        "98765 \"NSV 1234\" v2 +45.00000 -0.00100 [CST] max 11.500: B min 11.700: B epoch - "
        "period - ",
        "100 \"MACHO 1.1234.56 = OGLE-LMC-123\" v3 +270.00000 -30.00000 [RRAB+EB/GS] max -  min -  "
        "epoch - period (1000.0000000000 ",
        "42 \"R Aql\" v0 +286.70000 +8.23000 [M] max 5.500 V min 12.000 V epoch 2443458.0000 "
        "period 284.2000000000 :",
        "43 \"VV Cep\" v0 +329.16258 +63.62557 [EA+SRC] max 4.800 V min 5.360 V epoch "
        "2443360.0000 period 7430.5000000000 ",
    };
    // The count must agree first, since the loop uses the store's size to index the expected
    // texts.
    ASSERT_EQ(s.size(), std::size(expected));
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_EQ(describe(s, i), expected[i]);
    // Constellations of known stars' places (and Altair's, for the second line).
    EXPECT_EQ(s.constellation[0], numberOf("Lyr"));
    EXPECT_EQ(s.constellation[1], numberOf("Aql"));
    EXPECT_EQ(s.constellation[7], numberOf("Aql"));
    EXPECT_EQ(s.constellation[8], numberOf("Cep"));
}

TEST(VsxReader, OddLinesAndLineEnds) {
    // leftOut counts lines dropped because no usable position was found; unreadable counts bad
    // fields of stars that are kept. A right ascension of "1O.0" therefore gives 1 and 0, while a
    // magnitude of "12.3:x" gives 0 and 1 and the star stays. Blank lines count as neither, and an
    // empty file counts as properly ended.
    struct Case {
        const char* name;
        std::string text;
        std::size_t stars, leftOut, unreadable;
        bool ended;
    } cases[] = {
        {"LF ends", starLine("A", "10.0", "+20.0") + "\n" + starLine("B", "11.0", "+20.0") + "\n",
         2, 0, 0, true},
        {"CR ends", starLine("A", "10.0", "+20.0") + "\r" + starLine("B", "11.0", "+20.0") + "\r",
         2, 0, 0, true},
        {"no end on the last line", starLine("A", "10.0", "+20.0"), 1, 0, 0, false},
        {"blank lines between", "\r\n   \r\n" + starLine("A", "10.0", "+20.0") + "\r\n\r\n", 1, 0,
         0, true},
        {"a declination beyond the pole", starLine("A", "10.0", "+90.5") + "\n", 0, 1, 0, true},
        {"a right ascension that does not read", starLine("A", "1O.0", "+20.0") + "\n", 0, 1, 0,
         true},
        {"a magnitude with a mark inside",
         test::GcvsLine().at(1, starLine("A", "10.0", "+20.0")).at(95, "12.3:x").str() + "\n", 1, 0,
         1, true},
        {"an empty file", "", 0, 0, 0, true},
        {"a line cut inside its name", "      7 ASAS", 0, 1, 0, false},
        {"a line of 10 MB between two stars",
         starLine("A", "10.0", "+20.0") + "\n" +
             test::GcvsLine()
                 .at(1, starLine("B", "11.0", "+20.0"))
                 .at(200, std::string(10'000'000, 'x'))
                 .str() +
             "\n" + starLine("C", "12.0", "+20.0") + "\n",
         3, 0, 0, true},
    };
    for (const Case& c : cases) {
        // A new store and a new report for each case keep the counts of one case out of the next.
        CompactStore s;
        const VsxReport rep = parseVsx(c.text, s);
        EXPECT_EQ(rep.status, VsxReport::Status::Loaded) << c.name;
        EXPECT_EQ(rep.stars, c.stars) << c.name;
        EXPECT_EQ(rep.leftOut, c.leftOut) << c.name;
        EXPECT_EQ(rep.unreadableFields, c.unreadable) << c.name;
        EXPECT_EQ(rep.lastLineEnded, c.ended) << c.name;
    }
}

// Many blocks, several threads, plain or compressed, from a file or from memory: the same
// store.
TEST(VsxReader, CompressedAndThreadedReadingsGiveTheSameStore) {
    const std::vector<std::string> lines = splitLines(fixture());
    std::string text;
    // Repeats the sample lines until the text passes 9 million characters; the size is tested
    // between copies, so the last copy is whole. The copy number overwrites columns 2 to 7, which
    // gives each copy identifiers of its own, so blocks joined in the wrong order would show. Each
    // sample line must have at least seven characters, or substr would throw.
    for (int copy = 0; text.size() < 9'000'000; ++copy)
        for (const std::string& l : lines)
            text += l.substr(0, 1) + zeroPadded(copy % 1000000, 6) + l.substr(7) + "\r\n";
    test::TempWorkDir dir;
    dir.write("vsx.dat", text);
    dir.write("vsx.dat.gz", gzipped(text));
    CompactStore one, gz, many;
    // One thread reading from memory is the measure for the two readings that follow.
    ASSERT_EQ(parseVsx(text, one, 1).status, VsxReport::Status::Loaded);
    const VsxReport gzRep = loadVsx("vsx.dat.gz", gz, 3);
    ASSERT_EQ(gzRep.status, VsxReport::Status::Loaded);
    EXPECT_TRUE(gzRep.compressed);
    std::vector<int> told;
    // The vector has no lock, so the test relies on the progress calls coming one at a time.
    ASSERT_EQ(loadVsx("vsx.dat", many, 4, vsxColumns(), [&](int p) { told.push_back(p); }).status,
              VsxReport::Status::Loaded);
    // The progress rises through the file to its end.
    ASSERT_GT(told.size(), 1u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), 100);
    for (const CompactStore* other : {&gz, &many}) {
        ASSERT_EQ(other->size(), one.size());
        // The names lie end to end in one text and nameStart says where each begins, so both must
        // agree for the names to be the same.
        EXPECT_EQ(other->names, one.names);
        EXPECT_EQ(other->nameStart, one.nameStart);
        EXPECT_EQ(other->oid, one.oid);
        EXPECT_EQ(other->ra, one.ra);
        EXPECT_EQ(other->dec, one.dec);
        EXPECT_EQ(other->max, one.max);
        EXPECT_EQ(other->min, one.min);
        EXPECT_EQ(other->marks, one.marks);
        EXPECT_EQ(other->epoch, one.epoch);
        EXPECT_EQ(other->period, one.period);
        EXPECT_EQ(other->constellation, one.constellation);
        // Types, bands and notes are not among the columns compared above; describe compares them
        // as texts, for every 997th star to keep the test short.
        for (std::size_t i = 0; i < one.size(); i += 997)
            EXPECT_EQ(describe(*other, i), describe(one, i));
    }
}

TEST(VsxReader, DamagedOrMissingFiles) {
    const std::string text = fixture();
    CompactStore s;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut short", gzipped(text, 20)},
        {"damaged inside",
         [&] {
             std::string g = gzipped(text);
             // The gzip header written above is 10 bytes long, so bytes 20 to 39 lie in the
             // compressed data. XOR with 0x55 is certain to change each of them.
             for (std::size_t i = 20; i < 40; ++i) g[i] = static_cast<char>(g[i] ^ 0x55);
             return g;
         }()},
    };
    for (const Case& c : cases) {
        // The store is used again from case to case; what it holds after a damaged file is not
        // tested here.
        const VsxReport rep = parseVsx(c.bytes, s);
        EXPECT_EQ(rep.status, VsxReport::Status::Damaged) << c.name;
        EXPECT_NE(rep.error, "") << c.name;
    }
    // Two members one after the other read as one text, as gzip reads them.
    ASSERT_EQ(parseVsx(gzipped(text) + gzipped(text), s).status, VsxReport::Status::Loaded);
    // The sample gives nine stars, so two members give 18. A reader that stopped at the end of the
    // first member would give nine.
    EXPECT_EQ(s.size(), 18u);
    test::TempWorkDir dir;
    // The new directory has no such file. The store still held 18 stars before this call, so the
    // check below shows that a missing file empties it.
    EXPECT_EQ(loadVsx("vsx.dat", s).status, VsxReport::Status::Missing);
    EXPECT_TRUE(s.empty());
}

TEST(CompactStore, FindsNames) {
    CompactStore s;
    // The sample fills places 0 to 8, so the added star, with the name of star 0, is number 9.
    std::string text = fixture() + starLine("RR Lyr", "291.36621", "+42.78436") + "\r\n";
    ASSERT_EQ(parseVsx(text, s).status, VsxReport::Status::Loaded);
    // The search ignores case, runs of blanks and zeros after the V, so V0398 finds V398. It does
    // not match beginnings: "RR Ly" finds nothing. Several stars of one name come in the order of
    // the store.
    struct Case {
        const char* query;
        std::vector<std::uint32_t> stars;
    } cases[] = {
        {"RR Lyr", {0, 9}},  // the same name twice (a possible duplicate)
        {"rr lyr", {0, 9}},
        {"  RR   Lyr ", {0, 9}},
        {"V398 Aql", {1}},
        {"V0398 Aql", {1}},
        {"v0398 aql", {1}},
        {"ASASSN-V J060934.52-213742.6", {2}},
        {"asassn-v j060934.52-213742.6", {2}},
        {"MACHO 1.1234.56 = OGLE-LMC-123", {6}},
        {"NSV 1234", {5}},
        {"NSV 123", {}},
        {"RR Ly", {}},
        {"", {}},
        {"V0000", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(s.findName(c.query), c.stars) << c.query;

    // A name hashes as its key does, whichever way the key is made.
    for (const char* name : {"RR Lyr",
                             "rr lyr",
                             "Gaia DR3 4111834567890123456",
                             "v398 aql",
                             "v0398 aql",
                             "V0398 Aql",
                             "  RR   Lyr ",
                             "A\tB",
                             "Caf\xc3\xa9 x",
                             "V0",
                             "V00",
                             "v",
                             "",
                             " ",
                             "ZTF J201457.75+353029.4",
                             "abcdefghijklmnopqrstuvwxyz 12345",
                             "abcdefghijklmnopqrstuvwxyz  2345",
                             "abcdefghijklmnopqrstuvwxyz 123456",
                             "a b c d e f g h i j k l m n o p ",
                             "\x80\xff a"})
        EXPECT_EQ(CompactStore::nameHash(name), CompactStore::nameHash(CompactStore::nameKey(name)))
            << name;
}

// Stars placed at known distances from a centre: along its meridian (the distance is the
// difference of declination), across right ascension 0, and round the pole.
TEST(CompactStore, FindsWhatIsWithinARadius) {
    // Ten arcminutes in degrees, the unit in which within takes its radius.
    const double ten = 10.0 / 60.0;
    std::string text;
    const auto add = [&](const char* name, const std::string& ra, const std::string& dec) {
        text += starLine(name, ra, dec) + "\r\n";
    };
    add("centre", "120.00000", "+20.00000");
    // Along the meridian the distance is the difference of declination: 0.165 degrees are 9.9
    // arcminutes, and 20 - 19.83167 = 0.16833 degrees are 10.1. The two lie just inside and just
    // outside a radius of 10.
    add("9.9' north", "120.00000", "+20.16500");
    add("10.1' south", "120.00000", "+19.83167");
    add("far", "121.00000", "+20.00000");
    add("east of 0h", "0.05000", "+5.00000");
    add("west of 0h", "359.95000", "+5.00000");
    // The stars by the pole are each 0.05 degrees from it, although their right ascensions are 180
    // degrees apart. A search limited to a narrow range of right ascension would miss them.
    add("pole side a", "0.00000", "+89.95000");
    add("pole side b", "180.00000", "+89.95000");
    add("south pole", "270.00000", "-90.00000");
    CompactStore s;
    ASSERT_EQ(parseVsx(text, s).status, VsxReport::Status::Loaded);
    // The numbers are places in the store in the order of the add calls. From right ascension
    // 0.01, star 4 is about 0.04 degrees away and star 5 about 0.06, so a radius of 0.07 takes
    // both. From 359.99, star 4 is the one at 0.06, outside the radius of 0.045. A negative radius
    // finds nothing, not even a star exactly at the centre.
    struct Case {
        const char* name;
        SkyPosition centre;
        double radius;
        std::vector<std::uint32_t> stars;  // nearest first
    } cases[] = {
        {"10' round the centre", {120, 20}, ten, {0, 1}},
        {"11' takes the south one", {120, 20}, 11.0 / 60, {0, 1, 2}},
        {"across 0h", {0.01, 5}, 0.07, {4, 5}},
        {"across 0h, from the west", {359.99, 5}, 0.045, {5}},
        {"round the pole", {90, 90}, ten, {6, 7}},
        {"at the south pole", {0, -90}, ten, {8}},
        {"nothing", {200, -40}, ten, {}},
        {"a negative radius", {120, 20}, -1, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> got;
        for (const CompactStore::Near& n : s.within(c.centre, c.radius)) got.push_back(n.star);
        EXPECT_EQ(got, c.stars) << c.name;
    }
    // Each star round its own place, the one at the pole too.
    for (std::uint32_t i = 0; i < s.size(); ++i) {
        // The radius is tiny but not zero, which leaves room for rounding in the computed
        // distance.
        const auto mine = s.within(s.position(i), 1e-6);
        EXPECT_TRUE(std::any_of(mine.begin(), mine.end(), [&](const auto& n) {
            return n.star == i;
        })) << s.name(i);
    }
    const auto near = s.within({120, 20}, ten);
    ASSERT_EQ(near.size(), 2u);
    // The centre star itself comes first, so index 1 is the star to the north; distances are in
    // degrees, hence the factor 60.
    EXPECT_NEAR(near[1].distance * 60, 9.9, 1e-6);
}

// A release whose columns moved: read through the table of its ReadMe.
TEST(VsxReader, ReadsTheColumnsThatItsReadMeDescribes) {
    const auto moved = columnsFromReadMe(
        readFile(test::sourcePath("tests/catalogue/data/vsx-readme.txt")).value(), "vsx.dat");
    ASSERT_EQ(moved.error, "");
    EXPECT_EQ(moved.columns.size(), vsxColumns().size());
    // Built by the columns of the ReadMe, where fields stand one column further right than in the
    // built-in table: the name at 10 and not 9, the right ascension at 43 and not 42. Limit,
    // value, mark and band are written as one text across their neighbouring columns.
    const std::string line = test::GcvsLine()
                                 .at(1, "      35")
                                 .at(10, "RR Lyr")
                                 .at(41, "0")
                                 .at(43, "291.36621")
                                 .at(53, "+42.78436")
                                 .at(63, "RRAB")
                                 .at(95, "< 7.060:V")
                                 .at(110, "(> 1.060:V")
                                 .at(126, "2442923.4193:")
                                 .at(140, "(       0.5668378:")
                                 .str();
    CompactStore s;
    // The table has to be passed on; a reading without it would use the built-in columns.
    ASSERT_EQ(parseVsx(line, s, 1, moved.columns).stars, 1u);
    EXPECT_EQ(describe(s, 0),
              "35 \"RR Lyr\" v0 +291.36621 +42.78436 [RRAB] max <7.060: V min (>1.060: V epoch "
              "2442923.4193: period (0.5668378000 :");

    // Beside the file (compressed or not), the ReadMe decides; without one, the built-in table.
    test::TempWorkDir dir;
    // This must come before the ReadMe is written, as it checks the answer for a directory without
    // one.
    EXPECT_FALSE(vsxColumnsBeside("vsx.dat.gz").fromReadMe);
    dir.write("ReadMe", readFile(test::sourcePath("tests/catalogue/data/vsx-readme.txt")).value());
    dir.write("vsx.dat.gz", gzipped(line));
    // The description is for vsx.dat, and the compressed file name finds it as well.
    const VsxColumns beside = vsxColumnsBeside("vsx.dat.gz");
    EXPECT_TRUE(beside.fromReadMe);
    ASSERT_EQ(loadVsx("vsx.dat.gz", s, 1, beside.table()).stars, 1u);
    EXPECT_EQ(s.name(0), "RR Lyr");
    // A heading without a table beneath it cannot be used: the built-in columns are taken, and
    // readMeError says that a ReadMe was there but did not serve.
    dir.write("ReadMe", "Byte-by-byte Description of file: vsx.dat\n");
    EXPECT_FALSE(vsxColumnsBeside("vsx.dat.gz").fromReadMe);
    EXPECT_NE(vsxColumnsBeside("vsx.dat.gz").readMeError, "");

    // Each of these must be refused as a whole: no description at all, a description of a file
    // whose name only begins alike, and a table that names no position, without which no star
    // could be placed.
    struct Case {
        const char* name;
        std::string readme;
    } refused[] = {
        {"no description", "ReadMe of another catalogue\n"},
        {"another file's", "Byte-by-byte Description of file: vsxbib.dat\n---------\n"},
        {"no position",
         "Byte-by-byte Description of file: vsx.dat\n"
         "------------------------------\n   Bytes Format Units   Label\n"
         "------------------------------\n   9- 38  A30   ---     Name  Name\n"
         "------------------------------\n"},
    };
    for (const Case& c : refused) {
        const auto r = columnsFromReadMe(c.readme, "vsx.dat");
        EXPECT_NE(r.error, "") << c.name;
        // An error comes with no columns, so a half-read table cannot be used by mistake.
        EXPECT_TRUE(r.columns.empty()) << c.name;
    }
}

namespace {

// Every column and text table of two stores, and what their readings said.
void expectSameStores(const CompactStore& a, const VsxReport& ra, const CompactStore& b,
                      const VsxReport& rb, const std::string& what) {
    EXPECT_EQ(ra.stars, rb.stars) << what;
    EXPECT_EQ(ra.leftOut, rb.leftOut) << what;
    EXPECT_EQ(ra.unreadableFields, rb.unreadableFields) << what;
    EXPECT_EQ(ra.lastLineEnded, rb.lastLineEnded) << what;
    // Stops here if the counts differ, because the loops below index both stores by the size of
    // the first.
    ASSERT_EQ(a.size(), b.size()) << what;
    EXPECT_EQ(a.names, b.names) << what;
    EXPECT_EQ(a.nameStart, b.nameStart) << what;
    EXPECT_EQ(a.oid, b.oid) << what;
    EXPECT_EQ(a.ra, b.ra) << what;
    EXPECT_EQ(a.dec, b.dec) << what;
    EXPECT_EQ(a.max, b.max) << what;
    EXPECT_EQ(a.min, b.min) << what;
    EXPECT_EQ(a.marks, b.marks) << what;
    EXPECT_EQ(a.maxBand, b.maxBand) << what;
    EXPECT_EQ(a.minBand, b.minBand) << what;
    // Type, band and note numbers are compared as they are stored, so both readings must have met
    // the texts in the same order; the texts behind the numbers are compared at the end.
    EXPECT_EQ(a.typeId, b.typeId) << what;
    EXPECT_EQ(a.periodNote, b.periodNote) << what;
    EXPECT_EQ(a.constellation, b.constellation) << what;
    // Bit for bit, so that a rounding apart shows.
    ASSERT_EQ(a.epoch.size(), b.epoch.size());
    // Comparing the doubles themselves would take 0.0 and -0.0 as equal and a NaN as different
    // from itself; their bits show exactly what was stored.
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.epoch[i]),
                  std::bit_cast<std::uint64_t>(b.epoch[i]))
            << what << " star " << i;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.period[i]),
                  std::bit_cast<std::uint64_t>(b.period[i]))
            << what << " star " << i;
    }
    // Walks the three text tables in pairs. Sizes are compared first so that each number is valid
    // in both.
    for (const auto& [x, y] :
         {std::pair{&a.types, &b.types}, {&a.bands, &b.bands}, {&a.notes, &b.notes}}) {
        ASSERT_EQ(x->size(), y->size()) << what;
        for (std::uint32_t i = 0; i < x->size(); ++i) EXPECT_EQ(x->text(i), y->text(i)) << what;
    }
}

}  // namespace

// Lines read field by field where the compiled table places them give what readLine gives, for
// lines that try each field's reading: blanks, limits and marks, numbers of every form (and
// some that are not numbers), names and types of the full width, bytes beyond ASCII, lines cut
// short or running on, and tables other than the built-in one.
TEST(VsxReader, CompiledColumnsReadAsReadLine) {
    // Sets each text at its column, in the order given, and leaves the columns between blank.
    const auto line = [](std::initializer_list<std::pair<std::size_t, std::string_view>> fields) {
        test::GcvsLine l;
        for (const auto& [column, text] : fields) l.at(column, text);
        return l.str();
    };
    // The plainest complete line; it is used below cut short, lengthened, and with different line
    // ends.
    const std::string base = starLine("X", "10.00000", "+20.00000");
    // Many values sit at the edge of a range. 4294967296 is 2^32, one more than 32 unsigned bits
    // hold. 9999999999999999 is above 2^53 and has no exact double, while the fifteen nines have
    // one. A magnitude of 0.0005 is half a stored unit, and a declination of -0.000005 is half a
    // unit of position. The line cut at 55 characters keeps "+20." of its declination.
    const std::vector<std::string> lines = {
        fixture(),
        line({{1, "   9999"},
              {9, "ASASSN-V J000000.00+000000.0 ab"},
              {40, "0"},
              {42, "359.99999"},
              {52, "-89.99999"},
              {62, "EA+RS/ROT:|GCAS+UG+ELL+DSCT-xyz"}}),
        line({{1, "4294967296"}, {9, "Wide"}, {40, "3"}, {42, "  0.00000"}, {52, "+90.00000"}}),
        line({{1, "     -5"},
              {9, "Neg"},
              {40, "4"},
              {42, "180.0"},
              {52, "-0.00000"},
              {94, "<"},
              {95, "-1.500"},
              {101, ":"},
              {102, "TESS"},
              {109, "("},
              {110, ">"},
              {111, "99.999"},
              {117, ":"},
              {118, "Hp"}}),
        line({{1, "      1"},
              {9, "Forms"},
              {40, "x"},
              {42, "1.5e2"},
              {52, "+.5"},
              {95, "12."},
              {111, ".5"},
              {125, "2.4e6"},
              {139, ">"},
              {140, "1234567890.123456"},
              {156, "/N"}}),
        line({{1, "      2"},
              {9, "Odd"},
              {40, "1"},
              {42, "12 .3"},
              {52, "+1"},
              {95, "1.2.3"},
              {111, "-"},
              {125, "2452202.7580"},
              {137, ":"},
              {139, "("},
              {140, "+0.1234567890123"}}),
        line({{1, "      3"},
              {9, "Fifteen"},
              {42, "123.45678"},
              {52, "-12.34567"},
              {125, "1234567.8901234"},
              {140, "999999999999999"},
              {156, "2"}}),
        line({{1, "      4"},
              {9, "Sixteen"},
              {42, "123.45678"},
              {52, "-12.34567"},
              {125, "123456.78901234"},
              {140, "9999999999999999"}}),
        line({{1, "      5"},
              {9, "Caf\xc3\xa9 \x7f\xff"},
              {42, "\t10.00000"},
              {52, "+20.00000\t"},
              {62, "\xc3\xa9"},
              {95, "1e999"},
              {111, "nan"},
              {125, "-0.0"},
              {140, "inf"}}),
        line({{1, "      6"}, {9, "Cut"}, {42, "10.00000"}, {52, "+20.0"}}),
        base.substr(0, 55),
        base + std::string(300, ' ') + "tail beyond every field",
        line({{1, "      7"},
              {9, "Tiny"},
              {42, "0.000001"},
              {52, "-0.000005"},
              {95, "0.0005"},
              {111, "-0.0005"},
              {140, "0.00000000001"}}),
        line({{1, "      8"},
              {9, "123456789012345678901234567890"},
              {42, "300.00000"},
              {52, "+45.00000"},
              {62, "123456789012345678901234567890"},
              {102, "ABCDEF"},
              {118, "abcdef"},
              {156, "*:)"}}),
        // Usual forms at their edges, which the built-in layout's own reading takes itself.
        line({{1, "    +12"},
              {9, "v0398  aql"},
              {40, "7"},
              {42, "360.00000"},
              {52, "-0.00000"},
              {62, "rrab"},
              {92, "xy"},
              {95, "12."},
              {101, ":"},
              {102, "V"},
              {111, ".5"},
              {118, "V"},
              {125, "-0.0"},
              {140, "0.00000000001"}}),
        line({{1, "0000099"},
              {9, "Lower case survey j1234"},
              {40, "2"},
              {42, "    0.001"},
              {52, "+90.0"},
              {62, "  EA  /  DM "},
              {94, ">"},
              {95, "0.0005"},
              {109, "("},
              {110, "<"},
              {111, "-1.5"},
              {125, "2452202.758"},
              {139, "<"},
              {140, "123456789012345"}}),
        "   \t  ",
        "",
    };
    // The first entry is the whole sample file with its own line ends, so an entry may bring
    // several lines.
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    text += base + "\r" + base + "\r\n" + base;  // CR, CR LF and no end

    // The built-in table, a ReadMe's, and tables of unusual make: a field named twice (the
    // last decides), a number read as a text, marks as numbers, a field past the padded room.
    const auto readme = columnsFromReadMe(
        readFile(test::sourcePath("tests/catalogue/data/vsx-readme.txt")).value(), "vsx.dat");
    ASSERT_EQ(readme.error, "");
    // Works on copies, since the built-in table is shared. Max is named again at columns 111 to
    // 116, where the built-in layout has the minimum, and the name again with 12 characters; both
    // ways of reading must let the later entry win.
    std::vector<Column> twice(vsxColumns().begin(), vsxColumns().end());
    twice.push_back({Field::Max, 111, 116, ColumnKind::Number});
    twice.push_back({Field::Name, 9, 20, ColumnKind::Text});
    std::vector<Column> kinds(vsxColumns().begin(), vsxColumns().end());
    // Asks for readings that the usual table never has: a digit read as text, limit marks read as
    // numbers, a type read as a mark and an epoch without its flags. What comes out matters less
    // than that both ways give the same.
    for (Column& c : kinds) {
        if (c.field == Field::Variability) c.kind = ColumnKind::Text;
        if (c.field == Field::MaxLimit || c.field == Field::PeriodLimit)
            c.kind = ColumnKind::Number;
        if (c.field == Field::Type) c.kind = ColumnKind::Mark;
        if (c.field == Field::Epoch) c.flags = kNoColumnFlags;
    }
    std::vector<Column> far(vsxColumns().begin(), vsxColumns().end());
    far.push_back({Field::PeriodNote, 330, 360, ColumnKind::Text});
    // Every table here is read in both compiled ways, with one thread and with three.
    const struct {
        const char* name;
        ColumnTable table;
    } tables[] = {
        {"built-in", vsxColumns()}, {"ReadMe", readme.columns}, {"a field twice", twice},
        {"other kinds", kinds},     {"past the room", far},
    };
    // The usual way (for the built-in table, its own reading of those columns) and the table
    // compiled, each against readLine.
    for (const auto& t : tables) {
        for (const VsxLineWay way : {VsxLineWay::Compiled, VsxLineWay::Table}) {
            for (unsigned threads : {1u, 3u}) {
                // Both stores are new for each turn and both readings use the same number of
                // threads, so a difference can come only from the way the lines are read.
                CompactStore compiled, general;
                const VsxReport rc = parseVsx(text, compiled, threads, t.table, way);
                const VsxReport rg = parseVsx(text, general, threads, t.table, VsxLineWay::General);
                ASSERT_EQ(rc.status, VsxReport::Status::Loaded);
                ASSERT_EQ(rg.status, VsxReport::Status::Loaded);
                // Guards against an empty success: two readings that left out nearly every line
                // would also agree.
                EXPECT_GT(rc.stars, 10u) << t.name;
                expectSameStores(compiled, rc, general, rg,
                                 std::string(t.name) +
                                     (way == VsxLineWay::Table ? ", table" : ", usual") +
                                     ", threads " + std::to_string(threads));
            }
        }
    }
}

// The constellation found from a star's position (through cells learnt from the boundaries)
// is the one the boundaries give that position, all over the sky and in crowds of stars a few
// arcseconds apart, some of them across a boundary; the sky's edges too.
TEST(VsxReader, ConstellationsAreThoseOfTheBoundaries) {
    // A fixed start value makes a failure come again on the next run. The multiplication wraps at
    // 64 bits, which is defined for unsigned numbers and is part of the generator.
    std::uint64_t state = 2024;
    const auto uniform = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the upper 53 bits, as many as a double holds exactly, and scales them by 2^-53, so
        // the result is at least 0 and below 1.
        return static_cast<double>(state >> 11) * 0x1.0p-53;
    };
    const auto place = [](double deg, bool sign) {
        char b[16];
        // Both forms are nine characters wide, which fits the columns of right ascension and
        // declination and leaves room in the buffer of 16. Declinations carry their sign.
        std::snprintf(b, sizeof b, sign ? "%+9.5f" : "%9.5f", deg);
        return std::string(b);
    };
    std::string text;
    const auto add = [&](double ra, double dec) {
        // Stars scattered about a point near the edge of the sky may fall outside it; they are
        // moved to the edge and not round to the other side. The upper limit of 359.99999 keeps
        // the printed value from rounding up to 360.00000.
        text += starLine("S", place(std::clamp(ra, 0.0, 359.99999), false),
                         place(std::clamp(dec, -90.0, 90.0), true)) +
                "\n";
    };
    // The arcsine spreads the stars evenly over the sphere's surface; a declination drawn evenly
    // in degrees would crowd them at the poles. 57.2957795 turns radians into degrees.
    for (int i = 0; i < 60000; ++i) add(uniform() * 360, std::asin(2 * uniform() - 1) * 57.2957795);
    // Each crowd has 40 stars within 0.01 degrees, or 36 arcseconds, of its centre in each
    // coordinate, close enough for many to share a cell.
    for (int c = 0; c < 2000; ++c) {
        const double ra = uniform() * 360, dec = std::asin(2 * uniform() - 1) * 57.2957795;
        for (int i = 0; i < 40; ++i)
            add(ra + (uniform() - 0.5) * 0.02, dec + (uniform() - 0.5) * 0.02);
    }
    for (const double dec : {-90.0, -89.99999, 0.0, 89.99999, 90.0})
        for (const double ra : {0.0, 90.0, 180.0, 359.99999}) add(ra, dec);
    CompactStore s;
    ASSERT_EQ(parseVsx(text, s, 3).status, VsxReport::Status::Loaded);
    // That is 140,020 stars. Were a line left out, its position would go untested, so the full
    // count is required.
    ASSERT_EQ(s.size(), 60000u + 2000u * 40u + 20u);
    const ConstellationFinder& boundaries = ConstellationFinder::standard();
    std::size_t differ = 0;
    // The boundaries are asked about the position as stored, rounded to 0.00001 degree, and not
    // about the one drawn, since rounding can carry a star over a boundary. Each difference is
    // counted, but only the first five are reported.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s.constellation[i] != boundaries.at(s.position(i)) && ++differ <= 5)
            ADD_FAILURE() << "star " << i << " at " << s.position(i).ra << " " << s.position(i).dec;
    EXPECT_EQ(differ, 0u);
}

// The store's indexes are sorted by a radix sort shared among threads: stable on the bits
// asked for, whatever the count of keys and threads.
TEST(CompactStore, RadixSortIsStableOnItsBits) {
    // The same kind of generator as above, here with its whole 64 bits in use. The low bits of
    // such a generator repeat after short periods, so the function mixes higher bits into them.
    std::uint64_t state = 12345;
    const auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state ^ (state >> 29);
    };
    // Includes no keys at all, a count that one thread handles easily, and one large enough to be
    // worth sharing.
    for (const std::size_t n : {std::size_t{0}, std::size_t{1000}, std::size_t{300'000}}) {
        // Only the bits from lowBit upwards decide the order; the bits below must keep their order
        // of arrival.
        for (const int lowBit : {27, 32, 60}) {
            std::vector<std::uint64_t> keys(n), scratch(n);
            // Few distinct high bits, so that many keys tie on them.
            for (std::uint64_t& k : keys) k = (next() % 50) << 58 | (next() & ((1ull << 58) - 1));
            std::vector<std::uint64_t> expected = keys;
            // The standard stable sort, comparing only the bits asked for, gives the one order
            // that is correct, ties included.
            std::stable_sort(expected.begin(), expected.end(),
                             [&](auto a, auto b) { return (a >> lowBit) < (b >> lowBit); });
            for (const unsigned threads : {1u, 5u}) {
                // Each run gets its own copy because the sort overwrites the keys. The scratch
                // room must hold n keys as well; what a former run left in it does not matter.
                std::vector<std::uint64_t> k = keys;
                const std::uint64_t* sorted =
                    parallelRadixSort(k.data(), scratch.data(), n, lowBit, threads);
                // The result is read through the returned pointer and not from k, so the test does
                // not depend on which of the two buffers it ends in. Whole keys are compared, so
                // two tied keys in the wrong order are seen by their lower bits.
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sorted))
                    << n << " keys, from bit " << lowBit << ", " << threads << " threads";
            }
        }
    }
}
