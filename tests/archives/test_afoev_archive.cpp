// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>

#include "app/download.h"
#include "app/language.h"
#include "archives/afoev_archive.h"
#include "catalogue/textutil.h"
#include "stars.h"
#include "support/servers.h"
#include "support/tempdir.h"

using namespace taliven;
using taliven::test::addStars;

namespace {

// Checks the way from a star to its displayed measures: the remote path, the wording of one line,
// a whole file, one star and a list of stars. Most of the retrieval tests use mapFetch in place of
// a transfer, so that the answers are fixed and the requested paths can be compared; the last test
// runs starMeasures against a local FTP server. The observer list is shared by the tests, and its
// items hold the name in 30 columns followed by the code.
std::string observer(const std::string& name, const std::string& code) {
    return padCut(name, 30) + code;
}

// The code XYZ stands twice, the second time with blanks around the name, to show which item wins
// and that the name is trimmed. "dup" differs from "DUP" in letter case alone and must not be
// taken for it.
const std::vector<std::string> kObservers = {
    observer("Jean Dupont", "DUP"),
    observer("Old Name", "XYZ"),
    observer("  New Name  ", "XYZ"),
    observer("Lower Case", "dup"),
};

// A fetch over a map of remote paths; paths not in it fail.
MeasureFetch mapFetch(std::map<std::string, std::string> files,
                      std::vector<std::string>* asked = nullptr) {
    // The returned function owns its map but holds a mere pointer to the record, so that vector
    // has to outlive it. A null pointer turns recording off.
    return
        [files = std::move(files), asked](const std::string& path) -> std::optional<std::string> {
            // Recorded before the lookup, so that paths which fail are in the list too.
            if (asked) asked->push_back(path);
            auto it = files.find(path);
            if (it == files.end()) return std::nullopt;
            return it->second;
        };
}

}  // namespace

TEST(AfoevArchive, RemotePathLowersLettersOnly) {
    // The constellation comes before the star name in the path, the reverse of the displayed
    // designation. Digits pass unchanged, so V0398 keeps its leading zero as v0398.
    struct Case {
        const char* what;
        const char* abbrev;
        const char* name;
        const char* path;
    } cases[] = {
        {"XX And", "And", "XX", "/pub/afoev/and/xx"},
        {"RR Lyr", "Lyr", "RR", "/pub/afoev/lyr/rr"},
        {"two-case abbreviation", "CVn", "Y", "/pub/afoev/cvn/y"},
        {"V-number keeps digits", "Aql", "V0398", "/pub/afoev/aql/v0398"},
    };
    for (const Case& c : cases) EXPECT_EQ(afoevRemotePath(c.abbrev, c.name), c.path) << c.what;
}

TEST(AfoevArchive, MethodDescriptions) {
    // Codes without a method, among them 'I', a lower-case letter, a tab and the null character,
    // give twelve blanks rather than an empty text.
    struct Case {
        char code;
        const char* text;
    } cases[] = {
        {' ', "Visual      "},  {'A', "Photovisual "}, {'B', "Photographic"},
        {'C', "panchro.film"},  {'D', "color film  "}, {'E', "image intens"},
        {'F', "PE  U-band  "},  {'G', "PE  B-band  "}, {'H', "PE  V-band  "},
        {'J', "PE  R-band  "},  {'K', "PE  I-band  "}, {'L', "CCD U-band  "},
        {'M', "CCD B-band  "},  {'N', "CCD V-band  "}, {'O', "CCD R-band  "},
        {'P', "CCD I-band  "},  {'Q', "CCD Clear   "}, {'R', "PE  Clear   "},
        {'S', "CCD V est.  "},  {'X', "Mech.photom."}, {'I', "            "},
        {'n', "            "},  {'Z', "            "}, {'\t', "            "},
        {'\0', "            "},
    };
    for (const Case& c : cases) {
        // The code is printed as a number, since a tab or a null character would not be readable
        // in the report.
        EXPECT_EQ(methodDescription(c.code), c.text) << "code " << int(c.code);
        // Twelve characters for each code keep the observer names in one column. The separate
        // check catches a text that has the same wrong width in the table above and in the
        // function.
        EXPECT_EQ(methodDescription(c.code).size(), 12u) << "code " << int(c.code);
    }
}

TEST(AfoevArchive, DisplayedLine) {
    // Columns 1-3 hold the observer code, 4-13 the date, 14 the method and 15-20 the magnitude.
    // "DUP2455000.50N12.345" is thus shown as the date, two blanks, 12.345, a blank, the twelve
    // characters for N, a blank and the name found for DUP. A line of 14 or 15 characters gets
    // three blanks after what it has, not padding to six, so its method stands further left than
    // in a full line.
    struct Case {
        const char* what;
        // In the row with binary bytes the literal is split after \x7f, because a hex escape takes
        // in the hex digits that follow it and would swallow the zeros.
        std::string line;
        std::string shown;
    } cases[] = {
        {"visual measure", "DUP2455000.50 8.53", "2455000.50  8.53   Visual       Jean Dupont"},
        {"CCD V, six-character magnitude", "DUP2455000.50N12.345",
         "2455000.50  12.345 CCD V-band   Jean Dupont"},
        {"columns after 20 ignored", "DUP2455000.50N12.345 remark",
         "2455000.50  12.345 CCD V-band   Jean Dupont"},
        {"17 characters: columns 15-17 and three blanks", "DUP2455000.50N123",
         "2455000.50  123    CCD V-band   Jean Dupont"},
        {"15 characters: column 15 and three blanks", "DUP2455000.50N1",
         "2455000.50  1    CCD V-band   Jean Dupont"},
        {"14 characters: three blanks", "DUP2455000.50N",
         "2455000.50      CCD V-band   Jean Dupont"},
        {"letter I shows blanks", "DUP2455000.50I 9.1",
         "2455000.50   9.1                Jean Dupont"},
        {"later item of a code found twice wins", "XYZ2455000.50 8.5",
         "2455000.50  8.5    Visual       New Name"},
        {"unknown code shows the code", "QQQ2455000.50 8.5", "2455000.50  8.5    Visual       QQQ"},
        {"letter case of the code counts", "Dup2455000.50 8.5",
         "2455000.50  8.5    Visual       Dup"},
        {"line shorter than 14 shown as read", "DUP2455000.5 ", "DUP2455000.5"},
        {"tab in the date shows as a blank", "DUP2455000.5\tN8.5",
         "2455000.5   8.5    CCD V-band   Jean Dupont"},
        {"binary bytes show as blanks",
         std::string("DUP24\x01\x7f"
                     "000.50N\x02.5"),
         "24  000.50   .5    CCD V-band   Jean Dupont"},
    };
    for (const Case& c : cases) EXPECT_EQ(measureLine(c.line, kObservers), c.shown) << c.what;
}

TEST(AfoevArchive, ObserverNameWithoutList) {
    EXPECT_EQ(measureLine("DUP2455000.50 8.5", {}), "2455000.50  8.5    Visual       DUP");
    // An item that ends before column 31 holds no code; it is passed over, and the code itself
    // serves as the name.
    EXPECT_EQ(observerName({"short item"}, "DUP"), "DUP");
}

TEST(AfoevArchive, FileLinesAnyLineEndBlankLinesLeftOut) {
    // CR LF, LF and a lone CR each end a line here. The empty line and the one made of blanks are
    // dropped, and "note", too short for a measure, is kept as it is.
    const std::string file = "DUP2455000.50 8.5\r\n\r\nDUP2455001.50N9.0\nnote\r   \n";
    EXPECT_EQ(measureLines(file, kObservers),
              (std::vector<std::string>{"2455000.50  8.5    Visual       Jean Dupont",
                                        "2455001.50  9.0    CCD V-band   Jean Dupont", "note"}));
    EXPECT_TRUE(measureLines("", kObservers).empty());
}

TEST(AfoevArchive, ConfirmationAboveFiveStars) {
    // Five stars pass without a question, six are the first to raise it. The count is set to the
    // right in five columns, and a wider one such as 123456 is shown in full.
    struct Case {
        const char* what;
        int n;
        const char* langage;
        std::optional<std::string> text;
    } cases[] = {
        {"five stars: no question", 5, "FR", std::nullopt},
        {"six stars in French", 6, "FR",
         "    6 variables à retrouver. Vous êtes sûr de continuer ?"},
        {"six stars in English", 6, "EN", "    6 variables to retrieve. Sure to continue ?"},
        {"wider than five", 123456, "FR",
         "123456 variables à retrouver. Vous êtes sûr de continuer ?"},
    };
    for (const Case& c : cases) EXPECT_EQ(listConfirmation(c.n, c.langage), c.text) << c.what;
}

TEST(AfoevArchive, CurrentStar) {
    Catalogue cat;
    // XX And becomes star 1 and RR Lyr star 2. The fetch below knows the path of star 2 only, so
    // star 1 serves as the failing case.
    addStars(cat, {{"And", "XX"}, {"Lyr", "RR"}});
    const auto fetch = mapFetch({{"/pub/afoev/lyr/rr", "DUP2455000.50 8.5\r\n"}});

    StarMeasures fr = starMeasures(cat, 2, kObservers, "FR", "ftp.example:21", fetch);
    EXPECT_TRUE(fr.fetched);
    EXPECT_EQ(fr.title, "Mesures AFOEV de RR Lyr");
    EXPECT_EQ(fr.lines, std::vector<std::string>{"2455000.50  8.5    Visual       Jean Dupont"});

    EXPECT_EQ(starMeasures(cat, 2, kObservers, "EN", "x", fetch).title, "AFOEV Measures of RR Lyr");

    for (const char* langage : {"FR", "EN"}) {
        StarMeasures failed = starMeasures(cat, 1, kObservers, langage, "ftp.example:21", fetch);
        EXPECT_FALSE(failed.fetched);
        // The failure text is the same in both languages, unlike the title. It names the remote
        // path and the host handed in by the caller.
        EXPECT_EQ(failed.failure, "/pub/afoev/and/xx NOT downloaded from ftp.example:21")
            << langage;
    }
    // Number 0 stands for no star. Nothing is fetched, and the empty failure text sets this apart
    // from a transfer that failed.
    EXPECT_FALSE(starMeasures(cat, 0, kObservers, "FR", "x", fetch).fetched);
    EXPECT_TRUE(starMeasures(cat, 0, kObservers, "FR", "x", fetch).failure.empty());
}

TEST(AfoevArchive, ListOfThreeOnlySecondArchived) {
    Catalogue cat;
    addStars(cat, {{"And", "R"}, {"Lyr", "RR"}, {"And", "XX"}, {"Cyg", "CH"}});
    // CH Cyg, star 4, is left out of the list although the fetch has a file for it, so a request
    // for it would show up in the recorded paths.
    for (int n : {1, 2, 3}) cat[n].InList = true;
    const MessageTable fr = messageTable("FR");
    std::vector<std::string> asked;
    const auto fetch =
        mapFetch({{"/pub/afoev/lyr/rr", "DUP2455000.50 8.5\r\nDUP2455001.50N9.0\r\n"},
                  {"/pub/afoev/cyg/ch", "DUP2455000.50 7.0\r\n"}},
                 &asked);
    std::vector<std::string> progress;
    const ListMeasures list = listMeasures(
        cat, listedStars(cat), kObservers, fr, fetch, [&](int k, int n, const std::string& d) {
            progress.push_back(std::to_string(k) + "/" + std::to_string(n) + " " + d);
            return true;
        });
    EXPECT_EQ(list.title, "Liste des mesures de variables");
    // Counts the stars with measures, not the lines: RR Lyr alone has a file, with two measures in
    // it.
    EXPECT_EQ(list.found, 1);
    // A star without a file leaves no heading behind. A star with measures gives a heading, an
    // empty line, its measures and a closing empty line.
    EXPECT_EQ(list.lines,
              (std::vector<std::string>{"Mesures concernant RR Lyr", "",
                                        "2455000.50  8.5    Visual       Jean Dupont",
                                        "2455001.50  9.0    CCD V-band   Jean Dupont", ""}));
    // The failure of R And does not end the run; the stars after it are still asked for, in
    // catalogue order.
    EXPECT_EQ(asked, (std::vector<std::string>{"/pub/afoev/and/r", "/pub/afoev/lyr/rr",
                                               "/pub/afoev/and/xx"}));
    EXPECT_EQ(progress, (std::vector<std::string>{"1/3 R And", "2/3 RR Lyr", "3/3 XX And"}));
}

TEST(AfoevArchive, ListWithoutMeasuresOrCancelled) {
    Catalogue cat;
    addStars(cat, {{"And", "R"}, {"Lyr", "RR"}, {"And", "XX"}});
    for (int n : {1, 2, 3}) cat[n].InList = true;
    const auto fetch = mapFetch({{"/pub/afoev/and/r", "DUP2455000.50 8.5\r\n"},
                                 {"/pub/afoev/lyr/rr", "DUP2455000.50 9.5\r\n"}});

    // Star 3 is passed directly and has no file, so the result is a single line saying so instead
    // of an empty list.
    const ListMeasures none = listMeasures(cat, {3}, kObservers, messageTable("EN"), fetch);
    EXPECT_EQ(none.lines,
              std::vector<std::string>{"No measure has been found in the AFOEV database."});

    std::vector<std::string> asked;
    // The callback refuses at the second star. It is asked before the transfer, so only the path
    // of the first star is recorded, and the measures already found are kept.
    const ListMeasures stopped =
        listMeasures(cat, listedStars(cat), kObservers, messageTable("FR"),
                     mapFetch({{"/pub/afoev/and/r", "DUP2455000.50 8.5"}}, &asked),
                     [](int k, int, const std::string&) { return k < 2; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(asked, std::vector<std::string>{"/pub/afoev/and/r"});
    EXPECT_EQ(stopped.lines.front(), "Mesures concernant R And");
    EXPECT_EQ(stopped.lines.back(), "");

    // Refused at the first star, the list has no measures at all and holds the message for that
    // case.
    const ListMeasures stoppedFirst =
        listMeasures(cat, listedStars(cat), kObservers, messageTable("FR"), fetch,
                     [](int, int, const std::string&) { return false; });
    EXPECT_EQ(stoppedFirst.lines, std::vector<std::string>{"Aucune mesure n'est disponible."});
}

// The real retrieval: a loopback FTP server holding files for some stars only.
TEST(AfoevArchive, FetchFromFtpServer) {
    test::TempWorkDir dir;
    // The file mixes CR LF and LF and ends with a line too short for a measure, to take the rules
    // for lines through a real transfer.
    dir.write("ftp/pub/afoev/lyr/rr", "DUP2455000.50 8.5\r\nDUP2455001.50N9.0\nshort\r\n");
    // A file that exists but is empty, as opposed to XX And, which gets no file.
    dir.write("ftp/pub/afoev/and/r", "");
    // The served root is the "ftp" folder, so the remote path /pub/afoev/lyr/rr leads to the file
    // written above.
    test::LocalFtpServer server((dir.path() / "ftp").string());
    ASSERT_TRUE(server.running());
    CurlDownloader download("test_archives");
    const MeasureFetch fetch = ftpMeasureFetch(download, server.hostPort(), "observer@example.org");

    Catalogue cat;
    addStars(cat, {{"And", "R"}, {"Lyr", "RR"}, {"And", "XX"}});
    const StarMeasures rr = starMeasures(cat, 2, kObservers, "FR", server.hostPort(), fetch);
    ASSERT_TRUE(rr.fetched);
    EXPECT_EQ(rr.lines,
              (std::vector<std::string>{"2455000.50  8.5    Visual       Jean Dupont",
                                        "2455001.50  9.0    CCD V-band   Jean Dupont", "short"}));
    // The local copy holds the bytes as served, line ends included. It is compared before the next
    // retrieval is made.
    EXPECT_EQ(dir.read(kMeasuresFile), "DUP2455000.50 8.5\r\nDUP2455001.50N9.0\nshort\r\n");

    const StarMeasures empty = starMeasures(cat, 1, kObservers, "FR", server.hostPort(), fetch);
    // An empty file counts as fetched, with no lines; only a missing one is a failure.
    EXPECT_TRUE(empty.fetched);
    EXPECT_TRUE(empty.lines.empty());

    const StarMeasures missing = starMeasures(cat, 3, kObservers, "FR", server.hostPort(), fetch);
    EXPECT_FALSE(missing.fetched);
    EXPECT_EQ(missing.failure, "/pub/afoev/and/xx NOT downloaded from " + server.hostPort());
}
