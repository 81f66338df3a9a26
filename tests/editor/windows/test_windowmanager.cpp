// The position table, which stays on top of the studio's windows, on a real X server with a
// window manager: boxes and file dialogs stand above it, and the keyboard comes back to it
// after its own box. Keys and clicks go through the X server as a user's do.
#include "tests/support/window_manager.h"

#include "editor/windows/tfkdxprog.h"
#include "editor/windows/tfpospanel.h"
#include "language/positions.h"
#include "platform/msgbox.h"
#include "platform/stringgrid.h"
#include "controller/core/studiocore.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"
#include "tests/editor/windows/editortest.h"
#include "tests/controller/device/bytes.h"
#include "tests/support/controls.h"
#include "tests/support/studio_env.h"
#include "tests/support/testutil.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Before main: the program's QApplication connects to this server.
const bool onOwnX = StartOwnWindowManager();
::testing::Environment* const studioWindows = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

class OnWindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onOwnX)
            GTEST_SKIP() << "needs a window manager: " << WindowManagerMissing().toStdString();
        previousHook_ = SetMessageBoxHook(nullptr); // real boxes, on the real screen
        ResetEditor();
        FPosPanel->NameCounter = 0;
        FPosPanel->FormCreate();
        LastRowCheckFailed = false;
    }
    void TearDown() override
    {
        if (!onOwnX)
            return;
        SetMessageBoxHook(previousHook_);
        FPosPanel->hide();
        FKdxProg->hide();
        ResetEditor();
    }

    // Shows the window and waits until the window manager has given it the keyboard.
    static bool Activate(QWidget* window)
    {
        window->show();
        window->raise();
        window->activateWindow();
        return WaitUntil([window] { return QApplication::activeWindow() == window; }, 5000);
    }

    // A click of the mouse at a point of a control, through the X server.
    static void ClickAt(QWidget* control, QPoint at)
    {
        const QPoint p = control->mapToGlobal(at);
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                           QStringLiteral("click"), QStringLiteral("1")});
    }

    MessageBoxHook previousHook_;
};

// The shown studio windows other than `dialog`.
QList<QWidget*> ShownStudioWindows(const QWidget* dialog)
{
    QList<QWidget*> shown;
    for (QWidget* w : StudioWindows())
        if (w != dialog && w->isVisible())
            shown << w;
    return shown;
}

// Watches for the next modal box or dialog while a control opens it; once the window manager
// has stacked it, notes the shown studio windows it stands below, and closes it.
class DialogWatch {
public:
    DialogWatch()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
        clock_.start();
    }
    bool done = false;
    QString dialogClass;
    QStringList coveredBy; // studio windows stacked above the dialog

private:
    void Look()
    {
        if (done)
            return;
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog && dialog->isVisible()) {
            const QList<qulonglong> order = StackingOrder();
            const qsizetype at = order.indexOf(qulonglong(dialog->winId()));
            if ((at < 0 || QApplication::activeWindow() != dialog) && clock_.elapsed() < 10000)
                return; // not managed yet, or without the keyboard yet
            dialogClass = QString::fromLatin1(dialog->metaObject()->className());
            for (QWidget* w : ShownStudioWindows(dialog))
                if (at < 0 || order.indexOf(qulonglong(w->winId())) > at)
                    coveredBy << w->objectName();
            done = true;
            timer_.stop();
            if (auto* d = qobject_cast<QDialog*>(dialog))
                d->reject();
            else
                dialog->close();
            return;
        }
        if (clock_.elapsed() > 10000) {
            dialogClass = QStringLiteral("none opened");
            done = true;
            timer_.stop();
        }
    }
    QTimer timer_;
    QElapsedTimer clock_;
};
} // namespace

// With the position table open, each box and file dialog stands above every studio window, the
// table included, whichever window it was opened from.
TEST_F(OnWindowManager, BoxesAndFileDialogsStandAboveThePositionTable)
{
    const struct {
        const char* what;
        QWidget* from;
        std::function<void()> open;
    } cases[] = {
        {"settings read from the controller, on the main window", FMain,
         [] {
             Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Config"));
             UserClick(Control<QPushButton>(FMain, "Btn_ReadParamFromDevice"));
             for (const char* reply : {"32 00 03 00002040", "32 01 01", "32 02", "32 03", "33", "34 00000000 00002041",
                                       "35 00960000 05 00C20100 07", "36 02 05 07"}) {
                 auto p = Payload(Hex(reply));
                 EnvCore()->HandleReply(p.data());
             }
         }},
        {"the editor's save as", FKdxProg, [] { UserTrigger(Control<QAction>(FKdxProg, "Zapiszjako2")); }},
        {"the table's save of the positions", FPosPanel, [] { UserClick(Control<QPushButton>(FPosPanel, "BitBtn1")); }},
        {"about", FMain, [] { UserTrigger(Control<QAction>(FMain, "Info1")); }},
        {"a wizard", FKdxProg,
         [] { UserTrigger(Control<QMenu>(FKdxProg, "PopupMenuHelp")->findChild<QAction*>("DELAY")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StudioWindowsEnv::RenewCore();
        ASSERT_TRUE(Activate(FKdxProg));
        ASSERT_TRUE(Activate(FPosPanel));
        ASSERT_TRUE(Activate(c.from));
        DialogWatch watch;
        c.open();
        ASSERT_TRUE(WaitUntil([&] { return watch.done; }, 15000));
        EXPECT_NE(watch.dialogClass, QStringLiteral("none opened"));
        EXPECT_TRUE(watch.coveredBy.isEmpty())
            << watch.dialogClass.toStdString() << " under " << watch.coveredBy.join(QStringLiteral(", ")).toStdString();
        // The keyboard is back where the user was.
        EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == c.from; }, 5000))
            << "in "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
    }
}

// A bad value in the table, Enter pressed six times: Enters 1, 3 and 5 bring the table's box
// and 2, 4 and 6 close it, after which the keyboard is in the table again; no Enter reaches the
// program text in the editor behind it.
TEST_F(OnWindowManager, EnterInThePositionTableStaysInTheTable)
{
    QStringList program;
    for (int i = 0; i < 70; ++i)
        program << QStringLiteral("SET X = %1").arg(i);
    FKdxProg->View().SetLines(program);
    FKdxProg->State().ProgramModified = false;
    ASSERT_TRUE(Activate(FKdxProg));
    FKdxProg->View().setFocus(); // the user was typing the program
    ASSERT_TRUE(Activate(FPosPanel));
    TStringGrid* grid = FPosPanel->StringGrid_Pos;

    // Row 1, M2/Y: clicked, its text replaced by typing.
    ClickAt(grid->viewport(), grid->visualItemRect(grid->item(0, 3)).center());
    ASSERT_TRUE(WaitUntil([grid] { return grid->currentRow() == 0 && grid->currentColumn() == 3; }, 5000));
    ASSERT_TRUE(WaitUntil([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 5000));
    PressKey("ctrl+a");
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("abc")});
    ASSERT_TRUE(WaitUntil([grid] { return grid->Cell(3, 1) == QStringLiteral("abc"); }, 5000));

    auto box = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible())
                return w;
        return static_cast<QWidget*>(nullptr);
    };
    auto inTable = [grid] {
        QWidget* f = QApplication::focusWidget();
        return QApplication::activeWindow() == FPosPanel && (f == grid || grid->isAncestorOf(f));
    };
    // Each press once the one before has had its effect, or its time.
    int press = 0;
    QVector<int> boxed;
    QStringList keyboardAfterBox;
    QElapsedTimer since;
    since.start();
    QTimer pacer;
    pacer.setInterval(10);
    QStringList timeline; // the window with the keyboard as it changed, and the presses
    QObject::connect(&pacer, &QTimer::timeout, [&] {
        QWidget* shown = box();
        const QString now =
            QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("none");
        if (timeline.isEmpty() || timeline.last() != now)
            timeline << (now.isEmpty() ? QStringLiteral("box") : now);
        const bool boxUp = shown && QApplication::activeWindow() == shown;
        const bool settled = press % 2 == 1 ? boxUp : !shown && inTable();
        if (!settled && since.elapsed() < 3000)
            return;
        if (press % 2 == 1 && boxUp)
            boxed << press;
        if (press > 0 && press % 2 == 0) {
            QWidget* active = QApplication::activeWindow();
            keyboardAfterBox << (active ? active->objectName() : QStringLiteral("none"));
        }
        if (press == 6) {
            pacer.stop();
            return;
        }
        ++press;
        since.restart();
        timeline << QStringLiteral("Enter %1").arg(press);
        PressKey("Return");
    });
    pacer.start();
    ASSERT_TRUE(WaitUntil([&] { return !pacer.isActive(); }, 60000));

    EXPECT_EQ(boxed, (QVector<int>{1, 3, 5})) << timeline.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(keyboardAfterBox, (QStringList{"FPosPanel", "FPosPanel", "FPosPanel"}));
    EXPECT_EQ(FKdxProg->View().Lines(), program);
    EXPECT_FALSE(FKdxProg->State().ProgramModified);
    EXPECT_EQ(grid->Cell(3, 1), QStringLiteral("abc"));
}
