/*
 * Turns keys and on-screen buttons into the speeds of four jog drives. JogKeyAction and
 * JogButtonAction give the directions, JogKeyboard sorts real presses and releases from
 * auto-repeats, and ApplyJogCommand writes the outcome into the speed array. Release decides
 * nothing itself, so the caller has to call Tick at the time NextTickMs gives, or the drive of a
 * released key goes on. Returned commands must be applied in order, because the keyboard remembers
 * a stop as done once it has returned it.
 */
#include "controller/device/jogkeys.h"

namespace {
JogAction Action(int m1, int m2, int m3, int m4)
{
    JogAction a;
    a.mapped = true;
    a.dir[0] = int8_t(m1);
    a.dir[1] = int8_t(m2);
    a.dir[2] = int8_t(m3);
    a.dir[3] = int8_t(m4);
    return a;
}

// The keypad layout: 7 8 9 / 4 . 6 / 1 2 3 moves M1 along x and M2 along y.
JogAction KeypadDigit(int digit)
{
    switch (digit) {
    case 9: return Action(+1, +1, 0, 0);
    case 3: return Action(+1, -1, 0, 0);
    case 1: return Action(-1, -1, 0, 0);
    case 7: return Action(-1, +1, 0, 0);
    case 4: return Action(-1, 0, 0, 0);
    case 8: return Action(0, +1, 0, 0);
    case 6: return Action(+1, 0, 0, 0);
    case 2: return Action(0, -1, 0, 0);
    default: return {};
    }
}
} // namespace

JogAction JogKeyAction(int key, bool keypad)
{
    switch (key) {
    case Qt::Key_PageUp: return KeypadDigit(9);
    case Qt::Key_PageDown: return KeypadDigit(3);
    case Qt::Key_End: return KeypadDigit(1);
    case Qt::Key_Home: return KeypadDigit(7);
    case Qt::Key_Left: return KeypadDigit(4);
    case Qt::Key_Up: return KeypadDigit(8);
    case Qt::Key_Right: return KeypadDigit(6);
    case Qt::Key_Down: return KeypadDigit(2);
    case Qt::Key_W: return Action(0, 0, +1, 0);
    case Qt::Key_S: return Action(0, 0, -1, 0);
    case Qt::Key_D: return Action(0, 0, 0, +1);
    case Qt::Key_A: return Action(0, 0, 0, -1);
    default: break;
    }
    // The digits of the main block are no jog keys.
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return KeypadDigit(key - Qt::Key_0);
    return {};
}

JogAction JogButtonAction(const QString& buttonName)
{
    if (buttonName.startsWith(QLatin1String("Btn_NUM")) && buttonName.size() == 8) {
        // The prefix has 7 characters, so the size test makes index 7 the last one. A character
        // that is no digit gives -1, which KeypadDigit leaves unmapped, as it does 5; applying
        // that stops every drive.
        const int digit = buttonName.at(7).digitValue();
        return KeypadDigit(digit);
    }
    if (buttonName == QLatin1String("Btn_KEY_W"))
        return JogKeyAction(Qt::Key_W, false);
    if (buttonName == QLatin1String("Btn_KEY_S"))
        return JogKeyAction(Qt::Key_S, false);
    if (buttonName == QLatin1String("Btn_KEY_D"))
        return JogKeyAction(Qt::Key_D, false);
    if (buttonName == QLatin1String("Btn_KEY_A"))
        return JogKeyAction(Qt::Key_A, false);
    return {};
}

bool JogSlowModifiers(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

void ApplyJogAction(const JogAction& action, const int positions[4], int divisor, int16_t speed[4])
{
    if (!action.mapped) {
        for (int axis = 0; axis < 4; ++axis)
            speed[axis] = 0;
        return;
    }
    // Keeps a divisor of 0 from dividing by zero and a negative one from reversing the direction.
    if (divisor < 1)
        divisor = 1;
    for (int axis = 0; axis < 4; ++axis) {
        // An axis without a direction keeps its speed, which lets keys add up: W pressed while
        // keypad 6 is held starts M3 and leaves M1 running.
        if (action.dir[axis] == 0)
            continue;
        // Integer division drops the rest: with divisor 10, position 1234 gives 123 and position 9
        // gives 0.
        const int v = positions[axis] / divisor;
        speed[axis] = int16_t(action.dir[axis] > 0 ? v : -v);
    }
}

void ApplyJogCommand(const JogCommand& command, const int positions[4], int16_t speed[4])
{
    // The stop goes first, since one command may carry both: the end of an old key and the start
    // of a new one. The other way round, the new drive would be zeroed at once.
    if (command.stop)
        ApplyJogAction(JogAction(), positions, 1, speed);
    if (command.drive)
        ApplyJogAction(command.action, positions, command.slow ? kJogSlowDivisor : 1, speed);
}

JogCommand JogKeyboard::Press(const JogKey& key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    bool repeat = autoRepeat;
    for (auto p = pending_.begin(); p != pending_.end(); ++p) {
        if (p->key.Same(key)) {
            // The release before was one half of an auto-repeat.
            pending_.erase(p);
            repeat = true;
            break;
        }
    }
    JogCommand c;
    // Only one key repeats at a time: a press of another key shows a pending release real.
    if (!pending_.empty())
        c = Decide(true, 0);
    // A key already held counts as a repeat even when unmarked, which also keeps held_ free of
    // duplicates; Decide relies on that when it erases one entry per release.
    if (Holds(key))
        repeat = true;
    else
        held_.push_back(key);

    c.action = JogKeyAction(key.key, key.keypad);
    if (!c.action.mapped) {
        c.stop = true;
        stopped_ = true;
        return c;
    }
    // The command may still carry a stop from the releases decided above. A repeat while nothing
    // is stopped goes on and drives again, so a changed scroll bar position takes effect with it.
    if (repeat && stopped_)
        return c;
    stopped_ = false;
    c.drive = true;
    c.slow = JogSlowModifiers(modifiers);
    return c;
}

void JogKeyboard::Release(const JogKey& key, int64_t atMs)
{
    for (Pending& p : pending_) {
        if (p.key.Same(key)) {
            // A second release of the same key restarts its waiting time instead of adding an
            // entry.
            p.atMs = atMs;
            return;
        }
    }
    pending_.push_back({key, atMs});
}

JogCommand JogKeyboard::Tick(int64_t atMs) { return Decide(false, atMs); }

JogCommand JogKeyboard::Decide(bool all, int64_t atMs)
{
    JogCommand c;
    for (auto p = pending_.begin(); p != pending_.end();) {
        // A release at 1000 is still pending at 1049 and becomes real at 1050.
        if (!all && atMs - p->atMs < kRepeatGapMs) {
            ++p;
            continue;
        }
        for (auto h = held_.begin(); h != held_.end(); ++h) {
            if (h->Same(p->key)) {
                held_.erase(h);
                break;
            }
        }
        p = pending_.erase(p);
        // Set even if the key was not in held_, and it stops every drive, including those of keys
        // still held.
        c.stop = true;
    }
    if (c.stop)
        stopped_ = true;
    return c;
}

// Gives the earliest due time: releases at 1000 and 1020 give 1050, and a Tick then leaves the
// second pending for 1070.
int64_t JogKeyboard::NextTickMs() const
{
    int64_t next = -1;
    for (const Pending& p : pending_)
        if (next < 0 || p.atMs + kRepeatGapMs < next)
            next = p.atMs + kRepeatGapMs;
    return next;
}

JogCommand JogKeyboard::Lose()
{
    held_.clear();
    pending_.clear();
    // After the lists are cleared, a key still down is no longer known as held; this flag makes
    // its presses marked as auto-repeat start nothing.
    stopped_ = true;
    JogCommand c;
    c.stop = true;
    return c;
}

bool JogKeyboard::Holds(const JogKey& key) const
{
    for (const JogKey& h : held_)
        if (h.Same(key))
            return true;
    return false;
}
