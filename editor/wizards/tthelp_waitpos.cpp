/*
 * Builds a wizard that applies to all drives or to a chosen one, with a check box that locks the
 * drive buttons.
 */
#include "editor/wizards/tthelp_waitpos.h"

#include <QCheckBox>
#include <QRadioButton>

TTHelp_WAITPOS* THelp_WAITPOS = nullptr;

TTHelp_WAITPOS::TTHelp_WAITPOS(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_WAITPOS"), parent)
{
}

void TTHelp_WAITPOS::BuildContents()
{
    // Checked box and Disabled drives agree with what Cb_AllClick sets later.
    Build({
        {Drive, {}, {}, {}, Disabled},
        {Check, "Cb_All", {}, {}, Checked},
    });
    Cb_All = Get<QCheckBox>("Cb_All");
    connect(Cb_All, &QCheckBox::toggled, this, &TTHelp_WAITPOS::Cb_AllClick);
}

void TTHelp_WAITPOS::Cb_AllClick()
{
    const bool enabled = !Cb_All->isChecked();
    for (QRadioButton* rb : {Rb_M1, Rb_M2, Rb_M3, Rb_M4})
        rb->setEnabled(enabled);
}
