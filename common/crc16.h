#pragma once
#include <cstddef>
#include <cstdint>

// CRC-16/MODBUS with its two bytes swapped: the result's high byte is the standard
// CRC's low byte, so a frame appends (result >> 8) then (result & 0xFF).
uint16_t ModbusCrc16(const uint8_t* data, size_t length);
