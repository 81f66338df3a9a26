#pragma once
#include "platform/formbase.h"

#include <QDialog>
#include <QTimer>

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
