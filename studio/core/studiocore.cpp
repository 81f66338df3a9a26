#include "studio/core/studiocore.h"

#include "common/byteorder.h"
#include "platform/hid.h"
#include "studio/core/replyack.h"
#include "studio/device/manualcommands.h"
#include "studio/device/settings.h"
#include "studio/link/ccomhid.h"
#include "studio/link/ccomserial.h"

#include <algorithm>
#include <cstring>

StudioCore* Studio = nullptr;

namespace {
// The window system counts its time stamps in milliseconds in 32 bits: they are compared
// across a wrap of that count.
int32_t StampsApart(uint64_t later, uint64_t earlier) { return int32_t(uint32_t(later) - uint32_t(earlier)); }
// Inputs given before a STOP reach the program within moments of it (queued behind it, held by
// the window manager); after this long the STOP holds nothing back any more.
constexpr int64_t kStopHoldsBackMs = 60000;
} // namespace

StudioCore::StudioCore(QObject* parent)
    : QObject(parent)
{
    connect(&Link, &TLinkCore::ReplyReceived, this, &StudioCore::HandleReply);
    connect(&Link, &TLinkCore::PollDue, this, &StudioCore::PollStep);
    connect(&Link, &TLinkCore::RequestNotAnswered, this, &StudioCore::RequestNotAnswered);
    connect(&Link, &TLinkCore::EmergencyNotAnswered, this, [this] {
        NoteReported(kCmdStop);
        ShowReport({RedReport::StopNotAnswered});
        emit EmergencyNotAnswered();
    });
    connect(&Link, &TLinkCore::LinkLost, this, &StudioCore::LinkLost);
    connect(&Link, &TLinkCore::LinkStateShown, this, [this](int state) {
        // The link is back: what a red report said of it is over.
        if (state == TLinkCore::kLinkConnected)
            EndReport();
        emit LinkStateShown(state);
    });
    connect(&Link, &TLinkCore::SearchStarted, this, &StudioCore::SearchStarted);
    connect(&Link, &TLinkCore::SearchChoice, this, &StudioCore::SearchChoice);
    connect(&Link, &TLinkCore::SearchProgress, this, &StudioCore::SearchProgress);
}

StudioCore::~StudioCore()
{
    Link.Halt();
    Link.SetTransports(nullptr, nullptr);
    hid_.reset();
    serial_.reset(); // closes the port
}

void StudioCore::Start()
{
    serial_ = std::make_unique<CComSerial>(57600);
    serial_->SetRxSize(67);
    serial_->OnReceive = [this](const char* data, int length) { Link.Receive(data, length); };
    hidController_ = std::make_unique<THidDeviceController>(DefaultHidBackend());
    hid_ = std::make_unique<CComHID>(hidController_.get());
    hid_->SetDeviceName(QStringLiteral("TQ5271"));
    hid_->OnReceive = [this](const char* data, int length) { Link.Receive(data, length); };
    Link.SetTransports(serial_.get(), hid_.get());

    Link.Start();
}

bool StudioCore::Send(const Request& r)
{
    if (StopSupersedes(r.Code()) && InputBeforeStop()) {
        ShowReport({RedReport::GivenBeforeStop, r.Code()});
        return false;
    }
    EndReport();
    SendRequest(r);
    return true;
}

bool StudioCore::InputBeforeStop()
{
    if (stopInput_ == 0)
        return false;
    if (Link.Clock().NowMs() - stopTakenAtMs_ > kStopHoldsBackMs) {
        stopInput_ = 0;
        return false;
    }
    const uint64_t input = InputTime ? InputTime() : 0;
    return input != 0 && StampsApart(input, stopInput_) <= 0;
}

bool StudioCore::EmergencyStop()
{
    // What the user gave before this STOP and reaches the program after it does not set the
    // drives moving. A STOP for an input older than the one remembered keeps that one.
    const uint64_t input = InputTime ? InputTime() : 0;
    if (input != 0 && !InputBeforeStop()) {
        stopInput_ = input;
        stopTakenAtMs_ = Link.Clock().NowMs();
    }
    EndReport();
    ForgetReported(kCmdStop);
    // Dropped first: the port writes the queue's next frame as soon as the frame in progress
    // is out.
    Link.DropQueued(StopSupersedes);
    const Request stop = ReqEmergencyStop();
    if (!Link.SendEmergency(stop.bytes, stop.length)) {
        ShowReport({RedReport::StopNoLink});
        return false;
    }
    // A move still waiting for its answer is not sent again after the stop.
    Link.DropWaits(StopSupersedes);
    return true;
}

void StudioCore::ShowReport(const RedReport& report)
{
    report_ = report;
    emit ReportChanged();
}

void StudioCore::EndReport()
{
    if (report_.kind == RedReport::None)
        return;
    report_ = RedReport();
    emit ReportChanged();
}

bool StudioCore::ReplyEndsReport(uint8_t code, SettingsChain::Kind chainEnded) const
{
    switch (report_.kind) {
    case RedReport::StopNotAnswered: return code == kCmdStop;
    case RedReport::NotAnswered:
        // A step of a chain that was stopped does not finish it: only a whole chain does.
        return report_.chain == SettingsChain::None ? code == report_.code : chainEnded == report_.chain;
    case RedReport::ChainNotFinished: return chainEnded == report_.chain;
    default: return false;
    }
}

void StudioCore::TakeCompiledProgram(const TCompilerTables& compiled)
{
    Images.Program = compiled.ProgramImage;
    Images.Positions = compiled.PositionImage;
    Images.Compiled = compiled.ProgramCompiled;
    Images.Stats = compiled.CompileStats;
}

void StudioCore::SendUploadFrame(const uint8_t* frame, int length) { Link.SendDataPaced(frame, length); }

void StudioCore::SetUploadRxSize(int size) { Link.Serial_SetRxSize(size); }

void StudioCore::TimerStarted(QTimer& timer) { Link.Clock().TimerStarted(timer); }

void StudioCore::NoteReported(uint8_t code)
{
    reported_.push_back({code, 0});
    if (reported_.size() > kMaxReported)
        reported_.erase(reported_.begin());
}

void StudioCore::ForgetReported(uint8_t code)
{
    reported_.erase(
        std::remove_if(reported_.begin(), reported_.end(), [code](const WaitingRequest& w) { return w.code == code; }),
        reported_.end());
}

bool StudioCore::Late(const uint8_t* reply)
{
    if (reported_.empty())
        return false;
    std::vector<WaitingRequest> waits;
    for (const TLinkCore::PendingWait& w : Link.PendingWaits())
        waits.push_back({w.code, w.argument});
    return AnsweredWait(reply, waits, false) < 0 && AnsweredWait(reply, reported_, false) >= 0;
}

void StudioCore::SendRequest(const Request& r)
{
    if (r.kind != SendKind::Data)
        ForgetReported(r.Code());
    switch (r.kind) {
    case SendKind::Data: Link.SendData(r.bytes, r.length); break;
    case SendKind::DataAck: Link.SendDataAck(r.bytes, r.length); break;
    case SendKind::Cmd: Link.SendCmd(r.Code()); break;
    case SendKind::CmdNoAck: Link.SendCmdNoAck(r.Code()); break;
    case SendKind::CmdByte: Link.SendCmdByte(r.Code(), r.bytes[1]); break;
    case SendKind::CmdLong: Link.SendCmdLong(r.Code(), int32_t(ReadU32LE(r.bytes + 1))); break;
    }
}

// The read and write chains of the configuration: each reply stores its block and asks for
// the next one, so only one request is outstanding at a time. The chain state knows which
// chain runs, how far it has come and the wait of its request, so that a chain given up or
// stopped runs nothing more.

void StudioCore::SendChainRequest(const Request& request)
{
    // The chain knows its request's wait: when the link gives that one up, the chain is over.
    const unsigned armed = Link.WaitsArmed();
    SendRequest(request);
    if (Link.WaitsArmed() != armed)
        Device.SettingsChainState.NoteWait(Link.CurrentWaitGeneration());
}

void StudioCore::StartSettingsRead()
{
    EndReport();
    ReadSettings();
}

void StudioCore::ReadSettings()
{
    Device.SettingsChainState.Start(SettingsChain::Read);
    SendChainRequest(ReqReadAxisSettings(0));
}

void StudioCore::StartSettingsWrite()
{
    EndReport();
    Device.SettingsChainState.Start(SettingsChain::Write);
    SendChainRequest(ReqWriteAxisSettings(0, Device.AxisSettings[0]));
}

void StudioCore::Observe(DispatchStep step)
{
    if (DispatchObserver)
        DispatchObserver(step);
}

void StudioCore::HandleReply(const uint8_t* payload)
{
    // The views' message boxes run nested event loops in which further replies arrive.
    uint8_t p[kPayloadSize];
    std::memcpy(p, payload, kPayloadSize);
    const uint8_t code = p[0];
    SettingsChain& chain = Device.SettingsChainState;
    // Its wait was reported unanswered: what it would show or start now misleads, unless the
    // report is still shown: then the controller did it after all, and its text says so.
    if (Late(p)) {
        if (ReplyEndsReport(code, SettingsChain::None)) {
            EndReport();
            emit LateReplyShown(p);
        }
        return;
    }

    // A chain step handled before comes again, or one of a chain that is over: its next step
    // must not run.
    const bool repeated = chain.Repeats(p);
    ReplyAcknowledgement ack(Link, p, repeated);

    uint16_t startedCrc = 0;
    SilentCompileResult compiled;
    SettingsChain::Kind chainEnded = SettingsChain::None;
    switch (code) {
    case kCmdDeviceInfo:
        Device.DevInfo = ReadDevInfo(p);
        // Over a COM port requests leave only once the link is online.
        if (Link.Status().serial && !Link.Status().online) {
            SettingsReadPending = true;
        } else {
            SettingsReadPending = false;
            ReadSettings();
        }
        break;
    case kCmdStatusPoll: Device.DevStatus.Assign(p + 1); break;
    case kCmdAxisPoll: Device.AxisStatus.Assign(p + 1); break;
    case kCmdUserRegPoll: emit UserRegValues(p + 1); break;
    case kCmdWatchPoll:
        ReplyWatchValues(p, Device.WatchValues);
        emit WatchValuesChanged();
        break;
    case kCmdReadAxisSettings:
    case kCmdReadInputSettings:
    case kCmdReadAnalogSettings:
    case kCmdReadCommSettings:
    case kCmdReadProgStartSettings:
        if (!repeated) {
            // The step stores the block; the views show it.
            const SettingsChain::Step step = chain.ReadStep(p, Device);
            if (step.hasNext)
                SendChainRequest(step.next);
            if (step.finished)
                chainEnded = SettingsChain::Read;
        }
        break;
    case kCmdWriteAxisSettings:
    case kCmdWriteInputSettings:
    case kCmdWriteAnalogSettings:
    case kCmdWriteCommSettings:
    case kCmdWriteProgStartSettings:
        if (!repeated) {
            const SettingsChain::Step step = chain.WriteStep(p, Device);
            if (step.hasNext)
                SendChainRequest(step.next);
            if (step.finished && code != kCmdWriteProgStartSettings) // that one stands alone
                chainEnded = SettingsChain::Write;
        }
        break;
    case kCmdFactoryRestore:
        if (!repeated) {
            ReadSettings(); // the restored values are read back and shown
            chain.NoteRestore();
        }
        break;
    case kCmdProgramStart:
        startedCrc = ReplyStartedChecksum(p);
        if (SilentCompile)
            compiled = SilentCompile();
        if (compiled.haveProgram && compiled.clean)
            ProgramCrc = compiled.crc;
        break;
    default: break;
    }
    // The same operation done later ends its red report; its own text then replaces it.
    if (!repeated && ReplyEndsReport(code, chainEnded))
        EndReport();
    emit ReplyHandled(p, repeated);

    emit UploadReply(p);
    Observe(DispatchStep::UploadHandOff);

    if (ack.Finish())
        Observe(DispatchStep::AckWaitEnded);

    emit ReplyFinished(p, repeated);
    if (code == kCmdProgramStart && compiled.haveProgram && startedCrc != uint16_t(ProgramCrc))
        emit StartedProgramDiffers();
}

void StudioCore::RequestNotAnswered(uint8_t code, unsigned generation)
{
    // Only the chain whose request it was is over; its late replies run nothing.
    SettingsChain::Kind stopped = SettingsChain::None;
    if (Device.SettingsChainState.OwnsWait(generation))
        stopped = Device.SettingsChainState.Stop();
    NoteReported(code);
    ShowReport({RedReport::NotAnswered, code, uint8_t(stopped)});
    emit RequestUnanswered(code, stopped);
}

void StudioCore::LinkLost()
{
    const SettingsChain::Kind chain = Device.SettingsChainState.Stop();
    if (chain != SettingsChain::None) {
        ShowReport({RedReport::ChainNotFinished, 0, uint8_t(chain)});
        emit ChainNotFinished(chain);
    }
}

void StudioCore::PollStep()
{
    if (SettingsReadPending && Link.Status().online) {
        SettingsReadPending = false;
        ReadSettings();
        return;
    }
    int16_t jog[4] = {0, 0, 0, 0};
    bool userRegsShown = false;
    bool editorShown = false;
    if (views_) {
        views_->JogSpeeds(jog);
        userRegsShown = views_->UserRegsShown();
        editorShown = views_->EditorShown();
    }
    switch (PollState) {
    case 0:
        SendRequest(ReqStatusPoll(jog));
        PollState = 1;
        break;
    case 1:
        SendRequest(ReqAxisPoll(jog));
        PollState = userRegsShown ? 2 : editorShown ? 3 : 0;
        break;
    case 2: {
        uint16_t addresses[kUserRegCount] = {};
        if (views_)
            views_->UserRegPollAddresses(addresses);
        SendRequest(ReqUserRegPoll(addresses));
        PollState = editorShown ? 3 : 0;
        break;
    }
    case 3: {
        uint8_t watch[kWatchListSize];
        WatchListBytes(Device.WatchList, watch);
        SendRequest(ReqWatchPoll(watch));
        PollState = 0;
        break;
    }
    default: PollState = 0; break;
    }
}
