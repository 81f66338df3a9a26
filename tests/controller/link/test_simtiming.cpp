// The simulated controller's reply timing, as the studio's receive path meets it: replies
// back to back, late replies, lost requests, a poll reply right before a command's, a cut
// frame, a pulled cable. Seen through the termios port object, GUI-free.
#include "platform/serial.h"
#include "controller/link/serialframe.h"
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
using Clock = std::chrono::steady_clock;

// A frame is its payload plus 4 bytes: {0x94} becomes 5 bytes and a payload of 63 becomes 67. The
// buffer of 260 thus holds payloads up to 256.
Bytes Framed(const Bytes& payload)
{
    uint8_t f[260];
    const int n = BuildSerialFrame(payload.data(), int(payload.size()), f, int(sizeof f));
    return Bytes(f, f + n);
}

Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A payload of `length` bytes, zero after the code. The length must be at least 1, since the code
// is written to p[0].
Bytes Block(uint8_t code, size_t length)
{
    Bytes p(length, 0);
    p[0] = code;
    return p;
}

class SimTiming : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        setenv("TQ527_COM8", sim.Path().c_str(), 1);
        port.SetCallback([this](Tserial_event* p, int code) {
            // The callback shares blocks, times and gone with the test's thread. Blocks and times
            // grow together under this lock, so times[i] is when blocks[i] was reported.
            std::lock_guard<std::mutex> lock(mutex);
            if (code == Tserial_event::SERIAL_DATA_ARRIVAL) {
                blocks.emplace_back(p->RxBuffer(), p->RxBuffer() + p->RxCount());
                times.push_back(Clock::now());
                p->RxDone();
            } else if (code == Tserial_event::SERIAL_DISCONNECTED) {
                gone = true;
            }
            cv.notify_all();
        });
        // Larger than any run of replies here, so a block ends only at a silence of 20 ms. The
        // number of blocks then shows how the replies were spaced.
        port.SetRxSize(4096);
        port.SetReadInterval(20);
        ASSERT_EQ(port.Open("COM8", 57600, 0, 8, false), Tserial_event::OPEN_OK);
    }
    void TearDown() override
    {
        // The callback uses the mutex, cv and lists, which are declared after the port and so
        // destroyed before it; the port has to be closed first.
        port.Close();
        unsetenv("TQ527_COM8");
    }
    void Request(const Bytes& payload)
    {
        const Bytes f = Framed(payload);
        // The port takes one write at a time: the one before must have ended.
        for (int i = 0; i < 3000 && port.WriteInProgress(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Counted before the send: the simulator could otherwise have read the request already,
        // and the wait would expect one too many.
        const size_t before = sim.RequestCount();
        port.Send(f.data(), int(f.size()));
        // Returns once the simulator has read the request, answered or not, so lost requests pass
        // too. A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(sim.WaitForRequests(before + 1, 3000));
    }
    bool WaitBytes(size_t n, int ms = 3000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return Joined().size() >= n; });
    }
    // Takes no lock: the caller holds the mutex, as WaitBytes does while its condition runs.
    Bytes Joined() const
    {
        Bytes all;
        for (const Bytes& b : blocks)
            all.insert(all.end(), b.begin(), b.end());
        return all;
    }

    SimController sim{57600};
    Tserial_event port;
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<Bytes> blocks;
    std::vector<Clock::time_point> times;
    bool gone = false;
};
} // namespace

TEST_F(SimTiming, RepliesBackToBackLeaveAsOnePiece)
{
    sim.SetBackToBack(300);
    Request(Block(0x0A, 63));
    Request({0x94, 0x01});
    // The reply to the 0x0A request is taken from the simulator's own default responder; the reply
    // to {0x94, 0x01} is the code alone.
    const Bytes expected = Cat(Framed(SimController::DefaultResponder({})(Block(0x0A, 63)).value()), Framed({0x94}));
    ASSERT_TRUE(WaitBytes(expected.size()));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(Joined(), expected);
    // Written together: the read sees no gap, and a block of 67 bytes would cut the second.
    EXPECT_EQ(blocks.size(), 1u);
}

TEST_F(SimTiming, LateReplyComesAfterItsDelay)
{
    sim.SetReplyDelay(80);
    // Taken before the request is sent, so the time of sending can only lengthen the measured span
    // and never fail the lower bound.
    const Clock::time_point sent = Clock::now();
    Request({0x94, 0x01});
    ASSERT_TRUE(WaitBytes(5));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_GE(times[0] - sent, std::chrono::milliseconds(80));
    EXPECT_EQ(Joined(), Framed({0x94}));
}

TEST_F(SimTiming, EveryThirdRequestIsLost)
{
    sim.SetLoseEvery(3);
    // Seven requests, 0x91 to 0x97. The third and the sixth, 0x93 and 0x96, get no reply and are
    // missing from the expected bytes.
    for (uint8_t code = 0x91; code <= 0x97; ++code)
        Request({code});
    Bytes expected;
    for (uint8_t code : {0x91, 0x92, 0x94, 0x95, 0x97})
        expected = Cat(expected, Framed({code}));
    ASSERT_TRUE(WaitBytes(expected.size()));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(Joined(), expected);
    EXPECT_EQ(sim.RequestCount(), 7u); // the lost ones were read all the same
}

TEST_F(SimTiming, PollReplyRightBeforeACommandsReply)
{
    const Bytes poll = Block(0x0E, 61);
    sim.SetLeadingReply(poll);
    Request({0x94, 0x01});
    const Bytes first = Cat(Framed(poll), Framed({0x94}));
    ASSERT_TRUE(WaitBytes(first.size()));
    // A poll's own reply comes alone.
    Request(Block(0x0B, 63));
    // The 63-byte request gets a 37-byte reply, 41 bytes framed. After the first 65 + 5 = 70 bytes
    // that makes 111, with no second copy of the leading reply.
    const Bytes second = Cat(first, Framed(Block(0x0B, 37)));
    ASSERT_TRUE(WaitBytes(second.size()));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(Joined(), second);
}

TEST_F(SimTiming, CutFrameComesInTwoPiecesOrHalf)
{
    // The 5-byte reply leaves as 3 bytes and, 150 ms later, 2 more. That pause is far over the 20
    // ms gap, so the port reports two blocks.
    sim.CutNextReply(3, 150);
    Request({0x94, 0x01});
    ASSERT_TRUE(WaitBytes(5));
    {
        // The lock ends with this scope: the callback needs the mutex to deliver the later
        // replies, and WaitBytes locks it again.
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(Joined(), Framed({0x94}));
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_EQ(blocks[0].size(), 3u);
        // Less than the 150 ms asked for, because a late first callback shortens the span between
        // the two stamps.
        EXPECT_GE(times[1] - times[0], std::chrono::milliseconds(100));
    }
    // The rest never comes: the next reply follows the half frame.
    sim.CutNextReply(2, -1);
    Request({0x95, 0x01});
    Request({0x96, 0x01});
    // 5 + 2 + 5 = 12 bytes: the reply to 0x95 is cut to the first two bytes of its frame, and the
    // whole reply to 0x96 follows directly.
    const Bytes expected = Cat(Cat(Framed({0x94}), Bytes{0xEA, 0x01}), Framed({0x96}));
    ASSERT_TRUE(WaitBytes(expected.size()));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(Joined(), expected);
}

TEST_F(SimTiming, PulledCableEndsThePortAfterTheRequest)
{
    sim.PullCableAfter(2);
    Request({0xB2, 0x00});
    ASSERT_TRUE(WaitBytes(5));
    // Request still succeeds here, because the simulator reads and counts the second request
    // before the link ends.
    Request({0xB2, 0x01});
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(3), [&] { return gone; }));
    EXPECT_EQ(Joined().size(), 5u); // the second request was not answered
    EXPECT_EQ(sim.RequestCount(), 2u);
}
