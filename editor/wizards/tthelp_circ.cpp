/*
 * Builds the circular move wizard: two radio buttons for the kind of move, then the shared panel
 * with four value fields.
 */
#include "editor/wizards/tthelp_circ.h"

#include "editor/wizards/wizardart.h"

#include <QRadioButton>

TTHelp_CIRC* THelp_CIRC = nullptr;

TTHelp_CIRC::TTHelp_CIRC(QWidget* parent)
    : TMoveWizard(QStringLiteral("TTHelp_CIRC"), parent)
{
}

void TTHelp_CIRC::BuildContents()
{
    // The addresses let BuildMovePanel set the members itself; the radio buttons have no such row
    // and are fetched afterwards.
    BuildMovePanel({{Radio, "RadioButton_MoveToCirc"}, {Radio, "RadioButton_DoCirc", {}, {}, Checked}},
                   {{"Label2", "Edit_X", "BitBtn_X", &Label2, &Edit_X, &BitBtn_X},
                    {"Label3", "Edit_Y", "BitBtn_Y", &Label3, &Edit_Y, &BitBtn_Y},
                    {"Label4", "Edit_R", "BitBtn_R", &Label4, &Edit_R, &BitBtn_R},
                    {"Label5", "Edit_A", "BitBtn_A", &Label5, &Edit_A, &BitBtn_A}},
                   173, &CircularMovePicture);
    RadioButton_MoveToCirc = Get<QRadioButton>("RadioButton_MoveToCirc");
    RadioButton_DoCirc = Get<QRadioButton>("RadioButton_DoCirc");
}
