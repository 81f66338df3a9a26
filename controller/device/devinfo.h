#pragma once
#include "controller/link/payload.h"
#include <QString>
#include <cstdint>


// What the controller told about itself in its device-information reply.
struct sDevInfo {
    QString Name;            // up to 16 characters
    QString Description;     // up to 32 characters
    float FirmwareVersion = 0.0f;
    float HardwareVersion = 0.0f;
};

// Reads reply 0x00; text fields end at their first NUL or at the field's width.
sDevInfo ReadDevInfo(const uint8_t* payload);
