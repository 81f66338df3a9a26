/*
 * Declares the wizard whose drive choice and Cb_Enable state make up one SET line.
 */
#pragma once
#include "editor/wizards/wizardform.h"

class QCheckBox;
class QLabel;

class TTHelp_EN : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_EN(QWidget* parent = nullptr);
    QCheckBox* Cb_Enable = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void BuildContents() override;
};

extern TTHelp_EN* THelp_EN;
