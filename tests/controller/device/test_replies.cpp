// Readers of the replies and the records kept from them.
#include "common/byteorder.h"
#include "controller/device/commands.h"
#include "controller/device/devicerecords.h"
#include "controller/device/devinfo.h"
#include "controller/device/devstatus.h"
#include "tests/controller/device/bytes.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>

// Checks the functions that turn a controller's 63-byte reply into values, from the identity and
// status replies to the settings blocks. Most tests build a payload with the command code in byte
// 0, write values at fixed offsets after it, and compare what the reader returns. The status
// classes are given the address one past the code, while the Reply functions and ReadDevInfo take
// the whole payload. Settings blocks are also laid out again as write requests, so reader and
// writer have to agree on one layout.
TEST(Replies, DeviceInformation)
{
    // The version is a little-endian float straight after the code: F6 28 9C 3F is 0x3F9C28F6, or
    // 1.22f.
    auto p = Payload(Hex("00 F6289C3F"));
    std::memcpy(p.data() + 5, "TQ5271", 6);
    // A description that fills its field without a NUL ends at the field's width.
    std::memset(p.data() + 21, 'D', 32);
    // Offset 53 is 21 + 32, so the hardware version begins right where the full description ends,
    // and reading one byte too many would pick it up.
    WriteF32LE(2.5f, p.data() + 53);
    const sDevInfo info = ReadDevInfo(p.data());
    EXPECT_EQ(info.Name, "TQ5271");
    EXPECT_EQ(info.FirmwareVersion, 1.22f);
    EXPECT_EQ(info.Description, QString(32, QLatin1Char('D')));
    EXPECT_EQ(info.HardwareVersion, 2.5f);

    // A name of 16 characters takes its whole field and nothing of the description.
    std::memcpy(p.data() + 5, "ABCDEFGHIJKLMNOP", 16);
    // One zero at the start of the field is enough to empty the description, although 31 of the
    // old 'D' bytes still follow it.
    p[21] = 0;
    EXPECT_EQ(ReadDevInfo(p.data()).Name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(ReadDevInfo(p.data()).Description, "");

    // A short reply reads the zeros of its buffer.
    const sDevInfo empty = ReadDevInfo(Payload({0x00}).data());
    EXPECT_EQ(empty.Name, "");
    EXPECT_EQ(empty.FirmwareVersion, 0.0f);
}

TEST(Replies, DeviceStatusFields)
{
    // Offsets below count from the byte after the code. 0x0B has bits 0, 1 and 3 set and bit 2
    // clear, which gives three true flags and a dark ComLamp; 10 02 is the little-endian word
    // 0x0210.
    auto p = Payload(Hex("0A 0B 82 05 1002"));
    WriteU32LE(uint32_t(-1600), p.data() + 1 + 5);
    // Counts are four bytes each from offset 5, so the fourth is at 5 + 3 * 4 = 17; positions
    // follow from 21 in the same way, with the fourth at 33. Filling the first and last entries
    // exposes a wrong stride.
    WriteU32LE(123456, p.data() + 1 + 17);
    WriteF32LE(-1.6f, p.data() + 1 + 21);
    WriteF32LE(2.5f, p.data() + 1 + 33);
    p[1 + 37] = 0x01;
    p[1 + 38] = 0x00;
    // Inputs run from the lowest bit of offset 37 upwards. Bit 3 of the third byte is bit 19
    // overall, which is IN20.
    p[1 + 39] = 0x08;
    p[1 + 41] = 0x80;
    WriteU16LE(4567, p.data() + 1 + 45);
    WriteU16LE(10000, p.data() + 1 + 47);
    p[1 + 57] = 3;
    p[1 + 58] = 252;
    WriteU16LE(999, p.data() + 1 + 59);
    // Offset 61 is payload byte 62, the last of the 63.
    p[1 + 61] = 200;

    sDevStatus s;
    s.Assign(p.data() + 1);
    EXPECT_TRUE(s.RunLamp());
    EXPECT_TRUE(s.ErrorLamp());
    EXPECT_FALSE(s.ComLamp());
    EXPECT_TRUE(s.RunSwitch());
    EXPECT_EQ(s.Load(), 0x82);
    EXPECT_EQ(s.SerialActivity(), 0x05);
    // Drive lines 0x0210: M2's EN and M3's DIR.
    EXPECT_EQ(s.DriveOutputs(), 0x0210);
    for (int axis = 0; axis < 4; ++axis) {
        EXPECT_EQ(s.DriveEnable(axis), axis == 1) << axis;
        EXPECT_EQ(s.DriveDir(axis), axis == 2) << axis;
        EXPECT_FALSE(s.DriveClk(axis)) << axis;
    }
    EXPECT_EQ(s.EncoderCount(0), -1600);
    EXPECT_EQ(s.EncoderCount(3), 123456);
    EXPECT_EQ(s.EncoderPosition(0), -1.6f);
    EXPECT_EQ(s.EncoderPosition(3), 2.5f);
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(s.Input(n), n == 1 || n == 20) << n;
    // Outputs in reverse bit order: 0x80 is OUT1.
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(s.Output(n), n == 1) << n;
    EXPECT_EQ(s.AnalogInput(0), 4567);
    EXPECT_EQ(s.AnalogInput(1), 10000);
    EXPECT_EQ(s.ProgramState(), 3);
    EXPECT_EQ(s.ProgramError(), 252);
    EXPECT_EQ(s.ProgramCounter(), 999);
    EXPECT_EQ(s.DebugValue(), 200);

    sDevStatus lines;
    // 0x07 sets the three lowest lines, which all belong to the first drive. With 0x0210 above,
    // this fits four bits per drive in the order EN, DIR, CLK: bit 4 is the second drive's EN and
    // bit 9 the third drive's DIR.
    lines.Assign(Payload(Hex("0A 00 00 00 0700")).data() + 1);
    EXPECT_TRUE(lines.DriveEnable(0) && lines.DriveDir(0) && lines.DriveClk(0));
    EXPECT_FALSE(lines.DriveEnable(1) || lines.DriveDir(1) || lines.DriveClk(1));
}

TEST(Replies, AxisStatusRecords)
{
    auto p = Payload({0x0B});
    for (int axis = 0; axis < 4; ++axis) {
        // A record takes nine bytes: a status byte, then speed and position as floats. The fourth
        // starts at 1 + 27 = 28 and holds 5, 40.0 and -2.0.
        p[1 + 9 * axis] = uint8_t(axis + 2);
        WriteF32LE(10.0f * float(axis + 1), p.data() + 2 + 9 * axis);
        WriteF32LE(-0.5f * float(axis + 1), p.data() + 6 + 9 * axis);
    }
    sAxisStatus s;
    s.Assign(p.data() + 1);
    for (int axis = 0; axis < 4; ++axis) {
        EXPECT_EQ(s.Status(axis), axis + 2);
        EXPECT_EQ(s.Speed(axis), 10.0f * float(axis + 1));
        EXPECT_EQ(s.Position(axis), -0.5f * float(axis + 1));
    }
}

TEST(Replies, UserRegisterSlotsReadBigEndianWords)
{
    // Bytes within a word are big-endian, but the low word of a pair comes first. Slot 1 holds the
    // words 0x0000 and 0x0001 and so reads 65536; slot 3 holds 0x0000 and 0x3FC0, giving
    // 0x3FC00000, which is 1.5.
    const auto p = Payload(Hex("0E 00010000 00000001 FFFE0000 00003FC0 FFFFFFFF"));
    const struct {
        int slot;
        uint8_t type;
        double value;
    } cases[] = {
        {0, kRegWord, 1},     {0, kRegDint, 1},   {1, kRegDint, 65536}, {2, kRegInt, -2},
        {2, kRegWord, 65534}, {3, kRegReal, 1.5}, {4, kRegDint, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplyUserRegValue(p.data(), c.slot, c.type), c.value) << c.slot << " " << int(c.type);
    // NaN marks a value that can't be read: type 4 is none of the four register types, and slot 15
    // lies past the last slot, 14.
    EXPECT_TRUE(std::isnan(ReplyUserRegValue(p.data(), 0, 4)));
    EXPECT_TRUE(std::isnan(ReplyUserRegValue(p.data(), 15, kRegWord)));
}

TEST(Replies, MasksChecksumAndWatchValues)
{
    EXPECT_EQ(ReplyAxisMask(Payload(Hex("98 05")).data()), 5);
    // The started bank's checksum travels as the image stores it: 4B 37 is 0x374B.
    EXPECT_EQ(ReplyStartedChecksum(Payload(Hex("BE 4B37")).data()), 0x374B);

    auto p = Payload({0x0F});
    for (int i = 0; i < kWatchEntries; ++i)
        WriteF32LE(float(i) - 0.25f, p.data() + 1 + 4 * i);
    float values[kWatchEntries] = {};
    ReplyWatchValues(p.data(), values);
    for (int i = 0; i < kWatchEntries; ++i)
        EXPECT_EQ(values[i], float(i) - 0.25f);
}

TEST(Replies, SettingsBlocksRoundTripThroughTheirReplies)
{
    // A drive block read back from the 0x32 reply that carries it.
    Request w = ReqWriteAxisSettings(3, {});
    // Different bytes in every position make swapped or shifted fields visible in the final
    // comparison. Byte 1 keeps the drive index 3.
    for (int i = 2; i < 32; ++i)
        w.bytes[i] = uint8_t(0x40 + i);
    auto p = Payload({0x32});
    // The 31 bytes are the drive index and its 30-byte block, which sit at the same offsets in the
    // write request and the read reply.
    std::memcpy(p.data() + 1, w.bytes + 1, 31);
    sAxisSettings axis;
    EXPECT_EQ(ReplyAxisSettings(p.data(), axis), 3);
    EXPECT_EQ(ToHex(ReqWriteAxisSettings(3, axis).bytes, 63), ToHex(w.bytes, 63));

    Request in = ReqWriteInputSettings(DeviceRecords().InputSettings);
    // Twenty inputs of three bytes fill bytes 1 to 60, so the last input holds 58, 59 and 60.
    for (int i = 1; i <= 60; ++i)
        in.bytes[i] = uint8_t(i);
    sInputSettings inputs[kInputCount];
    ReplyInputSettings(Payload({0x33}).data(), inputs); // zeros stay zeros
    EXPECT_EQ(inputs[19].Int, 0);
    auto pi = Payload({0x33});
    std::memcpy(pi.data() + 1, in.bytes + 1, 60);
    ReplyInputSettings(pi.data(), inputs);
    EXPECT_EQ(inputs[19].Filter, 58);
    EXPECT_EQ(inputs[19].Int, 60);
    EXPECT_EQ(ToHex(ReqWriteInputSettings(inputs).bytes, 63), ToHex(in.bytes, 63));

    const auto pa = Payload(Hex("34 0000C0BF 00002041 00000000 0000803F"));
    sAnalogSettings analog[kAnalogCount];
    ReplyAnalogSettings(pa.data(), analog);
    EXPECT_EQ(analog[0].LoVal, -1.5f);
    EXPECT_EQ(analog[0].HiVal, 10.0f);
    EXPECT_EQ(analog[1].HiVal, 1.0f);

    // Each port takes five bytes, a 32-bit rate and an ID. 00 E1 00 00 is 0xE100, or 57600, and B0
    // 04 00 00 is 0x04B0, or 1200.
    const auto pc = Payload(Hex("35 00E10000 05 B0040000 7F"));
    sCommSettings comm[kCommCount];
    ReplyCommSettings(pc.data(), comm);
    EXPECT_EQ(comm[0].Baud, 57600);
    EXPECT_EQ(comm[0].ID, 5);
    EXPECT_EQ(comm[1].Baud, 1200);
    EXPECT_EQ(comm[1].ID, 127);

    const sProgStartSettings start = ReplyProgStartSettings(Payload(Hex("36 02 05 07")).data());
    EXPECT_EQ(start.Mode, 2);
    EXPECT_EQ(start.ProgBank, 5);
    EXPECT_EQ(start.PosBank, 7);
    // The number is returned as sent. A write reply counts drives from 1, so 4 stands for drive
    // index 3.
    EXPECT_EQ(ReplyAxisSettingsWritten(Payload(Hex("B2 04")).data()), 4);
}

TEST(Replies, AcknowledgementClassByCode)
{
    // An int counter is needed here, because a uint8_t would wrap from 255 to 0 and the loop would
    // not end.
    for (int code = 0; code < 256; ++code) {
        // The codes that end a settings chain, 0x36 and 0xB5, are left out on purpose of these
        // ranges: they count as acknowledgements, and so do the polls 0x0E and 0x0F.
        const bool data = code == 0x0A || code == 0x0B || (code >= 0x32 && code <= 0x35)
                          || (code >= 0xB2 && code <= 0xB4) || code == 0xE4;
        EXPECT_EQ(IsAckClassReply(uint8_t(code)), !data) << code;
    }
}
