#pragma once
#include "common/byteorder.h"
#include "controller/device/settings.h"
#include "controller/link/payload.h"

#include <array>
#include <cstdint>

// A controller's reply as the windows see it, decoded once by the core: the records it brought
// are stored in the core's device records by then; what a view needs beyond them is here.
struct StudioReply {
    enum class Kind : uint8_t {
        Acknowledged,  // a command's answer: statusKey says what to show
        DeviceInfo,    // the controller told who it is
        Poll,          // a poll's values are stored
        ProgramStart,  // the controller started a program
        SettingsRead,  // a block of the configuration was read and stored
        SettingsWrite, // a block of the configuration was written
        FactoryRestore,
        RampSet,   // axisMask: the axes that took no ramp
        MotionSet, // speed or homing; axisMask: the axes held at a limit
        Stopped,   // the emergency stop was taken
    };
    // The settings block a read or write was about.
    enum class Block : uint8_t { None, Axis, Input, Analog, Comm, ProgStart };

    Kind kind = Kind::Acknowledged;
    Block block = Block::None;
    // A settings chain step handled before, or one of a chain that is over.
    bool repeated = false;
    uint8_t axisMask = 0;
    // The text key of the status line, none when nothing is said.
    const char* statusKey = nullptr;
    // The program start settings of a ProgStart block read.
    sProgStartSettings progStart;
};

// The raw register slots of the user-register poll, row 1 first: each row's type, chosen on the
// page, says how its four bytes read.
struct UserRegSlots {
    static constexpr int kRows = 15;
    std::array<std::array<uint8_t, 4>, kRows> slot{};
};

// A reply as the program upload reads it, decoded once by the core. Every reply is handed to
// the upload, which acts only on the codes of its own frames.
struct UploadAnswer {
    uint8_t code = 0;
    // For the upload's codes: the record the controller asks for next, or how the part ended.
    uint16_t index = 0;
};

// The upload's reading of a whole payload (kPayloadSize bytes).
inline UploadAnswer DecodeUploadAnswer(const uint8_t* payload)
{
    static_assert(kPayloadSize >= 3, "the code and the index fit the payload");
    UploadAnswer answer;
    answer.code = payload[0];
    answer.index = ReadU16LE(payload + 1);
    return answer;
}
