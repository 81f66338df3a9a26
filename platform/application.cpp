#include "platform/application.h"

#include "platform/msgbox.h"

#include <QDir>
#include <exception>

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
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
