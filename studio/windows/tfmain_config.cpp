// The main window's configuration page: the parameter grid and the settings read and write
// chains with the controller.
#include "platform/msgbox.h"
#include "platform/stringgrid.h"
#include "studio/device/commands.h"
#include "studio/link/sendrequest.h"
#include "studio/device/params.h"
#include "studio/device/settings.h"
#include "studio/link/tformcom.h"
#include "studio/windows/tfmain.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QTabWidget>

namespace {
template <class T>
T* Named(QWidget* parent, const QString& name)
{
    auto* w = new T(parent);
    w->setObjectName(name);
    return w;
}
} // namespace

// The controls of the device model that the dispatcher and the parameter conversions work
// on: the ramp's target speed and the drives' speed displays on the manual page, the
// parameter grid on the configuration page.
void TFMain::BuildPageConfig()
{
    new QVBoxLayout(Page_Config);
    ParamGrid = Named<TStringGrid>(Page_Config, QStringLiteral("ParamGrid"));
    ParamGrid->SetColCount(4);
    ParamGrid->SetFixedCols(3);
    ParamGrid->SetRowCount(2);
    ParamGrid->setShowGrid(false);
    ParamGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ParamGrid->horizontalHeader()->setStretchLastSection(true);
    Page_Config->layout()->addWidget(ParamGrid);
}

void InitParamGrid(TStringGrid* grid)
{
    const TsiLang& lang = FMain->siLang1;
    const struct {
        QString text;
        int width;
    } columns[] = {
        {QStringLiteral("Nr"), 25},
        {lang.GetText(QStringLiteral("IDS_2")), 75},
        {lang.GetText(QStringLiteral("IDS_3")), 230},
        {lang.GetText(QStringLiteral("IDS_4")), 90},
    };
    grid->SetColCount(4);
    for (int c = 0; c < 4; ++c) {
        grid->SetCell(c, 0, columns[c].text);
        grid->SetColWidth(c, columns[c].width);
    }
    CopyParamTemplates();
}

void FillParamGrid(TStringGrid* grid, const sDeviceParam* table, int count)
{
    if (count <= 0 || !table) {
        grid->SetRowCount(2);
        for (int c = 0; c < 4; ++c)
            grid->SetCell(c, 1, QString());
        return;
    }
    grid->SetRowCount(count + 1);
    for (int i = 0; i < count; ++i) {
        const sDeviceParam& p = table[i];
        grid->SetCell(0, i + 1, QString::number(p.Number));
        grid->SetCell(1, i + 1, p.Name);
        grid->SetCell(2, i + 1, p.Caption);
        grid->SetCell(3, i + 1, p.ShownValue());
    }
}

// The read and write chains of the configuration keep no state of their own: each reply
// stores its block and asks for the next one, so only one request is outstanding at a time.

void TFMain::LoadSettingsExecute() { FormCom->SendCmdByte(kCmdReadAxisSettings, 0); }

void TFMain::SaveSettingsExecute()
{
    ParamsToSettings(); // a text that is no number stops here, before anything is sent
    SendAxisSettings(0);
}

void TFMain::RestoreDefaultSettingsExecute() { SendRequest(ReqFactoryRestore()); }

void TFMain::SendAxisSettings(uint8_t drive) { SendRequest(ReqWriteAxisSettings(drive, AxisSettings[drive])); }
void TFMain::SendInputSettings() { SendRequest(ReqWriteInputSettings(InputSettings)); }
void TFMain::SendAnalogSettings() { SendRequest(ReqWriteAnalogSettings(AnalogSettings)); }
void TFMain::SendCommSettings() { SendRequest(ReqWriteCommSettings(CommSettings)); }

void TFMain::SettingsReadReply(const uint8_t* p)
{
    switch (p[0]) {
    case kCmdReadAxisSettings: {
        sAxisSettings block;
        const uint8_t drive = ReplyAxisSettings(p, block);
        if (drive > 3)
            return; // outside the chain: it ends here
        AxisSettings[drive] = block;
        if (drive < 3)
            FormCom->SendCmdByte(kCmdReadAxisSettings, uint8_t(drive + 1));
        else
            FormCom->SendCmd(kCmdReadInputSettings);
        return;
    }
    case kCmdReadInputSettings:
        ReplyInputSettings(p, InputSettings);
        FormCom->SendCmd(kCmdReadAnalogSettings);
        return;
    case kCmdReadAnalogSettings:
        ReplyAnalogSettings(p, AnalogSettings);
        FormCom->SendCmd(kCmdReadCommSettings);
        return;
    case kCmdReadCommSettings:
        ReplyCommSettings(p, CommSettings);
        SettingsToParams();
        FillParamGrid(ParamGrid, AxisParams[CurrentAxis & 3], kAxisParamCount);
        FormCom->SendCmd(kCmdReadProgStartSettings);
        return;
    case kCmdReadProgStartSettings: {
        const sProgStartSettings s = ReplyProgStartSettings(p);
        ComboBox_RunProgBank->setCurrentIndex(s.ProgBank < ComboBox_RunProgBank->count() ? s.ProgBank : -1);
        ComboBox_RunPosBank->setCurrentIndex(s.PosBank < ComboBox_RunPosBank->count() ? s.PosBank : -1);
        SetStatus(siLang1.GetText(QStringLiteral("IDS_199")));
        return;
    }
    default:
        return;
    }
}

void TFMain::SettingsWriteReply(const uint8_t* p)
{
    switch (p[0]) {
    case kCmdWriteAxisSettings: {
        const uint8_t n = ReplyAxisSettingsWritten(p);
        if (n >= 1 && n <= 3)
            SendAxisSettings(n);
        else if (n == 4)
            SendInputSettings();
        return;
    }
    case kCmdWriteInputSettings:
        SendAnalogSettings();
        return;
    case kCmdWriteAnalogSettings:
        SendCommSettings();
        return;
    case kCmdWriteCommSettings:
        SetStatus(siLang1.GetText(QStringLiteral("IDS_190")));
        return;
    case kCmdWriteProgStartSettings:
        SetStatus(siLang1.GetText(QStringLiteral("IDS_196")));
        return;
    default:
        return;
    }
}

void TFMain::FactoryRestoredReply(const uint8_t*)
{
    SetStatus(siLang1.GetText(QStringLiteral("IDS_193")));
    LoadSettingsExecute(); // the restored values are read back and shown
}

void TFMain::SettingsReplyBox(const uint8_t* p)
{
    auto text = [this](const char* key) { return siLang1.GetText(QLatin1String(key)); };
    const bool configShown = PageControl1->currentWidget() == Page_Config;
    switch (p[0]) {
    case kCmdReadProgStartSettings:
        if (configShown)
            AppMessageBox(text("IDS_200"), text("IDS_201"), MB_OK | MB_ICONINFORMATION, this);
        return;
    case kCmdWriteCommSettings:
        AppMessageBox(text("IDS_191"), text("IDS_192"), MB_OK | MB_ICONINFORMATION, this);
        return;
    case kCmdWriteProgStartSettings:
        if (configShown)
            AppMessageBox(text("IDS_197"), text("IDS_192"), MB_OK | MB_ICONINFORMATION, this);
        return;
    case kCmdFactoryRestore:
        AppMessageBox(text("IDS_194"), text("IDS_192"), MB_OK | MB_ICONINFORMATION, this);
        return;
    default:
        return;
    }
}
