#include "platform/timers.h"

#include <QTimer>

void SwitchOn(QTimer& timer)
{
    if (!timer.isActive())
        timer.start();
}

void SwitchOff(QTimer& timer) { timer.stop(); }

void SetTimerInterval(QTimer& timer, int ms)
{
    if (timer.interval() != ms)
        timer.setInterval(ms); // QTimer restarts a running timer on a new interval
}
