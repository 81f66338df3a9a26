#include "editor/wizards/tthelp_circ.h"

#include "editor/wizards/modal.h"
#include "editor/wizards/tthelp_moveptp.h"
#include "editor/wizards/tthelp_selectregister.h"
#include "editor/wizards/wizardart.h"
#include "platform/lazypicture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

TTHelp_CIRC* THelp_CIRC = nullptr;

TTHelp_CIRC::TTHelp_CIRC(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_CIRC"), parent)
{
}

void TTHelp_CIRC::BuildContents()
{
    auto* picture = new TLazyPicture(QSize(185, 173), &CircularMovePicture, this);
    Build({
        {Radio, "RadioButton_MoveToCirc"},
        {Radio, "RadioButton_DoCirc", {}, {}, Checked},
        {Check, "CheckBox_ParamTable"},
        {Panel, "Panel_Values"},
        {List, "ListBoxPos"},
        {Group, "GroupBox_Manual"},
        {Label, "Label2"},
        {Edit, "Edit_X", "0"},
        {Button, "BitBtn_X", {}, {}, NextTo},
        {Label, "Label3"},
        {Edit, "Edit_Y", "0"},
        {Button, "BitBtn_Y", {}, {}, NextTo},
        {Label, "Label4"},
        {Edit, "Edit_R", "0"},
        {Button, "BitBtn_R", {}, {}, NextTo},
        {Label, "Label5"},
        {Edit, "Edit_A", "0"},
        {Button, "BitBtn_A", {}, {}, NextTo},
        {End, {}},
        {End, {}},
        {Widget, "Image1", {}, {}, NextTo, picture},
    });
    RadioButton_MoveToCirc = Get<QRadioButton>("RadioButton_MoveToCirc");
    RadioButton_DoCirc = Get<QRadioButton>("RadioButton_DoCirc");
    CheckBox_ParamTable = Get<QCheckBox>("CheckBox_ParamTable");
    ListBoxPos = Get<QListWidget>("ListBoxPos");
    GroupBox_Manual = Get<QGroupBox>("GroupBox_Manual");
    Label2 = Get<QLabel>("Label2");
    Edit_X = Get<QLineEdit>("Edit_X");
    BitBtn_X = Get<QPushButton>("BitBtn_X");
    Label3 = Get<QLabel>("Label3");
    Edit_Y = Get<QLineEdit>("Edit_Y");
    BitBtn_Y = Get<QPushButton>("BitBtn_Y");
    Label4 = Get<QLabel>("Label4");
    Edit_R = Get<QLineEdit>("Edit_R");
    BitBtn_R = Get<QPushButton>("BitBtn_R");
    Label5 = Get<QLabel>("Label5");
    Edit_A = Get<QLineEdit>("Edit_A");
    BitBtn_A = Get<QPushButton>("BitBtn_A");
    Image1 = picture;
    ListBoxPos->setFixedHeight(173);
    connect(CheckBox_ParamTable, &QCheckBox::toggled, this, &TTHelp_CIRC::CheckBox_ParamTableClick);
    for (QPushButton* b : {BitBtn_X, BitBtn_Y, BitBtn_R, BitBtn_A})
        connect(b, &QPushButton::clicked, this, [this, b] { BitBtn_XClick(b->objectName()); });
    CheckBox_ParamTableClick();
}

void TTHelp_CIRC::FormShow()
{
    FillPositionList(ListBoxPos);
    CheckBox_ParamTableClick();
}

void TTHelp_CIRC::CheckBox_ParamTableClick()
{
    const bool table = CheckBox_ParamTable->isChecked();
    ListBoxPos->setVisible(table);
    GroupBox_Manual->setVisible(!table);
}

void TTHelp_CIRC::BitBtn_XClick(const QString& buttonName)
{
    if (!THelp_SelectRegister || ShowModal(*THelp_SelectRegister) != QDialog::Accepted)
        return;
    QLineEdit* field = buttonName == QLatin1String("BitBtn_X")   ? Edit_X
                       : buttonName == QLatin1String("BitBtn_Y") ? Edit_Y
                       : buttonName == QLatin1String("BitBtn_R") ? Edit_R
                       : buttonName == QLatin1String("BitBtn_A") ? Edit_A
                                                                 : nullptr;
    if (field)
        field->setText(THelp_SelectRegister->Result);
}
