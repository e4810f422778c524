// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/astro.h"
#include "catalogue/catalogue.h"
#include "catalogue/textutil.h"
#include "support/tempdir.h"
#include "transients/exports.h"

using namespace taliven;

namespace {

std::string fixture(const std::string& name) {
    return readFile(test::sourcePath("tests/transients/data/" + name)).value();
}

// Numbers start at 1, so index 0 of the table gives 1, and 0 is left to mean an unknown
// abbreviation. The std::string makes the comparison one of text rather than of pointers.
int constellationNumber(const char* abbrev) {
    for (int i = 0; i < Catalogue::ConstellationCount; ++i)
        if (std::string(kConstellationAbbrevs[static_cast<std::size_t>(i)]) == abbrev) return i + 1;
    return 0;
}

variable star(const char* name, const char* abbrev, double rah, double ram, double ras, double decd,
              double decm, double decs, const char* type, double magMax, double magMin,
              double period, double epoch) {
    variable v;
    v.Name = name;
    v.Constel = constellationNumber(abbrev);
    v.RAh = rah, v.RAm = ram, v.RAs = ras;
    v.DecD = decd, v.DecM = decm, v.DecS = decs;
    // Derived from the same three parts stored above, so the decimal declination and its
    // sexagesimal form agree.
    v.Dec = decToDegrees(decd, decm, decs);
    v.VarType = type;
    v.MagMax = magMax, v.MagMin = magMin, v.Period = period, v.Epoch = epoch;
    return v;
}

// A southern declination carries its sign on every part, a negative zero for 0 degrees.
Catalogue sampleCatalogue() {
    Catalogue cat;
    cat.add(star("RR", "Lyr", 19, 25, 27.9, 42, 47, 4, "RRAB", 7.06, 8.12, 0.566839, 57000.5432));
    cat.add(star("T", "Cet", 5, 7, 3.4, -0.0, -30, -15, "M", 9.5, 0, 0, 0));
    cat.add(star("X", "Ori", 0, 0, 0, 0, 0, 0, "EA", 0, 0, 0, 0));
    cat.add(star("Y", "Ori", 1, 2, 3, 4, 5, 6, "EW", 11, 12, 0.3, 50000));
    cat.add(star("AB", "Ori", 5, 7, 3.4, 12, 3, 4, "INSA", 12.5, 13.05, 12.3456, 45678.123456));
    cat.sortIndex();
    // Entry 4 is not marked, so the exports work on a catalogue in which one star was not put on
    // the list.
    for (int n : {1, 2, 3, 5}) cat[n].InList = true;
    return cat;
}

// Rows as shown to the user, not records. RR Lyr and T Cet are also in sampleCatalogue(), but ZZ
// Lyr is not, and the last row is a count rather than a star.
const std::vector<std::string> kRRRows = {
    "RR     Lyr     RRAB        7.06     8.12",
    "ZZ     Lyr     RRC        10.00    10.50",
    "T      Cet     M           9.50     --- ",
    "     3 variables de type RR Lyr trouvée(s).",
};

// The second record gathers the edge cases: a long host name, seconds just under 60, a declination
// of minus zero degrees whose sign exists only in the text, and a magnitude of 0.
std::vector<T_sn> sampleSupernovae() {
    return {
        {"SN 2015bh", "NGC2770", "2015-02-07", "09:09:35.059", "+33:07:22.12", "  ?", "18.46",
         "SN IIn", "Pan-STARRS1", 18.46},
        {"AT 2026abbx", "ESO 123-G045 long host", "2026-01-02", "23:59:59.90", "-00:30:00.00",
         "  ?", " 0.00", "SN Ia-91bg-like", "ATLAS", 0},
    };
}

// Coordinates here use h/m/s and degree signs where the supernovae use colons. The numeric
// magnitude stays 0 although the text field has a value.
std::vector<T_sn> sampleNovae() {
    return {
        {"2021-01a", "M31", "2021/01/06", "00h42m44.40s", "+41°16'09.0\"", "", "18.2", "", "", 0},
        {"2021-02b", "UGCA86-field", "2021/02/10", "03h59m55.12s", "-05°07'03.5\"", "", "9.8", "",
         "", 0},
    };
}

}  // namespace

TEST(Exports, EveryOutputIsByteExact) {
    const Catalogue cat = sampleCatalogue();
    struct Case {
        const char* name;
        ExportFile file;
        const char* expected;
    };
    const Case cases[] = {
        {"current list, PRISM", currentListPrism(cat), "export_current_prism.txt"},
        {"current list, text", currentListText(cat, "Liste de variables du GCVS"),
         "export_current_text.txt"},
        {"RR Lyrae, PRISM", rrLyraePrism(kRRRows, cat), "export_rr_prism.txt"},
        {"RR Lyrae, text",
         rrLyraeText(kRRRows, "Nom    Constel Type de   Maximum",
                     "Etoile lation  Variable   (mag)"),
         "export_rr_text.txt"},
        {"supernovae, PRISM", supernovaePrism(sampleSupernovae()), "export_sn_prism.txt"},
        {"supernovae, text", supernovaeText(sampleSupernovae()), "export_sn_text.txt"},
        {"novae, PRISM", novaePrism(sampleNovae()), "export_novae_prism.txt"},
        {"novae, text", novaeText(sampleNovae()), "export_novae_text.txt"},
    };
    // Compares header and body together with the stored file, so a changed space or line ending
    // fails too. The case name tells which export differed.
    for (const Case& c : cases)
        EXPECT_EQ(exportBytes(c.file, false), fixture(c.expected)) << c.name;
}

// The PRISM exports have no header, so an empty list gives no lines at all. A list holding only
// the count row must behave like one with no rows, which shows that the count is not exported as a
// star.
TEST(Exports, EmptyListsWriteOnlyTheirHeader) {
    const Catalogue empty;
    struct Case {
        const char* name;
        ExportFile file;
        std::size_t headerLines;
    };
    const Case cases[] = {
        {"current list, PRISM", currentListPrism(empty), 0},
        {"current list, text", currentListText(empty, "T"), 1},
        {"RR Lyrae, PRISM, count row only", rrLyraePrism({"     0 x"}, empty), 0},
        {"RR Lyrae, PRISM, no row", rrLyraePrism({}, empty), 0},
        {"supernovae, PRISM", supernovaePrism({}), 0},
        {"supernovae, text", supernovaeText({}), 3},
        {"novae, PRISM", novaePrism({}), 0},
        {"novae, text", novaeText({}), 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.file.body, "") << c.name;
        // With the body already checked as empty, the lines counted here can only come from the
        // header.
        EXPECT_EQ(splitLines(exportBytes(c.file, false)).size(), c.headerLines) << c.name;
    }
}

TEST(Exports, HeadersWhenCreatingAndAppending) {
    const Catalogue cat = sampleCatalogue();
    struct Case {
        const char* name;
        ExportFile file;
        bool append;
        bool headerWritten;
    };
    // Appending drops the header of the current list and RR Lyrae texts, but the supernova and
    // nova texts repeat theirs each time.
    const Case cases[] = {
        {"current list text, new file", currentListText(cat, "Title"), false, true},
        {"current list text, appended", currentListText(cat, "Title"), true, false},
        {"RR Lyrae text, appended", rrLyraeText(kRRRows, "H1", "H2"), true, false},
        {"supernovae text, appended", supernovaeText(sampleSupernovae()), true, true},
        {"novae text, appended", novaeText(sampleNovae()), true, true},
        {"novae PRISM, appended", novaePrism(sampleNovae()), true, false},
    };
    for (const Case& c : cases) {
        // A new directory for each case, as they all write the same file name. It also becomes the
        // working directory, which is why the relative "out.txt" below lands inside it.
        test::TempWorkDir dir;
        // The old line is there even when append is false, so that case also proves that existing
        // content is replaced.
        dir.write("out.txt", "old line\r\n");
        writeExport("out.txt", c.file, c.append);
        // For the appended novae text this is the old line, the header, then the body; for the
        // appended novae PRISM it is the old line and the body.
        const std::string expected =
            (c.append ? "old line\r\n" : "") + (c.headerWritten ? c.file.header : "") + c.file.body;
        EXPECT_EQ(dir.read("out.txt"), expected) << c.name;
    }
}

// The parent directory does not exist in the fresh working directory, so the file cannot be opened
// in either mode. The test also holds writeExport to not creating directories itself.
TEST(Exports, UnwritableFileIsAnError) {
    test::TempWorkDir dir;
    const ExportFile f = novaeText(sampleNovae());
    EXPECT_FALSE(writeExport("missing/dir/out.txt", f, false).ok());
    EXPECT_FALSE(writeExport("missing/dir/out.txt", f, true).ok());
}

TEST(Exports, ShortServiceTextsNeverReadPastTheirEnd) {
    // Coordinates that stop early: a lone "1" with an empty declination, then "12:3" with "-1°".
    // Both records go through the supernova and the nova exports.
    const std::vector<T_sn> odd = {{"", "", "", "1", "", "", "", "", "", 0},
                                   {"x", "h", "d", "12:3", "-1°", "", "", "", "", 0}};
    // Two records must still give two lines, so a malformed record is neither dropped nor split.
    for (const ExportFile& f :
         {supernovaePrism(odd), supernovaeText(odd), novaePrism(odd), novaeText(odd)})
        EXPECT_EQ(splitLines(f.body).size(), 2u);
}

// alf Lyr's maximum -0.02 written with one decimal: "-0.0", never the " 0.0" of an unknown value.
TEST(Exports, NegativeMagnitudeRoundingToZeroKeepsItsSign) {
    Catalogue cat;
    cat.add(star("alf", "Lyr", 18, 36, 56.3, 38, 47, 1, "DSCTC", -0.02, 0.07, 0.19, 0));
    cat.sortIndex();
    cat[1].InList = true;
    struct Case {
        const char* name;
        ExportFile file;
        const char* expected;
    };
    // The same star differs between formats: one declination second is "001.00" for PRISM and
    // "01.000" in the text. Only the text shows the minimum, 0.07 rounded to 0.1, the period as
    // 0.190 and the epoch 0 as 0.00000.
    const Case cases[] = {
        {"current list, PRISM", currentListPrism(cat),
         "\"alf Lyr\"  18h36m56.300s  +38°47'001.00''  -0.0  FALSE  \"DSCTC\"\r\n"},
        {"current list, text", currentListText(cat, "T"),
         "\"alf Lyr\"  18h36m56.300s  38°47'01.000''  -0.0  0.1 \"DSCTC\" 0.190      0.00000\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.file.body, c.expected) << c.name;
}
