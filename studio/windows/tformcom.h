#pragma once
#include "platform/formbase.h"

#include <QByteArray>
#include <QString>
#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class StudioCore;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The connection dialog over the studio's link (TLinkCore): it takes the user's transport, port
// and rate, and shows the link state and the search.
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
    // After a language switch: the state shown, in the new language (the switch puts the
    // status field's design text back).
    void LanguageChange();

    // Dialog handlers.
    void Btn_ComSearchClick();
    void Btn_ComConnectClick() { Connect(); }
    void Btn_DisconnectClick() { Disconnect(); }
    void Btn_CloseClick();

    // The core whose link this dialog shows and drives; its ports and rates are the
    // dialog's lists.
    void SetCore(StudioCore* core);
    // The controller's versions, shown while connected.
    void ShowVersions(float firmware, float hardware);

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
    // The dialog's lists and the transport chosen, to the link.
    void ConfigureLink(bool serial);
    StudioCore* core_ = nullptr;
    // The text-table key of what the status field shows; empty while it shows its design text.
    QString shownStateKey_;
    // The search's steps, shown.
    void SearchStarted(int ports);
    void SearchChoice(int portIndex, int baudIndex);
};

extern TFormCom* FormCom;
