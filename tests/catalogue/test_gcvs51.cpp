// SPDX-License-Identifier: GPL-3.0-or-later
// The current GCVS edition (5.1, "|"-separated columns) read beside the 2013 layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "catalogue/gcvs_reader.h"
#include "catalogue/textutil.h"
#include "support/tempdir.h"

using namespace taliven;

namespace {

// Feeds 5.1 lines, whole or deliberately spoiled, to the GCVS parser and checks what ends up in
// the catalogue and in the load report. The helpers read fixture files, cut them into lines, join
// chosen lines back into a text and overwrite single columns of a good line. The tests then cover
// telling the editions apart, reading the fields, matching the records of the two layouts bit for
// bit, counting lines left out, progress, capacity, and the check of a whole file before it is
// taken into use. Each test fills its own catalogues, so no test depends on another having run.
std::string fixture(const std::string& name) {
    return readFile(test::sourcePath("tests/catalogue/data/" + name)).value();
}

std::vector<std::string> fixtureLines(const std::string& name) {
    return splitLines(fixture(name));
}

// Every line gets a CR LF, the last one too, so a text built here ends in a complete line. A case
// about a missing line end has to cut the text itself.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// Comparing doubles with == takes 0.0 and -0.0 for equal, which would hide a lost sign at 0
// degrees of declination; the raw 64 bits tell them apart.
std::uint64_t bits(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// A real 5.1 line (R And) with one column replaced.
std::string rAndWith(std::size_t column, std::string_view text) {
    std::string l = fixtureLines("gcvs51-five-stars.txt")[0];
    // Columns count from 1 and string positions from 0, hence the minus 1. As many characters go
    // out as come in, so the columns behind keep their places: "99" at column 1 changes columns 1
    // and 2 alone.
    l.replace(column - 1, text.size(), text);
    return l;
}

}  // namespace

TEST(Gcvs51, EditionIsToldFromTheFile) {
    const std::vector<std::string> five = fixtureLines("gcvs51-five-stars.txt");
    const std::string header51 = fixtureLines("gcvs51-edges.txt")[0];
    const std::string header2013 = fixtureLines("gcvs2013-edges.dat")[0];
    std::string star2013 = fixtureLines("gcvs2013-edges.dat")[2];
    // One 5.1 star line is enough to name its edition, but a header alone is not: "GCVS 5.1" with
    // no star line is Unknown. The 2013 layout needs its header, so its star lines alone are
    // Unknown too.
    struct Case {
        const char* name;
        std::string text;
        GcvsEdition edition;
    } cases[] = {
        {"2013 header", joined({header2013, "----", star2013}), GcvsEdition::Gcvs2013},
        {"5.1 header and stars", joined({header51, five[0], five[1]}), GcvsEdition::Gcvs51},
        {"5.1 stars without a header", joined({five[0]}), GcvsEdition::Gcvs51},
        {"5.1 header, rule, stars", joined({header51, std::string(236, '-'), five[2]}),
         GcvsEdition::Gcvs51},
        {"a header without star lines", joined({"GCVS 5.1"}), GcvsEdition::Unknown},
        {"a 5.1 header holding \"Min II\" at 76-81 as well", joined({header51, five[3]}),
         GcvsEdition::Gcvs51},
        {"empty file", "", GcvsEdition::Unknown},
        {"older edition", "older edition header\r\nline\r\n", GcvsEdition::Unknown},
        {"2013 star lines without their header", joined({star2013, star2013}),
         GcvsEdition::Unknown},
        {"LF and CR line ends", header51 + "\n" + five[0] + "\r", GcvsEdition::Gcvs51},
    };
    // The edition, the yes-or-no check and the loader must agree on each text; otherwise a file
    // could pass the check and then be refused on loading.
    for (const Case& c : cases) {
        EXPECT_EQ(gcvsEdition(c.text), c.edition) << c.name;
        EXPECT_EQ(looksLikeGcvsFile(c.text), c.edition != GcvsEdition::Unknown) << c.name;
        Catalogue cat;
        const LoadReport rep = parseGcvs(c.text, cat);
        // A text of no known edition is refused as TooOld, the empty file included.
        EXPECT_EQ(rep.status,
                  c.edition == GcvsEdition::Unknown ? LoadStatus::TooOld : LoadStatus::Loaded)
            << c.name;
        // Headers and the rule of dashes hold no star, yet they must not be reported as lines left
        // out.
        EXPECT_EQ(leftOutMessage(rep, true), "") << c.name;
    }
}

// Five lines of the real edition, read as its column description gives them.
TEST(Gcvs51, ReadsTheRealLines) {
    // Zero in a numeric column stands for a field the line leaves empty, such as the second
    // minimum of R And. The declination parts each carry the sign: CI Aql is -1, -28, -38.9, so
    // that adding them up needs no separate sign.
    struct Expected {
        const char* key;
        double ras, decd, decm, decs;
        const char* type;
        double max, min, min2, epoch, year, period, rise;
        const char* sp;
    } expected[] = {
        {"ANDR ", 1.95, 38, 34, 37.3, "M", 5.8, 15.2, 0, 53820., 0, 409.2, 38, "S3,5e-S8,8e(M7e)"},
        {"ANDRT ", 10.10, 53, 1, 33.0, "EA/RS", 8.97, 9.83, 9.28, 51421.737, 0, 0.6289216, 17,
         "F8V+K1"},
        {"ANDAW ", 36.32, 45, 20, 35.1, "SR:", 12.4, 13.2, 0, 0, 0, 330., 0, ""},
        {"AQLCI ", 3.56, -1, -28, -38.9, "NR+EA", 8.5, 16.2, 0, 51670., 2000, 0, 0, "pec(e)"},
        {"CYGGK ", 34.51, 39, 36, 35.9, "RV", 13.4, 15.0, 0, 27900.1, 0, 79.75, 25, ""},
    };
    const std::string five = fixture("gcvs51-five-stars.txt");
    const std::string header = fixtureLines("gcvs51-edges.txt")[0] + "\r\n";
    // The same five lines are read without and with a header in front; the header must change
    // neither the count nor any record.
    for (const std::string& text : {five, header + five}) {
        Catalogue cat;
        const LoadReport rep = parseGcvs(text, cat);
        ASSERT_EQ(rep.status, LoadStatus::Loaded);
        EXPECT_EQ(rep.edition, GcvsEdition::Gcvs51);
        ASSERT_EQ(rep.count, 5);
        for (const Expected& e : expected) {
            // The key is the constellation's abbreviation in capitals, the name without inner
            // blanks, and one closing blank.
            const int n = cat.lookup(e.key);
            // Stars are numbered from 1, so the test must stop here before an index that names no
            // star is used.
            ASSERT_GT(n, 0) << e.key;
            const variable& v = cat[n];
            EXPECT_DOUBLE_EQ(v.RAs, e.ras) << e.key;
            EXPECT_EQ(v.DecD, e.decd) << e.key;
            EXPECT_EQ(v.DecM, e.decm) << e.key;
            EXPECT_DOUBLE_EQ(v.DecS, e.decs) << e.key;
            EXPECT_EQ(v.VarType, e.type) << e.key;
            EXPECT_DOUBLE_EQ(v.MagMax, e.max) << e.key;
            EXPECT_DOUBLE_EQ(v.MagMin, e.min) << e.key;
            EXPECT_DOUBLE_EQ(v.MagMin2, e.min2) << e.key;
            EXPECT_DOUBLE_EQ(v.Epoch, e.epoch) << e.key;
            // Year and epoch do not exclude each other: CI Aql has both 2000 and 51670, while the
            // other four lines have no year.
            EXPECT_EQ(v.Year, e.year) << e.key;
            EXPECT_DOUBLE_EQ(v.Period, e.period) << e.key;
            EXPECT_EQ(v.RiseOrEclipse, e.rise) << e.key;
            EXPECT_EQ(v.SpType, e.sp) << e.key;
        }
        const variable& r = cat[cat.lookup("ANDR ")];
        EXPECT_EQ(r.Constel, 1);
        EXPECT_EQ(r.RAh, 0);
        EXPECT_EQ(r.RAm, 24);
        // RA is in decimal hours and Dec in decimal degrees. Here 0 + 24/60 + 1.95/3600 gives
        // about 0.400542 hours, and 38 + 34/60 + 37.3/3600 gives about 38.577028 degrees.
        EXPECT_DOUBLE_EQ(r.RA, (0 + 24 / 60.0) + 1.95 / 3600.0);
        EXPECT_DOUBLE_EQ(r.Dec, (38 + 34 / 60.0) + 37.3 / 3600.0);
    }
}

// The hand-made edge cases: signs at 0 degrees, amplitudes, a nova known by its year, an
// eclipsing star with its second minimum and duration, an uncertain period, names of 5 and 6
// characters.
TEST(Gcvs51, ReadsTheEdgeCases) {
    Catalogue cat;
    const LoadReport rep = parseGcvs(fixture("gcvs51-edges.txt"), cat);
    ASSERT_EQ(rep.status, LoadStatus::Loaded);
    ASSERT_EQ(rep.count, 7);
    EXPECT_EQ(leftOutMessage(rep, true), "");

    const variable& south = cat[cat.lookup("AQLV0999 ")];
    // At 0 degrees the sign survives only as a negative zero, which compares equal to 0; signbit
    // is what shows it. The full value is -(25/60 + 12/3600) = -0.42.
    EXPECT_TRUE(std::signbit(south.DecD));
    EXPECT_EQ(south.DecM, -25);
    EXPECT_DOUBLE_EQ(south.Dec, -(25 / 60.0 + 12 / 3600.0));
    const variable& north = cat[cat.lookup("ORIEP ")];
    EXPECT_FALSE(std::signbit(north.DecD));
    EXPECT_DOUBLE_EQ(north.Dec, 15 / 60.0 + 30 / 3600.0);
    EXPECT_EQ(north.MagMax, 10.5);  // an uncertainty mark beside the value
    EXPECT_EQ(north.MagMin, 11.6);  // a limit mark beside the value

    const variable& amplitudes = cat[cat.lookup("CASTX ")];
    // The record holds minima as magnitudes even where the line gives amplitudes, so readers of a
    // record need not know which form the file used.
    EXPECT_DOUBLE_EQ(amplitudes.MagMin, 13.7);
    EXPECT_DOUBLE_EQ(amplitudes.MagMin2, 12.2);

    const variable& nova = cat[cat.lookup("CYGV1500 ")];
    // A nova dated by its year alone keeps epoch and period at 0; the year must not slip into the
    // epoch.
    EXPECT_EQ(nova.Year, 1975);
    EXPECT_EQ(nova.Epoch, 0);
    EXPECT_EQ(nova.Period, 0);

    const variable& eclipsing = cat[cat.lookup("CASRZ ")];
    EXPECT_EQ(eclipsing.VarType, "EA/SD");
    EXPECT_DOUBLE_EQ(eclipsing.MagMin2, 6.22);
    EXPECT_DOUBLE_EQ(eclipsing.Epoch, 43200.3063);
    EXPECT_DOUBLE_EQ(eclipsing.Period, 1.1952499);
    // For an eclipsing star this field holds the duration of the eclipse; for others, such as R
    // And with 38, it holds the rise.
    EXPECT_EQ(eclipsing.RiseOrEclipse, 9);

    const variable& uncertain = cat[cat.lookup("PERV0420 ")];
    // The mark of uncertainty is dropped and the number kept, so the record alone does not show
    // that this period is doubtful.
    EXPECT_EQ(uncertain.Period, 330);
    EXPECT_TRUE(std::signbit(uncertain.DecD));

    const int six = cat.lookup("SGRV10001 ");
    ASSERT_GT(six, 0);
    EXPECT_EQ(cat[six].Name, "V10001");
    EXPECT_EQ(cat[six].Constel, 72);
    EXPECT_DOUBLE_EQ(cat[six].RAs, 1.25);
    EXPECT_DOUBLE_EQ(cat[six].DecS, -2.5);
}

// The same stars written in the 2013 layout give the same records, to the bit, so every part of
// the program that reads a record (rows, search, exports, maxima) treats them alike.
TEST(Gcvs51, SameStarsInThe2013LayoutGiveTheSameRecords) {
    Catalogue c51, c2013;
    ASSERT_EQ(parseGcvs(fixture("gcvs51-edges.txt"), c51).edition, GcvsEdition::Gcvs51);
    const LoadReport old = parseGcvs(fixture("gcvs2013-edges.dat"), c2013);
    ASSERT_EQ(old.edition, GcvsEdition::Gcvs2013);
    ASSERT_EQ(old.count, 6);  // the 2013 layout has no room for a 6-character name
    using D = double variable::*;
    // Pointers to members let one loop compare all fifteen numbers; a number added to the record
    // has to be added here to be compared.
    const D numbers[] = {&variable::RAh,    &variable::RAm,           &variable::RAs,
                         &variable::DecD,   &variable::DecM,          &variable::DecS,
                         &variable::RA,     &variable::Dec,           &variable::MagMax,
                         &variable::MagMin, &variable::MagMin2,       &variable::Epoch,
                         &variable::Period, &variable::RiseOrEclipse, &variable::Year};
    // Records are paired by position, so both fixtures must list the six shared stars in the same
    // order, with the star of the 6-character name last in the 5.1 file.
    for (int n = 1; n <= old.count; ++n) {
        const variable &a = c51[n], &b = c2013[n];
        const std::string who = c2013.designation(n);
        EXPECT_EQ(a.Constel, b.Constel) << who;
        EXPECT_EQ(a.Name, b.Name) << who;
        EXPECT_EQ(a.VarType, b.VarType) << who;
        EXPECT_EQ(a.SpType, b.SpType) << who;
        for (D f : numbers) EXPECT_EQ(bits(a.*f), bits(b.*f)) << who;
    }
    // A value known beforehand guards against both layouts agreeing on the same wrong number.
    EXPECT_EQ(c2013[c2013.lookup("CASRZ ")].RiseOrEclipse, 9);
}

TEST(Gcvs51, LinesThatCannotBeReadAreLeftOutAndCounted) {
    const std::string header = fixtureLines("gcvs51-edges.txt")[0];
    const std::vector<std::string> five = fixtureLines("gcvs51-five-stars.txt");
    std::string shifted = five[1];
    // The added blank pushes everything from the 31st character one column to the right, so the
    // separators no longer stand where the layout wants them.
    shifted.insert(30, " ");
    std::string noBar = five[2];
    noBar[40] = ' ';
    // A bad line costs only itself: its neighbours still load. Unreadable lines and constellation
    // numbers outside the range are counted apart, and blank lines are not counted at all. A line
    // cut at 160 characters still holds every field a record needs; one cut at 100 does not.
    struct Case {
        const char* name;
        std::vector<std::string> stars;
        int count, unreadable, badConstellation;
    } cases[] = {
        {"cut in the middle of the last line", {five[0], five[1].substr(0, 100)}, 1, 1, 0},
        {"cut after the spectral type: every field there",
         {five[0], five[1].substr(0, 160)},
         2,
         0,
         0},
        {"a field shifted by one column", {five[0], shifted, five[3]}, 2, 1, 0},
        {"a separator missing", {five[3], noBar}, 1, 1, 0},
        {"a separator missing in the first star line", {noBar, five[3]}, 1, 1, 0},
        {"a constellation number outside 1..88", {rAndWith(1, "99"), five[4]}, 1, 0, 1},
        {"a constellation number that is not a number", {five[0], rAndWith(1, "x1")}, 1, 0, 1},
        {"blank lines", {five[0], "", "   ", five[4]}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines{header};
        lines.insert(lines.end(), c.stars.begin(), c.stars.end());
        Catalogue cat;
        const LoadReport rep = parseGcvs(joined(lines), cat);
        EXPECT_EQ(rep.status, LoadStatus::Loaded) << c.name;
        EXPECT_EQ(rep.count, c.count) << c.name;
        EXPECT_EQ(rep.unreadable, c.unreadable) << c.name;
        EXPECT_EQ(rep.badConstellation, c.badConstellation) << c.name;
    }

    // Numeric fields that are not numbers read as 0; the star stays.
    const variable v = parseStarLine51(
        rAndWith(54, "abc   ").replace(111, 16, "409.2x          ").replace(131, 3, "3 8"));
    // The chained replace calls count from 0, unlike rAndWith: position 111 is column 112, the
    // period, and 131 is column 132. A field must be a number as a whole, so "409.2x" is not read
    // as 409.2, nor "3 8" as 3 or 38.
    EXPECT_EQ(v.Name, "R");
    EXPECT_EQ(v.MagMax, 0);
    EXPECT_EQ(v.Period, 0);
    EXPECT_EQ(v.RiseOrEclipse, 0);
    EXPECT_DOUBLE_EQ(v.MagMin, 15.2);

    Catalogue cat;
    const LoadReport rep =
        parseGcvs(joined({header, five[0], five[1].substr(0, 100), rAndWith(1, "99")}), cat);
    // The message adds the kinds up: one line cut short and one constellation number 99 make 2. It
    // lists all the possible reasons, whichever of them occurred.
    EXPECT_EQ(leftOutMessage(rep, true),
              "2 lignes du catalogue ont été ignorées (ligne incomplète ou illisible, numéro de "
              "constellation hors de 1..88 ou plus de 100000 étoiles).");
    EXPECT_EQ(leftOutMessage(rep, false),
              "2 catalogue lines were left out (line cut short or unreadable, constellation "
              "number outside 1..88 or more than 100000 stars).");
}

// The bar follows the bytes read, up to full at the last line, whatever the number of stars.
TEST(Gcvs51, ProgressIsFullAtTheLastLine) {
    std::vector<std::string> lines{fixtureLines("gcvs51-edges.txt")[0]};
    const std::string star = fixtureLines("gcvs51-five-stars.txt")[4];
    for (int i = 0; i < 300; ++i) lines.push_back(star);
    Catalogue cat;
    std::vector<int> seen;
    parseGcvs(joined(lines), cat, [&](int p) { seen.push_back(p); });
    ASSERT_FALSE(seen.empty());
    // Were the bar to count stars against the capacity of 100000, these 300 would leave it near 0.
    EXPECT_EQ(seen.back(), 100);
    // Each percentage is reported at most once and the bar never steps back.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_LT(seen.front(), 5);
}

TEST(Gcvs51, CapacityHolds) {
    std::string text = fixtureLines("gcvs51-edges.txt")[0] + "\r\n";
    const std::string star = fixtureLines("gcvs51-five-stars.txt")[0] + "\r\n";
    text.reserve(text.size() + star.size() * (Catalogue::Capacity + 3));
    // The same star is repeated on purpose: duplicates are stored like other stars, so they fill
    // the catalogue.
    for (int i = 0; i < Catalogue::Capacity + 3; ++i) text += star;
    Catalogue cat;
    const LoadReport rep = parseGcvs(text, cat);
    EXPECT_EQ(rep.count, Catalogue::Capacity);
    // The surplus is counted rather than stored, and stars already loaded stay.
    EXPECT_EQ(rep.overCapacity, 3);
}

// The check a fetched catalogue passes before it replaces the one on disk, for either layout.
TEST(CatalogueFileCheck, WholeFilesOfEitherLayoutWithEnoughStars) {
    const std::string five = fixture("gcvs51-five-stars.txt");
    const std::string old = fixture("gcvs2013-edges.dat");
    const std::string header = fixtureLines("gcvs51-edges.txt")[0] + "\r\n";
    const std::string twoHeaders = fixtureLines("gcvs2013-edges.dat")[0] + "\r\n--\r\n";
    // The check is stricter than the loader. A 5.1 line cut at 200 characters still counts as a
    // star, 5 + 1 = 6, but makes the file Incomplete, whereas a 2013 line may end early if its
    // line end is there. As many stars as the catalogue in use is enough; no star at all is
    // FewerStars even against 0.
    struct Case {
        const char* name;
        std::string data;
        int inUse;
        CatalogueFileVerdict verdict;
        int stars;
    } cases[] = {
        {"5.1 file", header + five, 5, CatalogueFileVerdict::Whole, 5},
        {"2013 file", old, 0, CatalogueFileVerdict::Whole, 6},
        {"last line without its end", five.substr(0, five.size() - 2), 0,
         CatalogueFileVerdict::Incomplete, 5},
        {"cut inside a 5.1 line", five.substr(0, five.size() - 150), 0,
         CatalogueFileVerdict::Incomplete, 4},
        {"2013 file cut inside its last line", old.substr(0, old.size() - 40), 0,
         CatalogueFileVerdict::Incomplete, 6},
        {"2013 line without its trailing columns (blanks left out)",
         old + std::string(old, old.rfind('\n', old.size() - 3) + 1, 120) + "\r\n", 0,
         CatalogueFileVerdict::Whole, 7},
        {"5.1 line cut after the spectral type", five + five.substr(0, 200) + "\r\n", 0,
         CatalogueFileVerdict::Incomplete, 6},
        {"a line left out", five + rAndWith(1, "00") + "\r\n", 0, CatalogueFileVerdict::Incomplete,
         5},
        {"fewer stars than the catalogue in use", five, 47969, CatalogueFileVerdict::FewerStars, 5},
        {"headers and no star", twoHeaders, 0, CatalogueFileVerdict::FewerStars, 0},
        {"an HTML page", "<html><body>Maintenance</body></html>\r\n", 0,
         CatalogueFileVerdict::UnknownLayout, 0},
        {"empty", "", 0, CatalogueFileVerdict::UnknownLayout, 0},
    };
    for (const Case& c : cases) {
        const CatalogueFileCheck check = checkCatalogueFile(c.data, c.inUse);
        EXPECT_EQ(check.verdict, c.verdict) << c.name;
        EXPECT_EQ(check.stars, c.stars) << c.name;
        EXPECT_EQ(check.whole(), c.verdict == CatalogueFileVerdict::Whole) << c.name;
    }
}
