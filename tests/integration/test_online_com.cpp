// The program editor online against the simulated controller through the real COM-port
// transport: upload, start, the executing line following the program counter, pause, step,
// a breakpoint that stops the program, watch values, stop.
#include "tests/support/studiocore_access.h"
#include "editor/windows/tfkdxprog.h"
#include "editor/online/tformupload.h"
#include "editor/online/programonline.h"
#include "editor/online/tfkdxprog_online.h"
#include "language/compiler.h"
#include "controller/core/studiocore.h"
#include "controller/device/devstatus.h"
#include "controller/device/watch.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/tfmain.h"
#include "platform/serial.h"
#include "platform/stringgrid.h"
#include "controller/link/ccomserial.h"
#include "tests/fixtures/sim_controller.h"
#include "tests/fixtures/sim_device.h"
#include "tests/support/studio_env.h"
#include "tests/support/testutil.h"
#include "tests/support/studio_link.h"
#include "tests/support/controls.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <mutex>

namespace {
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

struct Controller {
    SimController sim{57600, SimController::Identity{}};
    SimDevice device;
    std::mutex mutex;
    Controller()
    {
        sim.SetResponder([this](const SimController::Payload& r) {
            std::lock_guard<std::mutex> lock(mutex);
            return device.Respond(r);
        });
    }
    template <class F>
    auto With(F f)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return f(device);
    }
};

bool Connect(Controller& c)
{
    return c.sim.Start() && ConnectOverCom(c.sim.Path());
}

// A frame handed to the port while another is being written is dropped there, and a poll
// reply may then end the command's wait before its resend: the link's matter, not what
// this test looks at. Each command goes out once the port has no write in progress (no
// poll can start between this wait and the command: no events run in between).
void PortIdle() { WaitUntil([] { return !SerialPortObject().WriteInProgress(); }, 1000); }

QAction* PopupItem(const char* name) { return Control<QMenu>(FKdxProg, "PopupMenuHelp")->findChild<QAction*>(name); }

void SetCaretLine(int line) { FKdxProg->View().setCursorPosition(line, 0); }

QList<int> ExecMarks() { return FKdxProg->View().ExecMarkLines(); }

// The program: comments and blank lines between records, so that line and record differ.
const QStringList kProgram = {
    "// online test",   // 0
    "SET X = 0",        // 1  record 0
    "MAIN:",            // 2
    "SET X = X + 1",    // 3  record 1
    "",                 // 4
    "SET Y = X * 2",    // 5  record 2
    "// a comment",     // 6
    "DELAY 0.01",       // 7  record 3
    "JUMP MAIN",        // 8  record 4
    "END",              // 9  record 5
};
} // namespace

TEST(EditorOnline, UploadStartFollowPauseStepBreakpointWatchStop)
{
    MessageBoxRecorder boxes;
    Controller c;
    c.With([](SimDevice& d) {
        d.InstructionSeconds = 0.15;
        return 0;
    });
    ASSERT_TRUE(Connect(c));
    FKdxProg->show();
    FKdxProg->View().SetLines(kProgram);
    UserClick(Control<QPushButton>(FKdxProg, "Btn_Compile"));
    ASSERT_EQ(FKdxProg->Compiled().ProgramCompiled, 1);
    ASSERT_EQ(FKdxProg->Compiled().ProgramImage.Count, 6);

    // Upload into program bank 2 through the window the editor opens.
    Control<QComboBox>(FKdxProg, "ComboBox_ProgBank")->setCurrentIndex(1);
    Control<QComboBox>(FKdxProg, "ComboBox_PosBank")->setCurrentIndex(0);
    EnvCore()->TakeCompiledProgram(FKdxProg->Compiled()); // what the editor hands over as it opens the upload
    FormUpload->ShowModal();
    FormUpload->Cb_SendProgram->setChecked(true);
    FormUpload->Cb_SendPos->setChecked(true);
    FormUpload->Btn_Upload->click();
    ASSERT_TRUE(WaitUntil([] { return FormUpload->RichEdit_Info->toPlainText().endsWith("====== Programming finished ======"); }, 10000));
    EXPECT_TRUE(WaitUntil([] { return !FormUpload->isVisible(); }, 3000));
    c.With([](SimDevice& d) {
        EXPECT_TRUE(d.ProgramBanks[1].valid);
        EXPECT_EQ(d.ProgramBanks[1].crc, FKdxProg->Compiled().ProgramImage.Crc);
        return 0;
    });

    // Watch: a user variable with 3 decimals, added by the popup of its list.
    Control<QTabWidget>(FKdxProg, "PageControl_Help")->setCurrentWidget(Control<QWidget>(FKdxProg, "TabSheet_Var"));
    ASSERT_GT(Control<QListWidget>(FKdxProg, "ListBox_Var")->count(), 0);
    ClickItem(Control<QListWidget>(FKdxProg, "ListBox_Var"), Control<QListWidget>(FKdxProg, "ListBox_Var")->item(0),
              Qt::RightButton); // "X"
    UserTrigger(Control<QAction>(FKdxProg, "MenuItem1"));
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->Cell(0, 1), "X");
    EXPECT_EQ(EnvCore()->Records().WatchList[0].Kind, 0xFD);
    EXPECT_EQ(EnvCore()->Records().WatchList[0].Index, 0);

    // Start in bank 2: running, the text read-only, the executing line follows the counter.
    PortIdle();
    UserClick(Control<QPushButton>(FKdxProg, "Btn_Prog_Start"));
    ASSERT_TRUE(
        WaitUntil([] { return Control<QLabel>(FKdxProg, "Disp_ProgramStatus")->text() == "Program RUN"; }, 5000));
    EXPECT_TRUE(FKdxProg->View().isReadOnly());
    EXPECT_FALSE(Control<QPushButton>(FKdxProg, "Btn_Prog_Start")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(FKdxProg, "Btn_Prog_Stop")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(FKdxProg, "ProgStepFoward")->isEnabled());
    QSet<int> seen;
    ASSERT_TRUE(WaitUntil([&] {
        const QList<int> marks = ExecMarks();
        if (marks.size() == 1)
            seen.insert(marks[0]);
        return seen.size() >= 3;
    }, 8000));
    for (int line : seen)
        EXPECT_TRUE(line == 1 || line == 3 || line == 5 || line == 7 || line == 8 || line == 9) << line;
    // The watched variable counts up in the controller and shows with 3 decimals.
    ASSERT_TRUE(WaitUntil(
        [] {
            return Control<TStringGrid>(FKdxProg, "GridUserDebug")->Cell(1, 1).endsWith(".000")
                   && Control<TStringGrid>(FKdxProg, "GridUserDebug")->Cell(1, 1) != "0.000";
        },
        5000))
        << Control<TStringGrid>(FKdxProg, "GridUserDebug")->Cell(1, 1).toStdString();
    Control<QSpinBox>(FKdxProg, "UpDown_DebugDecp")->setValue(0);
    ASSERT_TRUE(
        WaitUntil([] { return !Control<TStringGrid>(FKdxProg, "GridUserDebug")->Cell(1, 1).contains('.'); }, 3000));
    Control<QSpinBox>(FKdxProg, "UpDown_DebugDecp")->setValue(3);

    // Pause: the steps come on; a step moves the mark by one record, forward or back (the first
    // step goes where there is a record to go to).
    PortIdle();
    UserClick(Control<QPushButton>(FKdxProg, "Btn_Prog_Pause"));
    ASSERT_TRUE(
        WaitUntil([] { return Control<QLabel>(FKdxProg, "Disp_ProgramStatus")->text() == "Program PAUSE"; }, 5000));
    EXPECT_TRUE(Control<QPushButton>(FKdxProg, "ProgStepFoward")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(FKdxProg, "ProgStepBack")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(FKdxProg, "Btn_Prog_Start")->isEnabled());
    ASSERT_TRUE(
        WaitUntil([] { return EnvCore()->Records().DevStatus.ProgramCounter() == KdxProgOnline->LastShownPc; }, 3000));
    const int pc = EnvCore()->Records().DevStatus.ProgramCounter();
    const bool last = pc + 1 >= 6;
    const std::pair<QPushButton*, int> steps[] = {
        {last ? Control<QPushButton>(FKdxProg, "ProgStepBack") : Control<QPushButton>(FKdxProg, "ProgStepFoward"),
         last ? pc - 1 : pc + 1},
        {last ? Control<QPushButton>(FKdxProg, "ProgStepFoward") : Control<QPushButton>(FKdxProg, "ProgStepBack"), pc}};
    for (const auto& [button, to] : steps) {
        SCOPED_TRACE(button->objectName().toStdString());
        PortIdle();
        UserClick(button);
        ASSERT_TRUE(WaitUntil([&, to = to] { return KdxProgOnline->LastShownPc == to; }, 3000));
        EXPECT_EQ(ExecMarks(), QList<int>{FKdxProg->Compiled().InstrToLine[size_t(to)]});
        EXPECT_EQ(Control<QLineEdit>(FKdxProg, "Edit_ProgCnt")->text(),
                  QString::number(FKdxProg->Compiled().InstrToLine[size_t(to)] + 1));
    }

    // A breakpoint on the comment line 6 goes to line 7 (record 3) and stops the program there.
    SetCaretLine(6);
    PortIdle();
    PopupItem("LineBreakpointSet")->trigger();
    EXPECT_EQ(FKdxProg->BreakpointLine, 7);
    EXPECT_EQ(FKdxProg->View().BreakMarkLines(), QList<int>{7});
    ASSERT_TRUE(WaitUntil([&] { return c.With([](SimDevice& d) { return d.Breakpoint; }) == 3u; }, 3000));
    PortIdle();
    UserClick(Control<QPushButton>(FKdxProg, "Btn_Prog_Start")); // from the start again
    ASSERT_TRUE(WaitUntil(
        [] {
            return EnvCore()->Records().DevStatus.ProgramState() == 2
                   && EnvCore()->Records().DevStatus.ProgramCounter() == 3;
        },
        8000));
    ASSERT_TRUE(WaitUntil([] { return ExecMarks() == QList<int>{7}; }, 3000));

    // Clearing it sends 65535.
    PortIdle();
    PopupItem("LineBreakpointReset")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return c.With([](SimDevice& d) { return d.Breakpoint; }) == 65535u; }, 3000)) << [&] {
        std::string t;
        for (const auto& r : c.sim.Requests())
            if (r[0] != 0x0A && r[0] != 0x0B && r[0] != 0x0F)
                t += QByteArray(reinterpret_cast<const char*>(r.data()), int(r.size())).toHex().toStdString() + " ";
        return t + " bp " + std::to_string(c.With([](SimDevice& d) { return d.Breakpoint; }));
    }();
    EXPECT_EQ(FKdxProg->BreakpointLine, -1);
    EXPECT_TRUE(FKdxProg->View().BreakMarkLines().isEmpty());

    // Stop: stopped, editable, no mark.
    PortIdle();
    UserClick(Control<QPushButton>(FKdxProg, "Btn_Prog_Stop"));
    ASSERT_TRUE(
        WaitUntil([] { return Control<QLabel>(FKdxProg, "Disp_ProgramStatus")->text() == "Program STOP"; }, 5000));
    EXPECT_FALSE(FKdxProg->View().isReadOnly());
    EXPECT_TRUE(ExecMarks().isEmpty());
    EXPECT_FALSE(Control<QPushButton>(FKdxProg, "Btn_Prog_Stop")->isEnabled());
    EXPECT_TRUE(boxes.boxes.isEmpty());

    FKdxProg->hide();
    UserTrigger(Control<QAction>(FMain, "CommDisconnect"));
    unsetenv("TQ527_COM1");
    ASSERT_TRUE(
        WaitUntil([] { return Control<QLabel>(FKdxProg, "Disp_ProgramStatus")->text() == "No connection"; }, 3000));
}

TEST(EditorOnline, TheEditorsSendToControllerHandsItsCompiledProgramToTheUpload)
{
    FKdxProg->show();
    FKdxProg->View().SetLines(kProgram);
    ImagesOf(EnvCore()) = UploadImages{};
    bool checked = false;
    QTimer::singleShot(0, [&] {
        // The upload window is open over the editor, with the program just compiled.
        checked = true;
        EXPECT_EQ(QApplication::activeModalWidget(), FormUpload);
        EXPECT_EQ(EnvCore()->Images().Compiled, 1);
        EXPECT_EQ(EnvCore()->Images().Program.Count, 6);
        EXPECT_EQ(EnvCore()->Images().Program.Crc, FKdxProg->Compiled().ProgramImage.Crc);
        FormUpload->close();
    });
    const QList<QAction*> actions = FKdxProg->findChildren<QAction*>(QStringLiteral("Wylijdosterownika1"));
    ASSERT_EQ(actions.size(), 1);
    actions[0]->trigger();
    EXPECT_TRUE(checked);
    FKdxProg->hide();
}
