#include "controller/device/manualcommands.h"

uint8_t SelectedAxisMask(bool all, const bool drives[4])
{
    if (all)
        return 0x0F;
    uint8_t mask = 0;
    for (int axis = 0; axis < 4; ++axis)
        if (drives[axis])
            mask |= uint8_t(1 << axis);
    return mask;
}

uint8_t DriveCommandCode(const QString& buttonName)
{
    if (buttonName == QLatin1String("Btn_EnableON"))
        return kCmdEnableOn;
    if (buttonName == QLatin1String("Btn_EnableOFF"))
        return kCmdEnableOff;
    if (buttonName == QLatin1String("Btn_MSTOP"))
        return kCmdStop;
    if (buttonName == QLatin1String("Btn_PosReset"))
        return kCmdPositionReset;
    return 0;
}

uint8_t SetCommandCode(const QString& buttonName, bool speedRelative, bool positionRelative)
{
    if (buttonName == QLatin1String("Btn_SetSpeed1") || buttonName == QLatin1String("Btn_SetSpeed2"))
        return speedRelative ? kCmdSpeedRelative : kCmdSpeedAbsolute;
    if (buttonName == QLatin1String("Btn_SetPos1") || buttonName == QLatin1String("Btn_SetPos2"))
        return positionRelative ? kCmdMoveRelative : kCmdMoveAbsolute;
    if (buttonName == QLatin1String("Btn_SetHome"))
        return kCmdHoming;
    return 0;
}

QString SetCommandEdit(const QString& buttonName)
{
    if (buttonName == QLatin1String("Btn_SetSpeed1"))
        return QStringLiteral("Edit_Speed1");
    if (buttonName == QLatin1String("Btn_SetSpeed2"))
        return QStringLiteral("Edit_Speed2");
    if (buttonName == QLatin1String("Btn_SetPos1"))
        return QStringLiteral("Edit_Pos1");
    if (buttonName == QLatin1String("Btn_SetPos2"))
        return QStringLiteral("Edit_Pos2");
    if (buttonName == QLatin1String("Btn_SetHome"))
        return QStringLiteral("Edit_Home");
    return {};
}

bool DriveButtonRequest(const QString& buttonName, uint8_t axisMask, Request& out)
{
    const uint8_t code = DriveCommandCode(buttonName);
    if (code == 0)
        return false;
    out = ReqDriveCommand(code, axisMask);
    return true;
}

bool SetButtonRequest(const QString& buttonName, bool speedRelative, bool positionRelative, uint8_t axisMask,
                      float value, Request& out)
{
    const uint8_t code = SetCommandCode(buttonName, speedRelative, positionRelative);
    if (code == 0)
        return false;
    out = ReqMotion(code, axisMask, value);
    return true;
}
