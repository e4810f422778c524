// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "sheet/charts.h"
#include "support/tempdir.h"

using namespace taliven;

namespace {

// Pins down the text exchanged with a chart service and the files that result from it. Requests
// built from a star, a position or a supernova record are compared character by character with the
// expected addresses, then sample answer lines go through the reader that sorts them into picture,
// error, not JSON or unreadable. The last tests turn names from outside into file paths and read
// the first line of a saved answer. No network is used: the addresses are just compared as text,
// and the answers are literals. The tests share two request builders and this base address, and
// they can run in any order.
constexpr const char* kApi = "https://vsp.test/vsp/api/chart/";

// Fills the name fields and leaves ra, dec and both orientation flags at their defaults, which is
// what makes the expected addresses take the star form. The field and the limit are passed as
// typed text, so a case can hand in blanks, nothing, or a non-number.
ChartRequest star(const char* fov, const char* maglimit) {
    ChartRequest r;
    r.shownName = "RR Lyr";
    r.starName = "RR";
    r.starAbbrev = "Lyr";
    r.fov = fov;
    r.maglimit = maglimit;
    return r;
}

// Leaves the name fields unset, so the request is addressed by ra and dec. Field 20 and limit 15
// stay fixed, so the cases differ just in position text and orientation.
ChartRequest position(const char* ra, const char* dec, bool north, bool east) {
    ChartRequest r;
    r.ra = ra;
    r.dec = dec;
    r.fov = "20";
    r.maglimit = "15";
    r.northUp = north;
    r.eastLeft = east;
    return r;
}

}  // namespace

// Compares whole addresses, so parameter order counts. A star gives the same query for the chart
// and for the standards. A position gives two: the chart query opens with ra and dec, carries east
// and north, and ends with format=json, while the standards query opens with format=json and has
// no orientation.
TEST(ChartRequestUrl, FollowsTheParameterOrderOfEachKindOfRequest) {
    struct Case {
        const char* name;
        ChartRequest request;
        const char* chart;
        const char* standards;
    };
    // shownName stays "RR Lyr" in this copy, yet star=V1333+Aql is expected: the query must come
    // from starName and starAbbrev, not from the displayed name.
    ChartRequest v1333 = star("20", "15");
    v1333.starName = "V1333";
    v1333.starAbbrev = "Aql";
    // In position values the colon stays readable, but characters with a meaning in a query are
    // escaped. A typed plus becomes %2B because a bare plus is commonly decoded as a blank. "1
    // 2&x=3" becomes 1%202%26x%3D3, a single value, and the degree sign becomes its two UTF-8
    // bytes, %C2%B0.
    const Case cases[] = {
        {"star with field and limit", star("20", "15"),
         "?format=json&fov=20&maglimit=15&star=RR+Lyr",
         "?format=json&fov=20&maglimit=15&star=RR+Lyr"},
        {"blanks around the numbers are trimmed", star(" 20 ", "15 "),
         "?format=json&fov=20&maglimit=15&star=RR+Lyr",
         "?format=json&fov=20&maglimit=15&star=RR+Lyr"},
        {"empty field leaves fov out", star("", "15"), "?format=json&maglimit=15&star=RR+Lyr",
         "?format=json&maglimit=15&star=RR+Lyr"},
        {"non-numeric limit leaves maglimit out", star("20", "15a"),
         "?format=json&fov=20&star=RR+Lyr", "?format=json&fov=20&star=RR+Lyr"},
        {"other star", v1333, "?format=json&fov=20&maglimit=15&star=V1333+Aql",
         "?format=json&fov=20&maglimit=15&star=V1333+Aql"},
        {"position, north up and east left", position("12:34:56.7", "-05:07:03", true, true),
         "?ra=12:34:56.7&dec=-05:07:03&fov=20&maglimit=15&east=left&north=up&format=json",
         "?format=json&fov=20&maglimit=15&ra=12:34:56.7&dec=-05:07:03"},
        {"position, both unchecked", position("187.5", "12.25", false, false),
         "?ra=187.5&dec=12.25&fov=20&maglimit=15&east=right&north=down&format=json",
         "?format=json&fov=20&maglimit=15&ra=187.5&dec=12.25"},
        {"a plus sign typed in the declination stays a plus sign",
         position("18:27:16", "+43:34:51", true, true),
         "?ra=18:27:16&dec=%2B43:34:51&fov=20&maglimit=15&east=left&north=up&format=json",
         "?format=json&fov=20&maglimit=15&ra=18:27:16&dec=%2B43:34:51"},
        {"separators typed by the user cannot add parameters",
         position("1 2&x=3", "45°", true, true),
         "?ra=1%202%26x%3D3&dec=45%C2%B0&fov=20&maglimit=15&east=left&north=up&format=json",
         "?format=json&fov=20&maglimit=15&ra=1%202%26x%3D3&dec=45%C2%B0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chartRequestUrl(kApi, c.request), std::string(kApi) + c.chart) << c.name;
        EXPECT_EQ(standardsRequestUrl(kApi, c.request), std::string(kApi) + c.standards) << c.name;
    }
    // The same inputs that a star request leaves out are kept here: an empty field still gives
    // "fov=", and the limit "x" goes through as typed.
    ChartRequest empty = position("1", "2", true, true);
    empty.fov = "";
    empty.maglimit = "x";
    EXPECT_EQ(chartRequestUrl(kApi, empty),
              std::string(kApi) + "?ra=1&dec=2&fov=&maglimit=x&east=left&north=up&format=json")
        << "a position request sends fov and maglimit unchecked";
}

// Sorting depends on structure, not on words found in the line: "errors" counts as a refusal just
// as a top-level member. Text that does not look like JSON is NotJson, whereas an empty line,
// broken JSON, or JSON without a usable address is Unreadable. A usable address is a string with
// an http or https scheme, a host and no blank inside.
TEST(ChartAnswer, TakesThePictureAddressOnlyFromAWellFormedAnswer) {
    using K = ChartAnswer::Kind;
    struct Case {
        const char* name;
        const char* line;
        K kind;
    };
    const Case cases[] = {
        {"real answer",
         R"({"chartid":"X28224JBK","image_uri":"https://app.aavso.org/vsp/chart/X28224JBK.png","auid":"000-BCD-142","star":"RR Lyr","fov":20.0,"maglimit":15.0,"photometry":[]})",
         K::Picture},
        {"error answer", R"({"errors":{"star":["Unknown star"]}})", K::Error},
        {"the word errors inside a value",
         R"({"image_uri":"https://a.test/x.png","photometry":[{"comments":"errors of 0.1"}]})",
         K::Picture},
        {"errors nested, not at the top",
         R"({"image_uri":"https://a.test/x.png","x":{"errors":1}})", K::Picture},
        {"a service page", "<!DOCTYPE html><html><head><title>Just a moment...</title>",
         K::NotJson},
        {"plain text", "Service Unavailable", K::NotJson},
        {"empty line", "", K::Unreadable},
        {"malformed", R"({"image_uri": https://a.test/x.png})", K::Unreadable},
        {"line cut in the middle", R"({"chartid":"X1","image_uri":"https://app.aavso.org/vsp/ch)",
         K::Unreadable},
        {"not an object", R"(["https://a.test/x.png"])", K::Unreadable},
        {"member missing", R"({"chartid":"X1"})", K::Unreadable},
        {"null address", R"({"image_uri":null})", K::Unreadable},
        {"number address", R"({"image_uri":12})", K::Unreadable},
        {"local file", R"({"image_uri":"file:///etc/passwd"})", K::Unreadable},
        {"relative path", R"({"image_uri":"/vsp/chart/X1.png"})", K::Unreadable},
        {"no host", R"({"image_uri":"https://"})", K::Unreadable},
        {"blank inside", R"({"image_uri":"https://a.test/x y.png"})", K::Unreadable},
        {"other scheme", R"({"image_uri":"ftp://a.test/x.png"})", K::Unreadable},
    };
    for (const Case& c : cases) {
        const ChartAnswer a = readChartAnswer(c.line);
        EXPECT_EQ(a.kind, c.kind) << c.name;
        // A rejected address must not remain in the result, so a caller that forgets to test the
        // kind finds an empty string.
        if (c.kind != K::Picture) EXPECT_EQ(a.imageUri, "") << c.name;
    }
    // Relies on the real answer being the first entry of the table; keep it there when adding
    // cases.
    EXPECT_EQ(readChartAnswer(cases[0].line).imageUri,
              "https://app.aavso.org/vsp/chart/X28224JBK.png");
    // The scheme is matched without regard to letter case.
    EXPECT_EQ(readChartAnswer(R"({"image_uri":"HTTP://a.test/x.png"})").kind, K::Picture);
    // The html flag must be set even when blanks come before the first tag.
    EXPECT_TRUE(readChartAnswer("  <html>").html);
    EXPECT_EQ(readChartAnswer(R"({"errors":{"star":["Unknown star"]}})").detail,
              "star: Unknown star");

    // The chart id goes to the AAVSO report: kept only when plain letters and digits.
    struct Id {
        // A JSON fragment with its own trailing comma, spliced in before image_uri; the empty
        // fragment gives an answer with no chartid at all.
        const char* member;
        const char* id;
    };
    // The escaped \r\n is decoded by the JSON reader into a real line end, which would start a new
    // line in the report, and a comma would split a field. The last id holds nothing but letters
    // and digits, but its 22 characters are too many, so it is dropped as well.
    const Id ids[] = {{R"("chartid":"X28224JBK",)", "X28224JBK"},
                      {"", ""},
                      {R"("chartid":null,)", ""},
                      {R"("chartid":"X1,X2",)", ""},
                      {R"("chartid":"X1\r\n#TYPE=Visual",)", ""},
                      {R"("chartid":"X123456789012345678901",)", ""}};
    for (const Id& i : ids)
        EXPECT_EQ(
            readChartAnswer(std::string("{") + i.member + R"("image_uri":"https://a.test/x.png"})")
                .chartId,
            i.id)
            << i.member;
}

TEST(ChartAnswer, TheErrorDocumentOfARefusalIsSaidShortly) {
    // Several refused fields are joined with "; ", dec before ra although the document gives ra
    // first. A text of 400 characters is cut to 200 plus "...", and one buried under many nested
    // lists gives nothing.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"errors":{"fov":["Ensure this value is less than or equal to 180."]}})",
         "fov: Ensure this value is less than or equal to 180."},
        {R"({"errors":"bad request"})", "bad request"},
        {R"({"errors":{"ra":["required"],"dec":["required"]}})", "dec: required; ra: required"},
        {R"({"errors":[[[[[["deep"]]]]]]})", ""},
        {R"({"errors":")" + std::string(400, 'x') + R"("})", std::string(200, 'x') + "..."},
        {R"({"image_uri":"https://a.test/x.png"})", ""},
        {"<html>", ""},
    };
    for (const auto& [doc, text] : cases) EXPECT_EQ(chartErrorsText(doc), text) << doc;
}

// The record writes its coordinates with blanks, so " 09 09 35.06 " has to be trimmed and its
// inner blanks turned into colons. The limit of 16 is supplied by the request builder, and Host
// does not appear in the address.
TEST(SupernovaField, IsAskedOfTheChartApiByPosition) {
    T_sn sn;
    sn.RA = " 09 09 35.06 ";
    sn.Dec = "+33 07 22.1";
    sn.Host = "NGC2770";
    EXPECT_EQ(chartRequestUrl("https://app.aavso.org/vsp/api/chart/",
                              supernovaFieldRequest(sn, "20", true, true)),
              "https://app.aavso.org/vsp/api/chart/?ra=09:09:35.06&dec=%2B33:07:22.1&fov=20"
              "&maglimit=16&east=left&north=up&format=json");
    // An empty field is still sent as "fov=", as for other position requests.
    EXPECT_EQ(chartRequestUrl("https://h/api/", supernovaFieldRequest(sn, "", false, false)),
              "https://h/api/?ra=09:09:35.06&dec=%2B33:07:22.1&fov=&maglimit=16&east=right"
              "&north=down&format=json");
}

TEST(ChartFiles, OutsideNamesStayInsideTheChartDirectory) {
    const std::filesystem::path dir = "charts";
    struct Case {
        const char* name;
        const char* sn;
    };
    const Case hostile[] = {
        {"parent directories", "../../etc/passwd"},
        {"absolute path", "/tmp/x"},
        {"backslashes", "..\\..\\x"},
        {"only dots", ".."},
        {"control bytes", "SN\n2020\tab"},
        {"empty", "   "},
    };
    for (const Case& c : hostile) {
        const std::filesystem::path p = supernovaChartPath(dir.string(), c.sn);
        // Joining an absolute path such as "/tmp/x" to a directory with std::filesystem replaces
        // the directory, so comparing the parent catches a name used without cleaning.
        EXPECT_EQ(p.parent_path(), dir) << c.name;
        const std::string file = p.filename().string();
        EXPECT_EQ(file.find(".."), std::string::npos) << c.name;
        // Backslashes are looked for explicitly because on POSIX systems they are ordinary name
        // characters, which the parent check would not notice.
        EXPECT_EQ(file.find_first_of("/\\\n\t"), std::string::npos) << c.name;
    }
    // Outer blanks go, while the blank inside the designation stays.
    EXPECT_EQ(supernovaChartPath("charts", " SN 2015bh "), (dir / "SN 2015bh.png").string());
    EXPECT_EQ(starChartPath("charts", "V1333 Aql"), (dir / "V1333 Aql.png").string());
    EXPECT_EQ(starChartPath("charts", "RR Lyr", ".jpg"), (dir / "RR Lyr.jpg").string());
    // A single dot inside a name is kept; it is ".." that must not survive.
    EXPECT_EQ(safeFileBase("SN 2020.a"), "SN 2020.a");
}

TEST(ReadFirstLine, StopsAtAnyLineEnd) {
    test::TempWorkDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        const char* line;
    };
    const Case cases[] = {
        {"CR LF", "{\"a\":1}\r\nsecond\r\n", "{\"a\":1}"},
        {"LF", "first\nsecond", "first"},
        {"CR", "first\rsecond\r", "first"},
        {"no end", "only", "only"},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        // Each case rewrites the same file, so the empty case also depends on the write replacing
        // the earlier content.
        dir.write("f.json", c.bytes);
        EXPECT_EQ(readFirstLine("f.json"), c.line) << c.name;
    }
    // A missing file gives nullopt, which callers can tell from an empty file, whose first line is
    // a present but empty string.
    EXPECT_EQ(readFirstLine("missing.json"), std::nullopt);
}
