/*
 * Lets the editor's windows reach the rest of the studio through one host object.
 * ConnectEditorWindows hands that object and the shared editor and position panel to the windows,
 * while AttachEditorHostCore tells it which core receives a compiled program. Requests for a
 * window go by instance name to the lookups in startup.
 */
#include "studio/windows/editorhost.h"

#include "editor/online/tfkdxprog_online.h"
#include "editor/online/tformupload.h"
#include "editor/windows/editorhost.h"
#include "editor/windows/tfkdxprog.h"
#include "editor/windows/tfpospanel.h"
#include "editor/wizards/wizardform.h"
#include "controller/core/studiocore.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"

namespace {

// The studio as the program editor sees it.
class CStudioEditorHost : public IEditorHost {
public:
    // An unknown name gives a null window, which ShowWindow ignores.
    void ShowStudioWindow(const char* instanceName) override { ShowWindow(StudioWindow(instanceName)); }
    // The core takes the program before the window opens, so the upload already finds it there.
    void ShowModalStudioWindow(const char* instanceName) override
    {
        // The editor opens the upload for the program it has just compiled.
        if (core_ && FKdxProg && QLatin1String(instanceName) == QLatin1String("FormUpload"))
            core_->TakeCompiledProgram(FKdxProg->Compiled());
        ShowModalWindow(StudioWindow(instanceName));
    }
    QRect MainWindowFrame() const override { return FMain ? FMain->frameGeometry() : QRect(); }
    void LoadSettingsFile(const QString& path) override
    {
        if (FMain)
            FMain->LoadSettingsFile(path);
    }
    // Without a main window there is nothing to save, and that counts as success.
    bool SaveSettingsFile(const QString& path) override { return !FMain || FMain->SaveSettingsFile(path); }
    int ProgramStartMode() const override { return FMain ? FMain->ProgramStartMode() : 0; }
    void AttachCore(StudioCore* core) { core_ = core; }

private:
    // Not owned; null while no core is attached.
    StudioCore* core_ = nullptr;
};

// Both functions below use this one instance, so the core may be attached before or after the
// windows are connected.
CStudioEditorHost& Host()
{
    static CStudioEditorHost host;
    return host;
}

} // namespace

void AttachEditorHostCore(StudioCore* core) { Host().AttachCore(core); }

void ConnectEditorWindows()
{
    CStudioEditorHost& host = Host();
    if (FKdxProg) {
        FKdxProg->SetHost(&host);
        FKdxProg->SetPositionPanel(FPosPanel);
    }
    if (KdxProgOnline) {
        KdxProgOnline->SetHost(&host);
        KdxProgOnline->SetPositionPanel(FPosPanel);
    }
    if (FPosPanel)
        FPosPanel->SetEditor(FKdxProg);
    if (FormUpload)
        FormUpload->SetEditor(FKdxProg);
    if (FMain)
        FMain->SetProgramEditor(FKdxProg);
    // The wizards list the variables and positions the editor compiles with.
    for (QWidget* window : StudioWindows())
        if (auto* wizard = qobject_cast<TWizardForm*>(window))
            wizard->SetSources(FKdxProg);
}
