// Creates the studio's windows offscreen and writes one PNG per window into a folder:
//   tq_screenshot OUTDIR [INSTANCE...]
// An instance given as FMain:<page> (FMain:Page_Config) grabs the main window on that page.
// The main window is shown first, as at start-up, so the language switch has run.
#include "platform/application.h"
#include "controller/core/studiocore.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"
#include "tools/toolargs.h"

#include <QDir>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

namespace {
const char* const kUsage =
    "usage: tq_screenshot OUTDIR [INSTANCE...]\n"
    "Writes a PNG of each studio window (or of the windows named, e.g. FMain FormCom) into OUTDIR.\n"
    "  --help  this text\n";
} // namespace

int main(int argc, char** argv)
{
    // At least one argument and no upper limit. Any result from 0 up is an exit code, and -1 means
    // go on, so argv[1] exists from here.
    if (const int end = ReadToolArguments(argc, argv, "tq_screenshot", kUsage, 1, -1); end >= 0)
        return end;
    // Must precede the application object, which chooses the platform plugin as it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TQ5271-PC"));
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 2;
    }
    QStringList only;
    for (int i = 2; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);

    StudioCore studio;
    studio.Start();
    CreateStudioWindows(&studio);
    FMain->show();
    int failures = 0;
    // With no names given, every window is grabbed. An entry such as FMain:Page_Config equals no
    // plain window name, so it selects nothing here and is left to the second loop.
    for (QWidget* w : StudioWindows()) {
        if (!only.isEmpty() && !only.contains(w->objectName()))
            continue;
        if (!w->isVisible())
            w->show();
        // Lets pending layout and paint events run, so the grab shows the settled window.
        QApplication::processEvents();
        const QString file = out.filePath(w->objectName() + QStringLiteral(".png"));
        if (!w->grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            ++failures;
        }
        // The main window stays visible for the page grabs below.
        if (w != FMain)
            w->hide();
    }
    // FMain:Page_Config splits into two parts and gives Page_Config.png; entries of any other
    // shape were dealt with above.
    for (const QString& name : only) {
        const QStringList parts = name.split(QLatin1Char(':'));
        if (parts.size() != 2 || parts[0] != QLatin1String("FMain"))
            continue;
        auto* tabs = FMain->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        QWidget* page = FMain->findChild<QWidget*>(parts[1]);
        // A widget that exists but is not a page of this tab control has index -1 and is refused
        // too. The failure is counted and the remaining names still run.
        if (!tabs || !page || tabs->indexOf(page) < 0) {
            std::fprintf(stderr, "no page %s\n", qPrintable(parts[1]));
            ++failures;
            continue;
        }
        tabs->setCurrentWidget(page);
        QApplication::processEvents();
        const QString file = out.filePath(name.section(QLatin1Char(':'), 1) + QStringLiteral(".png"));
        if (!FMain->grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            ++failures;
        }
    }
    // The windows go while the core they were given and the application still exist.
    DestroyStudioWindows();
    return failures ? 1 : 0;
}
