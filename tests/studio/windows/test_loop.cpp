// The studio against the simulated controller, without a transport: every request that
// leaves the connection object is answered by the model and the reply dispatched, the way a
// transport hands it over after the sender returned.
#include "common/byteorder.h"
#include "controller/device/commands.h"
#include "controller/core/studiocore.h"
#include "controller/device/devinfo.h"
#include "controller/device/devstatus.h"
#include "platform/colors.h"
#include "tests/studio/windows/studio_fixture.h"
#include "tests/fixtures/sim_device.h"
#include "tests/support/controls.h"
#include "tests/support/quiet_link.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <deque>

namespace {
class Loop : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        sim.SetClock([this] { return now; });
        ConnectQuietly(EnvCore()->Link());
        EnvCore()->Link().SendObserver = [this](const QByteArray& p, bool) { queue.emplace_back(p.begin(), p.end()); };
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
        EnvCore()->Send(r);
        EXPECT_FALSE(Polling());
        Drain();
        EXPECT_TRUE(Polling());
    }
    void PollRotation()
    {
        for (int i = 0; i < 2 && Polling(); ++i) {
            EnvCore()->PollStep();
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
    EXPECT_EQ(EnvCore()->Records().DevInfo.Name, "TQ5271");
    // The identity starts the settings read, which runs its whole chain.
    EXPECT_EQ(sim.ReceivedCount(kCmdReadAxisSettings), 4);
    for (uint8_t code :
         {kCmdReadInputSettings, kCmdReadAnalogSettings, kCmdReadCommSettings, kCmdReadProgStartSettings})
        EXPECT_EQ(sim.ReceivedCount(code), 1) << int(code);
    EXPECT_EQ(Status(), "Settings read from device");

    Command(ReqDriveCommand(kCmdEnableOn, 0x01));
    EXPECT_EQ(Status(), "Output EN activated");
    PollRotation();
    EXPECT_EQ(EnvCore()->Records().AxisStatus.Status(0), 1);
    EXPECT_TRUE(EnvCore()->Records().DevStatus.DriveEnable(0));

    Command(ReqMotion(kCmdSpeedAbsolute, 0x01, 20.0f));
    EXPECT_EQ(Status(), "WARNING: Limited to a maximum speed of the axes:1");
    EXPECT_EQ(WidgetColor(Control<QLineEdit>(FMain, "Disp_M1speed")), ColorFromBGR(0x667CFD));
    now += 2.0;
    PollRotation();
    EXPECT_EQ(EnvCore()->Records().AxisStatus.Status(0), 2);
    EXPECT_FLOAT_EQ(EnvCore()->Records().AxisStatus.Speed(0), 10.0f);
    EXPECT_FLOAT_EQ(EnvCore()->Records().AxisStatus.Position(0), 20.0f);
    EXPECT_EQ(EnvCore()->Records().DevStatus.EncoderCount(0), 20000);

    Command(ReqDriveCommand(kCmdStop, 0x0F));
    now += 1.0;
    PollRotation();
    EXPECT_EQ(EnvCore()->Records().AxisStatus.Speed(0), 0.0f);
    EXPECT_FLOAT_EQ(EnvCore()->Records().AxisStatus.Position(0), 20.0f);

    // Each command reached the controller once.
    EXPECT_EQ(sim.ReceivedCount(kCmdEnableOn), 1);
    EXPECT_EQ(sim.ReceivedCount(kCmdSpeedAbsolute), 1);
    EXPECT_EQ(sim.ReceivedCount(kCmdStop), 1);
}

// A language switch changes texts only: the configuration read from the controller is what
// "Send to device" writes back after it, byte for byte.
TEST_F(Loop, LanguageSwitchKeepsTheConfigurationRead)
{
    for (int d = 0; d < 4; ++d) {
        uint8_t* b = sim.AxisBlocks[d].data();
        b[0] = uint8_t(d + 1);                  // Unit
        WriteF32LE(2.5f * float(d + 1), b + 1); // Gear
        WriteF32LE(11.0f + float(d), b + 5);    // Acc, Dec, Vel: no parameter of their own
        WriteF32LE(12.0f, b + 9);
        WriteF32LE(13.0f, b + 13);
        WriteU16LE(uint16_t(400 * (d + 1)), b + 17); // MotResol
        WriteU16LE(uint16_t(1000 + d), b + 19);      // EncResol
        WriteU16LE(uint16_t(30000 + d), b + 21);     // EncOffset
        for (int i = 23; i <= 28; ++i)
            b[i] = uint8_t((d + i) % 3);
        b[29] = uint8_t(200 + d); // Kp
    }
    for (int i = 0; i < 20; ++i) {
        sim.InputBlocks[size_t(3 * i)] = uint8_t(i % 6);
        sim.InputBlocks[size_t(3 * i + 1)] = uint8_t(i % 2);
        sim.InputBlocks[size_t(3 * i + 2)] = uint8_t(i);
    }
    const float analog[4] = {-12.5f, 250.25f, 1.125f, 9999.5f};
    for (int i = 0; i < 4; ++i)
        WriteF32LE(analog[i], sim.AnalogBlocks.data() + 4 * i);
    WriteU32LE(19200, sim.CommBlocks.data());
    sim.CommBlocks[4] = 17;
    WriteU32LE(115200, sim.CommBlocks.data() + 5);
    sim.CommBlocks[9] = 99;
    const auto axis = sim.AxisBlocks;
    const auto inputs = sim.InputBlocks;
    const auto analogBlocks = sim.AnalogBlocks;
    const auto comm = sim.CommBlocks;

    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Config"));
    UserClick(Control<QPushButton>(FMain, "Btn_ReadParamFromDevice"));
    Drain();
    ASSERT_EQ(sim.ReceivedCount(kCmdReadProgStartSettings), 1);

    // To Polish and back, as the language box is used; English again for the tests after this.
    auto* language = Control<QComboBox>(FMain, "siLangCombo1");
    EnglishAfter english{language};
    QTest::keyClick(language, Qt::Key_Up);
    EXPECT_EQ(language->currentIndex(), 0);
    sim.FactoryDefaults(); // what the controller holds now is the write's alone
    UserTrigger(Control<QAction>(FMain, "SaveSettings"));
    Drain();
    QTest::keyClick(language, Qt::Key_Down);
    ASSERT_EQ(language->currentIndex(), 1);
    EXPECT_EQ(sim.AxisBlocks, axis);
    EXPECT_EQ(sim.InputBlocks, inputs);
    EXPECT_EQ(sim.AnalogBlocks, analogBlocks);
    EXPECT_EQ(sim.CommBlocks, comm);

    // Once more after the switch back.
    sim.FactoryDefaults();
    UserTrigger(Control<QAction>(FMain, "SaveSettings"));
    Drain();
    EXPECT_EQ(sim.AxisBlocks, axis);
    EXPECT_EQ(sim.CommBlocks, comm);
}
