#pragma once
#include "controller/device/drivecommands.h"
#include "controller/device/settings.h"
#include "controller/device/userregtypes.h"
#include "controller/device/watch.h"

#include <cstdint>

// The controller's requests, one builder each, laid out byte by byte, and the readers of
// the replies that carry more than their code.

// Which sender of the connection object a request leaves through.
enum class SendKind {
    Data,      // no acknowledgement wait, polling goes on (poll requests)
    DataAck,   // prepared payload, acknowledgement wait
    Cmd,       // [code], wait
    CmdNoAck,  // [code], no wait
    CmdByte,   // [code][argument], wait
    CmdLong,   // [code][32-bit value], wait
};

struct Request {
    static constexpr int kMaxLength = 63;
    SendKind kind = SendKind::Data;
    int length = 0;
    uint8_t bytes[kMaxLength] = {};

    uint8_t Code() const { return bytes[0]; }
};

// Codes of the command set.
enum : uint8_t {
    kCmdDeviceInfo = 0x00,
    kCmdStatusPoll = 0x0A,
    kCmdAxisPoll = 0x0B,
    kCmdUserRegPoll = 0x0E,
    kCmdWatchPoll = 0x0F,
    kCmdReadAxisSettings = 0x32,
    kCmdReadInputSettings = 0x33,
    kCmdReadAnalogSettings = 0x34,
    kCmdReadCommSettings = 0x35,
    kCmdReadProgStartSettings = 0x36,
    kCmdInputSimulation = 0x8C,
    kCmdOutputSimulation = 0x8D,
    kCmdUserRegWrite = 0x8E,
    kCmdEnableOn = 0x94,
    kCmdEnableOff = 0x95,
    kCmdStop = 0x96,
    kCmdPositionReset = 0x97,
    kCmdRamp = 0x98,
    kCmdMoveRelative = 0x99,
    kCmdMoveAbsolute = 0x9A,
    kCmdSpeedAbsolute = 0x9B,
    kCmdSpeedRelative = 0x9C,
    kCmdHoming = 0x9D,
    kCmdWriteAxisSettings = 0xB2,
    kCmdWriteInputSettings = 0xB3,
    kCmdWriteAnalogSettings = 0xB4,
    kCmdWriteCommSettings = 0xB5,
    kCmdWriteProgStartSettings = 0xB6,
    kCmdProgramUpload = 0xBC,
    kCmdPositionUpload = 0xBD,
    kCmdProgramStart = 0xBE,
    kCmdProgramStop = 0xBF,
    kCmdProgramPause = 0xC0,
    kCmdStepNext = 0xC1,
    kCmdStepBack = 0xC2,
    kCmdBreakpoint = 0xC6,
    kCmdFactoryRestore = 0xE4,
};

constexpr uint32_t kBreakpointCleared = 65535;

Request ReqDeviceInfo();
// Polls: the four jog speeds of M1..M4 travel in both.
Request ReqStatusPoll(const int16_t jogSpeed[4]);
Request ReqAxisPoll(const int16_t jogSpeed[4]);
Request ReqUserRegPoll(const uint16_t addresses[kUserRegCount]);
Request ReqWatchPoll(const uint8_t watchList[kWatchListSize]);
// The watch list as it travels in the watch poll: 3 bytes per entry, the index little-endian.
void WatchListBytes(const WatchEntry list[kWatchEntries], uint8_t out[kWatchListSize]);
Request ReqReadAxisSettings(uint8_t drive);
Request ReqReadInputSettings();
Request ReqReadAnalogSettings();
Request ReqReadCommSettings();
Request ReqReadProgStartSettings();
// Bit k forces input IN(k+1).
Request ReqInputSimulation(uint32_t mask);
// Bit 7 forces OUT1, ..., bit 0 OUT8.
Request ReqOutputSimulation(uint32_t mask);
// WORD and INT carry the low 16 bits of the value, DINT all 32.
Request ReqUserRegWriteInt(uint8_t type, uint16_t address, int32_t value);
Request ReqUserRegWriteReal(uint16_t address, float value);
// A typed value by its type: REAL as a float, the others as integers.
Request ReqUserRegWrite(const UserRegValue& value);
// Enable on/off, stop, position reset (0x94..0x97) for the drives of the mask.
Request ReqDriveCommand(uint8_t code, uint8_t axisMask);
// The top bar's STOP: every drive, whatever is selected.
inline Request ReqEmergencyStop() { return ReqDriveCommand(kCmdStop, 0x0F); }
// The same target speed, acceleration and deceleration for M1..M4; the mask picks drives.
Request ReqRamp(uint8_t axisMask, float targetSpeed, float acceleration, float deceleration);
// Relative or absolute move, absolute or relative speed, homing (0x99..0x9D).
Request ReqMotion(uint8_t code, uint8_t axisMask, float value);
// The codes of the manual page's commands.
uint8_t CommandCode(DriveCommand command);
uint8_t CommandCode(SetCommand command);
Request ReqWriteAxisSettings(uint8_t drive, const sAxisSettings& block);
Request ReqWriteInputSettings(const sInputSettings blocks[kInputCount]);
Request ReqWriteAnalogSettings(const sAnalogSettings blocks[kAnalogCount]);
Request ReqWriteCommSettings(const sCommSettings blocks[kCommCount]);
Request ReqWriteProgStartSettings(const sProgStartSettings& settings);
// Banks are 0-based: program bank "3" is 2.
Request ReqProgramStart(uint8_t programBank, uint8_t positionBank);
Request ReqProgramStop();
Request ReqProgramPause();
Request ReqStepNext();
Request ReqStepBack();
Request ReqBreakpoint(uint32_t instruction);
Request ReqClearBreakpoint();
Request ReqFactoryRestore();

// Replies. `p` is a received payload in its zero-filled 63-byte buffer.
// 0x98: drives whose target speed exceeded their maximum; 0x9B..0x9D: drives limited to it.
inline uint8_t ReplyAxisMask(const uint8_t* p) { return p[1]; }
// 0xBE: checksum of the program in the started bank, as the program image stores it.
uint16_t ReplyStartedChecksum(const uint8_t* p);
// 0x32: the drive index (0..3 when valid) and its block.
uint8_t ReplyAxisSettings(const uint8_t* p, sAxisSettings& block);
void ReplyInputSettings(const uint8_t* p, sInputSettings blocks[kInputCount]);
void ReplyAnalogSettings(const uint8_t* p, sAnalogSettings blocks[kAnalogCount]);
void ReplyCommSettings(const uint8_t* p, sCommSettings blocks[kCommCount]);
sProgStartSettings ReplyProgStartSettings(const uint8_t* p);
// 0xB2: the drive just written plus 1.
inline uint8_t ReplyAxisSettingsWritten(const uint8_t* p) { return p[1]; }
// 0x0E: the value of row slot 0..14 read by the row's type; integers are exact.
double ReplyUserRegValue(const uint8_t* p, int slot, uint8_t type);
// 0x0F: the twelve watch values.
void ReplyWatchValues(const uint8_t* p, float values[kWatchEntries]);

// Replies of the acknowledgement class end a command's wait and restart polling; the
// others (status polls, links of the settings chains) leave both alone.
bool IsAckClassReply(uint8_t code);
