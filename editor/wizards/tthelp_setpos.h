#pragma once
#include "editor/wizards/wizardform.h"

class QLabel;
class QLineEdit;
class QRadioButton;

class TTHelp_SETPOS : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_SETPOS(QWidget* parent = nullptr);
    QRadioButton* Rb_PABS = nullptr;
    QRadioButton* Rb_PREL = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit_strArg1 = nullptr;

protected:
    void BuildContents() override;
};

extern TTHelp_SETPOS* THelp_SETPOS;
