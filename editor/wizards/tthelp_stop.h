/*
 * Declares a wizard that asks for nothing but a drive.
 */
#pragma once
#include "editor/wizards/wizardform.h"

class TTHelp_STOP : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_STOP(QWidget* parent = nullptr);

protected:
    void BuildContents() override;
};

extern TTHelp_STOP* THelp_STOP;
