// The studio against the simulated controller through the real COM-port transport: connect,
// follow the controller's state, command it, and never run a command twice on a resend.
#include "platform/application.h"
#include "controller/device/commands.h"
#include "controller/core/studiocore.h"
#include "controller/device/devinfo.h"
#include "controller/device/devstatus.h"
#include "controller/device/dispatchrules.h"
#include "editor/windows/tfkdxprog.h"
#include "platform/colors.h"
#include "platform/serial.h"
#include "controller/link/ccomserial.h"
#include "controller/link/serialframe.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"
#include "tests/fixtures/sim_controller.h"
#include "tests/fixtures/sim_device.h"
#include "tests/support/studio_env.h"
#include "tests/support/testutil.h"
#include "tests/support/studio_link.h"
#include "tests/support/serial_gate.h"
#include "tests/support/controls.h"
#include "tests/support/once_judge.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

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
    const PollTrail trail;

    // Connected, identified, and the settings read that the identity starts has run.
    ASSERT_TRUE(ConnectOverCom(sim.Path()));
    EXPECT_TRUE(WaitUntil([] {
        return Control<QLabel>(FMain, "ConnectionStatus")->text().startsWith("Connected to TQ5271 ver.: 1.22");
    }));
    EXPECT_TRUE(WaitUntil([&] { return Count(sim, kCmdReadAxisSettings) >= 4; }, 5000));

    // Polling runs: both status polls keep coming.
    const size_t polls = Count(sim, kCmdStatusPoll);
    ASSERT_TRUE(WaitUntil([&] { return Count(sim, kCmdStatusPoll) >= polls + 3 && Count(sim, kCmdAxisPoll) >= 3; }, 5000));

    // A manual command: its status text, and polling goes on after the acknowledgement.
    ExecutionJudge judge(sim, EnvCore()->Link());
    EnvCore()->Send(ReqDriveCommand(kCmdEnableOn, 0x01));
    ASSERT_TRUE(WaitUntil([] { return Control<QLabel>(FMain, "Label_Status")->text() == "Output EN activated"; }));
    EXPECT_TRUE(WaitUntil([] { return EnvCore()->Link().Status().polling; }));
    EXPECT_TRUE(WaitUntil([] { return EnvCore()->Records().AxisStatus.Status(0) != 0; }, 3000));

    // A relative move whose first frame is lost: resent once, answered, run once.
    const float start = EnvCore()->Records().AxisStatus.Position(0);
    sim.DropRequest(1);
    EnvCore()->Send(ReqMotion(kCmdMoveRelative, 0x01, 10.0f));
    ASSERT_TRUE(
        WaitUntil([] { return Control<QLabel>(FMain, "Label_Status")->text() == "Relative position set"; }, 3000));
    EXPECT_GE(Count(sim, kCmdMoveRelative), 2u); // the lost frame and the resend
    EXPECT_TRUE(WaitUntil([] { return EnvCore()->Link().Status().polling; }));
    // A status and a drive poll sent after the move have been answered: no resend of it is
    // still on its way. The enable and the move ran once, or again only where the protocol
    // allows it, and the controller moved 10 units for each time the move ran.
    ASSERT_TRUE(trail.WaitForLaterPollReplies(2));
    const ExecutionJudge::Verdict verdict = judge.Judge();
    EXPECT_TRUE(verdict.ok) << verdict.report;
    const auto moves = verdict.acceptedByCode.find(kCmdMoveRelative);
    const float moved = 10.0f * float(1 + (moves == verdict.acceptedByCode.end() ? 0 : moves->second));
    EXPECT_TRUE(WaitUntil(
        [&] { return std::fabs(EnvCore()->Records().AxisStatus.Position(0) - (start + moved)) < 0.01f; }, 8000))
        << "position " << EnvCore()->Records().AxisStatus.Position(0);

    UserTrigger(Control<QAction>(FMain, "CommDisconnect"));
    EXPECT_FALSE(EnvCore()->Link().Status().online);
    unsetenv("TQ527_COM1");
}

namespace {
// The studio connected over a COM port to the simulated controller with its whole model,
// polling as a user sees it, with the controller's reply timing set by each test.
class StudioLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = std::make_shared<SimDevice>();
        sim.SetResponder([d = device](const SimController::Payload& r) { return d->Respond(r); });
        ASSERT_TRUE(sim.Start());
        setenv("TQ527_COM1", sim.Path().c_str(), 1);
        FormCom->comSerial->setChecked(true);
        FormCom->ChangeComType();
        FormCom->ComboBox_ComName->setCurrentIndex(0);
        FormCom->ComboBox_Baudrate->setCurrentText(QStringLiteral("57600"));
        EnvCore()->Link().SendObserver = [this](const QByteArray& p, bool) { handed.push_back(Seen::Of(p, NowMs())); };
        EnvCore()->Link().ReceiveObserver = [this](const QByteArray& p) {
            replied.push_back(Seen::Of(
                p, EnvCore()->Link().Serial()->BlockTimeMs() ? EnvCore()->Link().Serial()->BlockTimeMs() : NowMs()));
        };
        trail.emplace();
    }
    void TearDown() override
    {
        trail.reset();
        EnvCore()->Link().SendObserver = nullptr;
        EnvCore()->Link().ReceiveObserver = nullptr;
        UserTrigger(Control<QAction>(FMain, "CommDisconnect"));
        Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Control"));
        FKdxProg->hide();
        unsetenv("TQ527_COM1");
    }
    // Connected, identified, the settings read done and polling on.
    void Connect()
    {
        UserTrigger(Control<QAction>(FMain, "CommConnect"));
        ASSERT_TRUE(
            WaitUntil([] { return EnvCore()->Link().Status().online && EnvCore()->Link().Status().state == 3; }, 5000));
        ASSERT_TRUE(WaitUntil(Idle, 5000));
    }
    static bool Idle()
    {
        return !EnvCore()->SettingsReadPending()
               && EnvCore()->Records().SettingsChainState.Running() == SettingsChain::None
               && !EnvCore()->Link().Waiting() && EnvCore()->Link().Status().polling;
    }
    size_t Count(uint8_t code) const { return ::Count(sim, code); }

    // What the studio handed to the port (a resend is not handed again) and each reply when
    // its block was read, by code (and drive for the settings blocks), on the steady clock.
    struct Seen {
        int key;
        int64_t ms;
        static int Key(const uint8_t* p, size_t n)
        {
            return n == 0 ? -1 : (p[0] << 8) | ((p[0] == 0x32 || p[0] == 0xB2) && n > 1 ? p[1] : 0);
        }
        static Seen Of(const QByteArray& p, int64_t ms)
        {
            return {Key(reinterpret_cast<const uint8_t*>(p.constData()), size_t(p.size())), ms};
        }
    };
    static int64_t NowMs()
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void ClearRequests()
    {
        sim.ClearRequests();
        handed.clear();
        replied.clear();
    }
    // How often the studio sent a command: each time it runs on the controller.
    size_t Handed(uint8_t code) const
    {
        size_t n = 0;
        for (const Seen& h : handed)
            n += (h.key >> 8) == code;
        return n;
    }
    // Each command ran once, or again only where the protocol allows it.
    static void ExpectTakenOnce(const ExecutionJudge& judge)
    {
        const ExecutionJudge::Verdict verdict = judge.Judge();
        EXPECT_TRUE(verdict.ok) << verdict.report;
        std::cout << "Taken again where the protocol allows it: " << verdict.accepted << "\n";
    }
    std::string Codes() const
    {
        std::string t;
        for (const auto& r : sim.Requests())
            t += QString::number(r[0], 16).toStdString() + (r.size() > 1 && (r[0] == 0x32 || r[0] == 0xB2) ? ":" + std::to_string(r[1]) : "") + " ";
        return t;
    }
    bool StatusIsRed() const
    {
        return Control<QLabel>(FMain, "Label_Status")->palette().color(QPalette::WindowText) == QColor(Qt::red);
    }

    MessageBoxRecorder boxes;
    std::shared_ptr<SimDevice> device;
    SimController sim{57600, SimController::Identity{}};
    std::vector<Seen> handed, replied;
    std::optional<PollTrail> trail;
};

uint8_t PollCodeOf(bool editor) { return editor ? 0x0F : 0x0E; }
} // namespace

// A poll reply and a command's reply that come without a gap between them, in any block:
// each command runs once and its chain completes, with the user-register page's polls and
// with the editor's.
TEST_F(StudioLink, RepliesBackToBackLoseNothingAndRepeatNothing)
{
    WorkerStalls stalls(*EnvCore());
    Connect();
    ExecutionJudge judge(sim, EnvCore()->Link());
    judge.Serve(stalls);
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_UserRegs"));
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor's poll" : "user-register page");
        FKdxProg->setVisible(editor);
        SimController::Payload poll(editor ? 49 : 61, 0);
        poll[0] = PollCodeOf(editor);
        sim.SetLeadingReply(poll);
        sim.SetBackToBack(5);
        ASSERT_TRUE(WaitUntil([&] { return Count(PollCodeOf(editor)) > 0; }));
        constexpr int kRounds = 100;
        for (int i = 0; i < kRounds; ++i) {
            ClearRequests();
            Control<QTimer>(FMain, "TimerStatusOff")->stop(); // the texts below stay for the round
            const size_t restoreBoxes = boxes.boxes.size();
            // Now and then the port's worker stalls, holding a reply or after a write.
            if (i % 10 == 3)
                stalls.StallOnNextAnswer();
            if (i % 10 == 8)
                stalls.StallAfterNextWrite();
            UserTrigger(Control<QAction>(FMain, "RestoreDefaultSettings"));
            // The restore's box comes after its reply's handling.
            ASSERT_TRUE(WaitUntil(
                [&] { return Count(0x36) >= 1 && Idle() && size_t(boxes.boxes.size()) > restoreBoxes; }, 5000))
                << i << ": " << Codes() << judge.Recent(10000);
            EXPECT_EQ(Handed(0xE4), 1u) << Codes();
            EXPECT_EQ(Handed(0x32), 4u) << Codes();
            for (uint8_t code : {0x33, 0x34, 0x35, 0x36})
                EXPECT_EQ(Handed(code), 1u) << Codes();
            EXPECT_EQ(boxes.boxes.size(), restoreBoxes + 1) << [&] { // the restore's box, once
                std::string t;
                for (size_t b = restoreBoxes > 0 ? restoreBoxes - 1 : 0; b < size_t(boxes.boxes.size()); ++b)
                    t += boxes.boxes[int(b)].text.toStdString() + " | ";
                return t + Codes() + judge.Recent();
            }();
            EXPECT_EQ(Control<QLabel>(FMain, "Label_Status")->text(), "Settings read from device");

            ClearRequests();
            Control<QTimer>(FMain, "TimerStatusOff")->stop();
            const size_t saveBoxes = boxes.boxes.size();
            UserTrigger(Control<QAction>(FMain, "SaveSettings"));
            // The write's box comes after its last reply's handling.
            ASSERT_TRUE(
                WaitUntil([&] { return Count(0xB5) >= 1 && Idle() && size_t(boxes.boxes.size()) > saveBoxes; }, 5000))
                << i << ": " << Codes() << judge.Recent(10000);
            EXPECT_EQ(boxes.boxes.size(), saveBoxes + 1); // the write's box, once
            EXPECT_EQ(Handed(0xB2), 4u) << Codes();
            for (uint8_t code : {0xB3, 0xB4, 0xB5})
                EXPECT_EQ(Handed(code), 1u) << Codes();
            EXPECT_EQ(Control<QLabel>(FMain, "Label_Status")->text(), "Settings saved to device ");
            if (HasFailure())
                return;
        }
        sim.SetLeadingReply({});
        sim.SetBackToBack(0);
    }
    ASSERT_TRUE(trail->WaitForLaterPollReplies()) << Codes();
    ExpectTakenOnce(judge);
    EXPECT_GT(stalls.Stalls(), 0);
}

// A controller that answers 80 ms late is still within the resend period: nothing is sent
// twice, and a read runs its eight requests once.
TEST_F(StudioLink, LateRepliesAreNotResent)
{
    sim.SetReplyDelay(80);
    Connect();
    ExecutionJudge judge(sim, EnvCore()->Link());
    for (int i = 0; i < 5; ++i) {
        ClearRequests();
        Control<QTimer>(FMain, "TimerStatusOff")->stop();
        EnvCore()->Send(ReqDriveCommand(kCmdEnableOn, 0x01));
        ASSERT_TRUE(WaitUntil(
            [] { return Control<QLabel>(FMain, "Label_Status")->text() == "Output EN activated" && Idle(); }));
        EXPECT_EQ(Handed(kCmdEnableOn), 1u) << Codes();
        Control<QLabel>(FMain, "Label_Status")->setText(QStringLiteral("..."));
    }
    ClearRequests();
    UserTrigger(Control<QAction>(FMain, "LoadSettings"));
    ASSERT_TRUE(WaitUntil([&] { return Count(0x36) >= 1 && Idle(); }, 5000));
    EXPECT_EQ(Handed(0x32), 4u) << Codes();
    EXPECT_EQ(Handed(0x33) + Handed(0x34) + Handed(0x35), 3u) << Codes();
    // A resend still on its way, or a repeated reply that would start a step again, comes
    // before the reply to a later poll.
    ASSERT_TRUE(trail->WaitForLaterPollReplies()) << Codes();
    EXPECT_EQ(Handed(0x32), 4u) << Codes();
    ExpectTakenOnce(judge);
}

// A reply so late that the request was resent comes twice: the chain's next step runs once.
TEST_F(StudioLink, ARepeatedChainReplyDoesNotRunItsStepAgain)
{
    WorkerStalls stalls(*EnvCore());
    Connect();
    ExecutionJudge judge(sim, EnvCore()->Link());
    judge.Serve(stalls);
    sim.SetReplyDelay(130);
    ClearRequests();
    const size_t shown = boxes.boxes.size();
    // The port's worker stalls holding the first reply, as a busy machine may hold it.
    stalls.StallOnNextAnswer();
    UserTrigger(Control<QAction>(FMain, "SaveSettings"));
    ASSERT_TRUE(WaitUntil([&] { return Count(0xB5) >= 1 && Idle(); }, 8000)) << Codes();
    // The late repeats of the replies to the requests that were resent come in before the
    // reply to a later poll. Some were resent (the replies come after the period).
    ASSERT_TRUE(trail->WaitForLaterPollReplies()) << Codes();
    size_t repeats = 0;
    for (uint8_t code : {0xB2, 0xB3, 0xB4, 0xB5})
        repeats += Count(code) - std::min(Count(code), Handed(code));
    EXPECT_GT(repeats, 0u) << Codes();
    // Never a whole second chain: each step was sent once.
    for (uint8_t code : {0xB3, 0xB4, 0xB5})
        EXPECT_EQ(Handed(code), 1u) << Codes();
    EXPECT_EQ(Handed(0xB2), 4u) << Codes();
    EXPECT_EQ(boxes.boxes.size(), shown + 1) << Codes(); // the end's box once
    sim.SetReplyDelay(0);
    ExpectTakenOnce(judge);
    EXPECT_EQ(stalls.Stalls(), 1);
}

// A request the controller never answers: after its resends the status line names it in
// red; a read that stops so is reported as not finished.
TEST_F(StudioLink, AGivenUpWaitIsReported)
{
    Connect();
    sim.SetSilent(true);
    Control<QTimer>(FMain, "TimerStatusOff")->stop();
    EnvCore()->Send(ReqDriveCommand(kCmdEnableOn, 0x01));
    ASSERT_TRUE(WaitUntil([] { return EnvCore()->Link().Status().wait == 2; }));
    EXPECT_EQ(Control<QLabel>(FMain, "Label_Status")->text(), "The controller did not answer request 0x94");
    EXPECT_TRUE(StatusIsRed());
    EXPECT_TRUE(EnvCore()->Link().Status().polling);

    sim.SetSilent(false);
    ASSERT_TRUE(WaitUntil(Idle));
    sim.SetResponder([d = device](const SimController::Payload& r) -> std::optional<SimController::Payload> {
        if (!r.empty() && r[0] == 0x34)
            return std::nullopt;
        return d->Respond(r);
    });
    Control<QTimer>(FMain, "TimerStatusOff")->stop();
    UserTrigger(Control<QAction>(FMain, "LoadSettings"));
    ASSERT_TRUE(WaitUntil([] { return EnvCore()->Link().Status().wait == 2; }));
    EXPECT_EQ(Control<QLabel>(FMain, "Label_Status")->text(),
              "The controller did not answer request 0x34. The settings read did not finish.");
    EXPECT_TRUE(StatusIsRed());
    EXPECT_EQ(EnvCore()->Records().SettingsChainState.Running(), SettingsChain::None);
    FMain->TimerStatusOffTimer();
    EXPECT_FALSE(StatusIsRed());
}

// The cable is pulled while the settings are written: the write is reported as not finished.
TEST_F(StudioLink, APulledCableDuringAWriteIsReported)
{
    Connect();
    sim.ClearRequests();
    sim.PullCableAfter(3);
    Control<QTimer>(FMain, "TimerStatusOff")->stop();
    UserTrigger(Control<QAction>(FMain, "SaveSettings"));
    ASSERT_TRUE(WaitUntil([] { return !EnvCore()->Link().Status().online; }, 5000));
    EXPECT_EQ(Control<QLabel>(FMain, "Label_Status")->text(), "The settings write did not finish.");
    EXPECT_TRUE(StatusIsRed());
    EXPECT_EQ(Count(0xB2), 3u);
    EXPECT_EQ(FormCom->Edit_ConnectStatus->text(), "Disconnected");
}

// A reply cut at a block's edge waits for its rest; a half frame whose rest never comes is
// dropped and what follows is read.
TEST_F(StudioLink, CutFramesAreJoinedOrDropped)
{
    Connect();
    {
        ExecutionJudge judge(sim, EnvCore()->Link());
        sim.CutNextReply(3, 15);
        Control<QTimer>(FMain, "TimerStatusOff")->stop();
        EnvCore()->Send(ReqDriveCommand(kCmdEnableOn, 0x01));
        ASSERT_TRUE(WaitUntil(
            [] { return Control<QLabel>(FMain, "Label_Status")->text() == "Output EN activated" && Idle(); }));
        EXPECT_EQ(Handed(kCmdEnableOn), 1u);
        ASSERT_TRUE(trail->WaitForLaterPollReplies()) << Codes();
        ExpectTakenOnce(judge);
    }

    sim.CutNextReply(2, -1);
    Control<QTimer>(FMain, "TimerStatusOff")->stop();
    EnvCore()->Send(ReqDriveCommand(kCmdEnableOff, 0x01)); // its reply is lost: resent, answered
    ASSERT_TRUE(
        WaitUntil([] { return Control<QLabel>(FMain, "Label_Status")->text() == "Output EN deactivated" && Idle(); }));
    EXPECT_GE(Count(kCmdEnableOff), 2u);
    EXPECT_EQ(Handed(kCmdEnableOff), 1u);
}

// The reply to a command comes at once, but the port's worker is held up handing it over until
// the resend falls due (a busy machine). The reply is waited for, not resent: the controller
// runs the command once.
TEST_F(StudioLink, AReplyStillBeingHandedOverIsNotResent)
{
    WorkerGate taken, posted;
    // The port object's callback may change only while its port is closed.
    SerialPortObject().SetCallback([&](Tserial_event* p, int code) {
        const QByteArray block =
            code == Tserial_event::SERIAL_DATA_ARRIVAL ? QByteArray(p->RxBuffer(), p->RxCount()) : QByteArray();
        if (!block.isEmpty())
            taken.Pass(block);
        EnvCore()->Link().Serial()->SerialEvent(p, code);
        if (!block.isEmpty())
            posted.Pass(block);
    });
    struct Restore {
        WorkerGate& taken;
        WorkerGate& posted;
        ~Restore()
        {
            taken.Release();
            posted.Release();
            UserTrigger(Control<QAction>(FMain, "CommDisconnect"));
            SerialPortObject().SetCallback(
                [](Tserial_event* p, int code) { EnvCore()->Link().Serial()->SerialEvent(p, code); });
            Control<QCheckBox>(FMain, "Cb_SetToM1")->setChecked(false);
        }
    } restore{taken, posted};
    Connect();
    ExecutionJudge judge(sim, EnvCore()->Link());
    // The block that holds the enable command's reply frame.
    const auto enableReply = [](const QByteArray& b) {
        const auto* p = reinterpret_cast<const uint8_t*>(b.constData());
        for (int i = 0; i + 2 < b.size(); ++i) {
            const int n = p[i + 1] + 4;
            if (p[i + 2] == kCmdEnableOn && i + n <= b.size() && CheckSerialFrame(p + i, size_t(n)))
                return true;
        }
        return false;
    };
    ClearRequests();
    Control<QTimer>(FMain, "TimerStatusOff")->stop();
    Control<QCheckBox>(FMain, "Cb_SetToM1")->setChecked(true);
    taken.Arm(enableReply);
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_EnableON"), Qt::LeftButton);
    ASSERT_TRUE(taken.WaitStopped()) << Codes();

    // The resend falls due while the worker holds the reply: it is put off, not sent.
    // Decided once its period has run out on the link's clock since the request was written.
    const int64_t writtenAt = EnvCore()->Link().Serial()->LastWriteDoneMs();
    const bool decided = WaitUntil([writtenAt] { return EnvCore()->Link().Clock().NowMs() - writtenAt > 150; });
    // The worker finishes the hand-over before the UI thread looks again.
    posted.Arm(enableReply);
    taken.Release();
    ASSERT_TRUE(posted.WaitStopped()) << Codes();
    posted.Release();
    ASSERT_TRUE(decided) << Codes();
    ASSERT_TRUE(WaitUntil([] {
        return Control<QLabel>(FMain, "Label_Status")->text() == "Output EN activated" && Idle();
    })) << Codes();
    ASSERT_TRUE(trail->WaitForLaterPollReplies()) << Codes();
    ExpectTakenOnce(judge);
    EXPECT_EQ(Handed(kCmdEnableOn), 1u) << Codes();
}
