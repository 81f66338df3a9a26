/*
 * Turns the settings blocks of a device into editable texts and back. CopyParamTemplates puts
 * fresh descriptors into the live tables, SettingsToParams fills them with texts from the blocks,
 * and ParamsToSettings parses the texts back. Both directions share HasRead, ReadText and
 * ReadValue in each descriptor, so an unchanged text returns its original number instead of being
 * parsed. Descriptors are addressed by array position, so the templates have to be in the live
 * tables before either conversion runs. CheckCommRates is a separate test of the port rates.
 */
#include "controller/device/params.h"

#include "controller/device/devicerecords.h"

#include "common/editcheck.h"
#include "common/numtext.h"
#include "common/userlocale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A number starts as "0" and an option list starts empty, so a list without a choice can be told
// from one set to its first option. OptionCount must equal the size of Options, since FromOption
// checks an index against it before reading the list.
sDeviceParam Param(const char* name, int number, int32_t kind, float min, float max, const char* caption,
                   const char* help, QStringList options = {})
{
    sDeviceParam p;
    p.Name = QString::fromLatin1(name);
    p.Number = number;
    p.Kind = kind;
    p.Min = min;
    p.Max = max;
    p.Value = kind == sDeviceParam::kOptions ? QString() : QStringLiteral("0");
    p.Options = options;
    p.OptionCount = int32_t(options.size());
    p.Caption = QString::fromLatin1(caption);
    p.Help = QString::fromLatin1(help);
    return p;
}

// GEAR has its own builder because it also sets Spare2, for which Param has no argument.
sDeviceParam Gear()
{
    sDeviceParam p = Param("GEAR", 1, sDeviceParam::kReal, 0.0001f, 9999999, "Calculator pulses into units.",
                           "It defines number of motor pulses per selected motion unit. For example when a drive "
                           "requires 400 pulses to cover 1 mm, enter this value (for mm units). ");
    p.Spare2 = 1.0f;
    return p;
}

// The position in this list is the byte stored in InKL and InKR, so the order is fixed: IN1 to IN8
// are 0 to 7, then each encoder adds three entries in the order C, B, A, and OFF comes last. ENC2B
// is 8 + 3 + 1 = 12, and OFF is 20.
QStringList HomeInputs()
{
    QStringList l;
    for (int i = 1; i <= 8; ++i)
        l << QStringLiteral("IN%1").arg(i);
    for (int e = 1; e <= 4; ++e)
        for (const char* ch : {"C", "B", "A"})
            l << QStringLiteral("ENC%1%2").arg(e).arg(QLatin1String(ch));
    l << QStringLiteral("OFF");
    return l;
}

const char* const kHomeInputHelp = "CAUTION: For operation with encoder do not select encoder inputs.";
} // namespace

// The conversions pick rows by position, such as t[1] for GEAR and t[11] for KP, so a row moved or
// inserted here would end up in the wrong field. In an option row the list order matters too,
// because the index of the chosen text is the stored byte: mm in UNIT is 3. The table is filled
// during static start-up, so static initializers in other source files can't rely on it.
const sDeviceParam AxisParamTemplate[kAxisParamCount] = {
    Param("UNIT", 0, sDeviceParam::kOptions, 0, 0, "Motion units",
          "It defines drive motion unit:\n\timp - pulses \n\tobr - revolutions \n\tst  - degrees \n\tmm  - milimeters "
          "\n\tcm  - centimeters \n\tm   - meters \n",
          {"imp", "obr", "st", "mm", "cm", "m"}),
    Gear(),
    Param("MOTRES", 2, sDeviceParam::kInteger, 0, 9999999, "Number of motor pulses per revolution",
          "It defines number of pulses necessary to perform full revolution by motor."),
    Param("ENCRES", 3, sDeviceParam::kInteger, 0, 9999999, "Number of encoder pulses per motor rev.",
          "It defines number of encoder pulses per full drive revolution where the encoder is mounted.\nCaution - "
          "please consider square wave encoder signal by multiplication encoder resolution x 4.\nFor example for "
          "encoder with 400 increments please enter 1600 value."),
    Param("ENCOFFS", 4, sDeviceParam::kInteger, 0, 9999999, "Default encoder value after reset",
          "Encoder value after reset "),
    Param("HOME", 5, sDeviceParam::kOptions, 0, 0, "Homing mode",
          "It defines way of homing of the drive:\n\tHOME0 - simple homing (stop after achieving sensor positon)\n "
          "\tHOME1 - precise homing 1 mode (achieving sensor position and slow leaving the position )\n \tHOME2 - "
          "precise homing 2 mode (achieving sensor position and slow drive beyond the sensor)\n \tHOME3 - homing "
          "using encoder 1 mode (achieving mechanical blockage and return to C channel)\n \tHOME4 - homing using "
          "encoder 2 mode (achieving limit switch and return to C channel)",
          {"HOME0", "HOME1", "HOME2", "HOME3", "HOME4"}),
    Param("LIMIT", 6, sDeviceParam::kOptions, 0, 0, "Control of outermost positions",
          "Setting limit switch signals to limit motion at outermost positions, where KL means left limit switch, "
          "KR means right limit switch :\n\tKL - limiting the position regarding signal from LEFT limit switch "
          "(drive motion towards DECREASING the position)\n    KR - limiting the position regarding signal from "
          "RIGHT limit switch (drive motion towards INCREASING the position)\n    KL+KR - limiting the position "
          "regarding signal from LEFT and RIGHT limit switch",
          {"OFF", "KL", "KR", "KL+KR"}),
    Param("HOME_KL", 7, sDeviceParam::kOptions, 0, 0, "Input of left homing signal", kHomeInputHelp, HomeInputs()),
    Param("HOME_KR", 8, sDeviceParam::kOptions, 0, 0, "Input of right homing signal", kHomeInputHelp, HomeInputs()),
    Param("POSCTR", 9, sDeviceParam::kOptions, 0, 0, "Control of motor position",
          "It defines way of control motor position:\n\tOFF - no position control\n\tENCODER - position control "
          "using encoder\n\tENCFOLLOW- following the position from encoder",
          {"OFF", "ENCODER", "ENCFOLLOW"}),
    Param("ERRCTR", 10, sDeviceParam::kOptions, 0, 0, "Reaction to detection of motor",
          "It defines way of driver operation in case of detection loss of step. This option is available only for "
          "position control using encoder mode :\n\tNONE - no reaction\n\tERRMODE 0 = stop of drive, drive "
          "status(StatMX) = M_POS_ERROR\n\tERRMODE 1 = ERRMODE 0 + stop of program \n\tERRMODE 2 = ERRMODE 1 + "
          "activation of OUT8 output",
          {"NONE", "ERRMODE 0", "ERRMODE 1", "ERRMODE 2"}),
    Param("KP", 11, sDeviceParam::kInteger, 0, 9999999, "Amplification of position regulator",
          "It defines amplification of position regulator for position control using encoder mode. The bigger "
          "value the faster setting position after loss of step."),
};

// Both rows store the index in the list, not the quantity shown: 100ms goes into Filter as 2 and
// LOW into Level as 1.
const sDeviceParam InputParamTemplate[kInputParamCount] = {
    Param("IO_FILTER", 0, sDeviceParam::kOptions, 0, 0, "Input filtration level",
          "Minimal time which must be given into output to activate them ",
          {"10ms", "50ms", "100ms", "250ms", "500ms", "1s"}),
    Param("IO_LEVEL", 1, sDeviceParam::kOptions, 0, 0, "Input control level ",
          "Signal level (0-LOW or 24V-HIGH) given on input which means high level (1) ", {"HIGH", "LOW"}),
};

// Both rows go through ToFloat, which keeps signs and fractions, unlike ToField.
const sDeviceParam AnalogParamTemplate[kAnalogParamCount] = {
    Param("AIN_LOVAL", 0, sDeviceParam::kReal, -999999, 999999, "Value for 0V input signal",
          "Value which will take AIN1 variable for 0V voltage."),
    Param("AIN_HIVAL", 1, sDeviceParam::kReal, -999999, 999999, "Value for 10V input signal",
          "Value which will take AIN1 variable for 10V voltage."),
};

// COM_BAUD is an option list whose block field holds the rate itself, not its index: choosing
// 19200 stores 19200, not 1. IsListedBaud reads this same list, so a rate added here is accepted
// there as well.
const sDeviceParam CommParamTemplate[kCommParamCount] = {
    Param("COM_BAUD", 0, sDeviceParam::kOptions, 0, 0, "Baud rate", "It defines baud rate of serial connection.",
          {"9600", "19200", "38400", "57600", "115200"}),
    Param("COM_ID", 1, sDeviceParam::kInteger, 1, 127, "Slave address of the device ",
          "It defines device slave address for connection with MASTER device\nIMPORTANT: modbus slave address "
          "(COM_ID) is common for COM1 and COM2 and set in COM1 parameters. COM_ID parameter for COM2 is ignored."),
};

// Only the display is filled in. Value stays empty, and ToOption then finds no match and leaves
// the block's byte alone.
QString sDeviceParam::ShownValue() const
{
    if (Kind == kOptions && Value.isEmpty() && !Options.isEmpty())
        return Options.first();
    return Value;
}

// The exception text is the same for every parameter; a handler that wants to name the culprit has
// to take it from Parameter().
EParamRangeError::EParamRangeError(const QString& parameter)
    : std::runtime_error(kParamErrorText)
    , parameter_(parameter)
{
}

// The copies also clear HasRead, so nothing counts as unedited afterwards. A ParamsToSettings
// straight after this writes 0 into the number fields and leaves the option fields as they were,
// until SettingsToParams has filled the tables.
void CopyParamTemplates(DeviceRecords& records)
{
    for (auto& channel : records.AxisParams)
        std::copy(std::begin(AxisParamTemplate), std::end(AxisParamTemplate), channel);
    for (auto& channel : records.InputParams)
        std::copy(std::begin(InputParamTemplate), std::end(InputParamTemplate), channel);
    for (auto& channel : records.AnalogParams)
        std::copy(std::begin(AnalogParamTemplate), std::end(AnalogParamTemplate), channel);
    for (auto& channel : records.CommParams)
        std::copy(std::begin(CommParamTemplate), std::end(CommParamTemplate), channel);
}

namespace {
// A text left as the last block conversion wrote it.
bool Unedited(const sDeviceParam& p) { return p.HasRead && p.Value == p.ReadText; }

// Stores the index of the chosen text in the list. An unedited text skips the search, so even an
// index that the list doesn't know survives the round trip.
void ToOption(const sDeviceParam& p, uint8_t& field)
{
    if (Unedited(p)) {
        field = uint8_t(p.ReadValue);
        return;
    }
    // A text outside the list, including the empty one of a fresh template, leaves the field
    // unchanged and raises nothing.
    const int i = p.Options.indexOf(p.Value);
    if (i >= 0)
        field = uint8_t(i);
}

// Returns a double so that it fits the same function pointer in ToField as ToReal; an int is held
// exactly.
double ToInteger(const sDeviceParam& p)
{
    int v = 0;
    if (!TryStrToInt(p.Value, v))
        throw EConvertError(p.Value);
    return v;
}

// Either separator may have been typed; the locale's one is what the conversion reads.
double ToReal(const sDeviceParam& p)
{
    const QChar dp = UserDecimalPoint();
    QString text = p.Value;
    // Where the locale uses a comma, 1.5 and 1,5 both become 1,5. Neither character can therefore
    // serve as a digit-group mark.
    text.replace(QLatin1Char('.'), dp).replace(QLatin1Char(','), dp);
    return StrToFloat(text, dp);
}

// Writes a whole, non-negative number into an integer field of any width; the upper limit comes
// from the field's own type. For a uint16_t field 65535 fits and 65536 throws. The field is
// assigned only after the check, so a failure leaves its old value.
template <class T>
void ToField(const sDeviceParam& p, T& field, double (*convert)(const sDeviceParam&))
{
    if (Unedited(p)) {
        field = T(p.ReadValue);
        return;
    }
    // The fraction is dropped before the range check, so 12.9 is stored as 12 and -0.5 still
    // passes as zero.
    const double v = std::trunc(convert(p));
    // Written as a negated test so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!(v >= 0 && v <= double(std::numeric_limits<T>::max())))
        throw EParamRangeError(p.Name);
    field = T(v);
}

void ToFloat(const sDeviceParam& p, float& field)
{
    if (Unedited(p)) {
        field = float(p.ReadValue);
        return;
    }
    const float v = float(ToReal(p));
    // Checked after the narrowing to float: a number that a double can hold may still become
    // infinite here. The descriptor's Min and Max play no part.
    if (!std::isfinite(v))
        throw EParamRangeError(p.Name);
    field = v;
}

// Shows the option text for a stored index and remembers the index itself. The option texts are
// all shorter than the 11 characters SetValue keeps, so ToOption can find them again by exact
// match.
void FromOption(sDeviceParam& p, uint8_t index)
{
    if (index < p.OptionCount)
        p.SetValue(p.Options[index]);
    // An index beyond the list keeps the old text but still goes back as it came.
    p.HasRead = true;
    p.ReadText = p.Value;
    p.ReadValue = index;
}

void FromNumber(sDeviceParam& p, const QString& text, double value)
{
    p.SetValue(text);
    p.HasRead = true;
    // Taken from Value, not from the text argument, because SetValue may have cut it to 11
    // characters. Comparing with the uncut text would make a long number look edited, and its
    // shortened form would be parsed back.
    p.ReadText = p.Value;
    p.ReadValue = value;
}

// The option parameters of a drive and the block fields they stand for.
const struct {
    // Position in the channel's table, which is also the row in AxisParamTemplate.
    int param;
    // A pointer to member lets one row serve both directions: ToOption writes through it and
    // FromOption reads through it.
    uint8_t sAxisSettings::*field;
} kAxisOptions[] = {
    {0, &sAxisSettings::Unit},     {5, &sAxisSettings::HomeMode},    {6, &sAxisSettings::LimitMode},
    {7, &sAxisSettings::InKL},     {8, &sAxisSettings::InKR},        {9, &sAxisSettings::PosCtrlMode},
    {10, &sAxisSettings::ErrCtrlMode},
};

void FromInteger(sDeviceParam& p, long long value) { FromNumber(p, QString::number(value), double(value)); }

// Only the text is rounded. The full float goes into ReadValue, so showing a value and saving it
// unedited loses no digits.
void FromFixed(sDeviceParam& p, float value, int precision)
{
    FromNumber(p, FormatFixedPrecision(value, precision, 3, UserDecimalPoint()), value);
}
} // namespace

// Overwrites only the fields that have a parameter. Acc, Dec and Vel of a drive and Int of an
// input have none and keep what the block held, so the blocks should already contain the device's
// settings.
void ParamsToSettings(DeviceRecords& records)
{
    for (int d = 0; d < kAxisCount; ++d) {
        sAxisSettings& b = records.AxisSettings[d];
        const sDeviceParam* t = records.AxisParams[d];
        for (const auto& o : kAxisOptions)
            ToOption(t[o.param], b.*o.field);
        ToFloat(t[1], b.Gear);
        ToField(t[2], b.MotResol, ToInteger);
        ToField(t[3], b.EncResol, ToInteger);
        // The encoder offset is parsed as a real number and then truncated, so a typed fraction is
        // accepted here, while the neighbouring fields take whole numbers only.
        ToField(t[4], b.EncOffset, ToReal);
        ToField(t[11], b.Kp, ToInteger);
    }
    for (int i = 0; i < kInputCount; ++i) {
        ToOption(records.InputParams[i][0], records.InputSettings[i].Filter);
        ToOption(records.InputParams[i][1], records.InputSettings[i].Level);
    }
    for (int i = 0; i < kAnalogCount; ++i) {
        ToFloat(records.AnalogParams[i][0], records.AnalogSettings[i].LoVal);
        ToFloat(records.AnalogParams[i][1], records.AnalogSettings[i].HiVal);
    }
    for (int i = 0; i < kCommCount; ++i) {
        const sDeviceParam& baud = records.CommParams[i][0];
        // ToOption can't be used for the rate because it would store the list index. An unedited
        // rate goes back even if it isn't listed; an edited text is taken only from the list, and
        // otherwise the block keeps its rate.
        if (Unedited(baud))
            records.CommSettings[i].Baud = int32_t(baud.ReadValue);
        else if (baud.Options.contains(baud.Value))
            records.CommSettings[i].Baud = int32_t(ToInteger(baud));
        ToField(records.CommParams[i][1], records.CommSettings[i].ID, ToInteger);
    }
}

// Marks every descriptor as read, so calling ParamsToSettings without an edit in between gives
// back the same block values. Edits not yet converted are overwritten.
void SettingsToParams(DeviceRecords& records)
{
    for (int d = 0; d < kAxisCount; ++d) {
        const sAxisSettings& b = records.AxisSettings[d];
        sDeviceParam* t = records.AxisParams[d];
        for (const auto& o : kAxisOptions)
            FromOption(t[o.param], b.*o.field);
        FromFixed(t[1], b.Gear, 8);
        FromInteger(t[2], b.MotResol);
        FromInteger(t[3], b.EncResol);
        FromInteger(t[4], b.EncOffset);
        FromInteger(t[11], b.Kp);
    }
    for (int i = 0; i < kInputCount; ++i) {
        FromOption(records.InputParams[i][0], records.InputSettings[i].Filter);
        FromOption(records.InputParams[i][1], records.InputSettings[i].Level);
    }
    for (int i = 0; i < kAnalogCount; ++i) {
        FromFixed(records.AnalogParams[i][0], records.AnalogSettings[i].LoVal, 5);
        FromFixed(records.AnalogParams[i][1], records.AnalogSettings[i].HiVal, 5);
    }
    for (int i = 0; i < kCommCount; ++i) {
        // The rate is shown as it was read, even when the list lacks it; CheckCommRates is the
        // place where such a rate is refused.
        FromInteger(records.CommParams[i][0], records.CommSettings[i].Baud);
        FromInteger(records.CommParams[i][1], records.CommSettings[i].ID);
    }
}

// Compares texts, which works because QString::number adds no group separators: 115200 becomes
// "115200", as in the list.
bool IsListedBaud(int32_t baud) { return CommParamTemplate[0].Options.contains(QString::number(baud)); }

void CheckCommRates(const DeviceRecords& records)
{
    // Stops at the first unlisted rate. The exception names COM_BAUD but not the port.
    for (const sCommSettings& c : records.CommSettings)
        if (!IsListedBaud(c.Baud))
            throw EParamRangeError(CommParamTemplate[0].Name);
}
