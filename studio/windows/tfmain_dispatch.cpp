#include "studio/windows/replydispatch.h"

#include "common/numtext.h"
#include "editor/tfkdxprog.h"
#include "editor/tformupload.h"
#include "platform/colors.h"
#include "platform/msgbox.h"
#include "platform/timers.h"
#include "studio/device/commands.h"
#include "studio/link/sendrequest.h"
#include "studio/device/devinfo.h"
#include "studio/device/devstatus.h"
#include "studio/device/programcheck.h"
#include "studio/device/watch.h"
#include "studio/link/tformcom.h"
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

void EndAckWait()
{
    FormCom->Serial_DevAcked();
    Observe(DispatchStep::AckWaitEnded);
}

// The status-line text of the replies that only report.
const char* StatusKey(uint8_t code)
{
    switch (code) {
    case kCmdInputSimulation: return "IDS_187";
    case kCmdOutputSimulation: return "IDS_188";
    case kCmdUserRegWrite: return "IDS_189";
    case kCmdEnableOn: return "IDS_172";
    case kCmdEnableOff: return "IDS_173";
    case kCmdStop: return "IDS_174";
    case kCmdPositionReset: return "IDS_175";
    case kCmdMoveRelative: return "IDS_180";
    case kCmdMoveAbsolute: return "IDS_181";
    case kCmdSpeedAbsolute: return "IDS_182";
    case kCmdSpeedRelative: return "IDS_184";
    case kCmdHoming: return "IDS_186";
    default: return nullptr;
    }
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
        SettingsReadReply(p);
        break;
    case kCmdWriteAxisSettings:
    case kCmdWriteInputSettings:
    case kCmdWriteAnalogSettings:
    case kCmdWriteCommSettings:
    case kCmdWriteProgStartSettings:
        SettingsWriteReply(p);
        break;
    case kCmdFactoryRestore:
        FactoryRestoredReply(p);
        break;
    case kCmdRamp: {
        const uint8_t m = ReplyAxisMask(p);
        if (m) {
            SetStatus(text("IDS_177") + AxesText(m));
            SetWidgetColor(Edit_currVdest, uint32_t(clError));
        } else {
            SetStatus(text("IDS_176"));
        }
        break;
    }
    case kCmdSpeedAbsolute:
    case kCmdSpeedRelative:
    case kCmdHoming: {
        const uint8_t m = ReplyAxisMask(p);
        SetStatus(m ? text("IDS_183") + AxesText(m) : text(StatusKey(code)));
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
        if (const char* key = StatusKey(code))
            SetStatus(text(key));
        break;
    }

    FormUpload->HandleReply(p);
    Observe(DispatchStep::UploadHandOff);

    if (IsAckClassReply(code)) {
        if (!FormCom->TimerReadData.isActive()) {
            EndAckWait();
            SwitchOn(FormCom->TimerReadData);
        } else if (code == FormCom->AckWaitCode) {
            // Polling already runs again, but this is the command's own answer: without
            // ending the wait the command would be resent and run a second time.
            EndAckWait();
        }
    }

    if (code == kCmdDeviceInfo && !(DevInfo.FirmwareVersion >= 1.22f))
        AppMessageBox(text("IDS_170"), text("IDS_171"), MB_OK | MB_ICONWARNING, this);
    if (code == kCmdReadProgStartSettings || code == kCmdWriteCommSettings || code == kCmdWriteProgStartSettings)
        SettingsReplyBox(p);
    if (code == kCmdProgramStart && compiled.haveProgram && startedCrc != uint16_t(ProgramCrc))
        AppMessageBox(text("IDS_202"), text("IDS_203"), MB_OK | MB_ICONINFORMATION, this);
    if (code == kCmdFactoryRestore)
        SettingsReplyBox(p);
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
