// Driving the simulated controller by hand through the real COM-port transport: ramp, enable,
// a move followed in the status display, jogging from the keyboard, simulating an input, and
// the emergency STOP while another command waits for its acknowledgement.
#include "platform/shape.h"
#include "controller/device/commands.h"
#include "controller/device/devstatus.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfjog.h"
#include "studio/windows/tfmain.h"
#include "studio/windows/tfpreview.h"
#include "tests/fixtures/sim_controller.h"
#include "tests/fixtures/sim_device.h"
#include "tests/support/studio_env.h"
#include "tests/support/testutil.h"
#include "tests/support/studio_link.h"
#include "tests/support/controls.h"
#include "tests/support/once_judge.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace {
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

size_t Count(const SimController& sim, const std::vector<uint8_t>& head)
{
    size_t n = 0;
    for (const auto& r : sim.Requests())
        n += r.size() >= head.size() && std::equal(head.begin(), head.end(), r.begin());
    return n;
}

bool StatusIs(const char* text) { return Control<QLabel>(FMain, "Label_Status")->text() == QLatin1String(text); }

// The status timer clears the line at most 3 s after it was switched on by any reply; stopped
// before a command, it starts afresh with the replies that follow, and the command's text stays.
void Click(QAbstractButton* b)
{
    Control<QTimer>(FMain, "TimerStatusOff")->stop();
    b->click();
}

void Key(QEvent::Type type, int key)
{
    QKeyEvent e(type, key, Qt::NoModifier);
    QApplication::sendEvent(FJog, &e);
}
} // namespace

TEST(ManualOverCom, EnableMoveJogSimulateAndStop)
{
    MessageBoxRecorder boxes;
    auto device = std::make_shared<SimDevice>();
    // Speed commands reach the controller, but their replies can be swallowed to hold a wait.
    auto swallowSpeed = std::make_shared<std::atomic<bool>>(false);
    SimController sim(57600, SimController::Identity{});
    sim.SetResponder([device, swallowSpeed](const SimController::Payload& r) -> std::optional<SimController::Payload> {
        auto reply = device->Respond(r);
        if (*swallowSpeed && !r.empty() && r[0] == kCmdSpeedAbsolute)
            return std::nullopt;
        return reply;
    });
    ASSERT_TRUE(sim.Start());
    const PollTrail trail;

    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Control"));
    ASSERT_TRUE(ConnectOverCom(sim.Path()));
    ASSERT_TRUE(WaitUntil([&] { return Count(sim, {kCmdReadProgStartSettings}) >= 1; }, 5000));
    ASSERT_TRUE(WaitUntil([] { return EnvCore()->Link().Status().polling; }, 3000));
    // Each command is taken once, or again only where the protocol allows it.
    ExecutionJudge judge(sim, EnvCore()->Link());

    // Drives M1 and M2, a ramp of 8 units/s (their maximum is 10).
    Control<QCheckBox>(FMain, "Cb_SetToM1")->setChecked(true);
    Control<QCheckBox>(FMain, "Cb_SetToM2")->setChecked(true);
    Control<QLineEdit>(FMain, "Edit_currVdest")->setText(QStringLiteral("8"));
    Click(Control<QPushButton>(FMain, "Btn_SetRampParam"));
    ASSERT_TRUE(WaitUntil([] { return StatusIs("Motion parameters set"); }, 3000));

    Click(Control<QPushButton>(FMain, "Btn_EnableON"));
    ASSERT_TRUE(WaitUntil([] { return StatusIs("Output EN activated"); }, 3000));
    EXPECT_GE(Count(sim, {kCmdEnableOn, 0x03}), 1u);
    ASSERT_TRUE(WaitUntil(
        [] {
            return Control<QLineEdit>(FMain, "Disp_M1status")->text() == "On"
                   && Control<QLineEdit>(FMain, "Disp_M2status")->text() == "On";
        },
        3000));

    // A move to 5: the display follows it to "Position reached" at 5.
    Control<QCheckBox>(FMain, "Cb_SetPosABS")->setChecked(false);
    Control<QLineEdit>(FMain, "Edit_Pos1")->setText(QStringLiteral("5"));
    Click(Control<QPushButton>(FMain, "Btn_SetPos1"));
    ASSERT_TRUE(WaitUntil([] { return StatusIs("Absolute position set"); }, 3000));
    ASSERT_TRUE(WaitUntil(
        [] {
            return Control<QLineEdit>(FMain, "Disp_M1status")->text() == "Position reached"
                   && Control<QLineEdit>(FMain, "Disp_M1pos")->text() == "5.00";
        },
        5000))
        << Control<QLineEdit>(FMain, "Disp_M1status")->text().toStdString() << " "
        << Control<QLineEdit>(FMain, "Disp_M1pos")->text().toStdString();
    EXPECT_EQ(Control<QLineEdit>(FMain, "Disp_M2pos")->text(), "5.00");

    // Jogging M1 from the keyboard: moves while Right is held, stops on its release.
    FJog->show();
    Key(QEvent::KeyPress, Qt::Key_Right);
    ASSERT_TRUE(WaitUntil(
        [] {
            return Control<QLineEdit>(FMain, "Disp_M1status")->text() == "Velocity mode "
                   && EnvCore()->Records().AxisStatus.Speed(0) > 0;
        },
        3000));
    EXPECT_FLOAT_EQ(EnvCore()->Records().AxisStatus.Speed(0), 4.0f); // 500 per mille of 8 units/s
    Key(QEvent::KeyRelease, Qt::Key_Right);
    ASSERT_TRUE(WaitUntil(
        [] {
            return Control<QLineEdit>(FMain, "Disp_M1status")->text() == "On"
                   && EnvCore()->Records().AxisStatus.Speed(0) == 0;
        },
        3000));
    FJog->hide();

    // An input simulated from the preview lights its lamp.
    Click(FPreview->Btn_IN[0]);
    ASSERT_TRUE(WaitUntil([] { return StatusIs("Input simulation"); }, 3000));
    EXPECT_GE(Count(sim, {kCmdInputSimulation, 0x01, 0x00, 0x00, 0x00}), 1u);
    EXPECT_TRUE(WaitUntil([] { return FPreview->Lamp("IN1")->brushColor() == QColor(0xA5, 0xFF, 0x00); }, 3000));
    Click(FPreview->Btn_IN[0]);
    ASSERT_TRUE(WaitUntil([] { return StatusIs("Input simulation") && !FPreview->Btn_IN[0]->isChecked()
                                      && FPreview->Lamp("IN1")->brushColor() == QColor(255, 0, 0); }, 3000));

    // A speed command whose acknowledgement never comes holds the wait; the STOP goes out
    // during it, with no drive selected, and every drive stops.
    *swallowSpeed = true;
    Control<QLineEdit>(FMain, "Edit_Speed1")->setText(QStringLiteral("3"));
    Click(Control<QPushButton>(FMain, "Btn_SetSpeed1"));
    ASSERT_TRUE(WaitUntil([&] { return Count(sim, {kCmdSpeedAbsolute}) >= 1; }, 3000));
    ASSERT_EQ(EnvCore()->Link().Status().wait, 1);
    Control<QCheckBox>(FMain, "Cb_SetToM1")->setChecked(false);
    Control<QCheckBox>(FMain, "Cb_SetToM2")->setChecked(false);
    Click(Control<QPushButton>(FMain, "Btn_EmergencySTOP"));
    const size_t speedFrames = Count(sim, {kCmdSpeedAbsolute});
    ASSERT_TRUE(WaitUntil([&] { return Count(sim, {kCmdStop, 0x0F}) >= 1; }, 3000));
    ASSERT_TRUE(WaitUntil([] { return StatusIs("Driver stop"); }, 3000));
    // The STOP took the wait over: the unanswered command is not resent after it. A resend
    // would reach the controller before a poll sent once polling is back.
    ASSERT_TRUE(WaitUntil([] { return EnvCore()->Link().Status().polling; }, 3000));
    ASSERT_TRUE(trail.WaitForLaterPollReplies());
    EXPECT_LE(Count(sim, {kCmdSpeedAbsolute}), speedFrames + 1); // at most one already on its way
    const ExecutionJudge::Verdict verdict = judge.Judge();
    EXPECT_TRUE(verdict.ok) << verdict.report;
    EXPECT_TRUE(WaitUntil(
        [] {
            return EnvCore()->Records().AxisStatus.Speed(0) == 0 && EnvCore()->Records().AxisStatus.Speed(1) == 0
                   && Control<QLineEdit>(FMain, "Disp_M1status")->text() == "On";
        },
        3000))
        << EnvCore()->Records().AxisStatus.Speed(0) << " "
        << Control<QLineEdit>(FMain, "Disp_M1status")->text().toStdString();
    EXPECT_TRUE(boxes.boxes.isEmpty());

    *swallowSpeed = false;
    UserTrigger(Control<QAction>(FMain, "CommDisconnect"));
    EXPECT_FALSE(EnvCore()->Link().Status().online);
    unsetenv("TQ527_COM1");
}
