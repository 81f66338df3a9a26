// TQ527_Modbus: the register tester.
#include "platform/application.h"
#include "tester/tfcomsettings.h"
#include "tester/tfmain.h"

#include <exception>

// Builds the main window before the settings window, whose constructor takes it, then runs the
// event loop; an exception from any of these steps is shown and turns the exit code into 1.
int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TApplication::SetProgramName(QStringLiteral("TQ5271 ModbusTester"));
    QApplication::setQuitOnLastWindowClosed(false);
    int result = 0;
    try {
        tester::FMain = new tester::TFMain;
        tester::FMain->Create();
        tester::FComSettings = new tester::TFComSettings(tester::FMain);
        // With quitting on the last closed window switched off, this signal is what ends
        // app.exec().
        QObject::connect(tester::FMain, &tester::TFMain::Closed, &app, &QApplication::quit);
        tester::FMain->show();
        result = app.exec();
    } catch (const std::exception& e) {
        TApplication::ShowException(e.what());
        result = 1;
    } catch (...) {
        TApplication::ShowException("");
        result = 1;
    }
    // Deleted while app still exists, since widgets must not outlive the QApplication.
    delete tester::FMain;
    return result;
}
