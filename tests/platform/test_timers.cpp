/*
 * Checks that switching on a running timer or setting its unchanged interval leaves the countdown
 * going, and that BGR integers convert to the right colours.
 */
#include "platform/colors.h"
#include "platform/timers.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Timers, SwitchOnDoesNotRestart)
{
    QTimer t;
    t.setInterval(3000);
    SwitchOn(t);
    ASSERT_TRUE(t.isActive());
    const int before = t.remainingTime();
    QElapsedTimer e;
    e.start();
    while (e.elapsed() < 30) {
    }
    SwitchOn(t);
    EXPECT_LT(t.remainingTime(), before);
    SetTimerInterval(t, 3000); // same value: keeps running from where it was
    EXPECT_LT(t.remainingTime(), before);
    SwitchOff(t);
    EXPECT_FALSE(t.isActive());
}

TEST(Colors, FromBGR)
{
    // The lowest byte is red: 0xFD gives 253, 0x7C 124, 0x66 102.
    EXPECT_EQ(ColorFromBGR(0x667CFD), QColor(253, 124, 102));
    EXPECT_EQ(ColorFromBGR(0x996600), QColor(0, 102, 153));
}
