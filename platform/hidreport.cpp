/*
 * Works out the longest input and output report from a HID report descriptor. The parser keeps the
 * current global items, adds up bits per report ID at each Input or Output item, and Bytes turns
 * the largest sum into a length.
 */
#include "platform/hidreport.h"

#include <algorithm>
#include <map>

namespace {
struct Globals {
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
};

constexpr uint64_t kMaxBits = uint64_t(kHidMaxReportLength) * 8;

int Bytes(const std::map<uint32_t, uint64_t>& bits)
{
    uint64_t most = 0;
    for (const auto& b : bits)
        most = std::max(most, b.second);
    if (most == 0)
        return 0;
    // Rounds up to whole bytes and adds one for the ID: 512 bits give 65.
    return int(std::min<uint64_t>((most + 7) / 8 + 1, kHidMaxReportLength));
}
} // namespace

HidReportLengths ParseHidReportDescriptor(const uint8_t* data, size_t length)
{
    HidReportLengths out;
    std::map<uint32_t, uint64_t> inputBits, outputBits;
    Globals g;
    Globals stack[16];
    int depth = 0;

    size_t i = 0;
    while (i < length) {
        const uint8_t prefix = data[i];
        if (prefix == 0xFE) { // long item: size, tag, data
            if (i + 2 >= length)
                break;
            // May step past the end, which ends the loop.
            i += 3 + size_t(data[i + 1]);
            continue;
        }
        static const size_t kSizes[4] = {0, 1, 2, 4};
        // The bytes 0x95 0x40 split into size 1, type 1 and tag 9, with the value 64: a report
        // count.
        const size_t size = kSizes[prefix & 3];
        if (i + 1 + size > length)
            break;
        uint32_t value = 0;
        for (size_t k = 0; k < size; ++k)
            value |= uint32_t(data[i + 1 + k]) << (8 * k);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        if (type == 1) { // global
            switch (tag) {
            case 7: g.reportSize = value; break;
            case 8:
                g.reportId = value;
                out.usesReportIds = true;
                break;
            case 9: g.reportCount = value; break;
            case 10:
                // Pushes beyond 16 levels and pops from an empty stack are ignored.
                if (depth < 16)
                    stack[depth++] = g;
                break;
            case 11:
                if (depth > 0)
                    g = stack[--depth];
                break;
            default: break;
            }
        } else if (type == 0 && (tag == 8 || tag == 9)) { // Input, Output
            auto& bits = tag == 8 ? inputBits : outputBits;
            // Multiplied in 64 bits, where two 32-bit factors cannot overflow. Items with the same
            // ID belong to one report, so their bits add up.
            const uint64_t add = std::min<uint64_t>(uint64_t(g.reportSize) * g.reportCount, kMaxBits);
            bits[g.reportId] = std::min(bits[g.reportId] + add, kMaxBits);
        }
        i += 1 + size;
    }
    out.input = Bytes(inputBits);
    out.output = Bytes(outputBits);
    return out;
}
