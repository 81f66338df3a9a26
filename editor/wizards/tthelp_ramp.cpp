/*
 * Builds a wizard that offers a velocity ramp with one field or a position ramp with three, below
 * the drive group. The two radio buttons stand in different panels but share the one button group
 * that Build keeps, so checking one clears the other. A toggle of the velocity button then
 * switches which fields can be edited.
 */
#include "editor/wizards/tthelp_ramp.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

TTHelp_RAMP* THelp_RAMP = nullptr;

TTHelp_RAMP::TTHelp_RAMP(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_RAMP"), parent)
{
}

void TTHelp_RAMP::BuildContents()
{
    // The first state must already match Rb_VelRampClick, because toggled is connected after Build
    // and does not fire for it.
    Build({
        {Drive, {}},
        {Panel, "Panel_Vel"},
        {Radio, "Rb_VelRamp", {}, {}, Checked},
        {Label, "Label1"},
        {Edit, "Edit_strVAcc", "1"},
        {End, {}},
        {Panel, "Panel_Pos", {}, {}, NextTo},
        {Radio, "Rb_PosRamp"},
        {Label, "Label2"},
        {Edit, "Edit_strXAcc", "1", {}, Disabled | NextTo},
        {Label, "Label3"},
        {Edit, "Edit_strXDec", "1", {}, Disabled | NextTo},
        {Label, "Label4"},
        {Edit, "Edit_strXVMax", "1", {}, Disabled | NextTo},
        {End, {}},
    });
    // Lookup goes by object name: each string must equal the name in the list above, or the
    // pointer stays null.
    Rb_VelRamp = Get<QRadioButton>("Rb_VelRamp");
    Rb_PosRamp = Get<QRadioButton>("Rb_PosRamp");
    Label1 = Get<QLabel>("Label1");
    Edit_strVAcc = Get<QLineEdit>("Edit_strVAcc");
    Label2 = Get<QLabel>("Label2");
    Edit_strXAcc = Get<QLineEdit>("Edit_strXAcc");
    Label3 = Get<QLabel>("Label3");
    Edit_strXDec = Get<QLineEdit>("Edit_strXDec");
    Label4 = Get<QLabel>("Label4");
    Edit_strXVMax = Get<QLineEdit>("Edit_strXVMax");
    // The three fields of the position ramp stand in one column at the panel's right edge,
    // whatever the widths of their labels.
    for (QLabel* l : {Label2, Label3, Label4})
        l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    for (QLineEdit* e : {Edit_strXAcc, Edit_strXDec, Edit_strXVMax})
        e->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Either button's click: the pair is exclusive, so one toggle covers both.
    connect(Rb_VelRamp, &QRadioButton::toggled, this, &TTHelp_RAMP::Rb_VelRampClick);
}

void TTHelp_RAMP::Rb_VelRampClick()
{
    const bool velocity = Rb_VelRamp->isChecked();
    Edit_strVAcc->setEnabled(velocity);
    Edit_strXAcc->setEnabled(!velocity);
    Edit_strXDec->setEnabled(!velocity);
    Edit_strXVMax->setEnabled(!velocity);
}
