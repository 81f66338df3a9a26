/*
 * Saves the controller's settings blocks and program-start settings to an INI file and loads them
 * back. WriteDeviceConfig and ReadDeviceConfig are mirror images that share section helpers and
 * key names, so a key changed in one must be changed in the other. The whole-file functions wrap
 * them with opening and, for saving, writing the file. Loading fills only the settings blocks of
 * the records; the parameter tables there are left as they were.
 */
#include "controller/device/devconfigfile.h"

#include "common/numtext.h"
#include "common/userlocale.h"
#include "platform/inifile.h"
#include "controller/device/devicerecords.h"
#include "controller/device/params.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
QString Axis(int i) { return QStringLiteral("Axis%1").arg(i); }
QString In(int i) { return QStringLiteral("IN%1").arg(i); }
QString Ain(int i) { return QStringLiteral("AIN%1").arg(i); }
const QString kProgram = QStringLiteral("KDX_PROGRAM");

// On a failed conversion def itself is returned and not v, so the result does not depend on what
// the converter left in v.
float ReadFloat(const TIniFile& ini, const QString& section, const char* key, float def)
{
    float v = def;
    return TextToFloatEitherSeparator(ini.ReadString(section, QLatin1String(key), QString()), v) ? v : def;
}

int ReadInt(const TIniFile& ini, const QString& section, const char* key, int def)
{
    return ini.ReadInteger(section, QLatin1String(key), def);
}

void WriteInt(TIniFile& ini, const QString& section, const char* key, long long value)
{
    ini.WriteString(section, QLatin1String(key), QString::number(value));
}

void WriteFloat(TIniFile& ini, const QString& section, const char* key, float value)
{
    ini.WriteString(section, QLatin1String(key), DeviceConfigFloatText(value));
}

// The rate a port loads when its file value is missing, no number or not a listed rate.
int32_t DefaultBaud() { return CommParamTemplate[0].ShownValue().toInt(); }
} // namespace

QString DeviceConfigFloatText(float value)
{
    // This test has to come first: an infinity equals its own trunc and would otherwise be
    // formatted as an integral value.
    if (!std::isfinite(value))
        return QStringLiteral("0"); // nothing a file can hold; it loads as 0
    if (std::trunc(value) == value)
        return FormatFixed(value, 0, QLatin1Char('.'));
    char buf[64];
    // Tries ever more digits until the text reads back as the same float, which gives the shortest
    // exact text: 0.1f stops at one digit with "0.1" instead of showing the double's 0.100000001.
    // Nine significant digits are enough for any float, so the loop's last pass still leaves a
    // faithful text in buf.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(value));
        if (std::strtof(buf, nullptr) == value)
            break;
    }
    return QString::fromLatin1(buf);
}

void WriteDeviceConfig(TIniFile& ini, const DeviceRecords& records, const sProgStartSettings& start)
{
    for (int i = 0; i < kAxisCount; ++i) {
        const sAxisSettings& b = records.AxisSettings[i];
        const QString s = Axis(i);
        WriteInt(ini, s, "Unit", b.Unit);
        // Gear alone is written with the user's decimal separator and up to 15 digits; the other
        // floats go through DeviceConfigFloatText with a point. ReadFloat accepts either
        // separator, so a file saved with a comma still loads.
        ini.WriteString(s, QStringLiteral("Gear"), FormatGeneral(double(b.Gear), 15, UserDecimalPoint()));
        WriteFloat(ini, s, "Acc", b.Acc);
        WriteFloat(ini, s, "Dec", b.Dec);
        WriteFloat(ini, s, "Vel", b.Vel);
        WriteInt(ini, s, "MotResol", b.MotResol);
        WriteInt(ini, s, "EncResol", b.EncResol);
        WriteInt(ini, s, "EncOffset", b.EncOffset);
        WriteInt(ini, s, "HomeMode", b.HomeMode);
        WriteInt(ini, s, "LimitMode", b.LimitMode);
        WriteInt(ini, s, "InKL", b.InKL);
        WriteInt(ini, s, "InKR", b.InKR);
        WriteInt(ini, s, "PosCtrlMode", b.PosCtrlMode);
        WriteInt(ini, s, "ErrCtrlMode", b.ErrCtrlMode);
        WriteInt(ini, s, "Kp", b.Kp);
    }
    for (int i = 0; i < kInputCount; ++i) {
        WriteInt(ini, In(i), "Filter", records.InputSettings[i].Filter);
        WriteInt(ini, In(i), "Level", records.InputSettings[i].Level);
        WriteInt(ini, In(i), "Int", records.InputSettings[i].Int);
    }
    for (int i = 0; i < kAnalogCount; ++i) {
        WriteFloat(ini, Ain(i), "LoVal", records.AnalogSettings[i].LoVal);
        WriteFloat(ini, Ain(i), "HiVal", records.AnalogSettings[i].HiVal);
    }
    // The ports share the AIN sections with the analog inputs, which works because their key names
    // differ. The reader looks for them in the same place, so moving them would make existing
    // files load default rates and IDs.
    for (int i = 0; i < kCommCount; ++i) {
        WriteInt(ini, Ain(i), "Baud", records.CommSettings[i].Baud);
        WriteInt(ini, Ain(i), "ID", records.CommSettings[i].ID);
    }
    WriteInt(ini, kProgram, "Activate", start.Mode);
    WriteInt(ini, kProgram, "ProgBankToRun", start.ProgBank);
    WriteInt(ini, kProgram, "PosBankToRun", start.PosBank);
}

sProgStartSettings ReadDeviceConfig(const TIniFile& ini, DeviceRecords& records)
{
    // Each field named here is assigned whatever the file holds, so a sparse or empty file gives
    // defaults rather than leaving the records' earlier values in place.
    for (int i = 0; i < kAxisCount; ++i) {
        sAxisSettings& b = records.AxisSettings[i];
        const QString s = Axis(i);
        b.Unit = uint8_t(ReadInt(ini, s, "Unit", 0));
        b.Gear = ReadFloat(ini, s, "Gear", 1000.0f);
        b.Acc = ReadFloat(ini, s, "Acc", 10);
        b.Dec = ReadFloat(ini, s, "Dec", 10);
        b.Vel = ReadFloat(ini, s, "Vel", 10);
        b.MotResol = uint16_t(ReadInt(ini, s, "MotResol", 200));
        b.EncResol = uint16_t(ReadInt(ini, s, "EncResol", 1600));
        b.EncOffset = uint16_t(ReadInt(ini, s, "EncOffset", 0));
        b.HomeMode = uint8_t(ReadInt(ini, s, "HomeMode", 0));
        b.LimitMode = uint8_t(ReadInt(ini, s, "LimitMode", 0));
        b.InKL = uint8_t(ReadInt(ini, s, "InKL", 0));
        b.InKR = uint8_t(ReadInt(ini, s, "InKR", 1));
        b.PosCtrlMode = uint8_t(ReadInt(ini, s, "PosCtrlMode", 0));
        b.ErrCtrlMode = uint8_t(ReadInt(ini, s, "ErrCtrlMode", 0));
        b.Kp = uint8_t(ReadInt(ini, s, "Kp", 1));
    }
    for (int i = 0; i < kInputCount; ++i) {
        records.InputSettings[i].Filter = uint8_t(ReadInt(ini, In(i), "Filter", 0));
        records.InputSettings[i].Level = uint8_t(ReadInt(ini, In(i), "Level", 0));
        records.InputSettings[i].Int = uint8_t(ReadInt(ini, In(i), "Int", 0));
    }
    for (int i = 0; i < kAnalogCount; ++i) {
        records.AnalogSettings[i].LoVal = ReadFloat(ini, Ain(i), "LoVal", 0);
        records.AnalogSettings[i].HiVal = ReadFloat(ini, Ain(i), "HiVal", 10);
    }
    for (int i = 0; i < kCommCount; ++i) {
        // The rate stays a 32-bit integer until it has been checked: a number such as 9601 that is
        // not in the list is replaced by the default rate.
        const int32_t baud = ReadInt(ini, Ain(i), "Baud", DefaultBaud());
        records.CommSettings[i].Baud = IsListedBaud(baud) ? baud : DefaultBaud();
        records.CommSettings[i].ID = uint8_t(ReadInt(ini, Ain(i), "ID", 1));
    }
    sProgStartSettings start;
    // The start settings pass through ProgStartItem, each with the constant of its own list,
    // instead of a bare cast; keep each key paired with its constant.
    start.Mode = ProgStartItem(ReadInt(ini, kProgram, "Activate", 0), kProgStartModes);
    start.ProgBank = ProgStartItem(ReadInt(ini, kProgram, "ProgBankToRun", 0), kProgramBanks);
    start.PosBank = ProgStartItem(ReadInt(ini, kProgram, "PosBankToRun", 0), kPositionBanks);
    return start;
}

bool SaveDeviceConfigFile(const QString& fileName, const DeviceRecords& records, const sProgStartSettings& start,
                          QString* error)
{
    TIniFile ini(fileName);
    WriteDeviceConfig(ini, records, start);
    // The writes above only change the INI object; success is decided by UpdateFile. The error
    // text is set on failure alone, and a null pointer is allowed.
    const bool ok = ini.UpdateFile();
    if (!ok && error)
        *error = ini.ErrorString();
    return ok;
}

sProgStartSettings LoadDeviceConfigFile(const QString& fileName, DeviceRecords& records)
{
    // The temporary INI object lives until the call returns, so passing it by reference is sound.
    // ReadDeviceConfig copies what it needs into the records.
    return ReadDeviceConfig(TIniFile(fileName), records);
}
