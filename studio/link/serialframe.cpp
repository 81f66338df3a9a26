/*
 * Wraps a payload in a checked serial frame, tests a received block for such a frame, and brings
 * received payloads to one fixed size for their readers.
 */
#include "studio/link/serialframe.h"

#include "common/crc16.h"

#include <algorithm>
#include <cstring>

int BuildSerialFrame(const uint8_t* payload, int length, uint8_t* out, int outSize)
{
    // These tests come before the first write, so a refused payload leaves out as it was. A
    // 251-byte payload still fits, as 255 bytes.
    if (length < 0 || length > kMaxFramePayload || length + 4 > outSize || (length > 0 && !payload))
        return 0;
    out[0] = kFrameStart;
    out[1] = uint8_t(length);
    if (length > 0)
        std::memcpy(out + 2, payload, size_t(length));
    const uint16_t crc = ModbusCrc16(out, size_t(length) + 2);
    out[length + 2] = uint8_t(crc >> 8);
    out[length + 3] = uint8_t(crc & 0xFF);
    return length + 4;
}

bool CheckSerialFrame(const uint8_t* data, size_t length)
{
    if (length < 4 || data[0] != kFrameStart)
        return false;
    const size_t n = data[1];
    if (n == 0 || length < n + 4)
        return false;
    const uint16_t crc = ModbusCrc16(data, n + 2);
    return data[n + 2] == uint8_t(crc >> 8) && data[n + 3] == uint8_t(crc & 0xFF);
}

void CopyPayload(const uint8_t* data, size_t length, uint8_t (&buffer)[kPayloadSize])
{
    std::memset(buffer, 0, sizeof buffer);
    if (data)
        std::memcpy(buffer, data, std::min(length, sizeof buffer));
}
