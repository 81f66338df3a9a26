#pragma once
#include "editor/wizards/wizardform.h"

class QListWidget;

class TTHelp_MOVEPTP : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_MOVEPTP(QWidget* parent = nullptr);
    QListWidget* ListBoxPos = nullptr;

    // The position names of the position table, the first selected.
    void FormShow() override;
    // A double click confirms, as the insert button does.
    void ListBoxPosDblClick();

protected:
    void BuildContents() override;
};

extern TTHelp_MOVEPTP* THelp_MOVEPTP;

// Fills a position list from the name column of the editor's position table and selects
// the first.
void FillPositionList(QListWidget* list, const IWizardSources* sources);
