#pragma once
#include <QWidget>

class QComboBox;
class QPushButton;

namespace tester {

// The connection settings: the converter, the baud rate, connect and disconnect. A tool
// window beside the main window; closing it only hides it.
class TFComSettings : public QWidget {
    Q_OBJECT
public:
    explicit TFComSettings(QWidget* parent = nullptr);
    ~TFComSettings() override;

    void Btn_ConnectClick();
    void Btn_DisconnectClick();

    QComboBox* FTDevName = nullptr;
    QComboBox* Cb_BaudRate = nullptr;
    QPushButton* Btn_Connect = nullptr;
    QPushButton* Btn_Disconnect = nullptr;
};

extern TFComSettings* FComSettings;

} // namespace tester
