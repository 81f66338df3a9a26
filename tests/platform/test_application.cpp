#include "platform/application.h"

#include <gtest/gtest.h>

// A display name, once set, is appended to every window's caption by the window system;
// it would no longer follow the program's name.
TEST(Application, ProgramNameSetsNoDisplayName)
{
    const QString old = QCoreApplication::applicationName();
    TApplication::SetProgramName(QStringLiteral("TQ5271-PC"));
    EXPECT_EQ(QCoreApplication::applicationName(), "TQ5271-PC");
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "probe");
    QCoreApplication::setApplicationName(old);
}
