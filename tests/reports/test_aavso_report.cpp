// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "reports/aavso_report.h"
#include "reports/vsnet_line.h"
#include "support/tempdir.h"

using namespace taliven;

namespace {

// 2010-01-01 21:30:45 UT (JD 2455198.39635), magnitude "18.88", no flag; `mode` 0 visual,
// 1 CCD with Johnson V.
ObservationEntry entry(int mode) {
    // The two date sources hold different days on purpose. With dateType 0 the civil fields give
    // 2455198.39635, and once a test sets dateType to 1 the Julian text gives 2458000.875, so an
    // expected line shows which source was read.
    ObservationEntry e;
    e.objectName = "RR Lyr";
    e.dateType = 0;
    e.year = 2010;
    e.month = 1;
    e.day = 1;
    e.timeText = "21:30:45";
    e.julianText = "58000.875";
    e.magnitudeText = "18.88";
    e.mode = mode;
    // Index 3 gives the code "V" in an Extended line. The Visual format has no filter column, so
    // the value has no effect there.
    e.filter = 3;
    return e;
}

AavsoFields fields() {
    AavsoFields f;
    // The observer code is required, so it is the one field set here. The optional texts left
    // empty come out as "na", while an untouched TRANSFORMED and MTYPE come out as "NO" and "STD".
    f.observerCode = "XYZ";
    return f;
}

// The reference example of the Visual format: SS Cyg fainter than 11.1.
void ssCyg(ObservationEntry& e, AavsoFields& f) {
    e.objectName = "SS CYG";
    // With dateType 1 the date comes from julianText, whose five-digit day gets "24" put in front:
    // 50702.1234 becomes 2450702.1234. The decimals are copied as typed, not rounded to five.
    e.dateType = 1;
    e.julianText = "50702.1234";
    e.magnitudeText = "11.1";
    // The flag puts "<" directly before the magnitude, giving "<11.1" in the same column.
    e.fainter = true;
    f.compStar = "110";
    f.checkStar = "113";
    f.chart = "070613";
}

// The reference example of the Extended format: TT Cnc with every optional field but GROUP.
void ttCnc(ObservationEntry& e, AavsoFields& f) {
    e.objectName = "TT Cnc";
    e.dateType = 1;
    e.julianText = "60425.30957";
    e.magnitudeText = "11.013";
    // These texts are checked as numbers but written unchanged, so the last zero of "0.010" and
    // "19.450" must survive into the line.
    f.magError = "0.010";
    f.compStar = "000-BBP-713";
    f.compMag = "19.277";
    f.checkStar = "5170047438";
    f.checkMag = "19.450";
    f.airmass = "1.236";
    f.chart = "X36483DQK";
}

// One row of a line test: a change to the default entry and the exact line it must give. The
// setter is a plain function pointer, so a lambda used here cannot capture anything, and ssCyg and
// ttCnc fit as they are.
struct LineCase {
    const char* name;
    int mode;
    void (*set)(ObservationEntry&, AavsoFields&);
    const char* line;
};

// Builds a fresh entry and fresh fields for each case, so a setter cannot affect the cases after
// it. The range is passed as two pointers because the tables differ in length. EXPECT is used
// rather than ASSERT, so one wrong line does not hide the results of the rest.
void expectLines(const LineCase* begin, const LineCase* end) {
    for (const LineCase* c = begin; c != end; ++c) {
        ObservationEntry e = entry(c->mode);
        AavsoFields f = fields();
        c->set(e, f);
        const AavsoResult r = buildAavsoLine(e, f);
        EXPECT_EQ(r.error, AavsoError::None) << c->name << ": " << aavsoErrorText(r, false, "f");
        EXPECT_EQ(r.line, c->line) << c->name;
    }
}

}  // namespace

TEST(AavsoJulianDate, FullDateWithDecimals) {
    // The civil day stays that of entry(), 2010-01-01. A row varies the date type and the two
    // texts, and leaves empty the text its date type does not use.
    struct Case {
        const char* name;
        int dateType;
        const char* time;
        const char* julian;
        const char* date;
    };
    // A Julian day starts at noon, so civil midnight ends in .5. For "2_:30:45" the hour is read
    // as 2, and 2:30:45 is 9045 s, or 0.10469 of a day, which gives 2455197.60469. A Julian text
    // is not recomputed: it is trimmed, gets the "24" prefix, and gets ".0" if it has no decimals.
    // A blank inside it refuses the whole text instead of being skipped as in the time.
    const Case cases[] = {
        {"civil date and time, five decimals", 0, "21:30:45", "", "2455198.39635"},
        {"civil midnight", 0, "00:00:00", "", "2455197.50000"},
        {"a digit alone in its group, as the mask keeps it", 0, "2_:30:45", "", "2455197.60469"},
        {"unreadable time gives no date", 0, "2x:30:45", "", ""},
        {"Julian field keeps its decimals", 1, "", "58000.875", "2458000.875"},
        {"Julian field with one decimal", 1, "", "58000.8", "2458000.8"},
        {"Julian field without decimals gets one", 1, "", "58000", "2458000.0"},
        {"Julian field trimmed", 1, "", " 58000.875 ", "2458000.875"},
        {"Julian field with a blank position", 1, "", "5800_.875", ""},
        {"Julian field with blank decimals", 1, "", "58000.8__", ""},
        {"Julian field with a sign", 1, "", "-58000.5", ""},
        {"empty Julian field", 1, "", "", ""},
    };
    for (const Case& c : cases) {
        ObservationEntry e = entry(0);
        e.dateType = c.dateType;
        e.timeText = c.time;
        e.julianText = c.julian;
        // An empty string is how aavsoJulianDate reports a date it cannot read. It has no error
        // code of its own; buildAavsoLine turns the failure into NoTime or NoDate.
        EXPECT_EQ(aavsoJulianDate(e), c.date) << c.name;
    }
}

TEST(AavsoLine, VisualFormat) {
    // A Visual line has eight columns: name, date, magnitude, comment codes, two comparison
    // labels, chart and notes. An empty optional column is written as "na" so that the later ones
    // keep their places.
    const LineCase cases[] = {
        {"reference example, fainter-than", 0, ssCyg,
         "SS CYG,2450702.1234,<11.1,na,110,113,070613,na"},
        {"optional fields empty", 0, [](ObservationEntry&, AavsoFields&) {},
         "RR Lyr,2455198.39635,18.88,na,na,na,na,na"},
        {"uncertain adds the Z code", 0,
         [](ObservationEntry& e, AavsoFields&) { e.uncertain = true; },
         "RR Lyr,2455198.39635,18.88,Z,na,na,na,na"},
        {"uncertain after typed codes, upper-cased, blanks dropped", 0,
         [](ObservationEntry& e, AavsoFields& f) {
             // Both sources of codes share one column: " b u " loses its blanks and becomes "BU",
             // then the flag adds its Z at the end, giving "BUZ".
             e.uncertain = true;
             f.commentCodes = " b u ";
         },
         "RR Lyr,2455198.39635,18.88,BUZ,na,na,na,na"},
        {"Z typed and uncertain written once", 0,
         [](ObservationEntry& e, AavsoFields& f) {
             // The typed z already stands for the flag, so no second Z is added. Typed codes keep
             // their order, hence "ZB" and not "BZ".
             e.uncertain = true;
             f.commentCodes = "zB";
         },
         "RR Lyr,2455198.39635,18.88,ZB,na,na,na,na"},
        {"fainter-than and uncertain both kept", 0,
         [](ObservationEntry& e, AavsoFields&) { e.fainter = e.uncertain = true; },
         "RR Lyr,2455198.39635,<18.88,Z,na,na,na,na"},
        {"texts trimmed, blank first digit dropped", 0,
         [](ObservationEntry& e, AavsoFields& f) {
             e.objectName = " RR Lyr ";
             // The blank first digit is removed, but the two decimals stay: the result is "8.50",
             // not "8.5".
             e.magnitudeText = " 8.50";
             f.compStar = " 85 ";
             f.chart = " X28224JBK ";
             f.notes = " low in trees ";
         },
         "RR Lyr,2455198.39635,8.50,na,85,na,X28224JBK,low in trees"},
        {"magnitude without a point stays as typed", 0,
         [](ObservationEntry& e, AavsoFields&) { e.magnitudeText = "9"; },
         "RR Lyr,2455198.39635,9,na,na,na,na,na"},
        {"CCD-only fields and the filter are not read", 0,
         [](ObservationEntry& e, AavsoFields& f) {
             // Filter 6 has no code, and "bad" is not a number, so an Extended line would be
             // refused for any of these values. A Visual line must come out unchanged, which shows
             // that values left over from a CCD entry do not block it.
             e.filter = 6;
             f.compMag = "bad";
             f.magError = "bad";
             f.airmass = "bad";
             f.group = "bad";
         },
         "RR Lyr,2455198.39635,18.88,na,na,na,na,na"},
    };
    expectLines(std::begin(cases), std::end(cases));
}

TEST(AavsoLine, ExtendedFormat) {
    // An Extended line has fifteen columns. Filter, TRANSFORMED and MTYPE are the fifth to seventh
    // and have values even when nothing optional is typed, so the line with empty options reads
    // "na,V,NO,STD" after the magnitude.
    const LineCase cases[] = {
        {"reference example", 1, ttCnc,
         "TT Cnc,2460425.30957,11.013,0.010,V,NO,STD,000-BBP-713,19.277,5170047438,19.450,1.236,"
         "na,X36483DQK,na"},
        {"optional fields empty", 1, [](ObservationEntry&, AavsoFields&) {},
         "RR Lyr,2455198.39635,18.88,na,V,NO,STD,na,na,na,na,na,na,na,na"},
        {"fainter-than", 1, [](ObservationEntry& e, AavsoFields&) { e.fainter = true; },
         "RR Lyr,2455198.39635,<18.88,na,V,NO,STD,na,na,na,na,na,na,na,na"},
        {"uncertain said in the notes", 1,
         [](ObservationEntry& e, AavsoFields&) { e.uncertain = true; },
         "RR Lyr,2455198.39635,18.88,na,V,NO,STD,na,na,na,na,na,na,na,uncertain"},
        {"uncertain before typed notes", 1,
         [](ObservationEntry& e, AavsoFields& f) {
             // The Extended format has no comment code column, so the flag is written as the word
             // "uncertain" at the head of the notes and joined to the typed text by "; ". The
             // separator must not be a comma, which is the delimiter of this line.
             e.uncertain = true;
             f.notes = "thin clouds";
         },
         "RR Lyr,2455198.39635,18.88,na,V,NO,STD,na,na,na,na,na,na,na,uncertain; thin clouds"},
        {"magnitude always with a point", 1,
         [](ObservationEntry& e, AavsoFields&) { e.magnitudeText = " 9 "; },
         "RR Lyr,2455198.39635,9.0,na,V,NO,STD,na,na,na,na,na,na,na,na"},
        {"ensemble, group and comment codes not read", 1,
         [](ObservationEntry& e, AavsoFields& f) {
             // Switching the date type here also shows the entry's Julian text in a full line:
             // 58000.875 gives 2458000.875.
             e.dateType = 1;
             // The comparison label is taken as plain text and needs no magnitude beside it, so
             // CMAG stays "na" while the check star has both of its columns filled.
             f.compStar = "ENSEMBLE";
             f.checkStar = "112";
             f.checkMag = "11.2";
             f.group = "3";
             // This text would fail the comment code check of the Visual format. The Extended line
             // must neither write it nor refuse the entry because of it.
             f.commentCodes = "not read";
         },
         "RR Lyr,2458000.875,18.88,na,V,NO,STD,ENSEMBLE,na,112,11.2,na,3,na,na"},
    };
    expectLines(std::begin(cases), std::end(cases));
}

TEST(AavsoLine, FilterOfTheSheetMappedToAavsoCodes) {
    // The position in this table is the filter number of the entry. The null at 6 marks the filter
    // without a code, for which the line must be refused rather than written with "na" or a near
    // match.
    const char* codes[] = {"CV", "U", "B", "V", "R", "I", nullptr, "TG"};
    for (int i = 0; i < 8; ++i) {
        ObservationEntry e = entry(1);
        e.filter = i;
        const AavsoResult r = buildAavsoLine(e, fields());
        // This test must come before the comparison below, which appends codes[i] to a string and
        // cannot take a null pointer.
        if (!codes[i]) {
            EXPECT_EQ(r.error, AavsoError::NoFilterCode) << i;
            EXPECT_EQ(aavsoErrorText(r, false, "f"), "The filter \"BRT\" has no AAVSO code.");
            EXPECT_EQ(aavsoErrorText(r, true, "f"), "Le filtre « BRT » n'a pas de code AAVSO.");
            continue;
        }
        EXPECT_EQ(r.line, std::string("RR Lyr,2455198.39635,18.88,na,") + codes[i] +
                              ",NO,STD,na,na,na,na,na,na,na,na")
            << i;
    }
    // Number 8 is one past the last filter. It must give the same refusal as a filter without a
    // code, and not be used as an index beyond the table.
    ObservationEntry e = entry(1);
    e.filter = 8;
    EXPECT_EQ(buildAavsoLine(e, fields()).error, AavsoError::NoFilterCode);
}

TEST(AavsoLine, WidthsAtTheirLimitsAndBeyond) {
    // Each setter writes a text that just fits when beyond is false and one a single character too
    // long when it is true. The pair catches a limit that is off by one in either direction.
    struct Case {
        const char* field;
        void (*set)(ObservationEntry&, AavsoFields&, bool beyond);
        std::size_t limit;
    };
    const Case cases[] = {
        {"STARID",
         [](ObservationEntry& e, AavsoFields&, bool b) {
             e.objectName = std::string(b ? 31 : 30, 'A');
         },
         30},
        // 2458000. and eight or nine decimals.
        {"DATE",
         [](ObservationEntry& e, AavsoFields&, bool b) {
             e.dateType = 1;
             e.julianText = b ? "58000.123456789" : "58000.12345678";
         },
         16},
        {"MAGNITUDE",
         [](ObservationEntry& e, AavsoFields&, bool b) {
             // The magnitude text stays at eight characters in both runs. The "<" of a
             // fainter-than value counts towards the width, so the flag alone makes it nine.
             e.magnitudeText = "18.88888";
             e.fainter = b;
         },
         8},
        {"MAGERR",
         [](ObservationEntry&, AavsoFields& f, bool b) { f.magError = b ? "0.01000" : "0.0100"; },
         6},
        {"CNAME",
         [](ObservationEntry&, AavsoFields& f, bool b) {
             f.compStar = std::string(b ? 21 : 20, '1');
         },
         20},
        {"KNAME",
         [](ObservationEntry&, AavsoFields& f, bool b) {
             f.checkStar = std::string(b ? 21 : 20, '1');
         },
         20},
        {"AIRMASS",
         [](ObservationEntry&, AavsoFields& f, bool b) { f.airmass = b ? "1.234567" : "1.23456"; },
         7},
    };
    for (const Case& c : cases) {
        for (bool beyond : {false, true}) {
            ObservationEntry e = entry(1);
            AavsoFields f = fields();
            c.set(e, f, beyond);
            const AavsoResult r = buildAavsoLine(e, f);
            if (!beyond) {
                EXPECT_EQ(r.error, AavsoError::None) << c.field << " at its limit";
                continue;
            }
            // A text that is too long is refused, not cut. The result names the column and its
            // limit, because the message is built from these two values.
            EXPECT_EQ(r.error, AavsoError::TooWide) << c.field;
            EXPECT_EQ(r.field, c.field);
            EXPECT_EQ(r.limit, c.limit) << c.field;
        }
    }
    ObservationEntry e = entry(1);
    AavsoFields f = fields();
    // The same refusal in both languages, with the column name and the number 20 taken from the
    // result.
    f.compStar = std::string(21, '1');
    EXPECT_EQ(aavsoErrorText(buildAavsoLine(e, f), false, "f"),
              "The field CNAME is longer than 20 characters.");
    EXPECT_EQ(aavsoErrorText(buildAavsoLine(e, f), true, "f"),
              "Le champ CNAME dépasse 20 caractères.");
}

TEST(AavsoLine, RefusalsInTheOrderOfTheChecks) {
    // The first two rows have two faults at once, and the expected error tells which check runs
    // first: the object name before the observer code, and the observer code before the magnitude.
    // A reordering of the checks in buildAavsoLine would show here.
    struct Case {
        const char* name;
        int mode;
        void (*set)(ObservationEntry&, AavsoFields&);
        AavsoError error;
        const char* field;
    };
    // Refusals about a column name it as the format does, so the object is NAME in a Visual line
    // and STARID in an Extended one. Refusals such as NoObject or NoTime leave the field empty.
    // The error "0,01" also holds the delimiter, yet it must be reported as NotANumber, which
    // tells the user more.
    const Case cases[] = {
        {"name of spaces", 0,
         [](ObservationEntry& e, AavsoFields& f) {
             // Spaces count as empty after trimming. The observer code is cleared too, so the
             // result also shows that the missing object is reported first.
             e.objectName = "  ";
             f.observerCode.clear();
         },
         AavsoError::NoObject, ""},
        {"observer code of spaces", 0,
         [](ObservationEntry& e, AavsoFields& f) {
             f.observerCode = " ";
             // The point that the input mask leaves in an empty field is not a digit, so this text
             // counts as no magnitude. It is the second fault of this row and must not be the one
             // reported.
             e.magnitudeText = "  .  ";
         },
         AavsoError::NoObserver, ""},
        {"blank magnitude", 1, [](ObservationEntry& e, AavsoFields&) { e.magnitudeText = "  .  "; },
         AavsoError::NoMagnitude, ""},
        {"brighter-than", 0, [](ObservationEntry& e, AavsoFields&) { e.brighter = true; },
         AavsoError::BrighterThan, ""},
        {"unreadable time", 0, [](ObservationEntry& e, AavsoFields&) { e.timeText = "__:__:__"; },
         AavsoError::NoTime, ""},
        {"unreadable Julian field", 1,
         [](ObservationEntry& e, AavsoFields&) {
             e.dateType = 1;
             // The blank position makes the day unreadable. With dateType 1 the error is NoDate; a
             // civil entry with an unreadable time gives NoTime instead.
             e.julianText = "5800_.875";
         },
         AavsoError::NoDate, ""},
        {"unknown comment code", 0,
         [](ObservationEntry&, AavsoFields& f) { f.commentCodes = "BX"; },
         AavsoError::BadCommentCode, "COMMENTCODE"},
        {"error not a number", 1, [](ObservationEntry&, AavsoFields& f) { f.magError = "0,01"; },
         AavsoError::NotANumber, "MAGERR"},
        {"comparison magnitude not a number", 1,
         [](ObservationEntry&, AavsoFields& f) { f.compMag = "12.3a"; }, AavsoError::NotANumber,
         "CMAG"},
        {"check magnitude not a number", 1,
         [](ObservationEntry&, AavsoFields& f) { f.checkMag = "x"; }, AavsoError::NotANumber,
         "KMAG"},
        {"airmass not a number", 1, [](ObservationEntry&, AavsoFields& f) { f.airmass = "1.2.3"; },
         AavsoError::NotANumber, "AIRMASS"},
        {"group not a whole number", 1, [](ObservationEntry&, AavsoFields& f) { f.group = "1.5"; },
         AavsoError::NotANumber, "GROUP"},
        {"delimiter in the name", 0,
         [](ObservationEntry& e, AavsoFields&) { e.objectName = "Nova Sco, 2024"; },
         AavsoError::HoldsDelimiter, "NAME"},
        {"delimiter in the Extended notes", 1,
         [](ObservationEntry&, AavsoFields& f) { f.notes = "clouds, moon"; },
         AavsoError::HoldsDelimiter, "NOTES"},
        {"delimiter in the chart id", 0,
         [](ObservationEntry&, AavsoFields& f) { f.chart = "X1,X2"; }, AavsoError::HoldsDelimiter,
         "CHART"},
        {"delimiter in the observer code", 0,
         [](ObservationEntry&, AavsoFields& f) { f.observerCode = "X,Y"; },
         AavsoError::HoldsDelimiter, "OBSCODE"},
        {"tab inside the notes", 0, [](ObservationEntry&, AavsoFields& f) { f.notes = "a\tb"; },
         AavsoError::ControlCharacter, "NOTES"},
        {"line end inside a comparison label", 1,
         [](ObservationEntry&, AavsoFields& f) { f.checkStar = "11\r\n2"; },
         AavsoError::ControlCharacter, "KNAME"},
        {"name read as a comment", 1,
         [](ObservationEntry& e, AavsoFields&) { e.objectName = "#1"; }, AavsoError::StartsWithHash,
         "STARID"},
    };
    for (const Case& c : cases) {
        ObservationEntry e = entry(c.mode);
        AavsoFields f = fields();
        c.set(e, f);
        const AavsoResult r = buildAavsoLine(e, f);
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.field, c.field) << c.name;
        // A refused entry leaves no partial line in the result that a caller could write by
        // mistake.
        EXPECT_EQ(r.line, "") << c.name;
    }
}

TEST(AavsoLine, MessagesNameTheField) {
    // The results are filled in by hand, so the wording is tested without building a line. The
    // values in braces are the error, the field, a 0 these messages do not use, and the value
    // found in the file.
    struct Case {
        AavsoResult r;
        const char* fr;
        const char* en;
    };
    const Case cases[] = {
        {{AavsoError::NoObserver},
         "Code Observateur AAVSO indéfini",
         "Undefined AAVSO observer code"},
        {{AavsoError::NoObject}, "Variable indéfini", "Undefined variable"},
        {{AavsoError::HoldsDelimiter, "NOTES"},
         "Le champ NOTES contient le délimiteur « , ».",
         "The field NOTES holds the delimiter \",\"."},
        {{AavsoError::NotANumber, "CMAG"},
         "Le champ CMAG n'est pas un nombre.",
         "The field CMAG is not a number."},
        {{AavsoError::OtherFormat, "#TYPE", 0, "Visual"},
         "Le fichier R.txt est au format Visual : une mesure d'un autre format n'y est pas "
         "ajoutée.",
         "The file R.txt holds the Visual format: an observation of another format is not added "
         "to it."},
        {{AavsoError::OtherParameter, "#OBSCODE", 0, "ABC"},
         "Le fichier R.txt déclare #OBSCODE=ABC : la mesure n'y est pas ajoutée.",
         "The file R.txt declares #OBSCODE=ABC: the observation is not added."},
    };
    // The file name is passed for each row but appears only in the messages about a file's
    // content. The others must read the same whatever name is given.
    for (const Case& c : cases) {
        EXPECT_EQ(aavsoErrorText(c.r, true, "R.txt"), c.fr);
        EXPECT_EQ(aavsoErrorText(c.r, false, "R.txt"), c.en);
    }
}

TEST(AavsoFile, ParameterLinesWrittenOnceAtCreation) {
    // The same relative names are used for adding and for reading back, so this object must exist
    // before the first file is written.
    taliven::test::TempWorkDir dir;
    ObservationEntry e = entry(0);
    AavsoFields f = fields();
    ssCyg(e, f);
    // The first call finds no file and writes the parameter lines before the observation. The
    // second finds them and adds just its line, so each parameter appears once in the text
    // compared below.
    ASSERT_EQ(addAavsoObservation("visual.txt", e, f, "Taliven 1.6.1").error, AavsoError::None);
    e.fainter = false;
    // The two lines must differ. An exact repeat of the last line would be refused with
    // RepeatsLastLine unless allowRepeat is set.
    e.magnitudeText = "10.8";
    ASSERT_EQ(addAavsoObservation("visual.txt", e, f, "Taliven 1.6.1").error, AavsoError::None);
    EXPECT_EQ(dir.read("visual.txt"),
              "#TYPE=Visual\r\n#OBSCODE=XYZ\r\n#SOFTWARE=Taliven 1.6.1\r\n#DELIM=comma\r\n"
              "#DATE=JD\r\n#OBSTYPE=Visual\r\n"
              "SS CYG,2450702.1234,<11.1,na,110,113,070613,na\r\n"
              "SS CYG,2450702.1234,10.8,na,110,113,070613,na\r\n");

    ObservationEntry c = entry(1);
    AavsoFields g = fields();
    ttCnc(c, g);
    // The code is trimmed before it is written, so the file declares "#OBSCODE=XYZ" without the
    // spaces.
    g.observerCode = " XYZ ";
    ASSERT_EQ(addAavsoObservation("ccd.txt", c, g, "Taliven 1.6.1").error, AavsoError::None);
    EXPECT_EQ(dir.read("ccd.txt"),
              "#TYPE=Extended\r\n#OBSCODE=XYZ\r\n#SOFTWARE=Taliven 1.6.1\r\n#DELIM=comma\r\n"
              "#DATE=JD\r\n#OBSTYPE=CCD\r\n"
              "TT Cnc,2460425.30957,11.013,0.010,V,NO,STD,000-BBP-713,19.277,5170047438,19.450,"
              "1.236,na,X36483DQK,na\r\n");

    // An empty file, or one of blank lines, is new: it gets the parameter lines after them.
    dir.write("empty.txt", "");
    ASSERT_EQ(addAavsoObservation("empty.txt", c, g, "T").error, AavsoError::None);
    // "#TYPE=Extended" and its line end are 16 characters, so this compares exactly the first
    // line.
    EXPECT_EQ(dir.read("empty.txt").substr(0, 16), "#TYPE=Extended\r\n");
}

TEST(AavsoFile, AppendsToAFileOfTheSameParameters) {
    taliven::test::TempWorkDir dir;
    // Parameters in other letter case, a comment, "," spelled as itself, no end on the last line.
    dir.write("r.txt",
              "#type=visual\n# my notes\n#obscode=xyz\n#SOFTWARE=other\n#DELIM=,\n#date=jd\n"
              "#OBSTYPE=VISUAL\nRR Lyr,2455198.39635,18.88,na,na,na,na,na");
    ObservationEntry e = entry(0);
    AavsoAddOptions again;
    again.allowRepeat = true;  // the line repeats the last one: added when the user says so
    // The observer code, type and date are compared without regard to letter case, and "," counts
    // as the same delimiter as "comma". The software name "other" differs from "T" and must not
    // stop the addition.
    ASSERT_EQ(addAavsoObservation("r.txt", e, fields(), "T", again).error, AavsoError::None);
    // The old last line had no end, so one is written before the new line; otherwise the two
    // observations would run together. What was in the file keeps its own "\n" ends, while added
    // ones are "\r\n".
    EXPECT_EQ(dir.read("r.txt"),
              "#type=visual\n# my notes\n#obscode=xyz\n#SOFTWARE=other\n#DELIM=,\n#date=jd\n"
              "#OBSTYPE=VISUAL\nRR Lyr,2455198.39635,18.88,na,na,na,na,na\r\n"
              "RR Lyr,2455198.39635,18.88,na,na,na,na,na\r\n");
}

TEST(AavsoFile, RefusalsLeaveTheFileAsItWas) {
    // Complete, valid files of each format. Adding the wrong kind of observation to them must fail
    // because of #TYPE alone.
    const std::string visual =
        "#TYPE=Visual\r\n#OBSCODE=XYZ\r\n#SOFTWARE=Taliven 1.6.1\r\n#DELIM=comma\r\n#DATE=JD\r\n"
        "#OBSTYPE=Visual\r\nRR Lyr,2455198.39635,18.88,na,na,na,na,na\r\n";
    const std::string extended =
        "#TYPE=Extended\r\n#OBSCODE=XYZ\r\n#SOFTWARE=Taliven 1.6.1\r\n#DELIM=comma\r\n#DATE=JD\r\n"
        "#OBSTYPE=CCD\r\n";
    // The member found is the value the file declares, not the one the observation needs, since
    // the message quotes it to the user. It is empty when the parameter is missing.
    struct Case {
        const char* name;
        std::string file;
        int mode;
        AavsoError error;
        const char* field;
        const char* found;
    };
    // Several files stop early, which fixes the order of the checks. The one of observer ABC has
    // no #DELIM or #DATE either, yet #OBSCODE is reported. A #TYPE line must also stand before the
    // first observation to make the file a report.
    const Case cases[] = {
        {"CCD line into a Visual file", visual, 1, AavsoError::OtherFormat, "#TYPE", "Visual"},
        {"visual line into an Extended file", extended, 0, AavsoError::OtherFormat, "#TYPE",
         "Extended"},
        {"another observer's file", "#TYPE=Visual\r\n#OBSCODE=ABC\r\n", 0,
         AavsoError::OtherParameter, "#OBSCODE", "ABC"},
        {"a delimiter the format does not allow", "#TYPE=Visual\n#OBSCODE=XYZ\n#DELIM=#\n", 0,
         AavsoError::OtherParameter, "#DELIM", "#"},
        {"Excel dates", "#TYPE=Visual\n#OBSCODE=XYZ\n#DELIM=comma\n#DATE=EXCEL\n", 0,
         AavsoError::OtherParameter, "#DATE", "EXCEL"},
        {"photographic file", "#TYPE=Visual\n#OBSCODE=XYZ\n#DELIM=,\n#DATE=JD\n#OBSTYPE=PTG\n", 0,
         AavsoError::OtherParameter, "#OBSTYPE", "PTG"},
        {"DSLR file", "#TYPE=Extended\n#OBSCODE=XYZ\n#DELIM=,\n#DATE=JD\n#OBSTYPE=DSLR\n", 1,
         AavsoError::OtherParameter, "#OBSTYPE", "DSLR"},
        {"parameter missing", "#TYPE=Visual\n#OBSCODE=XYZ\n#DATE=JD\n", 0,
         AavsoError::OtherParameter, "#DELIM", ""},
        {"AFOEV report", "RR Lyr 20100101.896 18.88N XYZ\r\n", 0, AavsoError::NotAReportFile, "",
         ""},
        {"#TYPE after the first observation",
         "RR Lyr,2455198.39635,18.88,na,na,na,na,na\r\n#TYPE=Visual\r\n", 0,
         AavsoError::NotAReportFile, "", ""},
    };
    for (const Case& c : cases) {
        // A new directory per row, so that one row's r.txt is not there for the next.
        taliven::test::TempWorkDir dir;
        dir.write("r.txt", c.file);
        const AavsoResult r = addAavsoObservation("r.txt", entry(c.mode), fields(), "T");
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.field, c.field) << c.name;
        EXPECT_EQ(r.found, c.found) << c.name;
        EXPECT_EQ(dir.read("r.txt"), c.file) << c.name;
    }
    // A refused line creates no file.
    taliven::test::TempWorkDir dir;
    AavsoFields f = fields();
    // The comma is the delimiter of a new file by default, so these notes are refused. The check
    // must come before the file is created, or a file with parameter lines and no observation
    // would stay behind.
    f.notes = "a,b";
    EXPECT_EQ(addAavsoObservation("r.txt", entry(0), f, "T").error, AavsoError::HoldsDelimiter);
    EXPECT_FALSE(dir.exists("r.txt"));
}

TEST(AavsoFile, FailedWriteIsUndoneAndNamesTheFile) {
    taliven::test::TempWorkDir dir;
    try {
        // A failure of the file system is thrown as std::runtime_error, whereas a refused
        // observation is returned as an AavsoResult. Callers have to handle both.
        addAavsoObservation("no-such-dir/r.txt", entry(0), fields(), "T");
        FAIL() << "no error raised";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-dir/r.txt"), std::string::npos);
    }

    // A file-size limit lets the write start and stop it part way through the line.
    const std::string before =
        "#TYPE=Visual\r\n#OBSCODE=XYZ\r\n#DELIM=comma\r\n#DATE=JD\r\n"
        "#OBSTYPE=Visual\r\n";
    // The file has valid parameters, so the addition gets as far as writing. It has no #SOFTWARE
    // line, which is not required of an existing file.
    dir.write("r.txt", before);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing the size limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that the code under test can handle.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The new line has 41 characters and its line end, so about ten bytes fit before the write
    // fails. Only the soft limit is lowered: the hard one stays, which allows the old value to be
    // set again without special rights.
    small.rlim_cur = before.size() + 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool thrown = false;
    try {
        addAavsoObservation("r.txt", entry(0), fields(), "T");
    } catch (const std::runtime_error& e) {
        // Catching the exception is not enough: the flag becomes true only if the message names
        // the file.
        thrown = std::string(e.what()).find("r.txt") != std::string::npos;
    }
    // The limit and the signal handler belong to the whole process, so both are put back before
    // the checks. Later tests and the test program's own output would otherwise be held to the
    // small size.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(thrown);
    // The bytes that did get written must be gone, or the file would end in a piece of an
    // observation.
    EXPECT_EQ(dir.read("r.txt"), before);
}

// Report files as observers' programs and editors write them, each with what an observation
// appended to it must give: the bytes added, or the refusal.
TEST(AavsoFile, RealReportFiles) {
    // The default entry as a comma-delimited Visual line. Rows with another delimiter spell out
    // their own line.
    const std::string visualLine = "RR Lyr,2455198.39635,18.88,na,na,na,na,na";
    struct Case {
        const char* name;
        std::string file;
        int mode;
        const char* notes;
        AavsoError error;
        std::string added;  // appended bytes when accepted; the field and found value otherwise
        std::string found;
    };
    // Parameters may change within a file, and the last declaration counts for what is appended:
    // ABC followed by XYZ is accepted, XYZ followed by ABC is refused, and after "#DELIM=|" the
    // new line uses "|". A missing #OBSTYPE is accepted, unlike a missing #DELIM. A byte-order
    // mark before the first "#" must not hide #TYPE.
    const Case cases[] = {
        {"the AAVSO's Visual example, without #OBSTYPE",
         "#TYPE=Visual\r\n#OBSCODE=XYZ\r\n#SOFTWARE=WordPad\r\n#DELIM=,\r\n#DATE=JD\r\n"
         "#NAME,DATE,MAG,COMMENTCODE,COMP1,COMP2,CHART,NOTES\r\n"
         "SS CYG,2450702.1234,<11.1,na,110,113,070613,na\r\n",
         0, "", AavsoError::None, visualLine + "\r\n", ""},
        {"an observing log's export: byte-order mark, semicolons, lower case, no #OBSTYPE",
         "\xEF\xBB\xBF#type=visual\n#obscode=xyz\n#software=ObsLog 3.2\n#delim=;\n#date=jd\n"
         "#NAME;DATE;MAG;COMMENTCODE;COMP1;COMP2;CHART;NOTES\n"
         "R LEO;2460001.3;7.2;na;68;72;X28224JBK;haze, moon\n",
         0, "haze, moon", AavsoError::None, "RR Lyr;2455198.39635;18.88;na;na;na;na;haze, moon\r\n",
         ""},
        {"a tab-separated file, the last line without its end",
         "#TYPE=Visual\n#OBSCODE=XYZ\n#SOFTWARE=x\n#DELIM=tab\n#DATE=JD\nR LEO\t2460001.3\t7.2", 0,
         "", AavsoError::None, "\r\nRR Lyr\t2455198.39635\t18.88\tna\tna\tna\tna\tna\r\n", ""},
        {"an Extended file without #OBSTYPE is CCD",
         "#TYPE=Extended\r\n#OBSCODE=XYZ\r\n#SOFTWARE=x\r\n#DELIM=comma\r\n#DATE=JD\r\n", 1, "",
         AavsoError::None, "RR Lyr,2455198.39635,18.88,na,V,NO,STD,na,na,na,na,na,na,na,na\r\n",
         ""},
        {"another observer's code further down",
         "#TYPE=Visual\n#OBSCODE=XYZ\n#DELIM=,\n#DATE=JD\nR LEO,2460001.3,7.2,na,na,na,na,na\n"
         "#OBSCODE=ABC\nR LEO,2460002.3,7.3,na,na,na,na,na\n",
         0, "", AavsoError::OtherParameter, "#OBSCODE", "ABC"},
        {"the observer's own code again at the end",
         "#TYPE=Visual\n#OBSCODE=ABC\n#DELIM=,\n#DATE=JD\nR LEO,2460001.3,7.2,na,na,na,na,na\n"
         "#OBSCODE=XYZ\n",
         0, "", AavsoError::None, visualLine + "\r\n", ""},
        {"Excel dates from the middle on",
         "#TYPE=Visual\n#OBSCODE=XYZ\n#DELIM=,\n#DATE=JD\nR LEO,2460001.3,7.2,na,na,na,na,na\n"
         "#DATE=EXCEL\nR LEO,45123.5,7.3,na,na,na,na,na\n",
         0, "", AavsoError::OtherParameter, "#DATE", "EXCEL"},
        {"the delimiter changed further down",
         "#TYPE=Visual\n#OBSCODE=XYZ\n#DELIM=,\n#DATE=JD\nR LEO,2460001.3,7.2,na,na,na,na,na\n"
         "#DELIM=|\nR LEO|2460002.3|7.3|na|na|na|na|na\n",
         0, "", AavsoError::None, "RR Lyr|2455198.39635|18.88|na|na|na|na|na\r\n", ""},
        {"the column names without their \"#\"",
         "#TYPE=Visual\r\n#OBSCODE=XYZ\r\n#DELIM=,\r\n#DATE=JD\r\n"
         "NAME,DATE,MAG,COMMENTCODE,COMP1,COMP2,CHART,NOTES\r\n",
         0, "", AavsoError::ColumnNamesWithoutHash, "", ""},
        {"a note holding the file's delimiter", "#TYPE=Visual\n#OBSCODE=XYZ\n#DELIM=;\n#DATE=JD\n",
         0, "a;b", AavsoError::HoldsDelimiter, "NOTES", ""},
    };
    for (const Case& c : cases) {
        taliven::test::TempWorkDir dir;
        dir.write("r.txt", c.file);
        AavsoFields f = fields();
        // The notes decide two rows: "haze, moon" is accepted in a file delimited by semicolons,
        // while "a;b" is refused there. The delimiter that counts is the one the file declares.
        f.notes = c.notes;
        const AavsoResult r = addAavsoObservation("r.txt", entry(c.mode), f, "T");
        EXPECT_EQ(r.error, c.error) << c.name << ": " << aavsoErrorText(r, false, "r.txt");
        if (c.error == AavsoError::None) {
            // Comparing with the old content plus the added bytes also shows that nothing already
            // in the file was rewritten, not even its mark or its line ends.
            EXPECT_EQ(dir.read("r.txt"), c.file + c.added) << c.name;
        } else {
            EXPECT_EQ(r.field, c.added) << c.name;
            EXPECT_EQ(r.found, c.found) << c.name;
            EXPECT_EQ(dir.read("r.txt"), c.file) << c.name;
        }
    }
}

// A new file takes the delimiter chosen among those the format allows; the same line twice in a
// row is asked about; the Extended fields TRANSFORMED and MTYPE take what the sheet says.
TEST(AavsoFile, NewFileDelimiterRepeatsAndExtendedSettings) {
    taliven::test::TempWorkDir dir;
    ObservationEntry e = entry(0);
    AavsoFields f = fields();
    f.notes = "haze, moon";
    AavsoAddOptions semicolon;
    // With a semicolon as delimiter the comma in the notes is allowed. Under the default delimiter
    // the same fields would be refused with HoldsDelimiter.
    semicolon.newFileDelimiter = ';';
    ASSERT_EQ(addAavsoObservation("v.txt", e, f, "T", semicolon).error, AavsoError::None);
    const std::string once = dir.read("v.txt");
    EXPECT_EQ(once,
              "#TYPE=Visual\r\n#OBSCODE=XYZ\r\n#SOFTWARE=T\r\n#DELIM=;\r\n#DATE=JD\r\n"
              "#OBSTYPE=Visual\r\nRR Lyr;2455198.39635;18.88;na;na;na;na;haze, moon\r\n");
    // No delimiter is passed this time, so the line is built with the ";" read from the file. Only
    // then does it equal the last line and get recognised as a repeat.
    const AavsoResult repeat = addAavsoObservation("v.txt", e, f, "T");
    EXPECT_EQ(repeat.error, AavsoError::RepeatsLastLine);
    EXPECT_EQ(dir.read("v.txt"), once);
    // The message quotes the repeated line, so the user can see what would be added twice before
    // answering.
    EXPECT_EQ(aavsoErrorText(repeat, false, "v.txt"),
              "The last line of the file v.txt is this observation already:\n"
              "RR Lyr;2455198.39635;18.88;na;na;na;na;haze, moon\nAdd it a second time?");
    AavsoAddOptions again;
    again.allowRepeat = true;
    // allowRepeat lifts this one refusal. The options still hold the default delimiter, but the
    // file exists and its own ";" is used.
    ASSERT_EQ(addAavsoObservation("v.txt", e, f, "T", again).error, AavsoError::None);
    EXPECT_EQ(dir.read("v.txt"), once + "RR Lyr;2455198.39635;18.88;na;na;na;na;haze, moon\r\n");

    // Checks the table in both directions: the spelling written after "#DELIM=" must be read back
    // as the same character. A delimiter added to the table with a spelling that aavsoDelimiterOf
    // does not know would fail here.
    for (const AavsoDelimiter& d : kAavsoDelimiters) {
        const std::string params = aavsoParameters(AavsoFormat::Visual, "XYZ", "T", d.character);
        EXPECT_NE(params.find("#DELIM=" + std::string(d.declared) + "\r\n"), std::string::npos);
        EXPECT_EQ(aavsoDelimiterOf(d.declared), d.character) << d.declared;
    }
    // Zero means that the text is not an allowed delimiter. The names are recognised in any letter
    // case, as "COMMA" shows.
    EXPECT_EQ(aavsoDelimiterOf(" "), 0);
    EXPECT_EQ(aavsoDelimiterOf("#"), 0);
    EXPECT_EQ(aavsoDelimiterOf("COMMA"), ',');

    ObservationEntry c = entry(1);
    AavsoFields g = fields();
    // The expected text holds the sixth and seventh columns with the commas around them, so that a
    // "NO" or "STD" elsewhere in the line cannot match.
    struct Row {
        bool transformed;
        const char* mtype;
        AavsoError error;
        const char* fields67;
    } rows[] = {
        {false, "STD", AavsoError::None, ",NO,STD,"},
        {true, "STD", AavsoError::None, ",YES,STD,"},
        {true, "dif", AavsoError::None, ",YES,DIF,"},
        {false, "ABS", AavsoError::None, ",NO,ABS,"},
        {false, "RAW", AavsoError::BadMagnitudeType, ""},
    };
    for (const Row& r : rows) {
        // The same fields object serves all rows, so each row sets both values. The type is
        // written in capitals, "dif" as "DIF", and an unknown one such as "RAW" is refused rather
        // than replaced by "STD".
        g.transformed = r.transformed;
        g.magnitudeType = r.mtype;
        const AavsoResult got = buildAavsoLine(c, g);
        EXPECT_EQ(got.error, r.error) << r.mtype;
        if (r.error == AavsoError::None)
            EXPECT_NE(got.line.find(r.fields67), std::string::npos) << got.line;
    }
}

// An impossible civil date is refused in every report line, never written as another day.
TEST(ReportLines, ImpossibleCivilDatesAreRefused) {
    // A year divisible by 100 is a leap year only if it is also divisible by 400, so 29 February
    // exists in 2000 but not in 1900. The other rows test the ends of 30-day and 31-day months.
    struct Case {
        int year, month, day;
        bool exists;
    } cases[] = {
        {2025, 2, 30, false}, {2025, 4, 31, false}, {2025, 2, 29, false}, {2024, 2, 29, true},
        {1900, 2, 29, false}, {2000, 2, 29, true},  {2025, 12, 31, true}, {2025, 6, 31, false},
    };
    for (const Case& c : cases) {
        ObservationEntry e = entry(0);
        e.year = c.year, e.month = c.month, e.day = c.day;
        // The AFOEV and VSNET builders receive only the entry, so their observer codes are set
        // here. The AAVSO code comes from fields().
        e.afoevObserver = "XYZ";
        e.vsnetObserver = "XYZ";
        const std::string date =
            std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day);
        // The date check is tested directly and then through the three line builders, so that one
        // which stops using it is noticed. The AAVSO builder reports BadDate, the other two
        // NoCivilDate from their own set of errors.
        EXPECT_EQ(isCivilDate(c.year, c.month, c.day), c.exists) << date;
        EXPECT_EQ(buildAavsoLine(e, fields()).error,
                  c.exists ? AavsoError::None : AavsoError::BadDate)
            << date;
        EXPECT_EQ(buildAfoevLine(e).error, c.exists ? LineError::None : LineError::NoCivilDate)
            << date;
        EXPECT_EQ(buildVsnetLine(e).error, c.exists ? LineError::None : LineError::NoCivilDate)
            << date;
        // A Julian date needs no civil one.
        e.dateType = 1;
        // The impossible day is still in the entry, but with dateType 1 the date comes from the
        // Julian text. Checking the civil fields regardless of the date type would wrongly refuse
        // 2025-02-30 here.
        EXPECT_EQ(buildAfoevLine(e).error, LineError::None) << date;
    }
    EXPECT_EQ(lineErrorText(LineError::NoCivilDate, true, false), "Date civile impossible");
    EXPECT_EQ(lineErrorText(LineError::NoCivilDate, false, true), "Impossible civil date");
}
