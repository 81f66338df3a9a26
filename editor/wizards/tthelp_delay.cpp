#include "editor/wizards/tthelp_delay.h"

#include <QLabel>
#include <QLineEdit>

TTHelp_Delay* THelp_Delay = nullptr;

TTHelp_Delay::TTHelp_Delay(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_Delay"), parent)
{
}

void TTHelp_Delay::BuildContents()
{
    Build({
        {Edit, "Edit_strArg1", "1"},
        {Label, "Label1", {}, {}, NextTo},
        {Label, "Label2"},
    });
    Edit_strArg1 = Get<QLineEdit>("Edit_strArg1");
    Label1 = Get<QLabel>("Label1");
    Label2 = Get<QLabel>("Label2");
    // The label behind the field is its unit; the line below says what the field takes.
    Label2->setBuddy(Edit_strArg1);
}
