// The studio against the simulated controller through the real COM-port transport: connect,
// follow the controller's state, command it, and never run a command twice on a resend.
#include "platform/application.h"
#include "studio/device/commands.h"
#include "studio/link/sendrequest.h"
#include "studio/device/devinfo.h"
#include "studio/device/devstatus.h"
#include "studio/link/tformcom.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"
#include "tests/fixtures/sim_controller.h"
#include "tests/fixtures/sim_device.h"
#include "tests/support/studio_env.h"
#include "tests/support/testutil.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

size_t Count(const SimController& sim, uint8_t code)
{
    size_t n = 0;
    for (const auto& r : sim.Requests())
        n += !r.empty() && r[0] == code;
    return n;
}
} // namespace

TEST(StudioOverCom, ConnectFollowCommandAndResend)
{
    MessageBoxRecorder boxes;
    auto device = std::make_shared<SimDevice>();
    SimController sim(57600, SimController::Identity{});
    sim.SetResponder([device](const SimController::Payload& r) { return device->Respond(r); });
    ASSERT_TRUE(sim.Start());
    setenv("TQ527_COM1", sim.Path().c_str(), 1);

    FormCom->comSerial->setChecked(true);
    FormCom->ChangeComType();
    FormCom->ComboBox_ComName->setCurrentIndex(0);
    FormCom->ComboBox_Baudrate->setCurrentText(QStringLiteral("57600"));
    FMain->CommConnectClick();

    // Connected, identified, and the settings read that the identity starts has run.
    ASSERT_TRUE(WaitUntil([] { return FormCom->Online && FormCom->LinkState == 3; }, 5000));
    EXPECT_TRUE(WaitUntil([] { return FMain->ConnectionStatus->text().startsWith("Connected to TQ5271 ver.: 1.22"); }));
    EXPECT_TRUE(WaitUntil([&] { return Count(sim, kCmdReadAxisSettings) >= 4; }, 5000));

    // Polling runs: both status polls keep coming.
    const size_t polls = Count(sim, kCmdStatusPoll);
    ASSERT_TRUE(WaitUntil([&] { return Count(sim, kCmdStatusPoll) >= polls + 3 && Count(sim, kCmdAxisPoll) >= 3; }, 5000));

    // A manual command: its status text, and polling goes on after the acknowledgement.
    SendRequest(ReqDriveCommand(kCmdEnableOn, 0x01));
    ASSERT_TRUE(WaitUntil([] { return FMain->Label_Status->text() == "Output EN activated"; }));
    EXPECT_TRUE(WaitUntil([] { return FormCom->TimerReadData.isActive(); }));
    EXPECT_TRUE(WaitUntil([] { return AxisStatus.Status(0) != 0; }, 3000));
    EXPECT_EQ(Count(sim, kCmdEnableOn), 1u) << [&] {
        std::string t;
        for (const auto& r : sim.Requests())
            t += QString::number(r[0], 16).toStdString() + (r.size() > 1 ? ":" + QString::number(r[1], 16).toStdString() : "") + " ";
        return t;
    }();

    // A relative move whose first frame is lost: resent once, answered, run once.
    const float start = AxisStatus.Position(0);
    sim.DropRequest(1);
    FormCom->TimerReadData.stop(); // so that the next request is the move itself
    SendRequest(ReqMotion(kCmdMoveRelative, 0x01, 10.0f));
    ASSERT_TRUE(WaitUntil([] { return FMain->Label_Status->text() == "Relative position set"; }, 3000));
    EXPECT_EQ(Count(sim, kCmdMoveRelative), 2u); // the lost frame and the resend
    EXPECT_TRUE(WaitUntil([] { return FormCom->TimerReadData.isActive(); }));
    // The controller moved 10 units, not 20: the move ran once.
    EXPECT_TRUE(WaitUntil([&] { return std::fabs(AxisStatus.Position(0) - (start + 10.0f)) < 0.01f; }, 8000))
        << "position " << AxisStatus.Position(0);
    // Stays there: no second execution of the move arrives later.
    WaitUntil([] { return false; }, 300);
    EXPECT_NEAR(AxisStatus.Position(0), start + 10.0f, 0.01f);

    FMain->CommDisconnectClick();
    EXPECT_FALSE(FormCom->Online);
    unsetenv("TQ527_COM1");
}
