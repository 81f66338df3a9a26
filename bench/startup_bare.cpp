// The start-up benchmark's baseline: a bare Qt main window as a new widgets application has
// it (a menu bar and a status bar, so that it draws text as every real window does), shown,
// to its first painted frame.
#include "firstframe.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("MainWindow"));
    w.menuBar()->addMenu(QStringLiteral("File"));
    w.statusBar()->showMessage(QStringLiteral("Ready"));
    w.resize(800, 600);
    firstframe::Probe probe(&w);
    w.show();
    return QApplication::exec();
}
