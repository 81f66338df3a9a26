#pragma once
#include "platform/formbase.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The program settings: the decimals of displayed values, kept in config.ini and in
// TFMain::DecimalPoint.
class TFSettings : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFSettings(QWidget* parent = nullptr);

    void FormShow() override;
    void BtnOKClick();
    void BtnCancelClick();

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QComboBox* CB_DecimalPoint;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;
};

extern TFSettings* FSettings;
