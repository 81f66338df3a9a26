#pragma once
#include "editor/wizards/argumentpanel.h"
#include "editor/wizards/wizardform.h"

// The register picker: a Modbus user register, a device register with its index, or a
// user variable, as the motion language writes it.
class TTHelp_SelectRegister : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_SelectRegister(QWidget* parent = nullptr);

    // The chosen operand; written only when the picker is confirmed.
    QString Result;
    // Cb_Arg1Type ("Rejestr Modbus", "Rejestr/zmienna") and the controls of that mode.
    CArgumentPanel Arg1;

    // The name and index lists anew (OUT and "1" selected), then the mode.
    void FormShow() override;
    void Cb_Arg1TypeChange() { Arg1.KindChange(); }
    void ListBox_Arg1_RegClick() { Arg1.RegisterClick(); }
    void Btn_OKClick() override;

protected:
    void BuildContents() override;
};

extern TTHelp_SelectRegister* THelp_SelectRegister;
