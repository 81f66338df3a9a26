#pragma once
#include "editor/wizards/wizardform.h"

class IEditorDocument;
class QLabel;
class QListWidget;

class TTHelp_Jump : public TWizardForm {
    Q_OBJECT
public:
    explicit TTHelp_Jump(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QListWidget* ListBoxLabels = nullptr;

    // The program text whose labels the next showing lists (the generator sets it).
    void SetDocument(const IEditorDocument* document) { document_ = document; }
    // The labels of the current text, none selected.
    void FormShow() override;
    // A double click confirms, as the insert button does.
    void ListBoxLabelsDblClick();

private:
    const IEditorDocument* document_ = nullptr;

protected:
    void BuildContents() override;
};

extern TTHelp_Jump* THelp_Jump;
