#pragma once
#include "editor/wizards/wizardform.h"

class QLabel;
class QLineEdit;
class QRadioButton;

// The form that sets a drive's position or velocity: the drive, absolute or relative, and the
// value. The two commands' forms differ only in their buttons' names.
class TTHelp_AbsRel : public TWizardForm {
public:
    QLabel* Label1 = nullptr;
    QLineEdit* Edit_strArg1 = nullptr;

protected:
    TTHelp_AbsRel(const QString& className, const char* absName, const char* relName, QWidget* parent);
    void BuildContents() override;
    QRadioButton* Abs = nullptr;
    QRadioButton* Rel = nullptr;

private:
    const char* absName_;
    const char* relName_;
};

class TTHelp_SETPOS : public TTHelp_AbsRel {
    Q_OBJECT
public:
    explicit TTHelp_SETPOS(QWidget* parent = nullptr);
    QRadioButton*& Rb_PABS = Abs;
    QRadioButton*& Rb_PREL = Rel;
};

extern TTHelp_SETPOS* THelp_SETPOS;
