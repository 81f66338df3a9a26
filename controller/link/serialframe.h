#pragma once
#include "controller/link/payload.h"
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// The frame that carries a payload over a COM port, both ways:
//   0xEA, n, n payload bytes, CRC low byte, CRC high byte
// with the CRC-16/MODBUS over the start byte, the length byte and the payload.
constexpr uint8_t kFrameStart = 0xEA;
// A larger payload would make a frame of 256 bytes, more than the COM transport takes.
constexpr int kMaxFramePayload = 251;
// Every received payload is copied into a zero-filled buffer of this size before it is read.

// Builds the frame of a payload into out, which has room for outSize bytes. Gives the
// frame's length, or 0 when the payload cannot be framed.
int BuildSerialFrame(const uint8_t* payload, int length, uint8_t* out, int outSize);

// A received block holds a good frame at its start: at least 4 bytes, the start byte, a
// payload length n of at least 1 (with 0 the "code" would be a CRC byte), at least n+4 bytes,
// and the CRC in its place. Bytes after the frame are ignored.
bool CheckSerialFrame(const uint8_t* data, size_t length);

// Copies a received payload into a zero-filled 63-byte buffer; what does not fit is cut.
void CopyPayload(const uint8_t* data, size_t length, uint8_t (&buffer)[kPayloadSize]);

// The receive side of the COM link. The port hands over bytes in blocks that may end
// anywhere: inside a frame, or after several. Each whole frame is handed on as soon as its
// last byte has come (its length byte tells when); the bytes of a frame cut at a block's end
// wait for the rest; bytes that begin no frame are skipped to the next start byte; a
// partial frame is dropped after kGapMs without a byte. Replies are at most 63 bytes, so a
// length byte above that begins no frame.
class SerialFrameStream {
public:
    static constexpr int kGapMs = 30;
    using Sink = std::function<void(const uint8_t* payload, size_t length)>;

    // Bytes read at atMs (milliseconds of a steady clock). The sink gets each whole frame's
    // payload, in order. It may feed again (a message box's event loop): frames still to
    // be handed on keep their order.
    void Feed(const uint8_t* data, size_t length, int64_t atMs, const Sink& sink);
    void Clear();
    // Bytes held for a frame not complete yet.
    size_t Pending() const { return buf_.size(); }
    // Whole frames not handed on yet: the sink is still busy with an earlier one of the same
    // block (a nested event loop). They are handed on when it returns.
    size_t Ready() const { return ready_.size(); }
    // When the last bytes were fed (the atMs they came with).
    int64_t LastMs() const { return lastMs_; }

private:
    std::vector<uint8_t> buf_;
    std::deque<std::vector<uint8_t>> ready_;
    int64_t lastMs_ = 0;
};
