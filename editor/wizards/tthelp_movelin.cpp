#include "editor/wizards/tthelp_movelin.h"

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

TTHelp_MOVELIN* THelp_MOVELIN = nullptr;

TTHelp_MOVELIN::TTHelp_MOVELIN(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_MOVELIN"), parent)
{
}

void TTHelp_MOVELIN::BuildContents()
{
    auto* picture = new TLazyPicture(QSize(185, 137), &LinearMovePicture, this);
    Build({
        {Check, "CheckBox_Relative"},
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
        {Edit, "Edit_Vel", "0"},
        {Button, "BitBtn_Vel", {}, {}, NextTo},
        {End, {}},
        {End, {}},
        {Widget, "Image1", {}, {}, NextTo, picture},
    });
    CheckBox_Relative = Get<QCheckBox>("CheckBox_Relative");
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
    Edit_Vel = Get<QLineEdit>("Edit_Vel");
    BitBtn_Vel = Get<QPushButton>("BitBtn_Vel");
    Image1 = picture;
    ListBoxPos->setFixedHeight(137);
    connect(CheckBox_ParamTable, &QCheckBox::toggled, this, &TTHelp_MOVELIN::CheckBox_ParamTableClick);
    for (QPushButton* b : {BitBtn_X, BitBtn_Y, BitBtn_Vel})
        connect(b, &QPushButton::clicked, this, [this, b] { BitBtn_XClick(b->objectName()); });
    CheckBox_ParamTableClick();
}

void TTHelp_MOVELIN::FormShow()
{
    FillPositionList(ListBoxPos);
    CheckBox_ParamTableClick();
}

void TTHelp_MOVELIN::CheckBox_ParamTableClick()
{
    const bool table = CheckBox_ParamTable->isChecked();
    ListBoxPos->setVisible(table);
    GroupBox_Manual->setVisible(!table);
}

void TTHelp_MOVELIN::BitBtn_XClick(const QString& buttonName)
{
    if (!THelp_SelectRegister || ShowModal(*THelp_SelectRegister) != QDialog::Accepted)
        return;
    QLineEdit* field = buttonName == QLatin1String("BitBtn_X")     ? Edit_X
                       : buttonName == QLatin1String("BitBtn_Y")   ? Edit_Y
                       : buttonName == QLatin1String("BitBtn_Vel") ? Edit_Vel
                                                                   : nullptr;
    if (field)
        field->setText(THelp_SelectRegister->Result);
}
