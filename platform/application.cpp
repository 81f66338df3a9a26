#include "platform/application.h"

#include "platform/msgbox.h"

#include <QDir>
#include <QInputEvent>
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

namespace {
quint64 g_inputTime = 0;

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd: return true;
    default: return false;
    }
}

// What runs while an input is delivered (its handlers, the loops of boxes they open) runs on
// behalf of that input; afterwards the one around it, if any, is current again.
class InputScope {
public:
    explicit InputScope(const QEvent* event)
        : outer_(g_inputTime)
    {
        if (IsUserInput(event->type()))
            g_inputTime = static_cast<const QInputEvent*>(event)->timestamp();
    }
    ~InputScope() { g_inputTime = outer_; }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

private:
    const quint64 outer_;
};
} // namespace

quint64 TApplication::InputTime() { return g_inputTime; }

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    const InputScope input(event);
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
