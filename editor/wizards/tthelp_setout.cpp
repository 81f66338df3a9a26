/*
 * Builds a wizard with a combo box of the entries OUT1 to OUT8 and two exclusive radio buttons in
 * the same row, Rb_On checked first.
 */
#include "editor/wizards/tthelp_setout.h"

#include <QComboBox>
#include <QRadioButton>

TTHelp_SetOUT* THelp_SetOUT = nullptr;

TTHelp_SetOUT::TTHelp_SetOUT(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_SetOUT"), parent)
{
}

void TTHelp_SetOUT::BuildContents()
{
    Build({
        {Combo, "Cb_OutNR", "OUT1", Numbered("OUT", 1, 8)},
        {Radio, "Rb_On", {}, {}, Checked | NextTo},
        {Radio, "Rb_Off", {}, {}, NextTo},
    });
    Cb_OutNR = Get<QComboBox>("Cb_OutNR");
    Rb_On = Get<QRadioButton>("Rb_On");
    Rb_Off = Get<QRadioButton>("Rb_Off");
}
