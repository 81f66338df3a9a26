#pragma once
#include "editor/online/uploadprotocol.h"
#include "platform/formbase.h"

#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <functional>

class IProgramEditor;
class QCheckBox;
class QGroupBox;
class QProgressBar;
class QPushButton;
class QTextEdit;

// The upload window: writes the compiled program into a program bank of the controller and
// the positions into a position bank. The protocol lives in CUploadProtocol; this window
// shows its log and gauge and owns its timers.
class StudioCore;

class TFormUpload : public TForm<QDialog>, private IUploadView {
    Q_OBJECT
public:
    explicit TFormUpload(QWidget* parent = nullptr);

    // The program editor whose banks are written, handed over once it exists.
    void SetEditor(IProgramEditor* editor) { editor_ = editor; }
    // The studio core it sends through, reads the images to send from and hears replies of.
    void AttachCore(StudioCore* core) { core_ = core; }

    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

    // Every reply passes here after its own handling and before the acknowledgement rule.
    void HandleReply(const UploadAnswer& reply);
    void StartProgramUpload() { Upload.StartProgramUpload(); }
    void StartPositionUpload() { Upload.StartPositionUpload(); }
    void SendProgramRecord(uint16_t index) { Upload.SendProgramRecord(index); }
    void SendPositionRecord(uint16_t index) { Upload.SendPositionRecord(index); }
    void EnableControls(bool enable) override;

    void Btn_UploadClick();
    void Btn_CloseClick();
    void TimerTimeoutTimer() { Upload.TimeoutExpired(); }
    void TimerStartPosUploadTimer() { Upload.StartPosUploadExpired(); }
    void TimerAutoCloseTimer() { Upload.AutoCloseExpired(); }
    // Copies the progress into the gauge and the progress line into the log.
    void TimerDisplayTimer();

    // Shown modally over the calling window; returns at once (the transfer runs on).
    void ShowModal();

    // The transfer's state: UploadState, UploadIndex, UploadTimeouts, UploadProgress.
    CUploadProtocol Upload;
    // Kept from kdx_config.ini and written back unchanged.
    bool CloseAfterProg = false;
    // Tests put other bank choosers here; by default the program editor's item indexes.
    std::function<int()> ProgramBankSource;
    std::function<int()> PositionBankSource;

    QTextEdit* RichEdit_Info;
    QProgressBar* Progress_Upload;
    QPushButton* Btn_Upload;
    QPushButton* Btn_Close;
    QGroupBox* GroupBox1;
    QCheckBox* Cb_SendProgram;
    QCheckBox* Cb_SendPos;
    QTimer TimerTimeout;
    QTimer TimerStartPosUpload;
    QTimer TimerAutoClose;
    QTimer TimerDisplay;

private:
    StudioCore* core_ = nullptr;
    // IUploadView
    bool Online() const override;
    float FirmwareVersion() const override;
    void SendDataAck(const uint8_t* frame, int length) override;
    void SetRxSize(int size) override;
    bool SendProgramChecked() const override;
    bool SendPosChecked() const override;
    int ProgramBankIndex() const override;
    int PositionBankIndex() const override;
    QString Text(const char* key) const override;
    void ClearLog() override;
    void SetLogColor(uint32_t bgr) override;
    void AppendLine(const QString& text) override;
    void RewriteLastLine(const QString& text) override;
    void AppendToLastLine(const QString& text) override;
    void BringToFront() override;
    void SetTimer(UploadTimer timer, bool on) override;
    void NoLinkBox() override;
    void OldFirmwareBox() override;
    void CloseWindow() override;

    // Lays out the progress line kept by RewriteLastLine.
    void FlushProgressLine();

    uint32_t logColor_ = kUploadTextNormal;
    QString progressText_;
    uint32_t progressColor_ = kUploadTextNormal;
    bool progressPending_ = false;
    IProgramEditor* editor_ = nullptr;
};

extern TFormUpload* FormUpload;
