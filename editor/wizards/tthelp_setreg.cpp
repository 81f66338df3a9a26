/*
 * Builds a wizard with two argument panels side by side, the target on the left and the value on
 * the right, with a bold label between them. Each type box drives its own panel, and FormShow
 * refreshes the names in both.
 */
#include "editor/wizards/tthelp_setreg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

TTHelp_SETReg* THelp_SETReg = nullptr;

TTHelp_SETReg::TTHelp_SETReg(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_SETReg"), parent)
{
}

void TTHelp_SETReg::BuildContents()
{
    const QString number = QStringLiteral("Liczba");
    const QString modbus = QStringLiteral("Rejestr Modbus");
    const QString device = QStringLiteral("Rejestr urządzenia");
    // A number cannot be assigned to.
    QVector<Field> fields = ArgumentPanelFields(1, QStringLiteral("GroupBox1"), {modbus, device}, device);
    // The first group is already closed by its own End, so NextTo here and on the second group
    // puts all three in one row of the form.
    fields += {{Label, "Label1", {}, {}, NextTo | Bold}};
    fields += ArgumentPanelFields(2, QStringLiteral("GroupBox3"), {number, modbus, device}, number, NextTo);
    Build(fields);
    GroupBox1 = Get<QGroupBox>("GroupBox1"); // panel 1, not a drive group
    GroupBox3 = Get<QGroupBox>("GroupBox3");
    Label1 = Get<QLabel>("Label1");
    Arg1.Bind(this, 1);
    Arg2.Bind(this, 2);
    connect(Arg1.Type, &QComboBox::currentIndexChanged, this, &TTHelp_SETReg::Cb_Arg1TypeChange);
    connect(Arg2.Type, &QComboBox::currentIndexChanged, this, &TTHelp_SETReg::Cb_Arg2TypeChange);
    Arg1.Refill(RegisterAndVariableNames(Sources()));
    Arg2.Refill(RegisterAndVariableNames(Sources()));
    Arg1.KindChange();
    Arg2.KindChange();
}

void TTHelp_SETReg::FormShow()
{
    // Fetched once, so both panels list the same names.
    const QStringList names = RegisterAndVariableNames(Sources());
    Arg1.Refill(names);
    Arg2.Refill(names);
}
