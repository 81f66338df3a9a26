/*
 * Builds and runs the panel shared by the move wizards. A derived wizard describes its value
 * fields as ValueField rows, and BuildMovePanel creates the controls and stores them through the
 * addresses in those rows. The rows are kept in values_, where a later "var" click finds the edit
 * that belongs to its button.
 */
#include "editor/wizards/movewizard.h"

#include "editor/wizards/modal.h"
#include "editor/wizards/tthelp_moveptp.h"
#include "editor/wizards/tthelp_selectregister.h"
#include "platform/lazypicture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

TMoveWizard::TMoveWizard(const QString& className, QWidget* parent)
    : TWizardForm(className, parent)
{
}

void TMoveWizard::BuildMovePanel(const QVector<Field>& choices, const QVector<ValueField>& values, int pictureHeight,
                                 QPixmap (*draw)())
{
    auto* picture = new TLazyPicture(QSize(185, pictureHeight), draw, this);
    QVector<Field> fields = choices;
    fields +=
        {{Check, "CheckBox_ParamTable"}, {Panel, "Panel_Values"}, {List, "ListBoxPos"}, {Group, "GroupBox_Manual"}};
    for (const ValueField& v : values)
        fields += {{Label, v.label}, {Edit, v.edit, "0"}, {Button, v.button, {}, {}, NextTo}};
    // The two End entries close the manual group and then the outer panel, so the drawing stands
    // beside the panel and not inside it.
    fields += {{End, {}}, {End, {}}, {Widget, "Image1", {}, {}, NextTo, picture}};
    Build(fields);
    values_ = values;
    CheckBox_ParamTable = Get<QCheckBox>("CheckBox_ParamTable");
    ListBoxPos = Get<QListWidget>("ListBoxPos");
    GroupBox_Manual = Get<QGroupBox>("GroupBox_Manual");
    Image1 = picture;
    for (const ValueField& v : values) {
        *v.labelPtr = Get<QLabel>(v.label);
        *v.editPtr = Get<QLineEdit>(v.edit);
        QPushButton* b = *v.buttonPtr = Get<QPushButton>(v.button);
        // One handler serves all these buttons; the object name tells it which was clicked.
        connect(b, &QPushButton::clicked, this, [this, b] { BitBtn_XClick(b->objectName()); });
    }
    ListBoxPos->setFixedHeight(pictureHeight);
    connect(CheckBox_ParamTable, &QCheckBox::toggled, this, &TMoveWizard::CheckBox_ParamTableClick);
    // toggled fires only on a change, so the starting state is applied by hand.
    CheckBox_ParamTableClick();
}

void TMoveWizard::FormShow()
{
    FillPositionList(ListBoxPos, Sources());
    CheckBox_ParamTableClick();
}

void TMoveWizard::CheckBox_ParamTableClick()
{
    const bool table = CheckBox_ParamTable->isChecked();
    ListBoxPos->setVisible(table);
    GroupBox_Manual->setVisible(!table);
}

void TMoveWizard::BitBtn_XClick(const QString& buttonName)
{
    // A missing or cancelled picker leaves the fields as they were.
    if (!THelp_SelectRegister || ShowModal(*THelp_SelectRegister) != QDialog::Accepted)
        return;
    for (const ValueField& v : values_) {
        if (buttonName == QLatin1String(v.button))
            (*v.editPtr)->setText(THelp_SelectRegister->Result);
    }
}
