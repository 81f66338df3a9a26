// The writing aids inside the started studio: the generators write into the editor's own
// document, the editor's lists carry the reference texts, the help window shows the archive
// that the build puts beside the program.
#include "editor/wizards/inserthelp.h"
#include "editor/windows/kdxview.h"
#include "editor/wizards/modal.h"
#include "editor/windows/tfkdxhelp.h"
#include "editor/windows/tfkdxprog.h"
#include "editor/wizards/tthelp_en.h"
#include "editor/wizards/tthelp_jump.h"
#include "editor/wizards/tthelp_setout.h"
#include "language/compiler.h"
#include "tests/support/controls.h"
#include "tests/support/studio_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Registered before main, so the environment is set up ahead of the first test; the tests below
// use the global windows without creating them.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

// Presses the insert button and returns what the dialog ended with, which the hook passes on as
// the result of the modal showing.
int ClickInsert(QDialog& d)
{
    QTest::mouseClick(d.findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
    return d.result();
}
} // namespace

TEST(AidsInStudio, GeneratorWritesIntoTheEditorAtTheCaretAndMarksTheProgramModified)
{
    FKdxProg->show();
    FKdxProg->View().SetLines({"START:", "DELAY 1", "JUMP START"});
    // Cleared after the lines are set, so that a true value at the end can come only from the
    // generators.
    FKdxProg->State().ProgramModified = false;
    FKdxProg->View().setCursorPosition(1, 0);
    const ModalHook previous = SetModalHook([](QDialog& d) {
        d.setResult(QDialog::Rejected);
        d.show();
        // One hook serves both runs and tells the dialogs apart by address. Index 2 of the output
        // list yields OUT3 in the expected text.
        if (&d == THelp_SetOUT)
            THelp_SetOUT->Cb_OutNR->setCurrentIndex(2);
        if (&d == THelp_Jump) {
            // START: is the only label in the program, so the list must hold exactly one entry.
            EXPECT_EQ(THelp_Jump->ListBoxLabels->count(), 1);
            THelp_Jump->ListBoxLabels->setCurrentRow(0);
        }
        return ClickInsert(d);
    });
    InsertHelp help;
    IEditorDocument& doc = FKdxProg->Document();
    ASSERT_TRUE(help.Run("SETOUT", doc, doc.CaretLine()));
    ASSERT_TRUE(help.Run("JUMP", doc, 3));
    SetModalHook(previous);
    EXPECT_EQ(FKdxProg->View().Lines(),
              QStringList({"START:", "SET OUT3 = ON", "DELAY 1", "JUMP START", "JUMP START"}));
    EXPECT_TRUE(FKdxProg->State().ProgramModified);
    // The editor window is shared by all the tests here, so it is left empty, unmodified and
    // hidden.
    FKdxProg->View().SetLines({});
    FKdxProg->State().ProgramModified = false;
    FKdxProg->hide();
}

// A wizard's controls are made when the editor first opens it, in the language the studio
// switched to after start; the window was there, with its caption, from the start.
TEST(AidsInStudio, AWizardFirstOpenedFromTheTextsMenuSpeaksTheStudiosLanguage)
{
    // Holds only while nothing in this program has opened THelp_EN before; the test above opens
    // just the SETOUT and JUMP wizards.
    ASSERT_FALSE(THelp_EN->Built());
    EXPECT_EQ(THelp_EN->windowTitle(), "Output EN (ENABLE)");
    FKdxProg->show();
    FKdxProg->View().SetLines({"START:"});
    FKdxProg->State().ProgramModified = false;
    QStringList seen;
    const ModalHook previous = SetModalHook([&seen](QDialog& d) {
        d.show();
        EXPECT_EQ(&d, THelp_EN);
        // The texts are read inside the hook, while the wizard is open and its controls exist. If
        // the menu item opened no dialog, the list would stay empty and the comparison below would
        // fail.
        seen << THelp_EN->GroupBox1->title() << THelp_EN->Cb_Enable->text() << THelp_EN->Label1->text()
             << THelp_EN->Btn_OK->text() << THelp_EN->Btn_Cancel->text();
        // Cancelling must leave both the program text and its modified flag as they were, which is
        // checked at the end.
        QTest::mouseClick(THelp_EN->Btn_Cancel, Qt::LeftButton);
        return d.result();
    });
    QAction* item = Control<QMenu>(FKdxProg, "PopupMenuHelp")->findChild<QAction*>("ENABLE");
    ASSERT_NE(item, nullptr);
    item->trigger();
    SetModalHook(previous);
    EXPECT_EQ(seen, QStringList({"Select driver", "ON", "(ON - output EN enable)", "Insert", "Cancel"}));
    EXPECT_EQ(FKdxProg->View().Lines(), QStringList({"START:"}));
    EXPECT_FALSE(FKdxProg->State().ProgramModified);
    FKdxProg->View().SetLines({});
    FKdxProg->hide();
}

// Shows the editor twice, because filling the lists again on the second showing would double them,
// to 52 commands and 72 registers.
TEST(AidsInStudio, EditorListsShowTheReferenceTextsOnceEach)
{
    FKdxProg->show();
    FKdxProg->hide();
    FKdxProg->show();
    EXPECT_EQ(Control<QListWidget>(FKdxProg, "ListBox_Cmd")->count(), 26);
    EXPECT_EQ(Control<QListWidget>(FKdxProg, "ListBox_Regs")->count(), 36);
    EXPECT_EQ(Control<QListWidget>(FKdxProg, "ListBox_Cmd")->item(0)->text(), " SET");
    FKdxProg->hide();
}

TEST(AidsInStudio, HelpWindowShowsTheBuiltArchiveWithItsLinksAndPicture)
{
    QFile::remove(TFKdxHelp::ArchivePath()); // a copy of an earlier run is not overwritten
    ASSERT_TRUE(QFile::copy(QStringLiteral(HELP_ARCHIVE), TFKdxHelp::ArchivePath()));
    FKdxHelp->show();
    CArchiveBrowser* b = FKdxHelp->CppWebBrowser1;
    EXPECT_TRUE(b->toPlainText().contains("KDL, the motion language of the TQ5271"));
    // A picture that the archive cannot supply would come back as a null image.
    EXPECT_FALSE(b->loadResource(QTextDocument::ImageResource, QUrl("cid:xy-plane@kdl-help")).value<QImage>().isNull());
    // Links are resolved against the page now shown, as a click on them would be, so the order of
    // these steps matters.
    b->setSource(b->source().resolved(QUrl("registers.html#StatM")));
    EXPECT_TRUE(b->toPlainText().contains(QString::fromUtf8(" 10 (M_POS_LIMR) – achieved R end position")));
    b->setSource(b->source().resolved(QUrl("index.html#top")));
    b->setSource(b->source().resolved(QUrl("commands.html#DOCIRC")));
    EXPECT_TRUE(
        b->toPlainText().contains("DOCIRC @POS0 - execution a circle defined in POS0 position of position table"));
    // The browser was left on the commands page; showing the window again must bring back the
    // start page, whose text begins with the title.
    FKdxHelp->hide();
    FKdxHelp->show();
    EXPECT_TRUE(b->toPlainText().startsWith("KDL, the motion language of the TQ5271"));
    FKdxHelp->hide();
}
