#pragma once
#include "platform/formbase.h"
#include "studio/link/linkcore.h"

#include <QByteArray>
#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

class CComHID;
class CComSerial;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class THidDeviceController;

// The connection dialog over the studio's link (TLinkCore): it owns both transports, takes the
// user's transport, port and rate, shows the link state and the search, and hands the link's
// replies and poll ticks to the main window. The senders every request leaves by are the link's.
class TFormCom : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFormCom(QWidget* parent = nullptr);
    ~TFormCom() override;

    void FormCreate() override;
    // The transport choice and port from config.ini.
    void ReadSettings();

    void Connect();
    void Disconnect();
    void ChangeComType();
    // Shows a link state: 0 port closed, 1 port open, 2 disconnected, 3 connected, 4 not found.
    void ShowComInfo(unsigned state);
    void ControlsDisable();
    void ControlsEnable();

    // Timer handlers (the link's).
    void TimeCheckConnectionTimer() { Link.TimeCheckConnectionTimer(); }
    void TimerReadDataTimer() { Link.TimerReadDataTimer(); }
    void TimerComTimer() { Link.TimerComTimer(); }
    void TimerTimeoutTimer() { Link.TimerTimeoutTimer(); }
    void TimerPollResumeTimer() { Link.TimerPollResumeTimer(); }

    // Dialog handlers.
    void Btn_ComSearchClick();
    void Btn_ComConnectClick() { Connect(); }
    void Btn_DisconnectClick() { Disconnect(); }
    void Btn_CloseClick();

    // Senders, the serial framing and the acknowledgement wait: the link's.
    void SendData(const void* payload, int length) { Link.SendData(payload, length); }
    void SendDataAck(const void* payload, int length) { Link.SendDataAck(payload, length); }
    void SendCmd(uint8_t code) { Link.SendCmd(code); }
    void SendCmdNoAck(uint8_t code) { Link.SendCmdNoAck(code); }
    void SendCmdByte(uint8_t code, uint8_t argument) { Link.SendCmdByte(code, argument); }
    void SendCmdLong(uint8_t code, int32_t value) { Link.SendCmdLong(code, value); }
    void SendDataPaced(const void* payload, int length) { Link.SendDataPaced(payload, length); }
    bool SendEmergency(const void* payload, int length) { return Link.SendEmergency(payload, length); }
    void Serial_SendFrame(const void* payload, int length, bool wait) { Link.Serial_SendFrame(payload, length, wait); }
    void Serial_SendSearchFrame(const void* payload, int length) { Link.Serial_SendSearchFrame(payload, length); }
    bool Serial_CheckRxFrame(const char* data, unsigned length) const { return Link.Serial_CheckRxFrame(data, length); }
    void Serial_SetRxSize(int size) { Link.Serial_SetRxSize(size); }
    void Serial_DevAcked() { Link.Serial_DevAcked(); }
    void Route(const uint8_t* payload, int length, bool wait) { Link.Route(payload, length, wait); }
    void Receive(const char* data, int length) { Link.Receive(data, length); }
    void Deliver(const uint8_t* payload, size_t length) { Link.Deliver(payload, length); }
    bool Waiting() const { return Link.Waiting(); }

    // The link itself; the names below are its state, kept here under the dialog's names.
    TLinkCore Link{nullptr, nullptr};

    enum : int {
        kLinkPortClosed = TLinkCore::kLinkPortClosed,
        kLinkPortOpen = TLinkCore::kLinkPortOpen,
        kLinkDisconnected = TLinkCore::kLinkDisconnected,
        kLinkConnected = TLinkCore::kLinkConnected,
        kLinkNotFound = TLinkCore::kLinkNotFound,
    };

    std::function<void(const QByteArray& payload, bool wait)>& SendObserver = Link.SendObserver;
    std::function<void(const QByteArray& payload)>& ReceiveObserver = Link.ReceiveObserver;
    int& SearchState = Link.SearchState;
    int& LinkState = Link.LinkState;
    bool& Online = Link.Online;
    uint8_t& ComType = Link.ComType; // 0 USB HID, 1 COM port
    int& RxSilenceTicks = Link.RxSilenceTicks;
    int& LastOpenFlag = Link.LastOpenFlag;
    int& LastShownLinkState = Link.LastShownLinkState;
    uint8_t& AckWait = Link.AckWait;
    uint8_t& AckWaitCode = Link.AckWaitCode;
    unsigned& WaitSerial = Link.WaitSerial;
    SerialFrameStream& RxStream = Link.RxStream;
    int& ResendsLeft = Link.ResendsLeft;
    bool& UsbDisconnected = Link.UsbDisconnected;
    unsigned& SeenHidArrivals = Link.SeenHidArrivals;
    int& SearchPortIndex = Link.SearchPortIndex;
    int& SearchBaudIndex = Link.SearchBaudIndex;
    int& ProbeFramesLeft = Link.ProbeFramesLeft;
    int& ProbeMode = Link.ProbeMode;
    int& SearchPortCount = Link.SearchPortCount;
    QTimer& TimerCom = Link.TimerCom;
    QTimer& TimeCheckConnection = Link.TimeCheckConnection;
    QTimer& TimerReadData = Link.TimerReadData;
    QTimer& TimerTimeout = Link.TimerTimeout;
    QTimer& TimerPollResume = Link.TimerPollResume;
    QTimer& TimerEmergency = Link.TimerEmergency;

    std::unique_ptr<THidDeviceController> HidDeviceController;

    QGroupBox* GroupBox2;
    QRadioButton* comSerial;
    QRadioButton* comUSBHID;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QComboBox* ComboBox_ComName;
    QLabel* Label2;
    QComboBox* ComboBox_Baudrate;
    QPushButton* Btn_ComSearch;
    QProgressBar* ProgressBar_ComSearch;
    QLineEdit* Edit_ConnectStatus;
    QLabel* Label5;
    QLabel* Label_FirmwareInfo;
    QLabel* Label4;
    QLabel* Label_HardwareInfo;
    QPushButton* Btn_ComConnect;
    QPushButton* Btn_Disconnect;
    QPushButton* Btn_Close;

private:
    // The search's steps, shown.
    void SearchStarted(int ports);
    void SearchChoice(int portIndex, int baudIndex);
};

extern TFormCom* FormCom;

// The transports, created by TFormCom::FormCreate and kept for the whole run.
extern CComSerial* ComSerial;
extern CComHID* ComHID;

// The receive callback of both transports (UI thread).
void ComRxCallback(const char* data, int length);
