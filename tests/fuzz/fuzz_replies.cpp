// Replies from the controller, whatever their bytes, through the studio core's reply
// dispatcher and the poll after them; the same bytes as requests to the simulated controller.
#include "controller/core/studiocore.h"
#include "tests/fixtures/sim_device.h"
#include "tests/support/quiet_link.h"

#include <QCoreApplication>
#include <cstring>

namespace {
// The poll's questions to the windows, answered with what the bytes say.
class FuzzViews : public IStudioViews {
public:
    uint8_t flags = 0;
    void JogSpeeds(int16_t out[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            out[i] = int16_t(flags * (i + 1));
    }
    bool UserRegsShown() const override { return flags & 2; }
    bool EditorShown() const override { return flags & 4; }
    void UserRegPollAddresses(uint16_t out[kUserRegCount]) override
    {
        for (int i = 0; i < kUserRegCount; ++i)
            out[i] = uint16_t(i * flags);
    }
};

struct FuzzStudio {
    FuzzStudio()
    {
        static int argc = 1;
        static char name[] = "fuzz_replies";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        core.Link().SetPort(&port);
        core.SetViews(&views);
        core.SetSilentCompiler([] { return SilentCompileResult{true, true, 0x1234}; });
        core.Link().Configure({QStringLiteral("COM1")}, {57600}, true);
    }
    // Online as after a connect over the port (it opens, a frame comes, the check step sees
    // it), or offline as after "Disconnect".
    void SetOnline(bool online)
    {
        if (core.Link().Status().online == online)
            return;
        if (!online) {
            core.Link().Disconnect();
            return;
        }
        core.Link().Connect(true, QStringLiteral("COM1"), 57600);
        HearQuietly(core.Link());
        core.Link().TimeCheckConnectionTimer();
    }
    std::unique_ptr<QCoreApplication> app;
    QuietPort port; // the requests go through the link's framing and waits, and stay unanswered
    FuzzViews views;
    StudioCore core;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzStudio s;
    // The transports hand over at most 63 bytes, zero-filled.
    uint8_t payload[kPayloadSize] = {};
    std::memcpy(payload, data, size < sizeof payload ? size : sizeof payload);
    const uint8_t last = size > 0 ? data[size - 1] : 0;
    s.views.flags = last;
    s.SetOnline(last & 8);
    if (last & 1)
        s.core.Link().ResumePolling();
    else
        s.core.Link().Halt(); // polling off; nothing runs the event loop here anyway
    s.core.HandleReply(payload);
    s.core.PollStep();

    static SimDevice sim;
    sim.Respond(std::vector<uint8_t>(data, data + size));
    return 0;
}
