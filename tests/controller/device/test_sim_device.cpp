// The simulated controller answers the studio's own requests plausibly.
#include "common/byteorder.h"
#include "common/crc16.h"
#include "controller/device/commands.h"
#include "controller/device/devinfo.h"
#include "controller/device/devstatus.h"
#include "tests/controller/device/bytes.h"
#include "tests/fixtures/sim_device.h"

#include <gtest/gtest.h>

namespace {
// Runs the studio's request builders and reply readers against a simulated controller held in
// memory, so both ends of the exchange are tested together. The fixture hands each request's bytes
// to SimDevice::Respond and pads the answer to a full payload for the readers. Time is the member
// now, which the simulator reads through a clock callback, so a test moves drives and programs by
// raising it instead of waiting. State builds up within a test, which makes the order of requests
// matter, but each test gets a new fixture and simulator.
class Sim : public ::testing::Test {
protected:
    Sim()
    {
        // The callback captures this and reads now at each call, so a later change to now is seen
        // without setting the clock again.
        sim.SetClock([this] { return now; });
    }

    // Sends the request at its full length, padding included. A request without an answer is
    // recorded as a failure and gives an empty vector, since a function that returns a value can't
    // use the ASSERT macros; callers that index the result must check it first.
    std::vector<uint8_t> Ask(const Request& r)
    {
        auto reply = sim.Respond(std::vector<uint8_t>(r.bytes, r.bytes + r.length));
        EXPECT_TRUE(reply.has_value()) << int(r.Code());
        return reply.value_or(std::vector<uint8_t>{});
    }
    std::array<uint8_t, 63> AskPayload(const Request& r) { return Payload(Ask(r)); }
    // Polls with all jog values at zero and skips the code byte, because the offsets in sDevStatus
    // start after it.
    sDevStatus Status()
    {
        const int16_t still[4] = {};
        sDevStatus s;
        s.Assign(AskPayload(ReqStatusPoll(still)).data() + 1);
        return s;
    }
    // The poll is also what carries the jog, so this call acts on the drives as well as reading
    // them. Without an argument it sends zeros, which ends a jog that is running.
    sAxisStatus Axes(const int16_t jog[4] = nullptr)
    {
        const int16_t still[4] = {};
        sAxisStatus a;
        a.Assign(AskPayload(ReqAxisPoll(jog ? jog : still)).data() + 1);
        return a;
    }

    // Seconds; the start value is arbitrary, as the tests only add to it.
    double now = 100.0;
    SimDevice sim;
};

// Builds raw requests with contents that the tests don't take from a builder, such as a read of
// drive 4.
std::vector<uint8_t> Frame(std::initializer_list<uint8_t> head, const std::vector<uint8_t>& tail = {})
{
    std::vector<uint8_t> v(head);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}
} // namespace

TEST_F(Sim, ReplyLengthsFollowTheCommandSet)
{
    const int16_t jog[4] = {};
    const uint16_t addresses[kUserRegCount] = {};
    const uint8_t watch[kWatchListSize] = {};
    const sInputSettings InputSettings[kInputCount] = {};
    const struct {
        Request r;
        // Length of the whole reply with its code. Device information has 1 + 4 + 16 + 32 + 4 = 57
        // bytes, the axis poll 1 + 4 * 9 = 37, the register poll 1 + 15 * 4 = 61 and the watch
        // poll 1 + 12 * 4 = 49.
        size_t length;
    } cases[] = {
        {ReqDeviceInfo(), 57},
        {ReqStatusPoll(jog), 63},
        {ReqAxisPoll(jog), 37},
        {ReqUserRegPoll(addresses), 61},
        {ReqWatchPoll(watch), 49},
        {ReqReadAxisSettings(0), 32},
        {ReqReadInputSettings(), 61},
        {ReqReadAnalogSettings(), 17},
        {ReqReadCommSettings(), 11},
        {ReqReadProgStartSettings(), 4},
        {ReqInputSimulation(1), 1},
        {ReqUserRegWriteInt(0, 0, 1), 1},
        {ReqDriveCommand(kCmdStop, 15), 1},
        {ReqRamp(1, 1, 1, 1), 2},
        {ReqMotion(kCmdMoveAbsolute, 1, 1), 1},
        {ReqMotion(kCmdSpeedAbsolute, 1, 1), 2},
        {ReqWriteAxisSettings(0, {}), 2},
        {ReqWriteInputSettings(InputSettings), 1},
        {ReqProgramStart(0, 0), 3},
        {ReqProgramStop(), 1},
        {ReqStepNext(), 1},
        {ReqClearBreakpoint(), 1},
        {ReqFactoryRestore(), 1},
    };
    for (const auto& c : cases) {
        const auto reply = Ask(c.r);
        // Guards the access to reply[0] below.
        ASSERT_FALSE(reply.empty());
        EXPECT_EQ(reply.size(), c.length) << int(c.r.Code());
        EXPECT_EQ(reply[0], c.r.Code());
    }
    EXPECT_FALSE(sim.Respond({}).has_value());
    // Drive indexes run from 0 to 3, so a read of drive 4 gets no answer at all.
    EXPECT_FALSE(sim.Respond(Frame({0x32, 4})).has_value());
    // A request longer than any payload is read up to the payload's size.
    EXPECT_EQ(sim.Respond(std::vector<uint8_t>(300, 0x96))->size(), 1u);
}

TEST_F(Sim, IdentifiesItself)
{
    sim.FirmwareVersion = 1.21f;
    const sDevInfo info = ReadDevInfo(AskPayload(ReqDeviceInfo()).data());
    EXPECT_EQ(info.Name, "TQ5271");
    EXPECT_EQ(info.Description, "4-axis motion controller");
    EXPECT_EQ(info.FirmwareVersion, 1.21f);
}

TEST_F(Sim, KeepsTheSettingsBlocksItIsGiven)
{
    sAxisSettings block;
    block.Unit = 3;
    block.Gear = 400.0f;
    block.Vel = 50.0f;
    block.Kp = 9;
    // The write is acknowledged with the drive counted from 1, so index 2 comes back as 03, while
    // the read reply below repeats the index 2 itself.
    EXPECT_EQ(Ask(ReqWriteAxisSettings(2, block)), Hex("B2 03"));
    sAxisSettings read;
    EXPECT_EQ(ReplyAxisSettings(AskPayload(ReqReadAxisSettings(2)).data(), read), 2);
    EXPECT_EQ(read.Gear, 400.0f);
    EXPECT_EQ(read.Kp, 9);
    // The Vel of a drive's settings block is its maximum speed, the limit that ramp and speed
    // commands are held to.
    EXPECT_EQ(sim.MaxSpeed(2), 50.0f);

    sCommSettings comm[kCommCount] = {{19200, 7}, {115200, 3}};
    Ask(ReqWriteCommSettings(comm));
    sCommSettings back[kCommCount];
    ReplyCommSettings(AskPayload(ReqReadCommSettings()).data(), back);
    EXPECT_EQ(back[1].Baud, 115200);
    EXPECT_EQ(back[0].ID, 7);
    Ask(ReqWriteProgStartSettings({1, 4, 6}));
    EXPECT_EQ(Ask(ReqReadProgStartSettings()), Hex("36 01 04 06"));

    // The factory settings come back on request.
    Ask(ReqFactoryRestore());
    // The same objects are read into again, so values left from before, such as a Gear of 400,
    // would fail the checks.
    ReplyAxisSettings(AskPayload(ReqReadAxisSettings(2)).data(), read);
    EXPECT_EQ(read.Gear, 1000.0f);
    EXPECT_EQ(read.MotResol, 200);
    EXPECT_EQ(read.EncResol, 1600);
    EXPECT_EQ(read.InKR, 1);
    ReplyCommSettings(AskPayload(ReqReadCommSettings()).data(), back);
    EXPECT_EQ(back[1].Baud, 57600);
}

TEST_F(Sim, SpeedsAboveTheMaximumAreLimitedAndReported)
{
    // Maximum speed 10 on every drive by default.
    EXPECT_EQ(Ask(ReqRamp(0x05, 20, 5, 5)), Hex("98 05"));
    // A speed within the limit is acknowledged with an empty mask; only drives that were limited
    // have their bit set.
    EXPECT_EQ(Ask(ReqRamp(0x0F, 2, 5, 5)), Hex("98 00"));
    Ask(ReqDriveCommand(kCmdEnableOn, 0x0F));
    // Limiting keeps the direction: -12 becomes -10 on all four drives, and the mask names all
    // four.
    EXPECT_EQ(Ask(ReqMotion(kCmdSpeedAbsolute, 0x0F, -12)), Hex("9B 0F"));
    EXPECT_EQ(Axes().Speed(3), -10.0f);
    // The sum counts from the limited speed. Starting from the requested -12 would give 3 instead
    // of 5.
    EXPECT_EQ(Ask(ReqMotion(kCmdSpeedRelative, 0x01, 15)), Hex("9C 00")); // -10 + 15
    EXPECT_EQ(Axes().Speed(0), 5.0f);
    // Now 5 + 15 = 20 is above 10, so the same request that passed before reports the drive.
    EXPECT_EQ(Ask(ReqMotion(kCmdSpeedRelative, 0x01, 15)), Hex("9C 01"));
    EXPECT_EQ(Ask(ReqMotion(kCmdHoming, 0x02, 30)), Hex("9D 02"));
}

TEST_F(Sim, DrivesMoveInTime)
{
    // Sets a target speed of 4 units per second for the first drive, on which the distances below
    // are based.
    Ask(ReqRamp(0x01, 4, 5, 5));
    Ask(ReqMotion(kCmdMoveAbsolute, 0x01, 2)); // a drive that is off stays
    EXPECT_EQ(Axes().Status(0), 0);

    Ask(ReqDriveCommand(kCmdEnableOn, 0x01));
    // The status values seen in this test are 0 for off, 1 for on and standing, 2 for a jog, 3 for
    // a move, 4 for a target reached and 6 for homing.
    EXPECT_EQ(Axes().Status(0), 1);
    EXPECT_TRUE(Status().DriveEnable(0));
    Ask(ReqMotion(kCmdMoveAbsolute, 0x01, 2));
    // A quarter of a second at 4 units per second covers 1 of the 2 units, so the drive is caught
    // in mid-move.
    now += 0.25;
    sAxisStatus a = Axes();
    EXPECT_EQ(a.Status(0), 3);
    EXPECT_FLOAT_EQ(a.Position(0), 1.0f);
    EXPECT_FLOAT_EQ(a.Speed(0), 4.0f);
    EXPECT_TRUE(Status().DriveClk(0));
    // At full speed this second would add 4 units, but the drive must stop at its target of 2.
    now += 1.0;
    a = Axes();
    EXPECT_EQ(a.Status(0), 4);
    EXPECT_FLOAT_EQ(a.Position(0), 2.0f);
    EXPECT_EQ(a.Speed(0), 0.0f);
    const sDevStatus s = Status();
    EXPECT_EQ(s.EncoderCount(0), 2000); // Gear 1000 pulses per unit
    EXPECT_FLOAT_EQ(s.EncoderPosition(0), 2.0f);

    Ask(ReqMotion(kCmdMoveRelative, 0x01, -1));
    now += 1.0;
    EXPECT_FLOAT_EQ(Axes().Position(0), 1.0f);

    // Jog: half of the target speed while the poll carries 500 per mille.
    const int16_t jog[4] = {-500, 0, 0, 0};
    // This first poll starts the jog, so it has to come before time moves on. Half of 4 is 2 units
    // per second, and one second backwards takes the drive from 1 to -1.
    EXPECT_EQ(Axes(jog).Status(0), 2);
    now += 1.0;
    a = Axes(jog);
    EXPECT_FLOAT_EQ(a.Position(0), -1.0f);
    a = Axes();
    EXPECT_EQ(a.Status(0), 1);
    EXPECT_EQ(a.Speed(0), 0.0f);

    // Homing at speed 2 from position -1 needs half a second, so the drive is home well within the
    // next second.
    Ask(ReqMotion(kCmdHoming, 0x01, 2));
    EXPECT_EQ(Axes().Status(0), 6);
    now += 1.0;
    a = Axes();
    EXPECT_EQ(a.Status(0), 4);
    EXPECT_EQ(a.Position(0), 0.0f);

    Ask(ReqMotion(kCmdSpeedAbsolute, 0x01, 3));
    now += 1.0;
    // The stop comes after a full second at speed 3, so the drive holds position 3. The mask may
    // include drives that are off.
    Ask(ReqDriveCommand(kCmdStop, 0x0F));
    a = Axes();
    EXPECT_FLOAT_EQ(a.Position(0), 3.0f);
    EXPECT_EQ(a.Status(0), 1);
    Ask(ReqDriveCommand(kCmdPositionReset, 0x01));
    Ask(ReqDriveCommand(kCmdEnableOff, 0x01));
    a = Axes();
    EXPECT_EQ(a.Position(0), 0.0f);
    EXPECT_EQ(a.Status(0), 0);
}

TEST_F(Sim, InputsOutputsAndAnalogValues)
{
    // Bit 19 is IN20, a physical input, and the simulated IN4 is added to it instead of replacing
    // it.
    sim.PhysicalInputs = 1u << 19;
    Ask(ReqInputSimulation(1u << 3));
    Ask(ReqOutputSimulation(0x80));
    const sDevStatus s = Status();
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(s.Input(n), n == 4 || n == 20) << n;
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(s.Output(n), n == 1) << n;
    EXPECT_EQ(s.AnalogInput(0), 2500);
    EXPECT_TRUE(s.RunSwitch());
}

TEST_F(Sim, UserRegistersAndWatchValues)
{
    Ask(ReqUserRegWriteInt(kRegDint, 10, 70000));
    Ask(ReqUserRegWriteInt(kRegInt, 20, -2));
    Ask(ReqUserRegWriteReal(30, 1.5f));
    // Each address is listed twice where two types are read from the same register: 70000 is
    // 0x11170, so its low word alone reads 0x1170, or 4464. Slots without a value here ask for
    // address 0.
    uint16_t addresses[kUserRegCount] = {10, 10, 20, 20, 30, 1023};
    const auto p = AskPayload(ReqUserRegPoll(addresses));
    EXPECT_EQ(ReplyUserRegValue(p.data(), 0, kRegDint), 70000);
    EXPECT_EQ(ReplyUserRegValue(p.data(), 1, kRegWord), 4464);
    EXPECT_EQ(ReplyUserRegValue(p.data(), 2, kRegInt), -2);
    EXPECT_EQ(ReplyUserRegValue(p.data(), 3, kRegWord), 65534);
    EXPECT_EQ(ReplyUserRegValue(p.data(), 4, kRegReal), 1.5);
    EXPECT_EQ(ReplyUserRegValue(p.data(), 5, kRegDint), 0); // the word after the area reads 0

    sim.Variables[3] = 2.5f;
    sim.RegisterValues[{0x21, 2}] = -7.0f;
    // An entry is a tag byte and a 16-bit index, low byte first. 0xFD picks from Variables, and
    // 0x21 with index 2 finds the value stored under that pair. The third entry has index 0xFFFF,
    // where no variable was set, and reads 0.
    uint8_t watch[kWatchListSize] = {0xFD, 3, 0, 0x21, 2, 0, 0xFD, 0xFF, 0xFF};
    float values[kWatchEntries];
    ReplyWatchValues(AskPayload(ReqWatchPoll(watch)).data(), values);
    EXPECT_EQ(values[0], 2.5f);
    EXPECT_EQ(values[1], -7.0f);
    EXPECT_EQ(values[2], 0.0f);
}

TEST_F(Sim, UploadedProgramStartsWithItsChecksum)
{
    std::vector<uint8_t> records;
    for (int i = 0; i < 3 * 16; ++i)
        records.push_back(uint8_t(i * 7));
    const uint16_t crc = ModbusCrc16(records.data(), records.size());
    // Opens an upload with the number of records, the checksum over all their bytes and the target
    // bank. The answer holds the index of the record wanted next, low byte first.
    auto start = [&](uint16_t count, uint16_t checksum, uint8_t bank) {
        uint8_t f[7] = {0xBC, 0x00};
        WriteU16LE(count, f + 2);
        WriteU16LE(checksum, f + 4);
        f[6] = bank;
        return *sim.Respond(std::vector<uint8_t>(f, f + 7));
    };
    // Sends one 16-byte record behind a 4-byte head that carries its index, so index must stay
    // below 3 here.
    auto record = [&](uint16_t index) {
        uint8_t f[20] = {0xBC, 0x01};
        WriteU16LE(index, f + 2);
        std::copy(records.begin() + 16 * index, records.begin() + 16 * (index + 1), f + 4);
        return *sim.Respond(std::vector<uint8_t>(f, f + 20));
    };

    EXPECT_EQ(start(3, crc, 2), Hex("BC 0000"));
    EXPECT_EQ(record(0), Hex("BC 0100"));
    EXPECT_EQ(record(0), Hex("BC 0100")); // a resent record: asked for the next again
    EXPECT_EQ(record(1), Hex("BC 0200"));
    // After the last record FF FF takes the place of a next index and reports that the checksum
    // matched. A refusal is FE FF.
    EXPECT_EQ(record(2), Hex("BC FFFF"));

    // A wrong checksum is refused and the bank keeps what it had.
    EXPECT_EQ(start(3, uint16_t(crc + 1), 2), Hex("BC 0000"));
    record(0);
    record(1);
    // The checksum can't be tested until all records are in, so the refusal comes with the last
    // one. A count of 1001 is refused at the start already.
    EXPECT_EQ(record(2), Hex("BC FEFF"));
    EXPECT_EQ(start(1001, crc, 0), Hex("BC FEFF"));

    // Program bank "3", position bank "1".
    const auto reply = AskPayload(ReqProgramStart(2, 0));
    // Bank 2 still answers with the checksum of the first upload, which shows that the refused one
    // did not replace it.
    EXPECT_EQ(ReplyStartedChecksum(reply.data()), crc);
    EXPECT_EQ(Status().ProgramState(), 1);
    EXPECT_TRUE(Status().RunLamp());
    now += 0.25;
    EXPECT_EQ(Status().ProgramCounter(), 2);
    Ask(ReqBreakpoint(0));
    // The program has steps 0 to 2 and stood at 2, so it comes round to 0 and is held there by the
    // breakpoint, in state 2.
    now += 0.1;
    EXPECT_EQ(Status().ProgramState(), 2);
    EXPECT_EQ(Status().ProgramCounter(), 0);
    // The studio sends steps without waiting for an acknowledgement, but the simulator does answer
    // them, as Ask requires.
    Ask(ReqStepNext());
    EXPECT_EQ(Status().ProgramCounter(), 1);
    Ask(ReqStepBack());
    EXPECT_EQ(Status().ProgramCounter(), 0);
    Ask(ReqProgramStop());
    EXPECT_EQ(Status().ProgramState(), 0);

    // An empty bank: program error "no program".
    EXPECT_EQ(Ask(ReqProgramStart(5, 0)), Hex("BE 0000"));
    // The start is still answered, with a zero checksum; the failure shows in the next status poll
    // as state 3 with its error code and lamp.
    EXPECT_EQ(Status().ProgramState(), 3);
    EXPECT_EQ(Status().ProgramError(), 251);
    EXPECT_TRUE(Status().ErrorLamp());
}

TEST_F(Sim, RecordsEveryRequestItReceives)
{
    Ask(ReqMotion(kCmdMoveRelative, 1, 5));
    Ask(ReqMotion(kCmdMoveRelative, 1, 5));
    Ask(ReqDeviceInfo());
    // Two identical requests count as two, so a test can tell a command sent twice from one sent
    // once.
    EXPECT_EQ(sim.ReceivedCount(kCmdMoveRelative), 2);
    EXPECT_EQ(sim.ReceivedCount(kCmdDeviceInfo), 1);
}
