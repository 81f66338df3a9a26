// The dispatcher's rules without windows: the acknowledgement decision and the steps of the
// settings chains with a reply that comes twice.
#include "controller/device/devicerecords.h"
#include "controller/device/dispatchrules.h"
#include "controller/device/settings.h"
#include "tests/controller/device/bytes.h"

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
        {"E4", 0xE4, true, false, false, false, false}, // its read-back waits now
        {"32", 0x32, true, false, false, false, false}, // the chain's next request waits
        {"32", 0x32, false, false, false, true, true},  // the chain ended there
        {"32", 0x32, false, true, false, false, false}, // a step handled before
        {"BC", 0xBC, true, false, false, true, true},   // the upload resends on its own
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
    DeviceRecords records;
    chain.Start(kind);
    std::vector<std::vector<uint8_t>> sent;
    Request next =
        kind == SettingsChain::Read ? ReqReadAxisSettings(0) : ReqWriteAxisSettings(0, records.AxisSettings[0]);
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
            const SettingsChain::Step s =
                kind == SettingsChain::Read ? chain.ReadStep(r.data(), records) : chain.WriteStep(r.data(), records);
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
    DeviceRecords records;
    chain.Start(SettingsChain::Read);
    EXPECT_EQ(chain.Running(), SettingsChain::Read);
    // Two reads started at once: the second one's first reply is stale once the first
    // chain has gone on.
    const auto first = Payload({0x32, 0});
    const auto second = Payload({0x32, 1});
    EXPECT_FALSE(chain.Repeats(first.data()));
    chain.ReadStep(first.data(), records);
    chain.ReadStep(second.data(), records);
    EXPECT_TRUE(chain.Repeats(first.data()));
    // A drive outside the chain ends it without a next request.
    const auto outside = Payload({0x32, 7});
    EXPECT_FALSE(chain.ReadStep(outside.data(), records).hasNext);
    EXPECT_EQ(chain.Running(), SettingsChain::None);

    // The factory restore's reply, handled once while its read-back runs.
    chain.Start(SettingsChain::Read);
    chain.NoteRestore();
    const auto restored = Payload({0xE4});
    EXPECT_TRUE(chain.Repeats(restored.data()));
    EXPECT_EQ(chain.Stop(), SettingsChain::Read);
    EXPECT_FALSE(chain.Repeats(restored.data()));
    EXPECT_EQ(chain.Stop(), SettingsChain::None);

    // A running chain takes its steps in order: its last reply before the others is not its.
    chain.Start(SettingsChain::Write);
    const auto end = Payload({0xB5});
    EXPECT_TRUE(chain.Repeats(end.data()));
    for (const char* step : {"B2 01", "B2 02", "B2 03", "B2 04", "B3", "B4"}) {
        const auto p = Payload(Hex(step));
        ASSERT_FALSE(chain.Repeats(p.data())) << step;
        EXPECT_TRUE(chain.WriteStep(p.data(), records).hasNext) << step;
    }
    EXPECT_FALSE(chain.Repeats(end.data()));
    EXPECT_TRUE(chain.WriteStep(end.data(), records).finished);
    EXPECT_EQ(chain.Running(), SettingsChain::None);
    // Once it has ended, nothing of its kind runs again, whatever the bytes; nor do the
    // replies of the other chain. Only a new start takes the first step again.
    EXPECT_TRUE(chain.Repeats(end.data()));
    EXPECT_TRUE(chain.Repeats(Payload({0xB3}).data()));
    EXPECT_TRUE(chain.Repeats(Payload({0x36, 1, 5, 7}).data()));
    chain.Start(SettingsChain::Read);
    EXPECT_TRUE(chain.Repeats(Payload({0x36, 1, 5, 7}).data()));
    EXPECT_TRUE(chain.Repeats(Payload({0xB2, 1}).data()));
    EXPECT_FALSE(chain.Repeats(Payload({0x32, 0}).data()));
    // Before any chain was started each reply runs its step, as the chains keep no state.
    chain.Start(SettingsChain::None);
    EXPECT_FALSE(chain.Repeats(Payload({0x36, 1, 5, 7}).data()));
    EXPECT_FALSE(chain.Repeats(end.data()));
}

TEST(DispatchRules, AStoppedChainRunsNothingMore)
{
    // Stopped (given up, reported, the link gone) at each of its steps: every late reply of
    // it, in any order and any number of times, is refused until the user starts it again.
    const std::vector<std::vector<uint8_t>> read = {{0x32, 0}, {0x32, 1}, {0x32, 2}, {0x32, 3},
                                                    {0x33},    {0x34},    {0x35},    {0x36}};
    const std::vector<std::vector<uint8_t>> write = {{0xB2, 1}, {0xB2, 2}, {0xB2, 3}, {0xB2, 4},
                                                     {0xB3},    {0xB4},    {0xB5}};
    for (const auto* steps : {&read, &write}) {
        const SettingsChain::Kind kind = steps == &read ? SettingsChain::Read : SettingsChain::Write;
        for (size_t stopAt = 0; stopAt < steps->size(); ++stopAt) {
            SCOPED_TRACE(stopAt);
            SettingsChain chain;
            DeviceRecords records;
            chain.Start(kind);
            chain.NoteWait(41);
            for (size_t i = 0; i < stopAt; ++i) {
                const auto p = Payload((*steps)[i]);
                ASSERT_FALSE(chain.Repeats(p.data()));
                kind == SettingsChain::Read ? chain.ReadStep(p.data(), records) : chain.WriteStep(p.data(), records);
            }
            const unsigned generation = chain.Generation();
            EXPECT_TRUE(chain.OwnsWait(41));
            EXPECT_FALSE(chain.OwnsWait(42));
            EXPECT_EQ(chain.Stop(), kind);
            EXPECT_NE(chain.Generation(), generation);
            EXPECT_FALSE(chain.OwnsWait(41));
            for (const auto& step : *steps)
                EXPECT_TRUE(chain.Repeats(Payload(step).data()));
            chain.Start(kind);
            EXPECT_FALSE(chain.Repeats(Payload(steps->front()).data()));
        }
    }
}

TEST(DispatchRules, AReplyAnswersTheOldestRequestOfItsKind)
{
    const std::vector<WaitingRequest> waits = {{0x96, 0x0F}, {0x32, 2}, {0xB2, 1}, {0x32, 3}, {0x94, 1}, {0x94, 2}};
    const struct {
        const char* reply;
        bool repeated;
        int answered;
    } rows[] = {
        {"96", false, 0},    {"32 03", false, 3}, // the drive read names its request
        {"32 02", false, 1}, {"32 07", false, 1}, // no such drive: the oldest read of a drive
        {"32 00", true, -1},                      // a step handled before answers no other drive's request
        {"B2 02", false, 2},                      // drive 1 written: the reply counts it as 2
        {"B2 01", true, -1}, {"94", false, 4},    // two alike: the older first
        {"94", true, 4},     {"95", false, -1},   {"0A", false, -1}, // poll replies answer no request
        {"0E", false, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.reply);
        EXPECT_EQ(AnsweredWait(Payload(Hex(r.reply)).data(), waits, r.repeated), r.answered);
    }
    EXPECT_EQ(AnsweredWait(Payload({0x0E}).data(), {{0x0E, 0}}, false), -1);
    EXPECT_EQ(AnsweredWait(Payload({0x94}).data(), {}, false), -1);
}
