#pragma once
#include "editor/wizards/wizardform.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class TLazyPicture;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class TTHelp_CIRC : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_CIRC(QWidget* parent = nullptr);
    QRadioButton* RadioButton_MoveToCirc = nullptr;
    QRadioButton* RadioButton_DoCirc = nullptr;
    QCheckBox* CheckBox_ParamTable = nullptr;
    QListWidget* ListBoxPos = nullptr;
    QGroupBox* GroupBox_Manual = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit_X = nullptr;
    QPushButton* BitBtn_X = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit_Y = nullptr;
    QPushButton* BitBtn_Y = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit_R = nullptr;
    QPushButton* BitBtn_R = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Edit_A = nullptr;
    QPushButton* BitBtn_A = nullptr;
    TLazyPicture* Image1 = nullptr;

    // The position list anew (first selected) and the half that the check box asks for.
    void FormShow() override;
    // Table mode shows the position list, manual mode the value fields.
    void CheckBox_ParamTableClick();
    // A "var" button: the register picker's choice replaces its field's text.
    void BitBtn_XClick(const QString& buttonName);

protected:
    void BuildContents() override;
};

extern TTHelp_CIRC* THelp_CIRC;
