/*
 * Builds the JUMP wizard and refills its label list from the attached document at a showing.
 */
#include "editor/wizards/tthelp_jump.h"

#include "editor/core/wizardsources.h"

#include <QLabel>
#include <QListWidget>

TTHelp_Jump* THelp_Jump = nullptr;

TTHelp_Jump::TTHelp_Jump(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_Jump"), parent)
{
}

void TTHelp_Jump::BuildContents()
{
    Build({
        {Label, "Label1"},
        {List, "ListBoxLabels"},
    });
    Label1 = Get<QLabel>("Label1");
    ListBoxLabels = Get<QListWidget>("ListBoxLabels");
    connect(ListBoxLabels, &QListWidget::itemDoubleClicked, this, &TTHelp_Jump::ListBoxLabelsDblClick);
}

void TTHelp_Jump::FormShow()
{
    ListBoxLabels->clear();
    // Without a document the list stays empty.
    if (document_)
        ListBoxLabels->addItems(ScanLabelNames(*document_));
    // With no row preselected, confirming without a choice inserts nothing, and no jump goes to an
    // unintended label.
    ListBoxLabels->setCurrentRow(-1);
    ListBoxLabels->clearSelection();
}

void TTHelp_Jump::ListBoxLabelsDblClick() { Btn_OKClick(); }
