/*
 * Builds a wizard with the drive group as its single field, above the common buttons.
 */
#include "editor/wizards/tthelp_zeropos.h"

TTHelp_ZEROPOS* THelp_ZEROPOS = nullptr;

TTHelp_ZEROPOS::TTHelp_ZEROPOS(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_ZEROPOS"), parent)
{
}

void TTHelp_ZEROPOS::BuildContents()
{
    Build({
        {Drive, {}},
    });
}
