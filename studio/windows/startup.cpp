/*
 * Creates the studio's windows, ties them to each other and to the core, finds them by name and
 * destroys them. The list behind Windows() is the shared state: Create appends to it, the lookups
 * search it and DestroyStudioWindows empties it. CreateStudioWindows first makes every window,
 * then connects the editor's, then attaches the core, because the later steps skip a window whose
 * global is still null. From then on the core reaches the windows through signals and through
 * WindowViews, which answers its poll.
 */
#include "studio/windows/startup.h"

#include "platform/application.h"
#include "controller/core/studiocore.h"
#include "studio/windows/editorhost.h"
#include "studio/windows/tfmain.h"
#include "studio/windows/tfpreview.h"
#include "studio/windows/tfinfo.h"
#include "studio/windows/tfsettings.h"
#include "studio/windows/tfaxisconfig.h"
#include "editor/windows/tfkdxprog.h"
#include "editor/windows/tfpospanel.h"
#include "editor/online/tformupload.h"
#include "editor/online/tfkdxprog_online.h"
#include "editor/windows/tformsym.h"
#include "studio/windows/tfjog.h"
#include "editor/windows/tfkdxhelp.h"
#include "studio/windows/tfvisualisation.h"
#include "editor/windows/tfgetval.h"
#include "studio/windows/tformcom.h"
#include "editor/wizards/tthelp_brake.h"
#include "editor/wizards/tthelp_circ.h"
#include "editor/wizards/tthelp_delay.h"
#include "editor/wizards/tthelp_en.h"
#include "editor/wizards/tthelp_home.h"
#include "editor/wizards/tthelp_ifin.h"
#include "editor/wizards/tthelp_ifvar.h"
#include "editor/wizards/tthelp_jump.h"
#include "editor/wizards/tthelp_label.h"
#include "editor/wizards/tthelp_movelin.h"
#include "editor/wizards/tthelp_moveptp.h"
#include "editor/wizards/tthelp_ramp.h"
#include "editor/wizards/tthelp_setreg.h"
#include "editor/wizards/tthelp_setout.h"
#include "editor/wizards/tthelp_setpos.h"
#include "editor/wizards/tthelp_setvel.h"
#include "editor/wizards/tthelp_stop.h"
#include "editor/wizards/tthelp_waitpos.h"
#include "editor/wizards/tthelp_zeropos.h"
#include "editor/wizards/tthelp_selectregister.h"
#include "studio/windows/tfdevsignals.h"
#include "platform/msgbox.h"
#include "controller/device/programcheck.h"

#include <QDialog>
#include <QHash>
#include <QWidget>

namespace {
QList<QWidget*>& Windows()
{
    static QList<QWidget*> w;
    return w;
}

// Both the global and the list are set before the window's own Create runs, so code called from
// there can already use them. It also means that a window whose Create throws is still in the
// list, and DestroyStudioWindows deletes it.
template <class T>
void Create(T*& instance, const char* name)
{
    instance = new T();
    Windows().append(instance);
    instance->Create(QLatin1String(name));
}

// What the core's poll asks of the windows.
class WindowViews : public IStudioViews {
public:
    // Without the jog window all four speeds are 0, so the poll gets a defined value.
    void JogSpeeds(int16_t out[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            out[i] = FJog ? FJog->JogSpeed[i] : 0;
    }
    bool UserRegsShown() const override { return FMain && FMain->UserRegsShown(); }
    bool EditorShown() const override { return FKdxProg && FKdxProg->isVisible(); }
    // Without a main window `out` is left as the caller filled it.
    void UserRegPollAddresses(uint16_t out[kUserRegCount]) override
    {
        if (FMain)
            FMain->UserRegPollAddresses(out);
    }
};

// Holds no state and lives until the program ends, so the core can keep its address; the windows
// are looked up through their globals at each call.
WindowViews g_windowViews;

} // namespace

void AttachStudioCore(StudioCore* core)
{
    // Each window gets the core it is a view of; none when the core goes.
    AttachEditorHostCore(core);
    if (FAxisConfig)
        FAxisConfig->AttachCore(core);
    if (FPreview)
        FPreview->AttachCore(core);
    if (FVisualisation)
        FVisualisation->AttachCore(core);
    if (FormUpload)
        FormUpload->AttachCore(core);
    if (KdxProgOnline)
        KdxProgOnline->AttachCore(core);
    // Detaching ends here: the rest hands callbacks to the core or connects to its signals, and
    // needs one that exists.
    if (!core) {
        if (FMain)
            FMain->AttachCore(nullptr);
        return;
    }
    core->SetViews(&g_windowViews);
    core->SetSilentCompiler([] { return CompileEditorTextSilently(); });
    core->SetInputTime([] { return uint64_t(TApplication::InputTime()); });
    // The dialog gets the core before the main window's connection below is made; Qt calls
    // directly connected slots in the order of connection.
    if (FormCom)
        FormCom->SetCore(core);
    if (FMain) {
        // Attach a given core once: Qt does not merge connections to a lambda, so each further
        // call would add another. FMain as the context object ends the connection when the window
        // is deleted.
        FMain->AttachCore(core);
        // The dialog has drawn the state; the main window's panel follows.
        QObject::connect(core, &StudioCore::LinkStateShown, FMain, [core](int state) {
            // The versions are shown only on this state, from the core's device record. States not
            // named here leave the main window's panel as it is.
            if (state == TLinkCore::kLinkConnected) {
                if (FormCom)
                    FormCom->ShowVersions(core->Records().DevInfo.FirmwareVersion,
                                          core->Records().DevInfo.HardwareVersion);
                FMain->ShowConnected();
            } else if (state == TLinkCore::kLinkPortClosed || state == TLinkCore::kLinkDisconnected) {
                FMain->ShowDisconnected();
            }
        });
    }
    if (FormUpload)
        QObject::connect(core, &StudioCore::UploadReply, FormUpload, &TFormUpload::HandleReply);
}

// FMain comes first and so is deleted last. KdxProgOnline is built on *FKdxProg, must follow it,
// and is not in the window list, so the lookups do not find it.
void CreateStudioWindows(StudioCore* core)
{
    Create(FMain, "FMain");
    Create(FPreview, "FPreview");
    Create(FInfo, "FInfo");
    Create(FSettings, "FSettings");
    Create(FAxisConfig, "FAxisConfig");
    Create(FKdxProg, "FKdxProg");
    Create(FPosPanel, "FPosPanel");
    Create(FormUpload, "FormUpload");
    Create(FormSym, "FormSym");
    Create(FJog, "FJog");
    Create(FKdxHelp, "FKdxHelp");
    Create(FVisualisation, "FVisualisation");
    Create(FGetVal, "FGetVal");
    Create(FormCom, "FormCom");
    Create(THelp_BRAKE, "THelp_BRAKE");
    Create(THelp_CIRC, "THelp_CIRC");
    Create(THelp_Delay, "THelp_Delay");
    Create(THelp_EN, "THelp_EN");
    Create(THelp_HOME, "THelp_HOME");
    Create(THelp_IFIN, "THelp_IFIN");
    Create(THelp_IFVar, "THelp_IFVar");
    Create(THelp_Jump, "THelp_Jump");
    Create(THelp_Label, "THelp_Label");
    Create(THelp_MOVELIN, "THelp_MOVELIN");
    Create(THelp_MOVEPTP, "THelp_MOVEPTP");
    Create(THelp_RAMP, "THelp_RAMP");
    Create(THelp_SETReg, "THelp_SETReg");
    Create(THelp_SetOUT, "THelp_SetOUT");
    Create(THelp_SETPOS, "THelp_SETPOS");
    Create(THelp_SETVEL, "THelp_SETVEL");
    Create(THelp_STOP, "THelp_STOP");
    Create(THelp_WAITPOS, "THelp_WAITPOS");
    Create(THelp_ZEROPOS, "THelp_ZEROPOS");
    Create(THelp_SelectRegister, "THelp_SelectRegister");
    Create(FDevSignals, "FDevSignals");
    // The editor's online side makes its controls, which the editor places.
    KdxProgOnline = new TKdxProgOnline(*FKdxProg);
    // Has to follow the last creation, as it passes on the globals as they are now.
    ConnectEditorWindows();
    if (core)
        AttachStudioCore(core);

    // What each window may see of the others.
    FSettings->SetDecimalPointSetting(FMain);
    FPreview->SetDecimalPointSetting(FMain);
    FInfo->SetCentreOn(FMain);
    FAxisConfig->SetMainWindow(FMain, FMain);
}

// KdxProgOnline goes first, since it was made last and refers to the editor window. A second call
// finds an empty list and null pointers and does nothing.
void DestroyStudioWindows()
{
    // Reverse order of creation; the globals stay valid until their own turn.
    delete KdxProgOnline;
    KdxProgOnline = nullptr;
    // Works on a copy and empties the list first, so a lookup made from a destructor finds no
    // window instead of one already deleted.
    QList<QWidget*> all = Windows();
    Windows().clear();
    for (int i = int(all.size()) - 1; i >= 0; --i)
        delete all[i];
    // The loop deletes through the list and does not touch the globals, so a window added to
    // CreateStudioWindows needs its line here too.
    FMain = nullptr;
    FPreview = nullptr;
    FInfo = nullptr;
    FSettings = nullptr;
    FAxisConfig = nullptr;
    FKdxProg = nullptr;
    FPosPanel = nullptr;
    FormUpload = nullptr;
    FormSym = nullptr;
    FJog = nullptr;
    FKdxHelp = nullptr;
    FVisualisation = nullptr;
    FGetVal = nullptr;
    FormCom = nullptr;
    THelp_BRAKE = nullptr;
    THelp_CIRC = nullptr;
    THelp_Delay = nullptr;
    THelp_EN = nullptr;
    THelp_HOME = nullptr;
    THelp_IFIN = nullptr;
    THelp_IFVar = nullptr;
    THelp_Jump = nullptr;
    THelp_Label = nullptr;
    THelp_MOVELIN = nullptr;
    THelp_MOVEPTP = nullptr;
    THelp_RAMP = nullptr;
    THelp_SETReg = nullptr;
    THelp_SetOUT = nullptr;
    THelp_SETPOS = nullptr;
    THelp_SETVEL = nullptr;
    THelp_STOP = nullptr;
    THelp_WAITPOS = nullptr;
    THelp_ZEROPOS = nullptr;
    THelp_SelectRegister = nullptr;
    FDevSignals = nullptr;
}

// Returns a copy, so a caller can go through it while the list itself changes.
QList<QWidget*> StudioWindows() { return Windows(); }

// The match is exact and case-sensitive (THelp_SETReg, but THelp_SetOUT); an unknown name gives
// nullptr.
QWidget* StudioWindow(const char* instanceName)
{
    const QString name = QLatin1String(instanceName);
    for (QWidget* w : Windows())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

// The result follows the order of `names`, not of creation. Unknown names are left out, so it can
// be shorter and its indexes need not match those of `names`.
QList<QWidget*> StudioWindowsByName(std::initializer_list<const char*> names)
{
    QList<QWidget*> out;
    for (const char* n : names)
        if (QWidget* w = StudioWindow(n))
            out.append(w);
    return out;
}

// Returns 0, which is no language number, for a null window or one without the form interface.
int WindowLanguage(QWidget* window)
{
    auto* f = dynamic_cast<TFormIface*>(window);
    return f ? f->Lang().ActiveLanguage() : 0;
}

// Does nothing for a null window or one without the form interface.
void SetWindowLanguage(QWidget* window, int language)
{
    if (auto* f = dynamic_cast<TFormIface*>(window))
        f->Lang().SetActiveLanguage(language, window);
}

// Accepts null, so the result of StudioWindow can be passed on unchecked.
void ShowWindow(QWidget* window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

// A window that is not a QDialog is shown without blocking, and null falls through to ShowWindow,
// which ignores it.
void ShowModalWindow(QWidget* window)
{
    if (auto* d = qobject_cast<QDialog*>(window))
        ExecModal(*d);
    else
        ShowWindow(window);
}
