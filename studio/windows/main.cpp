// TQ527, the controller studio.
#include "platform/application.h"
#include "platform/msgbox.h"
#include "controller/core/studiocore.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"

#include <exception>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TApplication::SetProgramName(QStringLiteral("TQ5271-PC"));
    // Closing the main window ends the program even while other windows are open.
    QApplication::setQuitOnLastWindowClosed(false);

    // The studio's state lives before its windows and after them.
    StudioCore studio;
    try {
        studio.Start();
        CreateStudioWindows(&studio);
        FMain->show();
        TApplication::exec();
    } catch (const std::exception& e) {
        TApplication::ShowException(e.what());
    } catch (...) {
        TApplication::ShowException("");
    }
    DestroyStudioWindows();
    return 0;
}
