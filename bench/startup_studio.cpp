// The studio started as its own main does, to its first painted frame, for the start-up
// benchmark. The program folder is the one given, so that no user's settings are read.
#include "firstframe.h"
#include "platform/application.h"
#include "studio/core/studiocore.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TApplication::SetProgramName(QStringLiteral("TQ5271-PC"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc > 1)
        SetProgramFolder(QString::fromLocal8Bit(argv[1]));
    StudioCore studio;
    studio.Start();
    Studio = &studio;
    CreateStudioWindows();
    firstframe::Probe probe(FMain);
    FMain->show();
    return TApplication::exec();
}
