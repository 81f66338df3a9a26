/*
 * Declares a wizard that picks one of eight outputs and a state; its control pointers are null
 * until BuildContents runs.
 */
#pragma once
#include "editor/wizards/wizardform.h"

class QComboBox;
class QRadioButton;

class TTHelp_SetOUT : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_SetOUT(QWidget* parent = nullptr);
    QComboBox* Cb_OutNR = nullptr;
    QRadioButton* Rb_On = nullptr;
    QRadioButton* Rb_Off = nullptr;

protected:
    void BuildContents() override;
};

extern TTHelp_SetOUT* THelp_SetOUT;
