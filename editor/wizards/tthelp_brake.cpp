/*
 * Builds the BRAKE wizard, whose only content is the drive choice.
 */
#include "editor/wizards/tthelp_brake.h"

TTHelp_BRAKE* THelp_BRAKE = nullptr;

TTHelp_BRAKE::TTHelp_BRAKE(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_BRAKE"), parent)
{
}

void TTHelp_BRAKE::BuildContents()
{
    Build({
        {Drive, {}},
    });
}
