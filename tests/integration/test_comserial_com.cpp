// The COM-port transport against the simulated controller: a block the worker has taken from the
// port stays in sight of the UI thread until the receive callback has it, wherever the worker
// stands in its hand-over. The link decides a resend from the two looks tried here
// (DeliverPending, then InputWaiting); a reply that neither sees is resent and runs twice.
#include "platform/serial.h"
#include "controller/link/ccomserial.h"
#include "tests/fixtures/sim_controller.h"
#include "tests/support/serial_gate.h"
#include "tests/support/testutil.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {
// The transport on a port object of its own, whose worker stops at a gate before the transport
// takes a block and at another once the transport has handed it to the UI thread.
class ComSerialHandOver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        sim.SetSilent(true);
        setenv("TQ527_COM8", sim.Path().c_str(), 1);
        port.SetCallback([this](Tserial_event* p, int code) {
            const QByteArray block =
                code == Tserial_event::SERIAL_DATA_ARRIVAL ? QByteArray(p->RxBuffer(), p->RxCount()) : QByteArray();
            if (!block.isEmpty())
                taken.Pass(block);
            serial.SerialEvent(p, code);
            if (!block.isEmpty())
                posted.Pass(block);
        });
        serial.OnReceive = [this](const char* data, int length) { received.append(data, length); };
        ASSERT_EQ(serial.Open(QStringLiteral("COM8"), 57600), 1);
    }
    void TearDown() override
    {
        taken.Release();
        posted.Release();
        serial.Close();
        unsetenv("TQ527_COM8");
    }

    SimController sim{57600};
    Tserial_event port;
    CComSerial serial{57600, &port};
    WorkerGate taken, posted;
    QByteArray received;
};
} // namespace

TEST_F(ComSerialHandOver, ABlockOnItsWayIsSeenByOneOfTheTwoLooks)
{
    const std::vector<uint8_t> reply = {0xEA, 0x01, 0x94, 0x11, 0x22};
    const QByteArray bytes(reinterpret_cast<const char*>(reply.data()), int(reply.size()));
    taken.Arm();
    posted.Arm();
    sim.SendGarbage(reply);

    // Read from the port, not yet taken by the transport: nothing to deliver, so it must
    // count as coming.
    ASSERT_TRUE(taken.WaitStopped());
    serial.DeliverPending();
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(serial.InputWaiting(), bytes.size());

    // The worker moves on between the two looks: delivery found nothing, and the block has
    // been handed to the UI thread since. It still counts as coming.
    taken.Release();
    ASSERT_TRUE(posted.WaitStopped());
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(serial.InputWaiting(), bytes.size());

    // Delivered at the next look, and no longer counted.
    serial.DeliverPending();
    EXPECT_EQ(received, bytes);
    EXPECT_EQ(serial.InputWaiting(), 0);
    posted.Release();

    // The read was re-armed: the next block comes as usual.
    sim.SendGarbage({0x01, 0x02});
    ASSERT_TRUE(WaitUntil([&] { return received.size() == bytes.size() + 2; }));
    EXPECT_EQ(received.right(2), QByteArray("\x01\x02", 2));
    EXPECT_EQ(serial.InputWaiting(), 0);
}

// A block taken before the port was closed and opened again is not delivered after it, and
// once it has been dropped it no longer counts as coming.
TEST_F(ComSerialHandOver, ABlockOfAnEarlierSessionIsNeitherDeliveredNorCounted)
{
    posted.Arm();
    sim.SendGarbage({0xEA, 0x01, 0x0A});
    ASSERT_TRUE(posted.WaitStopped());
    posted.Release();
    serial.Close();
    ASSERT_EQ(serial.Open(QStringLiteral("COM8"), 57600), 1);
    serial.DeliverPending();
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(serial.InputWaiting(), 0);
}
