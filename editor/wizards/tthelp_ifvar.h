/*
 * Declares the wizard for an IF that compares two operands, each held by its own argument panel.
 */
#pragma once
#include "editor/wizards/argumentpanel.h"
#include "editor/wizards/wizardform.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

class TTHelp_IFVar : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_IFVar(QWidget* parent = nullptr);
    // The frame of panel 2; that of panel 1, GroupBox1, is inherited.
    QGroupBox* GroupBox3 = nullptr;
    QLabel* Label2 = nullptr;
    // InsertIfVar reads the row number and not the text, so the order of the entries matters.
    QListWidget* ListBox_Condition = nullptr;
    // The two argument panels: panel 1 the left operand, panel 2 the right one.
    CArgumentPanel Arg1;
    CArgumentPanel Arg2;

    void FormShow() override;
    void Cb_Arg1TypeChange() { Arg1.KindChange(); }
    void Cb_Arg2TypeChange() { Arg2.KindChange(); }
    void ListBox_Arg1_RegClick() { Arg1.RegisterClick(); }
    void ListBox_Arg2_RegClick() { Arg2.RegisterClick(); }

protected:
    void BuildContents() override;
};

extern TTHelp_IFVar* THelp_IFVar;
