/*
 * Declares the label wizard, which supplies the name and, through Cb_Return, the choice of a
 * closing RETURN.
 */
#pragma once
#include "editor/wizards/wizardform.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class TTHelp_Label : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_Label(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QLineEdit* Edit_strArg1 = nullptr;
    QCheckBox* Cb_Return = nullptr;

protected:
    void BuildContents() override;
};

extern TTHelp_Label* THelp_Label;
