#include "platform/application.h"

#include "platform/msgbox.h"

#include <QDir>
#include <clocale>
#include <exception>

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // QApplication has taken LC_NUMERIC from the environment; number text is converted by
    // our own code with the user's separator, and the C library keeps the C locale's point.
    std::setlocale(LC_NUMERIC, "C");
}

void TApplication::ShowException(const char* what)
{
    AppMessageBox(QString::fromLocal8Bit(what ? what : ""), QCoreApplication::applicationName(),
                  MB_OK | MB_ICONERROR);
}

void TApplication::SetProgramName(const QString& name) { QCoreApplication::setApplicationName(name); }

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("");
    }
    return false;
}

namespace {
QString& FolderOverride()
{
    static QString f;
    return f;
}
} // namespace

QString ProgramFolder()
{
    if (!FolderOverride().isEmpty())
        return FolderOverride();
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolder(const QString& folder) { FolderOverride() = folder; }
