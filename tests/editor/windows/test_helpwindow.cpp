/*
 * Tests the help window against an archive written into a temporary program folder, and the debug
 * window's starting look. The archive is read when the window is shown, so a test writes the file
 * first and then calls show(). Hiding and showing again loads it anew, which the tests use to get
 * back to the first page or to pick up a changed file.
 */
#include "editor/windows/tfkdxhelp.h"
#include "editor/windows/tformsym.h"
#include "platform/application.h"
#include "tests/editor/core/mht_fixture.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {
class HelpWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder is set before the window is created, so the archive path already
        // points into this test's own folder.
        SetProgramFolder(dir.path());
        help.Create("FKdxHelp");
    }
    void WriteArchive(const QByteArray& bytes)
    {
        QFile f(dir.filePath("kdl_help_en.mht"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString Shown() const { return help.CppWebBrowser1->toPlainText(); }
    // Declared before the window, so the folder is deleted after the window is gone.
    QTemporaryDir dir;
    TFKdxHelp help;
};
} // namespace

TEST_F(HelpWindow, OpensTheArchiveBesideTheProgramAtItsFirstPage)
{
    EXPECT_EQ(help.windowTitle(), "TQ5271 help");
    EXPECT_EQ(TFKdxHelp::ArchivePath(), dir.filePath("kdl_help_en.mht"));
    WriteArchive(HandmadeArchive());
    help.show();
    EXPECT_TRUE(Shown().contains(QString::fromUtf8("Pomoc ść")));
    // Pictures by cid: and by location come from the archive.
    const QVariant byCid = help.CppWebBrowser1->loadResource(QTextDocument::ImageResource, QUrl("cid:pic1@x"));
    EXPECT_EQ(byCid.value<QImage>().size(), QSize(2, 3));
    const QVariant byPath = help.CppWebBrowser1->loadResource(
        QTextDocument::ImageResource, help.CppWebBrowser1->source().resolved(QUrl("help_files/dot.png")));
    // The relative picture address is resolved against the shown page first, as the archive is
    // searched by full location.
    EXPECT_EQ(byPath.value<QImage>().size(), QSize(2, 3));
    // Nothing from outside the archive.
    EXPECT_FALSE(
        help.CppWebBrowser1->loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile("/etc/hostname")).isValid());

    // An internal link with an anchor.
    help.CppWebBrowser1->setSource(help.CppWebBrowser1->source().resolved(QUrl("page2.htm#sec")));
    EXPECT_TRUE(Shown().contains(QString::fromUtf8("Zażółć")));
    EXPECT_EQ(help.CppWebBrowser1->source().fragment(), "sec");
    help.hide();
    help.show();
    EXPECT_TRUE(Shown().contains(QString::fromUtf8("Pomoc ść")));
    // Showing the window again also clears the history, so Back can't lead to the page of the
    // earlier visit.
    EXPECT_FALSE(help.CppWebBrowser1->isBackwardAvailable());
    help.hide();
}

TEST_F(HelpWindow, MissingOrBrokenArchiveSaysWhichFile)
{
    // No archive has been written yet, so the window shows a text with the file's name instead of
    // a page.
    help.show();
    EXPECT_TRUE(Shown().contains("kdl_help_en.mht")) << Shown().toStdString();
    EXPECT_TRUE(Shown().contains("missing"));
    help.hide();
    // Now the file exists but yields no page, which has to give a different message from a missing
    // file.
    WriteArchive(HandmadeArchive("----=_Part_XYZ"));
    help.show();
    EXPECT_TRUE(Shown().contains("kdl_help_en.mht"));
    EXPECT_TRUE(Shown().contains("no page"));
    help.hide();
}

TEST(DebugWindow, TwoEmptyTextBoxes)
{
    TFormSym sym;
    sym.Create("FormSym");
    EXPECT_EQ(sym.windowTitle(), "FormSym");
    EXPECT_EQ(sym.Label1->text(), "Komenda");
    EXPECT_EQ(sym.Label2->text(), "Program (tablica)");
    EXPECT_TRUE(sym.RichEdit2->toPlainText().isEmpty());
    EXPECT_TRUE(sym.RichEdit_tab->toPlainText().isEmpty());
    EXPECT_EQ(sym.RichEdit_tab->geometry(), QRect(328, 40, 857, 305));
}
