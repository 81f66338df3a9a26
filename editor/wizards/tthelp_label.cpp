/*
 * Builds the label wizard: a caption, an initially empty name field and the check box that adds a
 * function body.
 */
#include "editor/wizards/tthelp_label.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

TTHelp_Label* THelp_Label = nullptr;

TTHelp_Label::TTHelp_Label(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_Label"), parent)
{
}

void TTHelp_Label::BuildContents()
{
    Build({
        {Label, "Label1"},
        {Edit, "Edit_strArg1", ""},
        {Check, "Cb_Return"},
    });
    Label1 = Get<QLabel>("Label1");
    Edit_strArg1 = Get<QLineEdit>("Edit_strArg1");
    Cb_Return = Get<QCheckBox>("Cb_Return");
}
