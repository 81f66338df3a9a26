// The FTDI cable layer on a pseudo-terminal standing in for the cable's tty.
#include "platform/ftdi.h"

#include <QByteArray>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {
// The far end of the "cable": the pty master.
struct Pty {
    // -1 marks the master as closed; Hangup relies on it to tell whether there is anything left to
    // close.
    int master = -1;
    std::string path;
    Pty()
    {
        // O_NOCTTY keeps the pty from becoming the test process's controlling terminal.
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // Both calls have to come before anyone opens the slave path: the slave side stays locked
        // until unlockpt.
        grantpt(master);
        unlockpt(master);
        char name[128] = {};
        ptsname_r(master, name, sizeof name);
        path = name;
    }
    ~Pty() { Hangup(); }
    // Closing the master is what a pulled cable looks like from the slave side. Resetting the
    // descriptor makes a second call harmless, so the destructor can run after a test has already
    // hung up without closing a reused descriptor number.
    void Hangup()
    {
        if (master >= 0)
            close(master);
        master = -1;
    }
    // The assertion returns only from Write, so after a short write the test itself carries on
    // with a failure recorded.
    void Write(const QByteArray& b) { ASSERT_EQ(write(master, b.constData(), size_t(b.size())), b.size()); }
    QByteArray Read(int want)
    {
        QByteArray out;
        // Collects until at least want bytes are in, and gives up after 2 seconds of silence or on
        // an error. The result can be shorter than want, or longer, since one read takes up to 256
        // bytes.
        while (out.size() < want) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0)
                break;
            char buf[256];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, int(n));
        }
        return out;
    }
};

// Puts the pty into the device list for as long as the object lives. The destructor unsets the
// variable rather than restoring an earlier value, so two of these must not overlap.
struct DeviceEnv {
    explicit DeviceEnv(const std::string& path) { setenv("TQ527_FTDI_DEVICE", path.c_str(), 1); }
    ~DeviceEnv() { unsetenv("TQ527_FTDI_DEVICE"); }
};

class FtdiLayer : public ::testing::Test {
protected:
    Pty pty;
    // Must stay declared after pty, whose path it reads while being constructed.
    DeviceEnv env{pty.path};
    FtHandle h = nullptr;
    void SetUp() override { ASSERT_EQ(FtOpenByDescription(pty.path, h), FT_OK); }
    // GoogleTest runs this even when the assertion in SetUp failed, and h may then still be null.
    void TearDown() override
    {
        if (h)
            FtClose(h);
    }
};
} // namespace

TEST(FtdiList, EnvironmentDeviceAndOpenByDescription)
{
    Pty pty;
    {
        DeviceEnv env(pty.path);
        std::vector<FtDeviceInfo> list;
        ASSERT_EQ(FtCreateDeviceList(list), FT_OK);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list[0].path, pty.path);
        EXPECT_EQ(list[0].description, pty.path);
        uint32_t count = 0;
        EXPECT_EQ(FtCountDevices(count), FT_OK);
        EXPECT_EQ(count, list.size());

        FtHandle a = nullptr, b = nullptr;
        ASSERT_EQ(FtOpenByDescription(pty.path, a), FT_OK);
        // The cable belongs to whoever opened it first.
        EXPECT_EQ(FtOpenByDescription(pty.path, b), FT_DEVICE_NOT_OPENED);
        // b starts out null, so this shows that a refused open stores no handle.
        EXPECT_EQ(b, nullptr);
        EXPECT_EQ(FtOpenByDescription("no such converter", b), FT_DEVICE_NOT_FOUND);
        EXPECT_EQ(b, nullptr);
        EXPECT_EQ(FtClose(a), FT_OK);
        // Opening again succeeds only if FtClose gave up the claim that refused b above.
        ASSERT_EQ(FtOpenByDescription(pty.path, b), FT_OK);
        EXPECT_EQ(FtClose(b), FT_OK);
    }
    DeviceEnv gone("/nonexistent/tty");
    std::vector<FtDeviceInfo> list;
    // The status is not checked because the machine may have real converters or none; the loop
    // holds for an empty list too.
    FtCreateDeviceList(list);
    for (const FtDeviceInfo& d : list)
        EXPECT_NE(d.path, "/nonexistent/tty");
}

TEST(FtdiList, InvalidHandleIsRefused)
{
    uint32_t a, b, c;
    uint8_t buf[4];
    EXPECT_EQ(FtClose(nullptr), FT_INVALID_HANDLE);
    EXPECT_EQ(FtSetBaudRate(nullptr, 9600), FT_INVALID_HANDLE);
    EXPECT_EQ(FtGetStatus(nullptr, a, b, c), FT_INVALID_HANDLE);
    EXPECT_EQ(FtGetQueueStatus(nullptr, a), FT_INVALID_HANDLE);
    EXPECT_EQ(FtRead(nullptr, buf, 4, a), FT_INVALID_HANDLE);
    EXPECT_EQ(FtWrite(nullptr, buf, 4, a), FT_INVALID_HANDLE);
    EXPECT_EQ(FtPurge(nullptr, 3), FT_INVALID_HANDLE);
}

TEST_F(FtdiLayer, LineSettings)
{
    for (uint32_t rate : {9600u, 19200u, 38400u, 57600u, 115200u, 256000u, 512000u})
        EXPECT_EQ(FtSetBaudRate(h, rate), FT_OK) << rate;
    EXPECT_EQ(FtSetBaudRate(h, 0), FT_INVALID_BAUD_RATE);
    EXPECT_EQ(FtSetDataCharacteristics(h, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE), FT_OK);
    EXPECT_EQ(FtSetDataCharacteristics(h, 9, FT_STOP_BITS_1, FT_PARITY_NONE), FT_INVALID_PARAMETER);
    // The plain number 1 is refused while FT_STOP_BITS_1 is accepted, so the constant is a code
    // and not the count of stop bits.
    EXPECT_EQ(FtSetDataCharacteristics(h, FT_BITS_8, 1, FT_PARITY_NONE), FT_INVALID_PARAMETER);
    EXPECT_EQ(FtSetFlowControl(h, FT_FLOW_NONE, 0, 0), FT_OK);
    EXPECT_EQ(FtSetFlowControl(h, 0x0100, 0, 0), FT_INVALID_PARAMETER);
    EXPECT_EQ(FtPurge(h, FT_PURGE_RX | FT_PURGE_TX), FT_OK);
    // A purge that names neither direction is an error, not a successful no-op.
    EXPECT_EQ(FtPurge(h, 0), FT_INVALID_PARAMETER);
}

TEST_F(FtdiLayer, RawBytesBothWaysWithEvent)
{
    FtEvent event;
    ASSERT_EQ(FtSetEventNotification(h, FT_EVENT_RXCHAR, &event), FT_OK);
    EXPECT_FALSE(event.Wait(0));
    // Bytes that a cooked tty would translate or swallow: CR, LF, ^C, ^S, DEL, 0x00.
    const QByteArray answer = QByteArray::fromHex("0d0a03137f0001");
    pty.Write(answer);
    ASSERT_TRUE(event.Wait(2000));
    uint32_t rx = 0, tx = 0, events = 0;
    ASSERT_EQ(FtGetStatus(h, rx, tx, events), FT_OK);
    EXPECT_EQ(rx, uint32_t(answer.size()));
    EXPECT_EQ(events & FT_EVENT_RXCHAR, FT_EVENT_RXCHAR);
    uint32_t queued = 0;
    ASSERT_EQ(FtGetQueueStatus(h, queued), FT_OK);
    EXPECT_EQ(queued, uint32_t(answer.size()));
    ASSERT_EQ(FtSetTimeouts(h, 2, 0), FT_OK);
    uint8_t buf[260] = {};
    uint32_t got = 0;
    // Asks for 64 bytes with 7 waiting, so the short read time-out ends the read, and that still
    // counts as FT_OK.
    ASSERT_EQ(FtRead(h, buf, 64, got), FT_OK);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buf), int(got)), answer);

    uint32_t written = 0;
    ASSERT_EQ(FtWrite(h, reinterpret_cast<const uint8_t*>(answer.constData()), uint32_t(answer.size()), written), FT_OK);
    EXPECT_EQ(written, uint32_t(answer.size()));
    // Output must be raw as well: a tty that turns LF into CR LF would deliver 8 bytes here
    // instead of 7.
    EXPECT_EQ(pty.Read(answer.size()), answer);

    // More than one read's worth: the rest waits for the next read.
    pty.Write(QByteArray(70, 'x'));
    ASSERT_TRUE(event.Wait(2000));
    // Of the 70 bytes this read takes 64 and leaves 6, which the status must report and the next
    // read must return.
    ASSERT_EQ(FtRead(h, buf, 64, got), FT_OK);
    EXPECT_EQ(got, 64u);
    ASSERT_EQ(FtGetStatus(h, rx, tx, events), FT_OK);
    EXPECT_EQ(rx, 6u);
    ASSERT_EQ(FtRead(h, buf, 64, got), FT_OK);
    EXPECT_EQ(got, 6u);
    ASSERT_EQ(FtGetStatus(h, rx, tx, events), FT_OK);
    EXPECT_EQ(rx, 0u);
    EXPECT_EQ(events, 0u);
    ASSERT_EQ(FtGetQueueStatus(h, queued), FT_OK);
    EXPECT_EQ(queued, 0u);

    // Set wakes a waiter once.
    FtSetEventNotification(h, 0, nullptr);
    // The device was detached just before, so only this call can satisfy the next wait, and that
    // wait uses the signal up.
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST_F(FtdiLayer, ReadGathersPiecesWithinTheGap)
{
    // A converter hands an answer over in pieces; a read takes the next piece when it comes
    // within the read time-out, and ends once no byte came for that long.
    ASSERT_EQ(FtSetTimeouts(h, 500, 0), FT_OK);
    const QByteArray first = QByteArray::fromHex("01030400"), second = QByteArray::fromHex("003f80ea63");
    pty.Write(first);
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pty.Write(second);
    });
    uint8_t buf[260] = {};
    uint32_t got = 0;
    // 4 bytes are already waiting and 5 more follow after about 20 ms, well inside the 500 ms gap.
    // The 9 bytes never fill the 64 asked for, so the read ends by silence.
    const FtStatus status = FtRead(h, buf, 64, got);
    // Join before any assertion that can return: destroying a thread that is still joinable
    // terminates the whole program.
    later.join();
    ASSERT_EQ(status, FT_OK);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buf), int(got)), first + second);
}

TEST_F(FtdiLayer, PulledCableIsReportedAndStopsWaking)
{
    FtEvent event;
    FtSetEventNotification(h, FT_EVENT_RXCHAR, &event);
    pty.Hangup();
    // No byte was written, so it is the hangup itself that must wake the waiter, although only
    // FT_EVENT_RXCHAR was asked for.
    ASSERT_TRUE(event.Wait(2000));
    uint32_t rx = 0, tx = 0, events = 0;
    EXPECT_EQ(FtGetStatus(h, rx, tx, events), FT_IO_ERROR);
    EXPECT_EQ(FtGetQueueStatus(h, rx), FT_IO_ERROR);
    // Once the dead device is off the event, waiting no longer returns at once.
    FtSetEventNotification(h, 0, nullptr);
    EXPECT_FALSE(event.Wait(0));
    uint8_t frame[8] = {1, 3, 3, 0xE8, 0, 1, 4, 0x7A};
    uint32_t written = 0;
    EXPECT_EQ(FtWrite(h, frame, 8, written), FT_IO_ERROR);
    EXPECT_LT(written, 8u);
}
