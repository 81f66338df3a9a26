/*
 * Exercises the helpers that turn typed text into numbers and numbers into text: the key filters,
 * the loose and the strict readers, the formatters and the range check of integers. Most tests
 * walk a table of inputs with the expected result beside each. Where the result could depend on
 * the user's locale, a guard object sets one for the length of the test and puts the former one
 * back. The last test instead switches the C library's own numeric locale, so it restores that
 * state itself before it checks anything.
 */
#include "common/editcheck.h"
#include "common/numtext.h"
#include "common/userlocale.h"

#include <QDir>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
// The initializer list saves the current locale before the body replaces it. The destructor also
// runs when a failed ASSERT leaves the test early, so later tests still see the former locale.
struct LocaleGuard {
    explicit LocaleGuard(QLocale::Language lang, QLocale::Territory t) : old(UserLocale()) { SetUserLocale(QLocale(lang, t)); }
    ~LocaleGuard() { SetUserLocale(old); }
    QLocale old;
};
} // namespace

TEST(NumericKeys, Filter)
{
    // The codes 8, 3, 22 and 13 are Backspace, Ctrl+C, Ctrl+V and Enter: a key filter that dropped
    // them would stop the user from editing or pasting.
    const struct { char16_t c; bool kept; } cases[] = {
        {u'7', true}, {u',', true}, {u'-', true}, {8, true}, {3, true}, {22, true}, {13, true},
        {u'.', false}, {u'+', false}, {u'a', false}, {u' ', false}, {24 /* Ctrl+X */, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!NumericKeyFilter(QChar(c.c)).isNull(), c.kept) << int(c.c);
    // The filter passes Ctrl+C, but it does not count as a numeric character: the two functions
    // answer different questions.
    EXPECT_FALSE(IsNumericChar(QChar(3)));
}

TEST(NumericText, IsNumericText)
{
    // Only the form is judged: a sign may stand in front and one separator may appear, but no
    // digit is required, so "-" and "." pass.
    for (const char* t : {"12", "-12", "+1.5", "1,5", ".", "-", "+", ","})
        EXPECT_TRUE(IsNumericText(QString::fromLatin1(t))) << t;
    // Point and comma share the allowance of one separator, so "1,2.3" fails just as "1.2.3" does.
    for (const char* t : {"", "1.2.3", "1e5", " 1", "1-", "1,2.3", "--1"})
        EXPECT_FALSE(IsNumericText(QString::fromLatin1(t))) << t;
}

TEST(NumericText, TextToFloatLocaleUnderCommaLocale)
{
    LocaleGuard g(QLocale::Polish, QLocale::Poland);
    // Makes sure the comma locale is really in force, or the results below would prove nothing
    // about it.
    ASSERT_EQ(UserDecimalPoint(), QLatin1Char(','));
    float v = -7;
    // The result tells the kind of text: 2 with a decimal point, 1 for a whole number, 0 for a
    // refused character. The point is the separator here even though the locale uses a comma.
    EXPECT_EQ(TextToFloatLocale("1.5", v), 2);
    EXPECT_FLOAT_EQ(v, 1.5f);
    EXPECT_EQ(TextToFloatLocale("15", v), 1);
    EXPECT_FLOAT_EQ(v, 15.f);
    // A value none of the texts contains, so that the check after the two refusals shows v was
    // left alone.
    v = -7;
    EXPECT_EQ(TextToFloatLocale("1,5", v), 0);
    EXPECT_EQ(TextToFloatLocale("+1", v), 0);
    EXPECT_FLOAT_EQ(v, -7.f);
    EXPECT_EQ(TextToFloatLocale("-3.25", v), 2);
    EXPECT_FLOAT_EQ(v, -3.25f);
    // Characters that pass but make no number raise the conversion error.
    for (const char* t : {"", "-", "-1-2", "1..2"})
        EXPECT_THROW(TextToFloatLocale(QString::fromLatin1(t), v), EConvertError) << t;
}

TEST(NumericText, TextToFloatLocaleUnderDotLocale)
{
    LocaleGuard g(QLocale::English, QLocale::UnitedStates);
    float v = 0;
    EXPECT_EQ(TextToFloatLocale("2.75", v), 2);
    EXPECT_FLOAT_EQ(v, 2.75f);
    EXPECT_EQ(TextToFloatLocale("2,75", v), 0);
}

TEST(NumericText, SplitPrefixAndNumber)
{
    LocaleGuard g(QLocale::English, QLocale::UnitedStates);
    QString prefix = "untouched";
    float v = -1;
    // True needs a prefix followed by a whole number. "M1.5" returns false although both outputs
    // are filled, so false alone does not mean they are unchanged.
    EXPECT_TRUE(SplitPrefixAndNumber("IN12", prefix, v));
    EXPECT_EQ(prefix, "IN");
    EXPECT_FLOAT_EQ(v, 12.f);
    EXPECT_FALSE(SplitPrefixAndNumber("M1.5", prefix, v));
    EXPECT_EQ(prefix, "M");
    EXPECT_FLOAT_EQ(v, 1.5f);
    prefix = "untouched";
    v = -1;
    // Text that starts with a digit has no prefix, and both outputs keep their old contents; "ABC"
    // below, with no number, does set the prefix and zeroes the value.
    EXPECT_FALSE(SplitPrefixAndNumber("12AB", prefix, v));
    EXPECT_EQ(prefix, "untouched");
    EXPECT_FLOAT_EQ(v, -1.f);
    EXPECT_FALSE(SplitPrefixAndNumber("", prefix, v));
    EXPECT_FALSE(SplitPrefixAndNumber("ABC", prefix, v));
    EXPECT_EQ(prefix, "ABC");
    EXPECT_FLOAT_EQ(v, 0.f);
    EXPECT_FALSE(SplitPrefixAndNumber("IN1-2", prefix, v)); // a tail that is no number
}

TEST(NumericText, StrictConversions)
{
    double d = 0;
    // The separator is the caller's, so "1,5" reads with ',' and fails with '.'. Outer spaces are
    // dropped but inner ones refused, and so are hex, inf, nan and an exponent too large for a
    // double.
    const struct { const char* t; QChar sep; bool ok; double v; } cases[] = {
        {" 1.5 ", '.', true, 1.5}, {"-2e3", '.', true, -2000}, {"1,5", ',', true, 1.5}, {"1.", '.', true, 1},
        {".5", '.', true, 0.5}, {"1,5", '.', false, 0}, {"inf", '.', false, 0}, {"nan", '.', false, 0},
        {"0x10", '.', false, 0}, {"", '.', false, 0}, {"-", '.', false, 0}, {"1e", '.', false, 0},
        {"1 000", '.', false, 0}, {"1e999", '.', false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.t), c.sep, d), c.ok) << c.t;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(d, c.v) << c.t;
        }
    }
    EXPECT_EQ(StrToIntDef(" 42 ", 7), 42);
    EXPECT_EQ(StrToIntDef("-3", 7), -3);
    EXPECT_EQ(StrToIntDef("abc", 7), 7);
    EXPECT_EQ(StrToIntDef("4x", 7), 7);
    // Too large for a 32-bit int: the default comes back, not a clamped or wrapped number.
    EXPECT_EQ(StrToIntDef("99999999999", 7), 7);
    EXPECT_EQ(StrToIntDef("", 7), 7);
}

TEST(NumberFormats, GeneralAndFixed)
{
    // Five significant digits: 12345.6 becomes 12346, while 99999.5 rounds up to six digits before
    // the point and so takes the exponent form 1E+005. On the small side 0.00001234 is still
    // written out and 0.000001234 is not.
    const struct { double v; const char* dot; } general[] = {
        {0, "0"}, {2.5, "2.5"}, {99999, "99999"}, {12345.6, "12346"}, {999999, "1E+006"},
        {-0.1f, "-0.1"}, {0.000001234, "1.234E-006"}, {0.00001234, "0.00001234"}, {0.0001234, "0.0001234"}, {1234567, "1.2346E+006"},
        {99999.5, "1E+005"}, {-12.5, "-12.5"},
    };
    for (const auto& c : general)
        EXPECT_EQ(FormatGeneral(c.v, 5, '.'), QString::fromLatin1(c.dot)) << c.v;
    EXPECT_EQ(FormatGeneral(2.5, 5, ','), "2,5");
    EXPECT_EQ(FormatFixed(1.22, 2, '.'), "1.22");
    EXPECT_EQ(FormatFixed(1.225f, 3, ','), "1,225");
    // The value rounds to zero, and the zero must not keep the minus sign.
    EXPECT_EQ(FormatFixed(-0.001, 2, '.'), "0.00");
    EXPECT_EQ(FormatFixed(-1.5, 0, '.'), "-2");
}

TEST(CheckIntText, ClampsToTheRangeAndRefusesWhatIsNoInteger)
{
    struct Case {
        const char* text;
        bool ok;
        long long value;
        bool clamped;
    };
    // A number out of range is accepted and clamped: 70000 gives 65535 with the flag set. Digits
    // too long for any integer type clamp by their sign, to 65535 or to 0.
    const Case cases[] = {
        {"65535", true, 65535, false},  {" 70000 ", true, 65535, true}, {"-1", true, 0, true},
        {"+12", true, 12, false},       {"99999999999999999999999", true, 65535, true},
        {"-99999999999999999999999", true, 0, true},
        {"", false, 0, false},          {"-", false, 0, false},         {"3.25", false, 0, false},
        {"1e3", false, 0, false},       {"12a", false, 0, false},
    };
    for (const Case& c : cases) {
        long long v = -7;
        bool clamped = false;
        EXPECT_EQ(CheckIntText(QString::fromLatin1(c.text), 0, 65535, v, clamped), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
            EXPECT_EQ(clamped, c.clamped) << c.text;
        }
    }
}

TEST(NumberKeyFilter, KeepsEveryCharacterOfANumber)
{
    // Looping over a QByteArray leaves out the literal's closing zero byte, which a loop over the
    // bare literal would also test.
    for (char c : QByteArray("0123456789.,-+eE\x08\x03\x16\x0d"))
        EXPECT_EQ(NumberKeyFilter(QLatin1Char(c)), QLatin1Char(c)) << int(c);
    for (char c : QByteArray("ax /"))
        EXPECT_TRUE(NumberKeyFilter(QLatin1Char(c)).isNull()) << c;
}

// The C library reads and writes numbers after LC_NUMERIC, which a Qt application takes
// from the user's environment. Under a comma locale the conversions must still read "5.5"
// as 5.5 and write a point where the caller asks for one.
TEST(NumberFormats, TheProcessLocaleDoesNotChangeNumbers)
{
    const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/tq_numtext_locale";
    QDir().mkpath(QString::fromLocal8Bit(dir));
    const QByteArray name = "pl_PL.UTF-8";
    // Builds the locale in the temporary directory, so the test needs none installed; where the
    // tool is missing or fails, the test is skipped.
    if (std::system(("localedef -i pl_PL -f UTF-8 '" + dir + "/" + name + "' >/dev/null 2>&1").constData()) != 0)
        GTEST_SKIP() << "localedef cannot build a comma locale here";
    const QByteArray oldLocpath = qgetenv("LOCPATH");
    qputenv("LOCPATH", dir);
    // Copied into a string because a later setlocale call may overwrite the text its pointer
    // refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* set = std::setlocale(LC_NUMERIC, name.constData());
    // LOCPATH is needed only while the locale loads. It is put back before the assertions, so a
    // failure there cannot leave it changed.
    if (oldLocpath.isEmpty())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", oldLocpath);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");

    double point = 0;
    double comma = 0;
    const bool read = TryStrToFloat(QStringLiteral("5.5"), QLatin1Char('.'), point)
                      && TryStrToFloat(QStringLiteral("-0,25"), QLatin1Char(','), comma);
    float f = 0;
    const int kind = TextToFloatLocale(QStringLiteral("2.75"), f);
    const QString fixed = FormatFixed(5.5, 2, QLatin1Char('.'));
    const QString general = FormatGeneral(0.125, 15, QLatin1Char('.'));
    const QString precise = FormatFixedPrecision(1.5, 7, 3, QLatin1Char('.'));
    // The results were gathered first and are checked only after this call, so a failed
    // expectation cannot leave the comma locale to other tests.
    std::setlocale(LC_NUMERIC, previous.c_str());

    EXPECT_TRUE(read);
    EXPECT_DOUBLE_EQ(point, 5.5);
    EXPECT_DOUBLE_EQ(comma, -0.25);
    EXPECT_EQ(kind, 2);
    EXPECT_FLOAT_EQ(f, 2.75f);
    EXPECT_EQ(fixed, QStringLiteral("5.50"));
    EXPECT_EQ(general, QStringLiteral("0.125"));
    EXPECT_EQ(precise, QStringLiteral("1.500"));
}
