/*
 * Checks how the register and index pickers and the argument panels turn a user's choices into
 * program text. Dialogs run modally under a ModalDriver, whose handler works the controls while
 * the dialog is open; afterwards the test reads Result, a field's text or the inserted line. The
 * dialogs are largely the program's shared ones, which keep kinds and typed values between
 * showings, so the tests set what they rely on and in places put it back at the end.
 * ArgumentText() is also tested alone, without a dialog.
 */
#include "tests/editor/wizards/aids_env.h"

#include "editor/core/argumenttext.h"
#include "editor/wizards/modal.h"
#include "editor/wizards/inserthelp.h"
#include "editor/windows/tfgetval.h"
#include "editor/wizards/tthelp_circ.h"
#include "editor/wizards/tthelp_ifvar.h"
#include "editor/wizards/tthelp_movelin.h"
#include "editor/wizards/tthelp_selectregister.h"
#include "editor/wizards/tthelp_setreg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(RegisterPicker, ResultStrings)
{
    const ScopedVariables vars({"COUNTER", "LICZNIK"});
    {
        TTHelp_SelectRegister fresh; // the program's own may have been used by another test
        fresh.Create(QStringLiteral("fresh"));
        fresh.EnsureBuilt();
        EXPECT_EQ(fresh.Arg1.Type->currentText(), "Rejestr Modbus"); // at design
    }
    TTHelp_SelectRegister& p = *THelp_SelectRegister;

    struct Row {
        const char* what;
        QString mode;
        QString value, type; // Modbus mode
        QString name, index; // register mode
        QString result;
    };
    const QString modbus = "Rejestr Modbus", named = "Rejestr/zmienna";
    // In Modbus mode the text is "$", the type's first letter and the number: DINT and 12 give
    // "$D12". The number is not checked, so 777 passes although the caption says 0-498. In
    // register mode the index is appended only where the register takes one: OUT and 3 give OUT3,
    // while STATUS ignores its 5.
    const std::vector<Row> rows = {
        {"DINT 12", modbus, "12", "DINT", {}, {}, "$D12"},
        {"REAL 0", modbus, "0", "REAL", {}, {}, "$R0"},
        {"out of range, as typed", modbus, "777", "INT", {}, {}, "$I777"},
        {"letters, as typed", modbus, "ab", "DINT", {}, {}, "$Dab"},
        {"indexed register", named, {}, {}, "OUT", "3", "OUT3"},
        {"AccM 2", named, {}, {}, "AccM", "2", "AccM2"},
        {"not indexed", named, {}, {}, "STATUS", "5", "STATUS"},
        {"OUTPUTS", named, {}, {}, "OUTPUTS", "1", "OUTPUTS"},
        {"variable from the end", named, {}, {}, "LICZNIK", {}, "LICZNIK"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ModalDriver driver([&](QDialog& d) {
            p.Arg1.Type->setCurrentIndex(p.Arg1.Type->findText(r.mode));
            if (r.mode == modbus) {
                EXPECT_EQ(p.Arg1.Caption->text(), "Numer rejestru (0-498)");
                EXPECT_TRUE(p.Arg1.Value->isVisible());
                EXPECT_FALSE(p.Arg1.Registers->isVisible());
                p.Arg1.Value->setText(r.value);
                p.Arg1.ModbusType->setCurrentIndex(p.Arg1.ModbusType->findText(r.type));
            } else {
                EXPECT_EQ(p.Arg1.Caption->text(), "Nazwa rejestru");
                EXPECT_FALSE(p.Arg1.Value->isVisible());
                // Every showing starts on OUT with index 1.
                EXPECT_EQ(p.Arg1.Registers->currentItem()->text(), "OUT");
                EXPECT_EQ(p.Arg1.Index->currentText(), "1");
                const auto items = p.Arg1.Registers->findItems(r.name, Qt::MatchExactly);
                // Exact matching matters: OUT is also the start of OUTPUTS. A miss leaves only
                // this lambda, before OK is pressed, so the check for Accepted below fails too.
                ASSERT_EQ(items.size(), 1);
                p.Arg1.Registers->setCurrentItem(items.first());
                if (!r.index.isEmpty())
                    p.Arg1.Index->setCurrentIndex(p.Arg1.Index->findText(r.index));
            }
            ClickOk(d);
        });
        ASSERT_EQ(ShowModal(p), QDialog::Accepted);
        EXPECT_EQ(p.Result, r.result);
    }
}

// The index box has three states: hidden for a variable, visible but disabled for a register
// without an index such as STATUS, and enabled for an indexed one such as PosM.
TEST(RegisterPicker, IndexListFollowsTheName)
{
    const ScopedVariables vars({"COUNTER"});
    TTHelp_SelectRegister& p = *THelp_SelectRegister;
    ModalDriver driver([&](QDialog& d) {
        p.Arg1.Type->setCurrentIndex(1);
        p.Arg1.Registers->setCurrentRow(p.Arg1.Registers->count() - 1); // the variable
        EXPECT_FALSE(p.Arg1.Index->isVisible());
        p.Arg1.Registers->setCurrentItem(p.Arg1.Registers->findItems("STATUS", Qt::MatchExactly).first());
        EXPECT_TRUE(p.Arg1.Index->isVisible());
        EXPECT_FALSE(p.Arg1.Index->isEnabled());
        p.Arg1.Registers->setCurrentItem(p.Arg1.Registers->findItems("PosM", Qt::MatchExactly).first());
        EXPECT_TRUE(p.Arg1.Index->isEnabled());
        PressEsc(d);
    });
    ShowModal(p);
    // 36 built-in registers in rows 0 to 35, then the one variable.
    EXPECT_EQ(p.Arg1.Registers->count(), 37);
}

// The first showing leaves "$I5"; the second types 9 and cancels. Result changes on OK, while the
// control itself keeps the 9, so the two may disagree until the next OK.
TEST(RegisterPicker, CancelKeepsTheEarlierResult)
{
    TTHelp_SelectRegister& p = *THelp_SelectRegister;
    {
        ModalDriver ok([&](QDialog& d) {
            p.Arg1.Type->setCurrentIndex(0);
            p.Arg1.Value->setText("5");
            p.Arg1.ModbusType->setCurrentIndex(0);
            ClickOk(d);
        });
        ShowModal(p);
    }
    ASSERT_EQ(p.Result, "$I5");
    ModalDriver cancel([&](QDialog&) {
        p.Arg1.Value->setText("9");
        QTest::mouseClick(p.Btn_Cancel, Qt::LeftButton);
    });
    EXPECT_NE(ShowModal(p), QDialog::Accepted);
    EXPECT_EQ(p.Result, "$I5");
    // The typed number is kept for the next showing.
    EXPECT_EQ(p.Arg1.Value->text(), "9");
}

// Differs from the register picker: SelectedIndex() reads the box as it stands, so a choice counts
// even after the close box. A caller that wants cancelling to have an effect must look at
// ShowModal()'s result.
TEST(IndexPicker, YieldsItsSelectionHoweverClosed)
{
    TFGetVal& g = *FGetVal;
    EXPECT_EQ(g.Cb_RegIndex->count(), 16);
    EXPECT_EQ(g.Cb_RegIndex->itemText(15), "16");
    {
        // The handler leaves the dialog open, and the driver then closes it with the close box.
        // Row 4 is "5", as the entries run from 1 to 16.
        ModalDriver closeBox([&](QDialog&) { g.Cb_RegIndex->setCurrentIndex(4); });
        ShowModal(g);
    }
    EXPECT_EQ(g.SelectedIndex(), "5");
    {
        ModalDriver ok([&](QDialog& d) {
            g.Cb_RegIndex->setCurrentIndex(1);
            ClickOk(d);
        });
        EXPECT_EQ(ShowModal(g), QDialog::Accepted);
    }
    EXPECT_EQ(g.SelectedIndex(), "2");
    // Kept between showings.
    ModalDriver esc([&](QDialog& d) { PressEsc(d); });
    ShowModal(g);
    EXPECT_EQ(g.SelectedIndex(), "2");
}

// The register picker's choice "$R7", confirmed.
static void PickR7(QDialog& d)
{
    // Kind row 0 is the Modbus register, and type row 2 is REAL, after INT and DINT, which gives
    // the "R".
    THelp_SelectRegister->Arg1.Type->setCurrentIndex(0);
    THelp_SelectRegister->Arg1.ModbusType->setCurrentIndex(2);
    THelp_SelectRegister->Arg1.Value->setText("7");
    ClickOk(d);
}

TEST(MoveLinVar, PickerReplacesTheWholeFieldOnlyOnOk)
{
    TTHelp_MOVELIN& w = *THelp_MOVELIN;
    w.EnsureBuilt(); // the fields are typed into before the picker opens
    w.Edit_X->setText("0");
    w.Edit_Y->setText("12");
    {
        ModalDriver cancel([](QDialog& d) { PressEsc(d); });
        w.BitBtn_Y->click();
    }
    EXPECT_EQ(w.Edit_Y->text(), "12");
    {
        ModalDriver ok(PickR7);
        // click() returns once the picker has closed, so the driver must live around it. "12"
        // becomes "$R7", not "12$R7": the old text is replaced, not added to.
        w.BitBtn_Y->click();
    }
    EXPECT_EQ(w.Edit_Y->text(), "$R7");
    EXPECT_EQ(w.Edit_X->text(), "0");
}

// Each "var" button of the two move wizards fills its own field and leaves the others.
TEST(MoveVar, EachButtonFillsItsOwnField)
{
    TTHelp_CIRC& c = *THelp_CIRC;
    TTHelp_MOVELIN& l = *THelp_MOVELIN;
    c.EnsureBuilt();
    l.EnsureBuilt();
    const QVector<QLineEdit*> circ{c.Edit_X, c.Edit_Y, c.Edit_R, c.Edit_A};
    const QVector<QLineEdit*> lin{l.Edit_X, l.Edit_Y, l.Edit_Vel};
    const struct {
        QPushButton* button;
        QLineEdit* field;
        const QVector<QLineEdit*>& fields;
    } cases[] = {{c.BitBtn_X, c.Edit_X, circ},   {c.BitBtn_Y, c.Edit_Y, circ}, {c.BitBtn_R, c.Edit_R, circ},
                 {c.BitBtn_A, c.Edit_A, circ},   {l.BitBtn_X, l.Edit_X, lin},  {l.BitBtn_Y, l.Edit_Y, lin},
                 {l.BitBtn_Vel, l.Edit_Vel, lin}};
    for (const auto& k : cases) {
        // Reset before each button, or a "$R7" left by the previous one could be taken for this
        // one's result.
        for (QLineEdit* e : k.fields)
            e->setText("0");
        ModalDriver ok(PickR7);
        k.button->click();
        for (QLineEdit* e : k.fields)
            EXPECT_EQ(e->text().toStdString(), e == k.field ? "$R7" : "0")
                << qPrintable(k.button->objectName()) << " " << qPrintable(e->objectName());
    }
}

// The text of an argument panel, by its kind's text, its value, Modbus type and register.
TEST(ArgumentText, Composition)
{
    struct Row {
        const char* kind;
        const char* value;
        const char* type;
        int row;
        const char* name;
        const char* index;
        const char* text;
    };
    // Parts that do not belong to the kind are given anyway and must be ignored: a number keeps
    // its text and drops OUT and 3, a register drops the 9. An empty value is accepted: a number
    // gives an empty text, a Modbus register a bare "$I".
    const Row rows[] = {
        {"Liczba", "1", "INT", 0, "OUT", "3", "1"},
        {"Liczba", "", "INT", 0, "OUT", "3", ""},
        {"Liczba", "abc", "REAL", 0, "OUT", "3", "abc"},
        {"Rejestr Modbus", "12", "DINT", 0, "OUT", "1", "$D12"},
        {"Rejestr Modbus", "7", "REAL", 0, "OUT", "1", "$R7"},
        {"Rejestr Modbus", "", "INT", 0, "OUT", "1", "$I"},
        {"Rejestr urządzenia", "9", "INT", 0, "OUT", "3", "OUT3"},
        {"Rejestr urządzenia", "9", "INT", 10, "VmaxM", "2", "VmaxM2"},
        {"Rejestr urządzenia", "9", "INT", 5, "STATUS", "2", "STATUS"},
        {"Rejestr urządzenia", "9", "INT", 1, "OUTPUTS", "4", "OUTPUTS"},
        {"Rejestr urządzenia", "9", "INT", 36, "COUNTER", "4", "COUNTER"},
        {"Rejestr/zmienna", "9", "INT", 7, "AccM", "2", "AccM2"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ArgumentText(ArgumentKindOf(QString::fromUtf8(r.kind)), r.value, r.type, r.row, r.name, r.index),
                  QString::fromUtf8(r.text))
            << r.kind << " " << r.name;
}

TEST(ArgumentPanels, KindsMatchedByTextNotRow)
{
    TTHelp_SETReg& s = *THelp_SETReg;
    // The target panel has no number: its first row is the Modbus register.
    ModalDriver driver([&](QDialog& d) {
        // Row 0 is the Modbus register in the target panel but the number in the source panel, so
        // reading the kind from the row would mix them up.
        s.Arg1.Type->setCurrentIndex(0);
        EXPECT_EQ(s.Arg1.Caption->text(), "Numer rejestru (0-498)");
        EXPECT_TRUE(s.Arg1.ModbusType->isVisible());
        s.Arg1.Value->setText("20");
        s.Arg1.ModbusType->setCurrentIndex(1);
        s.Arg2.Type->setCurrentIndex(0);
        EXPECT_EQ(s.Arg2.Caption->text(), QString::fromUtf8("Wartość"));
        EXPECT_FALSE(s.Arg2.ModbusType->isVisible());
        s.Arg2.Value->setText("100");
        ClickOk(d);
    });
    CMemoryDocument doc;
    InsertHelp().InsertSetReg(doc, 0);
    EXPECT_EQ(doc.Lines, QStringList({"SET $D20 = 100"}));
    s.Arg1.Type->setCurrentIndex(1);
}

TEST(ArgumentPanels, ReopeningResetsListsKeepsKindsAndValues)
{
    TTHelp_IFVar& f = *THelp_IFVar;
    {
        ModalDriver driver([&](QDialog& d) {
            // In this panel row 1 is the Modbus register, and with INT as the type 44 gives
            // "$I44". Condition row 1 is ">", and STATUS takes no index.
            f.Arg2.Type->setCurrentIndex(1);
            f.Arg2.Value->setText("44");
            f.Arg1.Registers->setCurrentRow(5); // STATUS
            EXPECT_FALSE(f.Arg1.Index->isEnabled());
            f.ListBox_Condition->setCurrentRow(1);
            ClickOk(d);
        });
        CMemoryDocument doc;
        InsertHelp().InsertIfVar(doc, 0);
        ASSERT_FALSE(doc.Lines.isEmpty());
        EXPECT_EQ(doc.Lines[0], "IF STATUS > $I44");
    }
    ModalDriver driver([&](QDialog& d) {
        // Showing the wizard again puts lists, index and condition on their first entries, but the
        // kind and the typed value stay.
        EXPECT_EQ(f.Arg1.Registers->currentRow(), 0);
        EXPECT_EQ(f.Arg2.Registers->currentRow(), 0);
        EXPECT_EQ(f.Arg1.Index->currentText(), "1");
        EXPECT_EQ(f.ListBox_Condition->currentRow(), 0);
        EXPECT_EQ(f.Arg2.Type->currentText(), "Rejestr Modbus");
        EXPECT_EQ(f.Arg2.Value->text(), "44");
        PressEsc(d);
    });
    ShowModal(f);
    // Restores the plain number, since other tests type into this panel without choosing a kind.
    f.Arg2.Type->setCurrentIndex(0);
    f.Arg2.Value->setText("1");
}
