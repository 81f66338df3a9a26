// The studio started as its own main does, for the benchmarks: the first argument is the
// program folder (so that no user's settings are read). Alone it reports its first painted
// frame and ends; with "idle" after it, it runs until it is ended.
#include "firstframe.h"
#include "platform/application.h"
#include "controller/core/studiocore.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"

#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TApplication::SetProgramName(QStringLiteral("TQ5271-PC"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc > 1)
        SetProgramFolder(QString::fromLocal8Bit(argv[1]));
    StudioCore studio;
    studio.Start();
    CreateStudioWindows(&studio);
    std::unique_ptr<firstframe::Probe> probe;
    if (!(argc > 2 && std::strcmp(argv[2], "idle") == 0))
        probe = std::make_unique<firstframe::Probe>(FMain);
    FMain->show();
    return TApplication::exec();
}
