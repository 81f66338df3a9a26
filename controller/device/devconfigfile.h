#pragma once
#include "controller/device/settings.h"

#include <QString>

class TIniFile;
struct DeviceRecords;

// The device configuration file (*.cfg): the settings blocks of the four drives, the twenty
// inputs, the two analog inputs and the two serial ports, and the program-start settings,
// in an INI file. Sections Axis0..3, IN0..19, AIN0..1 (the analog input's LoVal and HiVal,
// and the serial port of the same index's Baud and ID), KDX_PROGRAM.

// The records' settings blocks and `start` into the file's keys, in the file's order;
// existing keys are replaced in place, foreign keys and comments stay.
void WriteDeviceConfig(TIniFile& ini, const DeviceRecords& records, const sProgStartSettings& start);
// The file's keys into the records' settings blocks; missing keys and values that are no
// number give the defaults. Returns the program-start settings.
sProgStartSettings ReadDeviceConfig(const TIniFile& ini, DeviceRecords& records);

// Whole-file forms: false with `error` when the file cannot be written.
bool SaveDeviceConfigFile(const QString& fileName, const DeviceRecords& records, const sProgStartSettings& start,
                          QString* error = nullptr);
sProgStartSettings LoadDeviceConfigFile(const QString& fileName, DeviceRecords& records);

// The text of a float kept whole in the file: an integral value as before ("12"), a value
// with a fraction with "." and enough digits to read back the same float.
QString DeviceConfigFloatText(float value);
// A float of the file is read with TextToFloatEitherSeparator (common/numtext.h).
