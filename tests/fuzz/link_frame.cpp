// Serial frames from the controller: the check, the payload taken from a good frame, and the
// frame built again from it.
#include "controller/link/serialframe.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t payload[kPayloadSize];
    if (CheckSerialFrame(data, size)) {
        const int n = data[1];
        CopyPayload(data + 2, size_t(n), payload);
        uint8_t frame[256];
        const int built = BuildSerialFrame(data + 2, n, frame, int(sizeof frame));
        if (n <= kMaxFramePayload && (built != n + 4 || std::memcmp(frame, data, size_t(built)) != 0))
            std::abort();
    }
    CopyPayload(data, size, payload);
    return 0;
}
