#pragma once
#include "controller/device/settings.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>

class TStringGrid;
struct DeviceRecords;

// One configuration parameter as the configuration page shows and edits it.
struct sDeviceParam {
    enum : int32_t { kInteger = 0, kReal = 1, kOptions = 3 };
    static constexpr int kValueMax = 11;   // characters of a value text
    static constexpr int kOptionsMax = 32;

    QString Name;
    int32_t Number = 0;       // position within its group, from 0
    int32_t Kind = kInteger;
    float Spare1 = 0, Spare2 = 0;  // carried, never read
    float Min = 0, Max = 0;        // documented range, not checked
    QString Value;            // the value text; for an option list the chosen option or empty
    QStringList Options;
    int32_t OptionCount = 0;
    QString Caption;          // English only
    QString Help;             // English only

    // The text that the last conversion from a settings block wrote, and the value behind
    // it: a text left as it was goes back as that value, not as its rounded reading.
    bool HasRead = false;
    QString ReadText;
    double ReadValue = 0;

    void SetValue(const QString& text) { Value = text.left(kValueMax); }
    // What the grid shows: an option list without a value shows its first option.
    QString ShownValue() const;
};

constexpr int kAxisParamCount = 12;
constexpr int kInputParamCount = 2;
constexpr int kAnalogParamCount = 2;
constexpr int kCommParamCount = 2;

// The templates, built once for the program's life.
extern const sDeviceParam AxisParamTemplate[kAxisParamCount];
extern const sDeviceParam InputParamTemplate[kInputParamCount];
extern const sDeviceParam AnalogParamTemplate[kAnalogParamCount];
extern const sDeviceParam CommParamTemplate[kCommParamCount];

// A value that does not fit its field of a settings block; its text is the parameter error.
class EParamRangeError : public std::runtime_error {
public:
    explicit EParamRangeError(const QString& parameter);
    const QString& Parameter() const { return parameter_; }

private:
    QString parameter_;
};

// Fresh template copies into every channel of the live tables.
void CopyParamTemplates(DeviceRecords& records);
// The grid's header in the main window's language.
void InitParamGrid(TStringGrid* grid);
// One channel's parameters into the grid (count 0 or less: one empty row).
void FillParamGrid(TStringGrid* grid, const sDeviceParam* table, int count);
// Live tables into the settings blocks. A text that is no number raises EConvertError, a
// number that does not fit its field EParamRangeError; the conversion stops there and the
// fields converted before keep their new values.
void ParamsToSettings(DeviceRecords& records);
// Settings blocks into the live tables.
void SettingsToParams(DeviceRecords& records);
// A rate of the COM_BAUD list.
bool IsListedBaud(int32_t baud);
// Before the blocks go to the controller: a port rate outside the list (one read from the
// controller or a file and left as it was) raises EParamRangeError for COM_BAUD.
void CheckCommRates(const DeviceRecords& records);
