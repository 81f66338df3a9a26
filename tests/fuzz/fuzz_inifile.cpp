// INI files are outside input: any bytes must read without a crash and write back readable.
#include "platform/inifile.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TIniFile ini(QStringLiteral("/nonexistent/fuzz.ini"));
    ini.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QString& s : ini.ReadSections())
        for (const QString& k : ini.ReadSection(s)) {
            ini.ReadInteger(s, k, 0);
            ini.ReadBool(s, k, false);
        }
    ini.WriteString(QStringLiteral("Settings"), QStringLiteral("DecimalPoint"), QStringLiteral("3"));
    ini.WriteInteger(QStringLiteral("UserRegister"), QStringLiteral("Edit1_type"), 2);
    if (ini.ReadInteger(QStringLiteral("settings"), QStringLiteral("decimalpoint"), -1) != 3)
        __builtin_trap();
    return 0;
}
