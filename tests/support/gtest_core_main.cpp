#include <QCoreApplication>
#include <gtest/gtest.h>

// The gtest main of the tests of GUI-free code: an event loop for timers, threads' queued
// calls and child processes, and no window system at all.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
