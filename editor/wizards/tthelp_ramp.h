#pragma once
#include "editor/wizards/wizardform.h"

class QLabel;
class QLineEdit;
class QRadioButton;

class TTHelp_RAMP : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_RAMP(QWidget* parent = nullptr);
    QRadioButton* Rb_VelRamp = nullptr;
    QRadioButton* Rb_PosRamp = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit_strVAcc = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit_strXAcc = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit_strXDec = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit_strXVMax = nullptr;

    // The fields of the chosen ramp are enabled, the others disabled (keeping their text).
    void Rb_VelRampClick();

protected:
    void BuildContents() override;
};

extern TTHelp_RAMP* THelp_RAMP;
