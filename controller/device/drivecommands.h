#pragma once
#include <cstdint>

// The manual page's commands by what they do to the chosen drives; the studio core turns
// them into requests.

// The drive buttons: power stage on and off, stop, position reset.
enum class DriveCommand : uint8_t { EnableOn, EnableOff, Stop, PositionReset };

// The set buttons, each with a typed value: a target speed (absolute or added to the
// present one), a move (to a position or by a distance), homing.
enum class SetCommand : uint8_t { SpeedAbsolute, SpeedRelative, MoveAbsolute, MoveRelative, Homing };
