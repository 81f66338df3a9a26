// The studio against the simulated controller, without a transport: every request that
// leaves the connection object is answered by the model and the reply dispatched, the way a
// transport hands it over after the sender returned.
#include "studio/device/commands.h"
#include "studio/core/studiocore.h"
#include "studio/device/devinfo.h"
#include "studio/device/devstatus.h"
#include "platform/colors.h"
#include "tests/studio/windows/studio_fixture.h"
#include "tests/fixtures/sim_device.h"
#include "tests/support/controls.h"
#include "tests/support/quiet_link.h"

#include <QLineEdit>
#include <deque>

namespace {
class Loop : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        sim.SetClock([this] { return now; });
        ConnectQuietly(Studio->Link);
        Studio->Link.SendObserver = [this](const QByteArray& p, bool) { queue.emplace_back(p.begin(), p.end()); };
    }
    void Drain()
    {
        while (!queue.empty()) {
            const std::vector<uint8_t> request = queue.front();
            queue.pop_front();
            if (auto reply = sim.Respond(request))
                Reply(*reply);
        }
    }
    void Command(const Request& r)
    {
        Studio->Send(r);
        EXPECT_FALSE(Polling());
        Drain();
        EXPECT_TRUE(Polling());
    }
    void PollRotation()
    {
        for (int i = 0; i < 2 && Polling(); ++i) {
            Studio->PollStep();
            Drain();
        }
    }

    SimDevice sim;
    double now = 10;
    std::deque<std::vector<uint8_t>> queue;
};
} // namespace

TEST_F(Loop, RecordsFollowTheController)
{
    Command(ReqDeviceInfo());
    EXPECT_EQ(Studio->Device.DevInfo.Name, "TQ5271");
    // The identity starts the settings read, which runs its whole chain.
    EXPECT_EQ(sim.ReceivedCount(kCmdReadAxisSettings), 4);
    for (uint8_t code :
         {kCmdReadInputSettings, kCmdReadAnalogSettings, kCmdReadCommSettings, kCmdReadProgStartSettings})
        EXPECT_EQ(sim.ReceivedCount(code), 1) << int(code);
    EXPECT_EQ(Status(), "Settings read from device");

    Command(ReqDriveCommand(kCmdEnableOn, 0x01));
    EXPECT_EQ(Status(), "Output EN activated");
    PollRotation();
    EXPECT_EQ(Studio->Device.AxisStatus.Status(0), 1);
    EXPECT_TRUE(Studio->Device.DevStatus.DriveEnable(0));

    Command(ReqMotion(kCmdSpeedAbsolute, 0x01, 20.0f));
    EXPECT_EQ(Status(), "WARNING: Limited to a maximum speed of the axes:1");
    EXPECT_EQ(WidgetColor(Control<QLineEdit>(FMain, "Disp_M1speed")), ColorFromBGR(0x667CFD));
    now += 2.0;
    PollRotation();
    EXPECT_EQ(Studio->Device.AxisStatus.Status(0), 2);
    EXPECT_FLOAT_EQ(Studio->Device.AxisStatus.Speed(0), 10.0f);
    EXPECT_FLOAT_EQ(Studio->Device.AxisStatus.Position(0), 20.0f);
    EXPECT_EQ(Studio->Device.DevStatus.EncoderCount(0), 20000);

    Command(ReqDriveCommand(kCmdStop, 0x0F));
    now += 1.0;
    PollRotation();
    EXPECT_EQ(Studio->Device.AxisStatus.Speed(0), 0.0f);
    EXPECT_FLOAT_EQ(Studio->Device.AxisStatus.Position(0), 20.0f);

    // Each command reached the controller once.
    EXPECT_EQ(sim.ReceivedCount(kCmdEnableOn), 1);
    EXPECT_EQ(sim.ReceivedCount(kCmdSpeedAbsolute), 1);
    EXPECT_EQ(sim.ReceivedCount(kCmdStop), 1);
}
