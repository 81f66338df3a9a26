#include "controller/core/studiocore.h"

#include "common/byteorder.h"
#include "platform/hid.h"
#include "controller/core/replyack.h"
#include "controller/device/devconfigfile.h"
#include "controller/device/iopreview.h"
#include "controller/device/paramview.h"
#include "controller/device/settings.h"
#include "controller/link/ccomhid.h"
#include "controller/link/ccomserial.h"

#include <algorithm>
#include <cstring>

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
    connect(&link_, &TLinkCore::ReplyReceived, this, &StudioCore::HandleReply);
    connect(&link_, &TLinkCore::PollDue, this, &StudioCore::PollStep);
    connect(&link_, &TLinkCore::RequestNotAnswered, this, &StudioCore::RequestNotAnswered);
    connect(&link_, &TLinkCore::EmergencyNotAnswered, this, [this] {
        NoteReported(kCmdStop);
        ShowReport({RedReport::StopNotAnswered});
        emit EmergencyNotAnswered();
    });
    connect(&link_, &TLinkCore::LinkLost, this, &StudioCore::LinkLost);
    connect(&link_, &TLinkCore::LinkStateShown, this, [this](int state) {
        // The link is back: what a red report said of it is over.
        if (state == TLinkCore::kLinkConnected)
            EndReport();
        emit LinkStateShown(state);
    });
    connect(&link_, &TLinkCore::SearchStarted, this, &StudioCore::SearchStarted);
    connect(&link_, &TLinkCore::SearchChoice, this, &StudioCore::SearchChoice);
    connect(&link_, &TLinkCore::SearchProgress, this, &StudioCore::SearchProgress);
}

StudioCore::~StudioCore()
{
    link_.Halt();
    link_.SetTransports(nullptr, nullptr);
    hid_.reset();
    serial_.reset(); // closes the port
}

void StudioCore::Start()
{
    serial_ = std::make_unique<CComSerial>(57600);
    serial_->SetRxSize(67);
    serial_->OnReceive = [this](const char* data, int length) { link_.Receive(data, length); };
    hidController_ = std::make_unique<THidDeviceController>(DefaultHidBackend());
    hid_ = std::make_unique<CComHID>(hidController_.get());
    hid_->SetDeviceName(QStringLiteral("TQ5271"));
    hid_->OnReceive = [this](const char* data, int length) { link_.Receive(data, length); };
    link_.SetTransports(serial_.get(), hid_.get());

    link_.Start();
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

bool StudioCore::CommandDrives(DriveCommand command, uint8_t axisMask)
{
    return Send(ReqDriveCommand(CommandCode(command), axisMask));
}

bool StudioCore::SetDrives(SetCommand command, uint8_t axisMask, float value)
{
    return Send(ReqMotion(CommandCode(command), axisMask, value));
}

bool StudioCore::SimulateInputs(uint32_t mask) { return Send(ReqInputSimulation(mask)); }
bool StudioCore::SimulateOutputs(uint32_t mask) { return Send(ReqOutputSimulation(mask)); }
bool StudioCore::WriteUserRegister(const UserRegValue& value) { return Send(ReqUserRegWrite(value)); }

bool StudioCore::InputBeforeStop()
{
    if (stopInput_ == 0)
        return false;
    if (link_.Clock().NowMs() - stopTakenAtMs_ > kStopHoldsBackMs) {
        stopInput_ = 0;
        return false;
    }
    const uint64_t input = inputTime_ ? inputTime_() : 0;
    return input != 0 && StampsApart(input, stopInput_) <= 0;
}

bool StudioCore::EmergencyStop()
{
    // What the user gave before this STOP and reaches the program after it does not set the
    // drives moving. A STOP for an input older than the one remembered keeps that one.
    const uint64_t input = inputTime_ ? inputTime_() : 0;
    if (input != 0 && !InputBeforeStop()) {
        stopInput_ = input;
        stopTakenAtMs_ = link_.Clock().NowMs();
    }
    EndReport();
    ForgetReported(kCmdStop);
    // Dropped first: the port writes the queue's next frame as soon as the frame in progress
    // is out.
    link_.DropQueued(StopSupersedes);
    const Request stop = ReqEmergencyStop();
    if (!link_.SendEmergency(stop.bytes, stop.length)) {
        ShowReport({RedReport::StopNoLink});
        return false;
    }
    // A move still waiting for its answer is not sent again after the stop.
    link_.DropWaits(StopSupersedes);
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
    images_.Program = compiled.ProgramImage;
    images_.Positions = compiled.PositionImage;
    images_.Compiled = compiled.ProgramCompiled;
    images_.Stats = compiled.CompileStats;
}

void StudioCore::TakeProgramForUpload(const TProgramImage* fileProgram, const TPositionImage* filePositions,
                                      const TCompilerTables* compiled)
{
    if (fileProgram && filePositions) {
        images_.Program = *fileProgram;
        images_.Positions = *filePositions;
    } else if (compiled) {
        TakeCompiledProgram(*compiled);
    }
    images_.Compiled = 1;
    images_.Stats.InstructionCount = images_.Program.Count;
    images_.Stats.PositionCount = images_.Positions.Count;
}

sDeviceParam* StudioCore::ParamTable(int group, int channel) { return ParamChannel(device_, group, channel); }

bool StudioCore::CopyParamTable(int group, int from, int to) { return CopyParamChannel(device_, group, from, to); }

void StudioCore::StoreAxisConfig(int axis, const AxisConfigValues& values)
{
    if (axis >= 0 && axis < kAxisCount)
        ::StoreAxisConfig(device_.AxisParams[axis], values);
}

void StudioCore::ParamsToSettings() { ::ParamsToSettings(device_); }

void StudioCore::SettingsToParams() { ::SettingsToParams(device_); }

sProgStartSettings StudioCore::LoadConfigFile(const QString& fileName)
{
    return LoadDeviceConfigFile(fileName, device_);
}

void StudioCore::SetWatchEntry(int index, const WatchEntry& entry)
{
    if (index >= 0 && index < kWatchEntries)
        device_.WatchList[index] = entry;
}

int StudioCore::CapProcessorLoad() { return ::CapProcessorLoad(device_.DevStatus); }

void StudioCore::SendUploadFrame(const uint8_t* frame, int length) { link_.SendDataPaced(frame, length); }

void StudioCore::SetUploadRxSize(int size) { link_.Serial_SetRxSize(size); }

void StudioCore::TimerStarted(QTimer& timer) { link_.Clock().TimerStarted(timer); }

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
    for (const TLinkCore::PendingWait& w : link_.PendingWaits())
        waits.push_back({w.code, w.argument});
    return AnsweredWait(reply, waits, false) < 0 && AnsweredWait(reply, reported_, false) >= 0;
}

void StudioCore::SendRequest(const Request& r)
{
    if (r.kind != SendKind::Data)
        ForgetReported(r.Code());
    switch (r.kind) {
    case SendKind::Data: link_.SendData(r.bytes, r.length); break;
    case SendKind::DataAck: link_.SendDataAck(r.bytes, r.length); break;
    case SendKind::Cmd: link_.SendCmd(r.Code()); break;
    case SendKind::CmdNoAck: link_.SendCmdNoAck(r.Code()); break;
    case SendKind::CmdByte: link_.SendCmdByte(r.Code(), r.bytes[1]); break;
    case SendKind::CmdLong: link_.SendCmdLong(r.Code(), int32_t(ReadU32LE(r.bytes + 1))); break;
    }
}

// The read and write chains of the configuration: each reply stores its block and asks for
// the next one, so only one request is outstanding at a time. The chain state knows which
// chain runs, how far it has come and the wait of its request, so that a chain given up or
// stopped runs nothing more.

void StudioCore::SendChainRequest(const Request& request)
{
    // The chain knows its request's wait: when the link gives that one up, the chain is over.
    const unsigned armed = link_.WaitsArmed();
    SendRequest(request);
    if (link_.WaitsArmed() != armed)
        device_.SettingsChainState.NoteWait(link_.CurrentWaitGeneration());
}

void StudioCore::StartSettingsRead()
{
    EndReport();
    ReadSettings();
}

void StudioCore::ReadSettings()
{
    device_.SettingsChainState.Start(SettingsChain::Read);
    SendChainRequest(ReqReadAxisSettings(0));
}

void StudioCore::StartSettingsWrite()
{
    EndReport();
    device_.SettingsChainState.Start(SettingsChain::Write);
    SendChainRequest(ReqWriteAxisSettings(0, device_.AxisSettings[0]));
}

void StudioCore::Observe(DispatchStep step)
{
    if (dispatchObserver_)
        dispatchObserver_(step);
}

void StudioCore::HandleReply(const uint8_t* payload)
{
    // The views' message boxes run nested event loops in which further replies arrive.
    uint8_t p[kPayloadSize];
    std::memcpy(p, payload, kPayloadSize);
    const uint8_t code = p[0];
    SettingsChain& chain = device_.SettingsChainState;
    // Its wait was reported unanswered: what it would show or start now misleads, unless the
    // report is still shown: then the controller did it after all, and its text says so.
    if (Late(p)) {
        if (ReplyEndsReport(code, SettingsChain::None)) {
            EndReport();
            emit LateReplyShown(DecodeReply(p, true));
        }
        return;
    }

    // A chain step handled before comes again, or one of a chain that is over: its next step
    // must not run.
    const bool repeated = chain.Repeats(p);
    ReplyAcknowledgement ack(link_, p, repeated);

    uint16_t startedCrc = 0;
    SilentCompileResult compiled;
    SettingsChain::Kind chainEnded = SettingsChain::None;
    const StudioReply reply = DecodeReply(p, repeated);
    switch (code) {
    case kCmdDeviceInfo:
        device_.DevInfo = ReadDevInfo(p);
        // Over a COM port requests leave only once the link is online.
        if (link_.Status().serial && !link_.Status().online) {
            settingsReadPending_ = true;
        } else {
            settingsReadPending_ = false;
            ReadSettings();
        }
        break;
    case kCmdStatusPoll: device_.DevStatus.Assign(p + 1); break;
    case kCmdAxisPoll: device_.AxisStatus.Assign(p + 1); break;
    case kCmdUserRegPoll: {
        static_assert(UserRegSlots::kRows == kUserRegCount, "one slot a polled register");
        static_assert(1 + 4 * kUserRegCount <= kPayloadSize, "the slots fit the payload");
        UserRegSlots values;
        for (int i = 0; i < kUserRegCount; ++i)
            std::memcpy(values.slot[size_t(i)].data(), p + 1 + 4 * i, 4);
        emit UserRegValues(values);
        break;
    }
    case kCmdWatchPoll:
        ReplyWatchValues(p, device_.WatchValues);
        emit WatchValuesChanged();
        break;
    case kCmdReadAxisSettings:
    case kCmdReadInputSettings:
    case kCmdReadAnalogSettings:
    case kCmdReadCommSettings:
    case kCmdReadProgStartSettings:
        if (!repeated) {
            // The step stores the block; the views show it.
            const SettingsChain::Step step = chain.ReadStep(p, device_);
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
            const SettingsChain::Step step = chain.WriteStep(p, device_);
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
        if (silentCompile_)
            compiled = silentCompile_();
        if (compiled.haveProgram && compiled.clean)
            programCrc_ = compiled.crc;
        break;
    default: break;
    }
    // The same operation done later ends its red report; its own text then replaces it.
    if (!repeated && ReplyEndsReport(code, chainEnded))
        EndReport();
    emit ReplyHandled(reply);

    emit UploadReply(DecodeUploadAnswer(p));
    Observe(DispatchStep::UploadHandOff);

    if (ack.Finish())
        Observe(DispatchStep::AckWaitEnded);

    emit ReplyFinished(reply);
    if (code == kCmdProgramStart && compiled.haveProgram && startedCrc != uint16_t(programCrc_))
        emit StartedProgramDiffers();
}

StudioReply StudioCore::DecodeReply(const uint8_t* p, bool repeated)
{
    using Kind = StudioReply::Kind;
    using Block = StudioReply::Block;
    StudioReply reply;
    reply.repeated = repeated;
    reply.statusKey = ReplyStatusKey(p[0], p[1]);
    auto settings = [&reply](Kind kind, Block block) {
        reply.kind = kind;
        reply.block = block;
    };
    switch (p[0]) {
    case kCmdDeviceInfo: reply.kind = Kind::DeviceInfo; break;
    case kCmdStatusPoll:
    case kCmdAxisPoll:
    case kCmdUserRegPoll:
    case kCmdWatchPoll: reply.kind = Kind::Poll; break;
    case kCmdProgramStart: reply.kind = Kind::ProgramStart; break;
    case kCmdReadAxisSettings: settings(Kind::SettingsRead, Block::Axis); break;
    case kCmdReadInputSettings: settings(Kind::SettingsRead, Block::Input); break;
    case kCmdReadAnalogSettings: settings(Kind::SettingsRead, Block::Analog); break;
    case kCmdReadCommSettings: settings(Kind::SettingsRead, Block::Comm); break;
    case kCmdReadProgStartSettings:
        settings(Kind::SettingsRead, Block::ProgStart);
        reply.progStart = ReplyProgStartSettings(p);
        break;
    case kCmdWriteAxisSettings: settings(Kind::SettingsWrite, Block::Axis); break;
    case kCmdWriteInputSettings: settings(Kind::SettingsWrite, Block::Input); break;
    case kCmdWriteAnalogSettings: settings(Kind::SettingsWrite, Block::Analog); break;
    case kCmdWriteCommSettings: settings(Kind::SettingsWrite, Block::Comm); break;
    case kCmdWriteProgStartSettings: settings(Kind::SettingsWrite, Block::ProgStart); break;
    case kCmdFactoryRestore: reply.kind = Kind::FactoryRestore; break;
    case kCmdRamp:
        reply.kind = Kind::RampSet;
        reply.axisMask = ReplyAxisMask(p);
        break;
    case kCmdSpeedAbsolute:
    case kCmdSpeedRelative:
    case kCmdHoming:
        reply.kind = Kind::MotionSet;
        reply.axisMask = ReplyAxisMask(p);
        break;
    case kCmdStop: reply.kind = Kind::Stopped; break;
    default: break;
    }
    return reply;
}

void StudioCore::RequestNotAnswered(uint8_t code, unsigned generation)
{
    // Only the chain whose request it was is over; its late replies run nothing.
    SettingsChain::Kind stopped = SettingsChain::None;
    if (device_.SettingsChainState.OwnsWait(generation))
        stopped = device_.SettingsChainState.Stop();
    NoteReported(code);
    ShowReport({RedReport::NotAnswered, code, uint8_t(stopped)});
    emit RequestUnanswered(code, stopped);
}

void StudioCore::LinkLost()
{
    const SettingsChain::Kind chain = device_.SettingsChainState.Stop();
    if (chain != SettingsChain::None) {
        ShowReport({RedReport::ChainNotFinished, 0, uint8_t(chain)});
        emit ChainNotFinished(chain);
    }
}

void StudioCore::PollStep()
{
    if (settingsReadPending_ && link_.Status().online) {
        settingsReadPending_ = false;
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
    switch (pollState_) {
    case 0:
        SendRequest(ReqStatusPoll(jog));
        pollState_ = 1;
        break;
    case 1:
        SendRequest(ReqAxisPoll(jog));
        pollState_ = userRegsShown ? 2 : editorShown ? 3 : 0;
        break;
    case 2: {
        uint16_t addresses[kUserRegCount] = {};
        if (views_)
            views_->UserRegPollAddresses(addresses);
        SendRequest(ReqUserRegPoll(addresses));
        pollState_ = editorShown ? 3 : 0;
        break;
    }
    case 3: {
        uint8_t watch[kWatchListSize];
        WatchListBytes(device_.WatchList, watch);
        SendRequest(ReqWatchPoll(watch));
        pollState_ = 0;
        break;
    }
    default: pollState_ = 0; break;
    }
}
