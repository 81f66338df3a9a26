/*
 * Fills a wizard with one list of position names, and a double click on an entry takes the same
 * path as the insert button. FormShow refills the list, so changes to the position table show up
 * at the next call.
 */
#include "editor/wizards/tthelp_moveptp.h"

#include "editor/core/wizardsources.h"

#include <QListWidget>

TTHelp_MOVEPTP* THelp_MOVEPTP = nullptr;

void FillPositionList(QListWidget* list, const IWizardSources* sources)
{
    list->clear();
    // The editor compiles with the position table window's grid.
    list->addItems(PositionNameList(sources ? sources->PositionTable() : nullptr));
    // An empty list is left without a current row.
    if (list->count() > 0)
        list->setCurrentRow(0);
}

TTHelp_MOVEPTP::TTHelp_MOVEPTP(QWidget* parent)
    : TWizardForm(QStringLiteral("TTHelp_MOVEPTP"), parent)
{
}

void TTHelp_MOVEPTP::BuildContents()
{
    Build({
        {List, "ListBoxPos"},
    });
    ListBoxPos = Get<QListWidget>("ListBoxPos");
    connect(ListBoxPos, &QListWidget::itemDoubleClicked, this, &TTHelp_MOVEPTP::ListBoxPosDblClick);
}

void TTHelp_MOVEPTP::FormShow() { FillPositionList(ListBoxPos, Sources()); }

void TTHelp_MOVEPTP::ListBoxPosDblClick() { Btn_OKClick(); }
