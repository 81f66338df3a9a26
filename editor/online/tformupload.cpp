/*
 * Shows a modal window that sends a compiled program and its positions to the controller, and
 * keeps the window's choices in an ini file. A click on the upload button passes pointers to the
 * core's images to Upload, which then calls back into this class for frames, log text, timers,
 * bank indexes and message boxes. Replies and timer ticks go the other way, straight into Upload.
 * Log changes are made at once, except the progress line, which is held back until the display
 * tick or the next log change. FormCreate must run before the gauge and the progress line can move
 * by themselves, since it starts that tick.
 */
#include "editor/online/tformupload.h"

#include "editor/windows/programeditor.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/timers.h"
#include "controller/device/devinfo.h"
#include "controller/core/studiocore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

TFormUpload* FormUpload = nullptr;

namespace {
const QString kOptions = QStringLiteral("Options");

// Built on each call, so FormShow and FormClose read and write the same file.
QString KdxConfigPath() { return ProgramFolder() + QStringLiteral("/kdx_config.ini"); }
} // namespace

// Builds the controls, the layout and the signal connections. No timer is started here: three wait
// for SetTimer, the display timer for FormCreate.
TFormUpload::TFormUpload(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFormUpload"), parent)
    , Upload(*this)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // Returns a plain QWidget pointer, hence the static_cast at each call; the cast must name the
    // very type just created.
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    RichEdit_Info = static_cast<QTextEdit*>(named(new QTextEdit(this), "RichEdit_Info"));
    RichEdit_Info->setReadOnly(true);
    RichEdit_Info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit_Info->setLineWrapMode(QTextEdit::NoWrap);
    Progress_Upload = static_cast<QProgressBar*>(named(new QProgressBar(this), "Progress_Upload"));
    // The gauge shares its scale with Upload.UploadProgress, so TimerDisplayTimer can copy the
    // value without converting it.
    Progress_Upload->setRange(0, kUploadGaugeMax);
    Progress_Upload->setValue(0);
    Progress_Upload->setTextVisible(true);
    GroupBox1 = static_cast<QGroupBox*>(named(new QGroupBox(this), "GroupBox1"));
    Cb_SendProgram = static_cast<QCheckBox*>(named(new QCheckBox(GroupBox1), "Cb_SendProgram"));
    Cb_SendPos = static_cast<QCheckBox*>(named(new QCheckBox(GroupBox1), "Cb_SendPos"));
    Cb_SendProgram->setChecked(true);
    Cb_SendPos->setChecked(true);
    Btn_Upload = static_cast<QPushButton*>(named(new QPushButton(this), "Btn_Upload"));
    Btn_Close = static_cast<QPushButton*>(named(new QPushButton(this), "Btn_Close"));
    // Push buttons in a QDialog are auto-default, so Enter could press one of them; this turns
    // that off.
    Btn_Upload->setAutoDefault(false);
    Btn_Close->setAutoDefault(false);

    auto* boxes = new QVBoxLayout(GroupBox1);
    boxes->addWidget(Cb_SendProgram);
    boxes->addWidget(Cb_SendPos);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(GroupBox1);
    buttons->addStretch(1);
    buttons->addWidget(Btn_Upload);
    buttons->addWidget(Btn_Close);
    auto* top = new QHBoxLayout;
    top->addWidget(RichEdit_Info, 1);
    top->addLayout(buttons);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addWidget(Progress_Upload);
    resize(460, 260);

    connect(Btn_Upload, &QPushButton::clicked, this, &TFormUpload::Btn_UploadClick);
    connect(Btn_Close, &QPushButton::clicked, this, &TFormUpload::Btn_CloseClick);
    TimerTimeout.setInterval(100);
    TimerStartPosUpload.setInterval(50);
    TimerDisplay.setInterval(50);
    connect(&TimerTimeout, &QTimer::timeout, this, &TFormUpload::TimerTimeoutTimer);
    connect(&TimerStartPosUpload, &QTimer::timeout, this, &TFormUpload::TimerStartPosUploadTimer);
    connect(&TimerAutoClose, &QTimer::timeout, this, &TFormUpload::TimerAutoCloseTimer);
    connect(&TimerDisplay, &QTimer::timeout, this, &TFormUpload::TimerDisplayTimer);
}

void TFormUpload::FormCreate()
{
    TimerAutoClose.setInterval(500);
    TimerDisplay.start();
}

// The last argument of each ReadBool is the value for a missing key: both parts ticked,
// CloseAfterProg off.
void TFormUpload::FormShow()
{
    Upload.Shown();
    Progress_Upload->setValue(0);
    const TIniFile ini(KdxConfigPath());
    CloseAfterProg = ini.ReadBool(kOptions, QStringLiteral("CloseAfterProg"), false);
    Cb_SendProgram->setChecked(ini.ReadBool(kOptions, QStringLiteral("SendProg"), true));
    Cb_SendPos->setChecked(ini.ReadBool(kOptions, QStringLiteral("SendPos"), true));
}

void TFormUpload::FormClose()
{
    // A pending close must not hit the window when it is opened again.
    SwitchOff(TimerAutoClose);
    TIniFile ini(KdxConfigPath());
    ini.WriteBool(kOptions, QStringLiteral("CloseAfterProg"), CloseAfterProg);
    ini.WriteBool(kOptions, QStringLiteral("SendProg"), Cb_SendProgram->isChecked());
    ini.WriteBool(kOptions, QStringLiteral("SendPos"), Cb_SendPos->isChecked());
    // The settings are written before this test, and a failure only brings up a warning; the
    // window still closes.
    if (!ini.UpdateFile())
        AppMessageBox(ini.ErrorString(), ini.FileName(), MB_OK | MB_ICONWARNING, this);
}

// Modality has to be set before show(), as Qt does not apply it to a window already visible. The
// move takes half the window's size off the anchor's centre: at 460 x 260, rect().center() is
// (229, 129), so an anchor centred at (500, 400) puts the top left corner at (271, 271).
void TFormUpload::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    StandAboveWindows(this);
    show();
    // Centred on the window that opened it.
    if (QWidget* anchor = QApplication::activeWindow(); anchor && anchor != this)
        move(anchor->frameGeometry().center() - rect().center());
    raise();
    activateWindow();
}

void TFormUpload::HandleReply(const UploadAnswer& reply) { Upload.HandleReply(reply); }

// While off, the check boxes cannot be clicked either, so SendProgramChecked() and
// SendPosChecked() keep their answers.
void TFormUpload::EnableControls(bool enable)
{
    Btn_Upload->setEnabled(enable);
    Btn_Close->setEnabled(enable);
    Cb_SendProgram->setEnabled(enable);
    Cb_SendPos->setEnabled(enable);
}

void TFormUpload::Btn_UploadClick()
{
    // What the core holds to send: the editor's compiled program or a loaded program file.
    if (core_) {
        const UploadImages& images = core_->Images();
        // Upload gets addresses, not copies: the four objects must stay alive for as long as it
        // reads them.
        Upload.SetSource(UploadSource{&images.Program, &images.Positions, &images.Compiled, &images.Stats});
    }
    Upload.UploadClick(QTime::currentTime());
}

void TFormUpload::Btn_CloseClick() { close(); }

void TFormUpload::TimerDisplayTimer()
{
    FlushProgressLine();
    // Setting the gauge only on a change spares needless work at 20 ticks a second.
    if (Progress_Upload->value() != Upload.UploadProgress)
        Progress_Upload->setValue(Upload.UploadProgress);
}

// ---------------------------------------------------------------- the protocol's view

bool TFormUpload::Online() const { return core_ && core_->Online(); }

// Needs an attached core; Online() returning true proves there is one.
float TFormUpload::FirmwareVersion() const { return core_->Records().DevInfo.FirmwareVersion; }

void TFormUpload::SendDataAck(const uint8_t* frame, int length)
{
    // The upload resends its frames itself: the link adds no resends of its own.
    if (core_)
        core_->SendUploadFrame(frame, length);
}

void TFormUpload::SetRxSize(int size)
{
    if (core_)
        core_->SetUploadRxSize(size);
}

bool TFormUpload::SendProgramChecked() const { return Cb_SendProgram->isChecked(); }

bool TFormUpload::SendPosChecked() const { return Cb_SendPos->isChecked(); }

// The program editor's choosers, also when the main window opened the upload.
int TFormUpload::ProgramBankIndex() const
{
    // A chooser set from outside wins over the editor; with neither, the index is -1.
    if (ProgramBankSource)
        return ProgramBankSource();
    return editor_ ? editor_->ProgramBankIndex() : -1;
}

int TFormUpload::PositionBankIndex() const
{
    if (PositionBankSource)
        return PositionBankSource();
    return editor_ ? editor_->PositionBankIndex() : -1;
}

QString TFormUpload::Text(const char* key) const { return siLang1.GetText(QLatin1String(key)); }

void TFormUpload::ClearLog()
{
    // A progress line still waiting would otherwise be written into the emptied log at the next
    // tick.
    progressPending_ = false;
    RichEdit_Info->clear();
}

// Colours text added from now on; what is already in the log keeps its colour.
void TFormUpload::SetLogColor(uint32_t bgr) { logColor_ = bgr; }

namespace {
QTextCharFormat ColorFormat(uint32_t bgr)
{
    QTextCharFormat f;
    f.setForeground(ColorFromBGR(bgr));
    return f;
}

void ScrollToEnd(QTextEdit* edit) { edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum()); }
} // namespace

void TFormUpload::AppendLine(const QString& text)
{
    // The waiting text belongs to the line that is last now. Flushed after the new block, it would
    // overwrite the new line instead.
    FlushProgressLine();
    QTextCursor c(RichEdit_Info->document());
    c.movePosition(QTextCursor::End);
    // An empty document already has one block, so the first line goes into it; another block would
    // leave a blank line on top.
    if (!RichEdit_Info->document()->isEmpty())
        c.insertBlock();
    c.insertText(text, ColorFormat(logColor_));
    ScrollToEnd(RichEdit_Info);
}

// The progress line changes with every record, far more often than anyone can read it:
// it is laid out at the display tick, or before the log changes otherwise.
void TFormUpload::RewriteLastLine(const QString& text)
{
    progressText_ = text;
    // The colour is taken now, because SetLogColor may change it before the flush.
    progressColor_ = logColor_;
    // Later calls simply replace the stored text: with one every 5 ms, about ten fall in a 50 ms
    // tick and only the last is laid out.
    progressPending_ = true;
}

void TFormUpload::FlushProgressLine()
{
    if (!progressPending_)
        return;
    progressPending_ = false;
    QTextCursor c(RichEdit_Info->document()->lastBlock());
    // Moving with the anchor kept selects the whole last line, and insertText then replaces the
    // selection. Without it, the text would be added behind the old one.
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(progressText_, ColorFormat(progressColor_));
    ScrollToEnd(RichEdit_Info);
}

void TFormUpload::AppendToLastLine(const QString& text)
{
    // Flushed later, the progress text would replace the whole line, and the text appended here
    // with it.
    FlushProgressLine();
    QTextCursor c(RichEdit_Info->document());
    c.movePosition(QTextCursor::End);
    c.insertText(text, ColorFormat(logColor_));
    ScrollToEnd(RichEdit_Info);
}

void TFormUpload::BringToFront()
{
    raise();
    activateWindow();
}

void TFormUpload::SetTimer(UploadTimer timer, bool on)
{
    // Any value other than Timeout and StartPosUpload selects the auto-close timer.
    QTimer& t = timer == UploadTimer::Timeout          ? TimerTimeout
                : timer == UploadTimer::StartPosUpload ? TimerStartPosUpload
                                                       : TimerAutoClose;
    if (on) {
        // Must be read before SwitchOn, so that the core hears only of a timer that was idle, not
        // of one already running.
        const bool started = !t.isActive();
        SwitchOn(t);
        // The studio's timers follow the link's clock (a test's virtual one).
        if (started && core_)
            core_->TimerStarted(t);
    } else {
        SwitchOff(t);
    }
}

void TFormUpload::NoLinkBox()
{
    AppMessageBox(QStringLiteral("Brak połączenia ze sterownikiem."), QStringLiteral("Połączenie"), MB_OK, this);
}

void TFormUpload::OldFirmwareBox()
{
    AppMessageBox(QStringLiteral("Wrong firmware version. Please update TQ5271 firmware."), QStringLiteral("Warning"),
                  MB_OK | MB_ICONWARNING, this);
}

void TFormUpload::CloseWindow() { close(); }
