// The hidraw node's reads and writes, on a socket pair that keeps report boundaries.
#include "platform/hidraw.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

// Tests a hidraw connection against one end of a socket pair, with the test playing the device on
// the other end. SOCK_SEQPACKET keeps each write a separate message, as a report is on the real
// node. The lengths are fixed at 65 bytes, so only the use of report IDs varies. A test that
// closes the device end itself must set it to -1, or the destructor would close the descriptor
// again.
struct Node {
    explicit Node(bool usesReportIds)
    {
        int fds[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
        device = fds[1];
        HidReportLengths lengths;
        lengths.input = lengths.output = 65;
        lengths.usesReportIds = usesReportIds;
        connection = MakeHidrawConnection(fds[0], lengths);
    }
    ~Node()
    {
        if (device >= 0)
            close(device);
    }
    int device = -1;
    std::unique_ptr<HidConnection> connection;
};
} // namespace

TEST(Hidraw, EveryReportLeadsWithItsReportId)
{
    Bytes buffer(kHidMaxReportLength);
    {
        Node numbered(true);
        const Bytes report = {0x01, 0x0A, 0x02};
        ASSERT_EQ(write(numbered.device, report.data(), report.size()), 3);
        ASSERT_EQ(numbered.connection->Read(buffer.data(), buffer.size(), 1000), 3);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), report);
    }
    {
        // Without report IDs the node gives the report alone: the ID 0 is put in front.
        Node plain(false);
        const Bytes report = {0x0A, 0x02};
        ASSERT_EQ(write(plain.device, report.data(), report.size()), 2);
        ASSERT_EQ(plain.connection->Read(buffer.data(), buffer.size(), 1000), 3);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), (Bytes{0x00, 0x0A, 0x02}));
    }
}

TEST(Hidraw, WriteCancelAndLoss)
{
    Node node(true);
    EXPECT_EQ(node.connection->OutputReportLength(), 65);
    const Bytes out(65, 0x11);
    EXPECT_EQ(node.connection->Write(out.data(), out.size()), 65);
    Bytes got(100);
    // The buffer has room for 100 bytes, so getting 65 shows that the report arrived whole and as
    // one message.
    EXPECT_EQ(read(node.device, got.data(), got.size()), 65);

    Bytes buffer(kHidMaxReportLength);
    // The thread may call Cancel before Read has started waiting, so the result must be the same
    // in either order.
    std::thread cancel([&] { node.connection->Cancel(); });
    EXPECT_EQ(node.connection->Read(buffer.data(), buffer.size(), 60000), 0); // woken, not timed out
    cancel.join();

    close(node.device); // unplugged
    node.device = -1;
    EXPECT_EQ(node.connection->Read(buffer.data(), buffer.size(), 60000), -1);
}

TEST(Hidraw, ARefusedWriteIsReported)
{
    Node node(true);
    close(node.device); // the device went: the node refuses the report
    node.device = -1;
    // Writing to a socket whose peer is closed raises SIGPIPE, which ends the process by default.
    // Ignored, it leaves the write to fail with an error.
    signal(SIGPIPE, SIG_IGN);
    const Bytes out(65, 0x11);
    EXPECT_EQ(node.connection->Write(out.data(), out.size()), -1);
}
