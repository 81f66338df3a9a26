// Bytes from the COM port in blocks cut anywhere, through the frame stream, and each reply
// it hands on through the dispatcher's GUI-free rules (acknowledgement decision, settings
// chains). The first byte of each block's header gives its length and the time it came.
#include "controller/device/devicerecords.h"
#include "controller/device/dispatchrules.h"
#include "controller/link/serialframe.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SerialFrameStream stream;
    SettingsChain chain;
    DeviceRecords records;
    chain.Start(SettingsChain::Read);
    uint8_t waitCode = 0x32;
    bool waiting = true;
    const SerialFrameStream::Sink sink = [&](const uint8_t* p, size_t n) {
        if (n < 1 || n > size_t(kPayloadSize))
            std::abort();
        // The frame handed on is a good frame again.
        uint8_t frame[kPayloadSize + 4];
        if (BuildSerialFrame(p, int(n), frame, int(sizeof frame)) != int(n) + 4 || !CheckSerialFrame(frame, n + 4))
            std::abort();
        uint8_t payload[kPayloadSize];
        CopyPayload(p, n, payload);
        AckInput in;
        in.code = payload[0];
        in.waiting = waiting;
        in.waitCode = waitCode;
        in.repeated = chain.Repeats(payload);
        SettingsChain::Step step;
        if (!in.repeated) {
            step = SettingsChain::KindOf(in.code) == SettingsChain::Write || in.code == kCmdWriteProgStartSettings
                       ? chain.WriteStep(payload, records)
                       : chain.ReadStep(payload, records);
        }
        in.newWait = step.hasNext;
        const AckDecision d = DecideAck(in);
        if (d.endWait && (!waiting || in.code != waitCode))
            std::abort();
        if (step.hasNext) {
            if (step.next.length < 1 || step.next.length > Request::kMaxLength)
                std::abort();
            waiting = true;
            waitCode = step.next.Code();
        } else if (d.endWait) {
            waiting = false;
        }
    };
    int64_t now = 0;
    size_t at = 0;
    while (at < size) {
        const uint8_t header = data[at++];
        const size_t length = std::min<size_t>(size - at, size_t(header & 0x3F) + 1);
        now += (header >> 6) * 20; // 0, 20, 40 or 60 ms after the block before
        stream.Feed(data + at, length, now, sink);
        at += length;
        if (stream.Pending() > 2 * (kPayloadSize + 4))
            std::abort(); // held bytes stay bounded
    }
    return 0;
}
