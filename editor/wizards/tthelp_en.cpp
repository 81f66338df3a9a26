/*
 * Builds the wizard that switches a drive ON or OFF: the drive choice, then a check box with its
 * label beside it.
 */
#include "editor/wizards/tthelp_en.h"

#include <QCheckBox>
#include <QLabel>

TTHelp_EN* THelp_EN = nullptr;

TTHelp_EN::TTHelp_EN(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_EN"), parent)
{
}

void TTHelp_EN::BuildContents()
{
    Build({
        {Drive, {}},
        {Check, "Cb_Enable"},
        {Label, "Label1", {}, {}, NextTo},
    });
    Cb_Enable = Get<QCheckBox>("Cb_Enable");
    Label1 = Get<QLabel>("Label1");
}
