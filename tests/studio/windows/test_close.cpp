#include "platform/application.h"
#include "studio/core/studiocore.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"
#include "editor/windows/tfkdxprog.h"
#include "tests/support/testutil.h"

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

// Unsaved program text with the editor shown: the studio asks once (Yes, No, Cancel), and No
// ends it without a second question as the editor closes with it.
TEST(Ending, UnsavedTextIsAskedAboutOnce)
{
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    QApplication::setQuitOnLastWindowClosed(false);
    StudioCore studio;
    studio.Start();
    Studio = &studio;
    CreateStudioWindows();
    FMain->show();
    FKdxProg->show();
    FKdxProg->View().SetLines({QStringLiteral("MINE")});
    ASSERT_TRUE(ProgramModified);
    MessageBoxRecorder no(IDNO);
    bool timedOut = false;
    QTimer::singleShot(0, [] { FMain->close(); });
    QTimer::singleShot(5000, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    QApplication::exec();
    EXPECT_FALSE(timedOut);
    ASSERT_EQ(no.boxes.size(), 1);
    EXPECT_EQ(no.boxes[0].buttons(), unsigned(MB_YESNOCANCEL));
    EXPECT_FALSE(FMain->isVisible());
    ProgramModified = false;
    DestroyStudioWindows();
    Studio = nullptr;
}
