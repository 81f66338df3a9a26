/*
 * Builds a wizard whose one input is the drive, with M1 checked first.
 */
#include "editor/wizards/tthelp_stop.h"

TTHelp_STOP* THelp_STOP = nullptr;

TTHelp_STOP::TTHelp_STOP(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_STOP"), parent)
{
}

void TTHelp_STOP::BuildContents()
{
    Build({
        {Drive, {}},
    });
}
