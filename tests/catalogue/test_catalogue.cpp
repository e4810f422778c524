// SPDX-License-Identifier: GPL-3.0-or-later
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/gcvs_reader.h"
#include "catalogue/textutil.h"
#include "gcvs_line.h"
#include "support/tempdir.h"

using namespace taliven;
using taliven::test::gcvsHeader;
using taliven::test::GcvsLine;

namespace {

// Builds small catalogues in fixed columns and checks how they are read, indexed and reported.
// Lines go through parseStarLine alone, or through parseGcvs and loadGcvs into a Catalogue, whose
// fields, load report and lookups are then compared with expected values. Stars are numbered from
// 1 in the order they were accepted, and a lookup gives 0 when nothing matches. Tests that call
// add themselves call sortIndex before looking up; those that parse a text look up directly. The
// text built here has two header lines before the stars, so an empty list still makes a loadable
// catalogue.
std::string catalogueText(std::initializer_list<std::string> stars) {
    std::string s = gcvsHeader() + "\r\n" + "second header\r\n";
    for (const auto& l : stars) s += l + "\r\n";
    return s;
}

// Fills only the constellation, name and type columns; the gaps between them are blanks, and the
// line ends with the type, so magnitudes, epoch and period are absent.
std::string star(const char* constel, const char* name, const char* type = "RRAB") {
    return GcvsLine().at(1, constel).at(9, name).at(38, type).str();
}

}  // namespace

TEST(StarLine, ReadsEveryColumn) {
    // Position fields touch: right ascension fills columns 21-28 and the declination's sign
    // follows at 29, so a width wrong by one would take a neighbour's character.
    std::string line = GcvsLine()
                           .at(1, "52")
                           .at(9, "RR")
                           .at(21, "192527.9")
                           .at(29, "+424703")
                           .at(38, "RRAB/BL")
                           .at(50, " 7.06")
                           .at(60, " 8.12")
                           .at(74, " 9.00")
                           .at(88, "42947.1250")
                           .at(101, "1901")
                           .at(108, "0.56686776")
                           .at(134, "A5.0-F7.0")
                           .str();
    variable v = parseStarLine(line);
    EXPECT_EQ(v.Constel, 52);
    EXPECT_EQ(v.Name, "RR");
    EXPECT_EQ(v.RAh, 19);
    EXPECT_EQ(v.RAm, 25);
    EXPECT_DOUBLE_EQ(v.RAs, 27.9);
    EXPECT_EQ(v.DecD, 42);
    EXPECT_EQ(v.DecM, 47);
    EXPECT_EQ(v.DecS, 3);
    EXPECT_EQ(v.VarType, "RRAB/BL");
    EXPECT_DOUBLE_EQ(v.MagMax, 7.06);
    EXPECT_DOUBLE_EQ(v.MagMin, 8.12);
    EXPECT_DOUBLE_EQ(v.MagMin2, 9.0);
    EXPECT_DOUBLE_EQ(v.Epoch, 42947.125);
    EXPECT_EQ(v.Year, 1901);
    EXPECT_DOUBLE_EQ(v.Period, 0.56686776);
    EXPECT_EQ(v.SpType, "A5.0-F7.0");
    // Right ascension is in decimal hours, not degrees: 19 + 25/60 + 27.9/3600 = 19.424417.
    // Declination is in degrees: 42 + 47/60 + 3/3600 = 42.784167.
    EXPECT_DOUBLE_EQ(v.RA, (19 + 25 / 60.0) + 27.9 / 3600.0);
    EXPECT_DOUBLE_EQ(v.Dec, (42 + 47 / 60.0) + 3 / 3600.0);
}

TEST(StarLine, SignsMarksAndAmplitudes) {
    // The degrees are -0.0, which compares equal to 0, so only signbit can show that the sign was
    // kept. The minutes carry it too, as -30, and the sum gives -0.5.
    variable south = parseStarLine(GcvsLine().at(1, "01").at(29, "-003000").str());
    EXPECT_TRUE(std::signbit(south.DecD));
    EXPECT_EQ(south.DecM, -30);
    EXPECT_DOUBLE_EQ(south.Dec, -0.5);

    // An opening parenthesis before a minimum marks it as an amplitude, which is added to the
    // maximum: 11.2 + 2.5 = 13.7 and 11.2 + 1.0 = 12.2.
    variable amp = parseStarLine(GcvsLine()
                                     .at(1, "01")
                                     .at(50, " 11.2")
                                     .at(59, "(")
                                     .at(60, "  2.5")
                                     .at(72, "(")
                                     .at(74, "  1.0")
                                     .str());
    EXPECT_DOUBLE_EQ(amp.MagMin, 13.7);
    EXPECT_DOUBLE_EQ(amp.MagMin2, 12.2);

    // The colon is the sixth character of the six-wide field, so it belongs to the text being
    // converted, and the whole value becomes 0 instead of 11.2. An all-blank period also gives 0.
    variable marked = parseStarLine(GcvsLine().at(1, "01").at(50, " 11.2:").at(108, "     ").str());
    EXPECT_EQ(marked.MagMax, 0);  // an uncertainty mark inside the field
    EXPECT_EQ(marked.Period, 0);

    // The line stops at column 10, right after the name; columns past its end read as blank
    // fields.
    variable shortLine = parseStarLine("31      RR");
    EXPECT_EQ(shortLine.Name, "RR");
    EXPECT_EQ(shortLine.Period, 0);
}

// Each numeric column reads a text exactly as readNumber does, the same double to the bit
// (negative zero included), whether the reader takes its usual path or falls back.
TEST(StarLine, NumericColumnsReadAsReadNumber) {
    // Covers signs and points without digits, exponents, inner blanks, marks, control characters
    // and long digit runs. Texts are cut to each column's width, so only the 16-wide Period takes
    // every one whole; a two-wide column sees "11.2:" as "11".
    const char* const texts[] = {
        "",
        "5",
        "-0",
        "+7.5",
        "12.",
        ".5",
        ".",
        "-",
        "+",
        "1e3",
        "2.5E-1",
        "1.2.3",
        "1 2",
        "11.2:",
        "<16",
        "0.1",
        "0.3",
        "123456789012345",
        "1234567890123456",
        "-0.000",
        "9.99",
        "00001.5",
        "409.2",
        "0.56686776",
        "1234.567890123",
        "\t3\x01",
    };
    // The pointer to member lets one loop check every listed column; col is 1-based, as in
    // GcvsLine::at.
    struct Column {
        const char* name;
        std::size_t col, width;
        double variable::*field;
    };
    const Column fieldsToTry[] = {
        {"RAh", 21, 2, &variable::RAh},         {"RAs", 25, 4, &variable::RAs},
        {"DecS", 34, 2, &variable::DecS},       {"MagMax", 50, 6, &variable::MagMax},
        {"MagMin", 60, 6, &variable::MagMin},   {"MagMin2", 74, 6, &variable::MagMin2},
        {"Epoch", 88, 11, &variable::Epoch},    {"Year", 101, 4, &variable::Year},
        {"Period", 108, 16, &variable::Period},
    };
    // Comparing the doubles with == would take -0.0 and 0.0 for the same value, so their bits are
    // compared; memcpy copies them without breaking the aliasing rules.
    const auto bits = [](double d) {
        std::uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        return u;
    };
    for (const Column& c : fieldsToTry) {
        for (const char* t : texts) {
            const std::string text = std::string(t).substr(0, c.width);
            // Tries the text at the left and right edges of its field: "5" in a six-wide column
            // goes at offsets 0 and 5. The subtraction cannot wrap, because the text was already
            // cut to the width.
            for (std::size_t offset : {std::size_t{0}, c.width - text.size()}) {
                // The other fields hold digits, so that a field never borrows its neighbours'.
                GcvsLine line;
                line.at(1, "52").at(21, "192527.9+424703").at(50, "11.25 ").at(60, "12.5  ");
                line.at(74, "13.1  ").at(88, "42947.1250 ").at(101, "1901");
                // The field is blanked before the text goes in; otherwise a short text would leave
                // some of the digits written above beside it, and they would be read as part of
                // the number.
                line.at(c.col, std::string(c.width, ' ')).at(c.col + offset, text);
                const variable v = parseStarLine(line.str());
                EXPECT_EQ(bits(v.*c.field), bits(readNumber(text)))
                    << c.name << " [" << text << "] at +" << offset;
            }
        }
    }
    // A line that ends inside a field reads the columns it has.
    EXPECT_EQ(parseStarLine(GcvsLine().at(1, "52").at(108, "0.5").str()).Period, 0.5);
}

// Designations longer than the index's 16 key bytes (never in the catalogue, possible through
// add) are ordered by their whole text.
TEST(Lookup, LongDesignationsAreFound) {
    // With LYR in front, the names ending in XXXXA and XXXXB share their first 16 characters,
    // LYRZZLONGNAMEXXX, and differ only in the 18th. They are added with B first, so file order
    // cannot stand in for sorting.
    Catalogue cat;
    const char* const names[] = {"ZZLONGNAMEXXXXB",
                                 "ZZLONGNAMEXXXXA",
                                 "ZZLONGNAMEXX",
                                 "ZZLONG",
                                 "ZZLONGNAMEXXXXXXXXC",
                                 "ZZLONGNAMEXXXXXXXXA",
                                 "A"};
    for (const char* name : names) {
        variable v;
        v.Constel = 52;
        v.Name = name;
        ASSERT_TRUE(cat.add(v));
    }
    cat.sortIndex();
    for (int i = 1; i <= cat.CatalogueCount(); ++i)
        EXPECT_EQ(cat.lookup("Lyr", cat[i].Name), i) << cat[i].Name;
    // Differs from two stored designations only in its last letter, so a match on the first 16
    // characters alone would wrongly find a star.
    EXPECT_EQ(cat.lookup("LYRZZLONGNAMEXXXXC "), 0);
}

// A star listed by parts is found by its name alone, even when another name that goes on from
// it ("W 2" after "W") sorts before the components' letters.
TEST(Lookup, ComponentsPastANameThatGoesOnFromTheirs) {
    Catalogue cat;
    const std::pair<const char*, char> stars[] = {{"W 2", ' '}, {"W", 'D'}, {"W", 'E'}};
    for (const auto& [name, component] : stars) {
        variable v;
        v.Constel = 1;
        v.Name = name;
        v.Component = component;
        ASSERT_TRUE(cat.add(v));
    }
    cat.sortIndex();
    EXPECT_EQ(cat.lookup("And", "W 2"), 1);
    // Without a component, the lookup gives the first of the parts, D, which is star 2; naming E
    // gives star 3.
    EXPECT_EQ(cat.lookup("And", "W"), 2);
    EXPECT_EQ(cat.lookup("And", "W", 'E'), 3);
    EXPECT_EQ(cat.lookup("And", "X"), 0);
}

// The index sorts a constellation's stars whatever their order in the file: runs in order,
// names given backwards, names mixed, constellations whose abbreviations order otherwise than
// their numbers (Aqr 4 before Aql 5, CVn 13 before CMa 14), components, stars added after a sort.
TEST(Lookup, EveryStarIsFoundWhateverTheOrderOfTheLines) {
    Catalogue cat;
    const int constellations[] = {52, 5, 4, 14, 13, 1, 88};
    const char* const names[] = {"R", "S", "Z", "RR", "RS", "ZZ", "AA", "QZ", "V0335", "V0336"};
    std::vector<std::string> order;
    // A descending run, V1000, V0993 and so on down to V0727.
    for (int k = 0; k < 40; ++k) order.push_back(fmt::format("V{:04d}", 1000 - 7 * k));
    for (const char* name : names) order.push_back(name);
    // A scattered run: V2000, V2037, V2074, V2010. As 101 is prime, the 40 values differ, and no
    // name repeats within a constellation; a repeat would make the expected star number ambiguous.
    for (int k = 0; k < 40; ++k) order.push_back(fmt::format("V{:04d}", (k * 37) % 101 + 2000));
    // ASSERT_TRUE needs a function returning void and leaves only this lambda when it fails, so
    // the test itself goes on.
    const auto addStar = [&](int constel, std::string_view name, char component = ' ') {
        variable v;
        v.Constel = constel;
        v.Name = name;
        v.Component = component;
        ASSERT_TRUE(cat.add(v));
    };
    for (int c : constellations) {
        for (const std::string& name : order) addStar(c, name);
        // B goes in before A, so the components too arrive against their sorted order.
        addStar(c, "EQ", 'B');
        addStar(c, "EQ", 'A');
    }
    const auto everyStarIsFound = [&] {
        for (int i = 1; i <= cat.CatalogueCount(); ++i) {
            const variable& v = cat[i];
            // Stars with a component are looked up with it, since the name alone gives the same
            // star for both parts of EQ.
            const int found = v.Component == ' ' ? cat.lookup(cat.abbrev(v), v.Name)
                                                 : cat.lookup(cat.abbrev(v), v.Name, v.Component);
            EXPECT_EQ(found, i) << cat.designation(i);
        }
    };
    cat.sortIndex();
    everyStarIsFound();
    // One star goes to a constellation that had none and one to a constellation already filled, so
    // the second sort has to place both kinds.
    addStar(31, "V1500");
    addStar(5, "AB");
    cat.sortIndex();
    everyStarIsFound();
    EXPECT_EQ(cat.lookup("AQL", "V0999"), 0);
    // V1500 was added just before the last star. Sorting leaves star numbers alone: 7
    // constellations of 92 stars make 644, so it is star 645 of 646.
    EXPECT_EQ(cat.lookup("CYG", "V1500"), cat.CatalogueCount() - 1);
}

TEST(Reader, HeaderChecksAndLeftOutLines) {
    // The same catalogue takes several loads in turn, while each report counts only its own text.
    Catalogue cat;
    EXPECT_EQ(parseGcvs("", cat).status, LoadStatus::TooOld);
    EXPECT_EQ(parseGcvs("older edition header\r\nline\r\n", cat).status, LoadStatus::TooOld);

    auto onlyHeaders = parseGcvs(catalogueText({}), cat);
    EXPECT_EQ(onlyHeaders.status, LoadStatus::Loaded);
    EXPECT_EQ(onlyHeaders.count, 0);

    // Numbers 00 and 89 lie just outside 1..88 and are counted as bad; a single digit in column 1
    // is accepted.
    auto rep = parseGcvs(
        catalogueText({star("52", "RR"), star("00", "X"), star("89", "Y"), star("5", "V1333")}),
        cat);
    EXPECT_EQ(rep.count, 2);
    EXPECT_EQ(rep.badConstellation, 2);
    // Empty and all-blank lines are passed over without counting as a bad constellation.
    auto blankLines = parseGcvs(catalogueText({star("52", "RR"), "", "   "}), cat);
    EXPECT_EQ(blankLines.count, 1);
    EXPECT_EQ(blankLines.badConstellation, 0);
    EXPECT_EQ(cat.CurrentStar, 1);
    EXPECT_FALSE(cat[1].InList);
    EXPECT_TRUE(cat.constellation(52).Selected);

    Catalogue missing;
    test::TempWorkDir dir;
    EXPECT_EQ(loadGcvs("nowhere.dat", missing).status, LoadStatus::Missing);
    // A directory opens as a stream but cannot be read: it is missing, not an old edition.
    std::filesystem::create_directory("folder.dat");
    EXPECT_EQ(loadGcvs("folder.dat", missing).status, LoadStatus::Missing);
}

// The message adds both causes, 2 + 3 = 5, agrees in number with the total, and is empty when
// nothing was left out. The flag chooses French when true and English when false.
TEST(Reader, LeftOutLinesAreSaidOnce) {
    LoadReport none;
    EXPECT_EQ(leftOutMessage(none, true), "");
    LoadReport one;
    one.badConstellation = 1;
    EXPECT_EQ(leftOutMessage(one, true),
              "1 ligne du catalogue a été ignorée (numéro de constellation hors de 1..88 ou plus "
              "de 100000 étoiles).");
    LoadReport several;
    several.badConstellation = 2;
    several.overCapacity = 3;
    EXPECT_EQ(leftOutMessage(several, false),
              "5 catalogue lines were left out (constellation number outside 1..88 or more than "
              "100000 stars).");
}

// 41500 stars would make 101 % of 41000, so the progress has to stop at 100. The 101 calls fit one
// call for each step from 0 to 100; repeated values would raise the count.
TEST(Reader, ProgressIsFullAt41000Stars) {
    std::string text = catalogueText({});
    for (int i = 0; i < 41500; ++i) text += star("52", "V") + "\n";
    Catalogue cat;
    int last = -1, calls = 0;
    parseGcvs(text, cat, [&](int p) {
        last = p;
        ++calls;
    });
    EXPECT_EQ(last, 100);
    EXPECT_EQ(calls, 101);
}

TEST(Reader, OverCapacityIsLeftOutAndCounted) {
    std::string text = catalogueText({});
    // Each line below takes 10 bytes, so 12 per star leaves room for the headers and the three
    // extra lines without growing the string again.
    text.reserve(Catalogue::Capacity * 12);
    // The stars are all alike, and repeated designations still count towards the capacity.
    for (int i = 0; i < Catalogue::Capacity + 3; ++i) text += "52      V\n";
    Catalogue cat;
    auto rep = parseGcvs(text, cat);
    EXPECT_EQ(rep.count, Catalogue::Capacity);
    EXPECT_EQ(rep.overCapacity, 3);
}

TEST(Lookup, FindsDesignationsWhateverTheCase) {
    Catalogue cat;
    parseGcvs(catalogueText({star("05", "RR"), star("05", "R"), star("52", "RR"),
                             star("05", "V1333"), star("01", "XX")}),
              cat);
    struct Case {
        const char* key;
        int expected;
    };
    // A one-text key is the three-letter abbreviation, the name and a closing blank: "LyrRR "
    // finds star 3, while "LyrRR" without the blank finds nothing.
    const Case cases[] = {
        {"LyrRR ", 3},    {"LYRRR ", 3}, {"lyrrr ", 3}, {"AqlR ", 2},   {"AQLRR ", 1},
        {"AqlV1333 ", 4}, {"AndXX ", 5}, {"LyrRR", 0},  {"LyrRRR ", 0}, {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(cat.lookup(c.key), c.expected) << c.key;
    // The two-part form ignores blanks around either part and needs no closing one.
    EXPECT_EQ(cat.lookup(" Lyr ", " RR "), 3);
    EXPECT_EQ(cat.designation(4), "V1333 Aql");
    Catalogue empty;
    EXPECT_EQ(empty.lookup("LYRRR "), 0);
}

namespace {
// Every field a star line gives, and the report: what two loads must agree on.
std::string everything(const Catalogue& cat, const LoadReport& rep) {
    std::string s = fmt::format("{} {} {} {} {} {} {} {}\n", static_cast<int>(rep.status),
                                static_cast<int>(rep.edition), rep.count, rep.badConstellation,
                                rep.overCapacity, rep.unreadable, rep.cutLines, rep.lastLineEnded);
    for (const variable& v : cat.records())
        s += fmt::format("{}|{}|{}|{}|{} {} {} {} {} {}|{} {} {} {} {} {} {}|{}\n", v.Constel,
                         v.Name, v.VarType, v.SpType, v.RAh, v.RAm, v.RAs, v.DecD, v.DecM, v.DecS,
                         v.MagMax, v.MagMin, v.MagMin2, v.Epoch, v.Period, v.Year, v.RiseOrEclipse,
                         cat.lookup(cat.abbrev(v), v.Name));
    return s;
}
}  // namespace

// The file is read in pieces: a line end split between two pieces (CR LF included), a line of
// the longest length across a piece's end, any line end, a last line without its end, and either
// layout give what the whole text in memory gives.
TEST(Reader, FileReadInPiecesGivesWhatTheWholeTextGives) {
    test::TempWorkDir dir;
    // Loads one text from disk and from memory into fresh catalogues, then compares the stars, the
    // reports and the sequence of progress steps.
    const auto same = [](const std::string& text, const std::string& what) {
        writeFileAtomic("cat.dat", text);
        Catalogue fromFile, fromText;
        std::vector<int> stepsA, stepsB;
        const LoadReport a = loadGcvs("cat.dat", fromFile, [&](int p) { stepsA.push_back(p); });
        const LoadReport b = parseGcvs(text, fromText, [&](int p) { stepsB.push_back(p); });
        EXPECT_EQ(everything(fromFile, a), everything(fromText, b)) << what;
        EXPECT_EQ(stepsA, stepsB) << what;
        // Two loads that both refused the text would also agree, so at least one star must have
        // been read.
        EXPECT_GT(b.count, 0) << what;
    };
    std::string stars;
    // Each line is 142 characters plus CR LF, 144 bytes whatever the length of the name. The 175
    // shifts below therefore carry a boundary among the stars through every place in a line, the
    // one between CR and LF included.
    for (int i = 0; i < 2000; ++i)
        stars += GcvsLine()
                     .at(1, "52")
                     .at(9, "V" + std::to_string(i))
                     .at(21, "192527.9+424704")
                     .at(38, "RRAB")
                     .at(50, " 7.06")
                     .at(60, " 8.12")
                     .at(88, "45000.517")
                     .at(108, "0.5668")
                     .at(134, "A5.0-F7.0")
                     .str() +
                 "\r\n";
    // Each shift moves the pieces' boundaries by one byte within the lines.
    for (std::size_t shift = 0; shift < 175; ++shift)
        same(gcvsHeader() + "\r\n" + std::string(shift, '-') + "\r\n" + stars,
             "CR LF, shift " + std::to_string(shift));
    std::string lf = stars, cr = stars;
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    cr.erase(std::remove(cr.begin(), cr.end(), '\n'), cr.end());
    // The second line end closes an empty second header; without it the first star would be taken
    // for that header.
    same(gcvsHeader() + "\n\n" + lf, "LF");
    same(gcvsHeader() + "\r\r" + cr, "CR");
    same(gcvsHeader() + "\r\n\r\n" + stars + star("52", "LAST"), "last line without its end");
    const std::size_t cut = stars.find('\n', 250000) + 1;
    std::string longest = star("52", "LONG");
    // Pads to exactly kLongestCatalogueLine characters, the final x included; ending on a
    // character that is not blank makes a lost last column possible to notice only if the fields
    // compared reach it, so the report's cutLines is compared as well.
    longest += std::string(kLongestCatalogueLine - longest.size() - 1, ' ') + "x";
    same(gcvsHeader() + "\r\n\r\n" + stars.substr(0, cut) + longest + "\r\n" + stars.substr(cut),
         "a line of the longest length");
    // Each fixture's content is copied to cat.dat by the lambda, so both loads start from the same
    // bytes.
    for (const char* fixture : {"gcvs51-edges.txt", "gcvs51-five-stars.txt", "gcvs2013-edges.dat"})
        same(readFile(test::sourcePath(std::string("tests/catalogue/data/") + fixture)).value(),
             fixture);
}
