#include "tests/editor/windows/editortest.h"

#include "common/win1250.h"
#include "language/compiler.h"
#include "platform/stringgrid.h"
#include "tests/support/testutil.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class PosGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditor();
        p.NameCounter = 0;
        p.FormCreate();
        LastRowCheckFailed = false;
        p.show(); // its buttons are pressed
    }
    void TearDown() override
    {
        p.hide();
        p.StringGrid_Pos->closePersistentEditor(p.StringGrid_Pos->currentItem());
        p.NameCounter = 0;
        p.FormCreate();
    }
    QStringList Row(int row) const
    {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << g->Cell(c, row);
        return cells;
    }
    TFPosPanel& p = *FPosPanel;
    TStringGrid* g = FPosPanel->StringGrid_Pos;
};

} // namespace

TEST_F(PosGrid, AddDeleteNumbering)
{
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(Row(1), (QStringList{"0", "POS0", "x", "x", "x", "x"}));
    UserClick(p.Bit_AddPos);
    UserClick(p.Bit_AddPos);
    EXPECT_EQ(Row(2), (QStringList{"1", "POS1", "0.0", "0.0", "0.0", "0.0"}));
    EXPECT_EQ(Row(3), (QStringList{"2", "POS2", "0.0", "0.0", "0.0", "0.0"}));

    BoxAnswers yes({IDYES});
    g->setCurrentCell(1, 1); // data row 2: position 1
    UserClick(p.Btn_DeletePos);
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(Row(2).mid(0, 2), (QStringList{"1", "POS2"}));
    UserClick(p.Bit_AddPos);
    EXPECT_EQ(Row(3).mid(0, 2), (QStringList{"2", "POS3"}));

    // The only data row is never deleted, without a box.
    p.FormCreate();
    BoxAnswers none;
    g->setCurrentCell(0, 1);
    UserClick(p.Btn_DeletePos);
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_TRUE(none.boxes.isEmpty());
}

TEST_F(PosGrid, LimitAndClear)
{
    for (int i = 0; i < kMaxPositions - 1; ++i)
        p.AddPosition(&DefaultPosition);
    EXPECT_EQ(g->RowCount(), kMaxPositions + 1);
    {
        BoxAnswers boxes;
        p.AddPosition(&DefaultPosition);
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, p.Lang().GetText(QStringLiteral("IDS_17")));
    }
    EXPECT_EQ(g->RowCount(), kMaxPositions + 1);
    {
        BoxAnswers no({IDYES, IDCANCEL});
        p.ClearPositions();
        EXPECT_EQ(g->RowCount(), kMaxPositions + 1);
    }
    BoxAnswers yes({IDYES, IDOK});
    p.ClearPositions();
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(Row(1), (QStringList{"0", "POS0", "x", "x", "x", "x"}));
    UserClick(p.Bit_AddPos);
    EXPECT_EQ(g->Cell(1, 2), QStringLiteral("POS1"));
}

TEST_F(PosGrid, EnterChecksTheRowAndFramesTheBadCell)
{
    UserClick(p.Bit_AddPos);
    g->SetCell(3, 2, QStringLiteral("abc"));
    g->setCurrentCell(1, 3);
    BoxAnswers boxes;
    p.StringGrid_PosKeyPress(QChar(13));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(QStringLiteral("Position no2: "))) << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(boxes.boxes[0].caption, p.Lang().GetText(QStringLiteral("IDS_12")));
    EXPECT_EQ(p.ErrorCol, 3);
    EXPECT_EQ(p.ErrorRow, 2);
    g->SetCell(3, 2, QStringLiteral("1.5"));
    p.StringGrid_PosKeyPress(QChar(13)); // answered once as valid
    p.StringGrid_PosKeyPress(QChar(13));
    EXPECT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(p.ErrorCol, 255);
}

// Enter pressed again and again on a bad row that stays as it is, in the grid and on the box
// it brings: every Enter checks the row once, the one that answers a box too, and every second
// check is answered as valid, so Enters 1, 3 and 5 bring the box and 2, 4 and 6 answer it. The
// cell's editor, open at the first Enter, neither takes a check away nor adds one.
TEST_F(PosGrid, EveryEnterChecksTheRowOnce)
{
    p.Bit_AddPosClick();
    g->SetCell(3, 2, QStringLiteral("abc"));
    p.show();
    g->setFocus();
    g->setCurrentCell(1, 2); // data row 2, the value of M2/Y: its editor opens
    const MessageBoxHook previous = SetMessageBoxHook(nullptr);
    int press = 0;
    QVector<int> boxed;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (!box || !box->isVisible() || box->property("answered").toBool())
                continue;
            box->setProperty("answered", true);
            boxed << press;
            ++press;
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        }
    });
    answer.start();
    while (press < 6) {
        // The key goes to the control of the window that has its focus.
        QWidget* focus = p.focusWidget();
        ASSERT_TRUE(focus == g || g->isAncestorOf(focus)) << press;
        if (press == 0) {
            EXPECT_NE(qobject_cast<QLineEdit*>(focus), nullptr); // the cell's editor
        }
        ++press;
        QTest::keyClick(focus, Qt::Key_Return);
    }
    answer.stop();
    SetMessageBoxHook(previous);
    EXPECT_EQ(boxed, (QVector<int>{1, 3, 5}));
    EXPECT_EQ(g->Cell(3, 2), QStringLiteral("abc"));
    p.hide();
}

TEST_F(PosGrid, ACompileSeesTheTextBeingTyped)
{
    p.show();
    UserClick(p.Bit_AddPos);
    g->setCurrentCell(1, 1);
    g->editItem(g->item(1, 1));
    // The cell's own editor: the focus may be in another window, and the editor of an
    // earlier test may not be deleted yet (it is hidden).
    QLineEdit* editor = nullptr;
    if (QWidget* f = QApplication::focusWidget(); f && g->isAncestorOf(f))
        editor = qobject_cast<QLineEdit*>(f);
    for (QLineEdit* e : g->findChildren<QLineEdit*>())
        if (!editor && e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("HOME1"));
    // Not committed by Enter or by leaving the cell, yet the table holds it.
    EXPECT_EQ(p.Table().Cell(1, 2), "HOME1");
    CProgramLines program({"MOVEPTP @HOME1", "END"});
    // The editor compiles with this table.
    EXPECT_TRUE(CompileChecksum(program, FKdxProg->PositionTable()).has_value());
    p.hide();
}

TEST_F(PosGrid, InsertButtonReplacesTheCaretLine)
{
    FKdxProg->View().SetLines({QStringLiteral("SET X = 1"), QStringLiteral("END")});
    FKdxProg->State().ProgramModified = false;
    g->setCurrentCell(0, 1);
    FKdxProg->View().setCursorPosition(0, 3);
    UserClick(p.Btn_AddPosToEditor);
    EXPECT_EQ(FKdxProg->View().Lines(), (QStringList{QStringLiteral("MOVEPTP @POS0"), QStringLiteral("END")}));
    EXPECT_TRUE(FKdxProg->State().ProgramModified);
}

// Enter after typing into a cell commits it and checks the row; pressed again it still only
// checks the row: it never writes a position into the program.
TEST_F(PosGrid, EnterInTheGridOnlyChecksTheRow)
{
    FKdxProg->View().SetLines({QStringLiteral("SET X = 1"), QStringLiteral("END")});
    FKdxProg->View().setCursorPosition(0, 3);
    UserClick(p.Bit_AddPos);
    p.show();
    DialogAnswers noFile; // a button pressed by Enter must not wait in a file dialog
    for (QPushButton* b : p.findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
    }
    for (const char* typed : {"7", "abc"}) {
        SCOPED_TRACE(typed);
        BoxAnswers boxes;
        g->setFocus();
        // Coming to a cell opens its editor: data row 2, the value of M1.
        g->setCurrentCell(0, 2);
        g->setCurrentCell(1, 2);
        QPointer<QLineEdit> editor;
        for (QLineEdit* e : g->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_FALSE(editor.isNull());
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromLatin1(typed));
        EXPECT_EQ(editor->text(), QString::fromLatin1(typed));
        QTest::keyClick(editor, Qt::Key_Return);
        if (typed[0] == '7') {
            EXPECT_TRUE(boxes.boxes.isEmpty());
            EXPECT_EQ(p.ErrorCol, 255);
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1);
            EXPECT_TRUE(boxes.boxes[0].text.startsWith(QStringLiteral("Position no2: ")));
            EXPECT_EQ(p.ErrorCol, 2);
            EXPECT_EQ(p.ErrorRow, 2);
        }
        ASSERT_TRUE(WaitUntil([&] { return editor.isNull() || !editor->isVisible(); }));
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(g->Cell(2, 2), QString::fromLatin1(typed));
        EXPECT_EQ(FKdxProg->View().Lines(), (QStringList{QStringLiteral("SET X = 1"), QStringLiteral("END")}));
    }
    EXPECT_TRUE(noFile.kinds.isEmpty());
    p.hide();
}

// The position file written from the editor's menu: a new file ends every line with CR LF,
// a file written over keeps its own line ends.
TEST_F(PosGrid, PositionFileLineEnds)
{
    struct Case {
        const char* what;
        QByteArray existing; // empty: no file yet
        QByteArray written;
    };
    const Case cases[] = {
        {"new file", {}, "POS0;x;x;x;x\r\nPOS1;0.0;0.0;0.0;0.0\r\n"},
        {"file with LF", "A;1;2;3;4\n", "POS0;x;x;x;x\nPOS1;0.0;0.0;0.0;0.0\n"},
        {"file with CR LF", "A;1;2;3;4\r\n", "POS0;x;x;x;x\r\nPOS1;0.0;0.0;0.0;0.0\r\n"},
        {"file without a line end", "A;1;2;3;4", "POS0;x;x;x;x\r\nPOS1;0.0;0.0;0.0;0.0\r\n"},
    };
    QTemporaryDir dir;
    FKdxProg->show(); // the editor's menu holds the items
    // Loaded from an LF file and saved over it: LF stays.
    const QString lf = dir.filePath(QStringLiteral("lf.csv"));
    WriteBytes(lf, "A;1;2;3;4\nB;5;6;7;8\n");
    {
        BoxAnswers boxes;
        DialogAnswers load({lf});
        UserTrigger(Control<QAction>(FKdxProg, "Wczytajtablicpozycji1"));
    }
    ASSERT_EQ(g->Cell(1, 2), QStringLiteral("B"));
    {
        DialogAnswers save({lf});
        UserTrigger(Control<QAction>(FKdxProg, "Zapisztablicpozycji1"));
    }
    EXPECT_EQ(ReadBytes(lf), QByteArray("A;1;2;3;4\nB;5;6;7;8\n"));

    // Other files: whatever file was loaded before.
    p.NameCounter = 0;
    p.FormCreate();
    UserClick(p.Bit_AddPos);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("p%1.csv").arg(n++));
        if (!c.existing.isEmpty())
            WriteBytes(path, c.existing);
        BoxAnswers boxes;
        DialogAnswers save({path});
        UserTrigger(Control<QAction>(FKdxProg, "Zapisztablicpozycji1"));
        EXPECT_EQ(ReadBytes(path), c.written);
        EXPECT_TRUE(boxes.boxes.isEmpty());
    }
}

// The table window's own Load and Save buttons ask through the editor's position-file
// dialogs and read or write the table shown.
TEST_F(PosGrid, TableButtonsUseTheEditorsDialogs)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.csv"));
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    WriteBytes(in, "A;1;2;3;4\r\nB;5;6;7;8\r\n");
    BoxAnswers boxes;
    {
        DialogAnswers load({in});
        UserClick(p.Btn_LoadPos);
        EXPECT_EQ(load.kinds, QVector<TFKdxProg::FileDialogKind>{TFKdxProg::OpenDialogPos});
    }
    EXPECT_EQ(Row(2), (QStringList{"1", "B", "5", "6", "7", "8"}));
    {
        DialogAnswers save({out});
        UserClick(p.BitBtn1);
        EXPECT_EQ(save.kinds, QVector<TFKdxProg::FileDialogKind>{TFKdxProg::SaveDialogPos});
    }
    EXPECT_EQ(ReadBytes(out), QByteArray("A;1;2;3;4\r\nB;5;6;7;8\r\n"));
    EXPECT_TRUE(boxes.boxes.isEmpty());
}
