// The link's rules in memory: the studio's windows over a fake COM port and a virtual clock,
// with the controller model behind it answering after a delay and losing requests or replies
// by rule. The user's controls start everything (the top-bar STOP, "Send to device", "Read
// from device", the upload window's "Send"); the virtual time runs the link's timers.
#include "tests/support/studiocore_access.h"
#include "editor/online/tformupload.h"
#include "language/compiler.h"
#include "controller/device/devinfo.h"
#include "tests/studio/windows/memory_fixture.h"
#include "tests/support/fake_link.h"
#include "tests/support/controls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <iostream>

// Runs the studio's real windows against a simulated controller in virtual time. Fresh() brings
// each case to a connected, settled link with empty records; the test then sets how the controller
// misbehaves, works the user's controls and lets time pass. Results are read from three sides: the
// requests sent, the requests the controller executed, and the status texts and message boxes the
// user saw. The environment is registered during static initialization because it has to be known
// before the tests start.
static ::testing::Environment* const studioWindows = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

namespace {
using Bytes = std::vector<uint8_t>;
using Fate = MemoryController::Fate;

const QString kWriteNotFinished = QStringLiteral("The settings write did not finish.");
const QString kReadNotFinished = QStringLiteral("The settings read did not finish.");
const QString kStopNotAnswered = QStringLiteral("The controller did not answer STOP.");

// The requests of the two chains, in order.
const std::vector<Bytes> kWriteSteps = {{0xB2, 0}, {0xB2, 1}, {0xB2, 2}, {0xB2, 3}, {0xB3}, {0xB4}, {0xB5}};
const std::vector<Bytes> kReadSteps = {{0x32, 0}, {0x32, 1}, {0x32, 2}, {0x32, 3}, {0x33}, {0x34}, {0x35}, {0x36}};

// Compares only the leading bytes, so {0x96} matches a STOP with any second byte, while {0x32, 2}
// picks out one part of a read. The size is tested first, which keeps the comparison from running
// past the end of a short request.
bool IsStep(const Bytes& request, const Bytes& step)
{
    return request.size() >= step.size() && std::equal(step.begin(), step.end(), request.begin());
}

class LinkMemory : public MemoryStudioTest {
protected:
    void SetUp() override
    {
        MemoryStudioTest::SetUp();
        Fresh();
    }
    // A link just connected to a controller whose settings the studio has read.
    void Fresh()
    {
        // The old link goes before the state is renewed, and the new one is attached only after
        // that, so nothing from the previous case can reach the renewed state.
        Detach();
        Renew();
        Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Config"));
        Attach();
        Control<QAction>(FMain, "LoadSettings")->trigger();
        // The read is over only when its message box has appeared as well. The boxes, statuses and
        // requests it produced are cleared below, so every count in a test starts from the test's
        // own actions.
        ASSERT_TRUE(mem->RunUntil([&] { return Settled() && !boxes.empty(); }, 3000));
        Run(100);
        boxes.clear();
        FMain->TimerStatusOffTimer();
        statuses.clear();
        Controller().Requests.clear();
        Controller().Executed.clear();
    }
    void TearDown() override
    {
        Detach();
        FormUpload->hide();
        MemoryStudioTest::TearDown();
    }
    // Creates a new MemoryLink, so controller settings such as Rule, Hold or Twice made before
    // this call do not carry over. The upload window's two timers are watched by the virtual
    // clock, which calls their handlers as virtual time passes.
    void Attach()
    {
        mem = std::make_unique<MemoryLink>();
        mem->Attach(EnvCore()->Link());
        mem->clock.Watch(FormUpload->TimerTimeout, [] { FormUpload->TimerTimeoutTimer(); });
        mem->clock.Watch(FormUpload->TimerStartPosUpload, [] { FormUpload->TimerStartPosUploadTimer(); });
        statuses.clear();
        Run(200); // polling runs
    }
    // Runs until the request has left `times` times (at most maxMs).
    bool RunUntilSent(const Bytes& step, int times, int maxMs)
    {
        // Advances in steps of 1 ms and checks before each step, so the caller goes on within a
        // millisecond of the request leaving. This is what lets a test place a STOP precisely
        // inside a chain step.
        for (int i = 0; i < maxMs; ++i) {
            if (CountSent(step) >= times)
                return true;
            Run(1);
        }
        return false;
    }
    // Counts what the controller carried out, as opposed to what was sent. A lost request is sent
    // but not executed; a lost reply leaves the request executed, and its resend is executed
    // again.
    int CountExecuted(const Bytes& step) const
    {
        return int(std::count_if(mem->controller.Executed.begin(), mem->controller.Executed.end(),
                                 [&](const Bytes& r) { return IsStep(r, step); }));
    }
    int Boxes(const char* text) const
    {
        return int(
            std::count_if(boxes.begin(), boxes.end(), [&](const MessageBoxRequest& b) { return b.text == text; }));
    }
    // Nothing waits any more and polling runs again.
    bool Settled() const { return !EnvCore()->Link().Status().waiting && EnvCore()->Link().Status().polling; }
    void Stop() { QTest::mouseClick(Control<QPushButton>(FMain, "Btn_EmergencySTOP"), Qt::LeftButton); }
    // The manual commands go to every drive.
    static void AllDrives() { Control<QCheckBox>(FMain, "Cb_SetToM1234")->setChecked(true); }
};

// The first `times` copies of a request meet their fate; the rest are answered.
std::function<Fate(const Bytes&, int)> FirstCopies(Bytes step, int times, Fate fate)
{
    // The count is shared through a pointer because std::function may copy the lambda, and all
    // copies must count together. With times = 1 the first match counts 1 and meets its fate, the
    // second counts 2 and is answered; with times = 0 every copy is answered.
    auto seen = std::make_shared<int>(0);
    return [step, times, fate, seen](const Bytes& request, int) {
        if (!IsStep(request, step))
            return Fate::Answer;
        return ++*seen <= times ? fate : Fate::Answer;
    };
}
} // namespace

TEST_F(LinkMemory, StopDuringEachChainStepWithTheStepsRequestOrReplyLost)
{
    // Seven write steps and eight read steps, each with two kinds of loss and two STOP times, make
    // 60 cases. The shared goal is that neither the STOP nor the chain step suffers from the
    // other's wait.
    for (const bool write : {true, false}) {
        const std::vector<Bytes>& steps = write ? kWriteSteps : kReadSteps;
        for (size_t step = 0; step < steps.size(); ++step) {
            for (const Fate fate : {Fate::LoseRequest, Fate::LoseReply}) {
                for (const int stopAfterMs : {1, 40}) {
                    SCOPED_TRACE(testing::Message() << (write ? "write" : "read") << " step " << step
                                                    << (fate == Fate::LoseRequest ? " request" : " reply")
                                                    << " lost, STOP after " << stopAfterMs << " ms");
                    Fresh();
                    // Set after Fresh, which attaches a new controller and runs a settings read of
                    // its own. That read would otherwise use up the single loss meant for the
                    // chain under test.
                    Controller().Rule = FirstCopies(steps[step], 1, fate);
                    (write ? Control<QAction>(FMain, "SaveSettings") : Control<QAction>(FMain, "LoadSettings"))
                        ->trigger();
                    ASSERT_TRUE(RunUntilSent(steps[step], 1, 3000));
                    Run(stopAfterMs);
                    Stop();
                    ASSERT_TRUE(RunNoting([&] { return Settled(); }, 5000));
                    Run(300);

                    EXPECT_EQ(CountExecuted({0x96, 0x0F}), 1);
                    EXPECT_TRUE(Shown(QStringLiteral("Driver stop"), false));
                    // At least once, not exactly once: after a lost reply the step is resent and
                    // the controller executes it a second time. The STOP above is held to exactly
                    // one execution, since its own request and reply are not lost here.
                    for (const Bytes& s : steps)
                        EXPECT_GE(CountExecuted(s), 1) << int(s[0]);
                    EXPECT_EQ(Boxes(write ? "Settings saved to device." : "Settings read from device."), 1);
                    EXPECT_FALSE(Shown(QString(), true)) << statuses.back().first.toStdString();
                }
            }
        }
    }
}

TEST_F(LinkMemory, ACommandDuringAChainStepDoesNotDropTheStepsWait)
{
    // "Enable ON" clicked while a step's request is on its way: the command's wait displaces
    // the step's, which goes on after it, so a step whose request or reply was lost is resent.
    Control<QCheckBox>(FMain, "Cb_SetToM1234")->setChecked(false);
    // With only the first drive chosen, the command goes out as 94 01, which is the request
    // counted below.
    Control<QCheckBox>(FMain, "Cb_SetToM1")->setChecked(true);
    for (const bool write : {true, false}) {
        // Fate::Answer is the case without loss: the command must not disturb a step that is
        // answered normally either.
        for (const Fate fate : {Fate::LoseRequest, Fate::LoseReply, Fate::Answer}) {
            const Bytes step = write ? Bytes{0xB3} : Bytes{0x34};
            SCOPED_TRACE(testing::Message() << int(step[0]) << " fate " << int(fate));
            Fresh();
            Controller().Rule = FirstCopies(step, 1, fate);
            (write ? Control<QAction>(FMain, "SaveSettings") : Control<QAction>(FMain, "LoadSettings"))->trigger();
            ASSERT_TRUE(RunUntilSent(step, 1, 3000));
            Run(5);
            QTest::mouseClick(Control<QPushButton>(FMain, "Btn_EnableON"), Qt::LeftButton);
            // Waits for the box too, because the chain's end is what shows that the displaced step
            // was taken up again.
            ASSERT_TRUE(RunNoting([&] { return Settled() && !boxes.empty(); }, 5000));
            EXPECT_EQ(CountExecuted({0x94, 0x01}), 1);
            EXPECT_TRUE(Shown(QStringLiteral("Output EN activated"), false));
            for (const Bytes& s : write ? kWriteSteps : kReadSteps)
                EXPECT_GE(CountExecuted(s), 1) << int(s[0]);
            EXPECT_FALSE(Shown(QString(), true));
        }
    }
}

TEST_F(LinkMemory, StopLostUpToFourTimesIsResentAndFiveTimesIsSaidInRed)
{
    // The STOP is sent at most five times. With 2 lost it is sent 3 times and executed once; with
    // 4 lost, 5 times and executed once; with 5 lost it is sent 5 times, never executed, and the
    // red text appears. The rows during a write also check that the chain ends normally, even when
    // the STOP is given up.
    const struct {
        int lost;
        bool duringWrite;
    } rows[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, true}, {5, false}, {5, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.lost << " lost" << (r.duringWrite ? " during the write" : ""));
        Fresh();
        Controller().Rule = FirstCopies({0x96}, r.lost, Fate::LoseRequest);
        if (r.duringWrite) {
            Control<QAction>(FMain, "SaveSettings")->trigger();
            ASSERT_TRUE(RunUntilSent({0xB3}, 1, 3000));
        }
        Stop();
        ASSERT_TRUE(RunNoting([&] { return Settled(); }, 5000));
        Run(300);

        EXPECT_EQ(CountSent({0x96, 0x0F}), std::min(r.lost + 1, 5));
        EXPECT_EQ(CountExecuted({0x96, 0x0F}), r.lost < 5 ? 1 : 0);
        EXPECT_EQ(Shown(kStopNotAnswered, true), r.lost == 5);
        if (r.duringWrite) {
            EXPECT_EQ(Boxes("Settings saved to device."), 1); // the write goes on
            for (const Bytes& s : kWriteSteps)
                EXPECT_GE(CountExecuted(s), 1) << int(s[0]);
        }
    }
}

TEST_F(LinkMemory, StopWithoutALinkIsSaidInRedAtOnce)
{
    // Disconnecting first leaves the STOP nowhere to go. The label is read right after the click,
    // with no virtual time run in between, so the message must not depend on a timeout.
    Control<QAction>(FMain, "CommDisconnect")->trigger(); // no link any more
    Stop();
    NoteStatus();
    EXPECT_TRUE(Control<QLabel>(FMain, "Label_Status")
                    ->text()
                    .contains(QStringLiteral("The STOP did not reach the controller")));
    EXPECT_EQ(CountSent({0x96}), 0);
}

TEST_F(LinkMemory, AChainReportedAsFailedRunsNothingOnLateReplies)
{
    const struct {
        bool write;
        Bytes stalledAt;
        Bytes next;
        QString notFinished;
    } rows[] = {
        {false, {0x34}, {0x35}, kReadNotFinished},
        {false, {0x32, 2}, {0x32, 3}, kReadNotFinished},
        {true, {0xB3}, {0xB4}, kWriteNotFinished},
        {true, {0xB2, 1}, {0xB2, 2}, kWriteNotFinished},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.stalledAt[0]));
        Fresh();
        // The controller stalls at the request: what it is asked from then on is answered only
        // when it comes back.
        MemoryController& controller = Controller();
        // The rule keeps its own copy of the step, but refers to the controller itself. That
        // reference holds only until the next Fresh replaces the link.
        const Bytes stalledAt = r.stalledAt;
        // The hold begins with the stalled request itself, so the steps before it are answered.
        // For {0x32, 2} the parts 0 and 1 still complete, and the chain stops in the middle of a
        // group of requests with the same code.
        controller.Rule = [&controller, stalledAt](const Bytes& request, int) {
            if (IsStep(request, stalledAt))
                controller.Hold = true;
            return Fate::Answer;
        };
        (r.write ? Control<QAction>(FMain, "SaveSettings") : Control<QAction>(FMain, "LoadSettings"))->trigger();
        ASSERT_TRUE(RunNoting([&] { return Shown(r.notFinished, true); }, 3000));
        const QString red = statuses.back().first;
        EXPECT_TRUE(red.contains(QStringLiteral(". ") + r.notFinished)) << red.toStdString();
        // One send and four resends, the same limit as for the STOP, before the chain is reported
        // as failed.
        EXPECT_EQ(CountSent(r.stalledAt), 5);
        // It comes back: the queued copies of the request are answered, twice over.
        controller.Rule = nullptr;
        Controller().Hold = false;
        Controller().Twice = true;
        // Hold and Twice have to be set before the release, since they decide how the waiting
        // requests are answered. Several copies of the stalled request are waiting, so the studio
        // receives many replies to a step it has given up.
        Controller().ReleaseHeld();
        Run(3000);
        // A reply to the stalled step would normally trigger the next one. None may be sent,
        // because the user has already been told that the chain failed.
        EXPECT_EQ(CountSent(r.next), 0);
        EXPECT_FALSE(Shown(QStringLiteral("Settings read from device"), false));
        EXPECT_FALSE(Shown(QStringLiteral("Settings saved to device"), false));
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(EnvCore()->Records().SettingsChainState.Running(), SettingsChain::None);
        // Only the user starts it again, and then it runs to its end.
        Controller().Twice = false;
        (r.write ? Control<QAction>(FMain, "SaveSettings") : Control<QAction>(FMain, "LoadSettings"))->trigger();
        // The boxes were empty up to here, so the one that appears belongs to the chain just
        // started. It also shows that the failure left nothing behind that blocks a new run.
        ASSERT_TRUE(RunNoting([&] { return !boxes.empty(); }, 5000));
        EXPECT_EQ(Boxes(r.write ? "Settings saved to device." : "Settings read from device."), 1);
    }
}

TEST_F(LinkMemory, DuplicateRepliesRunEachStepOnce)
{
    for (const bool write : {true, false}) {
        SCOPED_TRACE(write ? "write" : "read");
        Fresh();
        Controller().Twice = true;
        (write ? Control<QAction>(FMain, "SaveSettings") : Control<QAction>(FMain, "LoadSettings"))->trigger();
        // Waits for the first step after the group of four, so duplicates have already arrived for
        // several steps when the STOP joins in.
        ASSERT_TRUE(RunUntilSent(write ? Bytes{0xB3} : Bytes{0x33}, 1, 3000));
        Stop();
        ASSERT_TRUE(RunNoting([&] { return Settled() && !boxes.empty(); }, 5000));
        Run(500);
        // Exactly one send per step. If a second copy of a reply moved the chain on again, the
        // following step would go out twice and the success box could appear twice.
        for (const Bytes& s : write ? kWriteSteps : kReadSteps)
            EXPECT_EQ(CountSent(s), 1) << int(s[0]);
        EXPECT_EQ(CountSent({0x96, 0x0F}), 1);
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_FALSE(Shown(QString(), true));
    }
}

TEST_F(LinkMemory, AnUploadThatGaveUpRunsNothingOnLateReplies)
{
    DeviceOf(EnvCore()).DevInfo.FirmwareVersion = 1.22f;
    ImagesOf(EnvCore()).Compiled = 1;
    // These fields are set directly, so the upload window finds a program to send without a
    // compiler run.
    ImagesOf(EnvCore()).Program.Count = 2;
    FormUpload->show();
    FormUpload->Cb_SendProgram->setChecked(true);
    FormUpload->Cb_SendPos->setChecked(true);
    Controller().Hold = true; // the controller hears the start frames and answers none in time
    QTest::mouseClick(FormUpload->Btn_Upload, Qt::LeftButton);
    const QString gaveUp = QStringLiteral("Programming error (communication interrupted)");
    ASSERT_TRUE(mem->RunUntil([&] { return FormUpload->RichEdit_Info->toPlainText().contains(gaveUp); }, 5000));
    auto startFrames = [&] {
        return int(std::count_if(Controller().Requests.begin(), Controller().Requests.end(),
                                 [](const Bytes& r) { return r[0] == 0xBC && r[1] == 0x00; }));
    };
    Run(1000);
    EXPECT_EQ(startFrames(), 11); // one send and ten resends
    // Taken after another second of virtual time, when the resends have stopped. Comparing with it
    // at the end shows that the late replies add no line to the log.
    const QString log = FormUpload->RichEdit_Info->toPlainText();

    // The late replies ask for the records and say the program is complete: nothing runs.
    Controller().Hold = false;
    Controller().ReleaseHeld();
    // Frames that report completion are handed straight to the link, past the simulated
    // controller. They are valid frames, so only the state of the given-up upload can keep them
    // from having an effect.
    for (int i = 0; i < 3; ++i) {
        const uint8_t done[] = {0xBC, 0xFF, 0xFF};
        uint8_t frame[16];
        const int n = BuildSerialFrame(done, 3, frame, int(sizeof frame));
        EnvCore()->Link().Receive(reinterpret_cast<const char*>(frame), n);
    }
    Run(2000);
    const std::vector<Bytes>& requests = Controller().Requests;
    // A second byte of 0 marks the start frame counted above; any other BC or BD request would be
    // a record sent in answer to a late reply.
    const int recordFrames = int(std::count_if(requests.begin(), requests.end(), [](const Bytes& r) {
        return (r[0] == 0xBC || r[0] == 0xBD) && r[1] != 0x00;
    }));
    EXPECT_EQ(recordFrames, 0);
    EXPECT_EQ(Controller().Sent(0xBD), 0);
    EXPECT_EQ(startFrames(), 11);
    EXPECT_EQ(FormUpload->RichEdit_Info->toPlainText(), log);
    EXPECT_TRUE(FormUpload->Btn_Upload->isEnabled());
    ImagesOf(EnvCore()).Compiled = 0;
}

TEST_F(LinkMemory, StopDuringSendToDeviceOnALossyLink)
{
    // Replies after 30 ms, every third request lost; STOP 30 to 280 ms after "Send to device".
    int stopsOnce = 0;
    int chainsAccounted = 0;
    int finished = 0;
    const int runs = 20;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        Fresh();
        Controller().DelayMs = 30;
        Controller().LoseEvery = 3;
        Control<QAction>(FMain, "SaveSettings")->trigger();
        // Spreads the STOP evenly over the write with integer arithmetic: run 0 gives 30 ms, run
        // 10 gives 30 + 2500 / 19 = 161 ms, and run 19 gives 280 ms.
        Run(30 + run * 250 / (runs - 1));
        Stop();
        // Either ending is accepted here, success or the red text, because enough losses can use
        // up the resends. What must not happen is a chain that ends without telling the user.
        RunNoting([&] { return Settled() && (!boxes.empty() || Shown(kWriteNotFinished, true)); }, 10000);
        Run(500);
        const bool once = CountExecuted({0x96, 0x0F}) == 1;
        bool allWritten = true;
        for (const Bytes& s : kWriteSteps)
            allWritten = allWritten && CountExecuted(s) >= 1;
        // The success box alone is not enough: each write step must also have been executed. The
        // two outcomes exclude each other, so a run that shows both the box and the red text
        // counts as neither.
        const bool done = allWritten && Boxes("Settings saved to device.") == 1 && !Shown(kWriteNotFinished, true);
        const bool saidInRed = Shown(kWriteNotFinished, true) && boxes.empty();
        EXPECT_TRUE(once) << CountExecuted({0x96, 0x0F});
        EXPECT_TRUE(done || saidInRed);
        stopsOnce += once;
        chainsAccounted += done || saidInRed;
        finished += done;
    }
    std::cout << "STOP executed exactly once: " << stopsOnce << " of " << runs
              << "; write chains finished or said in red: " << chainsAccounted << " of " << runs << " (finished "
              << finished << ")\n";
}

TEST_F(LinkMemory, ABoxOfAReplyOpensOnlyAfterTheRepliesReadWithIt)
{
    // The write's last reply and the STOP's come back to back in one block; the write's box
    // stays open while the user reads it, and the time runs on meanwhile.
    MemoryController& controller = Controller();
    // Holding from the last write request on makes its reply and the STOP's wait together, so that
    // they can be released as one block.
    controller.Rule = [&controller](const Bytes& request, int) {
        if (request[0] == 0xB5)
            controller.Hold = true;
        return Fate::Answer;
    };
    Control<QAction>(FMain, "SaveSettings")->trigger();
    ASSERT_TRUE(RunUntilSent({0xB5}, 1, 3000));
    Stop();
    std::vector<QString> statusWhileOpen;
    // Replaces the fixture's hook, so it has to record the box itself. Running 500 ms inside the
    // hook imitates a box left open: timers and replies go on while the handler that opened it has
    // not returned.
    const MessageBoxHook previous = SetMessageBoxHook([&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        statusWhileOpen.push_back(Control<QLabel>(FMain, "Label_Status")->text());
        Run(500);
        return IDOK;
    });
    controller.Rule = nullptr;
    controller.Hold = false;
    controller.OneBlock = true;
    controller.ReleaseHeld();
    ASSERT_TRUE(RunNoting([&] { return Settled() && !boxes.empty(); }, 3000));
    Run(300);
    SetMessageBoxHook(previous);

    // A single send of each shows that the time spent in the box was not taken for a missing
    // reply.
    EXPECT_EQ(CountSent({0x96, 0x0F}), 1);
    EXPECT_EQ(CountSent({0xB5}), 1);
    EXPECT_EQ(Boxes("Settings saved to device."), 1);
    // The box came after both replies were handled.
    ASSERT_EQ(statusWhileOpen.size(), 1u);
    // The status already showed the STOP's result when the box opened, so the second reply of the
    // block was not kept waiting until the user closed the box.
    EXPECT_EQ(statusWhileOpen[0], QStringLiteral("Driver stop"));
    EXPECT_FALSE(Shown(QString(), true));
}

TEST_F(LinkMemory, ARequestIsNotResentWhileItsReplyWaitsBehindAnotherBeingHandled)
{
    AllDrives();
    // Two commands answered back to back in one block; the first reply's handling runs the
    // event loop (time goes on) while the second reply is read but not handed on yet.
    const struct {
        const char* second;
        Bytes request;
    } rows[] = {{"Btn_EnableOFF", {0x95}}, {"Btn_EmergencySTOP", {0x96, 0x0F}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.second);
        Fresh();
        // The hold is set before the clicks, so both requests are waiting when the release below
        // answers them in one block.
        Controller().Hold = true;
        QTest::mouseClick(Control<QPushButton>(FMain, "Btn_EnableON"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(FMain, r.second), Qt::LeftButton);
        ASSERT_EQ(CountSent(r.request), 1);
        bool nested = false;
        const QMetaObject::Connection c =
            QObject::connect(&EnvCore()->Link(), &TLinkCore::ReplyReceived, [&](const uint8_t* p) {
                // Spends 400 ms inside the handling of the first reply, while the second is
                // already in the studio's hands. The flag limits this to one time, because replies
                // that arrive during the nested run come through this same handler.
                if (p[0] == 0x94 && !nested) {
                    nested = true;
                    Run(400);
                }
            });
        Controller().Hold = false;
        Controller().OneBlock = true;
        Controller().ReleaseHeld();
        ASSERT_TRUE(RunNoting([&] { return nested && Settled(); }, 3000));
        QObject::disconnect(c);
        Run(300);
        // The second request's wait ran on during those 400 ms, yet its reply had already been
        // read. A resend here would repeat a command that the controller has carried out.
        EXPECT_EQ(CountSent(r.request), 1);
        EXPECT_EQ(CountSent({0x94}), 1);
    }
}

TEST_F(LinkMemory, ARedReportStaysUntilTheNextCommandAndLateRepliesChangeNoText)
{
    AllDrives();
    // The controller stalls on the command; its wait is said in red. The red text outlasts the
    // status timer's period and goes with the user's next command, before which the
    // controller comes back and answers every copy it got.
    const struct {
        const char* button;
        Bytes request;
        QString red;
        QString late;
    } rows[] = {
        {"Btn_EnableON",
         {0x94},
         QStringLiteral("The controller did not answer request 0x94"),
         QStringLiteral("Output EN activated")},
        {"Btn_EmergencySTOP", {0x96, 0x0F}, kStopNotAnswered, QStringLiteral("Driver stop")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.button);
        Fresh();
        Controller().Hold = true;
        QTest::mouseClick(Control<QPushButton>(FMain, r.button), Qt::LeftButton);
        ASSERT_TRUE(RunNoting([&] { return Shown(r.red, true); }, 3000));
        Run(5000);
        // The latest status is still the red one after five seconds, so neither time nor the
        // continuing traffic has replaced it.
        EXPECT_EQ(statuses.back(), std::make_pair(r.red, true));

        Controller().Hold = false;
        // The new command is given before the held requests are released. The old command's
        // replies therefore arrive while the new one is current, and they must not put their own
        // text in its place.
        QTest::mouseClick(Control<QPushButton>(FMain, "Btn_EnableOFF"), Qt::LeftButton);
        Controller().ReleaseHeld();
        ASSERT_TRUE(RunNoting([&] { return Settled(); }, 3000));
        Run(500);
        EXPECT_TRUE(Shown(QStringLiteral("Output EN deactivated"), false));
        EXPECT_FALSE(Shown(r.late, false));
        EXPECT_EQ(CountSent({0x95}), 1);
    }
}

TEST_F(LinkMemory, EveryStatusTextIsShownForTheWholePeriodFromWhenItIsSet)
{
    AllDrives();
    // Puts the status timer on the virtual clock, so that the times below measure its period
    // exactly.
    mem->clock.Watch(*Control<QTimer>(FMain, "TimerStatusOff"), [] { FMain->TimerStatusOffTimer(); });
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_EnableON"), Qt::LeftButton);
    ASSERT_TRUE(RunNoting([&] { return Shown(QStringLiteral("Output EN activated"), false); }, 1000));
    Run(2000);
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_EnableOFF"), Qt::LeftButton);
    ASSERT_TRUE(RunNoting([&] { return Shown(QStringLiteral("Output EN deactivated"), false); }, 1000));
    // The first text was set about 2000 ms before the second. If its period of about three seconds
    // simply ran on, the second text would vanish some 1000 ms into this wait; it has to get a
    // full period of its own.
    Run(2900); // replies keep coming meanwhile
    EXPECT_EQ(statuses.back().first, QStringLiteral("Output EN deactivated"));
    // This brings the second text to about 3100 ms, past the end of its period, and the label
    // returns to its idle text.
    Run(200);
    EXPECT_EQ(statuses.back().first, QStringLiteral("..."));
}

TEST_F(LinkMemory, TheStopDropsTheMovesQueuedBehindAFrameBeingWritten)
{
    AllDrives();
    // A slow port: the moves wait behind a frame still being written when STOP is clicked.
    mem->port.Busy = true;
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_EnableON"), Qt::LeftButton);
    // The two move commands are still queued when the STOP is clicked. Sent after it, they would
    // set a stopped drive moving again.
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_SetPos1"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_SetSpeed1"), Qt::LeftButton);
    Stop();
    mem->port.FinishWrite();
    ASSERT_TRUE(RunNoting([&] { return Settled(); }, 3000));
    Run(500);
    EXPECT_EQ(CountExecuted({0x96, 0x0F}), 1);
    // The enable command, also clicked before the STOP, still goes out once: the STOP removes the
    // moves, not everything that is queued.
    EXPECT_EQ(CountSent({0x94}), 1);
    for (const uint8_t move : {0x99, 0x9A, 0x9B, 0x9C})
        EXPECT_EQ(Controller().Sent(move), 0) << int(move);
    ASSERT_FALSE(Controller().Requests.empty());
    // The first request the controller receives is the STOP, so it went ahead of the enable
    // command that was clicked earlier.
    EXPECT_EQ(Controller().Requests.front(), (Bytes{0x96, 0x0F}));
}

TEST_F(LinkMemory, TheStopKeyStopsFromModalWindowsAndBoxesAsTheButtonDoes)
{
    // Pressed while a window or box runs its own modal loop, as a user's key reaches it.
    auto pressInModalLoop = [&](const std::function<void()>& close) {
        // The shot is queued before exec() and fires once the modal loop is running. The close
        // function is captured by value, because the parameter is gone by the time the shot fires;
        // the box or dialog it refers to lives on through exec().
        QTimer::singleShot(0, [&, close] {
            QWidget* modal = QApplication::activeModalWidget();
            EXPECT_NE(modal, nullptr);
            // Without a modal widget the key is skipped, but close() still runs below, so exec()
            // returns and the test fails instead of hanging.
            if (modal)
                QTest::keyClick(modal, TFMain::kEmergencyStopKey);
            RunNoting([&] { return Settled(); }, 3000);
            Run(300);
            close();
        });
    };
    const struct {
        const char* name;
        std::function<void()> open;
    } rows[] = {
        {"message box",
         [&] {
             QMessageBox box(QMessageBox::Information, QStringLiteral("Box"), QStringLiteral("Text"), QMessageBox::Ok,
                             FMain);
             pressInModalLoop([&box] { box.done(QMessageBox::Ok); });
             box.exec();
         }},
        {"modal window",
         [&] {
             QDialog dialog(FMain);
             dialog.setModal(true);
             pressInModalLoop([&dialog] { dialog.reject(); });
             dialog.exec();
         }},
        {"upload window during a transfer",
         [&] {
             DeviceOf(EnvCore()).DevInfo.FirmwareVersion = 1.22f;
             ImagesOf(EnvCore()).Compiled = 1;
             ImagesOf(EnvCore()).Program.Count = 2;
             FormUpload->Cb_SendProgram->setChecked(true);
             FormUpload->Cb_SendPos->setChecked(false);
             // ShowModal returns at once, unlike exec(), so the upload can be started and the key
             // pressed directly from here, without the queued shot.
             FormUpload->ShowModal();
             QTest::mouseClick(FormUpload->Btn_Upload, Qt::LeftButton);
             ASSERT_TRUE(RunUntilSent({0xBC}, 1, 1000));
             // Confirms that the upload window is the one blocking the others, so the key really
             // has to work from there and not from the main window.
             ASSERT_EQ(QApplication::activeModalWidget(), FormUpload);
             QTest::keyClick(FormUpload, TFMain::kEmergencyStopKey);
             ASSERT_TRUE(RunNoting([&] { return EnvCore()->Link().PendingWaits().empty(); }, 3000));
             Run(300);
             FormUpload->hide();
             ImagesOf(EnvCore()).Compiled = 0;
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Fresh();
        r.open();
        Run(300);
        // Exactly one STOP per key press: the key must not be handled by both the modal window and
        // the main window.
        EXPECT_EQ(CountSent({0x96, 0x0F}), 1);
        EXPECT_EQ(CountExecuted({0x96, 0x0F}), 1);
        EXPECT_TRUE(Shown(QStringLiteral("Driver stop"), false));
        EXPECT_FALSE(Shown(QString(), true));
    }

    // Without a link it is said in red, as for the button.
    Fresh();
    Control<QAction>(FMain, "CommDisconnect")->trigger(); // no link any more
    QMessageBox box(QMessageBox::Information, QStringLiteral("Box"), QStringLiteral("Text"), QMessageBox::Ok, FMain);
    pressInModalLoop([&box] { box.done(QMessageBox::Ok); });
    box.exec();
    EXPECT_TRUE(Shown(QStringLiteral("The STOP did not reach the controller"), true));
    EXPECT_EQ(CountSent({0x96}), 0);
}

TEST_F(LinkMemory, TheStopKeyIsTheSameInEveryWindow)
{
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Keeps to dialogs and main windows; the list of top-level widgets can also hold others,
        // such as menus. It includes hidden windows, so they need not be opened first.
        if (!w->inherits("QDialog") && !w->inherits("QMainWindow"))
            continue;
        SCOPED_TRACE(w->objectName().toStdString());
        // The requests add up from window to window, so each one is measured against the count
        // before its own key press.
        const int before = CountSent({0x96, 0x0F});
        QTest::keyClick(w, TFMain::kEmergencyStopKey);
        // Checked with no time run since the key press, so the STOP has to leave at once. Waiting
        // for the link to settle below keeps its wait from overlapping the next window's STOP.
        EXPECT_EQ(CountSent({0x96, 0x0F}), before + 1);
        ASSERT_TRUE(RunNoting([&] { return Settled(); }, 3000));
        ++windows;
    }
    // Guards the loop itself: if few windows were created or the filter let none through, the
    // checks above would pass without testing anything.
    EXPECT_GE(windows, 35);
}
