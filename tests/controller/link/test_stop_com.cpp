// The top-bar STOP during "Send to device" over a COM port that loses every third request,
// through the real termios transport against the simulated controller: the stop runs once
// each time, and the write either ends with every block written or says in red that it did not.
#include "platform/msgbox.h"
#include "controller/device/dispatchrules.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/tfmain.h"
#include "tests/fixtures/sim_controller.h"
#include "tests/fixtures/sim_device.h"
#include "tests/support/once_judge.h"
#include "tests/support/studio_env.h"
#include "tests/support/studio_link.h"
#include "tests/support/testutil.h"
#include "tests/support/controls.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {
// Registered during static initialisation, before the tests run; the test framework owns and
// deletes the environment.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

// The link is idle again: no request awaits its answer, polling goes on and no settings read or
// write is running. All three are needed, since a chain may be between two requests.
bool Settled()
{
    return !EnvCore()->Link().Status().waiting && EnvCore()->Link().Status().polling
           && EnvCore()->Records().SettingsChainState.Running() == SettingsChain::None;
}
} // namespace

TEST(StopOverCom, StopDuringSendToDeviceOnALossyLink)
{
    MessageBoxRecorder boxes;
    auto device = std::make_shared<SimDevice>();
    SimController sim(57600);
    // The responder holds its own share of the device, so the device lasts as long as the
    // simulator may call it.
    sim.SetResponder([device](const SimController::Payload& r) { return device->Respond(r); });
    ASSERT_TRUE(sim.Start());
    ASSERT_TRUE(ConnectOverCom(sim.Path()));
    // Connecting starts a settings read, and 0x36 belongs to it. Waiting for its end keeps its
    // requests out of the counts taken per run.
    ASSERT_TRUE(WaitUntil([&] { return Settled() && device->ReceivedCount(0x36) >= 1; }, 5000));
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Config"));
    // Delay and losses begin only now, so that connecting and the first read run over a good link.
    sim.SetReplyDelay(30);
    sim.SetLoseEvery(3);

    // Every status text shown, and whether it was red.
    std::vector<std::pair<QString, bool>> statuses;
    QLabel* const statusLine = Control<QLabel>(FMain, "Label_Status");
    QTimer watch;
    // The line is sampled every millisecond because a text may be replaced before the run is
    // judged. A sample equal to the last one is dropped, so the list holds changes only.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString text = statusLine->text();
        const bool red = statusLine->palette().color(QPalette::WindowText) == QColor(Qt::red);
        if (statuses.empty() || statuses.back() != std::make_pair(text, red))
            statuses.emplace_back(text, red);
    });
    watch.start(1);
    const QString notFinished = QStringLiteral("The settings write did not finish.");
    auto saidInRed = [&] {
        return std::any_of(statuses.begin(), statuses.end(),
                           [&](const auto& s) { return s.second && s.first.contains(notFinished); });
    };

    QAction* const save = Control<QAction>(FMain, "SaveSettings");
    QPushButton* const stop = Control<QPushButton>(FMain, "Btn_EmergencySTOP");
    const int runs = 20;
    int stopsOnce = 0, accounted = 0, finished = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        boxes.boxes.clear();
        statuses.clear();
        FMain->TimerStatusOffTimer();
        // The device's counters run on through all runs, so each run notes them before the write
        // starts and judges the differences.
        const int stops = device->ReceivedCount(0x96);
        const ExecutionJudge judge(sim, EnvCore()->Link());
        const int written[] = {device->ReceivedCount(0xB2), device->ReceivedCount(0xB3), device->ReceivedCount(0xB4),
                               device->ReceivedCount(0xB5)};
        save->trigger();
        bool pressed = false;
        // Integer steps spread the STOP over the write: 30 ms in run 0, 43 ms in run 1 (250 / 19 =
        // 13), 280 ms in run 19.
        QTimer::singleShot(30 + run * 250 / (runs - 1), [&] {
            QTest::mouseClick(stop, Qt::LeftButton);
            pressed = true;
        });
        // The press is checked first, since the link can look settled before the STOP was even
        // clicked. Then the write must have shown its outcome, a message box or the red text.
        EXPECT_TRUE(WaitUntil([&] { return pressed && Settled() && (!boxes.boxes.isEmpty() || saidInRed()); }, 10000));
        // Once, or again only where the protocol allows it (a lossy link: extras alone are judged).
        // The controller has read all that was written (a lost poll never answers: no trail).
        ASSERT_TRUE(WaitUntil([&] { return sim.Received().size() >= SerialPortObject().TxTotal(); }));
        const ExecutionJudge::Verdict verdict = judge.Judge(false);
        EXPECT_TRUE(verdict.ok) << verdict.report;
        // Looks up how many repeats of the STOP the judge accepted; no entry means none. Two STOPs
        // with one accepted repeat pass (1 <= 1), two without an entry fail (1 <= 0).
        const auto allowed = verdict.acceptedByCode.find(0x96);
        const int stopsTaken = device->ReceivedCount(0x96) - stops;
        const bool once = verdict.ok && stopsTaken >= 1
                          && stopsTaken - 1 <= (allowed == verdict.acceptedByCode.end() ? 0 : allowed->second);
        // A complete write brings at least four more 0xB2 requests and at least one more each of
        // 0xB3, 0xB4 and 0xB5.
        const bool allWritten = device->ReceivedCount(0xB2) - written[0] >= 4
                                && device->ReceivedCount(0xB3) > written[1] && device->ReceivedCount(0xB4) > written[2]
                                && device->ReceivedCount(0xB5) > written[3];
        const bool done =
            allWritten && boxes.boxes.size() == 1 && boxes.boxes[0].text == "Settings saved to device." && !saidInRed();
        // Red counts only without a message box, and done only without red, so a run that shows
        // both counts as neither and fails.
        const bool red = saidInRed() && boxes.boxes.isEmpty();
        EXPECT_TRUE(once) << device->ReceivedCount(0x96) - stops;
        EXPECT_TRUE(done || red);
        // The flags add as 0 or 1. The totals serve only the summary line; each run has already
        // been judged by its own expectations.
        stopsOnce += once;
        accounted += done || red;
        finished += done;
    }
    std::cout << "Over the COM port: STOP executed exactly once " << stopsOnce << " of " << runs
              << "; write chains finished or said in red " << accounted << " of " << runs << " (finished " << finished
              << ")\n";
    UserTrigger(Control<QAction>(FMain, "CommDisconnect"));
    // The environment outlives this test, and a later test that opens COM1 must not be led to this
    // simulator's path.
    unsetenv("TQ527_COM1");
}
