// The tester on the bus through a converter that hands answers over in pieces: every
// answer is taken whole, one request is on the bus at a time whatever the user clicks, and
// the monitor shows what the wire carried.
#include "platform/application.h"
#include "tests/fixtures/modbus_slave.h"
#include "tests/support/controls.h"
#include "tests/support/testutil.h"
#include "tests/tester/tester_windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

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

// ---------------------------------------------------------------------------------------
// Every answer shown as its own request's, and every request that does not go out told.

namespace {
// Presses a button of the main window as a user does.
void Press(TFMain& main, const char* name) { UserClick(Control<QAbstractButton>(&main, name)); }

QStringList Lines(const QStringList& lines, const char* start)
{
    QStringList found;
    for (const QString& line : lines)
        if (line.startsWith(QString::fromUtf8(start)))
            found << line;
    return found;
}

class AnswerOwnership : public ConverterSession {
protected:
    // M1_ACC holds 11 and M1_DEC 22, written as a user does.
    void WriteAccAndDec()
    {
        for (const auto& [edit, button, value] : {std::tuple{main->Edit_Val_MX_Acc, "Btn_W_MX_ACC", "11"},
                                                  std::tuple{main->Edit_Val_MX_Dec, "Btn_W_MX_DEC", "22"}}) {
            edit->setText(QLatin1String(value));
            Press(*main, button);
            ASSERT_TRUE(WaitUntil([&] { return main->EditErrorCode->text() == QString::fromUtf8(kStatusOk); }));
            ASSERT_TRUE(WaitUntil([&] { return main->Modbus->BusFree(); }));
        }
    }
};
} // namespace

TEST_F(AnswerOwnership, EveryValueShownIsItsOwnRegisters)
{
    struct Case {
        const char* what;
        std::function<void(AnswerOwnership&)> between; // after both reads were clicked
        ModbusSlave::Fault fault;
        const char* acc; // what M1_ACC's field shows at the end
    };
    const Case cases[] = {
        {"two reads clicked one after the other", nullptr, {ModbusSlave::FaultKind::Delay, 0}, "11.000"},
        // The answer is late: shown in the monitor only, and the second read waits for it to pass.
        {"the first answered after 380 ms", nullptr, {ModbusSlave::FaultKind::Delay, 380}, ""},
        // A busy PC: the answers come on time while the window does not run (a stimulus, no wait).
        {"the tester held 0.4 s",
         [](AnswerOwnership&) { QThread::msleep(400); },
         {ModbusSlave::FaultKind::Delay, 0},
         "11.000"},
    };
    Connect(19200, 16);
    WriteAccAndDec();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main->Edit_Val_MX_Acc->clear();
        main->Edit_Val_MX_Dec->clear();
        slave.Inject(c.fault);
        const size_t rxBefore = Lines(MonitorLines(), "Rx: ").size();
        Press(*main, "Btn_R_MX_ACC");
        Press(*main, "Btn_R_MX_DEC");
        if (c.between)
            c.between(*this);
        ASSERT_TRUE(WaitUntil([&] { return main->Modbus->BusFree() && !main->Edit_Val_MX_Dec->text().isEmpty(); }));
        EXPECT_EQ(main->Edit_Val_MX_Dec->text(), QStringLiteral("22.000"));
        EXPECT_EQ(main->Edit_Val_MX_Acc->text(), QLatin1String(c.acc));
        EXPECT_EQ(main->EditErrorCode->text(), QString::fromUtf8(kStatusOk));
        // Both answers are in the monitor, the late one too.
        EXPECT_EQ(Lines(MonitorLines(), "Rx: ").size(), rxBefore + 2);
    }
    EXPECT_EQ(readErrors, 0);
}

TEST_F(AnswerOwnership, BytesBeyondAGoodAnswerLeaveItStanding)
{
    Connect(19200, 16);
    WriteAccAndDec();
    const std::vector<uint8_t> trailing{0xAA, 0xBB, 0xCC};
    for (const int laterMs : {0, 20}) {
        SCOPED_TRACE(laterMs);
        main->Edit_Val_MX_Acc->clear();
        slave.Inject({ModbusSlave::FaultKind::Trailing, laterMs, 0, trailing});
        const int shown = int(MonitorLines().size());
        Press(*main, "Btn_R_MX_ACC");
        // The converter may hand the extra bytes over in more pieces than one.
        auto after = [&] {
            const QStringList lines = MonitorLines().mid(shown);
            QString rx;
            for (int i = 2; i < lines.size(); ++i) // after the request and its answer
                rx += lines[i].mid(4);
            return rx;
        };
        ASSERT_TRUE(WaitUntil([&] { return after() == QStringLiteral("AA  BB  CC  "); })) << after().toStdString();
        EXPECT_EQ(main->Edit_Val_MX_Acc->text(), QStringLiteral("11.000"));
        EXPECT_EQ(main->EditErrorCode->text(), QString::fromUtf8(kStatusOk));
        EXPECT_EQ(main->EditRcvFunction->text(), QStringLiteral("3"));
        EXPECT_EQ(main->EditRcvData->text(), QStringLiteral("  00  00  41  30  "));
    }
    EXPECT_EQ(readErrors, 0);
}

TEST_F(ConverterSession, NothingQueuedDisappearsWithoutALine)
{
    const QString notSent = QString::fromUtf8(kStatusNotSentNoLink);
    // The controller is slow: the writes clicked wait in turn; the cable is pulled meanwhile.
    slave.SetAnswerDelay(200);
    Connect(19200, 16);
    main->Edit_Val_MX_Acc->setText(QStringLiteral("5"));
    for (int i = 0; i < 8; ++i)
        Press(*main, "Btn_W_MX_ACC");
    ASSERT_TRUE(WaitUntil([&] { return slave.RequestCount() >= 1; }));
    slave.Unplug();
    ASSERT_TRUE(WaitUntil([&] { return !main->Ftdi->Connected && main->Modbus->BusFree(); }));
    const QStringList lines = MonitorLines();
    const int written = int(Lines(lines, "Tx: ").size()), dropped = int(Lines(lines, kLineNotSentNoLink).size());
    EXPECT_EQ(written + dropped, 8);
    EXPECT_GE(dropped, 1);
    EXPECT_EQ(main->EditErrorCode->text(), notSent);
    EXPECT_EQ(main->Edit_Status->text(), QStringLiteral("Rozłączony"));
    // Clicked on the closed link: told at once.
    Press(*main, "Btn_R_DATA_TYPE");
    EXPECT_EQ(Lines(MonitorLines(), kLineNotSentNoLink).size(), dropped + 1);
    EXPECT_EQ(main->EditErrorCode->text(), notSent);
}

TEST_F(ConverterSession, ClicksBeyondTheQueuesBoundAreRefusedAndTold)
{
    Connect(19200, 16);
    // Slave 2 does not answer: every read waits out its time-out.
    main->Cb_SlaveAddr->setCurrentIndex(1);
    const int clicks = int(CModbus::kMaxQueuedRequests) + 4;
    for (int i = 0; i < clicks; ++i)
        Press(*main, "Btn_R_DATA_TYPE");
    const int refused = int(Lines(MonitorLines(), kLineNotSentQueueFull).size());
    EXPECT_EQ(refused, clicks - 1 - int(CModbus::kMaxQueuedRequests));
    EXPECT_EQ(main->EditErrorCode->text(), QString::fromUtf8(kStatusNotSentQueueFull));
    // Disconnected with the rest still waiting: each of them is told too.
    UserTrigger(main->Disconnect);
    EXPECT_TRUE(main->Modbus->BusFree());
    const QStringList lines = MonitorLines();
    EXPECT_EQ(Lines(lines, "Tx: ").size() + Lines(lines, kLineNotSentNoLink).size() + refused, size_t(clicks));
    EXPECT_EQ(main->EditErrorCode->text(), QString::fromUtf8(kStatusNotSentNoLink));
}

namespace {
// The main window on a cable that is pulled and plugged in again with another converter
// behind it: the device the tester lists is a link that each plug points at a new slave.
class Replug : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString cable;
    std::unique_ptr<ModbusSlave> slave;
    std::unique_ptr<TFMain> main;

    void SetUp() override
    {
        cable = folder.filePath(QStringLiteral("cable"));
        PlugIn(false);
        setenv("TQ527_FTDI_DEVICE", cable.toLocal8Bit().constData(), 1);
        main = CreateTesterWindows(folder.path());
        // What is learnt of the converter does not hang on the time-out: a long one keeps a
        // machine that stalls the test's threads from turning an answer into a late one.
        main->Modbus->AnswerTimeoutMs = 1000;
        main->show();
    }
    void TearDown() override
    {
        main.reset();
        slave.reset();
        SetProgramFolder(QString());
        unsetenv("TQ527_FTDI_DEVICE");
    }
    // A new converter with its controller at the cable's end; then Połącz.
    void PlugIn(bool echo)
    {
        slave = std::make_unique<ModbusSlave>();
        ASSERT_TRUE(slave->Start());
        slave->SetEcho(echo, 20);
        slave->SetLatency(16);
        QFile::remove(cable);
        ASSERT_TRUE(QFile::link(QString::fromStdString(slave->Path()), cable));
    }
    void Pull()
    {
        slave->Unplug();
        ASSERT_TRUE(WaitUntil([&] { return !main->Ftdi->Connected; }));
    }
    bool ShowsStatus(const QString& status)
    {
        return WaitUntil([&] { return main->EditErrorCode->text() == status && main->Modbus->BusFree(); });
    }
    // A 0x06 write of PROGRAM_CTRL, and the status it must bring.
    bool Write(int value, const QString& status)
    {
        main->Cb_Val_PROGRAM_CTRL->setCurrentIndex(value);
        Press(*main, "Btn_W_PROGRAM_CTRL");
        return ShowsStatus(status);
    }
};
} // namespace

TEST_F(Replug, TheConverterBehindTheCableIsLearntAnew)
{
    const QString ok = QString::fromUtf8(kStatusOk);
    for (const bool firstEchoes : {true, false}) {
        SCOPED_TRACE(firstEchoes ? "an echoing converter, then one without echo"
                                 : "a converter without echo, then an echoing one");
        if (main->Ftdi->Connected)
            Pull();
        PlugIn(firstEchoes);
        UserTrigger(main->Connect);
        ASSERT_TRUE(main->Ftdi->Connected);
        // The tester learns the first converter from a read and a write.
        Press(*main, "Btn_R_DATA_TYPE");
        ASSERT_TRUE(ShowsStatus(ok));
        ASSERT_TRUE(Write(1, ok));

        Pull();
        PlugIn(!firstEchoes);
        UserTrigger(main->Connect);
        ASSERT_TRUE(main->Ftdi->Connected);
        // A write the controller refuses shows the refusal, the first after the plug too.
        slave->Inject({ModbusSlave::FaultKind::Exception, 0, 3});
        EXPECT_TRUE(Write(2, ExceptionText(3)));
        EXPECT_EQ(main->EditRcvFunction->text(), QStringLiteral("134"));
        // Every good write shows OK and reaches the controller.
        for (const int value : {0, 1, 2, 1}) {
            EXPECT_TRUE(Write(value, ok)) << value;
            EXPECT_EQ(slave->Word(1003), value);
        }
        // Writes clicked quickly: each leaves after the answer before it.
        const size_t before = slave->RequestCount();
        for (int value = 0; value < 3; ++value) {
            main->Cb_Val_PROGRAM_CTRL->setCurrentIndex(value);
            Press(*main, "Btn_W_PROGRAM_CTRL");
        }
        EXPECT_TRUE(ShowsStatus(ok));
        EXPECT_EQ(slave->RequestCount(), before + 3);
        EXPECT_EQ(slave->Word(1003), 2);
        EXPECT_EQ(slave->Collisions(), 0u);
    }
}
