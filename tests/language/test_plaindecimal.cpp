// Plain decimal texts read without strtod must give exactly strtod's value.
#include "common/numtext.h"
#include "language/plaindecimal.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Comparing bytes tells -0.0 from 0.0, which == would call equal, so a sign lost on "-0" is
// noticed.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PlainDecimal, GivesStrtodsValueToTheLastBit)
{
    for (const char* text : {"0",
                             "-0",
                             "+7",
                             "-0.0",
                             "0.1",
                             "0.3",
                             "12.25",
                             "5.",
                             ".5",
                             "-.5",
                             "999999999999999",
                             "0.000000000000001",
                             "123456789.123456",
                             "-3.14159",
                             "16777216",
                             "16777217",
                             "0.30000000000000004",
                             "00000000000001.5",
                             "2.675",
                             "1.0000001"}) {
        double v = 0;
        // Declining is allowed in this list, for example for the 17 significant digits of
        // "0.30000000000000004". A wrong value is not.
        if (!PlainDecimalValue(text, '.', v))
            continue; // the long way reads it; only the values given here must be exact
        EXPECT_TRUE(SameBits(v, StrToDoubleC(text))) << text;
    }

    // Every split of up to 15 random digits by a point, with and without a sign.
    std::mt19937 rng(527);
    // The fixed seed and the standard's definition of mt19937 give the same digits on every run.
    // An integer of up to 15 digits is below 2^53 and so is an exact double, which is why exact
    // results can be demanded for this range.
    for (int i = 0; i < 50000; ++i) {
        const int digits = 1 + int(rng() % 15);
        std::string text = rng() % 2 ? "-" : "";
        // The range includes digits itself, a place the loop below never reaches, so such a text
        // has no point. Place 0 gives forms like ".5".
        const int point = int(rng() % unsigned(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && rng() % 2)
                text += '.';
            text += char('0' + rng() % 10);
        }
        double v = 0;
        // Unlike the list above, refusal is a failure here: up to 15 digits must be taken. ASSERT
        // stops at the first bad text instead of reporting thousands.
        ASSERT_TRUE(PlainDecimalValue(text, '.', v)) << text;
        ASSERT_TRUE(SameBits(v, StrToDoubleC(text.c_str()))) << text;
        // The same digits with the decimal comma of the user's locale.
        std::string comma = text;
        for (char& c : comma)
            if (c == '.')
                c = ',';
        double w = 0;
        ASSERT_TRUE(PlainDecimalValue(comma, ',', w)) << comma;
        ASSERT_TRUE(SameBits(w, v)) << comma;
    }
}

// Only the separator passed in counts, so "1,5" fails with a point and "1.5" with a comma. Sixteen
// digits are refused wherever the point stands.
TEST(PlainDecimal, LeavesEveryOtherTextToTheLongWay)
{
    const struct {
        const char* text;
        char point;
    } cases[] = {
        {"", '.'},
        {"-", '.'},
        {"+", '.'},
        {".", '.'},
        {"-.", '.'},
        {"1e5", '.'},
        {"1.2.3", '.'},
        {"1,5", '.'},
        {"1.5", ','},
        {" 1", '.'},
        {"1 ", '.'},
        {"x", '.'},
        {"--1", '.'},
        {"1-", '.'},
        {"0x10", '.'},
        {"1234567890123456", '.'},
        {"1.234567890123456", '.'},
        {"\xb9", '.'},
    };
    for (const auto& c : cases) {
        // A marker value: a refused text must leave the caller's number as it was.
        double v = 42;
        EXPECT_FALSE(PlainDecimalValue(c.text, c.point, v)) << c.text;
        EXPECT_EQ(v, 42) << c.text;
    }
}

} // namespace
