#pragma once
#include "editor/wizards/wizardform.h"

class QCheckBox;

class TTHelp_WAITPOS : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_WAITPOS(QWidget* parent = nullptr);
    QCheckBox* Cb_All = nullptr;

    // All drives: the drive buttons cannot be chosen; the checked one stays checked.
    void Cb_AllClick();

protected:
    void BuildContents() override;
};

extern TTHelp_WAITPOS* THelp_WAITPOS;
