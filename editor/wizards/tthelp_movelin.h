#pragma once
#include "editor/wizards/wizardform.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class TLazyPicture;
class QLineEdit;
class QListWidget;
class QPushButton;

class TTHelp_MOVELIN : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_MOVELIN(QWidget* parent = nullptr);
    QCheckBox* CheckBox_Relative = nullptr;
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
    QLineEdit* Edit_Vel = nullptr;
    QPushButton* BitBtn_Vel = nullptr;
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

extern TTHelp_MOVELIN* THelp_MOVELIN;
