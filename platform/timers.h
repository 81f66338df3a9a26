#pragma once
class QTimer;

// Switching on a timer that already runs does not restart it.
void SwitchOn(QTimer& timer);
void SwitchOff(QTimer& timer);
// A new interval restarts a running timer only when the value changes.
void SetTimerInterval(QTimer& timer, int ms);
