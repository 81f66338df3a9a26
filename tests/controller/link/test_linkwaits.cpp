// The link's waits in memory, without windows: a fake COM port, a virtual clock and a
// dispatcher of the acknowledgement rule alone. Exact times are checked here in virtual
// milliseconds: the resends, the emergency stop's own wait, displaced waits and what the
// emergency stop supersedes.
#include "platform/timers.h"
#include "controller/device/dispatchrules.h"
#include "controller/core/replyack.h"
#include "controller/link/linkcore.h"
#include "tests/support/fake_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {
using Bytes = std::vector<uint8_t>;

class LinkWaits : public ::testing::Test {
protected:
    void SetUp() override
    {
        link = std::make_unique<TLinkCore>(nullptr, nullptr);
        mem = std::make_unique<MemoryLink>();
        mem->Attach(*link);
        mem->controller.DelayMs = 30;
        mem->controller.Rule = [this](const Bytes& request, int) {
            sentAt.push_back({request, mem->clock.NowMs()});
            return silent.count(request[0]) ? MemoryController::LoseRequest : MemoryController::Answer;
        };
        QObject::connect(link.get(), &TLinkCore::ReplyReceived, link.get(), [this](const uint8_t* p) { Dispatch(p); });
        QObject::connect(link.get(), &TLinkCore::PollDue, link.get(), [this] {
            const uint8_t poll[63] = {0x0A};
            link->SendData(poll, 63);
        });
        QObject::connect(link.get(), &TLinkCore::RequestNotAnswered, link.get(), [this](uint8_t code) {
            notAnswered.push_back({code, mem->clock.NowMs()});
        });
        QObject::connect(link.get(), &TLinkCore::EmergencyNotAnswered, link.get(),
                         [this] { stopNotAnswered = mem->clock.NowMs(); });
        link->ResendObserver = [this](const TLinkCore::ResendDecision& d) { decisions.push_back(d); };
    }
    void TearDown() override
    {
        mem->Detach();
        mem.reset();
        link.reset();
    }
    // A row of a table starts on a new link with nothing recorded.
    void Restart()
    {
        TearDown();
        silent.clear();
        sentAt.clear();
        replies.clear();
        notAnswered.clear();
        decisions.clear();
        stopNotAnswered = -1;
        SetUp();
    }
    // The STOP through its own sender, or a command that waits for its acknowledgement.
    bool SendStopOrCommand(bool stop)
    {
        if (stop) {
            const uint8_t frame[] = {0x96, 0x0F};
            return link->SendEmergency(frame, 2);
        }
        link->SendCmdByte(0x94, 1);
        return true;
    }

    // The waits displaced by newer ones, oldest first.
    std::vector<TLinkCore::PendingWait> Held() const
    {
        std::vector<TLinkCore::PendingWait> held;
        for (const TLinkCore::PendingWait& w : link->PendingWaits())
            if (w.kind == TLinkCore::WaitKind::Held)
                held.push_back(w);
        return held;
    }
    void Dispatch(const uint8_t* p)
    {
        replies.push_back(p[0]);
        ReplyAcknowledgement(*link, p, false).Finish();
    }
    // When each request with this code left, relative to t0.
    std::vector<int64_t> Times(uint8_t code, int64_t t0) const
    {
        std::vector<int64_t> t;
        for (const auto& s : sentAt)
            if (s.first[0] == code)
                t.push_back(s.second - t0);
        return t;
    }

    std::unique_ptr<TLinkCore> link;
    std::unique_ptr<MemoryLink> mem;
    std::set<uint8_t> silent; // requests with these codes are lost, every time
    std::vector<std::pair<Bytes, int64_t>> sentAt;
    std::vector<uint8_t> replies;
    std::vector<std::pair<uint8_t, int64_t>> notAnswered;
    int64_t stopNotAnswered = -1;
    std::vector<TLinkCore::ResendDecision> decisions;

    // Resends decided while the copy before had not left a full period earlier, or while
    // bytes that had come were unread.
    std::string EarlyResends() const
    {
        std::string out;
        for (const TLinkCore::ResendDecision& d : decisions)
            if (d.outcome == TLinkCore::ResendDecision::Resent
                && (!d.written || d.atMs - d.writtenMs < TLinkCore::kResendMs || d.inputWaiting > 0))
                out += testing::PrintToString(int(d.code)) + " at " + std::to_string(d.atMs) + " written "
                       + std::to_string(d.written ? d.writtenMs : -1) + " waiting " + std::to_string(d.inputWaiting)
                       + "; ";
        return out;
    }
    bool Held(TLinkCore::ResendDecision::Outcome why) const
    {
        return std::any_of(decisions.begin(), decisions.end(),
                           [why](const TLinkCore::ResendDecision& d) { return d.outcome == why; });
    }
    // A frame that came from the controller and is not a reply: one byte.
    void Garbage() { mem->port.Arrive(*link, {0x55}); }
};
} // namespace

TEST_F(LinkWaits, AnUnansweredRequestLeavesFiveTimesAHundredMillisecondsApart)
{
    silent = {0xBF};
    const int64_t t0 = mem->clock.NowMs();
    link->SendCmd(0xBF);
    mem->Run(1000);
    EXPECT_EQ(Times(0xBF, t0), (std::vector<int64_t>{0, 100, 200, 300, 400}));
    ASSERT_EQ(notAnswered.size(), 1u);
    EXPECT_EQ(notAnswered[0], std::make_pair(uint8_t(0xBF), t0 + 500));
    EXPECT_EQ(link->Status().wait, TLinkCore::kAckGivenUp);
    EXPECT_TRUE(link->Status().polling); // polling back, so the watchdog sees a dead link
}

TEST_F(LinkWaits, StopHasItsOwnResendsAndTheInterruptedWaitGoesOnAfterIt)
{
    const struct {
        int stopLost;       // times the STOP's request is lost
        bool commandSilent; // the interrupted command is never answered
    } rows[] = {{0, false}, {1, false}, {4, false}, {5, false}, {0, true}, {5, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.stopLost << " STOP lost, command "
                                        << (r.commandSilent ? "silent" : "answered"));
        Restart();
        silent = {0xBF}; // the command's first send is lost
        auto stopsLost = std::make_shared<int>(0);
        mem->controller.Rule = [this, r, stopsLost](const Bytes& request, int) {
            sentAt.push_back({request, mem->clock.NowMs()});
            if (request[0] == 0x96)
                return ++*stopsLost <= r.stopLost ? MemoryController::LoseRequest : MemoryController::Answer;
            return silent.count(request[0]) ? MemoryController::LoseRequest : MemoryController::Answer;
        };
        const int64_t t0 = mem->clock.NowMs();
        link->SendCmd(0xBF);
        mem->Run(50);
        if (!r.commandSilent)
            silent.clear();
        const uint8_t stop[] = {0x96, 0x0F};
        ASSERT_TRUE(link->SendEmergency(stop, 2));
        EXPECT_EQ(link->Status().waitCode, 0xBF); // not displaced
        mem->Run(3000);

        std::vector<int64_t> stops;
        for (int i = 0; i < std::min(r.stopLost + 1, 5); ++i)
            stops.push_back(50 + 100 * i);
        EXPECT_EQ(Times(0x96, t0), stops);
        EXPECT_EQ(mem->controller.Executions(0x96), r.stopLost < 5 ? 1 : 0);
        EXPECT_EQ(stopNotAnswered, r.stopLost < 5 ? -1 : t0 + 50 + 500);
        // The command is not resent while the STOP waits, and goes on a full period after it.
        const std::vector<int64_t> command = Times(0xBF, t0);
        const int64_t stopEnd = r.stopLost < 5 ? 50 + 100 * r.stopLost + 30 : 50 + 500;
        ASSERT_GE(command.size(), 2u);
        EXPECT_EQ(command[0], 0);
        EXPECT_EQ(command[1], stopEnd + 100);
        if (r.commandSilent) {
            EXPECT_EQ(command.size(), 5u); // the resends it had left, no more
            ASSERT_EQ(notAnswered.size(), 1u);
            EXPECT_EQ(notAnswered[0].first, 0xBF);
        } else {
            EXPECT_EQ(command.size(), 2u);
            EXPECT_EQ(mem->controller.Executions(0xBF), 1);
            EXPECT_TRUE(notAnswered.empty());
        }
        EXPECT_FALSE(link->Waiting());
        EXPECT_FALSE(link->EmergencyWaiting());
        EXPECT_TRUE(link->Status().polling);
    }
}

TEST_F(LinkWaits, ADisplacedWaitIsResentAfterTheOneThatDisplacedItAndAnsweredOnlyOnce)
{
    // Three commands sent at once, the first two lost once: each is answered, once.
    auto lost = std::make_shared<std::set<uint8_t>>();
    mem->controller.Rule = [this, lost](const Bytes& request, int) {
        sentAt.push_back({request, mem->clock.NowMs()});
        if (request[0] != 0x96 && request[0] != 0x0A && lost->insert(request[0]).second && request[0] != 0x99)
            return MemoryController::LoseRequest;
        return MemoryController::Answer;
    };
    link->SendCmdByte(0x94, 1);
    link->SendCmdByte(0x95, 1);
    link->SendCmdByte(0x99, 1);
    EXPECT_EQ(Held().size(), 2u);
    mem->Run(2000);
    for (uint8_t code : {0x94, 0x95, 0x99})
        EXPECT_EQ(mem->controller.Executions(code), 1) << int(code);
    EXPECT_TRUE(notAnswered.empty());
    EXPECT_FALSE(link->Waiting());
    EXPECT_TRUE(Held().empty());
    EXPECT_TRUE(link->Status().polling);
}

TEST_F(LinkWaits, TooManyDisplacedWaitsReportTheOldest)
{
    silent = {0x94};
    for (size_t i = 0; i < TLinkCore::kMaxHeldWaits + 2; ++i)
        link->SendCmdByte(0x94, uint8_t(i));
    EXPECT_EQ(Held().size(), TLinkCore::kMaxHeldWaits);
    ASSERT_EQ(notAnswered.size(), 1u);
    EXPECT_EQ(Held().front().argument, 1);
}

TEST_F(LinkWaits, TheStopEndsTheWaitsOfWhatWouldMoveTheDrivesAgain)
{
    silent = {0x9B, 0x94};
    link->SendCmdByte(0x94, 1);
    uint8_t speed[63] = {0x9B, 0x01};
    link->SendDataAck(speed, 63);
    const uint8_t stop[] = {0x96, 0x0F};
    ASSERT_TRUE(link->SendEmergency(stop, 2));
    link->DropWaits(StopSupersedes);
    EXPECT_EQ(link->Status().waitCode, 0x94); // the enable goes on
    mem->Run(2000);
    EXPECT_EQ(mem->controller.Sent(0x9B), 1); // never again after the stop
    EXPECT_EQ(mem->controller.Sent(0x94), 5);
    EXPECT_EQ(mem->controller.Executions(0x96), 1);
}

TEST_F(LinkWaits, FramesThatResendThemselvesGetNoResendsFromTheLink)
{
    silent = {0xBC};
    const uint8_t start[7] = {0xBC, 0x00, 0x02, 0x00};
    link->SendDataPaced(start, 7);
    EXPECT_FALSE(link->Status().polling);
    EXPECT_FALSE(link->Waiting());
    mem->Run(2000);
    EXPECT_EQ(mem->controller.Sent(0xBC), 1);
    EXPECT_TRUE(notAnswered.empty());
    EXPECT_TRUE(link->Status().polling); // polling comes back on its own
}

TEST_F(LinkWaits, AResendWaitsUntilItsFrameHasLeftAndNoByteOfItsAnswerIsOnThisSide)
{
    using Outcome = TLinkCore::ResendDecision::Outcome;
    enum Keep { WriteHeld, AnswerInTerminal, AnswerPosted };
    const struct {
        const char* name;
        bool stop;      // the emergency stop's own wait, else a command's
        bool firstLost; // the first copy's request is lost
        Keep keep;      // what stays on this side, and for how long
        int keepMs;
    } rows[] = {
        {"command written 300 ms late, answered", false, false, WriteHeld, 300},
        {"command written 300 ms late, lost", false, true, WriteHeld, 300},
        {"STOP written 300 ms late, answered", true, false, WriteHeld, 300},
        {"STOP written 300 ms late, lost", true, true, WriteHeld, 300},
        {"answer in the terminal 600 ms", false, false, AnswerInTerminal, 600},
        {"STOP's answer in the terminal 600 ms", true, false, AnswerInTerminal, 600},
        {"answer posted and not handed on", false, false, AnswerPosted, 600},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Restart();
        const uint8_t code = r.stop ? 0x96 : 0x94;
        auto copies = std::make_shared<int>(0);
        mem->controller.Rule = [this, code, r, copies](const Bytes& request, int) {
            sentAt.push_back({request, mem->clock.NowMs()});
            if (request[0] == code && ++*copies == 1 && r.firstLost)
                return MemoryController::LoseRequest;
            return MemoryController::Answer;
        };
        mem->port.Busy = r.keep == WriteHeld;
        mem->port.HoldInput = r.keep == AnswerInTerminal;
        mem->port.PostInput = r.keep == AnswerPosted;
        const int64_t t0 = mem->clock.NowMs();
        ASSERT_TRUE(SendStopOrCommand(r.stop));
        mem->Run(r.keepMs);
        const int64_t released = mem->clock.NowMs();
        if (r.keep == WriteHeld)
            mem->port.FinishWrite();
        else
            mem->port.ReleaseInput();
        mem->Run(1500);

        EXPECT_EQ(mem->controller.Executions(code), 1);
        EXPECT_EQ(EarlyResends(), "");
        const std::vector<int64_t> sent = Times(code, t0);
        if (r.firstLost) {
            // The period counts from when the frame left, not from when it was handed over.
            EXPECT_EQ(sent, (std::vector<int64_t>{released - t0, released - t0 + TLinkCore::kResendMs}));
        } else {
            EXPECT_EQ(sent.size(), 1u);
        }
        if (r.keep == WriteHeld) {
            EXPECT_TRUE(Held(Outcome::HeldUnwritten));
        } else if (r.keep == AnswerInTerminal) {
            EXPECT_TRUE(Held(Outcome::HeldForInput));
        }
        EXPECT_TRUE(notAnswered.empty());
        EXPECT_EQ(stopNotAnswered, -1);
        EXPECT_FALSE(link->Status().waiting);
        EXPECT_TRUE(link->Status().polling);
    }
}

TEST_F(LinkWaits, AWaitHeldOnThisSideEndsInAReportWithinItsBound)
{
    // The controller never answers; the copy cannot leave, or bytes keep coming that never
    // make an answer. No copy goes while it is held, and each copy's wait ends, resent or
    // unanswered, at most kHoldMs after its period ran out.
    enum Line { WriteNeverEnds, UnreadBytesKeepComing, FramesKeepComing };
    const struct {
        const char* name;
        Line line;
        bool stop;
    } rows[] = {
        {"its write never ends", WriteNeverEnds, false},
        {"the STOP's write never ends", WriteNeverEnds, true},
        {"unread bytes keep coming", UnreadBytesKeepComing, false},
        {"bad frames keep coming, a byte every 10 ms", FramesKeepComing, false},
        {"unread bytes keep coming while the STOP waits", UnreadBytesKeepComing, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Restart();
        silent = {0x94, 0x96};
        mem->port.Busy = r.line == WriteNeverEnds;
        mem->port.HoldInput = r.line == UnreadBytesKeepComing;
        const uint8_t code = r.stop ? 0x96 : 0x94;
        const int64_t t0 = mem->clock.NowMs();
        ASSERT_TRUE(SendStopOrCommand(r.stop));
        // Each a start byte, a length (a frame of 20 bytes) and bytes that make no frame.
        const Bytes badFrame = {0xEA, 20,   0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
                                0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
        int64_t ended = -1;
        for (int ms = 0; ms < 10000 && ended < 0; ++ms) {
            if (r.line == UnreadBytesKeepComing && ms % 10 == 0)
                Garbage();
            if (r.line == FramesKeepComing && ms % 10 == 0)
                mem->port.Arrive(*link, {badFrame[size_t(ms / 10) % badFrame.size()]});
            mem->Tick();
            if (!link->Status().waiting)
                ended = mem->clock.NowMs() - t0;
        }
        ASSERT_GE(ended, 0) << "still waiting";
        const size_t copies = Times(code, t0).size();
        if (r.line == FramesKeepComing) {
            EXPECT_GE(copies, 1u);
            EXPECT_LE(ended, int64_t(copies) * (TLinkCore::kResendMs + TLinkCore::kHoldMs) + 20);
        } else {
            EXPECT_EQ(copies, r.line == WriteNeverEnds ? 0u : 1u); // held from the first
            EXPECT_LE(ended, TLinkCore::kResendMs + TLinkCore::kHoldMs + 20);
        }
        EXPECT_EQ(EarlyResends(), "");
        if (r.stop) {
            EXPECT_GE(stopNotAnswered, t0);
        } else {
            ASSERT_EQ(notAnswered.size(), 1u);
            EXPECT_EQ(notAnswered[0].first, 0x94);
        }
        mem->port.HoldInput = false;
        mem->port.FinishWrite();
    }
}

TEST_F(LinkWaits, AStopProgramAfterALostStepAnswerIsResentAndPollingWaitsForIt)
{
    // The program is paused; "Next command" is answered but its answer is lost, and "Stop
    // program" follows 400 ms later. Its wait ends within its bounds, with no poll while it
    // is open, and the next command is taken once.
    const struct {
        const char* name;
        int stopLost; // copies of "Stop program" lost
    } rows[] = {{"its first copy lost", 1}, {"never answered", 5}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Restart();
        auto lost = std::make_shared<int>(0);
        mem->controller.Rule = [this, r, lost](const Bytes& request, int) {
            sentAt.push_back({request, mem->clock.NowMs()});
            if (request[0] == 0xC1)
                return MemoryController::LoseReply;
            if (request[0] == 0xBF && ++*lost <= r.stopLost)
                return MemoryController::LoseRequest;
            return MemoryController::Answer;
        };
        ASSERT_TRUE(link->Status().polling);
        link->SendCmdNoAck(0xC1);
        mem->Run(400);
        const int64_t t0 = mem->clock.NowMs();
        link->SendCmd(0xBF);
        ASSERT_TRUE(mem->RunUntil([&] { return !link->Status().waiting; }, 2000)) << "still waiting";
        const int64_t ended = mem->clock.NowMs();
        // Five copies at most, a period apart, then the report.
        EXPECT_LE(ended - t0, 5 * TLinkCore::kResendMs + 40);
        std::vector<int64_t> expected;
        for (int i = 0; i < std::min(r.stopLost + 1, 5); ++i)
            expected.push_back(i * TLinkCore::kResendMs);
        EXPECT_EQ(Times(0xBF, t0), expected);
        EXPECT_EQ(mem->controller.Executions(0xBF), r.stopLost < 5 ? 1 : 0);
        EXPECT_EQ(notAnswered.size(), r.stopLost < 5 ? 0u : 1u);
        for (const auto& s : sentAt) {
            EXPECT_FALSE(s.first[0] == 0x0A && s.second >= t0 && s.second < ended) << "a poll at " << s.second - t0;
        }
        EXPECT_TRUE(mem->RunUntil([&] { return link->Status().polling; }, 100));

        mem->controller.Rule = nullptr;
        link->SendCmdByte(0x94, 1);
        ASSERT_TRUE(mem->RunUntil([&] { return !link->Status().waiting && link->Status().polling; }, 500));
        mem->Run(300);
        EXPECT_EQ(mem->controller.Executions(0x94), 1);
        EXPECT_EQ(EarlyResends(), "");
    }
}
