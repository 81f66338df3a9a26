#pragma once
#include <QApplication>

// The application object: an exception thrown in a handler is shown in the standard error
// box (the application title as caption) and the event loop goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    static void ShowException(const char* what);
};

// The folder of the program file: where config.ini and the program's own files live.
QString ProgramFolder();
// Tests point the program folder elsewhere.
void SetProgramFolder(const QString& folder);
