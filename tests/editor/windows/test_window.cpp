/*
 * Drives the one shared editor window, FKdxProg, through its buttons, menu items and keys, and
 * checks the text, the flags in State(), the boxes and dialogs it raises, and the files it leaves.
 * BoxAnswers and DialogAnswers stand in for the user: they must be alive before the action that
 * asks, they record what was asked, and an empty file name means a cancelled dialog. Since the
 * window outlives each test, the fixture resets it on both sides, and tests that alter more than
 * that put it back themselves.
 */
#include "tests/editor/windows/editortest.h"

#include "editor/core/kdxconfig.h"
#include "editor/wizards/modal.h"
#include "editor/windows/reftexts.h"
#include "language/compiler.h"
#include "platform/application.h"
#include "platform/inifile.h"
#include "controller/device/programcheck.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"
#include "tests/support/controls.h"
#include "tests/support/testutil.h"

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QSet>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <functional>

namespace {

const QString kGolden = QStringLiteral(GOLDEN_DIR);

// The two references are bound when the fixture is constructed, before SetUp runs. FKdxProg must
// therefore exist by then, and ResetEditor has to bring the same window and view back to a known
// state; replacing either object would leave the references dangling. The temporary folder is new
// for each test and is removed with it.
class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override { ResetEditor(); }
    void TearDown() override { ResetEditor(); }

    TFKdxProg& w = *FKdxProg;
    TKdxEditView& view = FKdxProg->View();
    QTemporaryDir dir;

    // An empty second argument keeps the golden file's name. The copy lets a test save over the
    // program or compile beside it without touching the golden folder.
    QString Copy(const QString& name, const QString& as = QString())
    {
        const QString to = dir.filePath(as.isEmpty() ? name : as);
        QFile::copy(kGolden + QLatin1Char('/') + name, to);
        return to;
    }
    // A program with its position file (the configuration is missing: one warning box).
    QString Program(const QByteArray& text)
    {
        // The name is the same on each call, so a test that loops over several contents works on
        // one path, and window titles end in "robot".
        const QString path = dir.filePath(QStringLiteral("robot.prg"));
        WriteBytes(path, text);
        WriteBytes(dir.filePath(QStringLiteral("robot.csv")), "P1;1.0;2.0;x;x\r\n");
        return path;
    }
    // Splitting keeps empty parts, so an empty console gives one empty string and last() can be
    // called on the result.
    QStringList ConsoleLines() const
    {
        return Control<QTextEdit>(&w, "RichEdit_Console")->toPlainText().split(QLatin1Char('\n'));
    }
};

// A function that returns a value cannot use ASSERT_NE, so a missing item is reported here and
// null is still returned; callers have to check it before use.
QAction* PopupItem(TFKdxProg& w, const char* name)
{
    QAction* a = Control<QMenu>(&w, "PopupMenuHelp")->findChild<QAction*>(QLatin1String(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
}

// The popup's item, with its wizard (if any) answered by a click on its insert button.
void TriggerPopupItem(TFKdxProg& w, const char* name)
{
    // Takes the place of the wizard's modal loop. The result starts as Rejected, so only a click
    // that really accepts the dialog reports success, and the dialog is shown first because the
    // mouse click needs a visible button.
    const ModalHook previous = SetModalHook([](QDialog& d) {
        d.setResult(QDialog::Rejected);
        d.show();
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("Btn_OK")), Qt::LeftButton);
        return d.result();
    });
    if (QAction* a = PopupItem(w, name))
        a->trigger();
    // The hook is global; left in place, it would go on answering wizards opened by later tests.
    SetModalHook(previous);
}

// A left click on the text, at the start of a line.
void ClickLine(TKdxEditView& v, int line)
{
    // The coordinates asked for below are relative to the visible area, so a line scrolled out of
    // view would give a point outside the viewport and the click would miss the text.
    v.ensureLineVisible(line);
    const long at = v.positionFromLineIndex(line, 0);
    const int x = int(v.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, at));
    const int y = int(v.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, at));
    const int height = int(v.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
    // One pixel to the right of the line start and half a line down, so that the point falls
    // inside the wanted line and not on the border with its neighbour.
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(x + 1, y + height / 2));
}

// The text compiled by the compile button; the editor then holds a compiled program.
void CompileClean(TFKdxProg& w)
{
    UserClick(Control<QPushButton>(&w, "Btn_Compile"));
    ASSERT_EQ(w.Compiled().ProgramCompiled, 1);
}

// Asks Qt's accessibility layer for the name, which is what a screen reader gets, and not the
// widget's own accessibleName property. A widget without an interface gives an empty string.
QString AccessibleName(QWidget* w)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name) : QString();
}

} // namespace

// Runs each way of changing the text against the same two-line program. Every round goes through
// the same order: set the text, prepare, compile, clear the flag, change. The compile comes after
// the preparation so that ProgramCompiled is 1 just before the change, and a value of 0 afterwards
// can only come from the change itself.
TEST_F(EditorWindow, EveryChangeOfTheTextCountsAsModified)
{
    w.show(); // its buttons and menu are pressed
    struct Change {
        const char* name;
        std::function<void(TFKdxProg&, TKdxEditView&)> prepare; // before the flag is cleared
        std::function<void(TFKdxProg&, TKdxEditView&)> change;
    };
    const auto nothing = [](TFKdxProg&, TKdxEditView&) {};
    // Typed text that keeps the program compiling.
    const auto typeComment = [](TFKdxProg&, TKdxEditView& v) { v.insert(QStringLiteral("//")); };
    const Change changes[] = {
        {"typing", nothing, [](TFKdxProg&, TKdxEditView& v) { QTest::keyClicks(&v, QStringLiteral("SET")); }},
        {"paste", nothing,
         [](TFKdxProg& w, TKdxEditView&) {
             QApplication::clipboard()->setText(QStringLiteral("END"));
             UserTrigger(Control<QAction>(&w, "Wklej1"));
         }},
        {"cut", [](TFKdxProg&, TKdxEditView& v) { v.selectAll(); },
         [](TFKdxProg& w, TKdxEditView&) { UserTrigger(Control<QAction>(&w, "Wytnij1")); }},
        {"undo", typeComment, [](TFKdxProg& w, TKdxEditView&) { UserTrigger(Control<QAction>(&w, "Cofnij1")); }},
        {"redo",
         [](TFKdxProg& w, TKdxEditView& v) {
             // Typing X and undoing it leaves a step to redo while the text is back to one that
             // compiles, which CompileClean needs.
             v.insert(QStringLiteral("X"));
             UserTrigger(Control<QAction>(&w, "Cofnij1"));
         },
         [](TFKdxProg& w, TKdxEditView&) { UserTrigger(Control<QAction>(&w, "Powtrz1")); }},
        {"a writing aid inserting a line", nothing,
         [](TFKdxProg& w, TKdxEditView&) { w.Document().InsertLine(1, QStringLiteral("DELAY 1")); }},
        {"the position insert button", nothing,
         [](TFKdxProg&, TKdxEditView&) {
             FPosPanel->show();
             UserClick(FPosPanel->Btn_AddPosToEditor);
             FPosPanel->hide();
         }},
        {"a line deleted", nothing, [](TFKdxProg& w, TKdxEditView&) { w.EditDocument().DeleteLine(0); }},
        {"replace",
         [](TFKdxProg&, TKdxEditView&) {
             // Starts from default options, clears the option bits and searches from the start of
             // the text, so that END is found wherever the caret stands and whatever an earlier
             // search left in the shared state.
             FKdxProg->State().SearchOptions = TSearchOptions{};
             FKdxProg->State().SearchOptions.Options = 0;
             FKdxProg->State().SearchOptions.FromTextStart = 1;
         },
         [](TFKdxProg& w, TKdxEditView&) {
             w.Search().Replace(QStringLiteral("END"), QStringLiteral("PROGEND"), FKdxProg->State().SearchOptions, true,
                                nullptr);
         }},
        {"a generator of the popup", nothing, [](TFKdxProg& w, TKdxEditView&) { TriggerPopupItem(w, "BRAKE"); }},
        {"line cut of the popup", nothing, [](TFKdxProg& w, TKdxEditView&) { TriggerPopupItem(w, "LineCUT"); }},
        {"line paste of the popup", nothing, [](TFKdxProg& w, TKdxEditView&) { TriggerPopupItem(w, "LinePASTE"); }},
        {"a generator of the popup while a program runs", [](TFKdxProg&, TKdxEditView& v) { v.SetTextReadOnly(true); },
         [](TFKdxProg& w, TKdxEditView&) { TriggerPopupItem(w, "STOP"); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        view.SetLines({QStringLiteral("SET X = 1"), QStringLiteral("END")});
        c.prepare(w, view);
        // Taken after the preparation: the comparison below must show what the tested change did,
        // not what led up to it.
        const QStringList before = view.Lines();
        CompileClean(w);
        FKdxProg->State().ProgramModified = false;
        c.change(w, view);
        EXPECT_NE(view.Lines(), before);
        EXPECT_TRUE(FKdxProg->State().ProgramModified);
        EXPECT_EQ(w.Compiled().ProgramCompiled, 0);
        // Undoes the read-only state set by the last case, so that it does not carry over into
        // another round should a case be added after it.
        view.SetTextReadOnly(false);
    }
}

// A line written by a popup generator has to raise the save question just as typing does. New is
// answered with Yes and a cancelled file name, so the save does not happen and New must stop with
// the generated line still there.
TEST_F(EditorWindow, APopupGeneratorsLineIsNotLostByNew)
{
    w.show(); // its buttons and menu are pressed
    {
        BoxAnswers boxes({}, IDOK); // the missing configuration file
        w.LoadProgram(Program("SET X = 1\r\nEND\r\n"));
    }
    // Loading leaves the flag clear, so the question asked by New further down can only be due to
    // the popup item.
    ASSERT_FALSE(FKdxProg->State().ProgramModified);
    TriggerPopupItem(w, "BRAKE");
    ASSERT_EQ(view.Lines().value(0), QStringLiteral("BRAKE M1"));
    BoxAnswers cancel({IDYES});
    DialogAnswers noName({QString()});
    UserTrigger(Control<QAction>(&w, "Nowyprogram1"));
    ASSERT_EQ(cancel.boxes.size(), 1);
    EXPECT_EQ(cancel.boxes[0].text, w.Lang().GetText(QStringLiteral("IDS_12")));
    EXPECT_EQ(view.Lines().value(0), QStringLiteral("BRAKE M1"));
}

TEST_F(EditorWindow, AKeyCountsAsAChangeUnlessTheTextIsReadOnly)
{
    view.SetLines({QStringLiteral("END")});
    w.show(); // its compile button is pressed
    CompileClean(w);
    // The right arrow only moves the caret, yet it sets the modified flag and withdraws the
    // compiled state: the view counts the key press, not a difference in the text.
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_TRUE(FKdxProg->State().ProgramModified);
    EXPECT_EQ(w.Compiled().ProgramCompiled, 0);

    FKdxProg->State().ProgramModified = false;
    // With a read-only text the same keys neither reach the text nor count as a change.
    view.SetTextReadOnly(true);
    QTest::keyClicks(&view, QStringLiteral("abc"));
    EXPECT_FALSE(FKdxProg->State().ProgramModified);
    EXPECT_EQ(view.Lines(), QStringList{QStringLiteral("END")});
}

TEST_F(EditorWindow, CancelledOrFailedSaveAsKeepsTextFlagAndWindow)
{
    const QString path = Program("END\r\n");
    FKdxProg->State().ProgramPath = path;
    // In place before show(), because showing the window loads ProgramPath and warns of the
    // missing configuration. The queue is empty, so the default Yes answers that warning and each
    // later question whether to save.
    BoxAnswers boxes({}, IDYES);
    w.show();
    QTest::keyClicks(&view, QStringLiteral("SET "));
    const QStringList typed = view.Lines();
    ASSERT_TRUE(FKdxProg->State().ProgramModified);
    {
        DialogAnswers cancel({QString()});
        // Yes leads to the Save As dialog although the program already has a path. The cancelled
        // dialog then has to keep the window open, because the typed text is saved nowhere.
        EXPECT_FALSE(w.close());
        EXPECT_EQ(cancel.kinds.size(), 1);
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(FKdxProg->State().ProgramModified);
    EXPECT_EQ(view.Lines(), typed);
    {
        DialogAnswers cancel({QString()});
        // Escape takes the same way out as close(): one dialog, and once it is cancelled the
        // window stays.
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(cancel.kinds.size(), 1);
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(FKdxProg->State().ProgramModified);
    {
        // The folder does not exist, so the file cannot be written. This is a failing save, as
        // opposed to the cancelled ones above.
        const QString bad = dir.filePath(QStringLiteral("missing/folder/x.prg"));
        DialogAnswers failing({bad});
        boxes.boxes.clear();
        EXPECT_FALSE(w.close());
        // At least two boxes: the question whether to save, then the error, whose text begins with
        // the path that failed. The list was cleared just before so that earlier boxes are not
        // counted.
        ASSERT_GE(boxes.boxes.size(), 2);
        EXPECT_TRUE(boxes.boxes.last().text.startsWith(bad)) << boxes.boxes.last().text.toStdString();
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(FKdxProg->State().ProgramModified);
    // A failed save must not adopt the new name: path, title and the file on disk all stay as they
    // were before the attempt.
    EXPECT_EQ(FKdxProg->State().ProgramPath, path);
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("robot")));
    EXPECT_EQ(ReadBytes(path), QByteArray("END\r\n"));
}

// Showing the window reads the file at ProgramPath again, but only while ProgramModified is false.
// Otherwise hiding and showing the editor would throw away lines that were never saved.
TEST_F(EditorWindow, ShowReloadsOnlyAnUnchangedText)
{
    const QString path = Program("END\r\n");
    FKdxProg->State().ProgramPath = path;
    BoxAnswers boxes({}, IDNO);
    w.show();
    EXPECT_EQ(view.Lines(), QStringList{QStringLiteral("END")});
    view.insertAt(QStringLiteral("SET X = 1\n"), 0, 0);
    EXPECT_TRUE(w.close()); // No: the window closes, the text stays modified
    EXPECT_FALSE(w.isVisible());
    w.show();
    EXPECT_EQ(view.Lines(), (QStringList{QStringLiteral("SET X = 1"), QStringLiteral("END")}));
    EXPECT_TRUE(FKdxProg->State().ProgramModified);

    // Clearing the flag by hand makes the text count as saved. The file is then changed while the
    // window is hidden, so PROGEND can only appear if show() reads it again.
    FKdxProg->State().ProgramModified = false;
    w.hide();
    WriteBytes(path, "PROGEND\r\n");
    w.show();
    EXPECT_EQ(view.Lines(), QStringList{QStringLiteral("PROGEND")});
    EXPECT_FALSE(FKdxProg->State().ProgramModified);
}

TEST_F(EditorWindow, NewAsksAndForgetsTheProgramFile)
{
    w.show(); // its buttons and menu are pressed
    const QString path = Program("END\r\n");
    {
        BoxAnswers boxes({}, IDOK);
        w.LoadProgram(path);
    }
    view.insertAt(QStringLiteral("X"), 0, 0);
    {
        BoxAnswers boxes({IDNO});
        UserTrigger(Control<QAction>(&w, "Nowyprogram1"));
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, w.Lang().GetText(QStringLiteral("IDS_12")));
    }
    // New fills the editor with a template of 34 lines that starts with the text IDS_61; the
    // editor is not left empty.
    EXPECT_TRUE(view.Lines().value(0).startsWith(w.Lang().GetText(QStringLiteral("IDS_61"))));
    EXPECT_EQ(view.Lines().size(), 34);
    EXPECT_TRUE(FKdxProg->State().ProgramPath.isEmpty());
    EXPECT_EQ(w.windowTitle(), w.Caption());
    EXPECT_FALSE(w.windowTitle().contains(QStringLiteral("robot")));
    {
        // With the path forgotten, Save has no file to write to and must ask through the save
        // dialog. Had New kept the path, this click would have overwritten robot.prg, which is
        // compared again below.
        DialogAnswers cancel({QString()});
        UserClick(Control<QPushButton>(&w, "Btn_Save"));
        ASSERT_EQ(cancel.kinds.size(), 1);
        EXPECT_EQ(cancel.kinds[0], TFKdxProg::SaveDialog1);
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("END\r\n"));

    // Yes with a cancelled Save As: New does not go on.
    view.SetLines({QStringLiteral("MINE")});
    FKdxProg->State().ProgramModified = true;
    BoxAnswers yes({IDYES});
    DialogAnswers cancel({QString()});
    UserTrigger(Control<QAction>(&w, "Nowyprogram1"));
    EXPECT_EQ(view.Lines(), QStringList{QStringLiteral("MINE")});
    EXPECT_TRUE(FKdxProg->State().ProgramModified);
}

TEST_F(EditorWindow, OpenAsksFirstAndQuittingCanBeCancelled)
{
    w.show(); // its buttons and menu are pressed
    view.SetLines({QStringLiteral("MINE")});
    FKdxProg->State().ProgramModified = true;
    {
        // Yes to the save question brings up the Save As dialog first. Cancelling it stops the
        // whole action, so the text stays and no program is chosen.
        BoxAnswers yes({IDYES});
        DialogAnswers dialogs({QString()});
        UserClick(Control<QPushButton>(&w, "Btn_ProgramOpen"));
        ASSERT_EQ(dialogs.kinds.size(), 1); // the Save As dialog, cancelled: no open dialog
        EXPECT_EQ(dialogs.kinds[0], TFKdxProg::SaveDialog1);
    }
    EXPECT_EQ(view.Lines(), QStringList{QStringLiteral("MINE")});
    {
        BoxAnswers cancel({IDCANCEL});
        // CanClose both asks and decides: Cancel gives false, No gives true, and an unmodified
        // text gives true without a question.
        EXPECT_FALSE(w.CanClose());
        EXPECT_TRUE(cancel.boxes[0].flags & MB_YESNOCANCEL);
    }
    {
        // Closing the main window asks first; Cancel keeps the studio open.
        BoxAnswers cancel({IDCANCEL});
        EXPECT_FALSE(FMain->close());
        EXPECT_TRUE(FMain->isVisible());
        ASSERT_EQ(cancel.boxes.size(), 1);
        EXPECT_EQ(cancel.boxes[0].text, w.Lang().GetText(QStringLiteral("IDS_12")));
    }
    {
        BoxAnswers no({IDNO});
        EXPECT_TRUE(w.CanClose());
    }
    // Answering No allowed the closing but is not relied on to clear the flag, so it is cleared
    // here to test the case without changes.
    FKdxProg->State().ProgramModified = false;
    BoxAnswers none;
    EXPECT_TRUE(w.CanClose());
    EXPECT_TRUE(none.boxes.isEmpty());
}

// Follows one program through open, compile, save, reopen and Save As, and compares bytes at each
// stage. The source must come back unchanged from both saves, and the compiled file must equal the
// output of the command line compiler for the same program and position file.
TEST_F(EditorWindow, OpenCompileSaveReopenKeepsTheBytes)
{
    w.show(); // its buttons and menu are pressed
    const QString prg = Copy(QStringLiteral("every_instruction.prg"));
    Copy(QStringLiteral("every_instruction.csv"));
    const QByteArray original = ReadBytes(prg);
    BoxAnswers boxes({}, IDOK); // the missing configuration file
    {
        DialogAnswers open({prg});
        UserClick(Control<QPushButton>(&w, "Btn_ProgramOpen"));
    }
    EXPECT_EQ(FKdxProg->State().ProgramPath, prg);
    EXPECT_FALSE(FKdxProg->State().ProgramModified);
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("Program: every_instruction")));
    EXPECT_TRUE(boxes.Texts().contains(w.Lang().GetText(QStringLiteral("IDS_75"))));
    EXPECT_EQ(Control<QLineEdit>(&w, "Edit_StatusBarText")->text(), w.Lang().GetText(QStringLiteral("IDS_77")) + prg);

    w.show();
    Control<QAction>(&w, "Kompiluj2")->trigger(); // F7
    const QStringList console = ConsoleLines();
    ASSERT_GE(console.size(), 4);
    // The console of a compile starts with a rule of 52 dashes and a heading that begins with
    // IDS_52; the messages follow from index 2, which is why other tests take mid(2).
    EXPECT_EQ(console[0], QString(52, QLatin1Char('-')));
    EXPECT_TRUE(console[1].startsWith(w.Lang().GetText(QStringLiteral("IDS_52"))));
    EXPECT_EQ(console.last(), w.Lang().GetText(QStringLiteral("IDS_88")));
    EXPECT_EQ(w.Compiled().ProgramCompiled, 1);

    // The compiled file beside the source is the one kdlc writes.
    const QString kdlcOut = dir.filePath(QStringLiteral("kdlc.kdx"));
    QProcess kdlc;
    kdlc.start(QStringLiteral(KDLC_PATH),
               {prg, QStringLiteral("--positions"), dir.filePath(QStringLiteral("every_instruction.csv")),
                QStringLiteral("--out"), kdlcOut, QStringLiteral("--console"),
                dir.filePath(QStringLiteral("kdlc.txt"))});
    // waitForFinished also returns false when the process could not be started, so a wrong
    // KDLC_PATH shows up here and not as a difference between files.
    ASSERT_TRUE(kdlc.waitForFinished(30000));
    ASSERT_EQ(kdlc.exitCode(), 0);
    const QByteArray kdx = ReadBytes(dir.filePath(QStringLiteral("every_instruction.kdx")));
    // The fixed size guards against both compilers changing in the same way, which the comparison
    // on the next line would not notice.
    EXPECT_EQ(kdx.size(), 20094);
    EXPECT_EQ(kdx, ReadBytes(kdlcOut));

    Control<QAction>(&w, "Zapisz1")->trigger(); // Ctrl+S
    EXPECT_EQ(ReadBytes(prg), original);
    EXPECT_FALSE(FKdxProg->State().ProgramModified);
    EXPECT_EQ(Control<QLineEdit>(&w, "Edit_StatusBarText")->text(), w.Lang().GetText(QStringLiteral("IDS_65")) + prg);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("every_instruction.csv"))));
    // No configuration was copied into the folder, so this file can only come from the editor. The
    // save writes the position table and the configuration beside the program.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("every_instruction.cfg"))));

    // Emptied first, so that the text written by Save As below must have come from loading the
    // file again.
    view.SetLines({});
    boxes.boxes.clear();
    w.LoadProgram(prg);
    // One box only: the save above has written the configuration, so the warning IDS_75 seen at
    // the first opening is gone and IDS_72 takes its place.
    EXPECT_EQ(boxes.Texts(), QStringList{w.Lang().GetText(QStringLiteral("IDS_72"))});
    {
        DialogAnswers saveAs({dir.filePath(QStringLiteral("again.prg"))});
        UserTrigger(Control<QAction>(&w, "Zapiszjako2"));
    }
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("again.prg"))), original);
    EXPECT_EQ(FKdxProg->State().ProgramPath, dir.filePath(QStringLiteral("again.prg")));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("Program: again")));
}

// A NUL byte is text of the file like any other: the editor shows the whole file, its
// compile says what kdlc says of the file, and a save writes every byte back.
TEST_F(EditorWindow, ANulByteNeitherCutsTheProgramNorItsSave)
{
    w.show(); // its buttons and menu are pressed
    // Built from a count and a character, because a string literal holding a NUL would be cut
    // there when turned into a QByteArray.
    const QByteArray nul(1, '\0');
    // Each case uses another line ending, CR LF, LF and a lone CR, so the final byte comparison
    // also shows that a save keeps the ending the file came with.
    const struct {
        const char* name;
        QByteArray file;
        bool refused; // by kdlc
    } cases[] = {
        {"inside a line", "SET X = 1" + nul + " tail\r\nSET Y = 2\r\nEND\r\n", true},
        {"starting a line", "SET X = 1\n" + nul + "SET Y = 2\nEND\n", false},
        {"a line of its own", "SET X = 1\r" + nul + "\rEND\r", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString prg = Program(c.file);
        BoxAnswers boxes({}, IDOK); // the missing configuration file
        {
            DialogAnswers open({prg});
            UserClick(Control<QPushButton>(&w, "Btn_ProgramOpen"));
        }
        ASSERT_EQ(FKdxProg->State().ProgramPath, prg);
        QString text = QString::fromLatin1(c.file);
        // CR LF is replaced before the lone CR; the other way round each CR LF would become two
        // line ends. Dropping the last one keeps split from adding an empty line: "SET X = 1", CR,
        // NUL, CR, "END", CR becomes three lines, the middle one a single NUL.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text.chop(1);
        EXPECT_EQ(view.Lines(), text.split(QLatin1Char('\n')));

        UserClick(Control<QPushButton>(&w, "Btn_Compile"));
        QProcess kdlc;
        const QString console = dir.filePath(QStringLiteral("kdlc.txt"));
        kdlc.start(QStringLiteral(KDLC_PATH),
                   {prg, QStringLiteral("--positions"), dir.filePath(QStringLiteral("robot.csv")),
                    QStringLiteral("--out"), dir.filePath(QStringLiteral("kdlc.kdx")), QStringLiteral("--console"),
                    console});
        ASSERT_TRUE(kdlc.waitForFinished(30000));
        // The exit code and ProgramCompiled run opposite ways: a refused program gives 1 from kdlc
        // and 0 in the editor.
        EXPECT_EQ(kdlc.exitCode(), c.refused ? 1 : 0);
        EXPECT_EQ(w.Compiled().ProgramCompiled, c.refused ? 0 : 1);
        QStringList expected = QString::fromUtf8(ReadBytes(console)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Skips the dashes and the heading, which the console file of kdlc is not expected to
        // have. Both sides are then trimmed, so only the wording and the order of the messages
        // count.
        QStringList got = ConsoleLines().mid(2);
        for (QString& l : got)
            l = l.trimmed();
        for (QString& l : expected)
            l = l.trimmed();
        EXPECT_EQ(got, expected);

        UserTrigger(Control<QAction>(&w, "Zapisz1"));
        EXPECT_EQ(ReadBytes(prg), c.file);
    }
}

// Saves the program under the name that its own position table or configuration would take.
// Writing that companion as usual would destroy the program just saved, so it has to be left out,
// with a notice in the status line and the console.
TEST_F(EditorWindow, ACompanionNamedLikeTheProgramIsNeitherWrittenNorRead)
{
    w.show(); // its buttons and menu are pressed
    const QString prg = Program("SET X = 1\r\nEND\r\n");
    BoxAnswers boxes({}, IDOK);
    w.LoadProgram(prg);
    const QByteArray text = ReadBytes(prg);
    for (const char* ext : {"csv", "cfg"}) {
        SCOPED_TRACE(ext);
        const QString as = dir.filePath(QStringLiteral("robot2.") + QLatin1String(ext));
        {
            DialogAnswers saveAs({as});
            UserClick(Control<QPushButton>(&w, "Btn_ProgramSaveAs"));
        }
        EXPECT_EQ(ReadBytes(as), text); // the program text, nothing else
        EXPECT_TRUE(Control<QLineEdit>(&w, "Edit_StatusBarText")->text().contains(QStringLiteral("the program's own")));
        EXPECT_TRUE(ConsoleLines().last().contains(QStringLiteral("the program's own")));
        // The other companion is written beside it as usual.
        const QString other = dir.filePath(QStringLiteral("robot2.") + QLatin1String(ext[1] == 's' ? "cfg" : "csv"));
        EXPECT_TRUE(QFileInfo(other).isFile());
        // Removed so that neither companion can be found at the reopening below, where the
        // position table and the configuration must both be reported, by IDS_69 and IDS_75. It
        // also clears the name for the next round.
        QFile::remove(other);

        // Opened again, the program is not taken for its own position table or configuration.
        boxes.boxes.clear();
        w.LoadProgram(as);
        EXPECT_EQ(view.Lines(), (QStringList{QStringLiteral("SET X = 1"), QStringLiteral("END")}));
        EXPECT_TRUE(boxes.Texts().contains(w.Lang().GetText(QStringLiteral("IDS_69"))));
        EXPECT_TRUE(boxes.Texts().contains(w.Lang().GetText(QStringLiteral("IDS_75"))));
        EXPECT_FALSE(boxes.Texts().contains(w.Lang().GetText(QStringLiteral("IDS_72"))));
        EXPECT_EQ(ReadBytes(as), text);
    }
}

// The compiled file takes the program's name with the ending kdx. For robot.prg that is robot.kdx,
// a file of its own; for src.kdx it is the source itself, so the compile must succeed, leave the
// source alone and say once that nothing was written.
TEST_F(EditorWindow, CompilingAProgramNamedKdxSaysNoCompiledFileWasWritten)
{
    w.show(); // its buttons and menu are pressed
    const QString kWarning = QStringLiteral("its name is the program's own");
    const QString prg = Program("SET X = 1\r\nEND\r\n");
    BoxAnswers boxes({}, IDOK);
    w.LoadProgram(prg);
    UserClick(Control<QPushButton>(&w, "Btn_Compile"));
    EXPECT_FALSE(Control<QTextEdit>(&w, "RichEdit_Console")->toPlainText().contains(kWarning));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("robot.kdx"))).isFile());

    const QString kdx = dir.filePath(QStringLiteral("src.kdx"));
    {
        DialogAnswers saveAs({kdx});
        UserClick(Control<QPushButton>(&w, "Btn_ProgramSaveAs"));
    }
    const QByteArray text = ReadBytes(kdx);
    UserClick(Control<QPushButton>(&w, "Btn_Compile"));
    EXPECT_EQ(w.Compiled().ProgramCompiled, 1);
    EXPECT_EQ(Control<QTextEdit>(&w, "RichEdit_Console")->toPlainText().count(kWarning), 1);
    EXPECT_EQ(ReadBytes(kdx), text);
}

TEST_F(EditorWindow, CompileErrorsGoToTheConsoleAndMarkTheirLines)
{
    const QString prg = Copy(QStringLiteral("errors.prg"));
    BoxAnswers boxes({}, IDOK);
    w.LoadProgram(prg);
    w.show();
    // Brings the console to its hidden state whatever it was before, since the button toggles.
    // isVisibleTo looks only at the state within the panel and so does not depend on the window
    // being on screen.
    if (Control<QTextEdit>(&w, "RichEdit_Console")->isVisibleTo(Control<QWidget>(&w, "Panel_Console")))
        UserClick(Control<QPushButton>(&w, "Btn_ConsoleHide"));
    UserClick(Control<QPushButton>(&w, "Btn_Compile"));
    EXPECT_TRUE(Control<QTextEdit>(&w, "RichEdit_Console")
                    ->isVisibleTo(Control<QWidget>(&w, "Panel_Console"))); // shown again by the compile
    QStringList expected = QString::fromUtf8(ReadBytes(kGolden + QStringLiteral("/errors.console")))
                               .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList got = ConsoleLines().mid(2);
    for (QString& l : got)
        l = l.trimmed();
    for (QString& l : expected)
        l = l.trimmed();
    EXPECT_EQ(got, expected);
    // The eight marks are counted from 0, one for each of the first eight lines of the program,
    // and carry the error style.
    EXPECT_EQ(view.BreakMarkLines(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(view.BreakMarkStyle(), ICompileConsole::MarkError);
    EXPECT_EQ(w.Compiled().ProgramCompiled, 0);

    // A click removes the mark of its line only and hides the console.
    ClickLine(view, 2);
    EXPECT_EQ(view.BreakMarkLines(), (QList<int>{0, 1, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(Control<QTextEdit>(&w, "RichEdit_Console")->isVisibleTo(Control<QWidget>(&w, "Panel_Console")));
}

// The silent check works from the text in the editor without pressing the compile button, so the
// window need not be shown. Its checksum must equal the one computed from the same lines and the
// current position table.
TEST_F(EditorWindow, SilentCheckCompilesTheEditorsText)
{
    view.SetLines({QStringLiteral("SET X = 1"), QStringLiteral("END")});
    const SilentCompileResult r = CompileEditorTextSilently();
    EXPECT_TRUE(r.haveProgram);
    EXPECT_TRUE(r.clean);
    CProgramLines same({"SET X = 1", "END"});
    EXPECT_EQ(r.crc, CompileChecksum(same, w.PositionTable()).value());
    // The jump names a label that is defined nowhere, so there is a program but it does not
    // compile cleanly.
    view.SetLines({QStringLiteral("JUMP NOWHERE")});
    EXPECT_FALSE(CompileEditorTextSilently().clean);
    // A NUL byte is text: a program that starts with one is still a program.
    view.SetLines({QString(QChar(0)) + QStringLiteral("JUMP NOWHERE")});
    EXPECT_TRUE(CompileEditorTextSilently().haveProgram);
}

TEST_F(EditorWindow, LineMapReadsAreBounded)
{
    // A line map of a longer text than the one now in the editor.
    view.SetLines({QString(), QStringLiteral("SET X = 1"), QString(), QString(), QStringLiteral("END")});
    w.show(); // its compile button is pressed
    CompileClean(w);
    ASSERT_EQ(w.Compiled().InstrToLine[1], 4);
    view.SetLines({QStringLiteral("SET X = 1"), QStringLiteral("END")});
    EXPECT_EQ(w.InstrLine(0), 1);
    EXPECT_EQ(w.InstrLine(1), -1);
    EXPECT_EQ(w.InstrLine(-1), -1);
    // The limit itself is refused as well as negative numbers, so the lookups can be called with
    // an index that was never checked.
    EXPECT_EQ(w.InstrLine(kMaxRecords), -1);
    EXPECT_EQ(w.LineInstr(2), -1);
    EXPECT_EQ(w.LineInstr(kMaxSourceLines), -1);
    EXPECT_EQ(w.LineInstr(-3), -1);
}

TEST_F(EditorWindow, SettingsFileAtCloseAndCreate)
{
    const QString ini = QDir(ProgramFolder()).filePath(QStringLiteral("kdx_config.ini"));
    // Without the old file, the keys found after closing must have been written by this close.
    QFile::remove(ini);
    FKdxProg->State().ProgramPath = QStringLiteral("/nowhere/robot.prg");
    w.show();
    const int console = Control<QWidget>(&w, "Panel_Console")->minimumHeight();
    EXPECT_TRUE(w.close());
    TIniFile written(ini);
    for (const char* key : {"WindowWidth", "WindowHeight", "WindowMaximize", "ConsoleHeight", "LastProgramPath"})
        EXPECT_TRUE(written.ValueExists(QStringLiteral("Options"), QLatin1String(key))) << key;
    EXPECT_EQ(ReadKdxEditorConfig(written).LastProgramPath, QStringLiteral("/nowhere/robot.prg"));
    EXPECT_EQ(ReadKdxEditorConfig(written).ConsoleHeight, console);

    TIniFile next(ini);
    next.WriteInteger(QStringLiteral("Options"), QStringLiteral("WindowMaximize"), 1);
    next.WriteInteger(QStringLiteral("Options"), QStringLiteral("ConsoleHeight"), 400);
    next.WriteInteger(QStringLiteral("Options"), QStringLiteral("WindowWidth"), 950);
    // The values must be on disk before FormCreate runs, since it reads the file through its own
    // object and not through this one.
    ASSERT_TRUE(next.UpdateFile());
    w.FormCreate();
    EXPECT_FALSE(w.windowState() & Qt::WindowMinimized);
    // The stored width, kept inside the screen.
    const QSize screen = w.screen()->availableGeometry().size();
    // For example, a screen 800 pixels wide gives 800, or the minimum width of the window if that
    // is larger; on a screen wider than 950 the stored 950 is used.
    EXPECT_EQ(w.width(), std::max(w.minimumWidth(), std::min(950, screen.width())));
    // The stored console height of 400 is cut down to 250. A panel laid out with no height gives 0
    // here and so fails the comparison.
    EXPECT_EQ(Control<QWidget>(&w, "Panel_Console")->height() > 0
                  ? Control<QWidget>(&w, "Panel_Console")->minimumHeight()
                  : 0,
              250);
    QFile::remove(ini);
    // With the file gone, FormCreate puts the shared window back to its first-start settings, so
    // the sizes set here do not reach later tests.
    w.FormCreate();
}

TEST_F(EditorWindow, FirstStartSizeFitsTheScreenAndIsStoredUnchanged)
{
    const QString ini = QDir(ProgramFolder()).filePath(QStringLiteral("kdx_config.ini"));
    QFile::remove(ini);
    w.FormCreate();
    w.show();
    const QSize screen = w.screen()->availableGeometry().size();
    // The test says something only if the window has to shrink. 787 plus the 40 pixels kept free
    // is 827, so the screen must be lower than that.
    ASSERT_LT(screen.height(), 787 + 40); // the test screen is smaller than the first-start size
    // A screen 768 pixels high leaves 728 for the window, unless its minimum height is larger.
    EXPECT_LE(w.height(), std::max(w.minimumHeight(), screen.height() - 40));
    EXPECT_LE(w.width(), std::max(w.minimumWidth(), screen.width()));
    EXPECT_TRUE(w.close());
    const KdxEditorConfig stored = ReadKdxEditorConfig(TIniFile(ini));
    // The size cut to fit this screen is not what gets stored. The file keeps 1024 by 787, so a
    // later start on a larger screen can use the full size.
    EXPECT_EQ(stored.WindowWidth, 1024);
    EXPECT_EQ(stored.WindowHeight, 787);
    QFile::remove(ini);
    w.FormCreate();
}

TEST_F(EditorWindow, StatusLineConsoleAndCommandPanel)
{
    w.show(); // its buttons and menu are pressed
    // The last argument is the number of timer ticks the message survives: with 2 it is still
    // there after two ticks and becomes "..." on the third. A value of -1 keeps it until something
    // else is shown.
    w.ShowStatus(QStringLiteral("hello"), Qt::yellow, 2);
    w.MainTimerTimer();
    w.MainTimerTimer();
    EXPECT_EQ(Control<QLineEdit>(&w, "Edit_StatusBarText")->text(), QStringLiteral("hello"));
    w.MainTimerTimer();
    EXPECT_EQ(Control<QLineEdit>(&w, "Edit_StatusBarText")->text(), QStringLiteral("..."));
    w.ShowStatus(QStringLiteral("stays"), Qt::yellow, -1);
    for (int i = 0; i < 5; ++i)
        w.MainTimerTimer();
    EXPECT_EQ(Control<QLineEdit>(&w, "Edit_StatusBarText")->text(), QStringLiteral("stays"));

    // Console: hidden at 50 pixels, shown again at 160 at least.
    if (!Control<QTextEdit>(&w, "RichEdit_Console")->isVisibleTo(Control<QWidget>(&w, "Panel_Console")))
        UserClick(Control<QPushButton>(&w, "Btn_ConsoleHide"));
    // The lines above made sure the console is open, so this click is known to hide it and the
    // next one to show it.
    UserClick(Control<QPushButton>(&w, "Btn_ConsoleHide"));
    EXPECT_EQ(Control<QWidget>(&w, "Panel_Console")->minimumHeight(), 50);
    EXPECT_EQ(Control<QPushButton>(&w, "Btn_ConsoleHide")->text(), w.Lang().GetText(QStringLiteral("IDS_31")));
    EXPECT_FALSE(Control<QWidget>(&w, "Splitter_Console")->isEnabled());
    UserClick(Control<QPushButton>(&w, "Btn_ConsoleHide"));
    EXPECT_GE(Control<QWidget>(&w, "Panel_Console")->minimumHeight(), 160);
    EXPECT_EQ(Control<QPushButton>(&w, "Btn_ConsoleHide")->text(), w.Lang().GetText(QStringLiteral("IDS_30")));

    // The panel slides in 14 steps and reverses mid-way.
    w.SliderTimer.stop();
    UserClick(Control<QPushButton>(&w, "Btn_PanelCommandsHide"));
    for (int i = 0; i < 5; ++i)
        w.SliderTimerTimer();
    // The way from 300 down to 20 is 280 pixels in 14 steps, so 20 a step. Five steps take off 100
    // and leave 200.
    EXPECT_EQ(Control<QWidget>(&w, "Panel_Commands")->width() > 0
                  ? Control<QWidget>(&w, "Panel_Commands")->minimumWidth()
                  : 0,
              200);
    // A second click half-way turns the slide round. Five steps bring back the 100 pixels, and on
    // reaching 300 the timer must have stopped.
    UserClick(Control<QPushButton>(&w, "Btn_PanelCommandsHide"));
    for (int i = 0; i < 5; ++i)
        w.SliderTimerTimer();
    EXPECT_EQ(Control<QWidget>(&w, "Panel_Commands")->minimumWidth(), 300);
    EXPECT_FALSE(w.SliderTimer.isActive());
    UserClick(Control<QPushButton>(&w, "Btn_PanelCommandsHide"));
    // More steps than the 14 needed, to show that the width stops at its end value and does not
    // run past it.
    for (int i = 0; i < 20; ++i)
        w.SliderTimerTimer();
    EXPECT_EQ(Control<QWidget>(&w, "Panel_Commands")->minimumWidth(), 20);
    UserClick(Control<QPushButton>(&w, "Btn_PanelCommandsHide"));
    for (int i = 0; i < 20; ++i)
        w.SliderTimerTimer();
    EXPECT_EQ(Control<QWidget>(&w, "Panel_Commands")->minimumWidth(), 300);
}

TEST_F(EditorWindow, SlideButtonFoldsAndOpensTheCommandPanel)
{
    w.show();
    // A slide may still be running from showing the window; the click must start from a panel at
    // rest and fully open at 300.
    ASSERT_TRUE(WaitUntil([&] { return !w.SliderTimer.isActive(); }));
    ASSERT_EQ(Control<QWidget>(&w, "Panel_Commands")->minimumWidth(), 300);
    QTest::mouseClick(Control<QPushButton>(&w, "Btn_PanelCommandsHide"), Qt::LeftButton);
    EXPECT_TRUE(WaitUntil(
        [&] { return Control<QWidget>(&w, "Panel_Commands")->minimumWidth() == 20 && !w.SliderTimer.isActive(); }));
    QTest::mouseClick(Control<QPushButton>(&w, "Btn_PanelCommandsHide"), Qt::LeftButton);
    EXPECT_TRUE(WaitUntil(
        [&] { return Control<QWidget>(&w, "Panel_Commands")->minimumWidth() == 300 && !w.SliderTimer.isActive(); }));
}

TEST_F(EditorWindow, ReferenceTextFollowsTheCurrentItemOfTheKeyboard)
{
    // Pairs each list with the page it sits on and with the function that gives its reference
    // text, so one loop can test both.
    struct List {
        QListWidget* list;
        QWidget* page;
        QString (*help)(const QString&);
    };
    w.show();
    for (const List& l :
         {List{Control<QListWidget>(&w, "ListBox_Cmd"), Control<QWidget>(&w, "TabSheet_CMD"), &GetCommandHelp},
          List{Control<QListWidget>(&w, "ListBox_Regs"), Control<QWidget>(&w, "TabSheet_Regs"), &GetRegisterHelp}}) {
        SCOPED_TRACE(l.list->objectName().toStdString());
        // The page has to be in front, because a list on a hidden page cannot take the focus and
        // would not get the keys.
        Control<QTabWidget>(&w, "PageControl_Help")->setCurrentWidget(l.page);
        ASSERT_GE(l.list->count(), 3);
        l.list->setFocus();
        QTest::keyClick(l.list, Qt::Key_Home);
        EXPECT_EQ(l.list->currentRow(), 0);
        EXPECT_EQ(Control<QTextEdit>(&w, "Memo_CmdInfo")->toPlainText(), l.help(l.list->item(0)->text()));
        // Two steps down from row 0 lead to row 2, which is why at least three items were asked
        // for.
        QTest::keyClick(l.list, Qt::Key_Down);
        QTest::keyClick(l.list, Qt::Key_Down);
        ASSERT_EQ(l.list->currentRow(), 2);
        const QString text = l.help(l.list->item(2)->text());
        // An empty reference text would equal an empty info field, so the comparison below means
        // something only with a text present.
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(Control<QTextEdit>(&w, "Memo_CmdInfo")->toPlainText(), text);
    }
    Control<QTabWidget>(&w, "PageControl_Help")->setCurrentWidget(Control<QWidget>(&w, "TabSheet_CMD"));
}

TEST_F(EditorWindow, OpenShowsTheProgramFromItsTopLeft)
{
    // The comment of 300 letters makes the first line far wider than the view, so a caret at its
    // end forces the text to scroll sideways.
    view.SetLines({QStringLiteral("SET X = 1 // ") + QString(300, QLatin1Char('x')), QStringLiteral("END")});
    w.show();
    // To the end of the text, up to the long first line, then to its end. Keys are used because
    // they scroll the view along with the caret.
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_End);
    ASSERT_TRUE(WaitUntil([&] { return view.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET) > 0; }));

    const QString path = Program("SET X = 1\r\nEND\r\n");
    // The question whether to save comes first and takes the queued No; the warning of the missing
    // configuration then gets the default OK.
    BoxAnswers boxes({IDNO}, IDOK); // the typed keys: not saved
    DialogAnswers open({path});
    QTest::mouseClick(Control<QPushButton>(&w, "Btn_ProgramOpen"), Qt::LeftButton);
    ASSERT_EQ(FKdxProg->State().ProgramPath, path);
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET), 0);
    EXPECT_EQ(view.firstVisibleLine(), 0);
    int line = -1, index = -1;
    view.getCursorPosition(&line, &index);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(index, 0);
}

// Buttons that show only a picture need a name for screen readers. It is the tooltip, except for
// Btn_Save, which takes the text of the menu item Zapisz1.
TEST_F(EditorWindow, PictureButtonsAreNamedByTheirHints)
{
    // Collected once for both languages: switching the language has to rename these same buttons
    // in place.
    const QList<QPushButton*> buttons = Control<QWidget>(&w, "Panel1")->findChildren<QPushButton*>();
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        SetWindowLanguage(&w, language);
        QStringList names;
        for (QPushButton* b : buttons) {
            if (!b->text().isEmpty())
                continue; // a button with a caption is named by it
            const QString name = AccessibleName(b);
            const QString expected =
                b == Control<QPushButton>(&w, "Btn_Save") ? w.Lang().GetText(QStringLiteral("Zapisz1")) : b->toolTip();
            EXPECT_FALSE(expected.isEmpty()) << b->objectName().toStdString();
            EXPECT_EQ(name, expected) << b->objectName().toStdString();
            names << name;
        }
        EXPECT_EQ(names.size(), 11);
        // A set drops duplicates, so equal sizes mean that no two picture buttons share a name.
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << names.join('|').toStdString();
    }
    // The loop ends with language 2, so the English name is expected here.
    EXPECT_EQ(AccessibleName(Control<QPushButton>(&w, "Btn_ProgramOpen")), QStringLiteral("Open project"));
}

// The editor's buttons and menu items that open another studio window.
TEST_F(EditorWindow, ButtonsAndItemsOpenTheirStudioWindows)
{
    w.show(); // its buttons and menu are pressed
    struct Case {
        const char* control; // a button or a menu item of the editor
        const char* window;
    };
    const Case cases[] = {
        {"Btn_PosPanel", "FPosPanel"},
        {"Action_PositionTable", "FPosPanel"},
        {"Btn_PreviewPanel", "FPreview"},
        {"Action_PanelDiag", "FPreview"},
        {"Btn_Visualisation", "FVisualisation"},
        {"Action_PanelXY", "FVisualisation"},
        {"Action_ManualControll", "FJog"},
        {"Pomoc1", "FKdxHelp"},
        {"Kompilacja1", "FormSym"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        QWidget* window = StudioWindow(c.window);
        ASSERT_NE(window, nullptr);
        // Hidden first, so that being visible afterwards proves the control opened it. Some
        // windows appear in several cases, and one left open would let the next case pass without
        // effect.
        window->hide();
        // The table holds buttons and menu items under one column of names; the name is looked up
        // as a button first and then as an action.
        if (auto* button = w.findChild<QPushButton*>(QLatin1String(c.control)))
            UserClick(button);
        else if (auto* action = w.findChild<QAction*>(QLatin1String(c.control)))
            UserTrigger(action);
        else
            ADD_FAILURE() << "no such control";
        EXPECT_TRUE(window->isVisible());
        window->hide();
    }
}

TEST_F(EditorWindow, MessageBoxIsAnnouncedByItsCaption)
{
    w.show(); // its buttons and menu are pressed
    // A real box (no test answers): it is read and closed by its OK button once it is open.
    const MessageBoxHook previous = SetMessageBoxHook(nullptr);
    QString accessibleName, name, title;
    QTimer closer;
    closer.setInterval(5);
    // The box runs its own event loop inside the trigger call below, so the test cannot act on it
    // directly. The timer keeps firing in that loop, finds the visible box, reads it and clicks
    // OK; without that click the call would not return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (!box || !box->isVisible())
                continue;
            // Read before the click, since the box may be gone once it has been answered.
            accessibleName = box->accessibleName();
            name = AccessibleName(box);
            title = box->windowTitle();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        }
    });
    closer.start();
    {
        // Saving into a folder that does not exist fails, which is the way to an error box here.
        DialogAnswers saveAs({dir.filePath(QStringLiteral("missing/folder/x.prg"))});
        UserTrigger(Control<QAction>(&w, "Zapiszjako2"));
    }
    closer.stop();
    // Later tests rely on the hook to answer their boxes; without it they would wait for a user.
    SetMessageBoxHook(previous);
    EXPECT_EQ(title, w.Lang().GetText(QStringLiteral("IDS_13")));
    EXPECT_EQ(accessibleName, title);
    EXPECT_EQ(name, title);
}

TEST_F(EditorWindow, CaptionAndControls)
{
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Creating motion programs (KDXProg) ver .:1.25"));
    EXPECT_EQ(Control<QComboBox>(&w, "ComboBox_ProgBank")->count(), 6);
    EXPECT_EQ(Control<QComboBox>(&w, "ComboBox_PosBank")->count(), 8);
    EXPECT_EQ(Control<QAction>(&w, "Kompiluj2")->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(Control<QAction>(&w, "Wylijdosterownika1")->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(Control<QAction>(&w, "Szukajnastpne1")->text(), QStringLiteral("Search / replace next"));
    // The visibility of a menu's action says whether the menu is offered in the menu bar; the
    // menu's own isVisible would only say whether it is open at the moment.
    EXPECT_FALSE(Control<QMenu>(&w, "Debug1")->menuAction()->isVisible());
    EXPECT_EQ(Control<QMenu>(&w, "PopupMenuHelp")->actions().size(), 27);
    EXPECT_EQ(Control<QLineEdit>(&w, "Edit_StatusBarCom")->text(), QStringLiteral("Offline"));
}

// Enter belongs to the control that has the focus: it presses no button of the editor (the
// open button would offer to load another program over the typed lines).
TEST_F(EditorWindow, EnterInAControlPressesNoButtonOfTheEditor)
{
    struct Case {
        const char* control;
        QWidget* page; // the help page the control sits on; null: always shown
    };
    const Case cases[] = {
        {"ListBox_Cmd", Control<QWidget>(&w, "TabSheet_CMD")},
        {"ListBox_Regs", Control<QWidget>(&w, "TabSheet_Regs")},
        {"ListBox_Labels", Control<QWidget>(&w, "TabSheet_Labels")},
        {"UpDown_DebugDecp", Control<QWidget>(&w, "TabSheet_Var")},
        {"GridUserDebug", Control<QWidget>(&w, "TabSheet_Var")},
        {"Edit_ProgCnt", nullptr},
        {"Edit_StatusBarText", nullptr},
        {"ComboBox_ProgBank", nullptr},
        {"ComboBox_PosBank", nullptr},
    };
    // Qt turns autoDefault on for push buttons inside a dialog, and such a button is pressed by
    // Enter from another control. A button added to the editor has to switch it off.
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
    }
    w.show();
    view.SetLines({QStringLiteral("MINE")});
    FKdxProg->State().ProgramModified = true;
    const QString other = Program("END\r\n");
    for (const Case& c : cases) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::string(c.control) + (key == Qt::Key_Return ? " Return" : " Enter"));
            // Both answers are ready to let a wrongly pressed open button go all the way: No to
            // saving, then the other program. The test then fails on the recorded dialogs and on
            // the text, and does not hang.
            BoxAnswers no({}, IDNO);
            DialogAnswers open({other});
            if (c.page)
                Control<QTabWidget>(&w, "PageControl_Help")->setCurrentWidget(c.page);
            QWidget* control = Control<QWidget>(&w, c.control);
            // A control on a hidden page could not take the focus, and the key test would then
            // prove nothing.
            ASSERT_TRUE(control->isVisible());
            control->setFocus();
            QTest::keyClick(control, key);
            EXPECT_TRUE(open.kinds.isEmpty());
            EXPECT_TRUE(no.boxes.isEmpty());
            EXPECT_EQ(view.Lines(), QStringList{QStringLiteral("MINE")});
            EXPECT_TRUE(FKdxProg->State().ProgramModified);
            EXPECT_TRUE(FKdxProg->State().ProgramPath.isEmpty());
            EXPECT_TRUE(w.isVisible());
        }
    }
    Control<QTabWidget>(&w, "PageControl_Help")->setCurrentWidget(Control<QWidget>(&w, "TabSheet_CMD"));
}

// A character that Windows-1250 cannot hold reaches the compiler as one '?', also when it
// lies beyond the 16-bit range: the emoji and the Chinese character give the same error.
TEST_F(EditorWindow, ACharacterWithoutAByteIsOneCharacterForTheCompiler)
{
    w.show();
    QStringList errors;
    for (const char16_t* extra : {u"\u4e2d", u"\U0001F600", u"\U00020000"}) {
        view.SetLines({QStringLiteral("SET X = 1 + ") + QString::fromUtf16(extra), QStringLiteral("END")});
        QTest::mouseClick(Control<QPushButton>(&w, "Btn_Compile"), Qt::LeftButton);
        const QStringList line1 = ConsoleLines().filter(QStringLiteral("Line 1 :"));
        ASSERT_EQ(line1.size(), 1) << ConsoleLines().join('\n').toStdString();
        errors << line1[0].trimmed();
    }
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Line 1 : ERROR 17"))) << errors[0].toStdString();
    EXPECT_EQ(errors[1], errors[0]);
    EXPECT_EQ(errors[2], errors[0]);
}
