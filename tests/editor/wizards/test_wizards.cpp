/*
 * Examines the wizards as dialogs more than the text they generate: key handling, first state,
 * translation, layout, lists, drawings and glyphs. Where the first state matters, a test makes its
 * own wizard and calls Create(), then EnsureBuilt() if it needs the controls before a showing,
 * since they are made late. Tests on the program's shared wizards clear the pointers they planted,
 * because the grids and documents behind them are locals. The last test holds late building
 * against building at once, through a textual record of the controls.
 */
#include "tests/editor/wizards/aids_env.h"
#include "tests/support/controls.h"

#include "common/win1250.h"
#include "editor/wizards/inserthelp.h"
#include "editor/wizards/modal.h"
#include "editor/windows/tfgetval.h"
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
#include "editor/wizards/tthelp_setreg.h"
#include "editor/wizards/tthelp_waitpos.h"
#include "editor/wizards/tthelp_brake.h"
#include "editor/wizards/tthelp_setpos.h"
#include "editor/wizards/tthelp_setvel.h"
#include "editor/wizards/tthelp_stop.h"
#include "editor/wizards/tthelp_zeropos.h"
#include "editor/wizards/tthelp_selectregister.h"
#include "editor/wizards/wizardart.h"
#include "editor/core/wizardsources.h"
#include "language/compiler.h"
#include "platform/lazypicture.h"
#include "studio/windows/startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

TEST(Wizards, NoButtonIsADefaultButtonAndEnterPressesNone)
{
    QList<QWidget*> all = AllWizards();
    all << FGetVal;
    // The index picker and 20 wizards; a wizard added to AllWizards() changes this count.
    ASSERT_EQ(all.size(), 21);
    for (QWidget* w : all) {
        SCOPED_TRACE(w->objectName().toStdString());
        if (auto* wizard = qobject_cast<TWizardForm*>(w))
            wizard->EnsureBuilt(); // the buttons are looked at before the first show
        const auto buttons = w->findChildren<QPushButton*>();
        ASSERT_FALSE(buttons.isEmpty());
        for (QPushButton* b : buttons) {
            // Qt turns autoDefault on for push buttons inside a dialog, and Enter then presses one
            // of them. It therefore has to be off on each button; a false isDefault() alone is not
            // enough.
            EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
            EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        }
        auto* d = static_cast<QDialog*>(w);
        ModalDriver driver([](QDialog& dlg) {
            QTest::keyClick(&dlg, Qt::Key_Return);
            QTest::keyClick(&dlg, Qt::Key_Enter);
            // A line edit passes Enter on to the dialog, so the key is tried from there as well. A
            // hidden field is skipped, as it cannot take the focus.
            if (auto* edit = dlg.findChild<QLineEdit*>()) {
                if (edit->isVisible()) {
                    edit->setFocus();
                    QTest::keyClick(edit, Qt::Key_Return);
                }
            }
            EXPECT_TRUE(dlg.isVisible());
            // Esc is what closes the dialog here, hence Rejected from ShowModal(); Accepted would
            // mean that Enter had confirmed.
            PressEsc(dlg);
            EXPECT_FALSE(dlg.isVisible());
        });
        EXPECT_EQ(ShowModal(*d), QDialog::Rejected);
    }
}

TEST(Wizards, FirstShowingStateAndTexts)
{
    TTHelp_EN en;
    en.Create("en");
    en.EnsureBuilt();
    EXPECT_EQ(en.windowTitle(), QString::fromUtf8("Wyjście EN (ENABLE)"));
    EXPECT_EQ(en.GroupBox1->title(), QString::fromUtf8("Wybierz napęd"));
    EXPECT_TRUE(en.Rb_M1->isChecked());
    EXPECT_FALSE(en.Cb_Enable->isChecked());
    EXPECT_EQ(en.Btn_OK->text(), "Wstaw");
    EXPECT_EQ(en.Btn_Cancel->text(), "Anuluj");
    en.siLang1.SetActiveLanguage(2, &en);
    EXPECT_EQ(en.windowTitle(), "Output EN (ENABLE)");
    EXPECT_EQ(en.Btn_OK->text(), "Insert");
    EXPECT_EQ(en.Cb_Enable->text(), "ON");

    TTHelp_SetOUT out;
    out.Create("out");
    out.EnsureBuilt();
    EXPECT_EQ(out.Cb_OutNR->count(), 8);
    EXPECT_EQ(out.Cb_OutNR->currentText(), "OUT1");
    EXPECT_TRUE(out.Rb_On->isChecked());
    // The member exists although this wizard has no drive group, and it stays null; code that
    // handles the drive buttons of several wizards has to check it.
    EXPECT_EQ(out.Rb_M1, nullptr); // no drive group

    TTHelp_IFIN in;
    in.Create("in");
    in.EnsureBuilt();
    EXPECT_EQ(in.Cb_InputNo->count(), 20);
    EXPECT_EQ(in.Cb_InputNo->itemText(19), "IN20");

    TTHelp_Label label;
    label.Create("label");
    label.EnsureBuilt();
    EXPECT_TRUE(label.Edit_strArg1->text().isEmpty());
    EXPECT_EQ(label.Cb_Return->text(), QString::fromUtf8("Dodaj jako funkcję (etykieta zakończona komendą RETURN)"));
    label.siLang1.SetActiveLanguage(2, &label);
    EXPECT_EQ(label.Cb_Return->text(), "Add as \"function\" (RETURN at the end)");

    TTHelp_Delay delay;
    delay.Create("delay");
    delay.EnsureBuilt();
    EXPECT_EQ(delay.windowTitle(), "Czekaj X sek ");
    EXPECT_EQ(delay.Edit_strArg1->text(), "1");

    TTHelp_HOME home;
    home.Create("home");
    home.EnsureBuilt();
    EXPECT_TRUE(home.Rb_HomeDIR->isChecked());
    EXPECT_TRUE(home.Rb_M1->isChecked()); // the two groups are apart
    // Radio buttons exclude each other within their group only: M3 takes the mark from M1, not
    // from the direction, and changing the direction leaves M3 alone.
    home.Rb_M3->setChecked(true);
    EXPECT_TRUE(home.Rb_HomeDIR->isChecked());
    home.RadioButton2->setChecked(true);
    EXPECT_TRUE(home.Rb_M3->isChecked());
    EXPECT_FALSE(home.Rb_HomeDIR->isChecked());

    TTHelp_IFVar ifvar;
    ifvar.Create("ifvar");
    ifvar.EnsureBuilt();
    EXPECT_EQ(ifvar.Arg1.Type->currentText(), QString::fromUtf8("Rejestr urządzenia"));
    EXPECT_EQ(ifvar.Arg2.Type->currentText(), "Liczba");
    EXPECT_EQ(ifvar.Arg1.Type->count(), 3);
    // isVisibleTo() asks whether the control would show if the wizard did; isVisible() would be
    // false throughout, as the wizard has not been shown.
    EXPECT_TRUE(ifvar.Arg1.Registers->isVisibleTo(&ifvar));
    EXPECT_FALSE(ifvar.Arg1.Value->isVisibleTo(&ifvar));
    EXPECT_TRUE(ifvar.Arg2.Value->isVisibleTo(&ifvar));
    EXPECT_FALSE(ifvar.Arg2.Registers->isVisibleTo(&ifvar));
    EXPECT_EQ(ifvar.Arg2.Value->text(), "0");

    TTHelp_SETReg setreg;
    setreg.Create("setreg");
    setreg.EnsureBuilt();
    // Two kinds, not three: a plain number cannot be the target of an assignment.
    EXPECT_EQ(setreg.Arg1.Type->count(), 2);
    EXPECT_EQ(setreg.Label1->text(), "=");

    TTHelp_CIRC circ;
    circ.Create("circ");
    circ.EnsureBuilt();
    EXPECT_TRUE(circ.RadioButton_DoCirc->isChecked());
    EXPECT_EQ(circ.CheckBox_ParamTable->text(), "Parametry z tablicy ");
    EXPECT_EQ(circ.Image1->size(), QSize(185, 173));
    EXPECT_EQ(circ.BitBtn_A->text(), "var");
    TTHelp_MOVELIN lin;
    lin.Create("lin");
    lin.EnsureBuilt();
    EXPECT_EQ(lin.Image1->size(), QSize(185, 137));
    EXPECT_FALSE(lin.ListBoxPos->isVisibleTo(&lin));
    EXPECT_TRUE(lin.GroupBox_Manual->isVisibleTo(&lin));
}

TEST(Wizards, RampSwitchesItsFields)
{
    TTHelp_RAMP ramp;
    ramp.Create("ramp");
    ramp.EnsureBuilt();
    EXPECT_TRUE(ramp.Edit_strVAcc->isEnabled());
    EXPECT_FALSE(ramp.Edit_strXAcc->isEnabled());
    // Typed before the switch, to show that disabling a field keeps its text.
    ramp.Edit_strVAcc->setText("7");
    ramp.Rb_PosRamp->setChecked(true);
    EXPECT_FALSE(ramp.Edit_strVAcc->isEnabled());
    EXPECT_TRUE(ramp.Edit_strXAcc->isEnabled());
    EXPECT_TRUE(ramp.Edit_strXDec->isEnabled());
    EXPECT_TRUE(ramp.Edit_strXVMax->isEnabled());
    EXPECT_EQ(ramp.Edit_strVAcc->text(), "7");
    ramp.Rb_VelRamp->setChecked(true);
    EXPECT_TRUE(ramp.Edit_strVAcc->isEnabled());
    EXPECT_FALSE(ramp.Edit_strXVMax->isEnabled());
}

// The position ramp's three fields stand in one column in either language.
TEST(Wizards, RampPositionFieldsLineUp)
{
    TTHelp_RAMP ramp;
    ramp.Create("ramp");
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        SetWindowLanguage(&ramp, language);
        ramp.show();
        // Positions are final only after the layout has run, so the wizard is shown and its events
        // are processed before measuring.
        QApplication::processEvents();
        // mapTo() gives the position in the wizard's coordinates; plain x() is relative to the
        // parent and could not be compared between fields with different parents.
        const int x = ramp.Edit_strXAcc->mapTo(&ramp, QPoint()).x();
        EXPECT_EQ(ramp.Edit_strXDec->mapTo(&ramp, QPoint()).x(), x);
        EXPECT_EQ(ramp.Edit_strXVMax->mapTo(&ramp, QPoint()).x(), x);
        EXPECT_EQ(ramp.Edit_strXVMax->width(), ramp.Edit_strXAcc->width());
        ramp.hide();
    }
}

TEST(Wizards, WaitPosAllDrivesLocksTheDriveButtons)
{
    TTHelp_WAITPOS w;
    w.Create("w");
    w.EnsureBuilt();
    EXPECT_TRUE(w.Cb_All->isChecked());
    EXPECT_EQ(w.GroupBox1->title(), "Czekaj na");
    for (QRadioButton* rb : {w.Rb_M1, w.Rb_M2, w.Rb_M3, w.Rb_M4})
        EXPECT_FALSE(rb->isEnabled());
    w.show();
    UserClick(w.Cb_All);
    EXPECT_FALSE(w.Cb_All->isChecked());
    for (QRadioButton* rb : {w.Rb_M1, w.Rb_M2, w.Rb_M3, w.Rb_M4})
        EXPECT_TRUE(rb->isEnabled());
    EXPECT_TRUE(w.Rb_M1->isChecked());
}

TEST(Wizards, JumpListsTheLabelsOfTheCurrentTextWithoutTouchingTheCompiler)
{
    TCompilerTables& editor = WizardSources().Tables;
    editor.LabelCount = 1;
    // A label planted in the editor's tables: if the wizard ran its scan through them, the name or
    // the count checked below would change.
    editor.LabelTable[0] = sLabel{"KEPT", 3};
    CMemoryDocument doc({"START:", "SET OUT1 = 1", "INT_TICK:", "RETURN", "LOOP:", "JUMP START"});
    // The list is filled when the wizard shows, from the document set before. show() does not
    // block, so no driver is needed here. The pointer is cleared afterwards because the document
    // is a local.
    THelp_Jump->SetDocument(&doc);
    THelp_Jump->show();
    THelp_Jump->hide();
    THelp_Jump->SetDocument(nullptr);
    QStringList listed;
    for (int i = 0; i < THelp_Jump->ListBoxLabels->count(); ++i)
        listed << THelp_Jump->ListBoxLabels->item(i)->text();
    // Names come without the colon and in document order; the target in "JUMP START" is not a
    // label and adds no second START.
    EXPECT_EQ(listed, QStringList({"START", "INT_TICK", "LOOP"}));
    EXPECT_EQ(THelp_Jump->ListBoxLabels->selectedItems().size(), 0);
    EXPECT_EQ(editor.LabelCount, 1);
    EXPECT_EQ(editor.LabelTable[0].Name, "KEPT");
    editor.LabelCount = 0;
}

// 200 labels go in, and the scan stops at kMaxLabels. Counting starts at L0, so a last name of
// L127 means 128 names: the first ones are kept and the rest dropped.
TEST(Wizards, LabelScanIsBoundedLikeTheCompiler)
{
    CMemoryDocument doc;
    for (int i = 0; i < 200; ++i) {
        doc.Lines << QStringLiteral("L%1:").arg(i);
        doc.Lines << QStringLiteral("DELAY 1");
    }
    const QStringList names = ScanLabelNames(doc);
    EXPECT_EQ(names.size(), kMaxLabels);
    EXPECT_EQ(names.last(), "L127");
}

TEST(Wizards, DoubleClickConfirms)
{
    // The empty name keeps its row in the list: P3 is row 2, as in the grid.
    CPositionGrid grid({"P1", "", "P3"});
    WizardSources().Positions = &grid;
    InsertHelp help;
    CMemoryDocument doc({"END"});
    {
        ModalDriver driver([](QDialog&) {
            QListWidget* list = THelp_MOVEPTP->ListBoxPos;
            EXPECT_EQ(list->count(), 3); // the empty name too
            EXPECT_EQ(list->currentRow(), 0);
            // A real double click selects with its first press; the emitted signal alone does not,
            // so the row is set by hand before it.
            list->setCurrentRow(2); // the press of the double click
            emit list->itemDoubleClicked(list->item(2));
        });
        help.InsertMovePtp(doc, 0);
    }
    {
        ModalDriver driver([](QDialog&) {
            QListWidget* list = THelp_Jump->ListBoxLabels;
            ASSERT_EQ(list->count(), 1);
            list->setCurrentRow(0);
            emit list->itemDoubleClicked(list->item(0));
        });
        // Added now, so the text is TOP:, MOVEPTP @P3, END and the jump wizard finds exactly one
        // label. Caret 1 then puts JUMP TOP between the label and the move.
        doc.Lines.prepend("TOP:");
        help.InsertJump(doc, 1);
    }
    WizardSources().Positions = nullptr;
    EXPECT_EQ(doc.Lines, QStringList({"TOP:", "JUMP TOP", "MOVEPTP @P3", "END"}));
}

TEST(Wizards, InterpolationModeFollowsTheCheckBoxAndKeepsTexts)
{
    CPositionGrid grid({"A", "B"});
    WizardSources().Positions = &grid;
    TTHelp_CIRC& c = *THelp_CIRC;
    c.EnsureBuilt(); // the fields are set before the first show
    c.CheckBox_ParamTable->setChecked(false);
    c.Edit_X->setText("3");
    ModalDriver driver([&](QDialog& d) {
        EXPECT_TRUE(c.GroupBox_Manual->isVisible());
        EXPECT_FALSE(c.ListBoxPos->isVisible());
        c.ListBoxPos->setCurrentRow(1);
        c.CheckBox_ParamTable->click();
        EXPECT_TRUE(c.ListBoxPos->isVisible());
        EXPECT_FALSE(c.GroupBox_Manual->isVisible());
        c.CheckBox_ParamTable->click();
        EXPECT_EQ(c.Edit_X->text(), "3");
        c.CheckBox_ParamTable->click();
        PressEsc(d);
    });
    ShowModal(c);
    // A new position appears at the next showing, and the first is selected again.
    grid = CPositionGrid({"A", "B", "NEW"});
    ModalDriver again([&](QDialog& d) {
        // Three entries, though the pointer in WizardSources() was not set again: the grid was
        // changed in place, and the list is refilled when the wizard shows.
        EXPECT_EQ(c.ListBoxPos->count(), 3);
        EXPECT_EQ(c.ListBoxPos->currentRow(), 0);
        EXPECT_TRUE(c.CheckBox_ParamTable->isChecked());
        EXPECT_TRUE(c.ListBoxPos->isVisible());
        PressEsc(d);
    });
    ShowModal(c);
    c.CheckBox_ParamTable->setChecked(false);
    WizardSources().Positions = nullptr;
}

namespace {
// Brings both sides of a comparison to one format, since images of different formats compare as
// unequal; the alpha channel is dropped on the way.
QImage Rgb(const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_RGB32); }
} // namespace

// The interpolation drawings wait for the wizard's first showing; the wizard's size does not.
TEST(Wizards, InterpolationDrawingIsDrawnWhenTheWizardIsFirstShown)
{
    TTHelp_MOVELIN lin;
    lin.Create("lin");
    lin.EnsureBuilt();
    TTHelp_CIRC circ;
    circ.Create("circ");
    circ.EnsureBuilt();
    const struct {
        QDialog* wizard;
        TLazyPicture* picture;
        QSize size;
    } fresh[] = {{&lin, lin.Image1, {185, 137}}, {&circ, circ.Image1, {185, 173}}};
    for (const auto& r : fresh) {
        const std::string name = r.wizard->objectName().toStdString();
        EXPECT_FALSE(r.picture->PictureMade()) << name;
        EXPECT_TRUE(r.picture->pixmap().isNull()) << name;
        EXPECT_EQ(r.picture->size(), r.size) << name;
        const QSize before = r.wizard->sizeHint();
        r.wizard->show();
        EXPECT_TRUE(r.picture->PictureMade()) << name;
        EXPECT_EQ(r.picture->size(), r.size) << name;
        // The hint must be the same with and without the drawing, or the wizard would change size
        // when it first appears.
        EXPECT_EQ(r.wizard->sizeHint(), before) << name;
        r.wizard->close();
    }

    // Opened as the editor opens them, from the insert menu: the drawing as drawn.
    CPositionGrid grid({"P1"});
    WizardSources().Positions = &grid;
    const struct {
        const char* item;
        QPixmap (*draw)();
    } opened[] = {{"MOVELIN", &LinearMovePicture}, {"CIRC", &CircularMovePicture}};
    for (const auto& r : opened) {
        // Declared outside the driver: the picture has to be grabbed while the dialog is open, and
        // is compared once Run() has returned.
        QImage seen;
        ModalDriver driver([&](QDialog& d) {
            seen = Rgb(d.findChild<QLabel*>(QStringLiteral("Image1"))->grab());
            PressEsc(d);
        });
        CMemoryDocument doc({"END"});
        ASSERT_TRUE(InsertHelp().Run(QLatin1String(r.item), doc, 0));
        EXPECT_EQ(driver.Shown, 1) << r.item;
        EXPECT_FALSE(seen.isNull()) << r.item;
        EXPECT_TRUE(seen == Rgb(r.draw())) << r.item;
        EXPECT_EQ(doc.Lines, QStringList({"END"})) << r.item;
    }
    WizardSources().Positions = nullptr;
}

// The buttons' glyphs are drawn when the buttons are painted, in their colours.
TEST(Wizards, ButtonGlyphsAppearWhenShown)
{
    TTHelp_CIRC circ;
    circ.Create("circ");
    circ.show();
    const struct {
        QPushButton* button;
        QColor colour;
    } rows[] = {{circ.Btn_OK, QColor(0x1E, 0x8C, 0x2E)},
                {circ.Btn_Cancel, QColor(0xC8, 0x1E, 0x1E)},
                {circ.BitBtn_X, QColor(0x30, 0x50, 0x90)}};
    for (const auto& r : rows) {
        // grab() renders the button, glyph included. A pixel counts only if its colour matches
        // exactly, so the low bound of five leaves room for glyphs with blended edges.
        const QImage seen = r.button->grab().toImage();
        int found = 0;
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x)
                found += seen.pixelColor(x, y) == r.colour;
        EXPECT_GT(found, 5) << r.button->objectName().toStdString();
    }
    circ.close();
}

namespace {
// What a user can see of a wizard's controls: texts, items, tips, shown and enabled.
QStringList Looks(QWidget& w)
{
    QStringList out{w.windowTitle()};
    for (QWidget* c : w.findChildren<QWidget*>()) {
        // Unnamed children are skipped, and the wizard's own name is not recorded either, so the
        // test below can compare wizards named "early" and "late".
        if (c->objectName().isEmpty())
            continue;
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(c))
            text = b->text() + (b->isChecked() ? "[x]" : "");
        else if (auto* l = qobject_cast<QLabel*>(c))
            text = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(c))
            text = g->title();
        else if (auto* e = qobject_cast<QLineEdit*>(c))
            text = e->text();
        else if (auto* cb = qobject_cast<QComboBox*>(c)) {
            for (int i = 0; i < cb->count(); ++i)
                text += cb->itemText(i) + "|";
            // A combo box is recorded with its current row, a list with its items only: a
            // difference in the list's selection does not show up.
            text += QString::number(cb->currentIndex());
        } else if (auto* lw = qobject_cast<QListWidget*>(c)) {
            for (int i = 0; i < lw->count(); ++i)
                text += lw->item(i)->text() + "|";
        }
        // arg() with several arguments fills %1 to %4 in one pass; the second call then takes the
        // lowest numbers left, %5 and %6.
        out << QStringLiteral("%1 %2 \"%3\" tip \"%4\" %5%6")
                   .arg(c->metaObject()->className(), c->objectName(), text, c->toolTip())
                   .arg(c->isVisibleTo(&w) ? "shown" : "hidden", c->isEnabled() ? "" : " disabled");
    }
    return out;
}
} // namespace

// A wizard built on its first showing, after the language was switched, looks as one that
// was built at creation and switched afterwards.
TEST(Wizards, BuiltLateLooksAsBuiltAtCreation)
{
    // Factories instead of objects, because each language needs a fresh pair of each kind: 20
    // kinds in 2 languages make 40 comparisons.
    const std::vector<std::function<TWizardForm*()>> make = {
        [] { return new TTHelp_BRAKE; },   [] { return new TTHelp_CIRC; },           [] { return new TTHelp_Delay; },
        [] { return new TTHelp_EN; },      [] { return new TTHelp_HOME; },           [] { return new TTHelp_IFIN; },
        [] { return new TTHelp_IFVar; },   [] { return new TTHelp_Jump; },           [] { return new TTHelp_Label; },
        [] { return new TTHelp_MOVELIN; }, [] { return new TTHelp_MOVEPTP; },        [] { return new TTHelp_RAMP; },
        [] { return new TTHelp_SETReg; },  [] { return new TTHelp_SetOUT; },         [] { return new TTHelp_SETPOS; },
        [] { return new TTHelp_SETVEL; },  [] { return new TTHelp_STOP; },           [] { return new TTHelp_WAITPOS; },
        [] { return new TTHelp_ZEROPOS; }, [] { return new TTHelp_SelectRegister; },
    };
    for (int language : {1, 2}) {
        for (const auto& m : make) {
            std::unique_ptr<TWizardForm> early(m()), late(m());
            early->Create("early");
            early->EnsureBuilt();
            early->siLang1.SetActiveLanguage(language, early.get());
            late->Create("late");
            // The other wizard is built and then switched; this one is switched while it has no
            // controls, so building has to apply the language chosen earlier.
            late->siLang1.SetActiveLanguage(language, late.get());
            EXPECT_FALSE(late->Built());
            // Switching the language must not build the wizard; if it did, both would take the
            // same path and the comparison would prove nothing.
            EXPECT_EQ(late->findChildren<QWidget*>().size(), 0);
            late->EnsureBuilt();
            SCOPED_TRACE(std::string(early->metaObject()->className()) + " language " + std::to_string(language));
            EXPECT_EQ(Looks(*late), Looks(*early));
            // Backs up the comparison above: two wizards with no named controls would look alike
            // too. The title is one entry, so at least three controls are needed.
            EXPECT_GT(Looks(*late).size(), 3);
        }
    }
}
