/*
 * Builds the HOME wizard from a drive choice, a pair of direction buttons and a value field.
 */
#include "editor/wizards/tthelp_home.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

TTHelp_HOME* THelp_HOME = nullptr;

TTHelp_HOME::TTHelp_HOME(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_HOME"), parent)
{
}

void TTHelp_HOME::BuildContents()
{
    // Rb_HomeDIR starts checked and the field holds 1, so confirming without a change gives the
    // operand "-1".
    Build({
        {Drive, {}},
        {Label, "Label2"},
        {Radio, "Rb_HomeDIR", {}, {}, Checked | NextTo},
        {Radio, "RadioButton2", {}, {}, NextTo},
        {Label, "Label1"},
        {Edit, "Edit_strArg1", "1", {}, NextTo},
    });
    Label2 = Get<QLabel>("Label2");
    Rb_HomeDIR = Get<QRadioButton>("Rb_HomeDIR");
    RadioButton2 = Get<QRadioButton>("RadioButton2");
    Label1 = Get<QLabel>("Label1");
    Edit_strArg1 = Get<QLineEdit>("Edit_strArg1");
}
