#pragma once
// The state colours as plain 0xBBGGRR words (blue, green, red bytes), for code without widgets.
#include <cstdint>

enum : uint32_t {
    clError = 0x667CFD,    // error or disconnected
    clOk = 0x87D8AF,       // connected or OK
    clOrange = 0x00A5FF,   // clamped, port open, program paused
    clStopped = 0xD3D3D3,  // program stopped
    clLit = 0x00FFA5,      // compile success, lit lamp
    clRunning = 0x32CD9A,  // program running
};
