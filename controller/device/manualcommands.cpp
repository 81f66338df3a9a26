/*
 * Translates the manual page's state into what is sent to the drives. SelectedAxisMask packs the
 * chosen axes into bits, while DriveCommandOf and SetCommandOf match a button's name against fixed
 * texts. For a set button, SetCommandEdit names the edit that supplies the value. No state is kept
 * between calls.
 */
#include "controller/device/manualcommands.h"

uint8_t SelectedAxisMask(bool all, const bool drives[4])
{
    if (all)
        return 0x0F;
    // Axis 0 is the lowest bit. With drives 0 and 2 checked the mask is 1 | 4 = 5.
    uint8_t mask = 0;
    for (int axis = 0; axis < 4; ++axis)
        if (drives[axis])
            mask |= uint8_t(1 << axis);
    return mask;
}

// For an unknown name the command argument is left untouched, so a caller must test the result
// before using it.
bool DriveCommandOf(const QString& buttonName, DriveCommand& command)
{
    if (buttonName == QLatin1String("Btn_EnableON"))
        command = DriveCommand::EnableOn;
    else if (buttonName == QLatin1String("Btn_EnableOFF"))
        command = DriveCommand::EnableOff;
    else if (buttonName == QLatin1String("Btn_MSTOP"))
        command = DriveCommand::Stop;
    else if (buttonName == QLatin1String("Btn_PosReset"))
        command = DriveCommand::PositionReset;
    else
        return false;
    return true;
}

bool SetCommandOf(const QString& buttonName, bool speedRelative, bool positionRelative, SetCommand& command)
{
    // Both speed buttons give the same command, as do both position buttons; what differs is the
    // edit that SetCommandEdit returns for each.
    if (buttonName == QLatin1String("Btn_SetSpeed1") || buttonName == QLatin1String("Btn_SetSpeed2"))
        command = speedRelative ? SetCommand::SpeedRelative : SetCommand::SpeedAbsolute;
    else if (buttonName == QLatin1String("Btn_SetPos1") || buttonName == QLatin1String("Btn_SetPos2"))
        command = positionRelative ? SetCommand::MoveRelative : SetCommand::MoveAbsolute;
    else if (buttonName == QLatin1String("Btn_SetHome"))
        command = SetCommand::Homing;
    else
        return false;
    return true;
}

// The names must match those in SetCommandOf; a set button known only there would get an empty
// edit name.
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
