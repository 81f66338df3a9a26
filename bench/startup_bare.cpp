// The benchmarks' bare program: a Qt main window as a new widgets application has it (a menu
// bar and a status bar, so that it draws text as every real window does). Without arguments
// it reports its first painted frame and ends; with "idle" and timer intervals in ms it runs
// those timers with nothing to do until it is ended.
#include "firstframe.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include <cstring>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("MainWindow"));
    w.menuBar()->addMenu(QStringLiteral("File"));
    w.statusBar()->showMessage(QStringLiteral("Ready"));
    w.resize(800, 600);
    std::unique_ptr<firstframe::Probe> probe;
    std::vector<std::unique_ptr<QTimer>> timers;
    if (argc > 1 && std::strcmp(argv[1], "idle") == 0) {
        for (int i = 2; i < argc; ++i) {
            timers.push_back(std::make_unique<QTimer>());
            QObject::connect(timers.back().get(), &QTimer::timeout, [] {});
            timers.back()->start(std::atoi(argv[i]));
        }
    } else {
        probe = std::make_unique<firstframe::Probe>(&w);
    }
    w.show();
    return QApplication::exec();
}
