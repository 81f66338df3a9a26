// The tester's link (reader thread, link states) against the simulated controller.
#include "tests/fixtures/modbus_slave.h"
#include "tests/support/testutil.h"
#include "tester/ftdilink.h"
#include "tester/modbus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <cstdlib>
#include <gtest/gtest.h>
#include <time.h>

using namespace tester;

namespace {
struct StateView : TesterView {
    QString state;
    QStringList lines;
    void ShowConnected() override { state = QStringLiteral("connected"); }
    void ShowDisconnected() override { state = QStringLiteral("disconnected"); }
    void ShowNoDevice() override { state = QStringLiteral("no device"); }
    bool TxPreviewOn() const override { return true; }
    bool RxPreviewOn() const override { return true; }
    void AppendMonitorLine(const QString& t, uint32_t) override { lines << t; }
    void ShowResponse(const ResponseFields&) override {}
    void ShowStatus(const QString&, uint32_t) override {}
    void ShowRegisterValue(uint16_t, uint8_t, uint8_t, const uint8_t*, int) override {}
};

// Waits without handling the UI thread's events, as a UI thread busy elsewhere.
bool WaitUntilWithoutEvents(const std::function<bool()>& condition)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > 3000)
            return false;
        QThread::msleep(1);
    }
    return true;
}

double CpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

class LinkTest : public ::testing::Test {
protected:
    ModbusSlave slave;
    StateView view;
    CFtdi link{view};
    std::vector<QByteArray> chunks;

    void SetUp() override
    {
        ASSERT_TRUE(slave.Start());
        setenv("TQ527_FTDI_DEVICE", slave.Path().c_str(), 1);
        link.SetReceiver(
            [this](const uint8_t* b, int n, int64_t) { chunks.emplace_back(reinterpret_cast<const char*>(b), n); });
        link.start();
    }
    void TearDown() override { unsetenv("TQ527_FTDI_DEVICE"); }
    QString Description() const { return QString::fromStdString(slave.Path()); }
};
} // namespace

TEST_F(LinkTest, ConnectSendReceiveDisconnect)
{
    link.Open(Description(), 19200);
    ASSERT_TRUE(link.Connected);
    EXPECT_EQ(view.state, QStringLiteral("connected"));
    FtHandle first = link.Handle;
    link.Open(Description(), 9600); // connected already: nothing happens
    EXPECT_EQ(link.Handle, first);

    uint8_t frame[8];
    const int n = BuildReadRequest(frame, 1, 1000, 1);
    ASSERT_TRUE(link.Send(frame, n));
    EXPECT_EQ(link.TxCount, 1);
    EXPECT_EQ(view.lines.last(), QStringLiteral("Tx: 01  03  03  E8  00  01  04  7A  "));
    ASSERT_TRUE(WaitUntil([&] { return !chunks.empty(); }));
    EXPECT_EQ(chunks[0], QByteArray::fromHex("0103020000b844"));
    EXPECT_EQ(link.RxCount.load(), 1);

    link.Close();
    EXPECT_FALSE(link.Connected);
    EXPECT_EQ(link.Handle, nullptr);
    EXPECT_EQ(view.state, QStringLiteral("disconnected"));
    view.state.clear();
    link.Close(); // disconnected already: nothing happens
    EXPECT_TRUE(view.state.isEmpty());

    // Sending while disconnected writes nothing, and the monitor shows nothing of it.
    const int lines = view.lines.size();
    EXPECT_FALSE(link.Send(frame, n));
    EXPECT_EQ(view.state, QStringLiteral("disconnected"));
    EXPECT_EQ(view.lines.size(), lines);
    EXPECT_EQ(link.TxCount, 1);

    // Connect again after a disconnect.
    link.Open(Description(), 512000);
    EXPECT_TRUE(link.Connected);
}

TEST_F(LinkTest, FailedConnectLeavesNoHandle)
{
    link.Open(QStringLiteral("no such converter"), 19200);
    EXPECT_FALSE(link.Connected);
    EXPECT_EQ(link.Handle, nullptr);
    EXPECT_EQ(view.state, QStringLiteral("no device"));

    link.Open(Description(), 0); // a rate the cable cannot take
    EXPECT_FALSE(link.Connected);
    EXPECT_EQ(link.Handle, nullptr);
    EXPECT_EQ(view.state, QStringLiteral("disconnected"));

    // The device is free again after the failed attempt.
    link.Open(Description(), 19200);
    EXPECT_TRUE(link.Connected);

    unsetenv("TQ527_FTDI_DEVICE");
    link.Close();
    link.Open(Description(), 19200);
    EXPECT_FALSE(link.Connected);
    uint32_t plugged = 0;
    FtCountDevices(plugged);
    if (plugged == 0) {
        EXPECT_EQ(view.state, QStringLiteral("no device"));
    }
}

TEST_F(LinkTest, PulledCableShowsDisconnectedAndIdles)
{
    link.Open(Description(), 19200);
    ASSERT_TRUE(link.Connected);
    slave.Unplug();
    ASSERT_TRUE(WaitUntil([&] { return !link.Connected; }));
    EXPECT_EQ(view.state, QStringLiteral("disconnected"));
    EXPECT_EQ(link.Handle, nullptr);

    // A reader that kept polling the hung-up tty would burn a whole core.
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = CpuMs();
    WaitUntil([&] { return wall.elapsed() >= 300; }, 2000);
    EXPECT_LT(CpuMs() - cpu0, 0.5 * double(wall.elapsed()));
}

TEST_F(LinkTest, ChunksCarryTheTimeTheyWereReadAndWaitForTheirHandOver)
{
    // The reader stamps each chunk on the link's clock when it reads it, however long the
    // UI thread takes to handle it; a hand-over asked for meanwhile takes it at once.
    std::atomic<int64_t> clock{5000};
    CFtdi stamped{view};
    std::vector<std::pair<QByteArray, int64_t>> got;
    stamped.SetClock([&clock] { return clock.load(); });
    stamped.SetReceiver([&got](const uint8_t* b, int n, int64_t at) {
        got.emplace_back(QByteArray(reinterpret_cast<const char*>(b), n), at);
    });
    stamped.start();
    link.Terminate(); // the fixture's link stays closed
    stamped.Open(Description(), 19200);
    ASSERT_TRUE(stamped.Connected);
    uint8_t frame[8];
    const int n = BuildReadRequest(frame, 1, 1000, 1);
    ASSERT_TRUE(stamped.Send(frame, n));
    // Read while the UI thread is busy: nothing is handed over until it asks or is free.
    ASSERT_TRUE(WaitUntilWithoutEvents([&] { return stamped.RxCount.load() >= 1; }));
    EXPECT_TRUE(got.empty());
    clock = 9000; // the UI thread comes to it much later
    stamped.DeliverReceived();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].second, 5000);
    // The rest, if the answer came in more reads; each chunk is handed over once.
    auto all = [&] {
        QByteArray bytes;
        for (const auto& piece : got)
            bytes += piece.first;
        return bytes;
    };
    const QByteArray answer = QByteArray::fromHex("0103020000b844");
    EXPECT_TRUE(WaitUntil([&] { return all().size() >= answer.size(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(all(), answer);
    stamped.Terminate();
    stamped.wait();
}

TEST_F(LinkTest, OpenAndCloseAreTold)
{
    QStringList told;
    link.SetLinkChanged([&told](bool open) { told << (open ? QStringLiteral("open") : QStringLiteral("closed")); });
    link.Open(QStringLiteral("no such converter"), 19200);
    link.Open(Description(), 19200);
    link.Open(Description(), 19200); // open already
    link.Close();
    link.Close(); // closed already
    link.Open(Description(), 19200);
    slave.Unplug();
    ASSERT_TRUE(WaitUntil([&] { return !link.Connected; }));
    EXPECT_EQ(told, QStringList({"open", "closed", "open", "closed"}));
}

TEST_F(LinkTest, ReaderEndsWhenAsked)
{
    link.Open(Description(), 19200);
    link.Terminate();
    EXPECT_TRUE(link.wait(2000));
}
