#pragma once
#include "platform/formbase.h"
#include "studio/link/serialframe.h"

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

// The connection dialog and connection object: the studio's one link to the controller.
// It owns both transports, connects and disconnects, follows and shows the link state,
// switches polling, receives every reply and offers the senders every request leaves by.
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

    // Timer handlers.
    void TimeCheckConnectionTimer(); // the check step, every 200 ms
    void TimerReadDataTimer();       // the poll tick, every 50 ms while polling
    void TimerComTimer();            // search and probe steps
    void TimerTimeoutTimer();        // resends of the acknowledgement wait
    void TimerPollResumeTimer();     // polling back after a command no wait follows up

    // Dialog handlers.
    void Btn_ComSearchClick();
    void Btn_ComConnectClick() { Connect(); }
    void Btn_DisconnectClick() { Disconnect(); }
    void Btn_CloseClick();

    // Senders. All but SendData stop polling first; the reply that acknowledges restarts it.
    void SendData(const void* payload, int length);
    void SendDataAck(const void* payload, int length);
    void SendCmd(uint8_t code);
    void SendCmdNoAck(uint8_t code);
    void SendCmdByte(uint8_t code, uint8_t argument);
    void SendCmdLong(uint8_t code, int32_t value);
    // The emergency stop: never dropped. During another frame's write it leaves right after
    // it, and it takes over the acknowledgement wait and its resends; over USB it leaves at
    // once. Polling stops as for any command. False when there is no link.
    bool SendEmergency(const void* payload, int length);

    // Serial framing and acknowledgement wait.
    void Serial_SendFrame(const void* payload, int length, bool wait);
    void Serial_SendSearchFrame(const void* payload, int length);
    bool Serial_CheckRxFrame(const char* data, unsigned length) const;
    void Serial_SetRxSize(int size);
    // Ends the acknowledgement wait.
    void Serial_DevAcked();

    // Every payload that leaves passes here, to the transport in use; `wait` arms the
    // acknowledgement wait over a COM port.
    void Route(const uint8_t* payload, int length, bool wait);
    // One received block or report, on the UI thread (ComRxCallback).
    void Receive(const char* data, int length);
    // One reply payload to the dispatcher, copied into the zero-filled 63-byte buffer.
    void Deliver(const uint8_t* payload, size_t length);
    // Code of the request whose acknowledgement is awaited (AckWait 1); only a reply with
    // this code ends the wait.
    uint8_t AckWaitCode = 0;
    // Counts the waits armed: the dispatcher tells a wait that a reply's own action has
    // just started from the one the reply came for.
    unsigned WaitSerial = 0;
    bool Waiting() const { return AckWait == kAckWaiting; }

    // Tests watch what leaves and what reaches the reply dispatcher (the 63-byte buffer).
    std::function<void(const QByteArray& payload, bool wait)> SendObserver;
    std::function<void(const QByteArray& payload)> ReceiveObserver;

    // Link states (LinkState, ShowComInfo); 4 is only shown by the search.
    enum : int { kLinkPortClosed = 0, kLinkPortOpen = 1, kLinkDisconnected = 2, kLinkConnected = 3, kLinkNotFound = 4 };
    // Steps of the port search and probe (SearchState).
    enum : int {
        kSearchIdle = 0, kSearchStart = 1, kSearchNextPort = 2, kSearchProbing = 3, kSearchProbeChosen = 4,
        kSearchAnswered = 5, kSearchNotFound = 6, kSearchWaitingAck = 7, kSearchNextBaud = 8,
    };
    // What the end of a probe try leads to (ProbeMode).
    enum : int { kProbeSearchPort = 2, kProbeChosenPort = 4, kProbeSearchBaud = 8 };
    // The acknowledgement wait (AckWait).
    enum : uint8_t { kAckNone = 0, kAckWaiting = 1, kAckGivenUp = 2 };

    int SearchState = kSearchIdle;
    int LinkState = kLinkPortClosed;
    bool Online = false;
    uint8_t ComType = 0; // 0 USB HID, 1 COM port

    // Link and acknowledgement state.
    int RxSilenceTicks = 0;
    int LastOpenFlag = 0;
    int LastShownLinkState = 0;
    uint8_t SerialTxFrame[256] = {}; // the frame of the last send with wait; a resend repeats it
    uint8_t SerialTxLength = 0;
    uint8_t AckWait = 0; // 0 none, 1 waiting, 2 given up (over USB too, without resends)
    bool EmergencyWait = false; // the wait is the emergency stop's: its resends are not dropped
    // The COM port's bytes, cut into frames.
    SerialFrameStream RxStream;
    int ResendsLeft = 0;
    int ResendDelays = 0; // times the next resend waited for bytes coming in
    // After "Disconnect" over USB: reports are dropped until a connect or a new arrival.
    bool UsbDisconnected = false;
    unsigned SeenHidArrivals = 0;

    // Search state.
    int SearchPortIndex = 0;
    int SearchBaudIndex = 0;
    int ProbeFramesLeft = 0;
    int ProbeMode = 0; // 2 or 8: a try of the search; 4: the probe of a port chosen by hand
    int SearchPortCount = 0;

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

    QTimer TimerCom;
    QTimer TimeCheckConnection;
    QTimer TimerReadData;
    QTimer TimerTimeout;
    QTimer TimerPollResume;

private:
    // After a sender stopped polling: when no serial wait will bring it back, polling
    // resumes after a while unless a reply has done so.
    void ArmPollResume();
    // Arms the wait for a request (both transports); over a COM port its frame is resent.
    void ArmWait(uint8_t code);
    // The wait ends without an answer: polling comes back and the main window is told.
    void GiveUpWait();
    bool OpenSearchPort();
};

extern TFormCom* FormCom;

// The transports, created by TFormCom::FormCreate and kept for the whole run.
extern CComSerial* ComSerial;
extern CComHID* ComHID;

// The receive callback of both transports (UI thread).
void ComRxCallback(const char* data, int length);
