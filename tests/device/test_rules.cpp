// The dispatcher's rules without windows: the acknowledgement decision and the steps of the
// settings chains with a reply that comes twice.
#include "studio/device/dispatchrules.h"
#include "studio/device/settings.h"
#include "tests/device/bytes.h"

#include <gtest/gtest.h>

TEST(DispatchRules, AcknowledgementDecision)
{
    constexpr int kNone = -1;
    const struct {
        const char* reply;
        int waiting; // code of the command that waits, or none
        bool newWait, repeated, polling;
        bool endWait, pollingOn;
    } rows[] = {
        // Only the command's own reply ends its wait.
        {"94", 0x94, false, false, false, true, true},
        {"94", 0x94, false, false, true, true, false},
        {"95", 0x94, false, false, false, false, false},
        {"E4", 0xE4, true, false, false, false, false},  // its read-back waits now
        {"32", 0x32, true, false, false, false, false},  // the chain's next request waits
        {"32", 0x32, false, false, false, true, true},   // the chain ended there
        {"32", 0x32, false, true, false, false, false},  // a step handled before
        {"BC", 0xBC, true, false, false, true, true},    // the upload resends on its own
        // Poll replies never end a wait, whatever their class.
        {"0A", 0x94, false, false, false, false, false},
        {"0B", 0x94, false, false, false, false, false},
        {"0E", 0x94, false, false, false, false, false},
        {"0F", 0x94, false, false, false, false, false},
        // No wait: the acknowledgement class brings polling back.
        {"0E", kNone, false, false, false, false, true},
        {"C1", kNone, false, false, false, false, true},
        {"00", kNone, true, false, false, false, false}, // the settings read it started waits
        {"0A", kNone, false, false, false, false, false},
        {"E4", kNone, false, false, false, false, false},
        {"94", kNone, false, false, true, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.reply);
        AckInput in;
        in.code = Hex(r.reply)[0];
        in.waiting = r.waiting != kNone;
        in.waitCode = uint8_t(r.waiting);
        in.newWait = r.newWait;
        in.repeated = r.repeated;
        in.polling = r.polling;
        const AckDecision d = DecideAck(in);
        EXPECT_EQ(d.endWait, r.endWait);
        EXPECT_EQ(d.pollingOn, r.pollingOn);
    }
}

TEST(DispatchRules, StatusKeys)
{
    EXPECT_STREQ(ReplyStatusKey(0x98, 0), "IDS_176");
    EXPECT_STREQ(ReplyStatusKey(0x98, 5), "IDS_177");
    EXPECT_STREQ(ReplyStatusKey(0x9C, 0), "IDS_184");
    EXPECT_STREQ(ReplyStatusKey(0x9D, 1), "IDS_183");
    EXPECT_STREQ(ReplyStatusKey(0x8E, 0), "IDS_189");
    EXPECT_EQ(ReplyStatusKey(0x0A, 0), nullptr);
    EXPECT_EQ(ReplyStatusKey(0xB5, 0), nullptr);
}

namespace {
// Runs a chain from its start, answering each request as a controller would, with one
// reply delivered twice; gives the requests that left.
std::vector<std::vector<uint8_t>> RunChain(SettingsChain::Kind kind, int twice)
{
    SettingsChain chain;
    chain.Start(kind);
    std::vector<std::vector<uint8_t>> sent;
    Request next = kind == SettingsChain::Read ? ReqReadAxisSettings(0) : ReqWriteAxisSettings(0, AxisSettings[0]);
    std::vector<std::array<uint8_t, 63>> replies;
    for (int step = 0; step < 20; ++step) {
        sent.emplace_back(next.bytes, next.bytes + next.length);
        auto reply = Payload({next.Code()});
        if (next.Code() == kCmdReadAxisSettings)
            reply[1] = next.bytes[1];
        if (next.Code() == kCmdWriteAxisSettings)
            reply[1] = uint8_t(next.bytes[1] + 1);
        replies.push_back(reply);
        if (int(replies.size()) - 1 == twice)
            replies.push_back(reply);
        bool sentNext = false;
        while (!replies.empty() && !sentNext) {
            const auto r = replies.front();
            replies.erase(replies.begin());
            if (chain.Repeats(r.data()))
                continue;
            const SettingsChain::Step s = kind == SettingsChain::Read ? chain.ReadStep(r.data()) : chain.WriteStep(r.data());
            if (s.finished) {
                EXPECT_EQ(chain.Running(), SettingsChain::None);
                return sent;
            }
            if (!s.hasNext)
                return sent;
            next = s.next;
            sentNext = true;
        }
    }
    return sent;
}
} // namespace

TEST(DispatchRules, AChainStepThatComesTwiceRunsOnce)
{
    for (int twice = -1; twice < 8; ++twice) {
        SCOPED_TRACE(twice);
        const auto read = RunChain(SettingsChain::Read, twice);
        ASSERT_EQ(read.size(), 8u);
        EXPECT_EQ(read[3], (std::vector<uint8_t>{0x32, 3}));
        EXPECT_EQ(read[7], (std::vector<uint8_t>{0x36}));
        const auto write = RunChain(SettingsChain::Write, twice);
        ASSERT_EQ(write.size(), 7u);
        EXPECT_EQ(write[6][0], 0xB5);
    }
}

TEST(DispatchRules, ChainsStartStopAndEndOutsideTheirSteps)
{
    SettingsChain chain;
    chain.Start(SettingsChain::Read);
    EXPECT_EQ(chain.Running(), SettingsChain::Read);
    // Two reads started at once: the second one's first reply is stale once the first
    // chain has gone on.
    const auto first = Payload({0x32, 0});
    const auto second = Payload({0x32, 1});
    EXPECT_FALSE(chain.Repeats(first.data()));
    chain.ReadStep(first.data());
    chain.ReadStep(second.data());
    EXPECT_TRUE(chain.Repeats(first.data()));
    // A drive outside the chain ends it without a next request.
    const auto outside = Payload({0x32, 7});
    EXPECT_FALSE(chain.ReadStep(outside.data()).hasNext);
    EXPECT_EQ(chain.Running(), SettingsChain::None);

    // The factory restore's reply, handled once while its read-back runs.
    chain.Start(SettingsChain::Read);
    chain.NoteRestore();
    const auto restored = Payload({0xE4});
    EXPECT_TRUE(chain.Repeats(restored.data()));
    EXPECT_EQ(chain.Stop(), SettingsChain::Read);
    EXPECT_FALSE(chain.Repeats(restored.data()));
    EXPECT_EQ(chain.Stop(), SettingsChain::None);

    // A chain's last reply again, the same bytes: a repeat; other bytes: a reply of its own.
    chain.Start(SettingsChain::Write);
    const auto end = Payload({0xB5});
    EXPECT_FALSE(chain.Repeats(end.data()));
    EXPECT_TRUE(chain.WriteStep(end.data()).finished);
    EXPECT_TRUE(chain.Repeats(end.data()));
    EXPECT_EQ(chain.Running(), SettingsChain::None);
    chain.Start(SettingsChain::Read);
    const auto read = Payload({0x36, 2, 5, 7});
    chain.ReadStep(read.data());
    EXPECT_TRUE(chain.Repeats(read.data()));
    EXPECT_FALSE(chain.Repeats(Payload({0x36, 1, 5, 7}).data()));
    chain.Start(SettingsChain::Read);
    EXPECT_FALSE(chain.Repeats(read.data()));
}
