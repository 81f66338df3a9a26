#pragma once
#include "controller/device/commands.h"

#include <QString>
#include <cstdint>

// What the manual control page sends, without its controls: the axis mask of the selection,
// the code of each button, the ranges of the typed values and the lock while a program runs.

// The axis mask of the selection: 15 with "All" checked, else bit k for each checked drive
// M(k+1) (a greyed box counts by its checked state). 0: no drive chosen.
uint8_t SelectedAxisMask(bool all, const bool drives[4]);

// Enable on/off, stop and position reset by the button's name (0x94..0x97); 0 for any other.
uint8_t DriveCommandCode(const QString& buttonName);

// The set buttons by name: speed (absolute 0x9B, relative 0x9C), position (absolute 0x9A,
// relative 0x99) and homing (0x9D); 0 for any other. The two check boxes are "relative"
// when checked.
uint8_t SetCommandCode(const QString& buttonName, bool speedRelative, bool positionRelative);
// The edit each set button reads its value from; empty for any other name.
QString SetCommandEdit(const QString& buttonName);
// The request of a drive button for the chosen axes; false for a name that is no drive button.
bool DriveButtonRequest(const QString& buttonName, uint8_t axisMask, Request& out);
// The request of a set button with its value; false for a name that is no set button.
bool SetButtonRequest(const QString& buttonName, bool speedRelative, bool positionRelative, uint8_t axisMask,
                      float value, Request& out);

// Typed values are clamped to these ranges before they leave.
constexpr float kSetValueLimit = 99999.0f;
constexpr float kRampValueLimit = 999999.0f;

// The top bar's STOP: every drive, whatever is selected.
inline Request ReqEmergencyStop() { return ReqDriveCommand(kCmdStop, 0x0F); }

// The manual buttons are locked while the controller runs a program from its memory.
inline bool ManualControlLocked(uint8_t programState) { return programState == 1; }
