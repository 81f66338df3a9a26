/*
 * Declares a wizard that takes a drive and no further argument.
 */
#pragma once
#include "editor/wizards/wizardform.h"

class TTHelp_ZEROPOS : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_ZEROPOS(QWidget* parent = nullptr);

protected:
    void BuildContents() override;
};

extern TTHelp_ZEROPOS* THelp_ZEROPOS;
