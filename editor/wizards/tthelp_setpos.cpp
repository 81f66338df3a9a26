/*
 * Builds one form for two commands, with the names of its two radio buttons supplied by the
 * subclass.
 */
#include "editor/wizards/tthelp_setpos.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

TTHelp_SETPOS* THelp_SETPOS = nullptr;

// The name pointers are stored without copying the text, so they must outlive the form; string
// literals do.
TTHelp_AbsRel::TTHelp_AbsRel(const QString& className, const char* absName, const char* relName, QWidget* parent)
    : TWizardForm(className, parent)
    , absName_(absName)
    , relName_(relName)
{
}

void TTHelp_AbsRel::BuildContents()
{
    Build({
        {Drive, {}},
        {Radio, absName_, {}, {}, Checked},
        {Radio, relName_, {}, {}, NextTo},
        {Label, "Label1"},
        {Edit, "Edit_strArg1", "1", {}, NextTo},
    });
    // The same strings that named the buttons find them again.
    Abs = Get<QRadioButton>(absName_);
    Rel = Get<QRadioButton>(relName_);
    Label1 = Get<QLabel>("Label1");
    Edit_strArg1 = Get<QLineEdit>("Edit_strArg1");
}

TTHelp_SETPOS::TTHelp_SETPOS(QWidget* parent)
    : TTHelp_AbsRel(QStringLiteral("TTHelp_SETPOS"), "Rb_PABS", "Rb_PREL", parent)
{
}
