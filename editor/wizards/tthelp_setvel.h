#pragma once
#include "editor/wizards/wizardform.h"

class QLabel;
class QLineEdit;
class QRadioButton;

class TTHelp_SETVEL : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_SETVEL(QWidget* parent = nullptr);
    QRadioButton* Rb_VABS = nullptr;
    QRadioButton* Rb_VREL = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit_strArg1 = nullptr;

protected:
    void BuildContents() override;
};

extern TTHelp_SETVEL* THelp_SETVEL;
