// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/textutil.h"
#include "support/tempdir.h"
#include "transients/supernovae.h"

using namespace taliven;

namespace {

// Checks the way from a supernova CSV to the list on screen, and from a listed host to its
// reference picture. Text is split into records, then buildSupernovae() applies criteria and
// capacity and fills table and rows in parallel. Other tests cover the search address sent to the
// service, the bounds read from the filter edits, and the steps from a host name to a picture
// address and a local file name. Most tests run a table of named cases, and the case name is
// printed on failure. They share no state beyond read-only sample files.
std::string fixture(const std::string& name) {
    return readFile(test::sourcePath("tests/transients/data/" + name)).value();
}

// Collects what forEachCsvRecord() hands to its callback, copying each record because the
// reference is only used during the call. The width is the most bytes a field keeps.
std::vector<std::vector<std::string>> records(std::string_view text, std::size_t width = 40) {
    std::vector<std::vector<std::string>> out;
    forEachCsvRecord(text, width, [&](const std::vector<std::string>& f) { out.push_back(f); });
    return out;
}

// Reduces a list to its names in table order, so the criteria tests see both which entries were
// kept and that their order is unchanged.
std::vector<std::string> names(const TransientList& l) {
    std::vector<std::string> out;
    for (const T_sn& sn : l.table) out.push_back(sn.Name);
    return out;
}

// Well above the entries in the samples, so nothing is left out unless a test passes a smaller
// capacity.
constexpr std::size_t kCapacity = 10000;

}  // namespace

TEST(TnsCsv, ReadsRecordsWithQuotingRules) {
    using Records = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::string text;
        Records expected;
    };
    const std::string fifty(50, 'x');
    // A line with nothing on it gives no record, but one holding only commas does: ",," gives
    // three empty fields. Quotes count only at the start of a field, so ab"c keeps its quote.
    // Inside quotes commas and line ends are data, and with no closing quote the field takes the
    // rest of the text. A field beyond the width loses its tail, but reading still resumes at the
    // next comma, as the second field of 40 shows.
    const Case cases[] = {
        {"quoted fields, comma and doubled quote",
         "\"a\",\"b,c\",\"d\"\"e\"\r\n",
         {{"a", "b,c", "d\"e"}}},
        {"line end inside quotes", "\"x\r\ny\",z\r\n", {{"x\r\ny", "z"}}},
        {"empty lines skipped", "a\r\n\r\n\nb\n", {{"a"}, {"b"}}},
        {"last record without line end", "a,b", {{"a", "b"}}},
        {"CR line ends", "a\rb\r", {{"a"}, {"b"}}},
        {"ragged rows", "a,b,c\nd\n", {{"a", "b", "c"}, {"d"}}},
        {"empty fields", ",,\n\"\",x\n", {{"", "", ""}, {"", "x"}}},
        {"unbalanced quote runs to the end", "a,\"b,c\nd", {{"a", "b,c\nd"}}},
        {"stray quote inside an unquoted field", "ab\"c,d\n", {{"ab\"c", "d"}}},
        {"field cut to the width",
         fifty + ",\"" + fifty + "\"\n",
         {{std::string(40, 'x'), std::string(40, 'x')}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(records(c.text), c.expected) << c.name;
}

TEST(TnsCsv, BuildsTheTableAndRowsByPosition) {
    const TransientList l =
        buildSupernovae(fixture("tns_search.csv"), SupernovaCriteria{}, kCapacity);
    // Columns in order are name, host (20 wide), date, right ascension, declination, magnitude,
    // type (14 wide) and discoverer. "SN Ia-91bg-like" has 15 characters, so it overruns its
    // column and the discoverer follows with no gap. An empty host still takes its 20 blanks,
    // which keeps the later columns in line.
    const std::vector<std::string> rows = {
        "SN 2015bh"
        "  "
        "NGC2770             "
        " "
        "2015-02-07"
        "  "
        "09:09:35.059"
        "  "
        "+33:07:22.12"
        "  "
        "18.46"
        "  "
        "SN IIn        "
        "Pan-STARRS1",
        "AT 2026abbx"
        "  "
        "                    "
        " "
        "2026-01-02"
        "  "
        "23:59:59.9"
        "  "
        "-00:30:00.00"
        "  "
        " 0.00"
        "  "
        "SN Ia-91bg-like"
        "ATLAS, ZTF, Pan-STARRS1, Gaia Alerts and",
        "SN 2021A"
        "  "
        "Anon.               "
        " "
        "2021-01-01"
        "  "
        "05:01:02.3"
        "  "
        "-45:00:00.0"
        "  "
        "17.00"
        "  "
        "SN II         "
        "DLT40",
        "SN 2021ab"
        "  "
        "NGC \"4486\" core     "
        " "
        "2021-03-04"
        "  "
        "12:30:00.00"
        "  "
        "+12:00:00.0"
        "  "
        "19.10"
        "  "
        "SN Ia         "
        "ZTF",
    };
    EXPECT_EQ(l.rows, rows);
    ASSERT_EQ(l.table.size(), 4u);
    EXPECT_EQ(l.leftOut, 0);

    const T_sn& a = l.table[1];
    EXPECT_EQ(a.Name, "AT 2026abbx");
    EXPECT_EQ(a.Host, "");
    EXPECT_EQ(a.Date, "2026-01-02");
    // The separation is filled in the table but does not appear in the row.
    EXPECT_EQ(a.Separation, "  ?");
    // A magnitude missing from the CSV becomes 0 and is printed five wide with two decimals, hence
    // the leading blank.
    EXPECT_EQ(a.MagText, " 0.00");
    EXPECT_EQ(a.Mag, 0.0);
    EXPECT_EQ(a.Type, "SN Ia-91bg-like");
    // The discoverer is cut to 40 characters, which here ends the text in the middle of the list,
    // after "and".
    EXPECT_EQ(a.Discoverer.size(), 40u);
    EXPECT_EQ(l.table[0].MagText, "18.46");
    // Exact equality matters: a value a hair above 18.46 would be dropped by the limit of 18.46
    // used in CriteriaKeepOrDropLines.
    EXPECT_EQ(l.table[0].Mag, 18.46);
    EXPECT_EQ(l.table[3].Host, "NGC \"4486\" core");
}

TEST(TnsCsv, RowPiecesFollowTheNameAndTypeWidths) {
    struct Case {
        const char* name;
        T_sn sn;
        std::string expected;
    };
    // The name is not padded to a fixed column: "A" gets two extra blanks before the gap of two,
    // "ABCDE" gets one, and the eight characters of "SN 2021A" above get none. The type is padded
    // to 14 but cut only at 16, so 15 characters pass whole and the 19 of the third case lose
    // "XYZ". The host is both padded and cut at 20.
    const Case cases[] = {
        {"short name padded by two spaces at most",
         {"A", "H", "D", "R", "E", "", "M", "T", "X", 0},
         "A"
         "  "
         "  " +
             padCut("H", 20) + " D  R  E  M  " + padCut("T", 14) + "X"},
        {"five-letter name gets one space",
         {"ABCDE", "", "", "", "", "", "", "", "", 0},
         "ABCDE"
         " "
         "  " +
             std::string(20, ' ') + "         " + std::string(14, ' ')},
        {"long host and type are cut",
         {"SN 2020abc", std::string(25, 'h'), "", "", "", "", "", "0123456789abcdefXYZ", "", 0},
         "SN 2020abc"
         "  " +
             std::string(20, 'h') +
             "         "
             "0123456789abcdef"},
        {"type of 15 characters is not padded",
         {"SN 2020abc", "", "", "", "", "", "", "0123456789abcde", "Z", 0},
         "SN 2020abc"
         "  " +
             std::string(20, ' ') +
             "         "
             "0123456789abcde"
             "Z"},
    };
    for (const Case& c : cases) EXPECT_EQ(supernovaRow(c.sn), c.expected) << c.name;
}

TEST(TnsCsv, CriteriaKeepOrDropLines) {
    struct Case {
        const char* name;
        SupernovaCriteria c;
        std::vector<std::string> kept;
    };
    auto mag = [](double limit) {
        SupernovaCriteria c;
        c.useMagLimit = true;
        c.magLimit = limit;
        return c;
    };
    // The arguments run maximum first, then minimum, as in readSkyBounds(). Only useAlpha is set,
    // so the declination bounds are left unused.
    auto alpha = [](const char* max, const char* min) {
        SupernovaCriteria c;
        c.useAlpha = true;
        c.bounds = readSkyBounds(max, min, "", "");
        return c;
    };
    auto delta = [](const char* max, const char* min) {
        SupernovaCriteria c;
        c.useDelta = true;
        c.bounds = readSkyBounds("", "", max, min);
        return c;
    };
    // The magnitude limit is inclusive. Position bounds include the minimum and exclude the
    // maximum, and declination is compared by its leading degrees: -00:30:00 counts as 0, not
    // -0.5, so it passes a minimum of 0 and fails a maximum of 0. "north" reads as 0, which leaves
    // the range -50 to 0 and keeps just the entry at -45.
    const Case cases[] = {
        {"no criteria", {}, {"SN 2015bh", "AT 2026abbx", "SN 2021A", "SN 2021ab"}},
        {"limit equal to the rounded magnitude keeps it",
         mag(18.46),
         {"SN 2015bh", "AT 2026abbx", "SN 2021A"}},
        {"limit just below drops it", mag(18.45), {"AT 2026abbx", "SN 2021A"}},
        {"empty magnitude passes a limit of 0", mag(0), {"AT 2026abbx"}},
        {"empty right-ascension edits give 0..24",
         alpha("", ""),
         {"SN 2015bh", "AT 2026abbx", "SN 2021A", "SN 2021ab"}},
        {"23:59:59.9 is dropped by a maximum of 23",
         alpha("23", ""),
         {"SN 2015bh", "SN 2021A", "SN 2021ab"}},
        {"minimum included, maximum excluded", alpha("12", "9"), {"SN 2015bh"}},
        {"-00 passes a minimum of 0", delta("", "0"), {"SN 2015bh", "AT 2026abbx", "SN 2021ab"}},
        {"-00 fails a maximum of 0", delta("0", ""), {"SN 2021A"}},
        {"unreadable bound counts as 0", delta("north", "-50"), {"SN 2021A"}},
    };
    const std::string csv = fixture("tns_search.csv");
    for (const Case& c : cases)
        EXPECT_EQ(names(buildSupernovae(csv, c.c, kCapacity)), c.kept) << c.name;
}

TEST(TnsCsv, CapacityLeavesOutTheRest) {
    const std::string csv = fixture("tns_search.csv");
    TransientList l = buildSupernovae(csv, SupernovaCriteria{}, 2);
    EXPECT_EQ(names(l), (std::vector<std::string>{"SN 2015bh", "AT 2026abbx"}));
    EXPECT_EQ(l.rows.size(), 2u);
    // Two of the four lines fit, and leftOut counts the other two that met the criteria but found
    // no room.
    EXPECT_EQ(l.leftOut, 2);

    SupernovaCriteria bright;
    bright.useMagLimit = true;
    bright.magLimit = 18.46;  // drops one line, which does not count as left out
    l = buildSupernovae(csv, bright, 2);
    // The limit drops SN 2021ab at 19.10, three lines pass, two fit, and so one is left out.
    EXPECT_EQ(l.leftOut, 1);
}

TEST(TnsCsv, HeaderOnlyEmptyAndBadAnswers) {
    // The text holds zero bytes, so its length has to come from sizeof, less one for the
    // terminator. Built from the bare pointer, the string would end after "h" and its line end,
    // and the case would test a header only.
    static const char kBinary[] = "h\n\0\xff\x01,\"\0\"\n";
    struct Case {
        const char* name;
        std::string text;
        std::size_t entries;
    };
    // The first record is used up as the header whatever it holds, so two data lines without one
    // give a single entry. Short, binary or unbalanced records still give an entry, with the
    // fields they lack left to the reader's handling, and table and rows must stay equally long.
    const Case cases[] = {
        {"empty file", "", 0},
        {"header only", "\"ID\",\"Name\"\r\n", 0},
        {"no header: the first line is taken as one", "\"1\",\"SN 1\"\n\"2\",\"SN 2\"\n", 1},
        {"short ragged line", "h\nx\n", 1},
        {"binary bytes", std::string(kBinary, sizeof kBinary - 1), 1},
        {"unbalanced quote", "h\n\"1\",\"SN 1,\n", 1},
    };
    for (const Case& c : cases) {
        const TransientList l = buildSupernovae(c.text, SupernovaCriteria{}, kCapacity);
        EXPECT_EQ(l.table.size(), c.entries) << c.name;
        EXPECT_EQ(l.rows.size(), c.entries) << c.name;
    }
}

TEST(TnsQuery, AppendsDateAndClassificationToTheSetting) {
    const std::string base = "https://www.wis-tns.org/search?&isTNS_AT=yes&format=csv";
    struct Case {
        const char* name;
        TnsQuery q;
        std::string expected;
    };
    // The dates run year, month, day, first the start and then the end. In the second case the end
    // date is filled but its flag is off, so no date reaches the address. The additions begin with
    // "&" because the base already holds its "?".
    const Case cases[] = {
        {"nothing checked", {}, base},
        {"classified only", {false, 0, 0, 0, 2026, 1, 15, true}, base + "&classified_sne=1"},
        {"dates padded, then classification",
         {true, 2021, 3, 7, 2021, 3, 17, true},
         base + "&date_start[date]=2021-03-07&date_end[date]=2021-03-17&classified_sne=1"},
        {"date only",
         {true, 2025, 12, 25, 2026, 1, 4, false},
         base + "&date_start[date]=2025-12-25&date_end[date]=2026-01-04"},
    };
    for (const Case& c : cases) EXPECT_EQ(tnsSearchUrl(base, c.q), c.expected) << c.name;
}

TEST(TnsQuery, BoundsFromTheFilterEdits) {
    // An empty edit means no limit on that side, so it gives the end of the full range and not 0.
    const SkyBounds empty = readSkyBounds("", "", "", "");
    EXPECT_EQ(empty.raMax, 24);
    EXPECT_EQ(empty.raMin, 0);
    EXPECT_EQ(empty.decMax, 90);
    EXPECT_EQ(empty.decMin, -90);
    // A leading blank is accepted. Text that is not wholly a number counts as 0, so "1,5" gives 0,
    // not 1; unlike an empty edit it does narrow the range.
    const SkyBounds read = readSkyBounds(" 18.5", "x", "-10", "1,5");
    EXPECT_EQ(read.raMax, 18.5);
    EXPECT_EQ(read.raMin, 0);
    EXPECT_EQ(read.decMax, -10);
    EXPECT_EQ(read.decMin, 0);
}

TEST(ReferenceImage, ItemFollowsTheHostName) {
    struct Case {
        const char* host;
        bool enabled;
    };
    // Only the exact spelling "Anon.", with blanks around it ignored, turns the item off. An empty
    // host and "anon." leave it on.
    const Case cases[] = {
        {"Anon.", false}, {" Anon. ", false}, {"", true}, {"anon.", true}, {"NGC2770", true}};
    for (const Case& c : cases) {
        T_sn sn;
        sn.Host = c.host;
        EXPECT_EQ(hasReferenceHost(sn), c.enabled) << '"' << c.host << '"';
    }
}

TEST(ReferenceImage, FindsTheAddressOnTheFirstLineWithTheHost) {
    const std::string index = fixture("index_image_Rochester.html");
    struct Case {
        const char* name;
        std::string page;
        std::string host;
        std::optional<std::string> address;
    };
    // The address is the quoted text after the host on its line. In NGC "4486" core the host's own
    // quotes must not be taken for those around the address, which would give 4486. The closing
    // quote has to come within 99 bytes of the opening one, so 98 characters are the longest
    // address found and 99 give none. An empty address counts as none.
    const Case cases[] = {
        {"plain host", index, "NGC2770", "ref/NGC2770.jpg"},
        {"host with quotes", index, "NGC \"4486\" core", "ref/NGC4486-M87.gif"},
        {"line without an address", index, "NGC5000", std::nullopt},
        {"case matters", index, "ngc2770", std::nullopt},
        {"host absent", index, "M101", std::nullopt},
        {"closing quote beyond 99 bytes", "x \"" + std::string(99, 'a') + "\"", "x", std::nullopt},
        {"closing quote at the 99th byte", "x \"" + std::string(98, 'a') + "\"", "x",
         std::string(98, 'a')},
        {"empty address", "x \"\" y", "x", std::nullopt},
        {"empty page", "", "NGC2770", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(findReferenceImage(c.page, c.host), c.address) << c.name;
}

TEST(ReferenceImage, LocalFileStaysInTheWorkingDirectory) {
    struct Case {
        const char* name;
        std::string host, address, file;
    };
    // The host gives the stem and the address at most a picture extension, in its own case; other
    // extensions become .jpg. In "../../etc/evil" each pair of dots gives two underscores and each
    // slash one, which makes the six in front of "etc". A last dot in the host is replaced too, so
    // "Anon." does not run into the dot of ".gif".
    const Case cases[] = {
        {"extension of the address", "NGC2770", "ref/NGC2770.gif", "NGC2770.gif"},
        {"dots in the host", "NGC 1.2", "a/b.c/pic.png", "NGC 1.2.png"},
        {"no extension", "NGC2770", "ref/picture", "NGC2770.jpg"},
        {"upper-case picture extension", "M87", "ref/M87.PNG", "M87.PNG"},
        {"other extensions stay .jpg", "taliven", "x/settings.ini", "taliven.jpg"},
        {"no way to a data file", "iii", "pic.csv", "iii.jpg"},
        {"query left out", "M87", "show.jpg?size=2", "M87.jpg"},
        {"separators and parent steps in the host", "../../etc/evil", "p.png",
         "______etc_evil.png"},
        {"backslash", "a\\b", "c.jpg", "a_b.jpg"},
        {"parent steps in the address", "x", "../../../.bashrc", "x.jpg"},
        {"host of two dots", "..", "", "__.jpg"},
        {"host ending with a dot", "Anon.", "p.gif", "Anon_.gif"},
        {"empty host", "", "p.gif", "_.gif"},
        {"line ends in the host", "NGC\r\n1", "p.gif", "NGC__1.gif"},
    };
    for (const Case& c : cases) {
        const std::string f = referenceImageFile(c.host, c.address);
        EXPECT_EQ(f, c.file) << c.name;
        // Without a slash the name cannot lead into another directory, whatever the host or
        // address held.
        EXPECT_EQ(f.find('/'), std::string::npos) << c.name;
    }
}

TEST(ReferenceImage, SafeNames) {
    struct Case {
        std::string in, out;
    };
    // Pairs of dots are replaced from the left, so of three dots the last one stays, while a name
    // that is just one dot becomes an underscore. Single dots within a name are kept. Control
    // characters, DEL included, give one underscore each, so CR and LF give two. The zero-byte
    // case needs an explicit length, or the string would be just "a".
    const Case cases[] = {{"", "_"},
                          {".", "_"},
                          {"..", "__"},
                          {"...", "__."},
                          {"a/b\\c", "a_b_c"},
                          {std::string("a\0b", 3), "a_b"},
                          {"SN 2026abc\r\nX", "SN 2026abc__X"},
                          {"tab\tand\x7f", "tab_and_"},
                          {"NGC 1.2", "NGC 1.2"}};
    for (const Case& c : cases) EXPECT_EQ(safeFileName(c.in), c.out) << '"' << c.in << '"';
}

TEST(ReferenceImage, AddressOfThePicture) {
    EXPECT_EQ(addressFolder("https://www.rochesterastronomy.org/snimages/snimages.html"),
              "https://www.rochesterastronomy.org/snimages/");
    // The folder ends at the last slash before the query; the slash in "x=/y" must not count.
    EXPECT_EQ(addressFolder("http://127.0.0.1:8080/idx.html?x=/y"), "http://127.0.0.1:8080/");
    EXPECT_EQ(addressFolder("index.html"), "");
    // Blanks and quotes are escaped, but the slash stays, since it separates the parts of the
    // path.
    EXPECT_EQ(encodeAddress("ref/NGC 4486 \"core\".jpg"), "ref/NGC%204486%20%22core%22.jpg");
    // An existing "%20" is left alone, because escaping its percent sign again would ask for a
    // different address.
    EXPECT_EQ(encodeAddress("a/b%20c?x=1&y=2"), "a/b%20c?x=1&y=2");
    // Bytes outside ASCII are escaped one by one, so a two-byte UTF-8 letter gives two escapes.
    EXPECT_EQ(encodeAddress("\xc3\xa9"), "%C3%A9");
}
