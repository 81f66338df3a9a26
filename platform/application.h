#pragma once
#include <QApplication>

// The application object: an exception thrown in a handler is shown in the standard error
// box (the application title as caption) and the event loop goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // The window system's time stamp (milliseconds) of the user's key or mouse-button input
    // whose delivery is under way, the innermost one; 0 when none is or it carries none.
    static quint64 InputTime();
    static void ShowException(const char* what);
    // Names the program (the caption of its error boxes). No display name is set: the
    // window system would append it to every window's caption.
    static void SetProgramName(const QString& name);
};

// The folder of the program file: where config.ini and the program's own files live.
QString ProgramFolder();
// Tests point the program folder elsewhere.
void SetProgramFolder(const QString& folder);
