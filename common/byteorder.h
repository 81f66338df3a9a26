#pragma once
#include <cstdint>

// Little-endian writers and readers for payloads and files, and the big-endian
// register readers (32-bit register values come as two big-endian words, low word first).
void WriteU32LE(uint32_t value, uint8_t* p);
void WriteU16LE(uint16_t value, uint8_t* p);
void WriteF32LE(float value, uint8_t* p);
float ReadF32LE(const uint8_t* p);
int16_t ReadI16LE(const uint8_t* p);
uint16_t ReadU16LE(const uint8_t* p);
uint32_t ReadU32LE(const uint8_t* p);
uint16_t ReadU16BE(const uint8_t* p);
int16_t ReadI16BE(const uint8_t* p);
int32_t ReadI32Words(const uint8_t* p);
float ReadF32Words(const uint8_t* p);
