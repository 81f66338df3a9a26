#pragma once
#include "tester/framemonitor.h"
#include "tester/ftdilink.h"
#include "tester/modbus.h"
#include "tester/testerview.h"

#include <QLocale>
#include <QMainWindow>
#include <QString>
#include <memory>

class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTextEdit;
class QTimer;

namespace tester {

// The integer value check of the tester's edits: clamps to [minimum, maximum] (orange,
// the text left as typed; a number too long for any range clamps too); not an integer:
// error red, the parameter error box, false.
bool CheckIntEdit(QLineEdit* edit, int& value, int minimum, int maximum);
// A REAL register value: fixed with 3 decimals after rounding to 7 significant digits,
// exponent form when more than 7 digits precede the point.
QString FormatRealValue(double value, QChar decimalSep);

// The register tester's main window: the controller's holding registers as rows of value
// controls with write and read buttons, the cyclic read, the frame monitor and the
// response fields.
class TFMain : public QMainWindow, public TesterView {
    Q_OBJECT
public:
    explicit TFMain(QWidget* parent = nullptr);
    ~TFMain() override;

    // Names the window and runs FormCreate: the link's reader thread runs from here on.
    void Create();

    // --- handlers
    void FormCreate();
    void FormShow();
    void FormClose();
    void Btn_RegWrite_Click(QObject* Sender);
    void Btn_RegRead_Click(QObject* Sender);
    void DisplayTimerTimer();
    void FpsTimerTimer();
    void BlinkTimerTimer();
    void Cb_Reg_AxisTrigsChange();
    void ButtonClearClick();
    void ConnectClick();
    void DisconnectClick();
    void Ustawienia1Click();
    void Btn_HELP_DATA_TYPEClick();
    void Btn_PROG_CTRLClick();
    void Btn_HELP_AXIS_CTRL_MODEClick();
    void Btn_HELP_STATUSClick();
    void Btn_HELP_POS_VEL_ACTClick();
    void Btn_HELP_ACC_DEC_VMAXClick();
    void Btn_HELP_MOTIONClick();
    void Btn_HELP_ENCODERClick();

    // --- TesterView
    void ShowConnected() override;
    void ShowDisconnected() override;
    void ShowNoDevice() override;
    bool TxPreviewOn() const override;
    bool RxPreviewOn() const override;
    void AppendMonitorLine(const QString& text, uint32_t color) override;
    void ShowResponse(const ResponseFields& fields) override;
    void ShowStatus(const QString& text, uint32_t color) override;
    void ShowRegisterValue(uint16_t address, uint8_t function, uint8_t count, const uint8_t* data, int size) override;

    // The monitor keeps this many of the newest lines.
    static constexpr int kMonitorLines = 5000;
    // Range of the user register address, as its label states; the user registers proper
    // end at kUserRegLast (1000 is the controller's DATA_TYPE).
    static constexpr int kUserRegMin = 0, kUserRegMax = 1000, kUserRegLast = 999;

    // The link goes first at the end: its reader thread stops before the master is gone.
    std::unique_ptr<CModbus> Modbus;
    std::unique_ptr<CFtdi> Ftdi;
    int LastReadAddress = 0;
    int LastReadCount = 0;
    QString IniFileName;

    // --- controls
    QAction* Connect = nullptr;
    QAction* Disconnect = nullptr;
    QAction* Ustawienia1 = nullptr;
    QLineEdit* Edit_Status = nullptr;
    QComboBox* Cb_SlaveAddr = nullptr;
    QCheckBox* CB_AutoRead = nullptr;

    QComboBox* Cb_Val_DATA_TYPE = nullptr;
    QComboBox* Cb_Val_PROG_BANK_SEL = nullptr;
    QComboBox* Cb_Val_POS_BANK_SEL = nullptr;
    QComboBox* Cb_Val_PROGRAM_CTRL = nullptr;
    QComboBox* Cb_Val_AXIS_CTRL_MODE = nullptr;
    QComboBox* Cb_Reg_AxisTrigs = nullptr;
    QCheckBox* CBox_AxisTrigM1 = nullptr;
    QCheckBox* CBox_AxisTrigM2 = nullptr;
    QCheckBox* CBox_AxisTrigM3 = nullptr;
    QCheckBox* CBox_AxisTrigM4 = nullptr;
    QLineEdit* Edit_Val_MALL_Status = nullptr;
    QComboBox* Cb_Reg_MXStatus = nullptr;
    QLineEdit* Edit_Val_MX_Status = nullptr;
    QComboBox* Cb_Reg_MX_EnDisStop = nullptr;
    QCheckBox* CBox_AxisEnDisStop_M1 = nullptr;
    QCheckBox* CBox_AxisEnDisStop_M2 = nullptr;
    QCheckBox* CBox_AxisEnDisStop_M3 = nullptr;
    QCheckBox* CBox_AxisEnDisStop_M4 = nullptr;

    QComboBox* Cb_Reg_MX_PosAct = nullptr;
    QLineEdit* Edit_Val_MX_PosAct = nullptr;
    QComboBox* Cb_Reg_MX_VelAct = nullptr;
    QLineEdit* Edit_Val_MX_VelAct = nullptr;
    QComboBox* Cb_Reg_MX_Acc = nullptr;
    QLineEdit* Edit_Val_MX_Acc = nullptr;
    QComboBox* Cb_Reg_MX_Dec = nullptr;
    QLineEdit* Edit_Val_MX_Dec = nullptr;
    QComboBox* Cb_Reg_MX_Vmax = nullptr;
    QLineEdit* Edit_Val_MX_Vmax = nullptr;
    QComboBox* Cb_Reg_MX_Home = nullptr;
    QLineEdit* Edit_Val_MX_HOME = nullptr;
    QComboBox* Cb_Reg_MX_VABS = nullptr;
    QLineEdit* Edit_Val_MX_VABS = nullptr;
    QComboBox* Cb_Reg_MX_VREL = nullptr;
    QLineEdit* Edit_Val_MX_VREL = nullptr;
    QComboBox* Cb_Reg_MX_PABS = nullptr;
    QLineEdit* Edit_Val_MX_PABS = nullptr;
    QComboBox* Cb_Reg_MX_PREL = nullptr;
    QLineEdit* Edit_Val_MX_PREL = nullptr;
    QComboBox* Cb_Reg_ENCX_IMP = nullptr;
    QLineEdit* Edit_Val_ENCX_Imp = nullptr;
    QComboBox* Cb_Reg_ENCX_XPOS = nullptr;
    QLineEdit* Edit_Val_ENCX_XPOS = nullptr;

    QLineEdit* Edit_Reg_User = nullptr;
    QComboBox* Cb_UserRegTYPE = nullptr;
    QLineEdit* Edit_Val_UserReg = nullptr;

    TFrameMonitor* DataPreview = nullptr;
    QCheckBox* Cb_TxPreview = nullptr;
    QCheckBox* Cb_RxPreview = nullptr;
    QPushButton* ButtonClear = nullptr;
    QLineEdit* EditRcvFunction = nullptr;
    QLineEdit* EditErrorCode = nullptr;
    QLineEdit* EditRcvData = nullptr;
    QTextEdit* Help = nullptr;

    QStatusBar* Panel1 = nullptr;
    QLabel* Label_StatusBar = nullptr;
    QLabel* Label_TxFreq = nullptr;
    QLabel* Label_RxFreq = nullptr;
    QLabel* Label_RxOKFreq = nullptr;

    QTimer* DisplayTimer = nullptr;
    QTimer* FpsTimer = nullptr;
    QTimer* BlinkTimer = nullptr;

signals:
    // The window was closed and its close handler has run: the program ends.
    void Closed();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildUi();
    // The two register groups side by side while they fit the width, else one above the other.
    void ArrangeRegisterGroups();
    // The slave chosen in Cb_SlaveAddr, read from its text whenever the choice changes.
    uint8_t SlaveAddress() const { return slaveAddress_; }
    void SlaveAddressChanged();
    // Cb_Val_DATA_TYPE at "DINT (impulsy)", kept as the choice changes.
    bool DintSelected() const { return dintSelected_; }
    bool UserRegisterAddress(int& address);
    // The address holds a value of the chosen type.
    bool UserRegisterFits(int address) const;
    void ShowHelp(const QString& button);
    QPushButton* Button(const QString& name) const;

    // The link state in the status bar and Edit_Status; every request shows "connected" again,
    // which then touches no control.
    enum class LinkShown { None, Connected, Disconnected, NoDevice };
    void ShowLink(LinkShown state, const QString& text, const QString& editText, uint32_t color);
    // The colour of EditErrorCode, set only when it changes.
    void SetStatusColor(uint32_t color);

    QScrollArea* registerScroll_ = nullptr;
    QBoxLayout* registerGroups_ = nullptr;
    LinkShown linkShown_ = LinkShown::None;
    uint32_t statusColor_ = 0;
    uint8_t slaveAddress_ = 1;
    bool dintSelected_ = false;
    // The 32-bit value last shown and the text it was shown as: a cyclic read of a value that
    // stands still formats nothing, while a changed edit, form or locale shows it anew.
    struct Shown32 {
        QLineEdit* edit = nullptr;
        uint32_t bits = 0;
        bool dint = false;
        QLocale locale;
        QString text;
    } shown32_;
};

extern TFMain* FMain;

} // namespace tester
