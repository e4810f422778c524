// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catalogue/textutil.h"

using namespace taliven;

// Checks the text helpers that the readers and writers of catalogue data share: numbers written to
// a width, numbers read from text, splitting into lines, cutting out columns and comparing without
// case. Most tests walk a table of inputs and expected results and name the failing case. The
// results of fixed are given here as literal texts; the last but one test then takes fixed as its
// measure for writeFixed, so a wrong expectation here would carry over to it. No state is shared
// between the tests.
TEST(Fixed, RoundsTheDecimalValueAsWritten) {
    struct Case {
        const char* name;
        double value;
        int width, decimals;
        const char* expected;
    };
    // Rounding goes by the shortest decimal text of the value, with ties away from zero: 7.065
    // gives 7.07 although its double lies below the tie. The width is a minimum, so 123456.5 in
    // five places comes out whole as 123456.50. Seconds of 59.95 become 60.0; carrying that into
    // the minute is left to the caller.
    const Case cases[] = {
        {"nearest double below the tie rounds up", 7.065, 0, 2, "7.07"},
        {"exact binary tie rounds away from zero", 0.125, 0, 2, "0.13"},
        {"negative tie away from zero", -0.125, 0, 2, "-0.13"},
        {"catalogue magnitude with three decimals", 12.345, 5, 2, "12.35"},
        {"right aligned", 8.5, 6, 3, " 8.500"},
        {"period at its width", 0.5668, 12, 7, "   0.5668000"},
        {"wider than the field", 123456.5, 5, 2, "123456.50"},
        {"no decimals drops the point", 59.5, 2, 0, "60"},
        {"seconds below the minute", 59.94, 4, 1, "59.9"},
        {"seconds rounding to the minute", 59.95, 4, 1, "60.0"},
        {"zero", 0.0, 5, 2, " 0.00"},
        {"negative zero has no sign", -0.0, 3, 0, "  0"},
        {"tiny negative keeps its sign", -0.001, 0, 2, "-0.00"},
        {"negative rounding to zero, one decimal", -0.02, 4, 1, "-0.0"},
        {"negative rounding to zero, no decimals", -0.4, 3, 0, " -0"},
        {"negative tie rounding away from zero", -0.05, 0, 1, "-0.1"},
        {"half day", 2451544.5, 0, 0, "2451545"},
        {"large value, slow path", 1e20, 0, 1, "100000000000000000000.0"},
        {"julian day with five decimals", 2459000.123455, 12, 5, "2459000.12346"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixed(c.value, c.width, c.decimals), c.expected) << c.name;
}

TEST(ReadNumber, AcceptsOnlyWholeDecimalTexts) {
    struct Case {
        const char* text;
        // An empty value stands for a text that must be refused. One wrong character refuses the
        // whole text: "12.5:" does not read as 12.5.
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"12.5", 12.5},  {"  -3 ", -3.0},
        {"+4.25", 4.25}, {"1e3", 1000.0},
        {".5", 0.5},     {"7.", 7.0},
        {"", {}},        {"  ", {}},
        {"12.5:", {}},   {"1,5", {}},
        {"abc", {}},     {"-", {}},
        {"1e", {}},      {"0.1234567890123456789", 0.1234567890123456789},
    };
    for (const Case& c : cases) {
        auto r = tryReadNumber(c.text);
        // Both sides must agree on whether there is a number before the values are taken out
        // below.
        ASSERT_EQ(r.has_value(), c.expected.has_value()) << c.text;
        if (r) EXPECT_DOUBLE_EQ(*r, *c.expected) << c.text;
    }
    // readNumber turns an unreadable text into 0, so a caller that must tell it from a real zero
    // needs tryReadNumber.
    EXPECT_EQ(readNumber("n/a"), 0.0);
    // The sign bit is tested because -0.0 == 0.0 is true and a plain comparison would miss a lost
    // sign.
    EXPECT_TRUE(std::signbit(*tryReadNumber("-0")));
}

TEST(ReadNumber, FastPathGivesTheCorrectlyRoundedDouble) {
    for (const char* t : {"0.1", "2457000.5432", "0.566839", "12.345", "99999.999", "0.3"}) {
        // strtod serves as the measure, and the comparison is exact, unlike the table above, which
        // allows a difference of a few last places.
        double expected = std::strtod(t, nullptr);
        EXPECT_EQ(readNumber(t), expected) << t;
    }
}

TEST(ReadInt, OneSignAndDigitsOnly) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    // Blanks around the number are accepted, but a second sign, a decimal point or an exponent
    // refuses the text, even where the value would be whole, as in "4.0".
    const Case cases[] = {
        {" 42 ", 42}, {"+7", 7},   {"-3", -3},  {"", {}},    {"-", {}},
        {"--5", {}},  {"+-5", {}}, {"4.0", {}}, {"1e2", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tryReadInt(c.text), c.expected) << c.text;
}

TEST(SplitLines, AcceptsEveryLineEnd) {
    // CR LF is one line end and a lone CR is another; were CR LF taken as two, this text would
    // give five lines.
    auto lines = splitLines("a\r\nb\nc\rd");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "d");
    // The empty line in the middle counts, while the line end after b does not open a fourth line.
    EXPECT_EQ(splitLines("a\r\n\r\nb\r\n").size(), 3u);
    EXPECT_TRUE(splitLines("").empty());
}

TEST(Columns, NeverReadsPastTheEnd) {
    // The first column is number 1 and the last argument is a count, so 2 and 3 take the second to
    // fourth characters.
    EXPECT_EQ(columns("abcdef", 2, 3), "bcd");
    EXPECT_EQ(columns("abcdef", 5, 10), "ef");
    // A start beyond the end gives an empty text and not an error, so short lines can be cut up
    // without testing their length first.
    EXPECT_EQ(columns("abc", 10, 2), "");
    EXPECT_EQ(trim("\t x \r"), "x");
    EXPECT_EQ(upperAscii("rr lyr é"), "RR LYR é");
}

// The in-place writer of the list rows gives the appending writer's bytes: on its ties, near
// ties, signs and widths, and on a sweep of catalogue-like values.
TEST(WriteFixed, SameBytesAsTheAppendingWriter) {
    std::vector<double> values = {0.0,      -0.0,       7.065,      0.125,       -0.125,
                                  12.345,   0.5668,     59.95,      59.94,       -0.001,
                                  0.00005,  45000.5170, 12345.6,    99999.99995, 999999999.9999999,
                                  -98765.4, 2451544.5,  0.99999995, 1e-12,       123456.5};
    // Gives 80,000 values besides the 20 above; with eight numbers of decimals and three widths
    // that makes nearly two million comparisons.
    for (int i = 0; i < 20000; ++i) {
        values.push_back(i / 1000.0);          // magnitudes with three decimals
        // Odd i fall on a tie at three decimals: i = 1 gives -0.0005. The values are negative, so
        // rounding away from zero is tried below zero too.
        values.push_back(-i * 0.0005);         // ties at every second decimal
        values.push_back(40000 + i * 0.3157);  // epochs
        values.push_back(i * 0.00123456789);   // periods
    }
    for (double v : values)
        for (int decimals = 0; decimals <= 7; ++decimals)
            for (int width : {0, 4, 12}) {
                // The room is the caller's to give: writeFixed is told no size. The longest value
                // here needs 18 characters with seven decimals.
                char text[64];
                char* end = writeFixed(text, v, width, decimals);
                // The text is taken up to the returned end and no closing zero is expected. The
                // ASSERT stops at the first difference, before a flood of failures.
                ASSERT_EQ(std::string(text, static_cast<std::size_t>(end - text)),
                          fixed(v, width, decimals))
                    << fixed(v, 0, 12) << " with " << decimals << " decimals in " << width;
            }
}

TEST(TextUtil, SameNoCaseComparesAsciiLettersOnly) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // The two letters é and É differ in their last byte by 0x20 (a9 and 89), just as ASCII cases
    // do, so folding that bit without asking for a letter would make them equal.
    const Case cases[] = {
        {"RR Lyr", "rr LYR", true},
        {"visual", "VISUAL", true},
        {"", "", true},
        {"ab", "abc", false},
        {"\xc3\xa9", "\xc3\x89", false},  // é and É: not ASCII
        {"A1", "a1", true},
        {"[", "{", false},  // 0x5b and 0x7b differ by the case bit
    };
    for (const Case& c : cases) EXPECT_EQ(sameNoCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}
