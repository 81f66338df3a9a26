#pragma once
#include <cstddef>
#include <cstdint>

// What the capabilities of a HID device say about its reports, read from its report
// descriptor. Lengths count the report-ID byte, which leads every report as the device's
// reports are read and written here (0 for a device without report IDs); 0 when the device
// has no report of that kind.
struct HidReportLengths {
    int input = 0;
    int output = 0;
    bool usesReportIds = false;
};

// The largest report length taken from a descriptor (the kernel's largest HID buffer plus the ID).
constexpr int kHidMaxReportLength = 16385;

// Walks the descriptor's items; bytes from the device are bounded, nothing is read past
// `length`, and absurd sizes are cut to kHidMaxReportLength.
HidReportLengths ParseHidReportDescriptor(const uint8_t* data, size_t length);
