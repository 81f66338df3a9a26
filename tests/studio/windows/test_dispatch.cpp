// The reply dispatcher: actions, status texts, the acknowledgement rule and the boxes.
#include "tests/support/studiocore_access.h"
#include "common/byteorder.h"
#include "platform/colors.h"
#include "platform/radiogroup.h"
#include "controller/device/commands.h"
#include "controller/core/studiocore.h"
#include "controller/device/devinfo.h"
#include "controller/device/devstatus.h"
#include "controller/device/watch.h"
#include "tests/studio/windows/studio_fixture.h"
#include "tests/support/controls.h"
#include "tests/support/quiet_link.h"
#include "tests/support/testutil.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <cstring>

namespace {
class Dispatch : public StudioTest {};

std::vector<uint8_t> DeviceInfoReply(float firmware, const char* description = "Test unit")
{
    auto p = Payload({0x00});
    WriteF32LE(firmware, p.data() + 1);
    std::memcpy(p.data() + 5, "TQ5271", 6);
    std::memcpy(p.data() + 21, description, std::strlen(description));
    WriteF32LE(1.0f, p.data() + 53);
    return std::vector<uint8_t>(p.begin(), p.end());
}

const QColor kWarnRed = ColorFromBGR(0x667CFD);
const QColor kFieldWhite(255, 255, 255);
} // namespace

TEST_F(Dispatch, ReplyTable)
{
    constexpr int kNone = -1; // no command waits
    const struct {
        const char* reply;
        bool pollingBefore;
        int waiting;        // code of the request waiting for its acknowledgement
        const char* status; // "..." when the reply writes none
        bool ackEnded;
        bool pollingAfter;
        bool box = false; // the settings transfer's box (B5, E4 on any page)
    } rows[] = {
        // Poll replies never end a command's wait and leave polling as it is.
        {"0A", false, 0x94, "...", false, false},
        {"0A", true, kNone, "...", false, true},
        {"0B", false, 0x94, "...", false, false},
        {"0E", false, 0x99, "...", false, false},
        {"0F", false, 0x99, "...", false, false},
        {"0E", false, 0x0E, "...", false, false},
        // A chain's reply sends its next request, which waits in its turn.
        {"32 00", false, 0x32, "...", false, false},
        {"33", false, 0x33, "...", false, false},
        {"35", false, 0x35, "...", false, false},
        {"B2 01", false, 0xB2, "...", false, false},
        {"B4", false, 0xB4, "...", false, false},
        {"E4", false, 0xE4, "Restore factory settings", false, false, true},
        // A chain's reply that ends it (a drive outside the chain) ends its wait.
        {"32 07", false, 0x32, "...", true, true},
        // The command's own reply ends its wait and restarts polling.
        {"94", false, 0x94, "Output EN activated", true, true},
        {"95", false, 0x95, "Output EN deactivated", true, true},
        {"96", false, 0x96, "Driver stop", true, true},
        {"97", false, 0x97, "Position reset", true, true},
        {"98 05", false, 0x98, "WARNING: Exceeded the maximum speed of the axes:1 3", true, true},
        {"98 00", false, 0x98, "Motion parameters set", true, true},
        {"99", false, 0x99, "Relative position set", true, true},
        {"9A", false, 0x9A, "Absolute position set", true, true},
        {"9B 00", false, 0x9B, "Absolute velocity set", true, true},
        {"9B 06", false, 0x9B, "WARNING: Limited to a maximum speed of the axes: 2 3", true, true},
        {"9C 00", false, 0x9C, "Relative velocity set", true, true},
        {"9C 0F", false, 0x9C, "WARNING: Limited to a maximum speed of the axes:1 2 3 4", true, true},
        {"9D 00", false, 0x9D, "Homing set", true, true},
        {"9D 08", false, 0x9D, "WARNING: Limited to a maximum speed of the axes: 4", true, true},
        {"8C", false, 0x8C, "Input simulation", true, true},
        {"8D", false, 0x8D, "Output simulation", true, true},
        {"8E", false, 0x8E, "User register set", true, true},
        {"36", false, 0x36, "Settings read from device", true, true},
        {"B5", false, 0xB5, "Settings saved to device ", true, true, true},
        {"B6", false, 0xB6, "Saved", true, true},
        {"BC 0000", false, 0xBC, "...", true, true},
        {"BF", false, 0xBF, "...", true, true},
        {"C0", false, 0xC0, "...", true, true},
        // Another command's reply leaves the wait alone.
        {"55", false, 0x99, "...", false, false},
        {"95", true, 0x99, "Output EN deactivated", false, true},
        {"0F", true, 0x99, "...", false, true},
        {"94", true, 0x94, "Output EN activated", true, true},
        // No wait: a reply of the acknowledgement class brings polling back.
        {"55", false, kNone, "...", false, true},
        {"0E", false, kNone, "...", false, true},
        {"94", false, kNone, "Output EN activated", false, true},
        {"0A", false, kNone, "...", false, false},
        {"B4", false, kNone, "...", false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.reply);
        Renew();
        if (r.waiting != kNone) {
            // The request that waits leaves over a link that is online.
            ConnectQuietly(EnvCore()->Link());
            EnvCore()->Link().SendCmd(uint8_t(r.waiting));
            sent.clear();
            log.clear();
        }
        if (r.pollingBefore)
            EnvCore()->Link().ResumePolling();
        Reply(r.reply);
        EXPECT_EQ(Status(), r.status);
        EXPECT_EQ(AckEnded(), r.ackEnded);
        EXPECT_EQ(Polling(), r.pollingAfter);
        // The timer runs from a text set, for its whole period.
        EXPECT_EQ(Control<QTimer>(FMain, "TimerStatusOff")->isActive(), QString(r.status) != "...");
        EXPECT_TRUE(log.contains(QStringLiteral("upload")));
        EXPECT_EQ(boxes.size(), r.box ? 1u : 0u);
    }
}

TEST_F(Dispatch, StatusTimerRunsItsWholePeriodFromEachText)
{
    QTimer* timer = Control<QTimer>(FMain, "TimerStatusOff");
    Reply("94");
    const int first = timer->remainingTime();
    ASSERT_TRUE(WaitUntil([&] { return timer->remainingTime() < first - 50; }, 1000));
    // A reply without a text leaves the period as it runs; a new text starts it anew.
    const int before = timer->remainingTime();
    Reply("0A");
    EXPECT_LE(timer->remainingTime(), before);
    Reply("95");
    EXPECT_GT(timer->remainingTime(), before);
    EXPECT_EQ(Status(), "Output EN deactivated");
    FMain->TimerStatusOffTimer();
    EXPECT_EQ(Status(), "...");
}

TEST_F(Dispatch, LimitedDrivesAreMarked)
{
    ResetWidgetColor(Control<QLineEdit>(FMain, "Edit_currVdest"));
    Reply("98 00");
    EXPECT_NE(WidgetColor(Control<QLineEdit>(FMain, "Edit_currVdest")), kWarnRed);
    Reply("98 05");
    EXPECT_EQ(WidgetColor(Control<QLineEdit>(FMain, "Edit_currVdest")), kWarnRed);

    QLineEdit* speed[] = {Control<QLineEdit>(FMain, "Disp_M1speed"), Control<QLineEdit>(FMain, "Disp_M2speed"),
                          Control<QLineEdit>(FMain, "Disp_M3speed"), Control<QLineEdit>(FMain, "Disp_M4speed")};
    Reply("9C 06");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(WidgetColor(speed[i]), i == 1 || i == 2 ? kWarnRed : kFieldWhite) << i;
    Reply("9B 00");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(WidgetColor(speed[i]), kFieldWhite) << i;
    EXPECT_EQ(TFMain::AxesText(15), "1 2 3 4");
    EXPECT_EQ(TFMain::AxesText(6), " 2 3");
    EXPECT_EQ(TFMain::AxesText(0), "");
}

TEST_F(Dispatch, DeviceInformationOverUsb)
{
    const QColor panel = WidgetColor(Control<QLabel>(FMain, "ConnectionStatus"));
    Reply(DeviceInfoReply(1.21f));
    EXPECT_EQ(EnvCore()->Records().DevInfo.Name, "TQ5271");
    EXPECT_EQ(Control<QLabel>(FMain, "ConnectionStatus")->text(), "Connected to TQ5271 ver.: 1.21  (Test unit)");
    EXPECT_EQ(WidgetColor(Control<QLabel>(FMain, "ConnectionStatus")), panel);
    // The action (the settings read), the upload window, then the box. The read's first
    // request waits for its own reply: polling stays off while the chain runs.
    EXPECT_EQ(log, QStringList({"send 32", "upload", "box"}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload, QByteArray::fromHex("3200"));
    EXPECT_TRUE(sent[0].wait);
    EXPECT_FALSE(Polling());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "The device has an older version of the firmware. It is strongly recommended to update it.");
    EXPECT_EQ(boxes[0].caption, "Firmware version:");
    EXPECT_EQ(boxes[0].icon(), unsigned(MB_ICONWARNING));

    boxes.clear();
    Reply(DeviceInfoReply(1.22f));
    EXPECT_TRUE(boxes.empty());
    Reply(DeviceInfoReply(std::nanf("")));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Dispatch, DeviceInformationBeforeTheComLinkIsOnline)
{
    EnvCore()->Link().Configure({QStringLiteral("COM1")}, {57600}, true);
    Reply(DeviceInfoReply(1.22f));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(EnvCore()->SettingsReadPending());
    ASSERT_TRUE(Polling());

    // Polls while offline (dropped by the link) go on; the read waits for the link.
    EnvCore()->PollStep();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(uint8_t(sent[0].payload[0]), 0x0A);

    ConnectQuietly(EnvCore()->Link());
    EnvCore()->PollStep();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].payload, QByteArray::fromHex("3200"));
    EXPECT_TRUE(sent[1].wait);
    EXPECT_FALSE(EnvCore()->SettingsReadPending());
    EnvCore()->PollStep();
    EXPECT_EQ(uint8_t(sent[2].payload[0]), 0x0B);
    EXPECT_EQ(sent.size(), 3u);

    // Online already: the read starts at once.
    Reply(DeviceInfoReply(1.22f));
    EXPECT_EQ(sent.back().payload, QByteArray::fromHex("3200"));
    EXPECT_FALSE(EnvCore()->SettingsReadPending());
}

TEST_F(Dispatch, StartedProgramIsComparedWithTheEditorsText)
{
    StudioCoreTestAccess::ProgramCrc(*EnvCore()) = 0x1111;
    // No compiler: nothing to compare, no box.
    Reply("BE 0000");
    Reply("BE 4B37");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(EnvCore()->ProgramCrc(), 0x1111);

    EnvCore()->SetSilentCompiler([] { return SilentCompileResult{true, true, 0x374B}; });
    Reply("BE 4B37");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(EnvCore()->ProgramCrc(), 0x374B);
    // The start command stopped polling and waits.
    ConnectQuietly(EnvCore()->Link());
    EnvCore()->Link().SendCmd(0xBE);
    Reply("BE 0000");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The program in the device memory is different from the current one.");
    EXPECT_EQ(boxes[0].caption, "Program");
    EXPECT_EQ(boxes[0].icon(), unsigned(MB_ICONINFORMATION));
    EXPECT_EQ(log.mid(log.size() - 3), QStringList({"upload", "ack", "box"}));

    // A text that does not compile compares with the last clean compile.
    boxes.clear();
    EnvCore()->SetSilentCompiler([] { return SilentCompileResult{true, false, 0}; });
    Reply("BE 4B37");
    EXPECT_TRUE(boxes.empty());
    Reply("BE 4C37");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(EnvCore()->ProgramCrc(), 0x374B);
}

// After the "program differs" box the window the program was started from is in front again,
// whichever window the box's closing brought forward.
TEST_F(Dispatch, TheWindowThatStartedTheProgramIsInFrontAfterTheDifferBox)
{
    struct Case {
        const char* from;
        QWidget* window; // where Start is pressed
        QWidget* other;  // the window that comes forward as the box closes
    };
    const Case cases[] = {{"editor", FKdxProg, FMain}, {"main window", FMain, FKdxProg}};
    core->SetSilentCompiler([] { return SilentCompileResult{true, true, 0x374B}; });
    ConnectQuietly(core->Link());
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Program"));
    // The start mode in which Start sends at once (a settings read may have left another).
    Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->Item(0)->click();
    FKdxProg->show();
    // The controller's status reply shows a stopped program (not what an earlier test's reply
    // left in the editor): Start is enabled.
    Reply(std::vector<uint8_t>{0x0A});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        QWidget* other = c.other;
        const MessageBoxHook previous = SetMessageBoxHook([&](const MessageBoxRequest& r) {
            boxes.push_back(r);
            other->raise();
            other->activateWindow();
            EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == other; }));
            return IDOK;
        });
        boxes.clear();
        c.window->activateWindow();
        ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == c.window; }));
        auto* start = Control<QPushButton>(c.window, "Btn_Prog_Start");
        ASSERT_TRUE(WaitUntil([&] { return start->isEnabled(); }));
        sent.clear();
        QTest::mouseClick(start, Qt::LeftButton);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(uint8_t(sent[0].payload[0]), 0xBE);
        Reply("BE 0000");
        SetMessageBoxHook(previous);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "The program in the device memory is different from the current one.");
        EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == c.window; }));
    }
    DisconnectQuietly(core->Link());
}

TEST_F(Dispatch, RecordsFollowTheirReplies)
{
    auto status = Payload({0x0A});
    for (int i = 1; i < 63; ++i)
        status[size_t(i)] = uint8_t(i);
    Reply(std::vector<uint8_t>(status.begin(), status.end()));
    EXPECT_EQ(std::memcmp(EnvCore()->Records().DevStatus.Bytes, status.data() + 1, 62), 0);

    auto axes = Payload({0x0B, 4});
    WriteF32LE(-2.5f, axes.data() + 2);
    Reply(std::vector<uint8_t>(axes.begin(), axes.end()));
    EXPECT_EQ(EnvCore()->Records().AxisStatus.Status(0), 4);
    EXPECT_EQ(EnvCore()->Records().AxisStatus.Speed(0), -2.5f);

    auto watch = Payload({0x0F});
    WriteF32LE(3.25f, watch.data() + 1 + 4 * 11);
    Reply(std::vector<uint8_t>(watch.begin(), watch.end()));
    EXPECT_EQ(EnvCore()->Records().WatchValues[11], 3.25f);
    EXPECT_EQ(EnvCore()->Records().WatchValues[0], 0.0f);
}

TEST_F(Dispatch, RequestsLeaveThroughTheSenderOfTheirKind)
{
    const int16_t jog[4] = {1, 2, 3, 4};
    const Request requests[] = {ReqStatusPoll(jog),  ReqMotion(kCmdMoveRelative, 1, 2.0f), ReqDeviceInfo(),
                                ReqStepNext(),       ReqDriveCommand(kCmdEnableOn, 6),     ReqProgramStart(2, 0),
                                ReqClearBreakpoint()};
    for (const Request& r : requests) {
        SCOPED_TRACE(int(r.Code()));
        sent.clear();
        EnvCore()->Link().ResumePolling();
        EnvCore()->Send(r);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].payload, QByteArray(reinterpret_cast<const char*>(r.bytes), r.length));
        EXPECT_EQ(sent[0].wait, r.kind != SendKind::Data && r.kind != SendKind::CmdNoAck);
        EXPECT_EQ(Polling(), r.kind == SendKind::Data);
        EXPECT_EQ(EnvCore()->Link().Status().waitCode, sent[0].wait ? r.Code() : EnvCore()->Link().Status().waitCode);
    }
}
