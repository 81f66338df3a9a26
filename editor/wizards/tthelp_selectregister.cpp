/*
 * Builds a picker with one argument panel and hands the chosen operand over in Result. The name
 * list is filled when the controls are built and again at each FormShow, followed both times by
 * the mode change.
 */
#include "editor/wizards/tthelp_selectregister.h"

#include <QComboBox>
#include <QGroupBox>

TTHelp_SelectRegister* THelp_SelectRegister = nullptr;

TTHelp_SelectRegister::TTHelp_SelectRegister(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_SelectRegister"), parent)
{
}

void TTHelp_SelectRegister::BuildContents()
{
    const QStringList modes = {QStringLiteral("Rejestr Modbus"), QStringLiteral("Rejestr/zmienna")};
    Build(ArgumentPanelFields(1, QStringLiteral("GroupBox1"), modes, modes[0]));
    GroupBox1 = Get<QGroupBox>("GroupBox1"); // the picker's group, not a drive group
    Arg1.Bind(this, 1);
    connect(Arg1.Type, &QComboBox::currentIndexChanged, this, &TTHelp_SelectRegister::Cb_Arg1TypeChange);
    Arg1.Refill(RegisterAndVariableNames(Sources()));
    Arg1.KindChange();
}

void TTHelp_SelectRegister::FormShow()
{
    Arg1.Refill(RegisterAndVariableNames(Sources()));
    Arg1.KindChange();
}

void TTHelp_SelectRegister::Btn_OKClick()
{
    // Set before the base method accepts the dialog, so Result is ready when the modal loop
    // returns.
    Result = Arg1.Text();
    TWizardForm::Btn_OKClick();
}
