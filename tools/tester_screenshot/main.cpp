// tester_screenshot DIR: draws the tester's main window (with a help text, monitor lines
// and response fields filled in) and its settings window into DIR/tester_main.png and
// DIR/tester_settings.png. Run with QT_QPA_PLATFORM=offscreen.
#include "platform/application.h"
#include "tester/tfcomsettings.h"
#include "tester/tfmain.h"
#include "tools/toolargs.h"

#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>

namespace {
const char* const kUsage =
    "usage: tester_screenshot DIR\n"
    "Draws the register tester's windows into DIR/tester_main.png and DIR/tester_settings.png.\n"
    "  --help  this text\n";
} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument, the folder, so argv[1] can be read below.
    if (const int end = ReadToolArguments(argc, argv, "tester_screenshot", kUsage, 1, 1); end >= 0)
        return end;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TQ5271 ModbusTester"));
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    // An empty temporary folder serves as the program folder, set before the windows are created.
    // It is removed when main returns, after the main window has been deleted.
    QTemporaryDir folder;
    SetProgramFolder(folder.path());

    using namespace tester;
    FMain = new TFMain;
    FMain->Create();
    FComSettings = new TFComSettings(FMain);
    FMain->show();
    FComSettings->show();
    FMain->Btn_HELP_AXIS_CTRL_MODEClick();
    // These fixed bytes are only formatted as hex text for the monitor, so no device is needed to
    // fill it.
    const uint8_t request[] = {0x01, 0x03, 0x04, 0x3C, 0x00, 0x02, 0x04, 0xF5};
    const uint8_t answer[] = {0x01, 0x03, 0x04, 0x00, 0x00, 0x3F, 0x80, 0xEA, 0x63};
    // Three rounds give six monitor lines, alternating between the two colours.
    for (int i = 0; i < 3; ++i) {
        FMain->AppendMonitorLine(QStringLiteral("Tx: ") + HexBytes(request, sizeof request), kTxLineColor);
        FMain->AppendMonitorLine(QStringLiteral("Rx: ") + HexBytes(answer, sizeof answer), kRxLineColor);
    }
    FMain->ShowResponse({QStringLiteral("3"), QString::fromUtf8(kStatusOk), 0x87D8AF, QStringLiteral("  00  00  3F  80  ")});
    FMain->ShowConnected();
    // Lets the windows lay out and paint what was just filled in before they are grabbed.
    app.processEvents();
    bool ok = FMain->grab().save(dir + QStringLiteral("/tester_main.png"));
    // The save stands left of the && so that the settings picture is written even when the first
    // one failed; either failure gives exit code 1.
    ok = FComSettings->grab().save(dir + QStringLiteral("/tester_settings.png")) && ok;
    delete FMain;
    return ok ? 0 : 1;
}
