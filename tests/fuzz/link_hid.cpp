// Report descriptors from HID devices, and input reports of any length into the payload buffer.
#include "platform/hidreport.h"
#include "controller/link/serialframe.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const HidReportLengths l = ParseHidReportDescriptor(data, size);
    if (l.input < 0 || l.input > kHidMaxReportLength || l.output < 0 || l.output > kHidMaxReportLength)
        std::abort();
    uint8_t payload[kPayloadSize];
    if (size > 0)
        CopyPayload(data + 1, size - 1, payload); // the bytes after the report ID
    return 0;
}
