#pragma once
#include "platform/formbase.h"

#include <QDialog>
#include <QByteArray>
#include <QTimer>
#include <cstdint>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The connection dialog and connection object: transport choice, port, link state.
class TFormCom : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFormCom(QWidget* parent = nullptr);

    void FormCreate() override;

    void Connect();
    void Disconnect();
    void ChangeComType();

    // Senders. All but SendData stop polling first; the reply that acknowledges restarts it.
    void SendData(const void* payload, int length);
    void SendDataAck(const void* payload, int length);
    void SendCmd(uint8_t code);
    void SendCmdNoAck(uint8_t code);
    void SendCmdByte(uint8_t code, uint8_t argument);
    void SendCmdLong(uint8_t code, int32_t value);
    // Ends the acknowledgement wait of the serial framing.
    void Serial_DevAcked();

    // Every payload that leaves passes here: to the transport in use; `wait` arms the
    // acknowledgement wait over a COM port.
    void Route(const uint8_t* payload, int length, bool wait);
    // Tests watch what leaves.
    std::function<void(const QByteArray& payload, bool wait)> SendObserver;
    // Code of the last request sent with an acknowledgement wait: its own reply ends the
    // wait even when polling already runs again.
    uint8_t AckWaitCode = 0;

    int SearchState = 0;
    int LinkState = 0;
    bool Online = false;
    uint8_t ComType = 0;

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
};

extern TFormCom* FormCom;
