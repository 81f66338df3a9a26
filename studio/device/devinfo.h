#pragma once
#include <QString>
#include <cstdint>

// Received payloads are read from a zero-filled buffer of this size, whatever arrived.
constexpr int kPayloadSize = 63;

// What the controller told about itself in its device-information reply.
struct sDevInfo {
    QString Name;            // up to 16 characters
    QString Description;     // up to 32 characters
    float FirmwareVersion = 0.0f;
    float HardwareVersion = 0.0f;
};

extern sDevInfo DevInfo;

// Reads reply 0x00; text fields end at their first NUL or at the field's width.
sDevInfo ReadDevInfo(const uint8_t* payload);
