#pragma once
#include "controller/core/studioreply.h"
#include "controller/device/axiscalc.h"
#include "controller/device/commands.h"
#include "controller/device/devicerecords.h"
#include "controller/device/dispatchrules.h"
#include "controller/device/programcheck.h"
#include "controller/link/linkcore.h"
#include "language/compiler.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CComHID;
class CComSerial;
class THidDeviceController;

// What the poll asks of the windows, without knowing them.
class IStudioViews {
public:
    virtual ~IStudioViews() = default;
    // The jog speeds the status and axis polls carry, M1 first.
    virtual void JogSpeeds(int16_t out[4]) const = 0;
    // The user-register page is the one shown: its registers are polled.
    virtual bool UserRegsShown() const = 0;
    // The program editor is shown: its watch list is polled.
    virtual bool EditorShown() const = 0;
    // The fifteen addresses of the user-register poll, row 1 first.
    virtual void UserRegPollAddresses(uint16_t out[kUserRegCount]) = 0;
};

// Steps of the dispatcher that tests watch: the reply handed to the upload, and the end of a
// command's acknowledgement wait.
enum class DispatchStep { UploadHandOff, AckWaitEnded };

// The program and positions an upload sends, the core's own: the main window puts a loaded
// program file here, the editor its compiled program as it opens the upload window.
struct UploadImages {
    TProgramImage Program;
    TPositionImage Positions;
    uint8_t Compiled = 0; // 1: Program is a compiled program, fit to send
    TCompileStats Stats;
};

// A red report of the status line: something the user asked for did not happen. It stays
// until the user's next command, a newer red report, the link coming back, or the same
// operation succeeding later.
struct RedReport {
    enum Kind : uint8_t {
        None,
        StopNoLink,       // the STOP did not leave: there is no link
        StopNotAnswered,  // the STOP was not acknowledged
        NotAnswered,      // request `code` was not answered; `chain`: the settings chain it stopped
        ChainNotFinished, // settings chain `chain` stopped because the link went
        GivenBeforeStop,  // request `code` would set the drives moving for an input given before the STOP
    };
    Kind kind = None;
    uint8_t code = 0;
    uint8_t chain = 0; // SettingsChain::Kind
};

// The studio without windows: the link and its transports, what the controller told, the
// settings chains, the poll rotation and the reply dispatch. The windows are its views: they
// send through it, read its records and draw what its signals tell.
class StudioCore : public QObject {
    Q_OBJECT
public:
    explicit StudioCore(QObject* parent = nullptr);
    ~StudioCore() override;

    // The program's transports (the COM port and USB) and the link's own timers: the
    // connection check and the search steps. A test over a fake port goes without.
    void Start();
    void SetViews(IStudioViews* views) { views_ = views; }

    // The link, for its transports and its observers; windows use the core's operations.
    TLinkCore& Link() { return link_; }
    const TLinkCore& Link() const { return link_; }
    // What the controller told, the watch list and the settings, as the core holds them.
    const DeviceRecords& Records() const { return device_; }
    // What an upload sends.
    const UploadImages& Images() const { return images_; }
    // The editor's compiled program and positions become what an upload sends.
    void TakeCompiledProgram(const TCompilerTables& compiled);
    // What the user uploads from the main window: a loaded program file's images, or without
    // one the editor's last compile (when there is an editor), sent whatever the compile said.
    void TakeProgramForUpload(const TProgramImage* fileProgram, const TPositionImage* filePositions,
                              const TCompilerTables* compiled);

    // The configuration's parameter tables as the configuration page and its dialogs edit
    // them: a channel's table (null for none), a channel copied onto another, the axis
    // dialog's values, and the tables turned into the settings blocks (throws on a text that
    // is no number) and back.
    sDeviceParam* ParamTable(int group, int channel);
    bool CopyParamTable(int group, int from, int to);
    void StoreAxisConfig(int axis, const AxisConfigValues& values);
    void ParamsToSettings();
    void SettingsToParams();
    // The status block's processor load, capped to what the gauge shows and stored so.
    int CapProcessorLoad();
    // A configuration file read into the settings blocks and tables; its program start settings.
    sProgStartSettings LoadConfigFile(const QString& fileName);
    // The editor's watch list: entry `index` (0-based) is polled from now on.
    void SetWatchEntry(int index, const WatchEntry& entry);

    // A request of the user's (a window's control): handed to the link's sender of its
    // kind. A red report is over with it. A request that would set the drives moving
    // (StopSupersedes) for an input given at or before the last STOP's is not sent: said in
    // red, false.
    bool Send(const Request& request);
    // The user's requests that windows start by name, each sent as Send does.
    bool SetRamp(uint8_t axisMask, float targetSpeed, float acceleration, float deceleration)
    {
        return Send(ReqRamp(axisMask, targetSpeed, acceleration, deceleration));
    }
    bool WriteProgStartSettings(const sProgStartSettings& settings)
    {
        return Send(ReqWriteProgStartSettings(settings));
    }
    bool RestoreFactorySettings() { return Send(ReqFactoryRestore()); }
    bool StartProgram(uint8_t programBank, uint8_t positionBank)
    {
        return Send(ReqProgramStart(programBank, positionBank));
    }
    bool PauseProgram() { return Send(ReqProgramPause()); }
    bool StopProgram() { return Send(ReqProgramStop()); }
    bool StepNext() { return Send(ReqStepNext()); }
    bool StepBack() { return Send(ReqStepBack()); }
    bool SetBreakpoint(uint32_t instruction) { return Send(ReqBreakpoint(instruction)); }
    bool ClearBreakpoint() { return Send(ReqClearBreakpoint()); }
    // The manual page's drive and set buttons for the drives of the mask (bit k: M(k+1)).
    bool CommandDrives(DriveCommand command, uint8_t axisMask);
    bool SetDrives(SetCommand command, uint8_t axisMask, float value);
    // The I/O preview's simulation: the whole mask of forced inputs (bit k: IN(k+1)) or
    // outputs (bit 7: OUT1 ... bit 0: OUT8).
    bool SimulateInputs(uint32_t mask);
    bool SimulateOutputs(uint32_t mask);
    // A user-register row's value written to its register.
    bool WriteUserRegister(const UserRegValue& value);
    // The emergency stop, from the top-bar button and the STOP key alike: it leaves at once,
    // ahead of any frame queued; the frames still queued and the waits of what would set the
    // drives moving again after it (StopSupersedes) are dropped. False without a link (said
    // in red).
    bool EmergencyStop();
    // The window system's time stamp (ms) of the user's input being handled, 0 when none is
    // or it has none; the windows hand it over. The STOP is taken in the order the user gave
    // the inputs, not in the order they reach the program: a click given before the STOP key
    // can come after it (queued behind it, or held by the window manager).
    void SetInputTime(std::function<uint64_t()> inputTime) { inputTime_ = std::move(inputTime); }
    // The red report shown, None when there is none.
    const RedReport& Report() const { return report_; }
    // The upload's frames, which it resends itself, and the read block its replies need.
    void SendUploadFrame(const uint8_t* frame, int length);
    void SetUploadRxSize(int size);
    // A window's timer (re)started: it runs on the link's clock (a test's virtual one).
    void TimerStarted(QTimer& timer);
    bool Online() const { return link_.Status().online; }
    // The connection dialog's link: its choices, connect and disconnect, the port search, and
    // what the link is doing.
    void ConfigureLink(const QStringList& ports, const QList<int>& bauds, bool serial)
    {
        link_.Configure(ports, bauds, serial);
    }
    void Connect(bool serial, const QString& portName, int baud) { link_.Connect(serial, portName, baud); }
    void Disconnect() { link_.Disconnect(); }
    void StartSearch() { link_.StartSearch(); }
    TLinkCore::LinkStatus LinkStatus() const { return link_.Status(); }
    bool Connected() const { return link_.Status().state == TLinkCore::kLinkConnected; }

    // The settings chains, as the user starts them. A write sends the blocks as they are.
    void StartSettingsRead();
    void StartSettingsWrite();
    // A request of a settings chain, its wait noted by the chain.
    void SendChainRequest(const Request& request);

    // One received payload (copied into a zero-filled 63-byte buffer).
    void HandleReply(const uint8_t* payload);
    // One poll request of the rotation; the link's poll tick calls it.
    void PollStep();
    // The link gave up a request's wait: a settings chain whose request it was is over.
    void RequestNotAnswered(uint8_t code, unsigned generation);
    // The link went: a settings chain under way is over.
    void LinkLost();

    // The next request of the poll rotation (0 status, 1 axes, 2 user registers, 3 watch).
    uint8_t PollState() const { return pollState_; }
    // A device-information reply came before the COM link was online: the settings read it
    // starts goes out with the first poll once the link is online.
    bool SettingsReadPending() const { return settingsReadPending_; }
    // The checksum of the editor's text when the program was last started.
    int ProgramCrc() const { return programCrc_; }

    // The editor's text compiled without touching anything; unset: there is no program.
    void SetSilentCompiler(SilentCompiler compiler) { silentCompile_ = std::move(compiler); }
    // Tests watch the dispatcher's steps.
    void SetDispatchObserver(std::function<void(DispatchStep)> observer) { dispatchObserver_ = std::move(observer); }

signals:
    // The link's state to show, and the port search (TLinkCore's signals of the same names).
    void LinkStateShown(int state);
    void SearchStarted(int ports);
    void SearchChoice(int portIndex, int baudIndex);
    void SearchProgress(int value);
    // The red report (Report()) began, changed or is over.
    void ReportChanged();
    // A reply that came late for the red report it ends: only its text is shown.
    void LateReplyShown(const StudioReply& reply);
    // A reply's records are stored and its chain step has run: the windows draw it.
    // `repeated`: a settings chain step handled before.
    void ReplyHandled(const StudioReply& reply);
    // Every reply, as the upload under way reads it.
    void UploadReply(const UploadAnswer& answer);
    // After the reply's acknowledgement: what is said in message boxes.
    void ReplyFinished(const StudioReply& reply);
    // The controller started a program other than the editor's text.
    void StartedProgramDiffers();
    // The register slots of the user-register poll.
    void UserRegValues(const UserRegSlots& values);
    // The watch poll's values are in Records().WatchValues.
    void WatchValuesChanged();
    // A request was not answered; `chain` is the settings chain it stopped (SettingsChain::Kind).
    void RequestUnanswered(uint8_t code, int chain);
    void EmergencyNotAnswered();
    // A settings chain under way stopped because the link went.
    void ChainNotFinished(int chain);

private:
    friend struct StudioCoreTestAccess;
    void Observe(DispatchStep step);
    // What a reply tells the windows.
    static StudioReply DecodeReply(const uint8_t* payload, bool repeated);
    // Every request leaves here: a request sent anew is answered again.
    void SendRequest(const Request& request);
    void ReadSettings();
    // A reply that answers no request waiting but one whose wait was reported as unanswered:
    // it comes late and runs nothing.
    bool Late(const uint8_t* reply);
    void NoteReported(uint8_t code);
    void ForgetReported(uint8_t code);
    void ShowReport(const RedReport& report);
    void EndReport();
    // The red report ends with this reply (that of the request not answered, the end of the
    // settings chain it stopped). `chainEnded`: the reply ends a settings chain of that kind.
    bool ReplyEndsReport(uint8_t code, SettingsChain::Kind chainEnded) const;
    // The input being handled was given at or before the last STOP's.
    bool InputBeforeStop();

    RedReport report_;
    // The time stamp of the input of the last STOP (0: none) and when, on the link's clock,
    // it was taken.
    uint64_t stopInput_ = 0;
    int64_t stopTakenAtMs_ = 0;

    // The requests reported as unanswered, oldest first; bounded.
    std::vector<WaitingRequest> reported_;
    static constexpr size_t kMaxReported = 8;

    TLinkCore link_{nullptr, nullptr};
    DeviceRecords device_;
    UploadImages images_;
    uint8_t pollState_ = 0;
    bool settingsReadPending_ = false;
    int programCrc_ = 0;
    SilentCompiler silentCompile_;
    std::function<void(DispatchStep)> dispatchObserver_;
    std::function<uint64_t()> inputTime_;

    IStudioViews* views_ = nullptr;
    std::unique_ptr<THidDeviceController> hidController_;
    std::unique_ptr<CComSerial> serial_;
    std::unique_ptr<CComHID> hid_;
};
