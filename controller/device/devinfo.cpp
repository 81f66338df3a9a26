/*
 * Decodes the device-information reply into text and version numbers, reading fixed offsets up to
 * byte 56.
 */
#include "controller/device/devinfo.h"

#include "common/byteorder.h"
#include "common/win1250.h"

#include <cstring>

namespace {
QString FieldText(const uint8_t* field, size_t width)
{
    // A text that fills its field has no NUL, so the search must stop at the width.
    const void* nul = std::memchr(field, 0, width);
    const size_t n = nul ? size_t(static_cast<const uint8_t*>(nul) - field) : width;
    return Win1250ToQString(reinterpret_cast<const char*>(field), n);
}
} // namespace

sDevInfo ReadDevInfo(const uint8_t* payload)
{
    sDevInfo info;
    info.FirmwareVersion = ReadF32LE(payload + 1);
    info.Name = FieldText(payload + 5, 16);
    info.Description = FieldText(payload + 21, 32);
    info.HardwareVersion = ReadF32LE(payload + 53);
    return info;
}
