/*
 * Loads and stores two groups of settings that share one section of an ini file. The readers start
 * from a default-built struct and pass each field as its own fallback, so the defaults are kept in
 * the header alone. Each writer repeats the key names of its reader, and a key renamed on one side
 * would no longer be found by the other.
 */
#include "editor/core/kdxconfig.h"

#include "platform/inifile.h"

namespace {
const QString kOptions = QStringLiteral("Options");
}

QString KdxConfigFileName() { return QStringLiteral("kdx_config.ini"); }

KdxEditorConfig ReadKdxEditorConfig(const TIniFile& ini)
{
    KdxEditorConfig c;
    // The numbers get no range check here, so a caller that needs limits has to apply them.
    c.WindowWidth = ini.ReadInteger(kOptions, QStringLiteral("WindowWidth"), c.WindowWidth);
    c.WindowHeight = ini.ReadInteger(kOptions, QStringLiteral("WindowHeight"), c.WindowHeight);
    c.WindowMaximize = ini.ReadInteger(kOptions, QStringLiteral("WindowMaximize"), c.WindowMaximize);
    c.ConsoleHeight = ini.ReadInteger(kOptions, QStringLiteral("ConsoleHeight"), c.ConsoleHeight);
    c.LastProgramPath = ini.ReadString(kOptions, QStringLiteral("LastProgramPath"), c.LastProgramPath);
    return c;
}

void WriteKdxEditorConfig(TIniFile& ini, const KdxEditorConfig& c)
{
    ini.WriteInteger(kOptions, QStringLiteral("WindowWidth"), c.WindowWidth);
    ini.WriteInteger(kOptions, QStringLiteral("WindowHeight"), c.WindowHeight);
    ini.WriteInteger(kOptions, QStringLiteral("WindowMaximize"), c.WindowMaximize);
    ini.WriteInteger(kOptions, QStringLiteral("ConsoleHeight"), c.ConsoleHeight);
    ini.WriteString(kOptions, QStringLiteral("LastProgramPath"), c.LastProgramPath);
}

KdxUploadConfig ReadKdxUploadConfig(const TIniFile& ini)
{
    KdxUploadConfig c;
    c.CloseAfterProg = ini.ReadBool(kOptions, QStringLiteral("CloseAfterProg"), c.CloseAfterProg);
    c.SendProg = ini.ReadBool(kOptions, QStringLiteral("SendProg"), c.SendProg);
    c.SendPos = ini.ReadBool(kOptions, QStringLiteral("SendPos"), c.SendPos);
    return c;
}

void WriteKdxUploadConfig(TIniFile& ini, const KdxUploadConfig& c)
{
    // Touches just the upload keys; the window settings in the same section are left to
    // WriteKdxEditorConfig.
    ini.WriteBool(kOptions, QStringLiteral("CloseAfterProg"), c.CloseAfterProg);
    ini.WriteBool(kOptions, QStringLiteral("SendProg"), c.SendProg);
    ini.WriteBool(kOptions, QStringLiteral("SendPos"), c.SendPos);
}
