#pragma once
#include "platform/formbase.h"

#include <QDialog>

class QLabel;
class QTextEdit;

// The debug window: two text boxes that nothing writes into, reached from the editor's
// hidden "Debug" menu.
class TFormSym : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFormSym(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QTextEdit* RichEdit2 = nullptr;
    QLabel* Label2 = nullptr;
    QTextEdit* RichEdit_tab = nullptr;
};

extern TFormSym* FormSym;
