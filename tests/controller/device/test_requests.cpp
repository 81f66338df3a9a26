// Every request laid out byte by byte.
#include "controller/device/commands.h"
#include "tests/controller/device/bytes.h"

#include <gtest/gtest.h>
#include <string>

namespace {
// Pins the exact bytes, length and send kind of the requests that the builder functions produce.
// Cases builds a table that pairs each request with its expected leading bytes in hex, and the
// single test walks that table, pads the expected bytes with zeros to the full length and compares
// the two as hex text. A new request is covered by adding a row. A change to a builder that moves
// a byte fails under the name of its row.
struct RequestCase {
    const char* name;
    Request request;
    SendKind kind;
    // The length goes with the kind: 1 for Cmd and CmdNoAck, 2 for CmdByte, 5 for CmdLong, and 63
    // for Data and DataAck.
    int length;
    const char* head; // the leading bytes; every byte after them is 0
};

// The fields are set in the order in which they travel, so the expected row can be read alongside:
// one byte, four floats, three 16-bit words and seven bytes, 30 in all.
sAxisSettings SampleAxisBlock()
{
    sAxisSettings b;
    b.Unit = 3;
    b.Gear = 2.5f;
    b.Acc = 1.0f;
    b.Dec = -1.0f;
    b.Vel = 10.0f;
    b.MotResol = 200;
    b.EncResol = 1600;
    // Two different bytes reveal the order: 0x1234 has to leave as 34 12.
    b.EncOffset = 0x1234;
    b.HomeMode = 1;
    b.LimitMode = 2;
    b.InKL = 20;
    b.InKR = 1;
    b.PosCtrlMode = 2;
    b.ErrCtrlMode = 3;
    b.Kp = 7;
    return b;
}

// The arrays below are local, so a builder must have laid their contents into its request before
// this function returns.
std::vector<RequestCase> Cases()
{
    // Signed 16-bit values, low byte first: 500 is 0x01F4 and leaves as F4 01, and -30 is 0xFFE2
    // and leaves as E2 FF.
    const int16_t jog[4] = {500, -30, 0, 1000};
    uint16_t addresses[kUserRegCount];
    for (int i = 0; i < kUserRegCount; ++i)
        addresses[i] = uint16_t(2 * i);
    // The last of the 15 slots gets the highest address instead of 28, so a list that is cut short
    // or shifted shows at its end.
    addresses[14] = 0xFFFF;
    uint8_t watch[kWatchListSize] = {};
    watch[0] = 0xFD;
    watch[1] = 5;
    // An entry takes three bytes, so index 33 begins the twelfth and last one.
    watch[33] = 0x12;
    watch[34] = 0x02;
    watch[35] = 0x01;
    sInputSettings inputs[kInputCount];
    // Only the first and last inputs are set. The 18 between them must go out as zeros, which also
    // checks the defaults of the struct.
    inputs[0] = {1, 2, 3};
    inputs[19] = {4, 5, 6};
    sAnalogSettings analog[kAnalogCount];
    analog[0] = {0.0f, 10.0f};
    analog[1] = {-1.0f, 1.0f};
    sCommSettings comm[kCommCount];
    comm[0] = {57600, 5};
    comm[1] = {9600, 1};
    // The mask 01 names one drive, yet the same three floats are repeated for all four: 2.0 is 00
    // 00 00 40 and 5.0 is 00 00 A0 40.
    const char* ramp = "98 01 00000040 0000A040 0000A040 00000040 0000A040 0000A040 00000040 0000A040 0000A040 "
                       "00000040 0000A040 0000A040";
    // Settings requests carry a drive index from 0, while ramp, motion and drive commands carry a
    // mask, so 0x06 means the second and third drives. In the register rows 70000 is 0x00011170: a
    // DINT sends 70 11 01 00, and a WORD keeps just 70 11. Clearing the breakpoint sends FF FF in
    // the place where a set one has its step number.
    return {
        {"device information", ReqDeviceInfo(), SendKind::Cmd, 1, "00"},
        {"status poll", ReqStatusPoll(jog), SendKind::Data, 63, "0A 00 F401 E2FF 0000 E803"},
        {"axis poll", ReqAxisPoll(jog), SendKind::Data, 63, "0B 00 F401 E2FF 0000 E803"},
        {"user-register poll", ReqUserRegPoll(addresses), SendKind::Data, 63,
         "0E 0000 0200 0400 0600 0800 0A00 0C00 0E00 1000 1200 1400 1600 1800 1A00 FFFF"},
        {"watch poll", ReqWatchPoll(watch), SendKind::Data, 63,
         "0F FD0500 000000 000000 000000 000000 000000 000000 000000 000000 000000 000000 120201"},
        {"read drive settings", ReqReadAxisSettings(2), SendKind::CmdByte, 2, "32 02"},
        {"read input settings", ReqReadInputSettings(), SendKind::Cmd, 1, "33"},
        {"read analog settings", ReqReadAnalogSettings(), SendKind::Cmd, 1, "34"},
        {"read port settings", ReqReadCommSettings(), SendKind::Cmd, 1, "35"},
        {"read program-start settings", ReqReadProgStartSettings(), SendKind::Cmd, 1, "36"},
        {"input simulation IN4", ReqInputSimulation(1u << 3), SendKind::CmdLong, 5, "8C 08000000"},
        {"output simulation OUT1", ReqOutputSimulation(0x80), SendKind::CmdLong, 5, "8D 80000000"},
        {"register write DINT", ReqUserRegWriteInt(kRegDint, 10, 70000), SendKind::DataAck, 63, "8E 02 0A00 70110100"},
        {"register write WORD keeps 16 bits", ReqUserRegWriteInt(kRegWord, 10, 70000), SendKind::DataAck, 63,
         "8E 00 0A00 7011"},
        {"register write INT", ReqUserRegWriteInt(kRegInt, 3, -2), SendKind::DataAck, 63, "8E 01 0300 FEFF"},
        {"register write REAL", ReqUserRegWriteReal(4, 1.0f), SendKind::DataAck, 63, "8E 03 0400 0000803F"},
        {"enable on M2 M3", ReqDriveCommand(kCmdEnableOn, 0x06), SendKind::CmdByte, 2, "94 06"},
        {"enable off", ReqDriveCommand(kCmdEnableOff, 0x01), SendKind::CmdByte, 2, "95 01"},
        {"stop all", ReqDriveCommand(kCmdStop, 0x0F), SendKind::CmdByte, 2, "96 0F"},
        {"position reset", ReqDriveCommand(kCmdPositionReset, 0x08), SendKind::CmdByte, 2, "97 08"},
        {"ramp", ReqRamp(1, 2.0f, 5.0f, 5.0f), SendKind::DataAck, 63, ramp},
        {"relative move", ReqMotion(kCmdMoveRelative, 3, 250.0f), SendKind::DataAck, 63, "99 03 00007A43"},
        {"absolute move", ReqMotion(kCmdMoveAbsolute, 1, -1.0f), SendKind::DataAck, 63, "9A 01 000080BF"},
        {"absolute speed", ReqMotion(kCmdSpeedAbsolute, 15, 99999.0f), SendKind::DataAck, 63, "9B 0F 804FC347"},
        {"relative speed", ReqMotion(kCmdSpeedRelative, 2, 0.5f), SendKind::DataAck, 63, "9C 02 0000003F"},
        {"homing", ReqMotion(kCmdHoming, 4, 1.0f), SendKind::DataAck, 63, "9D 04 0000803F"},
        {"write drive settings", ReqWriteAxisSettings(1, SampleAxisBlock()), SendKind::DataAck, 63,
         "B2 01 03 00002040 0000803F 000080BF 00002041 C800 4006 3412 01 02 14 01 02 03 07"},
        {"write input settings", ReqWriteInputSettings(inputs), SendKind::DataAck, 63,
         "B3 010203 000000 000000 000000 000000 000000 000000 000000 000000 000000 000000 000000 000000 000000 "
         "000000 000000 000000 000000 000000 040506"},
        {"write analog settings", ReqWriteAnalogSettings(analog), SendKind::DataAck, 63,
         "B4 00000000 00002041 000080BF 0000803F"},
        {"write port settings", ReqWriteCommSettings(comm), SendKind::DataAck, 63, "B5 00E10000 05 80250000 01"},
        {"write program-start settings", ReqWriteProgStartSettings({2, 5, 7}), SendKind::DataAck, 63, "B6 02 05 07"},
        {"start program bank 3, positions 1", ReqProgramStart(2, 0), SendKind::CmdLong, 5, "BE 02 00 00 00"},
        {"start program bank 3, positions 2", ReqProgramStart(2, 1), SendKind::CmdLong, 5, "BE 02 01 00 00"},
        {"stop program", ReqProgramStop(), SendKind::Cmd, 1, "BF"},
        {"pause program", ReqProgramPause(), SendKind::Cmd, 1, "C0"},
        {"step next", ReqStepNext(), SendKind::CmdNoAck, 1, "C1"},
        {"step back", ReqStepBack(), SendKind::CmdNoAck, 1, "C2"},
        {"breakpoint", ReqBreakpoint(17), SendKind::CmdLong, 5, "C6 11 00 00 00"},
        {"breakpoint cleared", ReqClearBreakpoint(), SendKind::CmdLong, 5, "C6 FF FF 00 00"},
        {"factory restore", ReqFactoryRestore(), SendKind::Cmd, 1, "E4"},
    };
}
} // namespace

TEST(Requests, EveryRequestIsLaidOutByteByByte)
{
    for (const RequestCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(c.request.kind), int(c.kind));
        // This has to stop the test, because the last comparison reads c.length bytes from both
        // sides.
        ASSERT_EQ(c.request.length, c.length);
        std::vector<uint8_t> want = Hex(c.head);
        // Without this check the resize below would cut off surplus expected bytes, and a row
        // longer than its request could still pass.
        ASSERT_LE(int(want.size()), c.length);
        want.resize(size_t(c.length), 0);
        EXPECT_EQ(ToHex(c.request.bytes, c.request.length), ToHex(want.data(), c.length));
    }
}
