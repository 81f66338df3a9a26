/*
 * Declares the BRAKE wizard; its drive is read through the inherited DriveText.
 */
#pragma once
#include "editor/wizards/wizardform.h"

class TTHelp_BRAKE : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_BRAKE(QWidget* parent = nullptr);

protected:
    void BuildContents() override;
};

extern TTHelp_BRAKE* THelp_BRAKE;
