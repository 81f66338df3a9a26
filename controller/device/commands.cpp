/*
 * Builds the controller's requests as byte buffers and reads fields back out of its replies.
 * Builders start from Short, which sets the sender kind, the length and the code in byte 0, or
 * from Full, which does the same at the fixed 63-byte length; they then fill in arguments from
 * byte 1 on. Nothing is sent here: the caller passes the finished Request to the sender named by
 * its kind. The Reply functions take the whole payload with its code still at byte 0, so their
 * offsets mirror those of the builders.
 */
#include "controller/device/commands.h"

#include "common/byteorder.h"

#include <cmath>

namespace {
// The length counts the code byte, so a bare command has length 1, one with a byte argument 2 and
// one with a 32-bit value 5. Request zeroes its buffer itself, which is what lets the builders
// skip bytes they do not use.
Request Short(SendKind kind, uint8_t code, int length)
{
    Request r;
    r.kind = kind;
    r.length = length;
    r.bytes[0] = code;
    return r;
}

// Requests of 63 bytes start from a zeroed buffer; unnamed bytes go out as 0.
Request Full(SendKind kind, uint8_t code) { return Short(kind, code, Request::kMaxLength); }

// Speeds sit at bytes 2 to 9, two per drive, and byte 1 stays 0. The cast keeps the two's
// complement bits of a negative speed: -100 becomes 0xFF9C and travels as 9C FF.
Request Poll(uint8_t code, const int16_t jogSpeed[4])
{
    Request r = Full(SendKind::Data, code);
    for (int i = 0; i < 4; ++i)
        WriteU16LE(uint16_t(jogSpeed[i]), r.bytes + 2 + 2 * i);
    return r;
}

// A write of all blocks of one kind, one after another from byte 1.
template <class Block>
Request WriteBlocks(uint8_t code, const Block* blocks, int count)
{
    // Block i starts at 1 + kSize * i, so count * kSize must not exceed the 62 bytes that follow
    // the code; the loop does not check this.
    Request r = Full(SendKind::DataAck, code);
    for (int i = 0; i < count; ++i)
        blocks[i].Write(r.bytes + 1 + Block::kSize * i);
    return r;
}

// The mirror of WriteBlocks: both must keep the same start byte and stride, or settings read from
// the controller would not match those written to it.
template <class Block>
void ReadBlocks(const uint8_t* p, Block* blocks, int count)
{
    for (int i = 0; i < count; ++i)
        blocks[i].Read(p + 1 + Block::kSize * i);
}

// The value takes bytes 1 to 4, low byte first, which together with the code gives the length of
// 5.
Request Long(uint8_t code, uint32_t value)
{
    Request r = Short(SendKind::CmdLong, code, 5);
    WriteU32LE(value, r.bytes + 1);
    return r;
}
} // namespace

Request ReqDeviceInfo() { return Short(SendKind::Cmd, kCmdDeviceInfo, 1); }
Request ReqStatusPoll(const int16_t jogSpeed[4]) { return Poll(kCmdStatusPoll, jogSpeed); }
Request ReqAxisPoll(const int16_t jogSpeed[4]) { return Poll(kCmdAxisPoll, jogSpeed); }

Request ReqUserRegPoll(const uint16_t addresses[kUserRegCount])
{
    Request r = Full(SendKind::Data, kCmdUserRegPoll);
    for (int i = 0; i < kUserRegCount; ++i)
        WriteU16LE(addresses[i], r.bytes + 1 + 2 * i);
    return r;
}

Request ReqWatchPoll(const uint8_t watchList[kWatchListSize])
{
    Request r = Full(SendKind::Data, kCmdWatchPoll);
    for (int i = 0; i < kWatchListSize; ++i)
        r.bytes[1 + i] = watchList[i];
    return r;
}

void WatchListBytes(const WatchEntry list[kWatchEntries], uint8_t out[kWatchListSize])
{
    // Entry i fills bytes 3i to 3i + 2: entry 2 puts its kind at byte 6 and its index at bytes 7
    // and 8. ReqWatchPoll later shifts the whole list by one to make room for the code.
    for (int i = 0; i < kWatchEntries; ++i) {
        out[3 * i] = list[i].Kind;
        WriteU16LE(list[i].Index, out + 3 * i + 1);
    }
}

Request ReqReadAxisSettings(uint8_t drive)
{
    Request r = Short(SendKind::CmdByte, kCmdReadAxisSettings, 2);
    r.bytes[1] = drive;
    return r;
}

Request ReqReadInputSettings() { return Short(SendKind::Cmd, kCmdReadInputSettings, 1); }
Request ReqReadAnalogSettings() { return Short(SendKind::Cmd, kCmdReadAnalogSettings, 1); }
Request ReqReadCommSettings() { return Short(SendKind::Cmd, kCmdReadCommSettings, 1); }
Request ReqReadProgStartSettings() { return Short(SendKind::Cmd, kCmdReadProgStartSettings, 1); }
Request ReqInputSimulation(uint32_t mask) { return Long(kCmdInputSimulation, mask); }
Request ReqOutputSimulation(uint32_t mask) { return Long(kCmdOutputSimulation, mask); }

Request ReqUserRegWriteInt(uint8_t type, uint16_t address, int32_t value)
{
    Request r = Full(SendKind::DataAck, kCmdUserRegWrite);
    r.bytes[1] = type;
    WriteU16LE(address, r.bytes + 2);
    // Only DINT fills bytes 4 to 7. For other types the upper half is dropped and bytes 6 and 7
    // stay 0, so 70000 written to a WORD goes out as 70000 - 65536 = 4464.
    if (type == kRegDint)
        WriteU32LE(uint32_t(value), r.bytes + 4);
    else
        WriteU16LE(uint16_t(value), r.bytes + 4);
    return r;
}

Request ReqUserRegWriteReal(uint16_t address, float value)
{
    Request r = Full(SendKind::DataAck, kCmdUserRegWrite);
    r.bytes[1] = kRegReal;
    WriteU16LE(address, r.bytes + 2);
    WriteF32LE(value, r.bytes + 4);
    return r;
}

Request ReqUserRegWrite(const UserRegValue& value)
{
    // The type decides which member of the value is read, so the caller must have filled real for
    // REAL and integer for the rest.
    if (value.type == kRegReal)
        return ReqUserRegWriteReal(value.address, value.real);
    return ReqUserRegWriteInt(value.type, value.address, value.integer);
}

Request ReqDriveCommand(uint8_t code, uint8_t axisMask)
{
    Request r = Short(SendKind::CmdByte, code, 2);
    r.bytes[1] = axisMask;
    return r;
}

Request ReqRamp(uint8_t axisMask, float targetSpeed, float acceleration, float deceleration)
{
    Request r = Full(SendKind::DataAck, kCmdRamp);
    r.bytes[1] = axisMask;
    // All four 12-byte groups are filled whatever the mask says; the last one, for axis 3, covers
    // bytes 38 to 49.
    for (int axis = 0; axis < 4; ++axis) {
        uint8_t* g = r.bytes + 2 + 12 * axis;
        WriteF32LE(targetSpeed, g);
        WriteF32LE(acceleration, g + 4);
        WriteF32LE(deceleration, g + 8);
    }
    return r;
}

Request ReqMotion(uint8_t code, uint8_t axisMask, float value)
{
    Request r = Full(SendKind::DataAck, code);
    r.bytes[1] = axisMask;
    WriteF32LE(value, r.bytes + 2);
    return r;
}

uint8_t CommandCode(DriveCommand command)
{
    // Leaving out a default label lets a compiler that checks enum switches report a newly added
    // command without a case.
    switch (command) {
    case DriveCommand::EnableOn: return kCmdEnableOn;
    case DriveCommand::EnableOff: return kCmdEnableOff;
    case DriveCommand::Stop: return kCmdStop;
    case DriveCommand::PositionReset: return kCmdPositionReset;
    }
    return kCmdStop; // not reached; a value outside the list stops rather than moves
}

uint8_t CommandCode(SetCommand command)
{
    switch (command) {
    case SetCommand::SpeedAbsolute: return kCmdSpeedAbsolute;
    case SetCommand::SpeedRelative: return kCmdSpeedRelative;
    case SetCommand::MoveAbsolute: return kCmdMoveAbsolute;
    case SetCommand::MoveRelative: return kCmdMoveRelative;
    case SetCommand::Homing: return kCmdHoming;
    }
    return kCmdStop; // not reached; a value outside the list stops rather than moves
}

Request ReqWriteAxisSettings(uint8_t drive, const sAxisSettings& block)
{
    // The drive index takes byte 1, so the block starts at byte 2 and not at byte 1 as in
    // WriteBlocks; ReplyAxisSettings reads the same layout.
    Request r = Full(SendKind::DataAck, kCmdWriteAxisSettings);
    r.bytes[1] = drive;
    block.Write(r.bytes + 2);
    return r;
}

Request ReqWriteInputSettings(const sInputSettings blocks[kInputCount])
{
    return WriteBlocks(kCmdWriteInputSettings, blocks, kInputCount);
}

Request ReqWriteAnalogSettings(const sAnalogSettings blocks[kAnalogCount])
{
    return WriteBlocks(kCmdWriteAnalogSettings, blocks, kAnalogCount);
}

Request ReqWriteCommSettings(const sCommSettings blocks[kCommCount])
{
    return WriteBlocks(kCmdWriteCommSettings, blocks, kCommCount);
}

Request ReqWriteProgStartSettings(const sProgStartSettings& settings)
{
    Request r = Full(SendKind::DataAck, kCmdWriteProgStartSettings);
    r.bytes[1] = settings.Mode;
    r.bytes[2] = settings.ProgBank;
    r.bytes[3] = settings.PosBank;
    return r;
}

Request ReqProgramStart(uint8_t programBank, uint8_t positionBank)
{
    // Written low byte first, the product puts the program bank in byte 1 and the position bank in
    // byte 2. Program bank 2 with position bank 1 gives 258, sent as 02 01 00 00.
    return Long(kCmdProgramStart, uint32_t(positionBank) * 256 + programBank);
}

Request ReqProgramStop() { return Short(SendKind::Cmd, kCmdProgramStop, 1); }
Request ReqProgramPause() { return Short(SendKind::Cmd, kCmdProgramPause, 1); }
Request ReqStepNext() { return Short(SendKind::CmdNoAck, kCmdStepNext, 1); }
Request ReqStepBack() { return Short(SendKind::CmdNoAck, kCmdStepBack, 1); }
Request ReqBreakpoint(uint32_t instruction) { return Long(kCmdBreakpoint, instruction); }
// Clearing is an ordinary breakpoint request with the reserved number 65535, so that number cannot
// serve as a real instruction.
Request ReqClearBreakpoint() { return ReqBreakpoint(kBreakpointCleared); }
Request ReqFactoryRestore() { return Short(SendKind::Cmd, kCmdFactoryRestore, 1); }

uint16_t ReplyStartedChecksum(const uint8_t* p) { return ReadU16LE(p + 1); }

uint8_t ReplyAxisSettings(const uint8_t* p, sAxisSettings& block)
{
    // The block is filled whatever drive index the reply carries; the caller must check the
    // returned index before using it to pick an array element.
    block.Read(p + 2);
    return p[1];
}

void ReplyInputSettings(const uint8_t* p, sInputSettings blocks[kInputCount]) { ReadBlocks(p, blocks, kInputCount); }

void ReplyAnalogSettings(const uint8_t* p, sAnalogSettings blocks[kAnalogCount])
{
    ReadBlocks(p, blocks, kAnalogCount);
}

void ReplyCommSettings(const uint8_t* p, sCommSettings blocks[kCommCount]) { ReadBlocks(p, blocks, kCommCount); }

sProgStartSettings ReplyProgStartSettings(const uint8_t* p) { return {p[1], p[2], p[3]}; }

// NaN marks a slot out of range or an unknown type, so callers must test for it before showing or
// converting the result. A double holds every 32-bit integer exactly, which lets one return type
// serve all register types.
double ReplyUserRegValue(const uint8_t* p, int slot, uint8_t type)
{
    if (slot < 0 || slot >= kUserRegCount)
        return std::nan("");
    // Each slot is 4 bytes wide whatever its type, so slot 14 starts at byte 57. WORD and INT use
    // the first two bytes, high byte first, unlike the little-endian values in the write requests.
    const uint8_t* s = p + 1 + 4 * slot;
    switch (type) {
    case kRegWord: return ReadU16BE(s);
    case kRegInt: return ReadI16BE(s);
    case kRegDint: return ReadI32Words(s);
    case kRegReal: return ReadF32Words(s);
    default: return std::nan("");
    }
}

void ReplyWatchValues(const uint8_t* p, float values[kWatchEntries])
{
    for (int i = 0; i < kWatchEntries; ++i)
        values[i] = ReadF32LE(p + 1 + 4 * i);
}

// A code not listed counts as an acknowledgement, so a new reply that must leave a pending wait
// alone has to be added to the list. Of the settings reads 0x32 to 0x35 are listed but 0x36 is
// not; of the writes 0xB2 to 0xB4 are listed but 0xB5 and 0xB6 are not.
bool IsAckClassReply(uint8_t code)
{
    switch (code) {
    case kCmdStatusPoll:
    case kCmdAxisPoll:
    case kCmdReadAxisSettings:
    case kCmdReadInputSettings:
    case kCmdReadAnalogSettings:
    case kCmdReadCommSettings:
    case kCmdWriteAxisSettings:
    case kCmdWriteInputSettings:
    case kCmdWriteAnalogSettings:
    case kCmdFactoryRestore:
        return false;
    default:
        return true;
    }
}
