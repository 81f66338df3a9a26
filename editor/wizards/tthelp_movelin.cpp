/*
 * Builds the linear move wizard: the relative check box, then the shared panel with three value
 * fields.
 */
#include "editor/wizards/tthelp_movelin.h"

#include "editor/wizards/wizardart.h"

#include <QCheckBox>

TTHelp_MOVELIN* THelp_MOVELIN = nullptr;

TTHelp_MOVELIN::TTHelp_MOVELIN(QWidget* parent)
    : TMoveWizard(QStringLiteral("TTHelp_MOVELIN"), parent)
{
}

void TTHelp_MOVELIN::BuildContents()
{
    // CheckBox_Relative stands outside the two halves that the table check box swaps, so it
    // applies to both modes.
    BuildMovePanel({{Check, "CheckBox_Relative"}},
                   {{"Label2", "Edit_X", "BitBtn_X", &Label2, &Edit_X, &BitBtn_X},
                    {"Label3", "Edit_Y", "BitBtn_Y", &Label3, &Edit_Y, &BitBtn_Y},
                    {"Label4", "Edit_Vel", "BitBtn_Vel", &Label4, &Edit_Vel, &BitBtn_Vel}},
                   137, &LinearMovePicture);
    CheckBox_Relative = Get<QCheckBox>("CheckBox_Relative");
}
