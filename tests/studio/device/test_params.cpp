// Parameter templates and the conversions between the live tables and the settings blocks,
// under a "." and a "," locale.
#include "common/numtext.h"
#include "common/userlocale.h"
#include "studio/device/params.h"
#include "tests/studio/device/bytes.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>

namespace {
// Gives the raw bit pattern, so that a NaN can be compared: NaN differs from itself under ==, but
// its bits match when the value came through unchanged.
uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// The blocks are globals that outlive a test, so values left by an earlier one would otherwise
// show up as converted results.
void ResetBlocks()
{
    for (auto& b : AxisSettings)
        b = {};
    for (auto& b : InputSettings)
        b = {};
    for (auto& b : AnalogSettings)
        b = {};
    for (auto& b : CommSettings)
        b = {};
}

// Runs each TEST_P once per separator. Blocks and tables start fresh every time, because both are
// shared global state.
class Params : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override
    {
        SetUserLocale(GetParam() == ',' ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        // Stops here if the locale does not write the expected separator; the texts built by L()
        // would otherwise be wrong for it.
        ASSERT_EQ(UserDecimalPoint(), QLatin1Char(GetParam()));
        ResetBlocks();
        CopyParamTemplates();
    }
    // The user locale is global too; without this the German one would leak into tests that run
    // later.
    void TearDown() override { SetUserLocale(QLocale::c()); }
    // A text with "." standing for the locale's separator.
    QString L(const char* text) const { return QString::fromLatin1(text).replace('.', QLatin1Char(GetParam())); }
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Separators, Params, ::testing::Values('.', ','));

TEST(ParamTemplates, NamesOptionsAndTexts)
{
    const char* axisNames[] = {"UNIT",  "GEAR",    "MOTRES",  "ENCRES", "ENCOFFS", "HOME",
                               "LIMIT", "HOME_KL", "HOME_KR", "POSCTR", "ERRCTR",  "KP"};
    for (int i = 0; i < kAxisParamCount; ++i) {
        EXPECT_EQ(AxisParamTemplate[i].Name, axisNames[i]);
        EXPECT_EQ(AxisParamTemplate[i].Number, i);
        EXPECT_EQ(AxisParamTemplate[i].OptionCount, AxisParamTemplate[i].Options.size());
    }
    // HOME_KL. Its 21 options have the indexes 0 to 20, so "OFF" at 20 is the last valid one and
    // 21, used in the tests below, is the first beyond the list.
    const sDeviceParam& kl = AxisParamTemplate[7];
    ASSERT_EQ(kl.OptionCount, 21);
    EXPECT_EQ(kl.Options[8], "ENC1C");
    EXPECT_EQ(kl.Options[19], "ENC4A");
    EXPECT_EQ(kl.Options[20], "OFF");
    EXPECT_EQ(AxisParamTemplate[8].Options, kl.Options);
    EXPECT_EQ(AxisParamTemplate[1].Spare2, 1.0f);
    EXPECT_EQ(AxisParamTemplate[1].Min, 0.0001f);
    EXPECT_EQ(AxisParamTemplate[1].Max, 9999999.0f);
    EXPECT_TRUE(AxisParamTemplate[0].Help.startsWith("It defines drive motion unit:\n\timp - pulses \n"));
    EXPECT_TRUE(AxisParamTemplate[5].Help.contains("positon)\n \tHOME1"));
    EXPECT_EQ(InputParamTemplate[1].Caption, "Input control level ");
    EXPECT_EQ(CommParamTemplate[1].Caption, "Slave address of the device ");
    EXPECT_EQ(CommParamTemplate[1].Min, 1.0f);
    EXPECT_EQ(CommParamTemplate[1].Max, 127.0f);
    EXPECT_EQ(AnalogParamTemplate[0].Min, -999999.0f);
    EXPECT_EQ(CommParamTemplate[0].Options.join(' '), "9600 19200 38400 57600 115200");
}

TEST(ParamTemplates, FreshTablesShowFirstOptionsAndZeros)
{
    // Dirties a cell first, so that "imp" for drive 2 in the loop proves that the copy overwrites
    // earlier edits.
    AxisParams[2][0].SetValue("mm");
    CopyParamTemplates();
    for (int d = 0; d < kAxisCount; ++d) {
        EXPECT_EQ(AxisParams[d][0].ShownValue(), "imp");
        EXPECT_EQ(AxisParams[d][1].ShownValue(), "0");
        EXPECT_EQ(AxisParams[d][5].ShownValue(), "HOME0");
        EXPECT_EQ(AxisParams[d][7].ShownValue(), "IN1");
        // ShownValue falls back on the first option while Value itself stays empty.
        EXPECT_TRUE(AxisParams[d][0].Value.isEmpty());
    }
    EXPECT_EQ(InputParams[19][0].ShownValue(), "10ms");
    EXPECT_EQ(CommParams[1][1].Value, "0");
}

TEST(FixedFormat, PrecisionAndDecimals)
{
    // The value is first rounded to precision significant digits, then written with the given
    // number of decimals: 12345.678 at 5 becomes 12346 and then "12346.000". When the rounded
    // integer part needs more digits than precision, the exponent form is used: 99999.95 at 5
    // rounds to 100000, six digits, and gives "1E+005". A negative value that rounds to zero loses
    // its sign.
    const struct {
        double v;
        int precision, digits;
        const char* text;
    } cases[] = {
        {1000.0, 8, 3, "1000.000"},     {2.5, 8, 3, "2.500"},       {10.0, 5, 3, "10.000"},
        {12345.678, 5, 3, "12346.000"}, {-0.0004, 5, 3, "0.000"},   {1234.56, 6, 1, "1234.6"},
        {-1234.56, 6, 2, "-1234.56"},   {12.3456, 6, 2, "12.35"},   {12.7, 6, 0, "13"},
        {0.0, 8, 3, "0.000"},           {99999.95, 5, 3, "1E+005"}, {123456.0, 5, 3, "1.2346E+005"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixedPrecision(c.v, c.precision, c.digits, '.'), c.text) << c.v;
        EXPECT_EQ(FormatFixedPrecision(c.v, c.precision, c.digits, ','), QString(c.text).replace('.', ',')) << c.v;
    }
}

TEST_P(Params, BlocksToTables)
{
    AxisSettings[1].Unit = 3;
    AxisSettings[1].Gear = 2.5f;
    AxisSettings[1].MotResol = 200;
    AxisSettings[1].EncOffset = 65535;
    AxisSettings[1].InKL = 20;
    // One past the last option. The text set below must survive the conversion, which shows that
    // the bad index is skipped.
    AxisSettings[1].InKR = 21;
    AxisSettings[1].Kp = 255;
    AxisParams[1][8].SetValue("IN3");
    InputSettings[4].Level = 1;
    AnalogSettings[0].HiVal = 10.0f;
    AnalogSettings[1].LoVal = 123456.0f;
    CommSettings[0] = {57600, 5};
    CommSettings[1] = {1200, 0};
    SettingsToParams();

    const sDeviceParam* m2 = AxisParams[1];
    EXPECT_EQ(m2[0].Value, "mm");
    EXPECT_EQ(m2[1].Value, L("2.500"));
    EXPECT_EQ(m2[2].Value, "200");
    EXPECT_EQ(m2[4].Value, "65535");
    EXPECT_EQ(m2[7].Value, "OFF");
    EXPECT_EQ(m2[8].Value, "IN3"); // an index beyond the list keeps the old text
    EXPECT_EQ(m2[11].Value, "255");
    EXPECT_EQ(AxisParams[0][1].Value, L("0.000"));
    EXPECT_EQ(AxisParams[0][0].Value, "imp");
    EXPECT_EQ(InputParams[4][1].Value, "LOW");
    EXPECT_EQ(AnalogParams[0][1].Value, L("10.000"));
    // Five significant digits cannot hold the six of 123456, so the exponent form appears, with
    // the locale's separator in the mantissa.
    EXPECT_EQ(AnalogParams[1][0].Value, L("1.2346E+005"));
    EXPECT_EQ(CommParams[0][0].Value, "57600");
    EXPECT_EQ(CommParams[0][1].Value, "5");
    EXPECT_EQ(CommParams[1][0].Value, "1200"); // not an option, shown as the number

    // Texts are cut to eleven characters.
    AxisSettings[0].Gear = 12345678.9f;
    SettingsToParams();
    // The nearest float to 12345678.9 is 12345679. With three decimals that is "12345679.000",
    // twelve characters, so the cut removes the last zero.
    EXPECT_EQ(AxisParams[0][1].Value, L("12345679.00"));
}

TEST_P(Params, TablesToBlocks)
{
    // These fields have no parameter in the table. Values that a trip through an integer or a
    // short text would damage show that they are left untouched.
    AxisSettings[0].Acc = 12.7f;
    AxisSettings[0].Dec = -3.9f;
    AxisSettings[0].Vel = 1e30f;
    InputSettings[3].Int = 9;
    // Differs from 3, the index of "mm", so that the conversion has to change it.
    AxisSettings[0].Unit = 5;
    sDeviceParam* m1 = AxisParams[0];
    m1[0].SetValue("mm");
    m1[1].SetValue(L("1.5"));
    m1[2].SetValue("400");
    m1[3].SetValue("1600");
    m1[4].SetValue(L("12.9"));
    m1[7].SetValue("ENC2A");
    m1[11].SetValue("3");
    AxisParams[1][0].SetValue("obr."); // no such option: the field keeps its value
    AxisSettings[1].Unit = 4;
    InputParams[3][0].SetValue("1s");
    InputParams[3][1].SetValue("LOW");
    AnalogParams[1][1].SetValue(L("-2.25"));
    CommParams[0][0].SetValue("115200");
    CommParams[0][1].SetValue("17");
    CommSettings[1].Baud = 9600;
    CommParams[1][0].SetValue("1200"); // not an option: unchanged
    ParamsToSettings();

    const sAxisSettings& b = AxisSettings[0];
    // Option fields take the index of the chosen text: "mm" is 3 and "ENC2A" is 13. Baud below
    // takes the number in the text itself, 115200, not its index.
    EXPECT_EQ(b.Unit, 3);
    EXPECT_EQ(b.Gear, 1.5f);
    EXPECT_EQ(b.MotResol, 400);
    EXPECT_EQ(b.EncResol, 1600);
    // The fraction is dropped, not rounded: 12.9 gives 12.
    EXPECT_EQ(b.EncOffset, 12);
    EXPECT_EQ(b.InKL, 13);
    EXPECT_EQ(b.Kp, 3);
    // Fields without a parameter travel back as they came.
    EXPECT_EQ(b.Acc, 12.7f);
    EXPECT_EQ(b.Dec, -3.9f);
    EXPECT_EQ(b.Vel, 1e30f);
    EXPECT_EQ(InputSettings[3].Int, 9);
    EXPECT_EQ(AxisSettings[1].Unit, 4);
    EXPECT_EQ(InputSettings[3].Filter, 5);
    EXPECT_EQ(InputSettings[3].Level, 1);
    EXPECT_EQ(AnalogSettings[1].HiVal, -2.25f);
    EXPECT_EQ(CommSettings[0].Baud, 115200);
    EXPECT_EQ(CommSettings[0].ID, 17);
    EXPECT_EQ(CommSettings[1].Baud, 9600);
}

// A number outside the range of its field must raise EParamRangeError. Plain narrowing to 16 bits
// would turn 70000 into 4464 without notice.
TEST_P(Params, ValuesThatDoNotFitAreRefusedNotWrapped)
{
    const struct {
        int param;
        const char* text;
    } cases[] = {{2, "70000"}, {3, "-5"}, {4, "-1"}, {4, "65536"}, {11, "256"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CopyParamTemplates();
        ResetBlocks();
        AxisSettings[2].MotResol = 111;
        AxisSettings[2].EncResol = 222;
        AxisSettings[2].EncOffset = 333;
        AxisSettings[2].Kp = 44;
        AxisParams[2][1].SetValue(L("7.5"));
        // Gives all four integer parameters a valid text, then spoils one, so only that one can
        // cause the exception.
        for (int p : {2, 3, 4, 11})
            AxisParams[2][p].SetValue("1");
        AxisParams[2][c.param].SetValue(c.text);
        EXPECT_THROW(ParamsToSettings(), EParamRangeError);
        // Drives before and fields before the refused one are converted; it keeps its value.
        EXPECT_EQ(AxisSettings[0].MotResol, 0);
        EXPECT_EQ(AxisSettings[2].Gear, 7.5f);
        const int kept[] = {111, 222, 333, 44};
        const int params[] = {2, 3, 4, 11};
        const int now[] = {AxisSettings[2].MotResol, AxisSettings[2].EncResol, AxisSettings[2].EncOffset,
                           AxisSettings[2].Kp};
        // Conversion follows the parameter numbers and stops at the refused one, with no rollback.
        // With "-5" in parameter 3, MotResol is already 1 while EncResol, EncOffset and Kp keep
        // 222, 333 and 44.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(now[i], params[i] < c.param ? 1 : kept[i]) << params[i];
    }

    CopyParamTemplates();
    CommParams[1][1].SetValue("300");
    EXPECT_THROW(ParamsToSettings(), EParamRangeError);
    CopyParamTemplates();
    // Beyond the largest float, about 3.4e38, though a double could hold it.
    AnalogParams[0][0].SetValue("1e39");
    EXPECT_THROW(ParamsToSettings(), EParamRangeError);

    // The edge of each field still fits.
    CopyParamTemplates();
    AxisParams[0][2].SetValue("65535");
    // Truncation comes before the range check: -0.5 becomes 0 and fits, while -1 above is refused.
    AxisParams[0][4].SetValue(L("-0.5"));
    AxisParams[0][11].SetValue("255");
    // The template names 127 as Max, yet 255 converts: the limit applied here is that of the
    // field.
    CommParams[0][1].SetValue("255");
    ParamsToSettings();
    EXPECT_EQ(AxisSettings[0].MotResol, 65535);
    EXPECT_EQ(AxisSettings[0].EncOffset, 0);
    EXPECT_EQ(AxisSettings[0].Kp, 255);
    EXPECT_EQ(CommSettings[0].ID, 255);
}

TEST_P(Params, TextsThatAreNoNumbersRaiseTheConversionError)
{
    // An empty text is an error for a number. Option parameters differ: fresh copies leave the
    // unit empty, and they convert without an exception.
    for (const char* text : {"abc", "", "1x"}) {
        CopyParamTemplates();
        AxisParams[3][2].SetValue(text);
        EXPECT_THROW(ParamsToSettings(), EConvertError) << text;
    }
    // Reals take either separator, whichever the locale writes; integers take none.
    CopyParamTemplates();
    // Uses the separator that the current locale does not write.
    AxisParams[0][1].SetValue(GetParam() == '.' ? "1,5" : "1.5");
    AnalogParams[1][0].SetValue("-2,25");
    AnalogParams[1][1].SetValue("1e3");
    // Unlike parameter 2, this one accepts a fraction although its field is an integer, and
    // truncates it.
    AxisParams[0][4].SetValue("12.9");
    ASSERT_NO_THROW(ParamsToSettings());
    EXPECT_EQ(AxisSettings[0].Gear, 1.5f);
    EXPECT_EQ(AnalogSettings[1].LoVal, -2.25f);
    EXPECT_EQ(AnalogSettings[1].HiVal, 1000.0f);
    EXPECT_EQ(AxisSettings[0].EncOffset, 12);
    for (const char* text : {"1,5", "1.5", "1.2,3"}) {
        CopyParamTemplates();
        // "1.2,3" goes to the real parameter 1, where two separators are still an error. The other
        // two go to the integer parameter 2, which accepts neither separator.
        AxisParams[1][(std::string(text) == "1.2,3") ? 1 : 2].SetValue(text);
        EXPECT_THROW(ParamsToSettings(), EConvertError) << text;
    }
}

// The shown text can lose digits, so parsing it again would alter the block: "1234.568" is not
// 1234.56789. A cell whose text was not edited must therefore give back the value that was read,
// bit for bit, even when that is a NaN, an index beyond the list or a rate that is no option.
TEST_P(Params, UneditedTextsWriteBackTheValuesRead)
{
    AxisSettings[0].Gear = 1234.56789f;
    AxisSettings[1].Gear = 12345678.9f; // its text is cut to eleven characters
    AxisSettings[2].Gear = std::nanf("");
    AxisSettings[0].InKL = 21; // beyond the option list
    AxisSettings[3].EncOffset = 65535;
    AnalogSettings[0].LoVal = 0.123456f;
    AnalogSettings[1].HiVal = 123456.7f;
    CommSettings[1] = {1200, 9};
    // Copies taken before the write-back, since ParamsToSettings writes into the same blocks.
    const sAxisSettings axisRead[] = {AxisSettings[0], AxisSettings[1], AxisSettings[2], AxisSettings[3]};
    SettingsToParams();
    EXPECT_EQ(AxisParams[0][1].Value, L("1234.568"));

    // Another locale meanwhile changes nothing for texts left alone.
    SetUserLocale(GetParam() == '.' ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
    // The edit counts for this cell alone: Kp becomes 9 while the drive's other fields, such as
    // EncOffset with 65535, keep what was read.
    AxisParams[3][11].SetValue("9"); // one edited cell
    ParamsToSettings();
    for (int d = 0; d < kAxisCount; ++d) {
        EXPECT_EQ(Bits(AxisSettings[d].Gear), Bits(axisRead[d].Gear)) << d;
        EXPECT_EQ(AxisSettings[d].InKL, axisRead[d].InKL) << d;
        EXPECT_EQ(AxisSettings[d].EncOffset, axisRead[d].EncOffset) << d;
    }
    EXPECT_EQ(AxisSettings[3].Kp, 9);
    EXPECT_EQ(AnalogSettings[0].LoVal, 0.123456f);
    EXPECT_EQ(AnalogSettings[1].HiVal, 123456.7f);
    EXPECT_EQ(CommSettings[1].Baud, 1200);
    EXPECT_EQ(CommSettings[1].ID, 9);

    // An edited text is read as typed.
    SetUserLocale(GetParam() == ',' ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
    // Once edited, the text wins over the remembered value, and for the option cell below the
    // index changes from 21 to 1.
    AxisParams[0][1].SetValue(L("1234.5"));
    AxisParams[0][7].SetValue("IN2");
    ParamsToSettings();
    EXPECT_EQ(AxisSettings[0].Gear, 1234.5f);
    EXPECT_EQ(AxisSettings[0].InKL, 1);

    // Fresh template copies forget what was read.
    CopyParamTemplates();
    // The block still holds the large Gear read earlier. Getting 0 shows that the typed text was
    // parsed and the remembered value was not put back.
    AxisParams[1][1].SetValue("0");
    ParamsToSettings();
    EXPECT_EQ(AxisSettings[1].Gear, 0.0f);
}
