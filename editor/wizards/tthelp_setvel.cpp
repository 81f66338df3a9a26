#include "editor/wizards/tthelp_setvel.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

TTHelp_SETVEL* THelp_SETVEL = nullptr;

TTHelp_SETVEL::TTHelp_SETVEL(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_SETVEL"), parent)
{
}

void TTHelp_SETVEL::BuildContents()
{
    Build({
        {Drive, {}},
        {Radio, "Rb_VABS", {}, {}, Checked},
        {Radio, "Rb_VREL", {}, {}, NextTo},
        {Label, "Label1"},
        {Edit, "Edit_strArg1", "1", {}, NextTo},
    });
    Rb_VABS = Get<QRadioButton>("Rb_VABS");
    Rb_VREL = Get<QRadioButton>("Rb_VREL");
    Label1 = Get<QLabel>("Label1");
    Edit_strArg1 = Get<QLineEdit>("Edit_strArg1");
}
