#pragma once
#include <QString>

// What the controller told about itself in its device-information reply.
struct sDevInfo {
    QString Name;            // up to 16 characters
    QString Description;     // up to 32 characters
    float FirmwareVersion = 0.0f;
    float HardwareVersion = 0.0f;
};

extern sDevInfo DevInfo;
