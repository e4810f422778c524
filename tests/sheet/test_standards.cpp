// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "app/json_answer.h"
#include "app/language.h"
#include "sheet/charts.h"
#include "sheet/standards.h"

using namespace taliven;

namespace {

// A VSP answer for RR Lyr: the first standard measured in five bands plus R and I (which are not
// Rc and Ic), the second only in V and B, the third with a band given twice.
constexpr const char* kStarAnswer =
    R"({"chartid":"X28224JBK","image_uri":"https://app.aavso.org/vsp/chart/X28224JBK.png",)"
    R"("auid":"000-BCD-142","star":"RR Lyr","ra":"19:25:27.91","dec":"+42:47:03.7","fov":20.0,)"
    R"("maglimit":15.0,"photometry":[)"
    R"({"auid":"000-BCD-150","ra":"19:25:01.22","dec":"+42:44:11.8","label":"85","bands":[)"
    R"({"band":"V","mag":8.512,"error":0.02},{"band":"B","mag":9.1,"error":0.03},)"
    R"({"band":"U","mag":9.9995,"error":0.1},{"band":"R","mag":7.1,"error":0.1},)"
    R"({"band":"I","mag":6.9,"error":0.1},{"band":"Rc","mag":8.0,"error":0.1},)"
    R"({"band":"K","mag":6.25,"error":0.1}]},)"
    R"({"auid":"000-BCD-151","ra":"19:26:10.00","dec":"+42:50:00.5","label":"102","bands":[)"
    R"({"band":"V","mag":10.2,"error":0.05},{"band":"B","mag":11.013,"error":0.05}]},)"
    R"({"auid":"000-BCD-152","ra":"19:24:59.5","dec":"+42:40:00","label":"121","bands":[)"
    R"({"band":"V","mag":12.5,"error":0.05},{"band":"V","mag":12.125,"error":0.05},)"
    R"({"band":"v","mag":1.0,"error":0.05}]}]})"
    "\r\n";

// Gives the reader a single line without its line end, as readFirstLine would from a saved file. A
// text without a CR comes back whole, since substr accepts npos as a length.
std::string firstLine(const char* text) {
    std::string s(text);
    return s.substr(0, s.find('\r'));
}

}  // namespace

TEST(StandardsAnswer, WritesTheStarsFileByteForByte) {
    const StandardsAnswer a = readStandardsAnswer(firstLine(kStarAnswer), "RR Lyr");
    ASSERT_EQ(a.status, StandardsAnswer::Status::Standards);
    EXPECT_EQ(standardsFileText(a),
              "RR Lyr,19h25m27.910s,+42d47m03.700s,000-BCD-142\r\n"
              "000-BCD-150,19h25m01.220s,+42d44m11.800s,85,10.000,9.100,8.512,8.000,-,-,-,6.250\r\n"
              "000-BCD-151,19h26m10.000s,+42d50m00.500s,102,-,11.013,10.200,-,-,-,-,-\r\n"
              "000-BCD-152,19h24m59.50s,+42d40m0000s,121,-,-,12.125,-,-,-,-,-\r\n");
    ASSERT_EQ(a.stars.size(), 3u);
    // The grid shows the positions as the answer gives them.
    EXPECT_EQ(a.stars[0].ra, "19:25:01.22");
    // Conversion happens when the file text is written; the stored star keeps its colons.
    EXPECT_EQ(a.stars[0].dec, "+42:44:11.8");
    EXPECT_EQ(a.stars[1].label, "102");
}

// The first line of the file describes the chart centre. An empty designation becomes "Zone" and a
// null auid becomes "AUID". A centre given in degrees, as a number or as a text without colons, is
// converted: 276.8168 / 15 is 18.45445 hours, giving 18h27m16.032s.
TEST(StandardsAnswer, ChartLineOfAPositionAndOfANumericCentre) {
    struct Case {
        const char* name;
        const char* line;
        const char* designation;
        const char* chartLine;
    };
    // One standard is enough to get the Standards status; with empty photometry the answer would
    // count as None and the checks below would stop.
    const char* one =
        R"("photometry":[{"auid":"A","ra":"1:2:3","dec":"-4:5:6","label":"9","bands":[]}])";
    // These strings need names of their own because the table keeps just their c_str() pointers;
    // temporaries would be gone before the loop reads them.
    const std::string zone =
        std::string(R"({"auid":null,"star":null,"ra":"18:27:16.03","dec":"+43:34:51.5",)") + one +
        "}";
    const std::string degrees =
        std::string(R"({"auid":"000-BBB-111","star":"X Her","ra":276.8168,"dec":43.5810,)") + one +
        "}";
    const std::string degreeTexts =
        std::string(R"({"auid":"X","star":"S","ra":"276.8168","dec":"-5.1175",)") + one + "}";
    const std::string noCentre = std::string(R"({"auid":"X","star":"S",)") + one + "}";
    const Case cases[] = {
        {"typed position", zone.c_str(), "", "Zone,18h27m16.030s,+43d34m51.500s,AUID"},
        {"centre in degrees", degrees.c_str(), "X Her",
         "X Her,18h27m16.032s,43d34m51.600s,000-BBB-111"},
        {"centre in degrees written as texts", degreeTexts.c_str(), "S",
         "S,18h27m16.032s,-05d07m03.000s,X"},
        {"no centre leaves the fields empty", noCentre.c_str(), "S", "S,,,X"},
    };
    for (const Case& c : cases) {
        const StandardsAnswer a = readStandardsAnswer(c.line, c.designation);
        ASSERT_EQ(a.status, StandardsAnswer::Status::Standards) << c.name;
        EXPECT_EQ(a.chartLine, c.chartLine) << c.name;
        // An empty band list still writes all eight columns, so the field count does not depend on
        // what was measured.
        EXPECT_EQ(standardLine(a.stars.at(0)), "A,1h2m30s,-4d5m600s,9,-,-,-,-,-,-,-,-") << c.name;
    }
}

// None means a readable answer without photometry, whether the member is empty, null or absent.
// Photometry of another kind, or a single element that is not an object, makes the whole answer
// Unreadable instead of yielding a partial list.
TEST(StandardsAnswer, SortsOutAnswersWithoutStandards) {
    using S = StandardsAnswer::Status;
    struct Case {
        const char* name;
        const char* line;
        S status;
    };
    const Case cases[] = {
        {"empty photometry",
         R"({"star":"RR Lyr","auid":"X","ra":"1:2:3","dec":"4:5:6","photometry":[]})", S::None},
        {"no photometry member", R"({"star":"RR Lyr","auid":"X","ra":"1:2:3","dec":"4:5:6"})",
         S::None},
        {"null photometry", R"({"photometry":null})", S::None},
        {"error answer", R"({"errors":{"star":["Unknown star"]}})", S::Refused},
        {"empty line", "", S::Unreadable},
        {"malformed", R"({"photometry":[{"auid":"A",}]})", S::Unreadable},
        {"line cut in the middle",
         R"({"star":"RR Lyr","photometry":[{"auid":"000-BCD-150","ra":"19:2)", S::Unreadable},
        {"not an object", R"([{"auid":"A"}])", S::Unreadable},
        {"photometry of the wrong kind", R"({"photometry":"none"})", S::Unreadable},
        {"element of the wrong kind", R"({"photometry":[{"auid":"A"},3]})", S::Unreadable},
        {"invalid UTF-8", "{\"photometry\":[{\"auid\":\"\xff\"}]}", S::Unreadable},
    };
    for (const Case& c : cases) {
        const StandardsAnswer a = readStandardsAnswer(c.line, "RR Lyr");
        EXPECT_EQ(a.status, c.status) << c.name;
        // Just the None status writes a notice into the file; refused and unreadable answers give
        // an empty text.
        EXPECT_EQ(standardsFileText(a), c.status == S::None ? "Pas de photométrie.\r\n" : "")
            << c.name;
    }
    // Index 3 is the error answer; inserting a case before it would make the checks below test
    // something else.
    const StandardsAnswer refused = readStandardsAnswer(cases[3].line, "RR Lyr");
    // The detail is the value of "errors" as compact JSON, without the surrounding object.
    EXPECT_EQ(refused.detail, R"({"star":["Unknown star"]})");
    EXPECT_EQ(standardsProblemMessage(refused, false),
              R"(The AAVSO service refused the request: {"star":["Unknown star"]})");
}

// A member of an unexpected kind costs its own field, not the star. Numbers are accepted where
// texts are usual: auid 7 is written "7", and ra 5 becomes "50s" because the ending "0s" is
// appended as text. A line break inside a label becomes a blank, which keeps the record on one
// line. A magnitude must be a number, so "9.5" in quotes gives "-".
TEST(StandardsAnswer, MembersOfTheWrongKindLeaveTheirFieldEmpty) {
    const char* line =
        R"({"star":"RR Lyr","auid":7,"ra":"1:2:3","dec":"4:5:6","photometry":[)"
        R"({"auid":null,"ra":5,"label":"line\nbreak","bands":{"band":"V"}},)"
        R"({"auid":"B","dec":"1:2:3","label":85,"bands":[7,{"band":"V","mag":"9.5"},{"band":null,"mag":1},)"
        R"({"band":"B","mag":null},{"band":"H","mag":1e300},{"band":"J","mag":-0.0004}]}]})";
    const StandardsAnswer a = readStandardsAnswer(line, "RR Lyr");
    ASSERT_EQ(a.status, StandardsAnswer::Status::Standards);
    // The value 1e300 is written in full, without an exponent: 305 characters. Code that formats
    // magnitudes cannot count on a short field.
    const std::string huge = "1" + std::string(300, '0') + ".000";
    EXPECT_EQ(standardsFileText(a),
              "RR Lyr,1h2m30s,4d5m600s,7\r\n"
              ",50s,,line break,-,-,-,-,-,-,-,-\r\n"
              // A negative magnitude keeps its sign when it rounds to zero.
              "B,,1d2m300s,85,-,-,-,-,-,-0.000," +
                  huge + ",-\r\n");
}

// Texts and degrees follow different rules. Texts are edited, not calculated: the first two colons
// become unit letters and a fixed ending is added, "0s" for ra and "00s" for dec, so "03.7" style
// seconds reach three decimals. Degrees are calculated and rounded to a thousandth of a second.
TEST(StandardsPosition, ConvertsTextsAndDegrees) {
    struct Case {
        const char* name;
        std::string got;
        const char* expected;
    };
    // One second of right ascension is 1/240 degree, hence the divisions by 240. Rounding has to
    // come before the split into units: 27 minutes 59.9996 seconds must give 28m00.000s, not 60
    // seconds. At 359.999999 degrees the carry passes through the hour and wraps to 00h. The sign
    // is kept apart from the degrees, otherwise -0.5 would lose it. Right ascension wraps, so -15
    // is 23h, but a declination of 91 gives an empty text.
    const Case cases[] = {
        {"ra text", convertRaText("18:27:16.03"), "18h27m16.030s"},
        {"dec text", convertDecText("+43:34:51.5"), "+43d34m51.500s"},
        {"ra text without colon gets only the ending", convertRaText("276.8"), "276.80s"},
        {"dec text without colon", convertDecText("12"), "1200s"},
        {"a third colon stays", convertDecText("1:2:3:4"), "1d2m3:400s"},
        {"empty text stays empty", convertRaText(""), ""},
        {"ra degrees", raFromDegrees(276.8168), "18h27m16.032s"},
        {"dec degrees", decFromDegrees(43.5810), "43d34m51.600s"},
        {"southern dec", decFromDegrees(-5.1175), "-05d07m03.000s"},
        {"south of the equator by less than a degree", decFromDegrees(-0.5), "-00d30m00.000s"},
        {"seconds below ten get a leading zero", raFromDegrees(6.25 / 240.0), "00h00m06.250s"},
        {"seconds rounding up to ten", raFromDegrees(9.9996 / 240.0), "00h00m10.000s"},
        {"seconds rounding to the minute carry", raFromDegrees((27 * 60 + 59.9996) / 240.0),
         "00h28m00.000s"},
        {"carry through the hour and the day", raFromDegrees(359.999999), "00h00m00.000s"},
        {"declination carry", decFromDegrees(-(10 + 59.0 / 60 + 59.9998 / 3600)), "-11d00m00.000s"},
        {"ra outside the circle wraps", raFromDegrees(-15.0), "23h00m00.000s"},
        {"dec beyond the pole is no position", decFromDegrees(91.0), ""},
        {"huge ra", raFromDegrees(1e308).substr(2, 1), "h"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST(StandardsFiles, NamesOfAStarAndOfAPosition) {
    const std::filesystem::path dir = "cartes";
    const StandardsFiles s = standardsFiles("cartes", "RR Lyr");
    EXPECT_EQ(s.answer, (dir / "RR Lyr.json").string());
    EXPECT_EQ(s.standards, (dir / "RR Lyr_etalon_json.txt").string());
    // A position has no designation, so successive position requests share the "zone" names in the
    // same directory.
    const StandardsFiles z = standardsFiles("cartes", "");
    EXPECT_EQ(z.answer, (dir / "zone.json").string());
    EXPECT_EQ(z.standards, (dir / "zone_etalon_json.txt").string());
    // The designation is cleaned here too, so ".." cannot move the answer out of the directory.
    EXPECT_EQ(std::filesystem::path(standardsFiles("cartes", "../x").answer).parent_path(), dir);
}

// In French the plural changes two words, "étalons trouvés", and in English one, so a message
// needs more than a single appended letter.
TEST(StandardsCount, SingularAndPluralSuffix) {
    const MessageTable fr = messageTable("FR"), en = messageTable("EN");
    EXPECT_EQ(standardsCountMessage(1, fr), "1 étalon trouvé sur la carte du champ.");
    EXPECT_EQ(standardsCountMessage(2, fr), "2 étalons trouvés sur la carte du champ.");
    EXPECT_EQ(standardsCountMessage(1, en), "1 standard star found on this chart.");
    EXPECT_EQ(standardsCountMessage(12, en), "12 standard stars found on this chart.");
}

// Nesting has to be measured before the JSON is parsed or walked, since recursion over 100,000
// levels could exhaust the stack. That is why an over-deep "errors" member is Unreadable, while
// five levels are still Refused.
TEST(HostileAnswers, DeepNestingIsRefusedWithoutWalkingIt) {
    auto nested = [](const char* head, int depth, const char* tail) {
        return std::string(head) + std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']') + tail;
    };
    using S = StandardsAnswer::Status;
    struct Case {
        const char* name;
        std::string line;
        S status;
    };
    // The last case holds 5,000 brackets inside a string, followed by an escaped quote and two
    // more. A depth count that ignored strings, or took \" for the end of one, would misjudge it.
    const Case cases[] = {
        {"errors nested 100,000 levels", nested(R"({"errors":)", 100000, "}"), S::Unreadable},
        {"photometry nested 100,000 levels", nested(R"({"photometry":)", 100000, "}"),
         S::Unreadable},
        {"unclosed nesting", R"({"errors":)" + std::string(100000, '{'), S::Unreadable},
        {"errors nested a few levels", nested(R"({"errors":)", 5, "}"), S::Refused},
        {"brackets inside a text do not count",
         R"({"errors":")" + std::string(5000, '[') + R"(\"[["})", S::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StandardsAnswer a = readStandardsAnswer(c.line, "RR Lyr");
        EXPECT_EQ(a.status, c.status);
        EXPECT_TRUE(a.stars.empty());
        EXPECT_FALSE(standardsProblemMessage(a, true).empty());
        // The detail ends up in a message for the user, so it stays short even when the refused
        // text runs to thousands of characters.
        EXPECT_LE(a.detail.size(), 310u);
    }
    // The chart reader has to hold to the same depth rule as the standards reader.
    EXPECT_EQ(readChartAnswer(nested(R"({"image_uri":)", 100000, "}")).kind,
              ChartAnswer::Kind::Unreadable);
    // The limit itself is allowed: exactly kJsonDepthLimit nested lists parse, and one more is
    // refused.
    EXPECT_FALSE(parseJsonAnswer(nested("", kJsonDepthLimit + 1, "")).has_value());
    EXPECT_TRUE(parseJsonAnswer(nested("", kJsonDepthLimit, "")).has_value());
}
