/*
 * Drives the command wizards from popup item to inserted program text: a ModalDriver fills in the
 * open dialog and presses a button, and the document's lines are compared afterwards. The largest
 * test walks a table of wizard states in order on the program's shared wizard objects, then gives
 * the collected lines to the compiler. The other tests cover cancelling, the edges of the
 * document, repeated use, unknown items and an empty position table. The fixture lends the wizards
 * a position table through WizardSources() and takes it back after the test.
 */
#include "tests/editor/wizards/aids_env.h"

#include "common/win1250.h"
#include "editor/wizards/inserthelp.h"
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
#include "editor/wizards/tthelp_waitpos.h"
#include "language/compiler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Spelled out here instead of using kFunctionComment and kConditionComment, so that a change to
// the inserted text fails a test. Only "być" carries a Polish letter; the other words must stay as
// they are to match.
const QString kFunction = QString::fromUtf8("// Dodaj tutaj komendy, ktore maja być wykonane w funkcji");
const QString kCondition = QString::fromUtf8("// Dodaj tutaj komendy, ktore maja być wykonane, gdy warunek spelniony");

// gtest's ASSERT_ macros return from the function they stand in, which must be void, and from no
// other. After a miss the failure is recorded, but the calling row goes on with the list's old
// selection.
void SelectRow(QListWidget* list, const QString& text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    list->setCurrentItem(items.first());
}

void SelectEntry(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
}

struct GeneratorRow {
    const char* what;
    const char* item;                   // the popup menu item's Name
    std::function<void(QDialog&)> fill; // what the user does in the wizard before OK
    QStringList lines;                  // what goes in front of the caret's line
};

// The positions that the table-mode rows name, and the document that JUMP scans.
CPositionGrid& Positions()
{
    // Static because WizardSources() and the compiler are given its address. P1 comes first and is
    // therefore the row that a table-mode wizard has selected when it opens: the rows that choose
    // no position expect @P1.
    static CPositionGrid grid({"P1", "P2", "C1"});
    return grid;
}

std::vector<GeneratorRow> Rows()
{
    // The order counts. "label as a function" types no name and gets START from the row before.
    // "condition row 2 is less" gets its right-hand 1 the same way, while the register is OUT1
    // again because a showing resets the lists. "relative linear move from the table" relies on
    // the table box ticked one row earlier, but finds P1 selected, not P2. Moving or removing a
    // row can change what later ones insert.
    return {
        {"enable off by default", "ENABLE", {}, {"SET M1 = OFF"}},
        {"enable on", "ENABLE", [](QDialog&) { THelp_EN->Cb_Enable->setChecked(true); }, {"SET M1 = ON"}},
        {"brake M2", "BRAKE", [](QDialog& d) { d.findChild<QRadioButton*>("Rb_M2")->setChecked(true); }, {"BRAKE M2"}},
        {"stop M4", "STOP", [](QDialog& d) { d.findChild<QRadioButton*>("Rb_M4")->setChecked(true); }, {"STOP M4"}},
        {"delay", "DELAY", {}, {"DELAY 1"}},
        {"empty delay keeps its blank", "DELAY", [](QDialog&) { THelp_Delay->Edit_strArg1->clear(); }, {"DELAY "}},
        {"output off",
         "SETOUT",
         [](QDialog&) {
             SelectEntry(THelp_SetOUT->Cb_OutNR, "OUT3");
             THelp_SetOUT->Rb_Off->setChecked(true);
         },
         {"SET OUT3 = OFF"}},
        {"absolute velocity", "SETVEL", [](QDialog&) { THelp_SETVEL->Edit_strArg1->setText("100"); }, {"VABS M1 100"}},
        {"relative position",
         "SETPOS",
         [](QDialog& d) {
             d.findChild<QRadioButton*>("Rb_M3")->setChecked(true);
             THelp_SETPOS->Rb_PREL->setChecked(true);
             THelp_SETPOS->Edit_strArg1->setText("-20");
         },
         {"PREL M3 -20"}},
        {"homing to the left", "HOME", {}, {"HOME M1 -1"}},
        {"homing to the right", "HOME", [](QDialog&) { THelp_HOME->RadioButton2->setChecked(true); }, {"HOME M1 1"}},
        {"wait for all drives", "WAITPOS", {}, {"WAITPOS"}},
        {"wait for one drive: its state register",
         "WAITPOS",
         [](QDialog& d) {
             // The drive buttons are locked while Cb_All is ticked, so it is unticked first. That
             // also changes the command: WAITPOS for all drives becomes a WAIT on the state
             // register of one, here StatM2.
             THelp_WAITPOS->Cb_All->setChecked(false);
             d.findChild<QRadioButton*>("Rb_M2")->setChecked(true);
         },
         {"WAIT StatM2 = M_POS_OK"}},
        {"reset position",
         "ZEROPOS",
         [](QDialog& d) { d.findChild<QRadioButton*>("Rb_M4")->setChecked(true); },
         {"SET PosM4 = 0"}},
        {"velocity ramp", "RAMP", {}, {"SET AccM1 = 1"}},
        {"position ramp: Acc, Dec, Vmax",
         "RAMP",
         [](QDialog& d) {
             d.findChild<QRadioButton*>("Rb_M2")->setChecked(true);
             THelp_RAMP->Rb_PosRamp->setChecked(true);
             THelp_RAMP->Edit_strXDec->setText("5");
         },
         {"SET AccM2 = 1", "SET DecM2 = 5", "SET VmaxM2 = 1"}},
        {"label", "LABEL", [](QDialog&) { THelp_Label->Edit_strArg1->setText("START"); }, {"START:"}},
        {"label as a function",
         "LABEL",
         [](QDialog&) { THelp_Label->Cb_Return->setChecked(true); },
         {"START:", kFunction, "RETURN"}},
        {"empty label",
         "LABEL",
         [](QDialog&) {
             // Name and tick are still there from the two rows before; without clearing both,
             // START: or the function lines would come out again. A label without a name still
             // yields its colon.
             THelp_Label->Edit_strArg1->clear();
             THelp_Label->Cb_Return->setChecked(false);
         },
         {":"}},
        {"jump", "JUMP", [](QDialog&) { SelectRow(THelp_Jump->ListBoxLabels, "START"); }, {"JUMP START"}},
        {"jump with nothing selected", "JUMP", {}, {}},
        {"condition on a register",
         "IFVAR",
         [](QDialog&) {
             SelectRow(THelp_IFVar->Arg1.Registers, "OUT");
             SelectEntry(THelp_IFVar->Arg1.Index, "3");
             THelp_IFVar->Arg2.Value->setText("1");
         },
         {"IF OUT3 = 1", kCondition, "ENDIF"}},
        {"condition row 2 is less",
         "IFVAR",
         [](QDialog&) { THelp_IFVar->ListBox_Condition->setCurrentRow(2); },
         {"IF OUT1 < 1", kCondition, "ENDIF"}},
        {"input check",
         "IFIN",
         [](QDialog&) {
             SelectEntry(THelp_IFIN->Cb_InputNo, "IN7");
             THelp_IFIN->Rb_OFF->setChecked(true);
         },
         {"IF IN7 = OFF", kCondition, "ENDIF"}},
        {"assignment",
         "SETREG",
         [](QDialog&) {
             // The kind is chosen first, since it decides which controls of the panel count: after
             // it, "M" with index 2 gives M2. The left panel is not touched and gives OUT1.
             SelectEntry(THelp_SETReg->Arg2.Type, QString::fromUtf8("Rejestr urządzenia"));
             SelectRow(THelp_SETReg->Arg2.Registers, "M");
             SelectEntry(THelp_SETReg->Arg2.Index, "2");
         },
         {"SET OUT1 = M2"}},
        {"position from the table", "MOVEPTP", {}, {"MOVEPTP @P1"}},
        {"linear move, manual values",
         "MOVELIN",
         [](QDialog&) { // as a fresh wizard shows it: other tests of this program may have used it
             THelp_MOVELIN->CheckBox_ParamTable->setChecked(false);
             THelp_MOVELIN->CheckBox_Relative->setChecked(false);
             for (QLineEdit* e : {THelp_MOVELIN->Edit_X, THelp_MOVELIN->Edit_Y, THelp_MOVELIN->Edit_Vel})
                 e->setText("0");
         },
         {"SET LinX = 0", "SET LinY = 0", "SET LinVel = 0", "MOVELIN 0", "WAITPOS"}},
        {"linear move from the table",
         "MOVELIN",
         [](QDialog&) {
             THelp_MOVELIN->CheckBox_ParamTable->setChecked(true);
             SelectRow(THelp_MOVELIN->ListBoxPos, "P2");
         },
         {"MOVELIN @P2", "WAITPOS"}},
        {"relative linear move from the table",
         "MOVELIN",
         [](QDialog&) { THelp_MOVELIN->CheckBox_Relative->setChecked(true); },
         {"MOVELIN_REL @P1", "WAITPOS"}},
        {"relative linear move, manual values",
         "MOVELIN",
         [](QDialog&) {
             // Still relative, from the tick set one row earlier, hence MOVELIN_REL; Y is still
             // the 0 of the first linear row. "$R7" goes through as typed, so a velocity may name
             // a Modbus register instead of a number.
             THelp_MOVELIN->CheckBox_ParamTable->setChecked(false);
             THelp_MOVELIN->Edit_X->setText("10.5");
             THelp_MOVELIN->Edit_Vel->setText("$R7");
         },
         {"SET LinX = 10.5", "SET LinY = 0", "SET LinVel = $R7", "MOVELIN_REL 0", "WAITPOS"}},
        {"circle, manual values",
         "CIRC",
         [](QDialog&) {
             THelp_CIRC->CheckBox_ParamTable->setChecked(false);
             THelp_CIRC->RadioButton_DoCirc->setChecked(true);
             for (QLineEdit* e : {THelp_CIRC->Edit_X, THelp_CIRC->Edit_Y, THelp_CIRC->Edit_R, THelp_CIRC->Edit_A})
                 e->setText("0");
         },
         {"SET CircX = 0", "SET CircY = 0", "SET CircR = 0", "SET CircA = 0", "DOCIRC 0", "WAITPOS"}},
        {"circle from the table",
         "CIRC",
         [](QDialog&) {
             THelp_CIRC->CheckBox_ParamTable->setChecked(true);
             SelectRow(THelp_CIRC->ListBoxPos, "C1");
         },
         {"DOCIRC @C1", "WAITPOS"}},
        {"to the circle, manual values",
         "CIRC",
         [](QDialog&) {
             THelp_CIRC->CheckBox_ParamTable->setChecked(false);
             THelp_CIRC->RadioButton_MoveToCirc->setChecked(true);
             THelp_CIRC->Edit_R->setText("50");
         },
         {"SET CircX = 0", "SET CircY = 0", "SET CircR = 50", "SET CircA = 0", "MOVETOCIRC 0", "WAITPOS"}},
    };
}

class Generators : public ::testing::Test {
protected:
    // WizardSources() is shared by the whole program; TearDown() clears the pointer so that a
    // later test does not inherit this table.
    void SetUp() override { WizardSources().Positions = &Positions(); }
    void TearDown() override { WizardSources().Positions = nullptr; }
};
} // namespace

// The rows run in order on the same wizards, which keep their state from row to row as
// they do between uses in the editor. Each inserts in front of the caret's line.
TEST_F(Generators, WizardStateToInsertedLines)
{
    InsertHelp help;
    QStringList program; // every generated line, for the compile below
    for (const GeneratorRow& row : Rows()) {
        SCOPED_TRACE(row.what);
        CMemoryDocument doc({"START:", "DELAY 1", "END"});
        const int caret = 1;
        // Made before Run(), which returns only after the dialog has closed: the driver has to be
        // waiting when the dialog opens.
        ModalDriver driver([&](QDialog& d) {
            if (row.fill)
                row.fill(d);
            ClickOk(d);
        });
        // True means that the item was known, not that text went in: the jump without a selection
        // returns true and leaves the document alone.
        ASSERT_TRUE(help.Run(row.item, doc, caret));
        EXPECT_EQ(driver.Shown, 1);
        QStringList expected{"START:"};
        expected << row.lines << "DELAY 1"
                 << "END";
        EXPECT_EQ(doc.Lines, expected);
        program << row.lines;
    }

    // The lines that the wizards write compile (labels aside, which may repeat).
    program.removeAll("START:");
    // removeAll() compares whole strings, so "DELAY " goes and "DELAY 1" stays. RETURN goes along
    // with the label it closed.
    program.removeAll(":");
    program.removeAll("RETURN");
    program.removeAll("DELAY ");
    CProgramLines source;
    // One START: is put back, as the target that the collected "JUMP START" needs.
    source.Lines.push_back("START:");
    for (const QString& l : program)
        source.Lines.push_back(QStringToWin1250(l));
    source.Lines.push_back("END");
    CConsoleLines console;
    auto compiler = std::make_unique<CKdlCompiler>();
    compiler->SetPositionTable(&Positions());
    const CompileResult r = compiler->CompileProgram(source, true, [&] {
        CompileOptions o;
        o.Console = &console;
        return o;
    }());
    EXPECT_TRUE(r.Compiled) << console.Lines.join('\n').toStdString();
}

// find() must give the length of the text in front of the letter. As UTF-8 the letter would be the
// two bytes C4 87, so E6 would not be found and the result would be npos.
TEST_F(Generators, CommentLinesAreWindows1250)
{
    // "ć" is one byte of the program file.
    EXPECT_EQ(QStringToWin1250(kFunction).find("\xE6"), std::string("// Dodaj tutaj komendy, ktore maja by").size());
    EXPECT_EQ(QString::fromUtf8(kConditionComment), kCondition);
    EXPECT_EQ(QString::fromUtf8(kFunctionComment), kFunction);
}

TEST_F(Generators, CancelEscOrCloseBoxInsertNothing)
{
    InsertHelp help;
    const std::vector<std::function<void(QDialog&)>> ways = {
        [](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("Btn_Cancel"), Qt::LeftButton); },
        [](QDialog& d) { PressEsc(d); }, [](QDialog&) {}, // the driver closes it with the close box
    };
    for (const QString& item : InsertHelp::ItemNames()) {
        for (size_t w = 0; w < ways.size(); ++w) {
            SCOPED_TRACE(item.toStdString() + " way " + std::to_string(w));
            CMemoryDocument doc({"A", "B"});
            ModalDriver driver(ways[w]);
            ASSERT_TRUE(help.Run(item, doc, 1));
            // Without this count the test would also pass if no dialog had opened, since the
            // document stays unchanged then too.
            EXPECT_EQ(driver.Shown, 1);
            EXPECT_EQ(doc.Lines, QStringList({"A", "B"}));
        }
    }
}

// The ramp wizard in position mode writes three lines, Acc, Dec and Vmax, which show both where
// the block lands and whether it keeps its order.
TEST_F(Generators, FirstLineAppendAndEmptyDocument)
{
    InsertHelp help;
    ModalDriver driver([](QDialog& d) {
        THelp_RAMP->Rb_PosRamp->setChecked(true);
        ClickOk(d);
    });
    CMemoryDocument first({"A", "B"});
    help.InsertRamp(first, 0);
    ASSERT_EQ(first.Lines.size(), 5);
    EXPECT_EQ(first.Lines.mid(3), QStringList({"A", "B"}));
    EXPECT_TRUE(first.Lines[2].startsWith("SET Vmax"));

    CMemoryDocument last({"A", "B"});
    // A caret equal to the line count stands behind the last line, so the block is appended.
    help.InsertRamp(last, 2);
    EXPECT_EQ(last.Lines.mid(0, 2), QStringList({"A", "B"}));
    EXPECT_TRUE(last.Lines[2].startsWith("SET Acc"));

    CMemoryDocument empty;
    help.InsertRamp(empty, 0);
    EXPECT_EQ(empty.Lines.size(), 3);
    // Puts the shared wizard back: the "velocity ramp" row touches nothing and would get three
    // lines if it ran after this test.
    THelp_RAMP->Rb_VelRamp->setChecked(true);
}

TEST_F(Generators, SameWizardTwiceInsertsTheSameText)
{
    InsertHelp help;
    CMemoryDocument doc({"END"});
    ModalDriver driver([](QDialog& d) { ClickOk(d); });
    help.InsertSetVel(doc, 0);
    help.InsertSetVel(doc, 0);
    ASSERT_EQ(doc.Lines.size(), 3);
    EXPECT_EQ(doc.Lines[0], doc.Lines[1]);
}

TEST_F(Generators, UnknownItemShowsNothing)
{
    InsertHelp help;
    CMemoryDocument doc({"A"});
    // Has nothing to do if the test passes, but would close a dialog opened by mistake, which
    // could otherwise block the test.
    ModalDriver driver([](QDialog& d) { ClickOk(d); });
    EXPECT_FALSE(help.Run("LineCUT", doc, 0));
    EXPECT_FALSE(help.Run("enable", doc, 0));
    EXPECT_EQ(driver.Shown, 0);
    EXPECT_EQ(InsertHelp::ItemNames().size(), 19);
}

TEST_F(Generators, EmptyPositionTableInsertsNothing)
{
    CPositionGrid none;
    WizardSources().Positions = &none;
    InsertHelp help;
    CMemoryDocument doc({"A"});
    ModalDriver driver([](QDialog& d) { ClickOk(d); });
    help.InsertMovePtp(doc, 0);
    THelp_MOVELIN->EnsureBuilt(); // its box is ticked before it is shown
    THelp_MOVELIN->CheckBox_ParamTable->setChecked(true);
    help.InsertMoveLin(doc, 0);
    THelp_CIRC->EnsureBuilt();
    THelp_CIRC->CheckBox_ParamTable->setChecked(true);
    help.InsertCirc(doc, 0);
    EXPECT_EQ(doc.Lines, QStringList({"A"}));
    // The dialogs do open and take OK; what is missing is a position to name, so no line is
    // written.
    EXPECT_EQ(driver.Shown, 3);
}
