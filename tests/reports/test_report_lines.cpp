// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "reports/afoev_line.h"
#include "reports/vsnet_line.h"
#include "support/tempdir.h"

using namespace taliven;

namespace {

// 2010-01-01 21:30:45, CCD, Johnson V, magnitude "18.88", no flag.
ObservationEntry entry(const char* name = "RR Lyr") {
    // Baseline that reads without error in both line builders; the tests change only the fields
    // their case is about.
    ObservationEntry e;
    e.objectName = name;
    // 0 selects the civil fields; the tests use 1 and -1 for the Julian text.
    e.dateType = 0;
    e.year = 2010;
    e.month = 1;
    e.day = 1;
    e.timeText = "21:30:45";
    // Belongs to 2017-09-04 09:00, not to the civil date above, so a line that took its date from
    // the wrong source would show it. Being filled in already, it lets a case switch to Julian by
    // changing dateType alone.
    e.julianText = "58000.875";
    e.magnitudeText = "18.88";
    e.mode = 1;
    // The same filter number becomes N in the AFOEV line and V in the VSNET line.
    e.filter = 3;
    e.afoevObserver = "XYZ";
    e.vsnetObserver = "XYZ";
    return e;
}

}  // namespace

// The civil date is written as year, month and day without separators, followed by the fraction of
// the day. 21:30:45 is 77445 of 86400 seconds, 0.89635, cut to .896.
TEST(ReportDate, CivilDateAndDayFraction) {
    struct Case {
        const char* name;
        int y, m, d;
        const char* time;
        const char* date;
    };
    // The third decimal is cut, not rounded: 9:05:03 is 0.37851 and stays .378, and 23:59:59 stays
    // .999 instead of running into the next day. Underscores are the unfilled places of the input
    // mask and may stand on either side of a digit.
    const Case cases[] = {
        {"evening", 2010, 1, 1, "21:30:45", "20100101.896"},
        {"leading zeros of month and day", 2010, 3, 5, "21:30:45", "20100305.896"},
        {"two-digit month and day", 2010, 12, 31, "21:30:45", "20101231.896"},
        {"midnight", 2010, 1, 1, "00:00:00", "20100101.000"},
        {"last second", 2010, 1, 1, "23:59:59", "20100101.999"},
        // 0.000995 rounds to 0.00100 before the cut to three decimals.
        {"rounding carries into the third decimal", 2010, 1, 1, "00:01:26", "20100101.001"},
        // 9:5:3 typed into the mask.
        {"groups typed without their leading zero", 2010, 1, 1, "9_:5_:3_", "20100101.378"},
        {"digit typed in the second column", 2010, 1, 1, "_9:_5:_3", "20100101.378"},
    };
    for (const Case& c : cases) {
        ObservationEntry e = entry();
        e.year = c.y;
        e.month = c.m;
        e.day = c.d;
        e.timeText = c.time;
        EXPECT_EQ(reportDate(e), c.date) << c.name;
    }
}

TEST(ReportDate, JulianTypeCopiesTheTextAndIgnoresTheCivilFields) {
    ObservationEntry e = entry();
    e.dateType = 1;
    // The underscore has to survive, which shows that the Julian text is copied without being
    // parsed or tidied.
    e.julianText = "5800_.8";
    // Year 0 and an unreadable time would spoil a civil date; here they must have no effect.
    e.year = 0;
    e.timeText = "garbage";
    EXPECT_EQ(reportDate(e), "5800_.8");
    e.dateType = -1;  // no choice made counts as Julian too
    EXPECT_EQ(reportDate(e), "5800_.8");
}

// An AFOEV line holds name, date, magnitude and observer code, parted by single spaces. The flag
// stands before the magnitude and the filter letter directly after it.
TEST(AfoevLine, ExamplesOfEachModeFlagAndDateType) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; an empty one
        // leaves the baseline entry as it is.
        void (*set)(ObservationEntry&);
        const char* line;
    };
    // The magnitude is normalised, so " 8.50", "8 .50", "08.50" and "8 .5 " all end as 8.50, while
    // name and observer code are copied with their blanks. That is why a name of two spaces gives
    // three before the date. A filter number beyond 7 writes no letter and raises no error.
    const Case cases[] = {
        {"CCD Johnson V", [](ObservationEntry&) {}, "RR Lyr 20100101.896 18.88N XYZ"},
        {"visual fainter-than",
         [](ObservationEntry& e) {
             // Both fields change because a visual magnitude has no filter letter: the result is
             // <18.88, without the N of the baseline.
             e.mode = 0;
             e.fainter = true;
         },
         "RR Lyr 20100101.896 <18.88 XYZ"},
        {"Julian, CCD clear",
         [](ObservationEntry& e) {
             e.dateType = 1;
             e.filter = 0;
         },
         "RR Lyr 58000.875 18.88Q XYZ"},
        {"brighter-than", [](ObservationEntry& e) { e.brighter = true; },
         "RR Lyr 20100101.896 >18.88N XYZ"},
        {"uncertain wins over the others",
         [](ObservationEntry& e) { e.fainter = e.brighter = e.uncertain = true; },
         "RR Lyr 20100101.896 :18.88N XYZ"},
        {"visual writes no letter with a filter still chosen",
         [](ObservationEntry& e) {
             // The filter keeps its old choice when the mode changes, so the mode has to decide
             // whether a letter is written.
             e.mode = 0;
             e.filter = 5;
         },
         "RR Lyr 20100101.896 18.88 XYZ"},
        {"no mode chosen is visual", [](ObservationEntry& e) { e.mode = -1; },
         "RR Lyr 20100101.896 18.88 XYZ"},
        {"green BRT", [](ObservationEntry& e) { e.filter = 7; }, "RR Lyr 20100101.896 18.88W XYZ"},
        {"filter outside the table", [](ObservationEntry& e) { e.filter = 8; },
         "RR Lyr 20100101.896 18.88 XYZ"},
        {"first magnitude digit blank", [](ObservationEntry& e) { e.magnitudeText = " 8.50"; },
         "RR Lyr 20100101.896 8.50N XYZ"},
        {"8.50 typed into the mask", [](ObservationEntry& e) { e.magnitudeText = "8 .50"; },
         "RR Lyr 20100101.896 8.50N XYZ"},
        {"leading zero typed", [](ObservationEntry& e) { e.magnitudeText = "08.50"; },
         "RR Lyr 20100101.896 8.50N XYZ"},
        {"one decimal typed", [](ObservationEntry& e) { e.magnitudeText = "8 .5 "; },
         "RR Lyr 20100101.896 8.50N XYZ"},
        {"9:5:3 typed into the time mask", [](ObservationEntry& e) { e.timeText = "9_:5_:3_"; },
         "RR Lyr 20100101.378 18.88N XYZ"},
        {"name of spaces passes as it is", [](ObservationEntry& e) { e.objectName = "  "; },
         "   20100101.896 18.88N XYZ"},
        {"observer code untrimmed", [](ObservationEntry& e) { e.afoevObserver = " XY"; },
         "RR Lyr 20100101.896 18.88N  XY"},
    };
    for (const Case& c : cases) {
        // A fresh entry for each row keeps the changes of one case out of the next.
        ObservationEntry e = entry();
        c.set(e);
        const LineResult r = buildAfoevLine(e);
        EXPECT_EQ(r.error, LineError::None) << c.name;
        EXPECT_EQ(r.line, c.line) << c.name;
    }
}

TEST(VsnetLine, ExamplesOfEachModeFlagAndDateType) {
    struct Case {
        const char* name;
        void (*set)(ObservationEntry&);
        const char* line;
    };
    // VSNET magnitudes are in tenths without a point, so 18.88 becomes 188. The fainter-than mark
    // goes in front of the digits, but the uncertain mark goes between digits and band, as in
    // 188:V. Brighter-than leaves no trace in the line, unlike in the AFOEV one.
    const Case cases[] = {
        {"CCD clear", [](ObservationEntry& e) { e.filter = 0; },
         "SN 2011fe 20100101.896 188CR XYZ"},
        {"CCD V uncertain", [](ObservationEntry& e) { e.uncertain = true; },
         "SN 2011fe 20100101.896 188:V XYZ"},
        {"visual fainter-than is an upper limit",
         [](ObservationEntry& e) {
             e.mode = 0;
             e.fainter = true;
         },
         "SN 2011fe 20100101.896 <188 XYZ"},
        {"CCD fainter-than keeps its band", [](ObservationEntry& e) { e.fainter = true; },
         "SN 2011fe 20100101.896 <188V XYZ"},
        {"fainter-than with a blank first digit",
         [](ObservationEntry& e) {
             // The blank first digit must vanish, or a gap would part the mark from the number:
             // the result is <85V.
             e.fainter = true;
             e.magnitudeText = " 8.50";
         },
         "SN 2011fe 20100101.896 <85V XYZ"},
        {"brighter-than puts no mark", [](ObservationEntry& e) { e.brighter = true; },
         "SN 2011fe 20100101.896 188V XYZ"},
        {"BRT shares the U code", [](ObservationEntry& e) { e.filter = 6; },
         "SN 2011fe 20100101.896 188U XYZ"},
        {"first digit blank", [](ObservationEntry& e) { e.magnitudeText = " 8.50"; },
         "SN 2011fe 20100101.896 85V XYZ"},
        {"8.5 typed into the mask", [](ObservationEntry& e) { e.magnitudeText = "8 .5 "; },
         "SN 2011fe 20100101.896 85V XYZ"},
        {"9:5:3 typed into the time mask", [](ObservationEntry& e) { e.timeText = "9_:5_:3_"; },
         "SN 2011fe 20100101.378 188V XYZ"},
        {"hundredths dropped, not rounded", [](ObservationEntry& e) { e.magnitudeText = "12.39"; },
         "SN 2011fe 20100101.896 123V XYZ"},
        {"Julian text accepted", [](ObservationEntry& e) { e.dateType = 1; },
         "SN 2011fe 58000.875 188V XYZ"},
        {"visual with a filter chosen",
         [](ObservationEntry& e) {
             // As in the AFOEV line, visual mode drops the band even though a filter is still set.
             e.mode = 0;
             e.filter = 4;
         },
         "SN 2011fe 20100101.896 188 XYZ"},
    };
    for (const Case& c : cases) {
        // The object name holds a space itself and is written unchanged, so the line cannot be
        // split into four fields at its spaces.
        ObservationEntry e = entry("SN 2011fe");
        c.set(e);
        const LineResult r = buildVsnetLine(e);
        EXPECT_EQ(r.error, LineError::None) << c.name;
        EXPECT_EQ(r.line, c.line) << c.name;
    }
}

TEST(ReportLines, ChecksRunInOrderOnBothLines) {
    struct Case {
        const char* name;
        void (*set)(ObservationEntry&);
        LineError error;
    };
    // The order is object, observer, magnitude, time, and only the first failure is reported. Rows
    // with several bad fields fix that order: with name, observer and magnitude all bad, the
    // answer is NoObject.
    const Case cases[] = {
        {"empty name before empty observer",
         [](ObservationEntry& e) {
             e.objectName.clear();
             // Both codes are cleared because the same entry goes through both builders, and each
             // reads its own.
             e.afoevObserver.clear();
             e.vsnetObserver.clear();
             e.magnitudeText = "  .  ";
         },
         LineError::NoObject},
        {"empty observer before bad magnitude",
         [](ObservationEntry& e) {
             e.afoevObserver.clear();
             e.vsnetObserver.clear();
             e.magnitudeText = "  .  ";
         },
         LineError::NoObserver},
        {"blank magnitude leaves only the point",
         [](ObservationEntry& e) { e.magnitudeText = "  .  "; }, LineError::NoMagnitude},
        {"empty magnitude", [](ObservationEntry& e) { e.magnitudeText.clear(); },
         LineError::NoMagnitude},
        {"bad magnitude before bad time",
         [](ObservationEntry& e) {
             // A letter among the digits counts as no magnitude at all, and this is reported
             // although the time is blank too.
             e.magnitudeText = "1x.50";
             e.timeText = "__:__:__";
         },
         LineError::NoMagnitude},
        {"blank time group", [](ObservationEntry& e) { e.timeText = "21:30:__"; },
         LineError::NoTime},
        {"hour out of range", [](ObservationEntry& e) { e.timeText = "24:00:00"; },
         LineError::NoTime},
        {"empty time", [](ObservationEntry& e) { e.timeText.clear(); }, LineError::NoTime},
    };
    for (const Case& c : cases) {
        ObservationEntry e = entry();
        c.set(e);
        // Only the error is compared, as these cases are about which check stops the line.
        EXPECT_EQ(buildAfoevLine(e).error, c.error) << c.name;
        EXPECT_EQ(buildVsnetLine(e).error, c.error) << c.name;
    }
    // The time is not read for a Julian date.
    ObservationEntry julian = entry();
    julian.dateType = 1;
    julian.timeText = "garbage";
    EXPECT_EQ(buildAfoevLine(julian).error, LineError::None);
    EXPECT_EQ(buildVsnetLine(julian).error, LineError::None);
    // Each line checks its own observer code only.
    ObservationEntry e = entry();
    e.vsnetObserver.clear();
    EXPECT_EQ(buildAfoevLine(e).error, LineError::None);
    EXPECT_EQ(buildVsnetLine(e).error, LineError::NoObserver);
}

TEST(ReportLines, MessagesInBothLanguages) {
    struct Case {
        LineError e;
        bool french, vsnet;
        const char* text;
    };
    // The texts are compared letter by letter. For the same error in English the vsnet flag
    // changes a capital, "Undefined variable" against "Undefined Variable", while the French text
    // is the same for both lines.
    const Case cases[] = {
        {LineError::NoObject, true, false, "Variable indéfini"},
        {LineError::NoObject, false, false, "Undefined variable"},
        {LineError::NoObject, true, true, "Variable indéfini"},
        {LineError::NoObject, false, true, "Undefined Variable"},
        {LineError::NoObserver, true, true, "Code Observateur indéfini"},
        {LineError::NoObserver, false, false, "Undefined Observer code"},
        {LineError::NoMagnitude, true, false, "Magnitude indéfinie"},
        {LineError::NoMagnitude, false, true, "Undefined Magnitude"},
        {LineError::NoTime, true, false, "Heure indéfinie"},
        {LineError::NoTime, false, true, "Undefined Time"},
    };
    for (const Case& c : cases) EXPECT_EQ(lineErrorText(c.e, c.french, c.vsnet), c.text) << c.text;
}

TEST(MagnitudeTenths, CutFromTheUntrimmedText) {
    struct Case {
        const char* text;
        const char* tenths;
    };
    // The digits are taken by their place in the five-character field: two before the point and
    // one after it. In " 8.50" the leading blank keeps the point in third place, giving 85;
    // trimming first would shift it. Shorter text simply yields fewer digits, down to none.
    const Case cases[] = {
        {"18.88", "188"}, {" 8.50", "85"}, {"18.8 ", "188"}, {"18.", "18"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(magnitudeTenths(c.text), c.tenths) << c.text;
}

TEST(CivilToJulian, DateAndTimeAsJulianDateMinus2400000) {
    struct Case {
        const char* name;
        int y, m, d;
        const char* time;
        const char* text;
    };
    // Julian days begin at noon, so midnight falls on .5: 9:00 adds 0.375 and gives .875, and
    // 21:00 of the same date is already in the next day number. Three decimals are rounded here,
    // unlike in reportDate: 9:05:03 gives .8785, written .879, and 23:59:59 rounds up to .500.
    const Case cases[] = {
        {"morning of 2017-09-04", 2017, 9, 4, "09:00:00", "58000.875"},
        {"evening of 2017-09-04", 2017, 9, 4, "21:00:00", "58001.375"},
        {"J2000 noon", 2000, 1, 1, "12:00:00", "51545.000"},
        {"last second rounds up", 2000, 1, 1, "23:59:59", "51545.500"},
        {"one-digit groups", 2010, 1, 1, "9_:5_:3_", "55197.879"},
        {"1900 New Year", 1900, 1, 1, "00:00:00", "15020.500"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(civilToJulianText(c.y, c.m, c.d, c.time), c.text) << c.name;
    // An hour alone is not completed with zeros; an unreadable time gives no date rather than a
    // wrong one.
    EXPECT_EQ(civilToJulianText(2010, 1, 1, "9_:__:__"), std::nullopt);
}

TEST(TimeField, ReadsTheGroupsAsTyped) {
    struct Case {
        const char* text;
        const char* time;  // nullptr: does not read
    };
    // A time needs exactly three groups of one or two digits, with hours up to 23 and minutes and
    // seconds up to 59. Mask underscores are skipped, but a group made only of them is blank and
    // fails. What reads is written back with two digits per group, so "9:5:3" becomes "09:05:03".
    const Case cases[] = {
        {"21:30:45", "21:30:45"}, {"9_:5_:3_", "09:05:03"},
        {"_9:05:_3", "09:05:03"}, {"00:00:00", "00:00:00"},
        {"23:59:59", "23:59:59"}, {"9:5:3", "09:05:03"},
        {"__:__:__", nullptr},    {"21:30:__", nullptr},
        {"24:00:00", nullptr},    {"12:60:00", nullptr},
        {"12:00:60", nullptr},    {"1a:00:00", nullptr},
        {"123:0:0", nullptr},     {"12:30", nullptr},
        {"12:30:00:00", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto t = readTimeText(c.text);
        // Stops the test when reading succeeds on a row that expects nullptr, as the comparison
        // below would then use a null pointer as text.
        ASSERT_EQ(t.has_value(), c.time != nullptr) << c.text;
        if (t) EXPECT_EQ(timeText(*t), c.time) << c.text;
    }
}

TEST(MagnitudeField, ReadsTheDigitsAsTyped) {
    struct Case {
        const char* text;
        const char* field;  // nullptr: does not read
    };
    // Readable text is brought to five characters: two places before the point, the first left
    // blank when not needed, and two decimals filled with zeros. "8 .5 " becomes " 8.50" and "  .5
    // " becomes " 0.50". At least one digit is required; a sign, a comma, a second point or more
    // than two digits on either side of the point is refused.
    const Case cases[] = {
        {"18.88", "18.88"}, {" 8.50", " 8.50"}, {"8 .50", " 8.50"}, {"08.50", " 8.50"},
        {"8 .5 ", " 8.50"}, {"8.5", " 8.50"},   {"8 .  ", " 8.00"}, {" 0.12", " 0.12"},
        {"  .5 ", " 0.50"}, {"12", "12.00"},    {"  .  ", nullptr}, {"", nullptr},
        {"1x.50", nullptr}, {"8,50", nullptr},  {"8.5.0", nullptr}, {"123.4", nullptr},
        {"8.505", nullptr}, {"-1.00", nullptr},
    };
    for (const Case& c : cases) {
        const auto f = magnitudeFieldText(c.text);
        ASSERT_EQ(f.has_value(), c.field != nullptr) << c.text;
        if (f) EXPECT_EQ(*f, c.field) << c.text;
    }
}

TEST(ReportFile, AppendsLinesWithCrLfAndCreatesTheFile) {
    // Declared before the first append, because the relative file names below are meant to land in
    // this directory, and kept alive until the file has been read.
    taliven::test::TempWorkDir dir;
    appendReportLine("RapportAFOEV.txt", "RR Lyr 20100101.896 18.88N XYZ");
    appendReportLine("RapportAFOEV.txt", "RR Lyr 20100101.896 18.88N XYZ");
    // An empty line is not skipped: it still writes its CR LF, which accounts for the last pair in
    // the expected text. The repeated line above is likewise kept twice.
    appendReportLine("RapportAFOEV.txt", "");
    EXPECT_EQ(dir.read("RapportAFOEV.txt"),
              "RR Lyr 20100101.896 18.88N XYZ\r\nRR Lyr 20100101.896 18.88N XYZ\r\n\r\n");
}

TEST(ReportFile, MissingDirectoryThrowsNamingTheFile) {
    taliven::test::TempWorkDir dir;
    try {
        appendReportLine("no-such-dir/RapportAFOEV.txt", "line");
        // Reached only if nothing was thrown; FAIL then leaves the test at once.
        FAIL() << "no error raised";
    } catch (const std::runtime_error& e) {
        // Only the path is looked for, so the rest of the message may be worded freely.
        EXPECT_NE(std::string(e.what()).find("no-such-dir/RapportAFOEV.txt"), std::string::npos);
    }
    // The file is created on demand but its directory is not, so a failed append must leave
    // nothing behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no-such-dir"));
}
