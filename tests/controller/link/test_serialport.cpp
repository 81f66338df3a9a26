// The termios port object against a pseudo-terminal whose far side is the simulated controller.
#include "platform/serial.h"
#include "tests/fixtures/sim_controller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

// Records what the worker reports; re-arms every read as the transport does.
struct Recorder {
    // The callback appends to codes and blocks under the mutex and notifies cv after each change,
    // so a test waits through WaitFor instead of sleeping. Neither list is cleared, so indexes and
    // counts run from the start of the test.
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<int> codes;
    std::vector<Bytes> blocks;
    // While set, the callback of the next block waits for it to clear.
    bool holdBlocks = false;

    void Attach(Tserial_event& port)
    {
        port.SetCallback([this](Tserial_event* p, int code) {
            std::unique_lock<std::mutex> lock(mutex);
            codes.push_back(code);
            if (code == Tserial_event::SERIAL_DATA_ARRIVAL) {
                // Copied out before RxDone, which re-arms the read and gives the buffer up to the
                // next block.
                blocks.emplace_back(p->RxBuffer(), p->RxBuffer() + p->RxCount());
                // Notified before the hold: a test must see the new block while this callback is
                // still stuck. The wait below releases the mutex, so WaitFor can check its
                // condition meanwhile.
                cv.notify_all();
                cv.wait(lock, [this] { return !holdBlocks; });
                p->RxDone();
            }
            cv.notify_all();
        });
    }
    // The condition runs with the mutex held, so it may read codes and blocks directly but must
    // not call Joined, which would lock the same mutex again. Returns false if the condition still
    // fails after `ms`.
    bool WaitFor(const std::function<bool()>& condition, int ms = 3000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::milliseconds(ms), condition);
    }
    // Searches everything reported since the start, so a code that came before the call counts
    // too, and a second occurrence can't be told from the first.
    bool WaitForCode(int code)
    {
        return WaitFor([&] { return std::find(codes.begin(), codes.end(), code) != codes.end(); });
    }
    // Called with the mutex held (in a WaitFor condition) or after the worker is done.
    size_t TotalBytes() const
    {
        size_t n = 0;
        for (const Bytes& b : blocks)
            n += b.size();
        return n;
    }
    Bytes Joined()
    {
        std::lock_guard<std::mutex> lock(mutex);
        Bytes all;
        for (const Bytes& b : blocks)
            all.insert(all.end(), b.begin(), b.end());
        return all;
    }
};

// The end of the worker is polled, as no callback is awaited for it: up to 3000 sleeps of 1 ms, so
// about 3 s or somewhat more. The last look at the port decides the result.
bool WaitWorkerEnd(const Tserial_event& port)
{
    for (int i = 0; i < 3000 && port.WorkerActive(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !port.WorkerActive();
}

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        // The variable maps the name COM7 to the pseudo-terminal, so it needs the path of a
        // simulator already started and must be set before any Open.
        setenv("TQ527_COM7", sim.Path().c_str(), 1);
        // The tests compare exact blocks fed through SendGarbage; replies of the simulator's own
        // would mix with them.
        sim.SetSilent(true);
        recorder.Attach(port);
    }
    void TearDown() override
    {
        // Members die in reverse order, the recorder before the port. Closing here ends the
        // reports while the recorder they write to still exists.
        port.Close();
        unsetenv("TQ527_COM7");
    }
    int OpenPort(int baud = 57600) { return port.Open("COM7", baud, 0, 8, false); }

    SimController sim{57600};
    Tserial_event port;
    Recorder recorder;
};
} // namespace

TEST(ComPortNames, ResolveToDevicePaths)
{
    // Position in this list gives the number: the first entry stands for COM1, the second for
    // COM2. The overrides below are looked up by name and need no entry, as COM100 shows with only
    // two devices listed.
    SetSystemSerialDevicesForTests([] { return std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyS0"}; });
    setenv("TQ527_COM1", "/dev/pts/77", 1);
    setenv("TQ527_COM100", "/dev/pts/78", 1);
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"COM1", "/dev/pts/77"}, // the override wins over the machine's first device
        {"COM2", "/dev/ttyS0"},  // the machine's second device
        {"COM3", ""},            // no third device
        {"COM100", "/dev/pts/78"},
        {"com1", "/dev/pts/77"},
        {"COM0", ""},
        {"COM01", ""},
        {"COM1x", ""},
        {"LPT1", ""},
        {"COM", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveComPortName(c.name), c.path) << c.name;
    // The environment and the device list are shared by the whole test program, so both are put
    // back for the tests that follow.
    unsetenv("TQ527_COM1");
    unsetenv("TQ527_COM100");
    SetSystemSerialDevicesForTests(nullptr);
}

TEST_F(SerialPortTest, OpenResults)
{
    Tserial_event other;
    EXPECT_EQ(other.Open(nullptr, 57600, 0, 8, false), Tserial_event::OPEN_NO_NAME);
    EXPECT_EQ(other.Open("", 57600, 0, 8, false), Tserial_event::OPEN_NO_NAME);
    // COM1 has no override here, so the name resolves to this path and the failure comes from
    // opening the device, not from the name.
    SetSystemSerialDevicesForTests([] { return std::vector<std::string>{"/dev/nonexistent-tty"}; });
    EXPECT_EQ(other.Open("COM1", 57600, 0, 8, false), Tserial_event::OPEN_PORT_FAILED);
    EXPECT_FALSE(other.Running());
    SetSystemSerialDevicesForTests(nullptr);
    // COM7 does exist, so this attempt gets as far as the line settings and fails on 12345, which
    // is no standard rate. The OpenPort that follows can succeed only if the failed attempt let
    // the device go.
    EXPECT_EQ(other.Open("COM7", 12345, 0, 8, false), Tserial_event::OPEN_STATE_FAILED);
    EXPECT_FALSE(other.Running());

    ASSERT_EQ(OpenPort(), Tserial_event::OPEN_OK);
    EXPECT_TRUE(recorder.WaitForCode(Tserial_event::SERIAL_CONNECTED));
    EXPECT_TRUE(port.Running());
    EXPECT_EQ(port.PortName(), sim.Path());
    // The port is held: another open of it, here or by another program, is refused.
    EXPECT_EQ(other.Open("COM7", 57600, 0, 8, false), Tserial_event::OPEN_PORT_FAILED);
    port.Close();
    EXPECT_FALSE(port.Running());
    EXPECT_TRUE(recorder.WaitForCode(Tserial_event::SERIAL_DISCONNECTED));
    EXPECT_EQ(other.Open("COM7", 57600, 0, 8, false), Tserial_event::OPEN_OK);
    other.Close();
}

TEST_F(SerialPortTest, PseudoTerminalWithoutModemLinesOpens)
{
    // The last argument is true here alone. A pseudo-terminal has no modem lines to set, and that
    // must not make the open fail.
    EXPECT_EQ(port.Open("COM7", 57600, 0, 8, true), Tserial_event::OPEN_OK);
}

TEST_F(SerialPortTest, SizeAndIntervalBounds)
{
    // Values out of range are clamped, not refused: 5000 becomes 4096 and 0 becomes 1. For the
    // interval only the lower bound of 1 is checked.
    port.SetRxSize(5000);
    EXPECT_EQ(port.RxSize(), 4096);
    port.SetRxSize(0);
    EXPECT_EQ(port.RxSize(), 1);
    port.SetReadInterval(0);
    EXPECT_EQ(port.ReadInterval(), 1);
}

TEST_F(SerialPortTest, SendLimit)
{
    ASSERT_EQ(OpenPort(), Tserial_event::OPEN_OK);
    // One byte over the longest send accepted. Its value 0x22 would show up at the head of
    // Received if any of it were written.
    const Bytes tooLong(256, 0x22);
    port.Send(tooLong.data(), int(tooLong.size()));
    port.Send(nullptr, 5);
    // The longest send accepted, with the distinct values 0 to 254, so that a lost, repeated or
    // swapped byte shows in the comparison.
    Bytes most(255);
    for (size_t i = 0; i < most.size(); ++i)
        most[i] = uint8_t(i);
    // Write done comes before the next send, so that it is not dropped as overlapping.
    port.Send(most.data(), int(most.size()));
    ASSERT_TRUE(recorder.WaitForCode(Tserial_event::SERIAL_DATA_SENT));
    // Write done speaks for the port's side only; the simulator may still have bytes to read.
    ASSERT_TRUE(sim.WaitForReceived(255, 3000));
    EXPECT_EQ(sim.Received(), most); // the 256 bytes and the null send left nothing
}

TEST_F(SerialPortTest, ReadsCompleteOnTheGapOrAFullBlock)
{
    // Set before the open, so that the very first read already works with 67 bytes and a 20 ms
    // gap.
    port.SetRxSize(67);
    port.SetReadInterval(20);
    ASSERT_EQ(OpenPort(), Tserial_event::OPEN_OK);
    ASSERT_TRUE(recorder.WaitForCode(Tserial_event::SERIAL_CONNECTED));

    const Bytes ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Ten bytes can't fill a block of 67, so only the silence after them can complete this read.
    sim.SendGarbage(ten);
    ASSERT_TRUE(recorder.WaitFor([&] { return recorder.blocks.size() == 1; }));
    EXPECT_EQ(recorder.blocks[0], ten);

    // 77 bytes at once: a full block of 67, then the 10 left after the gap.
    Bytes many(77);
    // The values 100 to 176 don't overlap the 1 to 10 sent before, so the joined bytes also prove
    // the order.
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = uint8_t(100 + i);
    sim.SendGarbage(many);
    ASSERT_TRUE(recorder.WaitFor([&] { return recorder.blocks.size() == 3; }));
    EXPECT_EQ(recorder.blocks[1].size(), 67u);
    EXPECT_EQ(recorder.blocks[2].size(), 10u);
    Bytes expected = ten;
    expected.insert(expected.end(), many.begin(), many.end());
    EXPECT_EQ(recorder.Joined(), expected);
}

TEST_F(SerialPortTest, SmallBlockCutsALongFrameIntoPieces)
{
    ASSERT_EQ(OpenPort(), Tserial_event::OPEN_OK);
    port.SetRxSize(7); // from the next read on
    recorder.WaitForCode(Tserial_event::SERIAL_CONNECTED);
    // The read begun by the open may still have the old size. This single byte completes it, and
    // the next read takes the size of 7.
    sim.SendGarbage({0xAA});
    ASSERT_TRUE(recorder.WaitFor([&] { return recorder.blocks.size() == 1; }));
    const Bytes frame(67, 0x33);
    sim.SendGarbage(frame);
    // 1 byte from before plus the frame's 67.
    ASSERT_TRUE(recorder.WaitFor([&] { return recorder.TotalBytes() == 68; }));
    std::lock_guard<std::mutex> lock(recorder.mutex);
    // Starts at 1 because block 0 belongs to the read begun before the size changed.
    for (size_t i = 1; i < recorder.blocks.size(); ++i)
        EXPECT_LE(recorder.blocks[i].size(), 7u);
    // 67 bytes in pieces of at most 7 need ten blocks (9 x 7 = 63, 4 left), plus the first one. A
    // gap in the delivery may cut more, hence no exact count.
    EXPECT_GE(recorder.blocks.size(), 1u + 10u);
}

TEST_F(SerialPortTest, FarSideGoneEndsTheWorker)
{
    ASSERT_EQ(OpenPort(), Tserial_event::OPEN_OK);
    ASSERT_TRUE(recorder.WaitForCode(Tserial_event::SERIAL_CONNECTED));
    sim.CloseSide();
    EXPECT_TRUE(recorder.WaitForCode(Tserial_event::SERIAL_DISCONNECTED));
    // Running is already false when the disconnect is reported, but the worker may still be
    // returning from that callback, so its end is waited for separately.
    EXPECT_FALSE(port.Running());
    EXPECT_TRUE(WaitWorkerEnd(port));
}

TEST_F(SerialPortTest, CloseThatGivesUpLeavesThePortToItsWorker)
{
    ASSERT_EQ(OpenPort(), Tserial_event::OPEN_OK);
    // Set before anything is sent, so that the first block is the one whose callback gets stuck.
    recorder.holdBlocks = true;
    sim.SendGarbage({1, 2, 3});
    ASSERT_TRUE(recorder.WaitFor([&] { return recorder.blocks.size() == 1; }));
    // The worker is stuck in its callback: Close waits its 2 s and gives up.
    port.Close();
    EXPECT_TRUE(port.WorkerActive());
    // Its descriptor is still open and still holds the port.
    Tserial_event other;
    EXPECT_EQ(other.Open("COM7", 57600, 0, 8, false), Tserial_event::OPEN_PORT_FAILED);
    {
        // Changed under the mutex: otherwise the worker could test the old value and fall asleep
        // just after the notify, and never wake.
        std::lock_guard<std::mutex> lock(recorder.mutex);
        recorder.holdBlocks = false;
    }
    recorder.cv.notify_all();
    ASSERT_TRUE(recorder.WaitForCode(Tserial_event::SERIAL_DISCONNECTED));
    // Opened at once after the report, without another wait: the worker must have given up the
    // device before it reports SERIAL_DISCONNECTED.
    EXPECT_EQ(other.Open("COM7", 57600, 0, 8, false), Tserial_event::OPEN_OK);
    other.Close();
}
