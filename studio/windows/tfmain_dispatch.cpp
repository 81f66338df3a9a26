#include "common/numtext.h"
#include "platform/colors.h"
#include "platform/msgbox.h"
#include "platform/timers.h"
#include "studio/core/studiocore.h"
#include "studio/windows/tfmain.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

void TFMain::AttachCore(StudioCore* core)
{
    core_ = core;
    if (!core)
        return;
    connect(core, &StudioCore::ReplyHandled, this, &TFMain::ShowReply);
    connect(core, &StudioCore::ReplyFinished, this, &TFMain::ShowReplyBoxes);
    connect(core, &StudioCore::UserRegValues, this, &TFMain::ShowUserRegValues);
    connect(core, &StudioCore::RequestUnanswered, this, &TFMain::ShowRequestNotAnswered);
    connect(core, &StudioCore::EmergencyNotAnswered, this, &TFMain::EmergencyNotAnswered);
    connect(core, &StudioCore::ChainNotFinished, this, &TFMain::ShowChainNotFinished);
    connect(core, &StudioCore::UserCommand, this, [this] {
        if (statusRed_)
            TimerStatusOffTimer();
    });
    connect(core, &StudioCore::StartedProgramDiffers, this, [this] {
        // The box stands over the window the program was started from (the editor or this
        // one), and that window is in front again after it: the window manager would bring
        // back the box's owner, which covered the editor's program buttons when it was this one.
        // It opens once the reply's handling has returned.
        const QPointer<QWidget> owner = QApplication::activeWindow() ? QApplication::activeWindow() : this;
        PostMessageBox(siLang1.GetText(QStringLiteral("IDS_202")), siLang1.GetText(QStringLiteral("IDS_203")),
                       MB_OK | MB_ICONINFORMATION, owner, [owner] {
                           if (owner && owner->isVisible()) {
                               owner->raise();
                               owner->activateWindow();
                           }
                       });
    });
}

bool TFMain::UserRegsShown() const { return PageControl1->currentWidget() == Page_UserRegs; }

void TFMain::ShowReply(const StudioReply& reply)
{
    auto text = [this](const char* key) { return siLang1.GetText(QLatin1String(key)); };
    using Kind = StudioReply::Kind;
    const uint8_t m = reply.axisMask;

    switch (reply.kind) {
    case Kind::DeviceInfo: ConnectionStatus->setText(ConnectedText()); break;
    case Kind::Poll:
    case Kind::ProgramStart: break;
    case Kind::SettingsRead:
        if (!reply.repeated)
            SettingsReadReply(reply);
        break;
    case Kind::SettingsWrite:
        if (!reply.repeated)
            SettingsWriteReply(reply);
        break;
    case Kind::FactoryRestore:
        if (!reply.repeated)
            FactoryRestoredReply();
        break;
    case Kind::RampSet:
        SetStatus(text(reply.statusKey) + (m ? AxesText(m) : QString()));
        if (m)
            SetWidgetColor(Edit_currVdest, uint32_t(clError));
        break;
    case Kind::MotionSet:
        SetStatus(text(reply.statusKey) + (m ? AxesText(m) : QString()));
        MarkLimitedAxes(m);
        break;
    case Kind::Acknowledged:
        if (reply.statusKey)
            SetStatus(text(reply.statusKey));
        break;
    }
}

void TFMain::ShowReplyBoxes(const StudioReply& reply)
{
    auto text = [this](const char* key) { return siLang1.GetText(QLatin1String(key)); };
    if (reply.kind == StudioReply::Kind::DeviceInfo && !(core_->Records().DevInfo.FirmwareVersion >= 1.22f))
        PostMessageBox(text("IDS_170"), text("IDS_171"), MB_OK | MB_ICONWARNING, this);
    if (!reply.repeated)
        SettingsReplyBox(reply);
}

void TFMain::ShowRequestNotAnswered(uint8_t code, int chain)
{
    const QString request =
        QStringLiteral("0x") + QString::number(code, 16).rightJustified(2, QLatin1Char('0')).toUpper();
    QString text = siLang1.GetText(QStringLiteral("IDS_930")).arg(request);
    if (chain != SettingsChain::None)
        text += QStringLiteral(". ") + ChainNotFinishedText(chain);
    SetStatusError(text);
}

void TFMain::EmergencyNotAnswered() { SetStatusError(siLang1.GetText(QStringLiteral("IDS_901"))); }

void TFMain::ShowChainNotFinished(int chain) { SetStatusError(ChainNotFinishedText(chain)); }

QString TFMain::ChainNotFinishedText(int chain) const
{
    return siLang1.GetText(chain == SettingsChain::Read ? QStringLiteral("IDS_931") : QStringLiteral("IDS_932"));
}
