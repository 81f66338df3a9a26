/*
 * Wraps a payload for the COM port and recovers payloads from the bytes that arrive.
 * BuildSerialFrame and CheckSerialFrame share one layout, so a change to the framing bytes or the
 * CRC order belongs in both. Feed gathers bytes in buf_, moves the payload of each good frame to
 * ready_, and calls the sink only once both are up to date, because the sink may feed again.
 */
#include "controller/link/serialframe.h"

#include "common/crc16.h"

#include <algorithm>
#include <cstring>

int BuildSerialFrame(const uint8_t* payload, int length, uint8_t* out, int outSize)
{
    // The limit on length is tested before length + 4 is formed, so the sum cannot overflow; 251
    // gives a frame of 255 bytes.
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

void SerialFrameStream::Clear()
{
    buf_.clear();
    ready_.clear();
}

void SerialFrameStream::Feed(const uint8_t* data, size_t length, int64_t atMs, const Sink& sink)
{
    // Both are taken before lastMs_ and buf_ change. A pause of exactly 30 ms is no gap, 31 ms is.
    const size_t held = buf_.size();
    const bool gap = held > 0 && atMs - lastMs_ > kGapMs;
    lastMs_ = atMs;
    if (data && length > 0)
        buf_.insert(buf_.end(), data, data + length);
    if (gap) {
        // The rest of that frame is not coming, unless these bytes complete it: a port read
        // late (a busy machine) shows a gap that was not on the wire.
        const size_t n = buf_.size() >= 2 ? buf_[1] : 0;
        const bool completes = buf_[0] == kFrameStart && n >= 1 && n <= size_t(kPayloadSize) &&
                               buf_.size() >= n + 4 && CheckSerialFrame(buf_.data(), n + 4);
        // Only the old bytes go; the new ones may begin a frame of their own.
        if (!completes)
            buf_.erase(buf_.begin(), buf_.begin() + long(held));
    }
    size_t at = 0;
    for (;;) {
        while (at < buf_.size() && buf_[at] != kFrameStart)
            ++at;
        if (buf_.size() - at < 2)
            break;
        const size_t n = buf_[at + 1];
        if (n == 0 || n > size_t(kPayloadSize)) {
            ++at; // no frame starts here
            continue;
        }
        if (buf_.size() - at < n + 4)
            break; // the rest has not come yet
        if (CheckSerialFrame(buf_.data() + at, n + 4)) {
            ready_.emplace_back(buf_.begin() + long(at) + 2, buf_.begin() + long(at + 2 + n));
            at += n + 4;
        } else {
            // Skipping the whole n + 4 bytes could lose a real frame that starts among them.
            ++at; // a start byte inside other bytes: look again from the next one
        }
    }
    // Must come before the sink runs, or a nested Feed would scan the same frames again.
    buf_.erase(buf_.begin(), buf_.begin() + long(at));
    while (!ready_.empty()) {
        // Moved out first, so the bytes outlive a nested Feed or Clear during the call.
        const std::vector<uint8_t> payload = std::move(ready_.front());
        ready_.pop_front();
        if (sink)
            sink(payload.data(), payload.size());
    }
}
