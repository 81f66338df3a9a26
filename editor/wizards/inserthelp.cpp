/*
 * Turns the settings of a confirmed wizard into program text. Run looks up the menu item's name in
 * kGenerators and calls the matching member function, which shows its global wizard through
 * Confirmed, reads the controls once the dialog has closed, and builds a list of lines. Insert is
 * the one place that changes the document, so a generator that returns before calling it leaves
 * the text untouched. A wizard pointer that is still null counts as cancelled.
 */
#include "editor/wizards/inserthelp.h"

#include "editor/core/editordocument.h"
#include "editor/wizards/modal.h"
#include "editor/wizards/tthelp_brake.h"
#include "editor/wizards/tthelp_circ.h"
#include "editor/wizards/tthelp_delay.h"
#include "editor/wizards/tthelp_en.h"
#include "editor/wizards/tthelp_home.h"
#include "editor/wizards/tthelp_ifin.h"
#include "editor/wizards/tthelp_ifvar.h"
#include "editor/wizards/tthelp_jump.h"
#include "editor/wizards/tthelp_label.h"
#include "editor/wizards/tthelp_movelin.h"
#include "editor/wizards/tthelp_moveptp.h"
#include "editor/wizards/tthelp_ramp.h"
#include "editor/wizards/tthelp_setout.h"
#include "editor/wizards/tthelp_setpos.h"
#include "editor/wizards/tthelp_setreg.h"
#include "editor/wizards/tthelp_setvel.h"
#include "editor/wizards/tthelp_stop.h"
#include "editor/wizards/tthelp_waitpos.h"
#include "editor/wizards/tthelp_zeropos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

// Holds a letter outside ASCII, so the generators convert it with QString::fromUtf8. The extern
// declaration in the header gives this constant external linkage; without it a const at namespace
// scope would be private to this source.
const char* const kFunctionComment = "// Dodaj tutaj komendy, ktore maja być wykonane w funkcji";
const char* const kConditionComment = "// Dodaj tutaj komendy, ktore maja być wykonane, gdy warunek spelniony";

namespace {
// Shows the wizard; true when it was confirmed.
bool Confirmed(QDialog* wizard) { return wizard && ShowModal(*wizard) == QDialog::Accepted; }

void Insert(IEditorDocument& doc, int line, const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i)
        doc.InsertLine(line + i, lines[i]);
}

QString OnOff(bool on) { return on ? QStringLiteral("ON") : QStringLiteral("OFF"); }

// The selected entry of a list; empty when none is selected.
QString Selected(const QListWidget* list)
{
    // The current item is null in an empty list, and a list can have a current item that is not
    // selected, for instance after clearSelection. Both cases give an empty string.
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}
// Tells "nothing chosen" apart before a command is built, since Selected would give only an empty
// string to append.
bool HasSelection(const QListWidget* list) { return list->currentItem() && list->currentItem()->isSelected(); }
} // namespace

void InsertHelp::InsertEnable(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_EN))
        return;
    Insert(doc, line, {"SET " + THelp_EN->DriveText() + " = " + OnOff(THelp_EN->Cb_Enable->isChecked())});
}

void InsertHelp::InsertBrake(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_BRAKE))
        return;
    Insert(doc, line, {"BRAKE " + THelp_BRAKE->DriveText()});
}

void InsertHelp::InsertStop(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_STOP))
        return;
    Insert(doc, line, {"STOP " + THelp_STOP->DriveText()});
}

void InsertHelp::InsertDelay(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_Delay))
        return;
    Insert(doc, line, {"DELAY " + THelp_Delay->Edit_strArg1->text()});
}

void InsertHelp::InsertSetOut(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_SetOUT))
        return;
    Insert(doc, line,
           {"SET " + THelp_SetOUT->Cb_OutNR->currentText() + " = " + OnOff(THelp_SetOUT->Rb_On->isChecked())});
}

void InsertHelp::InsertSetVel(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_SETVEL))
        return;
    // The trailing space separates the command from the drive. Rb_VABS alone decides, so any other
    // state of the choice gives VREL.
    const QString cmd = THelp_SETVEL->Rb_VABS->isChecked() ? "VABS " : "VREL ";
    Insert(doc, line, {cmd + THelp_SETVEL->DriveText() + " " + THelp_SETVEL->Edit_strArg1->text()});
}

void InsertHelp::InsertSetPos(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_SETPOS))
        return;
    const QString cmd = THelp_SETPOS->Rb_PABS->isChecked() ? "PABS " : "PREL ";
    Insert(doc, line, {cmd + THelp_SETPOS->DriveText() + " " + THelp_SETPOS->Edit_strArg1->text()});
}

void InsertHelp::InsertHome(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_HOME))
        return;
    // The direction is written as a sign in front of the typed text, with no arithmetic: a field
    // holding 1 becomes "-1" when Rb_HomeDIR is checked and stays "1" otherwise.
    const QString sign = THelp_HOME->Rb_HomeDIR->isChecked() ? "-" : "";
    Insert(doc, line, {"HOME " + THelp_HOME->DriveText() + " " + sign + THelp_HOME->Edit_strArg1->text()});
}

void InsertHelp::InsertWaitPos(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_WAITPOS))
        return;
    // With Cb_All checked the drive choice is ignored and WAITPOS stands without an operand.
    // Otherwise mid(1) drops the first character of the drive's text, so "M2" gives "WAIT StatM2 =
    // M_POS_OK".
    if (THelp_WAITPOS->Cb_All->isChecked()) {
        Insert(doc, line, {"WAITPOS"});
        return;
    }
    // The drive's state register: M itself reads only 0 or 1, so "= M_POS_OK" (4) on it
    // would wait for ever.
    Insert(doc, line, {"WAIT StatM" + THelp_WAITPOS->DriveText().mid(1) + " = M_POS_OK"});
}

void InsertHelp::InsertZeroPos(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_ZEROPOS))
        return;
    Insert(doc, line, {"SET Pos" + THelp_ZEROPOS->DriveText() + " = 0"});
}

void InsertHelp::InsertRamp(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_RAMP))
        return;
    const QString drive = THelp_RAMP->DriveText();
    // A velocity ramp needs the acceleration line alone, from its own field. The other choice
    // writes three lines, Acc, Dec and Vmax, from the Edit_strX fields.
    if (THelp_RAMP->Rb_VelRamp->isChecked()) {
        Insert(doc, line, {"SET Acc" + drive + " = " + THelp_RAMP->Edit_strVAcc->text()});
        return;
    }
    Insert(doc, line,
           {"SET Acc" + drive + " = " + THelp_RAMP->Edit_strXAcc->text(),
            "SET Dec" + drive + " = " + THelp_RAMP->Edit_strXDec->text(),
            "SET Vmax" + drive + " = " + THelp_RAMP->Edit_strXVMax->text()});
}

void InsertHelp::InsertLabel(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_Label))
        return;
    // The colon is added here, so the field takes the bare name. With Cb_Return checked, the name
    // "Fill" gives "Fill:", the placeholder comment and "RETURN".
    QStringList lines{THelp_Label->Edit_strArg1->text() + ":"};
    if (THelp_Label->Cb_Return->isChecked())
        lines << QString::fromUtf8(kFunctionComment) << "RETURN";
    Insert(doc, line, lines);
}

void InsertHelp::InsertJump(IEditorDocument& doc, int line)
{
    // Checked here as well as in Confirmed, because SetDocument is called on the wizard first.
    if (!THelp_Jump)
        return;
    // Must come before the showing: FormShow scans this document to fill the label list.
    THelp_Jump->SetDocument(&doc);
    const bool ok = Confirmed(THelp_Jump);
    // Detached on both outcomes, before the result is examined, so that the long-lived wizard
    // keeps no pointer to a document that may be closed later.
    THelp_Jump->SetDocument(nullptr);
    // Nothing chosen: a bare "JUMP " would only be a compile error.
    if (!ok || !HasSelection(THelp_Jump->ListBoxLabels))
        return;
    Insert(doc, line, {"JUMP " + Selected(THelp_Jump->ListBoxLabels)});
}

void InsertHelp::InsertIfVar(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_IFVar))
        return;
    // The row numbers follow the order of the entries in ListBox_Condition: 0 is "=", 1 is ">",
    // and every other value gives "<". Reordering that list means changing this mapping too.
    const int row = THelp_IFVar->ListBox_Condition->currentRow();
    const QString cmp = row == 0 ? "=" : row == 1 ? ">" : "<";
    Insert(doc, line,
           {"IF " + THelp_IFVar->Arg1.Text() + " " + cmp + " " + THelp_IFVar->Arg2.Text(),
            QString::fromUtf8(kConditionComment), "ENDIF"});
}

void InsertHelp::InsertIfIn(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_IFIN))
        return;
    // IN3 with Rb_ON checked gives "IF IN3 = ON", the placeholder comment and "ENDIF", so the
    // block is closed from the start.
    Insert(doc, line,
           {"IF " + THelp_IFIN->Cb_InputNo->currentText() + " = " + OnOff(THelp_IFIN->Rb_ON->isChecked()),
            QString::fromUtf8(kConditionComment), "ENDIF"});
}

void InsertHelp::InsertSetReg(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_SETReg))
        return;
    Insert(doc, line, {"SET " + THelp_SETReg->Arg1.Text() + " = " + THelp_SETReg->Arg2.Text()});
}

void InsertHelp::InsertMovePtp(IEditorDocument& doc, int line)
{
    // Nothing chosen: a bare "MOVEPTP @" would only be a compile error.
    if (!Confirmed(THelp_MOVEPTP) || !HasSelection(THelp_MOVEPTP->ListBoxPos))
        return;
    // The "@" marks a position taken by name from the list; the test above makes sure that a name
    // follows it.
    Insert(doc, line, {"MOVEPTP @" + Selected(THelp_MOVEPTP->ListBoxPos)});
}

void InsertHelp::InsertMoveLin(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_MOVELIN))
        return;
    TTHelp_MOVELIN& w = *THelp_MOVELIN;
    const bool relative = w.CheckBox_Relative->isChecked();
    // Table mode names the position after "@" and leaves the value fields unread. Both modes end
    // with WAITPOS.
    if (w.CheckBox_ParamTable->isChecked()) {
        if (!HasSelection(w.ListBoxPos))
            return; // no position to move to
        Insert(doc, line, {(relative ? "MOVELIN_REL @" : "MOVELIN @") + Selected(w.ListBoxPos), "WAITPOS"});
        return;
    }
    // The SET lines have to precede the move, which names no position itself: its operand is 0 in
    // place of "@" and a name.
    Insert(doc, line,
           {"SET LinX = " + w.Edit_X->text(), "SET LinY = " + w.Edit_Y->text(), "SET LinVel = " + w.Edit_Vel->text(),
            relative ? "MOVELIN_REL 0" : "MOVELIN 0", "WAITPOS"});
}

void InsertHelp::InsertCirc(IEditorDocument& doc, int line)
{
    if (!Confirmed(THelp_CIRC))
        return;
    TTHelp_CIRC& w = *THelp_CIRC;
    const bool doCirc = w.RadioButton_DoCirc->isChecked();
    // Same two modes as in InsertMoveLin, with the radio choice selecting between DOCIRC and
    // MOVETOCIRC in either of them.
    if (w.CheckBox_ParamTable->isChecked()) {
        if (!HasSelection(w.ListBoxPos))
            return; // no position to move to
        Insert(doc, line, {(doCirc ? "DOCIRC @" : "MOVETOCIRC @") + Selected(w.ListBoxPos), "WAITPOS"});
        return;
    }
    Insert(doc, line,
           {"SET CircX = " + w.Edit_X->text(), "SET CircY = " + w.Edit_Y->text(), "SET CircR = " + w.Edit_R->text(),
            "SET CircA = " + w.Edit_A->text(), doCirc ? "DOCIRC 0" : "MOVETOCIRC 0", "WAITPOS"});
}

namespace {
using Generator = void (InsertHelp::*)(IEditorDocument&, int);
// Ties a menu item's name to its generator. The generators are non-static members, so the pointer
// needs an object and is called through this->*.
struct MenuGenerator {
    const char* name;
    Generator run;
};
// The single list behind both Run and ItemNames: a new generator needs one row here, and the order
// of the rows is the order in which ItemNames returns them.
const MenuGenerator kGenerators[] = {
    {"ENABLE", &InsertHelp::InsertEnable},   {"BRAKE", &InsertHelp::InsertBrake},
    {"STOP", &InsertHelp::InsertStop},       {"DELAY", &InsertHelp::InsertDelay},
    {"SETOUT", &InsertHelp::InsertSetOut},   {"SETVEL", &InsertHelp::InsertSetVel},
    {"SETPOS", &InsertHelp::InsertSetPos},   {"HOME", &InsertHelp::InsertHome},
    {"WAITPOS", &InsertHelp::InsertWaitPos}, {"ZEROPOS", &InsertHelp::InsertZeroPos},
    {"RAMP", &InsertHelp::InsertRamp},       {"LABEL", &InsertHelp::InsertLabel},
    {"JUMP", &InsertHelp::InsertJump},       {"IFVAR", &InsertHelp::InsertIfVar},
    {"IFIN", &InsertHelp::InsertIfIn},       {"SETREG", &InsertHelp::InsertSetReg},
    {"MOVEPTP", &InsertHelp::InsertMovePtp}, {"MOVELIN", &InsertHelp::InsertMoveLin},
    {"CIRC", &InsertHelp::InsertCirc},
};
} // namespace

// The comparison is exact and case-sensitive, so "Enable" does not match "ENABLE".
bool InsertHelp::Run(const QString& itemName, IEditorDocument& doc, int line)
{
    for (const MenuGenerator& g : kGenerators)
        if (itemName == QLatin1String(g.name)) {
            (this->*g.run)(doc, line);
            // Means that the name was known, not that text was inserted: a cancelled wizard also
            // ends here.
            return true;
        }
    return false;
}

QStringList InsertHelp::ItemNames()
{
    QStringList names;
    for (const MenuGenerator& g : kGenerators)
        names << QLatin1String(g.name);
    return names;
}
