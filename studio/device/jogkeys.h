#pragma once
#include <QString>
#include <Qt>
#include <cstdint>

// The jog window's key and button map without its controls.

// What one key or button does to the four jog speeds: for each drive M1..M4 +1 or -1 (its
// speed in that direction) or 0 (left as it is). A key outside the map stops every drive.
struct JogAction {
    bool mapped = false;
    int8_t dir[4] = {0, 0, 0, 0};
};

// A key press by its Qt key and whether it came from the keypad. The arrows and the page,
// home and end keys work from both blocks (the keypad sends them with Num Lock off); the
// digits 1-4 and 6-9 only from the keypad (Num Lock on); W, S, D, A drive M3 and M4.
JogAction JogKeyAction(int key, bool keypad);
// The twelve direction buttons by name (Btn_NUM1..Btn_NUM9, Btn_KEY_W/S/A/D).
JogAction JogButtonAction(const QString& buttonName);

// Slow mode is asked by Shift, Ctrl or Alt; the keypad flag is no modifier of the user's.
bool JogSlowModifiers(Qt::KeyboardModifiers modifiers);
constexpr int kJogSlowDivisor = 10;

// Applies an action: each driven drive takes its scroll bar position divided by the divisor
// (truncated), negated for the minus direction; an unmapped action zeroes all four.
void ApplyJogAction(const JogAction& action, const int positions[4], int divisor, int16_t speed[4]);
