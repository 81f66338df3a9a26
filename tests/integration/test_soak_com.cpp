// Many commands against the simulated controller on a clean link, through the real COM-port
// transport and the user's controls, with the program editor shown (its watch poll in the
// rotation), settings writes whose box runs its own event loop, and STOPs among them, and the
// port's worker stalled now and then as a busy machine stalls it: each command reaches the
// controller once, or again only where the protocol allows it (judged by the timeline).
#include "editor/windows/tfkdxprog.h"
#include "platform/msgbox.h"
#include "controller/core/studiocore.h"
#include "studio/windows/tfmain.h"
#include "tests/fixtures/sim_controller.h"
#include "tests/fixtures/sim_device.h"
#include "tests/support/controls.h"
#include "tests/support/once_judge.h"
#include "tests/support/studio_env.h"
#include "tests/support/studio_link.h"
#include "tests/support/testutil.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <mutex>

namespace {
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

using Key = std::pair<uint8_t, uint8_t>; // code and byte 1

Key KeyOf(const std::vector<uint8_t>& r) { return {r.empty() ? 0 : r[0], r.size() > 1 ? r[1] : 0}; }

bool IsPoll(uint8_t code) { return code == 0x0A || code == 0x0B || code == 0x0E || code == 0x0F; }

} // namespace

TEST(SoakOverCom, EveryCommandIsTakenOnceOnACleanLink)
{
    auto device = std::make_shared<SimDevice>();
    std::mutex lock;
    SimController sim(57600, SimController::Identity{});
    sim.SetResponder([device, &lock](const SimController::Payload& r) {
        std::lock_guard<std::mutex> g(lock);
        return device->Respond(r);
    });
    ASSERT_TRUE(sim.Start());
    WorkerStalls stalls(*EnvCore());
    ASSERT_TRUE(ConnectOverCom(sim.Path()));
    // The identity starts the settings read, which fills the configuration page.
    auto readDone = [&] {
        for (const auto& r : sim.Requests())
            if (!r.empty() && r[0] == 0x36)
                return EnvCore()->Records().SettingsChainState.Running() == SettingsChain::None;
        return false;
    };
    ASSERT_TRUE(WaitUntil(readDone, 5000));

    // A box stays open a while (longer than a resend period), with the event loop running
    // under it.
    int boxes = 0;
    const MessageBoxHook previous = SetMessageBoxHook([&](const MessageBoxRequest&) {
        ++boxes;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 150)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return IDOK;
    });
    FKdxProg->show();
    Control<QCheckBox>(FMain, "Cb_SetToM1234")->setChecked(true);
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Control"));

    std::map<Key, int> sent;
    const ScopedSwap<std::function<void(const QByteArray&, bool)>> hook(
        EnvCore()->Link().SendObserver, [&](const QByteArray& p, bool) {
            if (!p.isEmpty() && !IsPoll(uint8_t(p[0])))
                ++sent[KeyOf(std::vector<uint8_t>(p.begin(), p.end()))];
        });
    sim.ClearRequests();
    ExecutionJudge judge(sim, EnvCore()->Link());
    judge.Serve(stalls);
    // Made while polls may be on their way: replies to those count too, so it is asked for
    // a few more than needed below.
    const PollTrail trail;

    const char* buttons[] = {"Btn_EnableON", "Btn_PosReset", "Btn_EnableOFF", "Btn_SetPos1", "Btn_MSTOP"};
    auto idle = [] {
        return !EnvCore()->Link().Status().waiting
               && EnvCore()->Records().SettingsChainState.Running() == SettingsChain::None;
    };
    int writes = 0;
    for (int i = 0; i < 2000; ++i) {
        if (i % 150 == 75) {
            // The STOP right behind the write's last request: its reply comes as the write's
            // box opens.
            auto writeEnds = [&] {
                int n = 0;
                for (const auto& [key, count] : sent)
                    n += key.first == 0xB5 ? count : 0;
                return n;
            };
            const int last = writeEnds();
            Control<QAction>(FMain, "SaveSettings")->trigger();
            ++writes;
            ASSERT_TRUE(WaitUntil([&] { return writeEnds() > last; }, 5000));
            QTest::mouseClick(Control<QPushButton>(FMain, "Btn_EmergencySTOP"), Qt::LeftButton);
        } else if (i % 40 == 20) {
            QTest::mouseClick(Control<QPushButton>(FMain, "Btn_EmergencySTOP"), Qt::LeftButton);
        } else {
            // The worker stalls now and then: after writing the command, or holding its answer.
            if (i % 50 == 7)
                stalls.StallAfterNextWrite();
            if (i % 50 == 32)
                stalls.StallOnNextAnswer();
            QTest::mouseClick(Control<QPushButton>(FMain, buttons[i % 5]), Qt::LeftButton);
        }
        ASSERT_TRUE(WaitUntil(idle, 5000)) << "command " << i;
    }
    ASSERT_TRUE(WaitUntil([&] { return boxes >= writes; }, 5000));
    // The controller has read everything sent: polls sent from now on come back.
    ASSERT_TRUE(trail.WaitForLaterPollReplies(4));
    SetMessageBoxHook(previous);
    FKdxProg->hide();

    const ExecutionJudge::Verdict verdict = judge.Judge();
    EXPECT_TRUE(verdict.ok) << verdict.report;
    std::cout << "Taken again where the protocol allows it: " << verdict.accepted
              << "; worker stalls: " << stalls.Stalls() << "\n";
    EXPECT_GT(stalls.Stalls(), 0);
    EXPECT_GT(sent[Key(0x96, 0x0F)], 0);
    EXPECT_EQ(boxes, writes);

    FMain->CommDisconnectClick();
    unsetenv("TQ527_COM1");
}
