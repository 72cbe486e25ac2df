/*
 * Runs two text-to-number parsers over tables of accepted and refused texts. Both return whether
 * they succeeded and write the number through an out parameter. Each row starts with a known value
 * in that output, so a refusal is checked twice: by the false returned and by the old value still
 * standing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/assets/ParseNumber.h"

// Script times, flag values and saved ad stamps are read with it: the whole text is the number.
TEST(ParseDouble, ReadsTheWholeTextAsADecimalNumberOrNothing) {
    struct Case {
        std::string text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"2.5", true, 2.5},  {"-3", true, -3.0}, {"1e3", true, 1000.0}, {"0", true, 0.0},
        {"12.", true, 12.0}, {".5", true, 0.5},  {"", false, 0},        {" 1", false, 0},
        {"1 ", false, 0},    {"+1", false, 0},   {"0x10", false, 0},    {"-0x10", false, 0},
        {"1.5s", false, 0},  {"abc", false, 0},  {"1,5", false, 0},     {"-", false, 0},
    };
    for (const Case& c : cases) {
        double out = 42.0;
        EXPECT_EQ(tf::ParseDouble(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.value : 42.0) << '"' << c.text << '"';
    }
    // Infinity counts as a number here, so a caller that needs a finite value has to check for
    // that itself.
    double infinite = 0.0;
    EXPECT_TRUE(tf::ParseDouble("inf", infinite));
    EXPECT_TRUE(std::isinf(infinite));
}

// Flag values are read with it: the whole text is the number, and the number is in its range.
TEST(ParseWholeNumber, ReadsTheWholeTextAsAWholeNumberInItsRangeOrNothing) {
    struct Case {
        std::string text;
        // Both ends belong to the range: with 0 to 100, the text "100" is accepted and "101" is
        // not.
        long long lo, hi;
        bool ok;
    };
    // 4294967295 fits a long long but lies outside 1 to 100, while 99999999999999999999 does not
    // fit the type at all; both must fail alike.
    const Case cases[] = {
        {"42", 0, 100, true},          {"0", 0, 100, true},
        {"100", 0, 100, true},         {"-3", -5, 5, true},
        {"101", 0, 100, false},        {"-1", 0, 100, false},
        {"4294967295", 1, 100, false}, {"99999999999999999999", 0, 100, false},
        {"", 0, 100, false},           {" 1", 0, 100, false},
        {"1 ", 0, 100, false},         {"+1", 0, 100, false},
        {"1e3", 0, 10000, false},      {"1.0", 0, 100, false},
        {"0x10", 0, 100, false},       {"abc", 0, 100, false},
        {"-", 0, 100, false},
    };
    for (const Case& c : cases) {
        long long out = 7;
        EXPECT_EQ(tf::ParseWholeNumber(c.text, c.lo, c.hi, out), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            // This holds because the accepted rows have no leading zeros, so printing the number
            // gives the same text back.
            EXPECT_EQ(std::to_string(out), c.text);
        } else {
            EXPECT_EQ(out, 7) << '"' << c.text << '"';
        }
    }
}
