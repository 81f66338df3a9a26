// The tester on the bus through a converter that hands answers over in pieces: every
// answer is taken whole, one request is on the bus at a time whatever the user clicks, and
// the monitor shows what the wire carried.
#include "platform/application.h"
#include "tests/fixtures/modbus_slave.h"
#include "tests/support/testutil.h"
#include "tests/tester/tester_windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

using namespace tester;

namespace {
// The main window connected to the simulated controller behind a converter model.
class ConverterSession : public ::testing::Test {
protected:
    QTemporaryDir folder;
    ModbusSlave slave;
    std::unique_ptr<TFMain> main;
    int readErrors = 0; // times the status field showed the read error

    void SetUp() override
    {
        ASSERT_TRUE(slave.Start());
        setenv("TQ527_FTDI_DEVICE", slave.Path().c_str(), 1);
        main = CreateTesterWindows(folder.path());
        main->FpsTimer->stop(); // the link's counters then count the whole session
        main->show();
        QObject::connect(main->EditErrorCode, &QLineEdit::textChanged,
                         [this](const QString& t) { readErrors += t == QString::fromUtf8(kStatusReadError); });
    }
    void TearDown() override
    {
        main.reset();
        SetProgramFolder(QString());
        unsetenv("TQ527_FTDI_DEVICE");
    }
    void Connect(int baud, int latencyMs)
    {
        slave.SetLatency(latencyMs);
        FComSettings->Cb_BaudRate->setCurrentText(QString::number(baud));
        main->Connect->trigger();
        ASSERT_TRUE(main->Ftdi->Connected);
    }
    void Click(const char* name)
    {
        auto* b = main->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    void SetAutoRead(bool on)
    {
        if (main->CB_AutoRead->isChecked() != on)
            main->CB_AutoRead->click();
    }
    QStringList MonitorLines() const
    {
        EXPECT_TRUE(WaitUntil([&] { return main->DataPreview->PendingLines() == 0; }));
        const QString t = main->DataPreview->toPlainText();
        return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    }

    struct Figures {
        int exchanges = 0; // requests written
        int answered = 0;  // answers taken
        int clicks = 0;
        size_t collisions = 0;
        int readErrors = 0;
        int linesCompared = 0;
        bool monitorMatchesWire = false;
    };
    // The cyclic read for `seconds`, with a read click between its requests every 150 ms.
    Figures CyclicReadWithClicks(double seconds)
    {
        static const char* const kButtons[] = {"Btn_R_DATA_TYPE", "Btn_R_MX_ACC", "Btn_R_M_ALL_STATUS",
                                               "Btn_R_MX_POS_ACT"};
        Figures f;
        SetAutoRead(true);
        Click("Btn_R_MX_POS_ACT");
        QElapsedTimer clock;
        clock.start();
        for (qint64 next = 150; clock.elapsed() < qint64(seconds * 1000); next += 150) {
            WaitUntil([&] { return clock.elapsed() >= next; }, 1000);
            Click(kButtons[f.clicks++ % std::size(kButtons)]);
        }
        SetAutoRead(false);
        EXPECT_TRUE(WaitUntil([&] { return main->Modbus->BusFree(); }));
        f.exchanges = main->Ftdi->TxCount;
        f.answered = main->Ftdi->RxOkCount;
        f.collisions = slave.Collisions();
        f.readErrors = readErrors;
        // The monitor keeps the newest lines: they are the end of what the wire carried.
        const QStringList shown = MonitorLines();
        const std::vector<std::string> wire = slave.WireLog();
        QStringList tail;
        for (size_t i = wire.size() - std::min(wire.size(), size_t(shown.size())); i < wire.size(); ++i)
            tail << QString::fromStdString(wire[i]);
        f.linesCompared = int(shown.size());
        f.monitorMatchesWire = shown == tail && !shown.isEmpty();
        return f;
    }
    static void ExpectClean(const Figures& f)
    {
        EXPECT_GT(f.exchanges, f.clicks);
        EXPECT_EQ(f.answered, f.exchanges);
        EXPECT_EQ(f.readErrors, 0);
        EXPECT_EQ(f.collisions, 0u);
        EXPECT_TRUE(f.monitorMatchesWire);
    }
};
} // namespace

TEST_F(ConverterSession, ClickDuringTheCyclicReadWaitsForTheBus)
{
    // The controller takes longer than the cyclic read's period: a click always finds the
    // bus waiting for an answer.
    slave.SetAnswerDelay(40);
    Connect(19200, 16);
    SetAutoRead(true);
    Click("Btn_R_MX_POS_ACT");
    int clicked = 0;
    for (int i = 0; i < 6; ++i) {
        // Right after a request reached the controller, its answer still to come.
        const size_t before = slave.RequestCount();
        ASSERT_TRUE(WaitUntil([&] { return slave.RequestCount() > before; }));
        Click(i % 2 ? "Btn_R_MX_ACC" : "Btn_R_DATA_TYPE");
        ++clicked;
    }
    ASSERT_TRUE(WaitUntil([&] { return main->Ftdi->RxOkCount >= clicked + 2; }));
    SetAutoRead(false);
    ASSERT_TRUE(WaitUntil([&] { return main->Modbus->BusFree(); }));
    EXPECT_EQ(slave.Collisions(), 0u);
    EXPECT_EQ(readErrors, 0);
    // Every click's request went out, after the answer it waited for.
    int acc = 0, dataType = 0;
    for (const auto& r : slave.Requests()) {
        const int address = r[2] << 8 | r[3];
        acc += address == 1036;
        dataType += address == 1000;
    }
    EXPECT_GE(acc + dataType, clicked);
    EXPECT_GE(acc, 1);
    EXPECT_GE(dataType, 1);
}

// Short runs of the cyclic read with clicks, through converters at several line speeds.
class ConverterRun : public ConverterSession, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ConverterRun, CyclicReadWithClicksLosesNoAnswer)
{
    const auto [latency, baud] = GetParam();
    Connect(baud, latency);
    const Figures f = CyclicReadWithClicks(0.8);
    ExpectClean(f);
}

INSTANTIATE_TEST_SUITE_P(Converters, ConverterRun,
                         ::testing::Values(std::pair{16, 9600}, std::pair{16, 19200}, std::pair{1, 115200}),
                         [](const auto& info) {
                             return "latency" + std::to_string(info.param.first) + "ms_"
                                    + std::to_string(info.param.second);
                         });

// The long run, by hand: TQ527_SOAK_SECONDS (180 unless set) at each of 9600 and 19200 baud
// through a converter with the default 16 ms latency.
//   QT_QPA_PLATFORM=offscreen build/bin/test_tester --gtest_also_run_disabled_tests
//     --gtest_filter='*DISABLED_Soak*'
TEST_F(ConverterSession, DISABLED_SoakCyclicReadWithClicks)
{
    const char* s = std::getenv("TQ527_SOAK_SECONDS");
    const double seconds = s && std::atof(s) > 0 ? std::atof(s) : 180.0;
    for (const int baud : {9600, 19200}) {
        SCOPED_TRACE(baud);
        if (main->Ftdi->Connected)
            main->Disconnect->trigger();
        main->ButtonClear->click();
        main->Ftdi->TxCount = 0;
        main->Ftdi->RxOkCount = 0;
        readErrors = 0;
        const size_t collisionsBefore = slave.Collisions();
        Connect(baud, 16);
        Figures f = CyclicReadWithClicks(seconds);
        f.collisions -= collisionsBefore;
        std::printf("%d baud, latency 16 ms, %.0f s: %d exchanges, %d answered, %d failed, %d clicks, "
                    "%zu collisions, %d read errors shown, monitor's %d lines %s the wire\n",
                    baud, seconds, f.exchanges, f.answered, f.exchanges - f.answered, f.clicks, f.collisions,
                    f.readErrors, f.linesCompared, f.monitorMatchesWire ? "match" : "DO NOT match");
        std::fflush(stdout);
        ExpectClean(f);
    }
}
