// Device configuration files are outside input: any bytes must load without a crash, with
// the program-start items inside their lists and only listed port rates.
#include "platform/inifile.h"
#include "controller/device/devconfigfile.h"
#include "controller/device/devicerecords.h"
#include "controller/device/params.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TIniFile ini(QStringLiteral("/nonexistent/fuzz.cfg"));
    ini.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    DeviceRecords records;
    const sProgStartSettings s = ReadDeviceConfig(ini, records);
    if (s.Mode >= kProgStartModes || s.ProgBank >= kProgramBanks || s.PosBank >= kPositionBanks)
        __builtin_trap();
    for (const sCommSettings& c : records.CommSettings)
        if (!IsListedBaud(c.Baud))
            __builtin_trap();
    SettingsToParams(records);
    return 0;
}
