#pragma once
#include "controller/device/drivecommands.h"

#include <QString>
#include <cstdint>

// What the manual control page sends, without its controls: the axis mask of the selection,
// the command of each button, the ranges of the typed values and the lock while a program runs.

// The axis mask of the selection: 15 with "All" checked, else bit k for each checked drive
// M(k+1) (a greyed box counts by its checked state). 0: no drive chosen.
uint8_t SelectedAxisMask(bool all, const bool drives[4]);

// Enable on/off, stop and position reset by the button's name; false for any other.
bool DriveCommandOf(const QString& buttonName, DriveCommand& command);

// The set buttons by name: speed (absolute or relative), position (absolute or relative) and
// homing; false for any other. The two check boxes are "relative" when checked.
bool SetCommandOf(const QString& buttonName, bool speedRelative, bool positionRelative, SetCommand& command);
// The edit each set button reads its value from; empty for any other name.
QString SetCommandEdit(const QString& buttonName);

// Typed values are clamped to these ranges before they leave.
constexpr float kSetValueLimit = 99999.0f;
constexpr float kRampValueLimit = 999999.0f;

// The manual buttons are locked while the controller runs a program from its memory.
inline bool ManualControlLocked(uint8_t programState) { return programState == 1; }
