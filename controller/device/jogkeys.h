#pragma once
#include <QString>
#include <Qt>
#include <cstdint>
#include <vector>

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

// What the keys ask of the four jog speeds after one event: all to 0 first (stop), then the
// drives of the key's action (drive), at a tenth of the speed when slow.
struct JogCommand {
    bool stop = false;
    bool drive = false;
    JogAction action;
    bool slow = false;
};
void ApplyJogCommand(const JogCommand& command, const int positions[4], int16_t speed[4]);

// A key of the keyboard: its Qt key, whether it is on the keypad, and the platform's scan
// code (0 where there is none). The scan code, when there is one, tells the key apart: keypad
// 4 is Qt::Key_4 or Qt::Key_Left by Num Lock and Shift, and may be released as the other.
struct JogKey {
    int key = 0;
    bool keypad = false;
    uint32_t scanCode = 0;
    bool Same(const JogKey& o) const
    {
        return scanCode || o.scanCode ? scanCode == o.scanCode : key == o.key && keypad == o.keypad;
    }
};

// The jog window's keyboard: which keys are held and what each key event does to the drives,
// with the clock passed in (milliseconds of a steady clock).
//
// While keys are held the X server repeats only the last one pressed, as a release followed
// within a few milliseconds by a press of the same key, and both may come unmarked as
// repeats. So a release is only pending at first: a press of the same key before Tick
// decides it makes both a repeat; a press of any other key, or Tick kRepeatGapMs later,
// shows it real. The other keys held meanwhile keep their drives.
//
// A real release, a key outside the map (a modifier pressed during a hold included) and the
// keyboard lost all stop every drive, and the drives stay stopped until a mapped key is
// pressed anew: repeats of the keys still held do not start them again.
class JogKeyboard {
public:
    static constexpr int kRepeatGapMs = 50;

    JogCommand Press(const JogKey& key, Qt::KeyboardModifiers modifiers, bool autoRepeat);
    // Nothing changes yet: the release waits for Tick.
    void Release(const JogKey& key, int64_t atMs);
    // Decides the releases pending for kRepeatGapMs or longer at atMs.
    JogCommand Tick(int64_t atMs);
    // When Tick has a release to decide, or -1 with none pending.
    int64_t NextTickMs() const;
    // The window lost the keyboard (focus, hidden, a message box): whatever is released
    // meanwhile is not seen, so nothing counts as held any more.
    JogCommand Lose();

    bool Holds(const JogKey& key) const;
    // Nothing held and no release pending.
    bool Idle() const { return held_.empty() && pending_.empty(); }

private:
    struct Pending {
        JogKey key;
        int64_t atMs;
    };
    // The pending releases due at atMs, or all of them: real releases.
    JogCommand Decide(bool all, int64_t atMs);
    std::vector<JogKey> held_;
    std::vector<Pending> pending_;
    bool stopped_ = false; // a stop holds until a mapped key is pressed anew
};
