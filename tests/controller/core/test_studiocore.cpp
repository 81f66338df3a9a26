// The studio core without windows: over a fake COM port and a virtual clock, with the
// controller model behind it, the settings chains, the poll rotation and the reply dispatch
// as the windows see them through the core's signals.
#include "tests/support/studiocore_access.h"
#include "common/byteorder.h"
#include "controller/core/studiocore.h"
#include "tests/support/fake_link.h"
#include "tests/support/quiet_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {
using Bytes = std::vector<uint8_t>;

// Plays the windows' part: a test sets the public fields, and the core asks for them when it
// builds a poll.
class TestViews : public IStudioViews {
public:
    bool userRegs = false;
    bool editor = false;
    int16_t jog[4] = {0, 0, 0, 0};
    void JogSpeeds(int16_t out[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            out[i] = jog[i];
    }
    bool UserRegsShown() const override { return userRegs; }
    bool EditorShown() const override { return editor; }
    // Consecutive addresses from 100 give each register slot a different value.
    void UserRegPollAddresses(uint16_t out[kUserRegCount]) override
    {
        for (int i = 0; i < kUserRegCount; ++i)
            out[i] = uint16_t(100 + i);
    }
};

// The settings read as the tests expect it, in order: code 0x32 four times with a part number 0 to
// 3, then 0x33 to 0x36 once each. An entry holds only the leading bytes that identify the request.
const std::vector<Bytes> kReadSteps = {{0x32, 0}, {0x32, 1}, {0x32, 2}, {0x32, 3}, {0x33}, {0x34}, {0x35}, {0x36}};

// Compares only the leading bytes, so {0x32, 2} matches a request of any longer length. The size
// test must come first, because std::equal would otherwise read past the end of a shorter request.
bool IsStep(const Bytes& request, const Bytes& step)
{
    return request.size() >= step.size() && std::equal(step.begin(), step.end(), request.begin());
}

// Joins a core to the modelled controller and records what the core reports. Signals and dispatch
// steps go into one event list, so a test can check their order relative to each other and not
// just that they came.
class StudioCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh core for each test. The views and the modelled link are joined to it before any
        // request is sent.
        core = std::make_unique<StudioCore>();
        core->SetViews(&views);
        mem.Attach(core->Link());
        core->Link().Halt(); // no poll ticks: the tests run the poll themselves, or the chain brings it
        // The core is also the context object, so these connections end with it.
        QObject::connect(core.get(), &StudioCore::ReplyHandled, core.get(),
                         [this](const StudioReply&) { events.push_back("handled " + Code(replying)); });
        QObject::connect(core.get(), &StudioCore::UploadReply, core.get(),
                         [this](const UploadAnswer& a) { events.push_back("upload " + Code(a.code)); });
        QObject::connect(core.get(), &StudioCore::ReplyFinished, core.get(),
                         [this](const StudioReply&) { events.push_back("finished " + Code(replying)); });
        QObject::connect(core.get(), &StudioCore::StartedProgramDiffers, core.get(),
                         [this] { events.push_back("differs"); });
        // Keeps the request's code together with the chain it belonged to, which lets a test tell
        // a lost chain step from a lost single command.
        QObject::connect(core.get(), &StudioCore::RequestUnanswered, core.get(), [this](uint8_t code, int chain) {
            unanswered.push_back({code, chain});
        });
        QObject::connect(core.get(), &StudioCore::ChainNotFinished, core.get(),
                         [this](int chain) { notFinished.push_back(chain); });
        core->SetDispatchObserver(
            [this](DispatchStep s) { events.push_back(s == DispatchStep::AckWaitEnded ? "ack" : "handoff"); });
    }
    // Detaches while the core and its link still exist: the fixture's members are destroyed only
    // after TearDown.
    void TearDown() override { mem.Detach(); }

    // Two upper-case hex digits, so 0x94 reads "94" in the event list; the third char is for the
    // terminating zero.
    static std::string Code(uint8_t code)
    {
        char text[3];
        std::snprintf(text, sizeof text, "%02X", code);
        return text;
    }
    // Hands a reply straight to the core, past the link. The core gets only a pointer, so the
    // bytes are first padded with zeros to a full payload. The code is stored before the call
    // because the recording slots read it while the reply is being handled.
    void Reply(Bytes bytes)
    {
        bytes.resize(kPayloadSize);
        replying = bytes[0];
        core->HandleReply(bytes.data());
    }
    // Counts over every request the modelled controller has recorded, so a step sent twice shows
    // up as 2.
    int CountSent(const Bytes& step) const
    {
        return int(std::count_if(mem.controller.Requests.begin(), mem.controller.Requests.end(),
                                 [&](const Bytes& r) { return IsStep(r, step); }));
    }
    // At rest means all of these together: no request waits for its answer, the link polls, the
    // controller has nothing left to do and no chain runs.
    bool Settled() const
    {
        return !core->Link().Waiting() && core->Link().Status().polling && mem.controller.Idle()
               && core->Records().SettingsChainState.Running() == SettingsChain::None;
    }

    // Members are destroyed in reverse order, so the core goes before the views and the modelled
    // link it was given.
    TestViews views;
    MemoryLink mem;
    std::unique_ptr<StudioCore> core;
    std::vector<std::string> events;
    // The code of the reply being handled: the typed reply the core hands on has none.
    uint8_t replying = 0;
    std::vector<std::pair<uint8_t, int>> unanswered;
    std::vector<int> notFinished;
};

TEST_F(StudioCoreTest, TheIdentityStartsTheSettingsReadWhichRunsToItsEndOneRequestAtATime)
{
    // An identity reply has code 0, and the name starts at byte 5; the zeros after the six letters
    // end it.
    Bytes identity(kPayloadSize, 0);
    std::memcpy(identity.data() + 5, "TQ5271", 6);
    Reply(identity);
    EXPECT_EQ(core->Records().DevInfo.Name, "TQ5271");
    EXPECT_EQ(core->Records().SettingsChainState.Running(), SettingsChain::Read);
    ASSERT_TRUE(mem.RunUntil([&] { return Settled(); }, 3000));
    for (const Bytes& step : kReadSteps)
        EXPECT_EQ(CountSent(step), 1) << int(step[0]);
    // Each request left after the reply to the one before.
    std::vector<Bytes> chain;
    // Polls may go out between the chain's steps, so only the codes 0x32 to 0x36 are kept for the
    // order check.
    for (const Bytes& r : mem.controller.Requests)
        if (r[0] >= 0x32 && r[0] <= 0x36)
            chain.push_back(r);
    // Must stop the test on a mismatch, since the loop below indexes kReadSteps by the position in
    // the chain.
    ASSERT_EQ(chain.size(), kReadSteps.size());
    for (size_t i = 0; i < chain.size(); ++i)
        EXPECT_TRUE(IsStep(chain[i], kReadSteps[i])) << i;
}

TEST_F(StudioCoreTest, OverAComPortNotOnlineTheReadWaitsForTheFirstPollStep)
{
    // With the port closed the identity cannot start the read at once: it is marked pending and no
    // chain runs yet.
    core->Link().Disconnect();
    Reply({0x00});
    EXPECT_TRUE(core->SettingsReadPending());
    EXPECT_EQ(core->Records().SettingsChainState.Running(), SettingsChain::None);
    core->PollStep(); // still not online: the rotation goes on as usual
    EXPECT_TRUE(core->SettingsReadPending());
    // The pending read did not hold up the rotation: one step moved its position from 0 to 1.
    EXPECT_EQ(core->PollState(), 1);

    // The port opens again, a frame comes and the check step sees the link online.
    core->Link().Connect(true, QStringLiteral("COM1"), 57600);
    // The order matters: the frame must be heard before the check step runs, because that step is
    // what turns the link online.
    HearQuietly(core->Link());
    core->Link().TimeCheckConnectionTimer();
    ASSERT_TRUE(core->Link().Status().online);
    core->PollStep();
    EXPECT_FALSE(core->SettingsReadPending());
    // The poll step sent the first request of the read, so the last request recorded is that one
    // and not a poll.
    EXPECT_TRUE(IsStep(mem.controller.Requests.back(), kReadSteps[0]));
}

TEST_F(StudioCoreTest, AChainRequestNotAnsweredEndsTheChainAndItsLateRepliesRunNothing)
{
    // Only the third request of the chain loses its reply; the rest are answered, so the chain is
    // well under way when it stops.
    mem.controller.Rule = [](const Bytes& r, int) {
        return IsStep(r, {0x32, 2}) ? MemoryController::LoseReply : MemoryController::Answer;
    };
    core->StartSettingsRead();
    ASSERT_TRUE(mem.RunUntil([&] { return !unanswered.empty(); }, 3000));
    // The report names both the code and the chain, here 0x32 in the settings read.
    EXPECT_EQ(unanswered.front(), (std::pair<uint8_t, int>{0x32, SettingsChain::Read}));
    EXPECT_EQ(core->Records().SettingsChainState.Running(), SettingsChain::None);
    // The reply that comes late starts no next step.
    mem.controller.Rule = nullptr;
    Reply({0x32, 2});
    // Gives a wrongly started step time to reach the controller before the count is checked.
    mem.Run(500);
    EXPECT_EQ(CountSent({0x32, 3}), 0);
}

TEST_F(StudioCoreTest, ARequestOfNoChainNotAnsweredLeavesTheChainRunning)
{
    // The single command 0x94 is lost on its way, while the chain's own requests still count as
    // answered.
    mem.controller.Rule = [](const Bytes& r, int) {
        return r[0] == 0x94 ? MemoryController::LoseRequest : MemoryController::Answer;
    };
    mem.controller.Hold = true; // the chain's reply is late
    core->StartSettingsRead();
    core->Send(ReqDriveCommand(0x94, 0x01));
    ASSERT_TRUE(mem.RunUntil([&] { return !unanswered.empty(); }, 3000));
    // The lost command belongs to no chain, so the report carries None, and the read that was
    // running beside it must go on.
    EXPECT_EQ(unanswered.front(), (std::pair<uint8_t, int>{0x94, SettingsChain::None}));
    EXPECT_EQ(core->Records().SettingsChainState.Running(), SettingsChain::Read);
}

TEST_F(StudioCoreTest, TheLinkGoingDuringAChainReportsItNotFinished)
{
    // With the reply held back the chain is still at its first request when the link goes.
    mem.controller.Hold = true;
    core->StartSettingsRead();
    core->LinkLost();
    EXPECT_EQ(notFinished, std::vector<int>{SettingsChain::Read});
    core->LinkLost(); // nothing runs any more: nothing more to report
    EXPECT_EQ(notFinished.size(), 1u);
}

TEST_F(StudioCoreTest, ThePollRotationFollowsWhatTheWindowsShow)
{
    // 0x0A and 0x0B are in each rotation, 0x0E joins while the user registers are shown and 0x0F
    // while the editor is. The cycle is thus two, three or four steps long, and six steps are
    // enough to see each one wrap: with both shown, steps five and six are 0x0A and 0x0B again.
    const struct {
        bool userRegs, editor;
        std::vector<uint8_t> codes; // six poll steps from the first
    } rows[] = {
        {false, false, {0x0A, 0x0B, 0x0A, 0x0B, 0x0A, 0x0B}},
        {true, false, {0x0A, 0x0B, 0x0E, 0x0A, 0x0B, 0x0E}},
        {false, true, {0x0A, 0x0B, 0x0F, 0x0A, 0x0B, 0x0F}},
        {true, true, {0x0A, 0x0B, 0x0E, 0x0F, 0x0A, 0x0B}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.userRegs) + std::to_string(r.editor));
        // Each row starts from the first step; otherwise it would begin wherever the row before it
        // had stopped.
        StudioCoreTestAccess::PollState(*core) = 0;
        views.userRegs = r.userRegs;
        views.editor = r.editor;
        std::vector<uint8_t> codes;
        core->Link().SendObserver = [&](const QByteArray& p, bool) { codes.push_back(uint8_t(p[0])); };
        for (int i = 0; i < 6; ++i)
            core->PollStep();
        EXPECT_EQ(codes, r.codes);
    }
}

TEST_F(StudioCoreTest, ThePollsCarryTheJogSpeedsAndTheWatchList)
{
    // Two different speeds in the outer slots, one of them negative, show the slot order, the byte
    // order and the sign at once.
    views.jog[0] = 300;
    views.jog[3] = -2;
    views.editor = true;
    // Entry 1 is set and entry 0 left as it is, so the check also shows where the second entry
    // starts.
    DeviceOf(core.get()).WatchList[1] = {WatchEntry::kUserVariable, 0x0102};
    std::vector<QByteArray> sent;
    core->Link().SendObserver = [&](const QByteArray& p, bool) { sent.push_back(p); };
    core->PollStep();
    core->PollStep();
    core->PollStep();
    ASSERT_EQ(sent.size(), 3u);
    // Four 16-bit speeds from byte 2, low byte first: 300 is 0x012C and goes out as 2C 01, the two
    // unset ones are zero, and -2 is FE FF.
    EXPECT_EQ(sent[0].mid(2, 8), QByteArray::fromHex("2c0100000000feff"));
    EXPECT_EQ(sent[1].mid(2, 8), QByteArray::fromHex("2c0100000000feff"));
    // The third poll is the editor's. Its entries take three bytes each from byte 1: entry 0 is
    // all zero, then comes entry 1 with its kind, FD, and the address 0x0102 as 02 01.
    EXPECT_EQ(sent[2].mid(1, 6), QByteArray::fromHex("000000fd0201"));
}

TEST_F(StudioCoreTest, TheUsersOperationsPutTheirRequestsOnTheWire)
{
    using Op = std::function<bool(StudioCore&)>;
    // These helpers wrap a call with its arguments, so operations with different parameters fit
    // one table and run later on the test's core.
    const auto drive = [](DriveCommand command, uint8_t mask) -> Op {
        return [=](StudioCore& c) { return c.CommandDrives(command, mask); };
    };
    const auto set = [](SetCommand command, uint8_t mask, float value) -> Op {
        return [=](StudioCore& c) { return c.SetDrives(command, mask, value); };
    };
    const auto inputs = [](uint32_t mask) -> Op { return [=](StudioCore& c) { return c.SimulateInputs(mask); }; };
    const auto outputs = [](uint32_t mask) -> Op { return [=](StudioCore& c) { return c.SimulateOutputs(mask); }; };
    const auto reg = [](UserRegValue value) -> Op { return [=](StudioCore& c) { return c.WriteUserRegister(value); }; };
    // Values go out low byte first. DINT 70000 is 0x00011170 and gives 70 11 01 00, while WORD
    // sends just 70 11. Input bits count from IN1 at bit 0, so IN1, IN4 and IN20 make 0x80009. The
    // REAL row sends its float 1.5 and not the integer 7 beside it.
    const struct {
        const char* what;
        Op op;
        const char* head; // the payload's first bytes; the rest of its length is 0
        int length;
    } rows[] = {
        {"enable on", drive(DriveCommand::EnableOn, 0x06), "94 06", 2},
        {"enable off", drive(DriveCommand::EnableOff, 0x01), "95 01", 2},
        {"stop", drive(DriveCommand::Stop, 0x0F), "96 0F", 2},
        {"position reset", drive(DriveCommand::PositionReset, 0x08), "97 08", 2},
        {"absolute speed", set(SetCommand::SpeedAbsolute, 0x0F, 99999.0f), "9B 0F 804FC347", 63},
        {"relative speed", set(SetCommand::SpeedRelative, 0x02, 0.5f), "9C 02 0000003F", 63},
        {"absolute move", set(SetCommand::MoveAbsolute, 0x01, -1.0f), "9A 01 000080BF", 63},
        {"relative move", set(SetCommand::MoveRelative, 0x03, 250.0f), "99 03 00007A43", 63},
        {"homing", set(SetCommand::Homing, 0x04, 1.0f), "9D 04 0000803F", 63},
        {"inputs IN1 IN4 IN20", inputs(0x80009), "8C 09000800", 5},
        {"outputs OUT1 OUT8", outputs(0x81), "8D 81000000", 5},
        {"register DINT", reg({kRegDint, 10, 70000, 0}), "8E 02 0A00 70110100", 63},
        {"register WORD keeps 16 bits", reg({kRegWord, 500, 70000, 0}), "8E 00 F401 7011", 63},
        {"register INT", reg({kRegInt, 3, -2, 0}), "8E 01 0300 FEFF", 63},
        {"register REAL", reg({kRegReal, 4, 7, 1.5f}), "8E 03 0400 0000C03F", 63},
    };
    std::vector<std::pair<QByteArray, bool>> sent;
    // Records the payload together with the flag that tells whether the link is to wait for an
    // answer.
    core->Link().SendObserver = [&](const QByteArray& p, bool wait) { sent.push_back({p, wait}); };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        sent.clear();
        ASSERT_TRUE(r.op(*core));
        ASSERT_EQ(sent.size(), 1u);
        QByteArray want = QByteArray::fromHex(QByteArray(r.head).replace(' ', ""));
        // Fills up to the row's full length with zeros, so the comparison also catches a wrong
        // length or stray bytes behind the value.
        want.append(QByteArray(r.length - want.size(), '\0'));
        EXPECT_EQ(sent[0].first.toHex(' ').toStdString(), want.toHex(' ').toStdString());
        EXPECT_TRUE(sent[0].second); // each waits for its acknowledgement
        // The acknowledgement must arrive before the next row, so that each operation starts on a
        // link that is not waiting.
        ASSERT_TRUE(mem.RunUntil([&] { return !core->Link().Waiting(); }, 3000));
    }
}

TEST_F(StudioCoreTest, TheWindowsDrawAReplyBeforeTheUploadTakesItAndItsBoxesComeAfterItsAcknowledgement)
{
    core->Send(ReqDriveCommand(0x94, 0x01));
    // A request has to be outstanding, so that the reply given below is the one that ends its
    // wait.
    ASSERT_TRUE(core->Link().Waiting());
    mem.controller.Hold = true; // the test hands the reply itself
    // Drops whatever was recorded during the setup; the comparison below is with the whole list.
    events.clear();
    Reply({0x94});
    EXPECT_EQ(events, (std::vector<std::string>{"handled 94", "upload 94", "handoff", "ack", "finished 94"}));
}

TEST_F(StudioCoreTest, AStartedProgramIsComparedWithTheEditorsText)
{
    // A clean compile replaces the stored checksum, and a failed one leaves it at 0x1111. The
    // result is then compared with the started program's. In the last row 0x1111 is not 0x374B, so
    // a difference is reported; in the first there is no program, so the same mismatch reports
    // nothing.
    const struct {
        bool haveProgram, clean;
        uint16_t crc;
        int crcAfter;
        bool differs;
    } rows[] = {
        {false, false, 0, 0x1111, false},    // no program: nothing to compare
        {true, true, 0x374B, 0x374B, false}, // the started one is the text's
        {true, true, 0x2222, 0x2222, true},  // another program runs
        {true, false, 0, 0x1111, true},      // the text does not compile: the last checksum counts
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.crc);
        StudioCoreTestAccess::ProgramCrc(*core) = 0x1111;
        // The core gets the compile result through this callback, so the row alone decides it and
        // no compiler runs.
        core->SetSilentCompiler([&] { return SilentCompileResult{r.haveProgram, r.clean, r.crc}; });
        events.clear();
        // The started program's checksum follows the code low byte first: 4B 37 is 0x374B.
        Reply({0xBE, 0x4B, 0x37});
        EXPECT_EQ(core->ProgramCrc(), r.crcAfter);
        EXPECT_EQ(std::count(events.begin(), events.end(), "differs"), r.differs ? 1 : 0);
    }
}

TEST_F(StudioCoreTest, PollRepliesFillTheRecords)
{
    Bytes status(kPayloadSize, 0);
    status[0] = 0x0A;
    // The program state is read from byte 58 of the status payload.
    status[58] = 2; // the program is paused
    Reply(status);
    EXPECT_EQ(core->Records().DevStatus.ProgramState(), 2);

    Bytes watch(kPayloadSize, 0);
    watch[0] = 0x0F;
    // The watch values are 4-byte floats that follow the code byte, so value 11 starts at 1 + 4 *
    // 11 = 45. 3.25 has an exact binary form, which allows the plain equality check below.
    WriteF32LE(3.25f, watch.data() + 1 + 4 * 11);
    Reply(watch);
    EXPECT_EQ(core->Records().WatchValues[11], 3.25f);
}
} // namespace
