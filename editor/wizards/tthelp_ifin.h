/*
 * Declares the wizard for an IF on an input.
 */
#pragma once
#include "editor/wizards/wizardform.h"

class QComboBox;
class QRadioButton;

class TTHelp_IFIN : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_IFIN(QWidget* parent = nullptr);
    QComboBox* Cb_InputNo = nullptr;
    QRadioButton* Rb_ON = nullptr;
    /* The generator reads Rb_ON alone and takes unchecked as OFF. */
    QRadioButton* Rb_OFF = nullptr;

protected:
    void BuildContents() override;
};

extern TTHelp_IFIN* THelp_IFIN;
