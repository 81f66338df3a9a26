// Parameter templates and the conversions between the live tables and the settings blocks,
// under a "." and a "," locale.
#include "common/numtext.h"
#include "common/userlocale.h"
#include "controller/device/devicerecords.h"
#include "controller/device/params.h"
#include "tests/controller/device/bytes.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>

namespace {
// Copies the raw bits so that floats can be compared exactly. A NaN never equals itself under ==,
// but its bit pattern does.
uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Each test in this suite runs once with "." and once with ",". Googletest builds a new fixture
// for every run, so rec starts fresh each time.
class Params : public ::testing::TestWithParam<char> {
protected:
    DeviceRecords rec;
    void SetUp() override
    {
        SetUserLocale(GetParam() == ',' ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        // Stops the test if the chosen locale writes a different separator, since every text built
        // by L() would then be wrong.
        ASSERT_EQ(UserDecimalPoint(), QLatin1Char(GetParam()));
    }
    // The user locale outlives the fixture, so the C locale is put back. Otherwise a later test
    // could start with a decimal comma.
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
        // The count is stored apart from the list, so a change to the options must change both.
        EXPECT_EQ(AxisParamTemplate[i].OptionCount, AxisParamTemplate[i].Options.size());
    }
    const sDeviceParam& kl = AxisParamTemplate[7];
    // An assertion rather than an expectation, because the reads up to index 20 below would run
    // past the end of a shorter list.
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
    DeviceRecords rec;
    // Dirties one cell first. The loop below then shows that CopyParamTemplates clears earlier
    // edits and does not rely on an untouched table.
    rec.AxisParams[2][0].SetValue("mm");
    CopyParamTemplates(rec);
    for (int d = 0; d < kAxisCount; ++d) {
        EXPECT_EQ(rec.AxisParams[d][0].ShownValue(), "imp");
        EXPECT_EQ(rec.AxisParams[d][1].ShownValue(), "0");
        EXPECT_EQ(rec.AxisParams[d][5].ShownValue(), "HOME0");
        EXPECT_EQ(rec.AxisParams[d][7].ShownValue(), "IN1");
        // The stored text is empty although "imp" is shown: with no value set, ShownValue falls
        // back to the first option.
        EXPECT_TRUE(rec.AxisParams[d][0].Value.isEmpty());
    }
    EXPECT_EQ(rec.InputParams[19][0].ShownValue(), "10ms");
    EXPECT_EQ(rec.CommParams[1][1].Value, "0");
}

// The value is first rounded to the given number of significant digits, then written with the
// given number of decimals. So 12345.678 at precision 5 becomes 12346 and is padded to
// "12346.000". A value that needs more integer digits than the precision switches to exponent form
// with three exponent digits: 99999.95 rounds up to 100000, six digits, and gives "1E+005". A
// negative value that rounds to zero loses its sign.
TEST(FixedFormat, PrecisionAndDecimals)
{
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
    // Option fields hold a zero-based index into the parameter's list, so 3 stands for "mm" here
    // and 20 below for "OFF", the last of 21 entries.
    rec.AxisSettings[1].Unit = 3;
    rec.AxisSettings[1].Gear = 2.5f;
    rec.AxisSettings[1].MotResol = 200;
    rec.AxisSettings[1].EncOffset = 65535;
    rec.AxisSettings[1].InKL = 20;
    rec.AxisSettings[1].InKR = 21;
    rec.AxisSettings[1].Kp = 255;
    // Puts a known text in the cell whose index, 21, is one past the list, so that keeping the old
    // text can be told from clearing it.
    rec.AxisParams[1][8].SetValue("IN3");
    rec.InputSettings[4].Level = 1;
    rec.AnalogSettings[0].HiVal = 10.0f;
    rec.AnalogSettings[1].LoVal = 123456.0f;
    rec.CommSettings[0] = {57600, 5};
    // The baud field holds the rate itself, not an option index. An unlisted rate can therefore
    // still be shown as a number, unlike an unlisted index.
    rec.CommSettings[1] = {1200, 0};
    SettingsToParams(rec);

    const sDeviceParam* m2 = rec.AxisParams[1];
    EXPECT_EQ(m2[0].Value, "mm");
    EXPECT_EQ(m2[1].Value, L("2.500"));
    EXPECT_EQ(m2[2].Value, "200");
    EXPECT_EQ(m2[4].Value, "65535");
    EXPECT_EQ(m2[7].Value, "OFF");
    EXPECT_EQ(m2[8].Value, "IN3"); // an index beyond the list keeps the old text
    EXPECT_EQ(m2[11].Value, "255");
    EXPECT_EQ(rec.AxisParams[0][1].Value, L("0.000"));
    EXPECT_EQ(rec.AxisParams[0][0].Value, "imp");
    EXPECT_EQ(rec.InputParams[4][1].Value, "LOW");
    EXPECT_EQ(rec.AnalogParams[0][1].Value, L("10.000"));
    // Analog values use five significant digits, so 123456 needs the exponent form. The result is
    // exactly eleven characters long and escapes the cut tested below.
    EXPECT_EQ(rec.AnalogParams[1][0].Value, L("1.2346E+005"));
    EXPECT_EQ(rec.CommParams[0][0].Value, "57600");
    EXPECT_EQ(rec.CommParams[0][1].Value, "5");
    EXPECT_EQ(rec.CommParams[1][0].Value, "1200"); // not an option, shown as the number

    // Texts are cut to eleven characters.
    rec.AxisSettings[0].Gear = 12345678.9f;
    // The nearest float is 12345679, which formats as "12345679.000" with eight significant digits
    // and three decimals. That is twelve characters, so the last zero is dropped.
    SettingsToParams(rec);
    EXPECT_EQ(rec.AxisParams[0][1].Value, L("12345679.00"));
}

TEST_P(Params, TablesToBlocks)
{
    rec.AxisSettings[0].Acc = 12.7f;
    rec.AxisSettings[0].Dec = -3.9f;
    rec.AxisSettings[0].Vel = 1e30f;
    rec.InputSettings[3].Int = 9;
    // Starts from an index other than the expected 3, so the check below proves that the field was
    // written.
    rec.AxisSettings[0].Unit = 5;
    sDeviceParam* m1 = rec.AxisParams[0];
    m1[0].SetValue("mm");
    m1[1].SetValue(L("1.5"));
    m1[2].SetValue("400");
    m1[3].SetValue("1600");
    // The offset field is an integer but its text is read as a real, and the fraction is cut off,
    // not rounded: 12.9 gives 12.
    m1[4].SetValue(L("12.9"));
    m1[7].SetValue("ENC2A");
    m1[11].SetValue("3");
    rec.AxisParams[1][0].SetValue("obr."); // no such option: the field keeps its value
    rec.AxisSettings[1].Unit = 4;
    rec.InputParams[3][0].SetValue("1s");
    rec.InputParams[3][1].SetValue("LOW");
    rec.AnalogParams[1][1].SetValue(L("-2.25"));
    rec.CommParams[0][0].SetValue("115200");
    rec.CommParams[0][1].SetValue("17");
    rec.CommSettings[1].Baud = 9600;
    rec.CommParams[1][0].SetValue("1200"); // not an option: unchanged
    ParamsToSettings(rec);

    const sAxisSettings& b = rec.AxisSettings[0];
    EXPECT_EQ(b.Unit, 3);
    EXPECT_EQ(b.Gear, 1.5f);
    EXPECT_EQ(b.MotResol, 400);
    EXPECT_EQ(b.EncResol, 1600);
    EXPECT_EQ(b.EncOffset, 12);
    EXPECT_EQ(b.InKL, 13);
    EXPECT_EQ(b.Kp, 3);
    // Fields without a parameter travel back as they came.
    EXPECT_EQ(b.Acc, 12.7f);
    EXPECT_EQ(b.Dec, -3.9f);
    EXPECT_EQ(b.Vel, 1e30f);
    EXPECT_EQ(rec.InputSettings[3].Int, 9);
    EXPECT_EQ(rec.AxisSettings[1].Unit, 4);
    EXPECT_EQ(rec.InputSettings[3].Filter, 5);
    EXPECT_EQ(rec.InputSettings[3].Level, 1);
    EXPECT_EQ(rec.AnalogSettings[1].HiVal, -2.25f);
    // The rate is stored as the number, not as its position 4 in the option list.
    EXPECT_EQ(rec.CommSettings[0].Baud, 115200);
    EXPECT_EQ(rec.CommSettings[0].ID, 17);
    EXPECT_EQ(rec.CommSettings[1].Baud, 9600);
}

// Each case spoils one integer cell of drive 2. Cut to the field's width instead of refused, 70000
// would become 4464 in 16 bits and 256 would become 0 in 8 bits.
TEST_P(Params, ValuesThatDoNotFitAreRefusedNotWrapped)
{
    const struct {
        int param;
        const char* text;
    } cases[] = {{2, "70000"}, {3, "-5"}, {4, "-1"}, {4, "65536"}, {11, "256"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A refused conversion leaves the fields before it already written, so each case needs
        // fresh records.
        rec = DeviceRecords();
        rec.AxisSettings[2].MotResol = 111;
        rec.AxisSettings[2].EncResol = 222;
        rec.AxisSettings[2].EncOffset = 333;
        rec.AxisSettings[2].Kp = 44;
        rec.AxisParams[2][1].SetValue(L("7.5"));
        for (int p : {2, 3, 4, 11})
            rec.AxisParams[2][p].SetValue("1");
        rec.AxisParams[2][c.param].SetValue(c.text);
        EXPECT_THROW(ParamsToSettings(rec), EParamRangeError);
        // Drives before and fields before the refused one are converted; it keeps its value.
        EXPECT_EQ(rec.AxisSettings[0].MotResol, 0);
        EXPECT_EQ(rec.AxisSettings[2].Gear, 7.5f);
        const int kept[] = {111, 222, 333, 44};
        const int params[] = {2, 3, 4, 11};
        const int now[] = {rec.AxisSettings[2].MotResol, rec.AxisSettings[2].EncResol, rec.AxisSettings[2].EncOffset,
                           rec.AxisSettings[2].Kp};
        // Cells are converted in rising parameter order with no rollback. For "-5" in parameter 3,
        // parameter 2 already holds 1, while 222, 333 and 44 are still the old values.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(now[i], params[i] < c.param ? 1 : kept[i]) << params[i];
    }

    // Clears the "256" left by the last case. Without this the axis cell would throw first and the
    // test would pass without reaching the cell meant here.
    CopyParamTemplates(rec);
    rec.CommParams[1][1].SetValue("300");
    EXPECT_THROW(ParamsToSettings(rec), EParamRangeError);
    CopyParamTemplates(rec);
    // 1e39 fits a double but exceeds the largest float, about 3.4e38.
    rec.AnalogParams[0][0].SetValue("1e39");
    EXPECT_THROW(ParamsToSettings(rec), EParamRangeError);

    // The edge of each field still fits.
    CopyParamTemplates(rec);
    rec.AxisParams[0][2].SetValue("65535");
    // The fraction is dropped before the range is checked, so -0.5 becomes 0 and passes, while
    // "-1" above is refused.
    rec.AxisParams[0][4].SetValue(L("-0.5"));
    rec.AxisParams[0][11].SetValue("255");
    // The limit is what the field can hold, not the template's Max of 127.
    rec.CommParams[0][1].SetValue("255");
    ParamsToSettings(rec);
    EXPECT_EQ(rec.AxisSettings[0].MotResol, 65535);
    EXPECT_EQ(rec.AxisSettings[0].EncOffset, 0);
    EXPECT_EQ(rec.AxisSettings[0].Kp, 255);
    EXPECT_EQ(rec.CommSettings[0].ID, 255);
}

TEST_P(Params, TextsThatAreNoNumbersRaiseTheConversionError)
{
    // An empty text in a number cell is an error, not a zero, and trailing characters are not
    // ignored.
    for (const char* text : {"abc", "", "1x"}) {
        CopyParamTemplates(rec);
        rec.AxisParams[3][2].SetValue(text);
        EXPECT_THROW(ParamsToSettings(rec), EConvertError) << text;
    }
    // Reals take either separator, whichever the locale writes; integers take none.
    CopyParamTemplates(rec);
    // Deliberately uses the separator that the current locale does not write.
    rec.AxisParams[0][1].SetValue(GetParam() == '.' ? "1,5" : "1.5");
    rec.AnalogParams[1][0].SetValue("-2,25");
    rec.AnalogParams[1][1].SetValue("1e3");
    rec.AxisParams[0][4].SetValue("12.9");
    ASSERT_NO_THROW(ParamsToSettings(rec));
    EXPECT_EQ(rec.AxisSettings[0].Gear, 1.5f);
    EXPECT_EQ(rec.AnalogSettings[1].LoVal, -2.25f);
    EXPECT_EQ(rec.AnalogSettings[1].HiVal, 1000.0f);
    EXPECT_EQ(rec.AxisSettings[0].EncOffset, 12);
    for (const char* text : {"1,5", "1.5", "1.2,3"}) {
        CopyParamTemplates(rec);
        // "1.2,3" goes to the real-valued gear cell, where a single separator would be accepted,
        // so it is the second one that fails. The other texts go to an integer cell. The
        // std::string makes == compare characters instead of pointers.
        rec.AxisParams[1][(std::string(text) == "1.2,3") ? 1 : 2].SetValue(text);
        EXPECT_THROW(ParamsToSettings(rec), EConvertError) << text;
    }
}

// The shown text can hold less than the block does, so parsing it back would change values nobody
// edited: 123456.7 is shown as "1.2346E+005", which reads as 123460. A cell left alone must keep
// the exact value read.
TEST_P(Params, UneditedTextsWriteBackTheValuesRead)
{
    rec.AxisSettings[0].Gear = 1234.56789f;
    rec.AxisSettings[1].Gear = 12345678.9f; // its text is cut to eleven characters
    rec.AxisSettings[2].Gear = std::nanf("");
    rec.AxisSettings[0].InKL = 21; // beyond the option list
    rec.AxisSettings[3].EncOffset = 65535;
    rec.AnalogSettings[0].LoVal = 0.123456f;
    rec.AnalogSettings[1].HiVal = 123456.7f;
    rec.CommSettings[1] = {1200, 9};
    // Copied before the round trip, because ParamsToSettings writes into the same blocks.
    const sAxisSettings axisRead[] = {rec.AxisSettings[0], rec.AxisSettings[1], rec.AxisSettings[2],
                                      rec.AxisSettings[3]};
    SettingsToParams(rec);
    EXPECT_EQ(rec.AxisParams[0][1].Value, L("1234.568"));

    // Another locale meanwhile changes nothing for texts left alone.
    SetUserLocale(GetParam() == '.' ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
    // Editing this cell must not cause the other cells of the same drive to be read from their
    // texts.
    rec.AxisParams[3][11].SetValue("9"); // one edited cell
    ParamsToSettings(rec);
    for (int d = 0; d < kAxisCount; ++d) {
        // Compares bits because drive 2 holds a NaN, which would fail an ordinary equality check.
        EXPECT_EQ(Bits(rec.AxisSettings[d].Gear), Bits(axisRead[d].Gear)) << d;
        EXPECT_EQ(rec.AxisSettings[d].InKL, axisRead[d].InKL) << d;
        EXPECT_EQ(rec.AxisSettings[d].EncOffset, axisRead[d].EncOffset) << d;
    }
    EXPECT_EQ(rec.AxisSettings[3].Kp, 9);
    EXPECT_EQ(rec.AnalogSettings[0].LoVal, 0.123456f);
    EXPECT_EQ(rec.AnalogSettings[1].HiVal, 123456.7f);
    EXPECT_EQ(rec.CommSettings[1].Baud, 1200);
    EXPECT_EQ(rec.CommSettings[1].ID, 9);

    // An edited text is read as typed.
    SetUserLocale(GetParam() == ',' ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
    // Once edited, the cell's text counts and the value read earlier no longer does.
    rec.AxisParams[0][1].SetValue(L("1234.5"));
    rec.AxisParams[0][7].SetValue("IN2");
    ParamsToSettings(rec);
    EXPECT_EQ(rec.AxisSettings[0].Gear, 1234.5f);
    EXPECT_EQ(rec.AxisSettings[0].InKL, 1);

    // Fresh template copies forget what was read.
    CopyParamTemplates(rec);
    // Drive 1 had a gear of 12345678.9 read into this cell. A remembered value surviving the
    // template copy would come back here instead of 0.
    rec.AxisParams[1][1].SetValue("0");
    ParamsToSettings(rec);
    EXPECT_EQ(rec.AxisSettings[1].Gear, 0.0f);
}
