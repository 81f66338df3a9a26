/*
 * Builds the wizard for an IF on a digital input.
 */
#include "editor/wizards/tthelp_ifin.h"

#include <QComboBox>
#include <QRadioButton>

TTHelp_IFIN* THelp_IFIN = nullptr;

TTHelp_IFIN::TTHelp_IFIN(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_IFIN"), parent)
{
}

void TTHelp_IFIN::BuildContents()
{
    // The list runs from IN1 to IN20; with IN1 and Rb_ON preset, the default condition is "IN1 =
    // ON".
    Build({
        {Combo, "Cb_InputNo", "IN1", Numbered("IN", 1, 20)},
        {Radio, "Rb_ON", {}, {}, Checked | NextTo},
        {Radio, "Rb_OFF", {}, {}, NextTo},
    });
    Cb_InputNo = Get<QComboBox>("Cb_InputNo");
    Rb_ON = Get<QRadioButton>("Rb_ON");
    Rb_OFF = Get<QRadioButton>("Rb_OFF");
}
