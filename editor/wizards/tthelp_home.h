/*
 * Declares the HOME wizard, which supplies a drive, a direction and a value.
 */
#pragma once
#include "editor/wizards/wizardform.h"

class QLabel;
class QLineEdit;
class QRadioButton;

class TTHelp_HOME : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_HOME(QWidget* parent = nullptr);
    QLabel* Label2 = nullptr;
    /* Checked, it puts a minus sign before the value. */
    QRadioButton* Rb_HomeDIR = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit_strArg1 = nullptr;

protected:
    void BuildContents() override;
};

extern TTHelp_HOME* THelp_HOME;
