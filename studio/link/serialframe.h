#pragma once
#include "studio/link/payload.h"
#include <cstddef>
#include <cstdint>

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
