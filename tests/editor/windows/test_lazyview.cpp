// The editor's text view is made when first needed: the studio starts without it, the first
// show or the first use of the text makes it, and the window then looks and works as if it
// had always been there. Each test starts a studio of its own, so that no earlier test has
// made the view.
#include "editor/windows/kdxview.h"
#include "editor/windows/tfkdxprog.h"
#include "editor/windows/tfpospanel.h"
#include "editor/wizards/inserthelp.h"
#include "editor/wizards/modal.h"
#include "editor/wizards/tthelp_setout.h"
#include "language/compiler.h"
#include "controller/device/programcheck.h"
#include "tests/support/controls.h"
#include "tests/support/studio_env.h"
#include "tests/support/testutil.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTest>
#include <functional>

namespace {
const auto* g_env = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

QString IniPath() { return QDir(StudioWindowsEnv::Folder()).filePath(QStringLiteral("kdx_config.ini")); }

class LazyView : public ::testing::Test {
protected:
    void TearDown() override
    {
        QFile::remove(IniPath());
        if (FKdxProg) {
            FKdxProg->State().ProgramModified = false;
            FKdxProg->State().ProgramPath.clear();
        }
        SetMessageBoxHook(nullptr);
    }

    // The studio started afresh, with the editor's settings file when one is given.
    static void StartStudio(const QByteArray& ini = QByteArray())
    {
        QFile::remove(IniPath());
        if (!ini.isEmpty()) {
            QFile f(IniPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        DestroyStudioWindows();
        CreateStudioWindows(EnvCore());
        FMain->show();
        QApplication::processEvents();
    }

    // The main window's button that opens the editor, as the user clicks it on the program page.
    static void OpenEditor()
    {
        Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Program"));
        UserClick(Control<QPushButton>(FMain, "Btn_ProgramKDX"));
        ASSERT_TRUE(WaitUntil([] { return FKdxProg->isVisible(); }));
    }

    static QList<TKdxEditView*> Views() { return FKdxProg->findChildren<TKdxEditView*>(); }
};

// The next control that Tab reaches from w.
QWidget* NextTabStop(QWidget* w)
{
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && n->isVisibleTo(FKdxProg))
            return n;
    return nullptr;
}

TEST_F(LazyView, StudioStartsWithoutTheViewAndTheFirstShowPutsItInItsPlace)
{
    StartStudio("[Options]\nWindowHeight=700\nConsoleHeight=200\n");
    EXPECT_TRUE(Views().isEmpty());
    EXPECT_FALSE(FKdxProg->ViewMade());
    const QString caption = FKdxProg->windowTitle();
    // As a compile would have left it; a compile itself would make the view.
    const_cast<TCompilerTables&>(FKdxProg->Compiled()).ProgramCompiled = 1;

    OpenEditor();
    auto* view = Control<TKdxEditView>(FKdxProg, "LMDEditView1");
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(&FKdxProg->View(), view);
    // Between the command panel's button and the window's right edge, from the top bar down
    // to the console's splitter, in a window of the stored height.
    EXPECT_EQ(FKdxProg->height(), 700);
    EXPECT_EQ(Control<QWidget>(FKdxProg, "Panel_Console")->height(), 200);
    const QRect g = view->geometry();
    EXPECT_EQ(g.left(), Control<QPushButton>(FKdxProg, "Btn_PanelCommandsHide")->geometry().right() + 1);
    EXPECT_EQ(g.right(), FKdxProg->width() - 1);
    EXPECT_EQ(g.top(), Control<QWidget>(FKdxProg, "Panel1")->geometry().bottom() + 1);
    EXPECT_EQ(g.bottom(), Control<QWidget>(FKdxProg, "Splitter_Console")->geometry().top() - 1);
    // Tab goes from the panel's button into the text and from the text on to the console.
    EXPECT_EQ(NextTabStop(Control<QPushButton>(FKdxProg, "Btn_PanelCommandsHide")), view);
    EXPECT_EQ(NextTabStop(view), FKdxProg->findChild<QPushButton*>("Btn_ConsoleHide"));
    // Making the view is no edit: an empty, unchanged program that stays compiled.
    EXPECT_EQ(FKdxProg->EditDocument().LineCount(), 0);
    EXPECT_TRUE(view->Lines().isEmpty());
    EXPECT_FALSE(view->isUndoAvailable());
    EXPECT_FALSE(FKdxProg->State().ProgramModified);
    EXPECT_EQ(FKdxProg->Compiled().ProgramCompiled, 1);
    EXPECT_EQ(FKdxProg->windowTitle(), caption);

    FKdxProg->hide();
    OpenEditor();
    EXPECT_EQ(Views(), QList<TKdxEditView*>{view});
    FKdxProg->hide();
}

TEST_F(LazyView, ClicksKeysAndThePopupOfTheViewMadeByTheShowReachTheEditor)
{
    StartStudio();
    OpenEditor();
    auto* view = Control<TKdxEditView>(FKdxProg, "LMDEditView1");
    auto* console = Control<QTextEdit>(FKdxProg, "RichEdit_Console");
    ASSERT_TRUE(console->isVisible());

    QTest::keyClicks(view, QStringLiteral("SET"));
    EXPECT_EQ(view->Lines(), QStringList{"SET"});
    EXPECT_TRUE(FKdxProg->State().ProgramModified);
    // A click in the text puts the console away.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 5));
    EXPECT_FALSE(console->isVisible());
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(40, 5), view->viewport()->mapToGlobal(QPoint(40, 5)));
    QApplication::sendEvent(view->viewport(), &menu);
    EXPECT_TRUE(WaitUntil([] { return Control<QMenu>(FKdxProg, "PopupMenuHelp")->isVisible(); }));
    Control<QMenu>(FKdxProg, "PopupMenuHelp")->hide();
    FKdxProg->hide();
}

TEST_F(LazyView, AViewMadeWhileTheEditorIsHiddenLooksAsOneMadeByTheShow)
{
    StartStudio();
    OpenEditor();
    const QImage madeByShow = FKdxProg->grab().toImage();
    FKdxProg->hide();

    StartStudio();
    EXPECT_EQ(FKdxProg->Document().LineCount(), 0); // the question makes the view
    ASSERT_EQ(Views().size(), 1);
    EXPECT_FALSE(Views().first()->isVisible());
    OpenEditor();
    EXPECT_TRUE(FKdxProg->grab().toImage() == madeByShow);
    FKdxProg->hide();
}

TEST_F(LazyView, TextGivenBeforeTheFirstShowIsShownAndKeepsItsState)
{
    QTemporaryDir dir;
    const QString prg = dir.filePath(QStringLiteral("robot.prg"));
    {
        QFile f(prg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("START:\r\nDELAY 10\r\nJUMP START\r\n");
    }
    struct Case {
        const char* what;
        std::function<void()> act;
        QStringList lines;
        bool modified;
    };
    const Case cases[] = {
        {"a program opened", [&] { FKdxProg->LoadProgram(prg); }, {"START:", "DELAY 10", "JUMP START"}, false},
        {"a line from a writing aid",
         [] {
             const ModalHook previous = SetModalHook([](QDialog& d) {
                 d.show();
                 THelp_SetOUT->Cb_OutNR->setCurrentIndex(2);
                 QTest::mouseClick(d.findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
                 return d.result();
             });
             InsertHelp help;
             help.Run("SETOUT", FKdxProg->Document(), 0);
             SetModalHook(previous);
         },
         {"SET OUT3 = ON"},
         true},
        {"a move from the position table",
         [] {
             FPosPanel->show();
             Control<QTableWidget>(FPosPanel, "StringGrid_Pos")->setCurrentCell(0, 1);
             QTest::mouseClick(Control<QPushButton>(FPosPanel, "Btn_AddPosToEditor"), Qt::LeftButton);
             FPosPanel->hide();
         },
         {"MOVEPTP @POS0"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartStudio();
        MessageBoxRecorder boxes; // the missing companions are reported
        c.act();
        ASSERT_TRUE(FKdxProg->ViewMade());
        EXPECT_FALSE(FKdxProg->isVisible());
        EXPECT_EQ(FKdxProg->State().ProgramModified, c.modified);

        OpenEditor();
        ASSERT_EQ(Views().size(), 1);
        EXPECT_TRUE(Views().first()->isVisible());
        EXPECT_EQ(FKdxProg->View().Lines(), c.lines);
        EXPECT_EQ(FKdxProg->State().ProgramModified, c.modified);
        FKdxProg->hide();
    }
}

TEST_F(LazyView, SilentCompileOfAnEditorNeverShown)
{
    StartStudio();
    // Nothing was ever written: no program to compare with, and no view made to find that out.
    EXPECT_FALSE(CompileEditorTextSilently().haveProgram);
    EXPECT_FALSE(FKdxProg->ViewMade());

    FKdxProg->Document().InsertLine(0, QStringLiteral("SET X = 1"));
    FKdxProg->Document().InsertLine(1, QStringLiteral("END"));
    const SilentCompileResult hidden = CompileEditorTextSilently();
    EXPECT_TRUE(hidden.haveProgram);
    EXPECT_TRUE(hidden.clean);
    OpenEditor();
    const SilentCompileResult shown = CompileEditorTextSilently();
    EXPECT_TRUE(shown.haveProgram);
    EXPECT_EQ(shown.crc, hidden.crc);
    FKdxProg->hide();
}

} // namespace

// The console writes in its fixed-pitch font once the editor is shown, also what was written
// into it while the editor was hidden.
TEST_F(LazyView, TheConsoleWritesInItsFixedPitchFontOnceShown)
{
    StartStudio();
    auto* console = Control<QTextEdit>(FKdxProg, "RichEdit_Console");
    FKdxProg->AppendLine(QStringLiteral("written while hidden"));
    OpenEditor();
    const QFont font = console->font();
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_EQ(font.styleHint(), QFont::Monospace);
    EXPECT_EQ(console->document()->defaultFont(), font);
    EXPECT_EQ(console->document()->toPlainText(), "written while hidden");
    FKdxProg->hide();
}
