/*
 * Declares the delay wizard, whose Edit_strArg1 text goes unchanged into the DELAY line.
 */
#pragma once
#include "editor/wizards/wizardform.h"

class QLabel;
class QLineEdit;

class TTHelp_Delay : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_Delay(QWidget* parent = nullptr);
    QLineEdit* Edit_strArg1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

protected:
    void BuildContents() override;
};

extern TTHelp_Delay* THelp_Delay;
