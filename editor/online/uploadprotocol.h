#pragma once
// The program upload protocol without a window: the start and record frames, the
// controller's requests by index, resends, give-up, the end paths and the progress.
// The upload window (TFormUpload) is its view; tests record what it shows and sends.
#include "controller/core/studioreply.h"
#include "language/compiler.h"
#include "language/positions.h"

#include <QString>
#include <QTime>
#include <cstdint>

// Log text colours (0xBBGGRR).
enum : uint32_t {
    kUploadTextNormal = 0x000000,
    kUploadTextOk = 0x0CB636,
    kUploadTextError = 0x667CFD,
};

enum : uint8_t { kUploadProgramCode = 0xBC, kUploadPositionCode = 0xBD };
enum : uint16_t { kUploadDone = 0xFFFF, kUploadRejected = 0xFFFE };

// Serial receive block: one 7-byte frame around a 3-byte reply during record frames.
constexpr int kRxBlockRecord = 7;
constexpr int kRxBlockNormal = 67;
constexpr int kUploadGaugeMax = 100;
// Expiries of the resend timer after which the transfer is given up (a frame goes out at
// most 11 times).
constexpr int kUploadMaxTimeouts = 10;
constexpr int kProgramStartFrameSize = 7;
constexpr int kProgramRecordFrameSize = 4 + kRecordSize;          // 20
constexpr int kPositionRecordFrameSize = 4 + kPositionRecordSize; // 22

enum class UploadTimer { Timeout, StartPosUpload, AutoClose };

// What the protocol needs of the window and of the connection object.
class IUploadView {
public:
    virtual ~IUploadView() = default;
    // Link.
    virtual bool Online() const = 0;
    virtual float FirmwareVersion() const = 0;
    // The acknowledged sender (stops polling); the protocol resends on its own.
    virtual void SendDataAck(const uint8_t* frame, int length) = 0;
    virtual void SetRxSize(int size) = 0;
    // Window.
    virtual bool SendProgramChecked() const = 0;
    virtual bool SendPosChecked() const = 0;
    // Item indexes of the editor's bank choosers; -1 when nothing is chosen.
    virtual int ProgramBankIndex() const = 0;
    virtual int PositionBankIndex() const = 0;
    // Message text of the window's table (IDS_<n>), active language.
    virtual QString Text(const char* key) const = 0;
    virtual void ClearLog() = 0;
    // Colour of text appended from now on.
    virtual void SetLogColor(uint32_t bgr) = 0;
    virtual void AppendLine(const QString& text) = 0;
    // The progress line is always the last one.
    virtual void RewriteLastLine(const QString& text) = 0;
    virtual void AppendToLastLine(const QString& text) = 0;
    virtual void EnableControls(bool enable) = 0;
    virtual void BringToFront() = 0;
    virtual void SetTimer(UploadTimer timer, bool on) = 0;
    virtual void NoLinkBox() = 0;
    virtual void OldFirmwareBox() = 0;
    virtual void CloseWindow() = 0;
};

// The images and flags an upload reads: the studio core's, which the editor or a loaded
// program file filled.
struct UploadSource {
    const TProgramImage* Program = nullptr;
    const TPositionImage* Positions = nullptr;
    const uint8_t* Compiled = nullptr;    // ProgramCompiled
    const TCompileStats* Stats = nullptr; // its PositionCount
    // Empty images: no compiled program, no positions.
    static UploadSource Nothing();
};

// Time of day as the log's first line shows it: 9:5:7, no leading zeros.
QString UploadTimeText(const QTime& time);
// A bank chooser's item index as sent: no choice sends the first bank.
uint8_t BankNumber(int itemIndex);
// A position image fit to send: at most 227 records whose checksum matches. Null when it
// is, else the key of the log's reason.
const char* PositionImageProblem(const TPositionImage& image);

class CUploadProtocol {
public:
    explicit CUploadProtocol(IUploadView& view, UploadSource source = UploadSource::Nothing());
    // The images the next upload sends.
    void SetSource(UploadSource source) { source_ = source; }

    // Window shown: the gauge starts from 0.
    void Shown();
    void UploadClick(const QTime& now);
    // Every reply; acts on 0xBC while the program goes and on 0xBD while the positions go.
    // Once a transfer has ended, was rejected or given up, its late replies run nothing: only
    // a new click starts one.
    void HandleReply(const UploadAnswer& reply);

    void StartProgramUpload();
    void StartPositionUpload();
    void SendProgramRecord(uint16_t index);
    void SendPositionRecord(uint16_t index);

    // Timer expiries.
    void TimeoutExpired();
    void StartPosUploadExpired();
    void AutoCloseExpired();

    int UploadState = 0;      // 0 program start, 1 position start, 2 program record, 3 position record
    uint16_t UploadIndex = 0; // last index or end code the controller sent
    int UploadTimeouts = 0;   // resend timer expiries since the last 0xBC/0xBD reply
    int UploadProgress = 0;   // gauge value
    // The reply code of the part under way (0xBC, 0xBD), 0 while no transfer runs.
    uint8_t UploadPart = 0;
    // Counts the transfers started: each has its own.
    unsigned UploadGeneration = 0;

    UploadSource& Source() { return source_; }

private:
    void Finished();
    // The transfer is over: nothing of it runs any more.
    void End();
    void Failed(const QString& text);
    // The position start frame, or the log's reason when the image cannot go.
    void BeginPositions();

    IUploadView& view_;
    UploadSource source_;
};
