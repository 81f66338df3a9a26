// Replies from the controller, whatever their bytes, through the studio's reply dispatcher;
// the same bytes as requests to the simulated controller.
#include "platform/application.h"
#include "platform/msgbox.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"
#include "tests/fixtures/sim_device.h"

#include <QTemporaryDir>
#include <cstring>

namespace {
void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_replies";
    static char* argv[] = {name, nullptr};
    new TApplication(argc, argv);
    static QTemporaryDir dir;
    SetProgramFolder(dir.path());
    SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    CreateStudioWindows();
    FormCom->SendObserver = [](const QByteArray&, bool) {};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Start();
    // The transports hand over at most 63 bytes, zero-filled.
    uint8_t payload[63] = {};
    std::memcpy(payload, data, size < sizeof payload ? size : sizeof payload);
    if (size > 0 && (data[size - 1] & 1))
        FormCom->TimerReadData.start();
    else
        FormCom->TimerReadData.stop();
    FMain->HandleReply(payload);
    FMain->PollStep();

    static SimDevice sim;
    sim.Respond(std::vector<uint8_t>(data, data + size));
    return 0;
}
