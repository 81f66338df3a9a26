#include "platform/application.h"
#include "studio/core/studiocore.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

// Closing the main window ends the program after its close handler wrote config.ini,
// even while another window is open.
TEST(Ending, ClosingTheMainWindowEndsTheProgram)
{
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    QApplication::setQuitOnLastWindowClosed(false);
    StudioCore studio;
    studio.Start();
    Studio = &studio;
    CreateStudioWindows();
    FMain->show();
    bool timedOut = false;
    QTimer::singleShot(0, [] {
        StudioWindow("FPreview")->show();
        FMain->close();
    });
    QTimer::singleShot(5000, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    QApplication::exec();
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(QFile::exists(dir.filePath("config.ini")));
    DestroyStudioWindows();
    Studio = nullptr;
}
