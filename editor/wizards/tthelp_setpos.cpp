#include "editor/wizards/tthelp_setpos.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

TTHelp_SETPOS* THelp_SETPOS = nullptr;

TTHelp_SETPOS::TTHelp_SETPOS(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_SETPOS"), parent)
{
}

void TTHelp_SETPOS::BuildContents()
{
    Build({
        {Drive, {}},
        {Radio, "Rb_PABS", {}, {}, Checked},
        {Radio, "Rb_PREL", {}, {}, NextTo},
        {Label, "Label1"},
        {Edit, "Edit_strArg1", "1", {}, NextTo},
    });
    Rb_PABS = Get<QRadioButton>("Rb_PABS");
    Rb_PREL = Get<QRadioButton>("Rb_PREL");
    Label1 = Get<QLabel>("Label1");
    Edit_strArg1 = Get<QLineEdit>("Edit_strArg1");
}
