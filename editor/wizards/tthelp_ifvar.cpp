/*
 * Builds the wizard that compares two operands. Each operand has a CArgumentPanel, with the list
 * of comparisons between them. BuildContents creates and binds the controls once, while FormShow
 * refreshes the register names at a showing and keeps the chosen kinds and values.
 */
#include "editor/wizards/tthelp_ifvar.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

TTHelp_IFVar* THelp_IFVar = nullptr;

TTHelp_IFVar::TTHelp_IFVar(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_IFVar"), parent)
{
}

void TTHelp_IFVar::BuildContents()
{
    // The positions count: the left panel starts with the third kind, the right one with the
    // first, a plain number.
    const QStringList kinds = {QStringLiteral("Liczba"), QStringLiteral("Rejestr Modbus"),
                               QStringLiteral("Rejestr urządzenia")};
    QVector<Field> fields = ArgumentPanelFields(1, QStringLiteral("GroupBox1"), kinds, kinds[2]);
    fields += {
        {Panel, "Panel_Condition", {}, {}, NextTo},
        {Label, "Label2"},
        {List,
         "ListBox_Condition",
         {},
         {QStringLiteral("= (równy)"), QStringLiteral("> (większy)"), QStringLiteral("< (mniejszy)")}},
        {End, {}},
    };
    fields += ArgumentPanelFields(2, QStringLiteral("GroupBox3"), kinds, kinds[0], NextTo);
    Build(fields);
    GroupBox1 = Get<QGroupBox>("GroupBox1"); // panel 1, not a drive group
    GroupBox3 = Get<QGroupBox>("GroupBox3");
    Label2 = Get<QLabel>("Label2");
    ListBox_Condition = Get<QListWidget>("ListBox_Condition");
    ListBox_Condition->setMaximumWidth(110);
    // Bind looks the controls up on the form, so it must follow Build and precede the use of
    // Arg1.Type below.
    Arg1.Bind(this, 1);
    Arg2.Bind(this, 2);
    connect(Arg1.Type, &QComboBox::currentIndexChanged, this, &TTHelp_IFVar::Cb_Arg1TypeChange);
    connect(Arg2.Type, &QComboBox::currentIndexChanged, this, &TTHelp_IFVar::Cb_Arg2TypeChange);
    // The first showing finds the controls as their kinds require.
    Arg1.Refill(RegisterAndVariableNames(Sources()));
    Arg2.Refill(RegisterAndVariableNames(Sources()));
    Arg1.KindChange();
    Arg2.KindChange();
}

void TTHelp_IFVar::FormShow()
{
    const QStringList names = RegisterAndVariableNames(Sources());
    Arg1.Refill(names);
    Arg2.Refill(names);
    // Preselects "=", so the generator finds a valid row even without a click.
    ListBox_Condition->setCurrentRow(0);
}
