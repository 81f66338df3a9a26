// The two transports on their own: the COM port against the simulated controller, USB HID
// against the in-memory HID backend.
#include "platform/hid.h"
#include "platform/hidfake.h"
#include "platform/serial.h"
#include "controller/link/ccomhid.h"
#include "controller/link/ccomserial.h"
#include "controller/link/serialframe.h"
#include "tests/fixtures/sim_controller.h"
#include "tests/support/testutil.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
using Bytes = std::vector<uint8_t>;
} // namespace

// The transport against the simulator, from a send while closed, through open, exchange and
// refused second open, to the loss of the line. The environment variable ties the name COM9 to the
// simulator's path, so it has to be set before Open and is removed at the end.
TEST(ComSerialTransport, OpenSendReceiveAndLoss)
{
    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    setenv("TQ527_COM9", sim.Path().c_str(), 1);
    // Declared before serial, which is given a pointer to it, so the port is destroyed last.
    Tserial_event port;
    CComSerial serial(57600, &port);
    std::vector<Bytes> blocks;
    bool onUiThread = true;
    serial.OnReceive = [&](const char* data, int length) {
        // Combined with the earlier result, so a single call on another thread leaves the flag
        // false for good.
        onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        blocks.emplace_back(data, data + length);
    };

    const Bytes lost = {0xEA, 0x01, 0x0A};
    serial.Send(lost.data(), int(lost.size())); // closed: nothing happens
    ASSERT_EQ(serial.Open(QStringLiteral("COM9"), 57600), 1);
    EXPECT_TRUE(serial.IsOpen());
    EXPECT_EQ(port.RxSize(), 67);
    EXPECT_EQ(serial.Open(QStringLiteral("COM9"), 57600), 0); // open already: refused, port untouched
    EXPECT_TRUE(port.Running());

    const Bytes probe = {0xEA, 0x01, 0x00, 0x51, 0xA4};
    serial.Send(probe.data(), int(probe.size()));
    // An assertion rather than an expectation, because blocks[0] is read below and must exist.
    ASSERT_TRUE(WaitUntil([&] { return !blocks.empty(); }));
    EXPECT_TRUE(onUiThread);
    // Equal to the probe alone: the frame sent while closed was neither written nor kept for after
    // the opening.
    EXPECT_EQ(sim.Received(), probe);
    const Bytes reply = SimController::DeviceInfoReply(SimController::Identity());
    uint8_t frame[80];
    const int n = BuildSerialFrame(reply.data(), int(reply.size()), frame, int(sizeof frame));
    EXPECT_EQ(blocks[0], Bytes(frame, frame + n)); // one reply frame, one block

    sim.CloseSide(); // the adapter is unplugged
    EXPECT_TRUE(WaitUntil([&] { return !serial.IsOpen(); }));
    // (Its pseudo-terminal's number may already serve another test: not opened again here.)
    unsetenv("TQ527_COM9");
}

// Three sends and one priority send with the worker stopped at a known point, so that the order on
// the line does not depend on timing. The first write is reported and held, the second is pending,
// then the priority frame and an ordinary frame are handed over before the worker goes on.
TEST(ComSerialTransport, APriorityFrameLeavesRightAfterTheWriteInProgress)
{
    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    sim.SetSilent(true);
    setenv("TQ527_COM9", sim.Path().c_str(), 1);
    Tserial_event port;
    CComSerial serial(57600, &port);
    // The worker is held in its report of the first write, so that the next write waits.
    std::mutex m;
    std::condition_variable cv;
    // Both flags are guarded by m. The worker sets holding to say that it has stopped, and the
    // test sets release to let it go on.
    bool holding = false, release = false;
    port.SetCallback([&](Tserial_event* p, int code) {
        if (code == Tserial_event::SERIAL_DATA_SENT) {
            // The lock ends with this block, so serial.SerialEvent below runs without it. Once
            // release is true, later reports of sent data pass straight through.
            std::unique_lock<std::mutex> lock(m);
            if (!release) {
                holding = true;
                cv.notify_all();
                cv.wait(lock, [&] { return release; });
            }
        }
        serial.SerialEvent(p, code);
    });
    ASSERT_EQ(serial.Open(QStringLiteral("COM9"), 57600), 1);
    EXPECT_FALSE(Tserial_event().InputWaiting());

    const Bytes first = {0xEA, 0x01, 0x0A, 0x00, 0x00};
    const Bytes second = {0xEA, 0x01, 0x0B, 0x00, 0x00};
    const Bytes queued = {0xEA, 0x01, 0x0E, 0x00, 0x00};
    const Bytes stop = {0xEA, 0x02, 0x96, 0x0F, 0x00, 0x00};
    serial.Send(first.data(), int(first.size()));
    {
        std::unique_lock<std::mutex> lock(m);
        // The predicate also covers a worker that stopped before this wait began, when the
        // notification has already gone by. Going on without the hold would make the order of the
        // sends below a matter of chance.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(3), [&] { return holding; }));
    }
    serial.Send(second.data(), int(second.size())); // in progress until the worker is free
    ASSERT_TRUE(port.WriteInProgress());
    EXPECT_TRUE(serial.SendPriority(stop.data(), int(stop.size())));
    serial.Send(queued.data(), int(queued.size())); // waits behind the priority frame, never dropped
    {
        std::lock_guard<std::mutex> lock(m);
        // Set under the mutex, so the worker cannot test the flag, miss the change and then sleep
        // through the notification.
        release = true;
    }
    cv.notify_all();
    // In order: the write held, the frame it was holding up, the priority frame, the queued one.
    const Bytes expected = {0xEA, 0x01, 0x0A, 0x00, 0x00, 0xEA, 0x01, 0x0B, 0x00, 0x00, 0xEA,
                            0x02, 0x96, 0x0F, 0x00, 0x00, 0xEA, 0x01, 0x0E, 0x00, 0x00};
    // The size is 5 + 5 + 6 + 5 = 21 bytes. Once they are in and no write is pending, the
    // comparison below checks the order and also that nothing extra was sent.
    ASSERT_TRUE(sim.WaitForReceived(expected.size(), 3000));
    EXPECT_TRUE(WaitUntil([&] { return !port.WriteInProgress(); }));
    EXPECT_EQ(sim.Received(), expected);

    serial.Close();
    EXPECT_FALSE(serial.SendPriority(stop.data(), int(stop.size()))); // no port: no link
    unsetenv("TQ527_COM9");
}

namespace {
// The HID transport on a backend in memory. Tests add or remove devices and call
// hid.DeviceChange() to have the list read again, then look at hid.Open and at the reports the
// backend recorded for a path.
class HidTransportTest : public ::testing::Test {
protected:
    HidTransportTest()
        : controller(&backend)
        , hid(&controller)
    {
        hid.SetDeviceName(QStringLiteral("TQ5271"));
    }
    // The defaults describe a device that can be opened, with output reports of 65 bytes. The
    // transport picks by product name: tests below pass other vendor and product IDs and it still
    // opens. The returned path is the key for the backend's Written, Inject, Remove and OpenCount.
    std::string Add(const std::string& name, uint16_t vid = 0x0483, uint16_t pid = 0x5750, int outputLength = 65,
                    bool access = true)
    {
        FakeHidBackend::Device d;
        d.info.productName = name;
        d.info.vendorId = vid;
        d.info.productId = pid;
        d.outputLength = outputLength;
        d.readWriteAccess = access;
        const std::string path = backend.Add(d);
        QCoreApplication::processEvents(); // the device change it causes, as the monitor delivers it
        return path;
    }
    std::vector<QString> Entries() const
    {
        std::vector<QString> out;
        for (const auto& e : hid.HidDeviceList)
            out.push_back(e.text);
        return out;
    }

    // The order of these three matters: controller takes the address of backend and hid that of
    // controller, so each is built after the one it points to and destroyed before it.
    FakeHidBackend backend;
    THidDeviceController controller;
    CComHID hid;
};
} // namespace

// A device without a product name is listed by its IDs as four hex digits each, 0x00AB giving
// 00AB. Names that differ from TQ5271 in case or by a trailing space are listed unchanged but do
// not match, so nothing is opened.
TEST_F(HidTransportTest, EntryTextsAndExactNameMatch)
{
    Add("", 0x1234, 0x00AB);
    Add("tq5271");
    Add("TQ5271 ");
    hid.DeviceChange();
    EXPECT_EQ(Entries(), (std::vector<QString>{"Device VID=1234 PID=00AB", "tq5271", "TQ5271 "}));
    EXPECT_EQ(hid.Open, 0);
    EXPECT_EQ(hid.HidActiveDevice, nullptr);
}

// Byte 0 is the report ID 0x01 and the payload starts at byte 1. The two-byte request still goes
// out as a full report of 65 bytes, the rest zero.
TEST_F(HidTransportTest, OutputReportLayout)
{
    const std::string path = Add("TQ5271");
    hid.DeviceChange();
    ASSERT_EQ(hid.Open, 1);
    const Bytes request = {0x32, 0x02};
    hid.Send(request.data(), int(request.size()));
    Bytes expected(65, 0);
    expected[0] = 0x01;
    expected[1] = 0x32;
    expected[2] = 0x02;
    ASSERT_EQ(backend.Written(path).size(), 1u);
    EXPECT_EQ(backend.Written(path)[0], expected);
}

TEST_F(HidTransportTest, PayloadIsCutToTheReport)
{
    // A report of 9 bytes has room for the ID and 8 payload bytes, so of the 63 bytes given only
    // 0x40 to 0x47 appear in it.
    const std::string path = Add("TQ5271", 1, 2, 9);
    hid.DeviceChange();
    Bytes payload(63);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(0x40 + i);
    hid.Send(payload.data(), int(payload.size()));
    EXPECT_EQ(backend.Written(path).at(0), (Bytes{0x01, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47}));
}

// Both devices carry the wanted name, and the one added last becomes the active one and gets the
// data.
TEST_F(HidTransportTest, TheLastOfSeveralMatchesDecides)
{
    const std::string first = Add("TQ5271");
    const std::string second = Add("TQ5271");
    hid.DeviceChange();
    ASSERT_EQ(hid.Open, 1);
    ASSERT_NE(hid.HidActiveDevice, nullptr);
    EXPECT_EQ(hid.HidActiveDevice->Path(), second);
    const uint8_t code = 0x00;
    hid.Send(&code, 1);
    EXPECT_TRUE(backend.Written(first).empty());
    EXPECT_EQ(backend.Written(second).size(), 1u);

    // A last match without access closes the transport although an earlier one could open.
    Add("TQ5271", 1, 2, 65, false);
    hid.DeviceChange();
    EXPECT_EQ(hid.Open, 0);
}

// Two separate reasons for writing nothing: no device matches the name, or the matching device
// opens but reports an output length of 0.
TEST_F(HidTransportTest, NothingIsWrittenWhileClosedOrWithoutCapabilities)
{
    const std::string other = Add("Keyboard");
    hid.DeviceChange();
    const uint8_t code = 0x94;
    hid.Send(&code, 1);
    EXPECT_TRUE(backend.Written(other).empty());

    const std::string noCaps = Add("TQ5271", 1, 2, 0);
    hid.DeviceChange();
    ASSERT_EQ(hid.Open, 1);
    hid.Send(&code, 1);
    EXPECT_TRUE(backend.Written(noCaps).empty());
}

TEST_F(HidTransportTest, InputReportsReachTheCallbackOnTheUiThread)
{
    const std::string path = Add("TQ5271");
    hid.DeviceChange();
    std::vector<Bytes> got;
    bool onUiThread = true;
    hid.OnReceive = [&](const char* data, int length) {
        onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        got.emplace_back(data, data + length);
    };
    backend.Inject(path, {0x01, 0x94, 0x00, 0x07});
    // The report is not expected to be there as soon as Inject returns, hence the wait; got[0]
    // below needs it.
    ASSERT_TRUE(WaitUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got[0], (Bytes{0x94, 0x00, 0x07})); // the report ID is not passed on
    EXPECT_TRUE(onUiThread);
}

// Arrivals counts the controller becoming available, not the scans. Rescanning with the same
// device leaves the number alone, and removing and adding one raises it by exactly 1.
TEST_F(HidTransportTest, UnpluggedDeviceClosesAndArrivalsAreCounted)
{
    const std::string path = Add("TQ5271");
    hid.DeviceChange();
    ASSERT_EQ(hid.Open, 1);
    // Taken as a baseline after the first opening, so the test does not depend on the counter's
    // starting value.
    const unsigned arrivals = hid.Arrivals();
    hid.DeviceChange(); // another device came or went: the same controller stays, no arrival
    EXPECT_EQ(hid.Arrivals(), arrivals);
    backend.Remove(path);
    hid.DeviceChange();
    EXPECT_EQ(hid.Open, 0);
    // The transport also gave up its handle on the removed device, besides reporting itself
    // closed.
    EXPECT_EQ(backend.OpenCount(path), 0);
    Add("TQ5271");
    hid.DeviceChange();
    EXPECT_EQ(hid.Open, 1);
    EXPECT_EQ(hid.Arrivals(), arrivals + 1);
}

TEST_F(HidTransportTest, DeviceChangesOfTheBackendRescan)
{
    // The monitor's device change makes the transport look again without being asked.
    Add("TQ5271");
    EXPECT_TRUE(WaitUntil([&] { return hid.Open == 1; }));
}
