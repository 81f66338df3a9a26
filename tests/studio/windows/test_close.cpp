#include "platform/application.h"
#include "controller/core/studiocore.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"
#include "editor/windows/tfkdxprog.h"
#include "tests/support/testutil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {
// The studio started in a folder of its own with its main window shown, ended with the test.
struct StartedStudio {
    QTemporaryDir dir;
    StudioCore core;
    StartedStudio()
    {
        SetProgramFolder(dir.path());
        QApplication::setQuitOnLastWindowClosed(false);
        core.Start();
        CreateStudioWindows(&core);
        FMain->show();
    }
    ~StartedStudio() { DestroyStudioWindows(); }
};

// Runs the event loop with `action` as its first step; false when the program did not end
// within five seconds.
bool EndsAfter(const std::function<void()>& action)
{
    bool timedOut = false;
    QTimer::singleShot(0, action);
    QTimer::singleShot(5000, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    QApplication::exec();
    return !timedOut;
}
} // namespace

// Closing the main window ends the program after its close handler wrote config.ini,
// even while another window is open.
TEST(Ending, ClosingTheMainWindowEndsTheProgram)
{
    StartedStudio studio;
    EXPECT_TRUE(EndsAfter([] {
        StudioWindow("FPreview")->show();
        FMain->close();
    }));
    EXPECT_TRUE(QFile::exists(studio.dir.filePath("config.ini")));
}

// Unsaved program text with the editor shown: the studio asks once (Yes, No, Cancel), and No
// ends it without a second question as the editor closes with it.
TEST(Ending, UnsavedTextIsAskedAboutOnce)
{
    StartedStudio studio;
    FKdxProg->show();
    FKdxProg->View().SetLines({QStringLiteral("MINE")});
    ASSERT_TRUE(FKdxProg->State().ProgramModified);
    MessageBoxRecorder no(IDNO);
    EXPECT_TRUE(EndsAfter([] { FMain->close(); }));
    ASSERT_EQ(no.boxes.size(), 1);
    EXPECT_EQ(no.boxes[0].buttons(), unsigned(MB_YESNOCANCEL));
    EXPECT_FALSE(FMain->isVisible());
    FKdxProg->State().ProgramModified = false;
}
