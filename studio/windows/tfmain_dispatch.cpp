#include "studio/windows/replydispatch.h"

#include "common/numtext.h"
#include "editor/windows/tfkdxprog.h"
#include "editor/online/tformupload.h"
#include "platform/colors.h"
#include "platform/msgbox.h"
#include "platform/timers.h"
#include "studio/core/replyack.h"
#include "studio/device/commands.h"
#include "studio/link/sendrequest.h"
#include "studio/device/devinfo.h"
#include "studio/device/dispatchrules.h"
#include "studio/device/devstatus.h"
#include "studio/device/programcheck.h"
#include "studio/device/watch.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/tfjog.h"
#include "studio/windows/tfmain.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <cstring>

std::function<void(DispatchStep)> DispatchObserver;

namespace {
void Observe(DispatchStep step)
{
    if (DispatchObserver)
        DispatchObserver(step);
}

} // namespace

void TFMain::HandleReply(const uint8_t* payload)
{
    // Message boxes below run nested event loops in which further replies arrive.
    uint8_t p[kPayloadSize];
    std::memcpy(p, payload, kPayloadSize);
    const uint8_t code = p[0];
    auto text = [this](const char* key) { return siLang1.GetText(QLatin1String(key)); };

    SwitchOn(TimerStatusOff);

    // A chain step handled before comes again, or one of a chain that is over: its next step
    // must not run.
    const bool repeated = SettingsChainState.Repeats(p);
    ReplyAcknowledgement ack(FormCom->Link, p, repeated);

    uint16_t startedCrc = 0;
    SilentCompileResult compiled;
    switch (code) {
    case kCmdDeviceInfo:
        DevInfo = ReadDevInfo(p);
        ConnectionStatus->setText(ConnectedText());
        // Over a COM port requests leave only once the link is online.
        if (FormCom->ComType == 1 && !FormCom->Online) {
            SettingsReadPending = true;
        } else {
            SettingsReadPending = false;
            LoadSettingsExecute();
        }
        break;
    case kCmdStatusPoll:
        DevStatus.Assign(p + 1);
        break;
    case kCmdAxisPoll:
        AxisStatus.Assign(p + 1);
        break;
    case kCmdUserRegPoll:
        ShowUserRegValues(p + 1);
        break;
    case kCmdWatchPoll:
        ReplyWatchValues(p, WatchValues);
        break;
    case kCmdReadAxisSettings:
    case kCmdReadInputSettings:
    case kCmdReadAnalogSettings:
    case kCmdReadCommSettings:
    case kCmdReadProgStartSettings:
        if (!repeated)
            SettingsReadReply(p);
        break;
    case kCmdWriteAxisSettings:
    case kCmdWriteInputSettings:
    case kCmdWriteAnalogSettings:
    case kCmdWriteCommSettings:
    case kCmdWriteProgStartSettings:
        if (!repeated)
            SettingsWriteReply(p);
        break;
    case kCmdFactoryRestore:
        if (!repeated)
            FactoryRestoredReply(p);
        break;
    case kCmdRamp: {
        const uint8_t m = ReplyAxisMask(p);
        SetStatus(text(ReplyStatusKey(code, m)) + (m ? AxesText(m) : QString()));
        if (m)
            SetWidgetColor(Edit_currVdest, uint32_t(clError));
        break;
    }
    case kCmdSpeedAbsolute:
    case kCmdSpeedRelative:
    case kCmdHoming: {
        const uint8_t m = ReplyAxisMask(p);
        SetStatus(text(ReplyStatusKey(code, m)) + (m ? AxesText(m) : QString()));
        MarkLimitedAxes(m);
        break;
    }
    case kCmdProgramStart:
        startedCrc = ReplyStartedChecksum(p);
        compiled = CompileEditorTextSilently();
        if (compiled.haveProgram && compiled.clean)
            ProgramCrc = compiled.crc;
        break;
    default:
        if (const char* key = ReplyStatusKey(code, p[1]))
            SetStatus(text(key));
        break;
    }

    FormUpload->HandleReply(p);
    Observe(DispatchStep::UploadHandOff);

    if (ack.Finish())
        Observe(DispatchStep::AckWaitEnded);

    if (code == kCmdDeviceInfo && !(DevInfo.FirmwareVersion >= 1.22f))
        AppMessageBox(text("IDS_170"), text("IDS_171"), MB_OK | MB_ICONWARNING, this);
    if (!repeated && (code == kCmdReadProgStartSettings || code == kCmdWriteCommSettings || code == kCmdWriteProgStartSettings))
        SettingsReplyBox(p);
    if (code == kCmdProgramStart && compiled.haveProgram && startedCrc != uint16_t(ProgramCrc))
        AppMessageBox(text("IDS_202"), text("IDS_203"), MB_OK | MB_ICONINFORMATION, this);
    if (code == kCmdFactoryRestore && !repeated)
        SettingsReplyBox(p);
}

void TFMain::RequestNotAnswered(uint8_t code, unsigned generation)
{
    const QString request = QStringLiteral("0x") + QString::number(code, 16).rightJustified(2, QLatin1Char('0')).toUpper();
    QString text = siLang1.GetText(QStringLiteral("IDS_930")).arg(request);
    // Only the chain whose request it was is over; its late replies run nothing.
    if (SettingsChainState.OwnsWait(generation)) {
        const SettingsChain::Kind chain = SettingsChainState.Stop();
        text += QStringLiteral(". ") + ChainNotFinishedText(chain);
    }
    SetStatusError(text);
}

void TFMain::EmergencyNotAnswered() { SetStatusError(siLang1.GetText(QStringLiteral("IDS_901"))); }

void TFMain::LinkLost()
{
    const SettingsChain::Kind chain = SettingsChainState.Stop();
    if (chain != SettingsChain::None)
        SetStatusError(ChainNotFinishedText(chain));
}

QString TFMain::ChainNotFinishedText(int chain) const
{
    return siLang1.GetText(chain == SettingsChain::Read ? QStringLiteral("IDS_931") : QStringLiteral("IDS_932"));
}

void TFMain::PollStep()
{
    if (SettingsReadPending && FormCom->Online) {
        SettingsReadPending = false;
        LoadSettingsExecute();
        return;
    }
    const bool userRegsShown = PageControl1->currentWidget() == Page_UserRegs;
    const bool editorShown = FKdxProg->isVisible();
    switch (PollState) {
    case 0:
        SendRequest(ReqStatusPoll(FJog->JogSpeed));
        PollState = 1;
        break;
    case 1:
        SendRequest(ReqAxisPoll(FJog->JogSpeed));
        PollState = userRegsShown ? 2 : editorShown ? 3 : 0;
        break;
    case 2: {
        uint16_t addresses[kUserRegCount];
        UserRegPollAddresses(addresses);
        SendRequest(ReqUserRegPoll(addresses));
        PollState = editorShown ? 3 : 0;
        break;
    }
    case 3: {
        uint8_t watch[kWatchListSize];
        WatchListBytes(watch);
        SendRequest(ReqWatchPoll(watch));
        PollState = 0;
        break;
    }
    default:
        PollState = 0;
        break;
    }
}
