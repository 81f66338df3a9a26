#pragma once
#include <QRect>
#include <QString>

// What the program editor asks of the studio around it. The studio hands it over once its
// windows exist; an editor without a host (a test, a benchmark) shows nothing else, starts
// programs from its own Start button and has no configuration file beside a program.
class IEditorHost {
public:
    virtual ~IEditorHost() = default;
    // Another studio window by its instance name ("FPosPanel", "FJog", "FormUpload", ...):
    // shown and raised, or shown modally.
    virtual void ShowStudioWindow(const char* instanceName) = 0;
    virtual void ShowModalStudioWindow(const char* instanceName) = 0;
    // The main window's frame, which the editor centres itself on when first shown; empty
    // when there is none.
    virtual QRect MainWindowFrame() const = 0;
    // The device configuration file beside a program (*.cfg). Save is false when the file
    // could not be written (the main window said why).
    virtual void LoadSettingsFile(const QString& path) = 0;
    virtual bool SaveSettingsFile(const QString& path) = 0;
    // How the main window starts programs: 2 is by input 8, which the editor's Start refuses.
    virtual int ProgramStartMode() const = 0;
};
