/*
 * Runs the main window: it turns button clicks into Modbus register reads and writes and shows the
 * answers in the matching fields. The constructor only builds the widgets; Create must follow, as
 * it makes the link and the Modbus master and starts the timers. Clicks are told apart by the
 * sender's object name and looked up in the row tables, which also lead an answer back from its
 * address to its field. The last read is remembered so that the display timer can repeat it.
 * Closing stops the link before the settings are saved.
 */
#include "tester/tfmain.h"

#include "common/byteorder.h"
#include "platform/editfields.h"
#include "common/numtext.h"
#include "common/userlocale.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/timers.h"
#include "tester/framemonitor.h"
#include "tester/mainrows.h"
#include "tester/reghelp.h"
#include "tester/tfcomsettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <cmath>
#include <limits>
#include <cstring>

namespace tester {

TFMain* FMain = nullptr;

using namespace rows;

// ---------------------------------------------------------------------------------------
bool CheckIntEdit(QLineEdit* edit, int& value, int minimum, int maximum)
{
    // Clears the colour left by an earlier failed or clamped entry, so the field reflects this
    // check alone.
    ResetWidgetColor(edit);
    long long v = 0;
    bool clamped = false;
    if (!CheckIntText(edit->text(), minimum, maximum, v, clamped)) {
        SetWidgetColor(edit, uint32_t(clError));
        AppMessageBox(QString::fromUtf8(kParamErrorText), QString::fromUtf8(kParamErrorCaption), MB_OK | MB_ICONWARNING, edit);
        return false;
    }
    // A number out of range is not refused: the field turns orange, the result is still true, and
    // the caller goes on to send the clamped value.
    if (clamped)
        SetWidgetColor(edit, uint32_t(clOrange));
    value = int(v);
    return true;
}

QString FormatRealValue(double value, QChar decimalSep)
{
    // Infinity and NaN have no digits to round, so they skip the steps below.
    if (!std::isfinite(value))
        return FormatGeneral(value, 7, decimalSep);
    // Seven significant digits first, then the three decimals.
    const double rounded = QString::number(value, 'e', 6).toDouble();
    // The test uses the rounded number because rounding can reach the limit: 9999999.6 becomes
    // 1.000000e+07 and takes the general format. A smaller one such as 123.456789 becomes 123.4568
    // and is shown as 123.457.
    if (std::fabs(rounded) >= 1e7)
        return FormatGeneral(rounded, 7, decimalSep);
    return FormatFixed(rounded, 3, decimalSep);
}

// ---------------------------------------------------------------------------------------
TFMain::TFMain(QWidget* parent)
    : QMainWindow(parent)
{
    // Only widgets exist after this. Ftdi and Modbus are made in FormCreate, so handlers that use
    // them must not run before Create.
    BuildUi();
}

TFMain::~TFMain()
{
    if (FMain == this)
        FMain = nullptr;
}

void TFMain::Create()
{
    setObjectName(QStringLiteral("FMain"));
    FormCreate();
}

// The order matters: Modbus is built on the Ftdi object, and both callbacks are set before
// start(), so nothing that arrives once the link runs finds them missing. The timers come last
// because their handlers use both objects.
void TFMain::FormCreate()
{
    Ftdi = std::make_unique<CFtdi>(*this);
    Modbus = std::make_unique<CModbus>(*Ftdi, *this);
    Ftdi->SetReceiver([this](const uint8_t* bytes, int count, int64_t at) { Modbus->ReceiveFrame(bytes, count, at); });
    Ftdi->SetLinkChanged([this](bool open) { open ? Modbus->LinkOpened() : Modbus->LinkClosed(); });
    Ftdi->start();
    SwitchOn(*DisplayTimer);
    SwitchOn(*FpsTimer);
    SwitchOn(*BlinkTimer);
}

// Runs each time the program shows the window, so both lists are cleared before they are filled;
// otherwise a second show would double their entries. It also puts the slave choice back to
// address 1.
void TFMain::FormShow()
{
    IniFileName = ProgramFolder() + QStringLiteral("/config.ini");
    TIniFile ini(IniFileName);
    // The stored number is an index into the rate list, not a rate.
    int baud = ini.ReadInteger(kIniSection, kIniBaudrate, kDefaultBaudIndex);
    // A stored index off the list would leave no rate to connect with.
    if (!FComSettings || baud < 0 || baud >= FComSettings->Cb_BaudRate->count())
        baud = kDefaultBaudIndex;
    if (FComSettings) {
        FComSettings->Cb_BaudRate->setCurrentIndex(baud);
        FComSettings->FTDevName->clear();
        Ftdi->ListDevices(FComSettings->FTDevName);
    }
    Cb_SlaveAddr->clear();
    for (int a = 1; a <= 126; ++a)
        Cb_SlaveAddr->addItem(QString::number(a));
    Cb_SlaveAddr->setCurrentIndex(0);
}

// Stops the link first and saves the rate afterwards, so a failure to save cannot keep the link
// running.
void TFMain::FormClose()
{
    if (Ftdi) {
        // The stop request has to come before wait(), which holds up the close until the link has
        // finished.
        Ftdi->Terminate();
        Ftdi->wait();
    }
    // The path is set in FormShow, so a window closed without being shown has nowhere to save to.
    if (IniFileName.isEmpty() || !FComSettings)
        return;
    const int baud = FComSettings->Cb_BaudRate->currentIndex();
    if (baud < 0)
        return;
    TIniFile ini(IniFileName);
    ini.WriteInteger(kIniSection, kIniBaudrate, baud);
    ini.UpdateFile(); // a settings file that cannot be written costs only the rate choice
}

void TFMain::showEvent(QShowEvent* e)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Running FormShow for those would reset the user's choices in the middle of a
    // session.
    QMainWindow::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

bool TFMain::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == registerScroll_ && e->type() == QEvent::Resize)
        ArrangeRegisterGroups();
    // Register-area choosers take the wheel only once the user has given them focus; until
    // then the wheel scrolls the list.
    if (e->type() == QEvent::Wheel) {
        // Returning true keeps the wheel event from the chooser, which would otherwise change its
        // selected register while the user only meant to scroll.
        auto* c = qobject_cast<QComboBox*>(watched);
        if (c && !c->hasFocus() && registerScroll_ && registerScroll_->isAncestorOf(c)) {
            QCoreApplication::sendEvent(registerScroll_->verticalScrollBar(), e);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

// Closed is emitted last, so its listeners find the link stopped and the settings already handled.
void TFMain::closeEvent(QCloseEvent* e)
{
    FormClose();
    QMainWindow::closeEvent(e);
    emit Closed();
}

// ---------------------------------------------------------------------------------------
// The window


// ---------------------------------------------------------------------------------------
// Link states

void TFMain::ShowLink(LinkShown state, const QString& text, const QString& editText, uint32_t color)
{
    // Reports of a state already on show end here, so the link may repeat them without the fields
    // being rewritten. A new text for the same state would therefore not appear.
    if (linkShown_ == state)
        return;
    linkShown_ = state;
    Label_StatusBar->setText(text);
    SetText(Edit_Status, editText);
    SetWidgetColor(Edit_Status, color);
}

void TFMain::ShowConnected()
{
    ShowLink(LinkShown::Connected, QStringLiteral("Połączony"), QStringLiteral("Połaczony"), uint32_t(clOk));
}

void TFMain::ShowDisconnected()
{
    ShowLink(LinkShown::Disconnected, QStringLiteral("Rozłączony"), QStringLiteral("Rozłączony"), uint32_t(clError));
}

void TFMain::ShowNoDevice()
{
    ShowLink(LinkShown::NoDevice, QStringLiteral("Brak urządzenia"), QStringLiteral("Brak urządzenia"),
             uint32_t(clError));
}

// ---------------------------------------------------------------------------------------
// Requests

void TFMain::SlaveAddressChanged() { slaveAddress_ = uint8_t(StrToIntDef(Cb_SlaveAddr->currentText(), 1)); }

bool TFMain::UserRegisterFits(int address) const
{
    // A 32-bit value takes two registers, both of them user registers.
    const int last = Cb_UserRegTYPE->currentIndex() == 0 ? kUserRegMax : kUserRegLast - 1;
    return address >= kUserRegMin && address <= last;
}

// A text that is not a number brings up an error message, while a number out of range marks the
// field red and opens a warning box. The address may already be overwritten when the result is
// false, so callers use it only on true.
bool TFMain::UserRegisterAddress(int& address)
{
    const QString text = Edit_Reg_User->text();
    if (!TryStrToInt(text, address)) {
        TApplication::ShowException(QStringLiteral("'%1' is not a valid integer value").arg(text).toLocal8Bit().constData());
        return false;
    }
    if (!UserRegisterFits(address)) {
        SetWidgetColor(Edit_Reg_User, uint32_t(clError));
        AppMessageBox(QString::fromUtf8(kParamErrorText), QString::fromUtf8(kParamErrorCaption), MB_OK | MB_ICONWARNING, Edit_Reg_User);
        return false;
    }
    ResetWidgetColor(Edit_Reg_User);
    return true;
}

// Finds the register from the sender's object name, trying word rows, the two axis masks, the
// 32-bit families and the user register in turn. An unknown name or a null sender matches nothing
// and sends nothing, though the status is still reset.
void TFMain::Btn_RegWrite_Click(QObject* Sender)
{
    // Pauses the repeated reads. A click on a read button with CB_AutoRead ticked starts them
    // again.
    SwitchOff(*DisplayTimer);
    EditErrorCode->setText(QStringLiteral("---"));
    SetStatusColor(kClNoStatus);
    const QString name = Sender ? Sender->objectName() : QString();
    const uint8_t slave = SlaveAddress();

    for (const WordRow& r : kWordRows) {
        if (name != QStringLiteral("Btn_W_%1").arg(QLatin1String(r.name)))
            continue;
        // The list index is the register value. Index -1 is left when ShowRegisterValue receives a
        // value beyond the list, and cast to 16 bits it would go out as 65535.
        QComboBox* c = this->*r.combo;
        if (c->currentIndex() < 0) {
            SetWidgetColor(c, uint32_t(clError)); // nothing to write: the value is off the list
            return;
        }
        Modbus->WriteRegister(slave, r.address, uint16_t(c->currentIndex()));
        return;
    }
    if (name == QLatin1String("Btn_W_AXIS_TRIG")) {
        const int mask = Mask(CBox_AxisTrigM1, CBox_AxisTrigM2, CBox_AxisTrigM3, CBox_AxisTrigM4);
        // The list order must follow the register order: index 2 gives 1007. With nothing
        // selected, max turns -1 into 0 and the first register is used.
        Modbus->WriteRegister(slave, uint16_t(1005 + std::max(0, Cb_Reg_AxisTrigs->currentIndex())), uint16_t(mask));
        return;
    }
    if (name == QLatin1String("Btn_W_EnDisStop")) {
        const int mask = Mask(CBox_AxisEnDisStop_M1, CBox_AxisEnDisStop_M2, CBox_AxisEnDisStop_M3, CBox_AxisEnDisStop_M4);
        Modbus->WriteRegister(slave, uint16_t(1014 + std::max(0, Cb_Reg_MX_EnDisStop->currentIndex())), uint16_t(mask));
        return;
    }
    // Sends a 32-bit value as a whole number or as the bit pattern of a float. If the field fails
    // its check, nothing is sent.
    auto write32 = [&](uint16_t address, QLineEdit* edit, bool dint) {
        if (dint) {
            int v = 0;
            if (CheckIntEdit(edit, v, -kValueLimit, kValueLimit))
                Modbus->WriteDInt(slave, address, v);
        } else {
            float v = 0;
            // The upper bound is passed first here, the reverse of CheckIntEdit, so the two
            // argument lists must not be copied from one to the other.
            if (EditToFloat(edit, v, float(kValueLimit), -float(kValueLimit)))
                Modbus->WriteReal(slave, address, FloatBits(v));
        }
    };
    for (const Family& f : kFamilies) {
        // Families that cannot be written have a null button name, which has to be skipped before
        // the comparison.
        if (!f.write || name != QLatin1String(f.write))
            continue;
        // Each axis takes two registers, so with a base of 1084 the third choice gives 1084 + 2 *
        // 2 = 1088.
        const uint16_t address = uint16_t(f.base + 2 * std::max(0, (this->*f.reg)->currentIndex()));
        // A ByDataType family follows the current DATA_TYPE choice, so the same text can go out as
        // an integer or as a float.
        write32(address, this->*f.value, f.kind == ValueKind::Dint || (f.kind == ValueKind::ByDataType && DintSelected()));
        return;
    }
    if (name == QLatin1String("Btn_W_USER_REG")) {
        int address = 0;
        if (!UserRegisterAddress(address))
            return;
        // Each type is clamped to its own range: nothing is cut to fewer bits unseen.
        switch (Cb_UserRegTYPE->currentIndex()) {
        case 0: {
            int v = 0;
            if (CheckIntEdit(Edit_Val_UserReg, v, 0, 0xFFFF))
                Modbus->WriteRegister(slave, uint16_t(address), uint16_t(v));
            break;
        }
        case 1: {
            int v = 0;
            if (CheckIntEdit(Edit_Val_UserReg, v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
                Modbus->WriteDInt(slave, uint16_t(address), v);
            break;
        }
        // Any other type index is written as a float, in line with ShowRegisterValue, which
        // decodes it the same way.
        default: write32(uint16_t(address), Edit_Val_UserReg, false); break;
        }
    }
}

// Works out an address and a register count from the button name, then sends one read. An address
// of -1 means no match or a refused user address; the remembered read then stays as it was, and so
// does what the timer repeats.
void TFMain::Btn_RegRead_Click(QObject* Sender)
{
    const QString name = Sender ? Sender->objectName() : QString();
    int address = -1, count = 1;
    for (const WordRow& r : kWordRows)
        if (name == QStringLiteral("Btn_R_%1").arg(QLatin1String(r.name)))
            address = r.address;
    if (name == QLatin1String("Btn_R_M_ALL_STATUS"))
        address = 1009;
    else if (name == QLatin1String("Btn_R_MX_STATUS"))
        address = 1010 + std::max(0, Cb_Reg_MXStatus->currentIndex());
    for (const Family& f : kFamilies)
        if (name == QLatin1String(f.read)) {
            address = f.base + 2 * std::max(0, (this->*f.reg)->currentIndex());
            // Family values are 32 bits wide, so two registers are read together.
            count = 2;
        }
    if (name == QLatin1String("Btn_R_USER_REG")) {
        int a = 0;
        if (UserRegisterAddress(a)) {
            address = a;
            count = Cb_UserRegTYPE->currentIndex() == 0 ? 1 : 2;
        }
    }
    if (address >= 0) {
        // Kept for DisplayTimerTimer, which repeats exactly this read while CB_AutoRead is ticked.
        LastReadAddress = address;
        LastReadCount = count;
        Modbus->ReadRegisters(SlaveAddress(), uint16_t(address), uint16_t(count));
    }
    if (CB_AutoRead->isChecked())
        SwitchOn(*DisplayTimer);
}

// A LastReadCount of 0 means there is no read to repeat. A tick that finds the bus busy is dropped
// rather than queued, so slow answers do not pile up requests.
void TFMain::DisplayTimerTimer()
{
    // One request at a time on the half-duplex bus: the next goes when this one and those
    // asked for meanwhile are done.
    // Nothing is asked of a closed link: the link state shows why no value comes.
    if (!CB_AutoRead->isChecked() || LastReadCount == 0 || !Ftdi->Connected || !Modbus->BusFree())
        return;
    Modbus->ReadRegisters(SlaveAddress(), uint16_t(LastReadAddress), uint16_t(LastReadCount));
}

// Points out which register chooser the selected trigger acts on, by colouring it yellow until
// BlinkTimerTimer resets it. In mode 0 writes act at once and triggers play no part, so nothing is
// coloured.
void TFMain::Cb_Reg_AxisTrigsChange()
{
    const int trigger = Cb_Reg_AxisTrigs->currentIndex();
    if (Cb_Val_AXIS_CTRL_MODE->currentIndex() == 0 || trigger < 0 || trigger >= int(std::size(kTriggeredFamily)))
        return;
    SetWidgetColor(this->*kTriggeredFamily[trigger], kClYellow);
    SwitchOn(*BlinkTimer);
}

void TFMain::ConnectClick()
{
    // An open link is left alone: a new rate or converter takes effect only after disconnecting.
    if (Ftdi->Connected || !FComSettings)
        return;
    const QString rate = FComSettings->Cb_BaudRate->currentText();
    int baud = 0;
    if (!TryStrToInt(rate, baud)) {
        TApplication::ShowException(QStringLiteral("'%1' is not a valid integer value").arg(rate).toLocal8Bit().constData());
        return;
    }
    Ftdi->Open(FComSettings->FTDevName->currentText(), baud);
}

void TFMain::DisconnectClick() { Ftdi->Close(); }

void TFMain::Ustawienia1Click()
{
    if (!FComSettings)
        return;
    FComSettings->show();
    // show() does nothing for a window that is already visible, so raise() is needed to bring it
    // up from behind others.
    FComSettings->raise();
}

// ---------------------------------------------------------------------------------------
// Responses

bool TFMain::TxPreviewOn() const { return Cb_TxPreview->isChecked(); }
bool TFMain::RxPreviewOn() const { return Cb_RxPreview->isChecked(); }

void TFMain::AppendMonitorLine(const QString& text, uint32_t color) { DataPreview->AppendLine(text, color); }

void TFMain::ShowResponse(const ResponseFields& fields)
{
    SetText(EditRcvFunction, fields.function);
    SetText(EditErrorCode, fields.status);
    SetStatusColor(fields.statusColor);
    SetText(EditRcvData, fields.data);
}

// Remembers the last colour and skips repeats. Colour changes of EditErrorCode must go through
// here, or the remembered value no longer matches the field and a needed change is skipped.
void TFMain::SetStatusColor(uint32_t color)
{
    if (color == statusColor_)
        return;
    statusColor_ = color;
    SetWidgetColor(EditErrorCode, color);
}

void TFMain::ShowStatus(const QString& text, uint32_t color)
{
    SetText(EditErrorCode, text);
    SetStatusColor(color);
}

// Finds the field from the address and decodes the bytes as that field's type. The unnamed
// parameter is the byte count the answer claims; decoding relies on size, the bytes that really
// came.
void TFMain::ShowRegisterValue(uint16_t readAddress, uint8_t function, uint8_t, const uint8_t* data, int size)
{
    if (function != 3 && function != 2)
        return;
    // Only bytes that came are decoded: a one-register answer has no 32-bit value.
    const bool has16 = data && size >= 2, has32 = data && size >= 4;
    const uint16_t u16 = has16 ? ReadU16BE(data) : 0;
    const int32_t i32 = has32 ? ReadI32Words(data) : 0;
    const float f32 = has32 ? ReadF32Words(data) : 0.0f;
    // Writes a 32-bit value unless the same field already shows it. The comparison includes the
    // locale, since the decimal sign may change, and the field's present text, so a value the user
    // has typed over is replaced by the next answer.
    auto show32 = [&](QLineEdit* e, bool dint) {
        if (!has32)
            return;
        const uint32_t bits = uint32_t(i32);
        Shown32& s = shown32_;
        if (s.edit == e && s.bits == bits && s.dint == dint && s.locale == UserLocale() && e->text() == s.text)
            return;
        SetText(e, dint ? QString::number(i32) : FormatRealValue(f32, UserDecimalPoint()));
        // The text is read back from the field, so the next comparison is against what it really
        // holds. Only one entry is kept, so switching to another field rewrites it once.
        s = {e, bits, dint, UserLocale(), e->text()};
    };

    // The register of the request this answers: another read may have been asked for since.
    const unsigned address = readAddress;
    // Addresses from 1000 up are matched against the tables and end in this block; one that
    // matches nothing is dropped and does not reach the user register field.
    if (address >= 1000) {
        for (const WordRow& r : kWordRows)
            if (address == r.address && has16) {
                QComboBox* c = this->*r.combo;
                // A value beyond the list clears the selection instead of showing a wrong entry,
                // and Btn_RegWrite_Click then refuses to send it.
                c->setCurrentIndex(u16 < c->count() ? int(u16) : -1);
                return;
            }
        if (address == 1009 || (address >= 1010 && address <= 1013)) {
            if (has16)
                SetText(address == 1009 ? Edit_Val_MALL_Status : Edit_Val_MX_Status, QString::number(u16));
            return;
        }
        // The four axes of a family share one value field. With a base of 1020, addresses 1020,
        // 1022, 1024 and 1026 match, while 1023 falls on the second half of a value and is passed
        // over.
        for (const Family& f : kFamilies)
            if (address >= f.base && address <= unsigned(f.base + 6) && (address - f.base) % 2 == 0) {
                show32(this->*f.value, f.kind == ValueKind::Dint || (f.kind == ValueKind::ByDataType && DintSelected()));
                return;
            }
        return;
    }
    // A user register: the address now in the edit is the one read from here on.
    int user = 0;
    if (!TryStrToInt(Edit_Reg_User->text(), user) || !UserRegisterFits(user))
        return;
    // Automatic reading thus follows an address typed after the read click; LastReadCount stays as
    // that click set it.
    LastReadAddress = user;
    switch (Cb_UserRegTYPE->currentIndex()) {
    case 0:
        if (has16)
            SetText(Edit_Val_UserReg, QString::number(u16));
        break;
    case 1: show32(Edit_Val_UserReg, true); break;
    default: show32(Edit_Val_UserReg, false); break;
    }
}

// Shows how much was counted since the previous tick and starts again from zero, so the figures
// are a rate only in terms of this timer's interval.
void TFMain::FpsTimerTimer()
{
    Label_TxFreq->setText(QString::number(Ftdi->TxCount));
    // exchange reads and clears in one atomic step, so a count added at that moment is kept for
    // the next tick.
    Label_RxFreq->setText(QString::number(Ftdi->RxCount.exchange(0)));
    Label_RxOKFreq->setText(QString::number(Ftdi->RxOkCount));
    Ftdi->TxCount = 0;
    Ftdi->RxOkCount = 0;
}

// Resets all four choosers, since it does not know which one Cb_Reg_AxisTrigsChange coloured.
void TFMain::BlinkTimerTimer()
{
    for (QComboBox* c : {Cb_Reg_MX_PABS, Cb_Reg_MX_PREL, Cb_Reg_MX_VABS, Cb_Reg_MX_VREL})
        ResetWidgetColor(c);
}

void TFMain::ButtonClearClick() { DataPreview->Clear(); }

// ---------------------------------------------------------------------------------------
// Register help

void TFMain::ShowHelp(const QString& button) { Help->setPlainText(RegisterHelpText(button).join(QLatin1Char('\n'))); }

// These handlers pass a fixed name that must match a row of kTopics in reghelp.cpp. The new text
// replaces the old one in the help field.
void TFMain::Btn_HELP_DATA_TYPEClick() { ShowHelp(QStringLiteral("Btn_HELP_DATA_TYPE")); }
void TFMain::Btn_PROG_CTRLClick() { ShowHelp(QStringLiteral("Btn_PROG_CTRL")); }
void TFMain::Btn_HELP_AXIS_CTRL_MODEClick() { ShowHelp(QStringLiteral("Btn_HELP_AXIS_CTRL_MODE")); }
void TFMain::Btn_HELP_STATUSClick() { ShowHelp(QStringLiteral("Btn_HELP_STATUS")); }
void TFMain::Btn_HELP_POS_VEL_ACTClick() { ShowHelp(QStringLiteral("Btn_HELP_POS_VEL_ACT")); }
void TFMain::Btn_HELP_ACC_DEC_VMAXClick() { ShowHelp(QStringLiteral("Btn_HELP_ACC_DEC_VMAX")); }
void TFMain::Btn_HELP_MOTIONClick() { ShowHelp(QStringLiteral("Btn_HELP_MOTION")); }
void TFMain::Btn_HELP_ENCODERClick() { ShowHelp(QStringLiteral("Btn_HELP_ENCODER")); }

} // namespace tester
