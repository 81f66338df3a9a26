#pragma once
#include "platform/formbase.h"
#include "studio/windows/windowlinks.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The program settings: the decimals of displayed values, kept in config.ini and in the
// setting that the displays read.
class TFSettings : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFSettings(QWidget* parent = nullptr);

    void FormShow() override;
    void BtnOKClick();
    void BtnCancelClick();
    // The setting that OK changes besides the file.
    void SetDecimalPointSetting(IDecimalPointSetting* setting) { decimals_ = setting; }

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QComboBox* CB_DecimalPoint;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

private:
    IDecimalPointSetting* decimals_ = nullptr;
};

extern TFSettings* FSettings;
